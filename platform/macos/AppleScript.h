// The AppleScript kit classes over a script host. A host compiles script sources (a few lines
// or a whole handler library), runs them, calls their handlers with arguments and reads their
// properties ("strtext"); scripts reach other applications only through the host. The
// program installs the host that drives its scriptable applications; tests install a
// recording one. With no host installed nothing compiles, as on a system without scripting.
// Main thread only.
#pragma once

#include "platform/framework/Dictionary.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace macos {

// Keys of the error dictionary that compile, execute and executeSubroutine fill.
inline constexpr const char *NSAppleScriptErrorMessage = "NSAppleScriptErrorMessage";
inline constexpr const char *NSAppleScriptErrorNumber = "NSAppleScriptErrorNumber";
inline constexpr const char *NSAppleScriptErrorRange = "NSAppleScriptErrorRange";

// One compiled script, made by a host. Its property values live as long as it does.
class CompiledScript
{
public:
    virtual ~CompiledScript() = default;
    // Runs the top-level statements; their result. Raises fw::Error when the run fails.
    virtual QVariant run() = 0;
    // Calls a handler (name as declared, lower case) with positional arguments; its result.
    // Raises fw::Error when there is no such handler or the handler fails.
    virtual QVariant callHandler(const QString &name, const QVariantList &arguments) = 0;
    // A property's current value; an invalid QVariant when the script declares none.
    virtual QVariant property(const QString &name) const = 0;
};

class ScriptHost
{
public:
    virtual ~ScriptHost() = default;
    // Compiles source (lines joined by "\n"). After a failure: nullptr, with what went wrong
    // in errorInfo (NSAppleScriptErrorMessage, NSAppleScriptErrorNumber where known).
    virtual std::unique_ptr<CompiledScript> compile(
        const QString &source, fw::Dictionary &errorInfo)
        = 0;
    // Whether scripts may send events to the application with that bundle identifier: 0 when
    // they may, otherwise a status of the host (the caller only logs it).
    virtual int permissionToAutomate(const QString &bundleIdentifier, bool askUser)
    {
        (void)bundleIdentifier;
        (void)askUser;
        return 0;
    }
};

// The host in use (never null: without one installed, a host that compiles nothing).
ScriptHost &scriptHost();
// Installs a host (nullptr: none); returns the one it replaces. Scripts compiled before keep
// the host that made them.
std::unique_ptr<ScriptHost> setScriptHost(std::unique_ptr<ScriptHost> host);

// The script text literal of text, in double quotes: a quote or backslash escaped with a
// backslash, a line feed, return or tab written as \n, \r or \t, which AppleScript and the
// hosts read back as those characters. A literal so never spans lines of its source, which is
// read a statement a line. Every text the program puts into a script is quoted through this.
QString scriptTextLiteral(const QString &text);

// A value passed to or answered by a script: a text, a number, a Boolean, or nothing.
class NSAppleEventDescriptorMBS
{
public:
    NSAppleEventDescriptorMBS() = default;  // nothing
    explicit NSAppleEventDescriptorMBS(QVariant value);

    static NSAppleEventDescriptorMBS descriptorWithString(const QString &text);
    static NSAppleEventDescriptorMBS descriptorWithInt32(std::int32_t value);
    // A target: the application with that bundle identifier.
    static NSAppleEventDescriptorMBS descriptorWithBundleIdentifier(const QString &bundleID);

    bool isNull() const { return !value_.isValid(); }
    // The value as text (a number in decimal, a Boolean as "true"/"false"). Raises
    // fw::NilObjectError for nothing.
    QString stringValue() const;
    const QVariant &value() const { return value_; }

private:
    QVariant value_;
};

class NSAppleScriptMBS
{
public:
    // The source, one line an entry.
    explicit NSAppleScriptMBS(const QStringList &lines);
    ~NSAppleScriptMBS();
    NSAppleScriptMBS(const NSAppleScriptMBS &) = delete;
    NSAppleScriptMBS &operator=(const NSAppleScriptMBS &) = delete;

    QString source() const { return source_; }

    // Compiles the source; whether it compiled. errorInfo is emptied, then filled after a
    // failure. Compiling again replaces the compiled script (its properties start afresh).
    bool compile(fw::Dictionary &errorInfo);
    bool isCompiled() const { return bool(compiled_); }

    // Runs the script, compiling it first when needed; its result, or nothing after a
    // failure (described in errorInfo when one is given).
    NSAppleEventDescriptorMBS execute(fw::Dictionary *errorInfo = nullptr);
    // Calls a handler of the compiled script; its result, or nothing after a failure.
    NSAppleEventDescriptorMBS executeSubroutine(const QString &name,
        const std::vector<NSAppleEventDescriptorMBS> &parameters, fw::Dictionary &errorInfo);
    // The value of a property of the compiled script; nothing when the script is not
    // compiled or declares no such property.
    NSAppleEventDescriptorMBS valueDescriptorForProperty(const QString &name) const;

    // The host's answer whether scripts may send events to target (0: they may).
    static int DeterminePermissionToAutomateTarget(const NSAppleEventDescriptorMBS &target,
        const QString &eventClass, const QString &eventID, bool askUserIfNeeded);

private:
    QString source_;
    std::unique_ptr<CompiledScript> compiled_;
};

}  // namespace macos
