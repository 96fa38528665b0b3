// Word's one-off scripts: the thesaurus look-ups. Every line is read before any runs, so a
// script with a statement the model does not know changes nothing. Values are texts, lists of
// texts, whole numbers and synonym-info objects; the script's properties ("strtext") are set
// in place, so a failure part-way leaves them as the statements before it left them.
#include "platform/apps/docapps/WordApplication.h"
#include "platform/framework/Error.h"

#include <QRegularExpression>

#include <map>
#include <optional>

namespace docapps {

namespace {

constexpr int errCantGet = -1728;
constexpr int errNotUnderstood = -1708;
constexpr int errSyntax = -2741;
constexpr int errType = -1700;

[[noreturn]] void cantGet(const QString &what)
{
    throw fw::Error(errCantGet, QStringLiteral("Microsoft Word got an error: Can’t get ") + what);
}

// A text literal from its opening quote at `at`, its escapes read as AppleScript reads them;
// the value and the position after the closing quote, or nullopt when it is not one.
std::optional<std::pair<QString, qsizetype>> readLiteral(const QString &line, qsizetype at)
{
    if (at >= line.size() || line.at(at) != QLatin1Char('"'))
        return std::nullopt;
    QString value;
    for (qsizetype i = at + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"'))
            return std::pair { value, i + 1 };
        if (c != QLatin1Char('\\')) {
            value += c;
            continue;
        }
        if (++i == line.size())
            return std::nullopt;
        switch (line.at(i).unicode()) {
        case '"':
        case '\\':
            value += line.at(i);
            break;
        case 'n':
            value += QLatin1Char('\n');
            break;
        case 'r':
            value += QLatin1Char('\r');
            break;
        case 't':
            value += QLatin1Char('\t');
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A whole literal line tail: the value when text from at is exactly one literal.
std::optional<QString> wholeLiteral(const QString &text, qsizetype at = 0)
{
    const auto l = readLiteral(text, at);
    if (!l || l->second != text.size())
        return std::nullopt;
    return l->first;
}

enum class Op {
    Try,
    EndTry,
    Tell,
    EndTell,
    If,
    Else,
    EndIf,
    SetText,  // set a to "…"
    SetSynonymInfo,  // set a to get synonym info object item to check "…" language ID (…)
    SetMeanings,  // set a to meanings of b
    SetMeaningCount,  // set a to get meaning count of b
    SetSynonymList,  // set a to get synonym list from b meaning index n
    SetFromDelimiters,  // set a to AppleScript's text item delimiters
    SetDelimitersText,  // set AppleScript's text item delimiters to "…"
    SetDelimitersFrom,  // set AppleScript's text item delimiters to a
    SetTextItems,  // set a to text items of b
    SetAsText,  // set a to b as text
    Return,  // return a
};

struct Statement
{
    Op op = Op::Try;
    QString target;  // the variable set or returned
    QString source;  // the variable read
    QString text;  // a literal
    qlonglong number = 0;
    bool counts = false;  // an If on "(count of source)" rather than on source
    QString comparison;  // an If's operator
    qsizetype elseAt = -1;  // an If's "else", or -1
    qsizetype endAt = -1;  // an If's "end if"; an Else's
};

QString name(const QString &n)
{
    return n.toLower();
}

Statement parse(const QString &line)
{
    static const QString ident = QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)");
    auto rx = [](const QString &pattern) {
        return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'));
    };
    static const QRegularExpression tell
        = rx(QStringLiteral("tell application \"Microsoft Word\""));
    static const QRegularExpression ifLine
        = rx(QStringLiteral("if (\\(count of %1\\)|%1) (>=|<=|>|<|=) (\\d+) then").arg(ident));
    static const QRegularExpression returnLine = rx(QStringLiteral("return %1").arg(ident));
    static const QRegularExpression variable = rx(ident);
    static const QRegularExpression setLine = rx(QStringLiteral("set %1 to (.+)").arg(ident));
    static const QRegularExpression synInfo = rx(
        QStringLiteral("get synonym info object item to check (\".*\") language ID \\(language "
                       "ID of selection\\)"));
    // The values read from a variable (and a number).
    struct Form
    {
        QRegularExpression pattern;
        Op op;
    };
    static const std::vector<Form> forms = {
        { rx(QStringLiteral("meanings of %1").arg(ident)), Op::SetMeanings },
        { rx(QStringLiteral("get meaning count of %1").arg(ident)), Op::SetMeaningCount },
        { rx(QStringLiteral("get synonym list from %1 meaning index (\\d+)").arg(ident)),
            Op::SetSynonymList },
        { rx(QStringLiteral("AppleScript's text item delimiters()")), Op::SetFromDelimiters },
        { rx(QStringLiteral("text items of %1").arg(ident)), Op::SetTextItems },
        { rx(QStringLiteral("%1 as text").arg(ident)), Op::SetAsText },
    };
    const QString setDelimiters = QStringLiteral("set AppleScript's text item delimiters to ");

    auto refuse = [&]() -> Statement {
        throw fw::Error(
            errNotUnderstood, QStringLiteral("Microsoft Word doesn’t understand “%1”.").arg(line));
    };
    auto number = [&](const QString &digits) {
        bool ok = false;
        const qlonglong n = digits.toLongLong(&ok);
        if (!ok)
            throw fw::Error(
                errType, QStringLiteral("Can’t make %1 into type integer.").arg(digits));
        return n;
    };
    static const std::map<QString, Op> keywords = { { QStringLiteral("try"), Op::Try },
        { QStringLiteral("end try"), Op::EndTry }, { QStringLiteral("end tell"), Op::EndTell },
        { QStringLiteral("else"), Op::Else }, { QStringLiteral("end if"), Op::EndIf } };
    Statement s;
    if (const auto k = keywords.find(line); k != keywords.end()) {
        s.op = k->second;
        return s;
    }
    if (tell.match(line).hasMatch()) {
        s.op = Op::Tell;
        return s;
    }
    if (const auto m = ifLine.match(line); m.hasMatch()) {
        s.op = Op::If;
        s.counts = m.captured(1).startsWith(QLatin1Char('('));
        s.source = name(s.counts ? m.captured(2) : m.captured(3));
        s.comparison = m.captured(4);
        s.number = number(m.captured(5));
        return s;
    }
    if (const auto r = returnLine.match(line); r.hasMatch()) {
        s.op = Op::Return;
        s.source = name(r.captured(1));
        return s;
    }
    if (line.startsWith(setDelimiters)) {
        const QString value = line.mid(setDelimiters.size());
        if (const auto l = wholeLiteral(value)) {
            s.op = Op::SetDelimitersText;
            s.text = *l;
        } else if (variable.match(value).hasMatch()) {
            s.op = Op::SetDelimitersFrom;
            s.source = name(value);
        } else {
            return refuse();
        }
        return s;
    }
    const auto set = setLine.match(line);
    if (!set.hasMatch())
        return refuse();
    s.target = name(set.captured(1));
    const QString value = set.captured(2);
    if (const auto l = wholeLiteral(value)) {
        s.op = Op::SetText;
        s.text = *l;
        return s;
    }
    if (const auto i = synInfo.match(value); i.hasMatch()) {
        const auto word = readLiteral(value, i.capturedStart(1));
        // The literal must close where the language parameter begins.
        if (!word || word->second != i.capturedEnd(1))
            throw fw::Error(errSyntax, QStringLiteral("Expected end of line."));
        s.op = Op::SetSynonymInfo;
        s.text = word->first;
        return s;
    }
    for (const Form &f : forms) {
        const auto x = f.pattern.match(value);
        if (!x.hasMatch())
            continue;
        s.op = f.op;
        s.source = name(x.captured(1));
        if (x.lastCapturedIndex() >= 2)
            s.number = number(x.captured(2));
        return s;
    }
    return refuse();
}

// Pairs each "if" with its "else" and "end if" (the host has checked that blocks balance).
void pairBlocks(std::vector<Statement> &program)
{
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < program.size(); ++i) {
        Statement &s = program[i];
        if (s.op == Op::If) {
            open.push_back(i);
        } else if ((s.op == Op::Else || s.op == Op::EndIf) && !open.empty()) {
            Statement &owner = program[open.back()];
            if (s.op == Op::Else) {
                owner.elseAt = qsizetype(i);
            } else {
                owner.endAt = qsizetype(i);
                if (owner.elseAt >= 0)
                    program[std::size_t(owner.elseAt)].endAt = qsizetype(i);
                open.pop_back();
            }
        }
    }
    if (!open.empty())
        throw fw::Error(errSyntax, QStringLiteral("Expected “end if” but found end of script."));
}

}  // namespace

QVariant WordApplication::runStatements(
    const QStringList &lines, QHash<QString, QVariant> &properties)
{
    std::vector<Statement> program;
    program.reserve(std::size_t(lines.size()));
    for (const QString &line : lines)
        program.push_back(parse(line));
    pairBlocks(program);

    QHash<QString, QVariant> locals;
    std::map<QString, std::vector<macos::ThesaurusMeaning>> synonymInfos;
    QString delimiters;
    auto value = [&](const QString &n) -> QVariant {
        if (properties.contains(n))
            return properties.value(n);
        if (!locals.contains(n))
            throw fw::Error(-2753, QStringLiteral("The variable %1 is not defined.").arg(n));
        return locals.value(n);
    };
    auto assign = [&](const QString &n, const QVariant &v) {
        synonymInfos.erase(n);
        if (properties.contains(n))
            properties.insert(n, v);
        else
            locals.insert(n, v);
    };
    auto info = [&](const QString &n) -> const std::vector<macos::ThesaurusMeaning> & {
        const auto it = synonymInfos.find(n);
        if (it == synonymInfos.end())
            cantGet(QStringLiteral("the synonym info of ") + n + QLatin1Char('.'));
        return it->second;
    };
    auto isList = [](const QVariant &v) {
        return v.typeId() == QMetaType::QStringList;
    };

    for (std::size_t pc = 0; pc < program.size(); ++pc) {
        const Statement &s = program[pc];
        switch (s.op) {
        case Op::Try:
        case Op::EndTry:
        case Op::Tell:
        case Op::EndTell:
        case Op::EndIf:
            break;
        case Op::Else:
            // Reached only at the end of the taken branch.
            pc = std::size_t(s.endAt);
            break;
        case Op::If: {
            const QVariant v = value(s.source);
            qlonglong left = 0;
            if (s.counts)
                left = isList(v) ? v.toStringList().size() : v.toString().size();
            else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                left = v.toLongLong();
            else
                throw fw::Error(
                    errType, QStringLiteral("Can’t make %1 into type number.").arg(s.source));
            const QString &o = s.comparison;
            const bool holds = o == QLatin1String(">=") ? left >= s.number
                : o == QLatin1String("<=")              ? left <= s.number
                : o == QLatin1String(">")               ? left > s.number
                : o == QLatin1String("<")               ? left < s.number
                                                        : left == s.number;
            if (!holds)
                pc = std::size_t(s.elseAt >= 0 ? s.elseAt : s.endAt);
            break;
        }
        case Op::SetText:
            assign(s.target, s.text);
            break;
        case Op::SetSynonymInfo: {
            if (!hasDocument)
                cantGet(QStringLiteral("language ID of selection."));
            const macos::Thesaurus *thesaurus
                = thesaurusFor ? thesaurusFor(documentLanguage) : nullptr;
            auto meanings
                = thesaurus ? thesaurus->meanings(s.text) : std::vector<macos::ThesaurusMeaning>();
            assign(s.target, QVariant());
            synonymInfos[s.target] = std::move(meanings);
            break;
        }
        case Op::SetMeanings: {
            QStringList texts;
            for (const auto &m : info(s.source))
                texts.append(m.text);
            assign(s.target, texts);
            break;
        }
        case Op::SetMeaningCount:
            assign(s.target, qlonglong(info(s.source).size()));
            break;
        case Op::SetSynonymList: {
            const auto &meanings = info(s.source);
            if (s.number < 1 || s.number > qlonglong(meanings.size()))
                cantGet(QStringLiteral("synonym list of meaning %1.").arg(s.number));
            assign(s.target, meanings[std::size_t(s.number - 1)].synonyms);
            break;
        }
        case Op::SetFromDelimiters:
            assign(s.target, delimiters);
            break;
        case Op::SetDelimitersText:
            delimiters = s.text;
            break;
        case Op::SetDelimitersFrom:
            delimiters = value(s.source).toString();
            break;
        case Op::SetTextItems: {
            const QVariant v = value(s.source);
            if (isList(v)) {
                assign(s.target, v);
            } else if (delimiters.isEmpty()) {
                QStringList characters;
                for (const QChar c : v.toString())
                    characters.append(QString(c));
                assign(s.target, characters);
            } else {
                assign(s.target, v.toString().split(delimiters));
            }
            break;
        }
        case Op::SetAsText: {
            const QVariant v = value(s.source);
            assign(s.target, isList(v) ? v.toStringList().join(delimiters) : v.toString());
            break;
        }
        case Op::Return:
            return value(s.source);
        }
    }
    return {};
}

}  // namespace docapps
