// The program's script host: a structural reading of the source (blocks, properties,
// handlers and the applications they address) and dispatch of every handler call to the
// running application that the handler addresses.
#include "platform/macos/ScriptHost.h"

#include "platform/framework/Error.h"

#include <QRegularExpression>

namespace macos {

namespace {

// Compiling parses the source once into a CompiledScriptSource of handlers, properties, top-level
// lines and target names; a structural error is thrown there and turned into error info by
// DocumentScriptHost::compile. A DocumentScript keeps that source unchanged and holds the current
// property values beside it. No statement is executed here: run and callHandler look up the target
// among the registered applications at each call and hand it the lines. An application must
// therefore be registered before the call, not before compiling. The registry and the counter of
// unreached calls are process-wide statics without locking.
constexpr int errSyntax = -2741;
constexpr int errNotUnderstood = -1708;
constexpr int errNotRunning = -600;
constexpr int errNotPermitted = -1743;

quint64 notReached = 0;

// The call's application, or -600 as on a Mac where it is not running.
std::shared_ptr<ScriptableApplication> targetApplication(const QString &target)
{
    // An empty target, from a script that names no application, is reported the same way as one
    // that is not registered.
    auto application = target.isEmpty() ? nullptr : runningScriptableApplication(target);
    if (!application) {
        ++notReached;
        throw fw::Error(errNotRunning, QStringLiteral("Application isn’t running."));
    }
    return application;
}

// A failure an application raised; swallowed unless the call is not guarded.
void failed(const fw::Error &e, bool guarded)
{
    if (e.number() == errNotRunning)
        ++notReached;
    // Rethrows the exception being handled, so this function may be called only from inside a
    // catch block.
    if (!guarded)
        throw;
}

// Keys are lower-cased application names; every access has to fold the case the same way.
QHash<QString, std::shared_ptr<ScriptableApplication>> &running()
{
    static QHash<QString, std::shared_ptr<ScriptableApplication>> applications;
    return applications;
}

// Whether a line leaves a double-quoted text open (\" and \\ inside a text).
bool leavesTextOpen(const QString &line)
{
    bool open = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (open && c == QLatin1Char('\\'))
            ++i;
        else if (c == QLatin1Char('"'))
            open = !open;
    }
    return open;
}

// The application a "tell application "X"" line names, or empty.
QString tellTarget(const QString &line)
{
    // Only `tell application` counts: a line such as `tell process "X"` gives an empty target and
    // leaves the script's targets alone.
    static const QRegularExpression re(QStringLiteral("^tell\\s+application\\s+\"([^\"]*)\""));
    const auto m = re.match(line);
    return m.hasMatch() ? m.captured(1) : QString();
}

struct Block
{
    QString kind;  // "handler", "tell", "try", "if", "repeat"
    QString name;  // the handler's name
    qsizetype line = 0;
};

QString quoted(const QString &text)
{
    return QStringLiteral("“") + text + QStringLiteral("”");
}

class DocumentScript : public CompiledScript
{
public:
    explicit DocumentScript(std::shared_ptr<const CompiledScriptSource> source)
        : source_(std::move(source))
    {
        // When a property is declared twice, the later value replaces the earlier one.
        for (const auto &p : source_->properties())
            properties_.insert(p.name.toLower(), p.initialValue);
    }

    QVariant run() override
    {
        const QStringList &lines = source_->topLevel();
        if (lines.isEmpty())
            return {};
        // Looked up outside the try below, so a missing application is raised to the caller even
        // when the lines are guarded.
        const auto application = targetApplication(source_->firstTarget());
        // Blank lines, comments and property declarations are not among these lines, so a comment
        // above `try` does not hide the guard.
        const bool guarded
            = lines.first() == QLatin1String("try") && lines.last() == QLatin1String("end try");
        try {
            return application->runStatements(lines, properties_);
        } catch (const fw::Error &e) {
            failed(e, guarded);
        }
        return {};
    }

    QVariant callHandler(const QString &name, const QVariantList &arguments) override
    {
        return source_->call(name, arguments, properties_);
    }

    QVariant property(const QString &name) const override
    {
        return properties_.value(name.toLower());
    }

private:
    std::shared_ptr<const CompiledScriptSource> source_;
    QHash<QString, QVariant> properties_;
};

}  // namespace

quint64 callsNotReached()
{
    return notReached;
}

void registerScriptableApplication(std::shared_ptr<ScriptableApplication> application)
{
    // Registering a second application under the same name, in any case, replaces the first.
    if (application)
        running().insert(application->applicationName().toLower(), std::move(application));
}

void unregisterScriptableApplication(const QString &name)
{
    running().remove(name.toLower());
}

void unregisterAllScriptableApplications()
{
    running().clear();
}

std::shared_ptr<ScriptableApplication> runningScriptableApplication(const QString &name)
{
    // Gives a null pointer when nothing is registered under the name.
    return running().value(name.toLower());
}

std::optional<bool> standInApplicationRunning(const QString &bundleIdentifier)
{
    static const struct
    {
        const char *bundleIdentifier;
        const char *application;
    } standIns[] = {
        { "com.microsoft.Word", "Microsoft Word" },
        { "com.microsoft.PowerPoint", "Microsoft PowerPoint" },
    };
    for (const auto &s : standIns) {
        if (bundleIdentifier.compare(QLatin1String(s.bundleIdentifier), Qt::CaseInsensitive) == 0)
            return runningScriptableApplication(QLatin1String(s.application)) != nullptr;
    }
    // No answer, as opposed to false, which means a listed application that is not registered.
    return std::nullopt;
}

// Unlike a strict parser this does not fail: what fits no other form comes back as its own text.
// The order of the tests sets the type: `"5"` is a text, `5` a whole number, `5.0` a double, and a
// whole number too large for 64 bits falls through to double.
QVariant scriptLiteral(const QString &text)
{
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))) {
        QString out;
        for (qsizetype i = 1; i + 1 < text.size(); ++i) {
            QChar c = text.at(i);
            // The bound leaves the closing quote alone. In `"a\n"` the backslash at index 2 takes
            // the n and becomes a line break; an escape not listed below, such as `\"`, yields the
            // character itself.
            if (c == QLatin1Char('\\') && i + 2 < text.size()) {
                c = text.at(++i);
                // The escapes scriptTextLiteral writes for line breaks and tabs.
                if (c == QLatin1Char('n'))
                    c = QLatin1Char('\n');
                else if (c == QLatin1Char('r'))
                    c = QLatin1Char('\r');
                else if (c == QLatin1Char('t'))
                    c = QLatin1Char('\t');
            }
            out += c;
        }
        return out;
    }
    if (text == QLatin1String("true") || text == QLatin1String("false"))
        return text == QLatin1String("true");
    if (text == QLatin1String("{}"))
        return QVariantList();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (ok)
        return n;
    const double d = text.toDouble(&ok);
    if (ok)
        return d;
    return text;
}

// Walks the lines once with a stack of open blocks and throws at the first structural error, so a
// finished object has each handler and block closed. Statements that open or close no block are
// kept without being understood; judging them is left to the application.
CompiledScriptSource::CompiledScriptSource(const QString &source)
{
    static const QRegularExpression handlerLine(
        QStringLiteral("^on\\s+([A-Za-z_]\\w*)\\s*\\(([^)]*)\\)\\s*$"));
    static const QRegularExpression propertyLine(
        QStringLiteral("^property\\s+([A-Za-z_]\\w*)\\s*:\\s*(.*)$"));
    const QStringList lines = source.split(QLatin1Char('\n'));
    // The innermost open block is last. A handler can only be the first entry, because its opening
    // line is refused while any block is open.
    std::vector<Block> stack;
    Handler *current = nullptr;
    qsizetype offset = 0;
    // Does not return, so the code after a failed check can rely on the condition. The numbers are
    // filled into the suffix alone, so a percent sign in a quoted script line stays as written.
    auto fail = [&](qsizetype at, const QString &message) {
        throw fw::Error(errSyntax,
            message + QStringLiteral(" (line %1, character %2)").arg(at + 1).arg(offset));
    };
    // Pops the innermost block if it is of this kind. Otherwise the error names what that block
    // waits for: `end if` inside an open tell gives Expected “end tell” but found “end if”.
    auto close = [&](qsizetype at, const QString &kind, const QString &found) {
        if (stack.empty() || stack.back().kind != kind) {
            const QString expected = stack.empty() ? QStringLiteral("end of script")
                : stack.back().kind == QLatin1String("handler")
                ? QStringLiteral("end ") + stack.back().name
                : QStringLiteral("end ") + stack.back().kind;
            fail(at,
                QStringLiteral("Expected %1 but found %2.").arg(quoted(expected), quoted(found)));
        }
        stack.pop_back();
    };
    for (qsizetype i = 0; i < lines.size(); offset += lines.at(i).size() + 1, ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        if (leavesTextOpen(line))
            fail(i, QStringLiteral("Expected “\"” but found end of line."));
        const bool inHandler = current != nullptr;
        bool bodyLine = inHandler;
        // `on error (x)` fits the pattern as well but belongs to a try block, so it is left to the
        // branch below.
        if (const auto m = handlerLine.match(line);
            m.hasMatch() && m.captured(1) != QLatin1String("error")) {
            if (!stack.empty())
                fail(i, QStringLiteral("Expected “end” but found “on”."));
            Handler h;
            h.name = m.captured(1);
            // `on f(a, b)` gives a and b, and `on f()` an empty list.
            for (const QString &p : m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
                h.parameters.append(p.trimmed());
            // The lookup ignores case, so `Save` and `save` clash. It has to come before the push,
            // or the handler would find itself.
            if (handler(h.name))
                fail(i,
                    QStringLiteral("The handler %1 is defined more than once.")
                        .arg(quoted(h.name)));
            handlers_.push_back(std::move(h));
            // The pointer stays good while the handler is open: another one can be added only
            // after this one is closed and the pointer cleared.
            current = &handlers_.back();
            stack.push_back({ QStringLiteral("handler"), current->name, i });
            continue;
        }
        // Leaves the try block open, as `end try` still has to follow; the line itself is kept
        // with the others.
        if (line.startsWith(QLatin1String("on error"))) {
            if (stack.empty() || stack.back().kind != QLatin1String("try"))
                fail(i, QStringLiteral("Expected “end” but found “on error”."));
        } else if (line.startsWith(QLatin1String("end "))) {
            const QString what = line.mid(4).trimmed();
            // With the handler as the only open block, this line has to end the handler itself;
            // deeper down it ends an inner block. The name must match in case too, unlike in
            // calls.
            if (current && stack.size() == 1) {
                if (what != current->name)
                    close(i, QStringLiteral("none"), line);
                stack.pop_back();
                const QStringList &b = current->body;
                // A try block that runs to the end of the body, inside its tell block or not.
                const qsizetype n = b.size();
                // A body ending in `end try`, `end tell` is guarded; one with `return x` after its
                // `end try` is not, and its errors reach the caller.
                current->guarded = b.contains(QLatin1String("try"))
                    && ((n >= 1 && b.at(n - 1) == QLatin1String("end try"))
                        || (n >= 2 && b.at(n - 1) == QLatin1String("end tell")
                            && b.at(n - 2) == QLatin1String("end try")));
                current = nullptr;
                continue;
            }
            // Only these four kinds are ever pushed, so the end of any other block is refused:
            // `end timeout` does not compile.
            if (what != QLatin1String("tell") && what != QLatin1String("try")
                && what != QLatin1String("if") && what != QLatin1String("repeat"))
                fail(i, QStringLiteral("Expected “end” but found %1.").arg(quoted(line)));
            close(i, what, line);
        } else if (line.startsWith(QLatin1String("tell "))) {
            // "tell … to statement" is a block of one line.
            static const QRegularExpression oneLine(
                QStringLiteral("^tell\\s+\\w+(\\s+\\w+)?\\s+\"[^\"]*\"\\s+to\\s"));
            // `tell application "X" to activate` has no `end tell`, so pushing it would leave the
            // stack unbalanced. Its target still counts below.
            if (!oneLine.match(line).hasMatch())
                stack.push_back({ QStringLiteral("tell"), {}, i });
            const QString target = tellTarget(line);
            if (!target.isEmpty()) {
                // The first application named wins, so a nested tell to another one does not
                // redirect the handler. The script-wide target may come from inside a handler as
                // well.
                if (current && current->target.isEmpty())
                    current->target = target;
                if (firstTarget_.isEmpty())
                    firstTarget_ = target;
            }
        } else if (line == QLatin1String("try")) {
            stack.push_back({ QStringLiteral("try"), {}, i });
        } else if (line.startsWith(QLatin1String("if ")) && line.endsWith(QLatin1String(" then"))) {
            stack.push_back({ QStringLiteral("if"), {}, i });
        } else if (line == QLatin1String("repeat") || line.startsWith(QLatin1String("repeat "))) {
            stack.push_back({ QStringLiteral("repeat"), {}, i });
        } else if (!inHandler && stack.empty()) {
            // Read as a declaration only outside handlers and blocks. It is not added to the
            // top-level lines, so running the script again does not reset the property.
            if (const auto m = propertyLine.match(line); m.hasMatch()) {
                properties_.push_back({ m.captured(1), scriptLiteral(m.captured(2).trimmed()) });
                continue;
            }
        }
        // Lines that open and close inner blocks come through here too, so the application sees
        // the whole structure, trimmed; a handler's own first and last lines are left out.
        if (bodyLine)
            current->body.append(line);
        else
            topLevel_.append(line);
    }
    if (!stack.empty()) {
        const Block &open = stack.back();
        const QString expected = open.kind == QLatin1String("handler")
            ? QStringLiteral("end ") + open.name
            : QStringLiteral("end ") + open.kind;
        fail(lines.size() - 1,
            QStringLiteral("Expected %1 but found end of script.").arg(quoted(expected)));
    }
}

// The pointer refers into this object and must not outlive it. Since the parser refuses
// duplicates, at most one handler matches.
const CompiledScriptSource::Handler *CompiledScriptSource::handler(const QString &name) const
{
    for (const auto &h : handlers_) {
        if (h.name.compare(name, Qt::CaseInsensitive) == 0)
            return &h;
    }
    return nullptr;
}

QVariant CompiledScriptSource::call(
    const QString &name, const QVariantList &arguments, QHash<QString, QVariant> &properties) const
{
    const Handler *h = handler(name);
    if (!h)
        throw fw::Error(errNotUnderstood,
            QStringLiteral("«script» doesn’t understand the %1 message.").arg(quoted(name)));
    // Checked before the target is looked up, so a wrong number of arguments is reported whether
    // or not the application is running, and even for a guarded handler.
    if (h->parameters.size() != arguments.size())
        throw fw::Error(-1721,
            QStringLiteral("%1 takes %2 parameters, not %3.")
                .arg(quoted(h->name))
                .arg(h->parameters.size())
                .arg(arguments.size()));
    // A handler without a tell of its own goes to the first application named anywhere in the
    // source. As this is outside the try, a missing application is raised even if the handler is
    // guarded.
    const auto application = targetApplication(h->target.isEmpty() ? firstTarget_ : h->target);
    HandlerInvocation invocation { h->name, h->parameters, arguments, h->body, properties, *this };
    try {
        return application->runHandler(invocation);
    } catch (const fw::Error &e) {
        failed(e, h->guarded);
    }
    // Reached only after a swallowed failure; the caller gets an invalid value and no other sign
    // of it.
    return {};
}

std::unique_ptr<CompiledScript> DocumentScriptHost::compile(
    const QString &source, fw::Dictionary &errorInfo)
{
    try {
        return std::make_unique<DocumentScript>(std::make_shared<CompiledScriptSource>(source));
    } catch (const fw::Error &e) {
        errorInfo.setValue(QLatin1String(NSAppleScriptErrorMessage), e.message());
        errorInfo.setValue(QLatin1String(NSAppleScriptErrorNumber), e.number());
        // Anchored to the end because the position is appended last; similar words in a quoted
        // script line are not picked up.
        static const QRegularExpression at(QStringLiteral("character (\\d+)\\)$"));
        const auto m = at.match(e.message());
        // A range of start and length: an error in a line starting at character 15 gives {15, 0}.
        errorInfo.setValue(QLatin1String(NSAppleScriptErrorRange),
            QStringLiteral("{%1, 0}").arg(m.hasMatch() ? m.captured(1) : QStringLiteral("0")));
    }
    return nullptr;
}

int DocumentScriptHost::permissionToAutomate(const QString &bundleIdentifier, bool askUser)
{
    (void)askUser;
    // Each request is noted, including those refused below.
    requests_.append(bundleIdentifier);
    return refused_.contains(bundleIdentifier, Qt::CaseInsensitive) ? errNotPermitted : 0;
}

}  // namespace macos
