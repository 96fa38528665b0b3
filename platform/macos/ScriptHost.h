// The program's script host. A source compiles when its blocks ("on"/"end", "tell"/"end
// tell", "try"/"end try", "if … then"/"end if", "repeat"/"end repeat") balance and every text
// literal closes; the host keeps its property declarations and its handlers with their
// parameters. A handler call is carried out by the scriptable application that the handler's
// "tell application" block names (a handler without one goes to the application the script
// addresses first); a one-off script's top-level statements go to the application of their
// tell block. An application that is not running fails the call, as on a Mac where it is not
// running (-600). Applications register themselves while they run. Main thread only.
#pragma once

#include "platform/macos/AppleScript.h"

#include <QHash>

#include <memory>
#include <optional>

namespace macos {

class CompiledScriptSource;

// One call of a handler, as the application receives it. The application carries out what
// the handler's source says, reading the build's constants (colours, enumerations) from body.
struct HandlerInvocation
{
    QString name;  // as declared
    QStringList parameters;  // declared parameter names
    QVariantList arguments;  // positional, as passed
    QStringList body;  // the handler's lines between "on" and "end", trimmed
    QHash<QString, QVariant> &properties;  // the script's properties, by lower-case name
    const CompiledScriptSource &script;  // to call the script's other handlers ("my …")
};

// A running application that scripts can address. Failures are raised as fw::Error; the
// host swallows them for a handler whose body is one "try" block, as AppleScript does.
class ScriptableApplication
{
public:
    virtual ~ScriptableApplication() = default;
    virtual QString applicationName() const = 0;
    // Carries out a handler of a compiled script; its result.
    virtual QVariant runHandler(HandlerInvocation &call) = 0;
    // Carries out the top-level statements of a one-off script (trimmed lines).
    virtual QVariant runStatements(const QStringList &lines, QHash<QString, QVariant> &properties)
    {
        (void)lines;
        (void)properties;
        throw fw::Error(-1708, QStringLiteral("The application does not understand the script"));
    }
};

// Applications now running, by name (compared without regard to letter case). Registering
// a second one of a name replaces the first.
void registerScriptableApplication(std::shared_ptr<ScriptableApplication> application);
void unregisterScriptableApplication(const QString &name);
// None running any more (tests).
void unregisterAllScriptableApplications();
std::shared_ptr<ScriptableApplication> runningScriptableApplication(const QString &name);

// How many calls have found their application not running (-600) so far, those a guarded
// handler swallowed included: how a caller that must know learns that its calls did not reach
// the application (a busy or stopped one whose calls fail).
quint64 callsNotReached();

// Whether the application of a bundle identifier (compared without regard to letter case) is
// one the program reaches through a scriptable stand-in of its own (Word through the office's
// Writer, PowerPoint through its Impress): it runs exactly while its stand-in is registered,
// since no process of that bundle exists here to be found. nullopt for any other bundle.
std::optional<bool> standInApplicationRunning(const QString &bundleIdentifier);

// The structure of a compiled source.
class CompiledScriptSource
{
public:
    struct Handler
    {
        QString name;
        QStringList parameters;
        QStringList body;
        QString target;  // the application of its first tell block, or empty
        bool guarded = false;  // the body is wrapped in "try" … "end try"
    };
    struct Property
    {
        QString name;
        QVariant initialValue;
    };

    // Reads source; raises fw::Error(-2741, message) with the line of the fault in range.
    explicit CompiledScriptSource(const QString &source);

    const std::vector<Handler> &handlers() const { return handlers_; }
    const std::vector<Property> &properties() const { return properties_; }
    const Handler *handler(const QString &name) const;
    const QStringList &topLevel() const { return topLevel_; }
    QString firstTarget() const { return firstTarget_; }

    // Calls handler name of this script with properties; raises as the call fails.
    QVariant call(const QString &name, const QVariantList &arguments,
        QHash<QString, QVariant> &properties) const;

private:
    std::vector<Handler> handlers_;
    std::vector<Property> properties_;
    QStringList topLevel_;
    QString firstTarget_;
};

class DocumentScriptHost : public ScriptHost
{
public:
    std::unique_ptr<CompiledScript> compile(
        const QString &source, fw::Dictionary &errorInfo) override;
    // Permission is given unless refused for a bundle identifier.
    int permissionToAutomate(const QString &bundleIdentifier, bool askUser) override;
    void refusePermission(const QString &bundleIdentifier) { refused_.append(bundleIdentifier); }
    QStringList permissionRequests() const { return requests_; }

private:
    QStringList refused_;
    QStringList requests_;
};

// The literal value of a property declaration: a quoted text, a whole or decimal number,
// true/false, "{}" (an empty list); anything else stays as its text.
QVariant scriptLiteral(const QString &text);

}  // namespace macos
