// The recording script host: a record shared by the host and its scripts, and a reading of
// property declarations and "set" statements small enough to be obviously right.
#include "platform/macos/RecordingScriptHost.h"

#include "platform/framework/Error.h"

#include <QRegularExpression>

#include <cerrno>

namespace macos {

namespace {

// Compiling logs the source, then either fails with error info or hands its lines to a
// RecordedScript. The script reads its lines through readStatement: declarations are applied once,
// in the constructor, and assignments again on each run, so property values carry over between
// runs. Handler calls do not look at the lines; they are logged and passed to the record's handler
// with the script's live property table. Because the Record is shared, a callback changed on it
// also takes effect in scripts compiled earlier.
struct Statement
{
    bool declaration = false;  // "property NAME : VALUE" rather than "set NAME to VALUE"
    QString name;
    QVariant value;
};

// A matching line whose value cannot be read gives nullopt, just like an unknown line, so callers
// pass over both. The lazy group leaves trailing blanks out: `set x to 5  ` captures `5`.
std::optional<Statement> readStatement(const QString &line)
{
    static const QRegularExpression property(
        QStringLiteral("^\\s*property\\s+(\\w+)\\s*:\\s*(.*?)\\s*$"));
    static const QRegularExpression set(QStringLiteral("^\\s*set\\s+(\\w+)\\s+to\\s+(.*?)\\s*$"));
    for (const auto *re : { &property, &set }) {
        const auto m = re->match(line);
        if (!m.hasMatch())
            continue;
        const auto value = parseScriptValue(m.captured(2));
        if (!value)
            return std::nullopt;
        // Which of the two patterns matched, told by its address, decides between declaration and
        // assignment.
        return Statement { re == &property, m.captured(1), *value };
    }
    return std::nullopt;
}

// Whether a line leaves a double-quoted text open.
bool leavesTextOpen(const QString &line)
{
    bool open = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // A backslash escapes only inside a text. In `"a\"` the second quote is skipped, so the
        // text counts as open.
        if (open && c == QLatin1Char('\\'))
            ++i;
        else if (c == QLatin1Char('"'))
            open = !open;
    }
    return open;
}

// Names are lower-cased on each store and lookup here, so a handler that changes the table must
// use lower-case keys for property() to find them.
class RecordedScript : public CompiledScript
{
public:
    RecordedScript(std::shared_ptr<RecordingScriptHost::Record> record, QStringList lines)
        : record_(std::move(record))
        , lines_(std::move(lines))
    {
        for (const QString &line : lines_) {
            const auto s = readStatement(line);
            if (s && s->declaration)
                properties_.insert(s->name.toLower(), s->value);
        }
    }

    QVariant run() override
    {
        ++record_->runs;
        for (const QString &line : lines_) {
            const auto s = readStatement(line);
            // Assigning a name that was not declared creates the property.
            if (s && !s->declaration)
                properties_.insert(s->name.toLower(), s->value);
        }
        return {};
    }

    QVariant callHandler(const QString &name, const QVariantList &arguments) override
    {
        RecordingScriptHost::HandlerCall call { name, arguments };
        // Logged before the check below, so a call that fails is on record too.
        record_->calls.push_back(call);
        if (!record_->handler)
            throw fw::Error(EINVAL, QStringLiteral("The script has no handler “%1”").arg(name));
        return record_->handler(call, properties_);
    }

    QVariant property(const QString &name) const override
    {
        return properties_.value(name.toLower());
    }

private:
    std::shared_ptr<RecordingScriptHost::Record> record_;
    QStringList lines_;
    QHash<QString, QVariant> properties_;
};

}  // namespace

std::optional<QVariant> parseScriptValue(const QString &text)
{
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))) {
        QString out;
        for (qsizetype i = 1; i + 1 < text.size(); ++i) {
            QChar c = text.at(i);
            // The bound keeps the closing quote from being taken as an escaped character: `"a\"`
            // gives `a\`.
            if (c == QLatin1Char('\\') && i + 2 < text.size())
                c = text.at(++i);
            else if (c == QLatin1Char('"'))
                return std::nullopt;  // a second text on the line: not a plain value
            out += c;
        }
        return QVariant(out);
    }
    // Numbers beyond 64 bits and fractions such as 1.5 fail the conversion and give nullopt.
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (ok)
        return QVariant(n);
    return std::nullopt;
}

RecordingScriptHost::RecordingScriptHost()
    : record_(std::make_shared<Record>())
{ }

std::unique_ptr<CompiledScript> RecordingScriptHost::compile(
    const QString &source, fw::Dictionary &errorInfo)
{
    // Refused sources are listed as well, since this comes before the verdict.
    record_->compiled.append(source);
    const QStringList lines = source.split(QLatin1Char('\n'));
    std::optional<QString> error;
    if (record_->compileError) {
        error = record_->compileError(source);
    } else {
        for (const QString &line : lines) {
            if (leavesTextOpen(line)) {
                error = QStringLiteral("Expected “\"” but found end of line.");
                break;
            }
        }
    }
    if (error) {
        if (!error->isEmpty()) {
            errorInfo.setValue(QLatin1String(NSAppleScriptErrorMessage), *error);
            errorInfo.setValue(QLatin1String(NSAppleScriptErrorNumber), -2741);
        }
        return nullptr;
    }
    return std::make_unique<RecordedScript>(record_, lines);
}

int RecordingScriptHost::permissionToAutomate(const QString &bundleIdentifier, bool askUser)
{
    (void)askUser;
    return record_->permission ? record_->permission(bundleIdentifier) : 0;
}

}  // namespace macos
