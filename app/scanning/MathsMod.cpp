#include "scanning/MathsMod.h"

#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Process.h"
#include "platform/framework/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace MathsMod {

namespace {

// The kind words that end a word holding a URL-encoded LaTeX formula. "~numoran" is the one
// the Word handlers let through as maths besides the others.
const char *const kLatexMarkers[] = { "~equation", "~numoran", "~handwriting", "~graph", "~null",
    "~companion", "~latex", "~speech" };

struct Formula
{
    QString text;
    bool isLatex = false;
};

const QString kOpenTag = QStringLiteral("<math");
const QString kCloseTag = QStringLiteral("</math>");
const QString kWordSplit = QStringLiteral("__altTextWordSplit__");
const QString kFullStop = QStringLiteral("__altTextFullStop__");

QString withoutLineFeedsAtEnds(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char('\n'))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char('\n'))
        --end;
    return text.mid(begin, end - begin);
}

// The engine's input: each formula as a record, its kind and its length in bytes on a line,
// then its UTF-8 as it stands, so that no formula text can be taken for framing.
QByteArray records(const std::vector<Formula> &formulas)
{
    QByteArray out;
    for (const Formula &f : formulas) {
        const QByteArray bytes = f.text.toUtf8();
        out += (f.isLatex ? QByteArrayLiteral("latex ") : QByteArrayLiteral("mathml "))
            + QByteArray::number(bytes.size()) + '\n' + bytes;
    }
    return out;
}

// The engine's locale: the two letters the language profile's code starts with. Anything else
// in that place (a code cut short, a sign) would reach the engine as an option of its own.
QString engineLocale()
{
    static const QRegularExpression letters(QStringLiteral("^[a-z]{2}$"));
    const QString code = GlobalMod::state().appLanguage.left(2).toLower();
    return letters.match(code).hasMatch() ? code : QStringLiteral("en");
}

// A member of the engine's answer as text; a missing or null member is empty.
QString memberText(const QJsonObject &answer, const QString &name)
{
    const QJsonValue value = answer.value(name);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return value.toVariant().toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

// The user sees a fault of the maths once per text being read, not once per formula.
void tell(const QString &message)
{
    auto &pass = state().pass;
    if (pass) {
        if (pass->messages.contains(message))
            return;
        pass->messages.push_back(message);
    }
    fw::MessageBox(GlobalMod::strError() + QStringLiteral(": ") + message);
}

QString answerKey(const Formula &f, const QString &locale)
{
    return (f.isLatex ? QStringLiteral("L") : QStringLiteral("M")) + locale + QLatin1Char('\n')
        + f.text;
}

// One line of the engine's output: its answer to one formula. Raises fw::Error when it is not
// a JSON object.
Answer answerOf(const QString &line)
{
    QJsonParseError parseError {};
    const QJsonDocument answer = QJsonDocument::fromJson(line.toUtf8(), &parseError);
    if (!answer.isObject()) {
        throw fw::Error(EBADMSG,
            QStringLiteral("The maths speech engine's answer is not a JSON object: ")
                + (parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                : QStringLiteral("another value")));
    }
    Answer out;
    out.error = memberText(answer.object(), QStringLiteral("error"));
    if (out.error.isEmpty())
        out.speech = memberText(answer.object(), QStringLiteral("speech"));
    return out;
}

// The engine's answers to the formulas (none empty), in one run; a formula it could not
// answer gets an empty answer. A missing engine is told; an engine that cannot start or stays
// silent raises fw::Error, an answer that cannot be read or is missing is logged.
std::optional<std::vector<Answer>> runEngine(const std::vector<Formula> &formulas)
{
    auto &s = state();
    if (s.speechEngineEXE.isNull())
        s.speechEngineEXE = speechEngineLocation();
    if (s.speechEngineEXE.isNull() || !s.speechEngineEXE.Exists()) {
        tell(QStringLiteral("(02) Can't locate speech-rule-engine"));
        return std::nullopt;
    }
    const QStringList arguments = { QStringLiteral("--domain=mathspeak"),
        QStringLiteral("--locale=") + engineLocale(), QStringLiteral("--input=records") };
    const fw::ProcessResult run = fw::Process::RunWhileAnswering(
        s.speechEngineEXE.NativePath(), arguments, records(formulas), s.engineTimeoutMs);
    if (run.TimedOut) {
        throw fw::Error(ETIMEDOUT,
            QStringLiteral("The maths speech engine gave no answer in %1 ms and was ended")
                .arg(s.engineTimeoutMs));
    }
    std::vector<Answer> answers;
    answers.reserve(formulas.size());
    for (const QStringView line : QStringView(run.Output).split(QLatin1Char('\n'))) {
        if (answers.size() == formulas.size())
            break;
        if (line.trimmed().isEmpty())
            continue;
        answers.push_back(fw::guard(
            "MathsMod.ConvertMathToWritten",
            [&] {
                return answerOf(line.toString());
            },
            Answer {}));
    }
    if (answers.size() < formulas.size()) {
        fw::reportFailure("MathsMod.ConvertMathToWritten", EBADMSG,
            QStringLiteral("The maths speech engine answered %1 of %2 formulas")
                .arg(answers.size())
                .arg(formulas.size()));
        answers.resize(formulas.size());
    }
    return answers;
}

// The spoken form of an answer, its error told.
QString spokenOf(const Answer &answer)
{
    if (!answer.error.isEmpty())
        tell(QStringLiteral("(01) ") + answer.error);
    return answer.speech;
}

QString spoken(const QString &formula, bool isLatex, bool asOneWord)
{
    QString words = ConvertMathToWritten(formula, isLatex);
    if (asOneWord) {
        words.replace(QLatin1Char(' '), kWordSplit);
        words.replace(QLatin1Char('.'), kFullStop);
    }
    return words;
}

using Speaker = std::function<QString(const QString &formula, bool isLatex)>;

// Blocks are replaced by position over the text as given, so a spoken form that itself holds
// "<math" … "</math>" is never taken for a further block.
QString replaceMathML(const QString &text, const Speaker &speak)
{
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = fw::textIndexOf(text, kOpenTag, from);
        const qsizetype close = open < 0 ? -1 : fw::textIndexOf(text, kCloseTag, open);
        if (close < 0)
            break;
        const qsizetype end = close + kCloseTag.size();
        QString formula = text.mid(open, end - open);
        // The word list wrote the block's spaces and full stops as markers.
        formula.replace(kWordSplit, QStringLiteral(" "));
        formula.replace(kFullStop, QStringLiteral("."));
        out += QStringView(text).mid(from, open - from);
        out += speak(formula, false);
        from = end;
    }
    out += QStringView(text).mid(from);
    return out;
}

bool endsWithLatexMarker(const QString &piece)
{
    for (const char *marker : kLatexMarkers) {
        if (fw::textEndsWith(piece, QString::fromLatin1(marker)))
            return true;
    }
    return false;
}

// The text without its line feeds at both ends, and whether it holds maths of either kind.
struct MathsText
{
    QString text;
    bool hasMathML = false;
    bool hasTilde = false;
};

MathsText mathsText(const QString &text)
{
    MathsText t { withoutLineFeedsAtEnds(text) };
    t.hasTilde = t.text.contains(QLatin1Char('~'));
    // Most words hold no "<" at all; the test for the tags is the costly one.
    t.hasMathML = t.text.contains(QLatin1Char('<')) && fw::textContains(t.text, kOpenTag)
        && fw::textContains(t.text, kCloseTag);
    return t;
}

// The text with each formula replaced by what speak gives for it: the blocks first, then the
// marker words of the result.
QString converted(const MathsText &t, const Speaker &speak)
{
    QString out = t.hasMathML ? replaceMathML(fw::trim(t.text), speak) : t.text;
    if (!t.hasTilde)
        return out;
    QStringList pieces = fw::split(fw::trim(out), QStringLiteral(" "));
    for (QString &piece : pieces) {
        if (!endsWithLatexMarker(piece))
            continue;
        const QString latex
            = QUrl::fromPercentEncoding(piece.left(piece.indexOf(QLatin1Char('~'))).toUtf8());
        piece = speak(latex, true);
    }
    return pieces.join(QLatin1Char(' '));
}

// The formulas of the texts, in order, each once, leaving out those the pass has answered.
// A spoken form that itself looks like maths is not met here; it is converted where it is.
std::vector<Formula> formulasToConvert(const QStringList &texts)
{
    std::vector<Formula> found;
    QSet<QString> seen;
    const QString locale = engineLocale();
    const Speaker collect = [&](const QString &formula, bool isLatex) {
        const Formula f { formula, isLatex };
        const QString key = answerKey(f, locale);
        if (!formula.isEmpty() && !state().pass->answers.contains(key) && !seen.contains(key)) {
            seen.insert(key);
            found.push_back(f);
        }
        return QString();
    };
    for (const QString &text : texts) {
        const MathsText t = mathsText(text);
        if (t.hasMathML || t.hasTilde)
            converted(t, collect);
    }
    return found;
}

}  // namespace

State &state()
{
    static State current;
    return current;
}

void resetState()
{
    state() = State {};
}

ConversionPass::ConversionPass()
    : outermost_(!state().pass)
{
    if (outermost_)
        state().pass.emplace();
}

ConversionPass::~ConversionPass()
{
    if (outermost_)
        state().pass.reset();
}

QString speechEngineName()
{
    return QSysInfo::currentCpuArchitecture() == QLatin1String("arm64")
        ? QStringLiteral("numora-speech-rule-engine-arm64")
        : QStringLiteral("numora-speech-rule-engine-x64");
}

fw::FolderItem speechEngineLocation()
{
    // The program tree's helper folder stands where a Mac bundle has "Contents/Helpers"
    // (docs/linux.md).
    const GlobalMod::ModuleState &g = GlobalMod::state();
    if (g.appFolder.isNull() || g.appName.isEmpty())
        return {};
    return g.appFolder.Child(g.appName)
        .Child(QStringLiteral("lib"))
        .Child(QStringLiteral("lectavo"))
        .Child(QStringLiteral("helpers"))
        .Child(speechEngineName());
}

QString ConvertMathToWritten(const QString &formula, bool isLatex)
{
    return fw::guard("MathsMod.ConvertMathToWritten", [&]() -> QString {
        if (formula.isEmpty())
            return {};
        auto &s = state();
        if (s.spokenForm)
            return s.spokenForm(formula, isLatex);
        const Formula f { formula, isLatex };
        if (s.pass) {
            const auto known = s.pass->answers.constFind(answerKey(f, engineLocale()));
            if (known != s.pass->answers.cend())
                return spokenOf(*known);
        }
        const std::optional<std::vector<Answer>> answers = runEngine({ f });
        if (!answers)
            return {};
        if (s.pass)
            s.pass->answers.insert(answerKey(f, engineLocale()), answers->front());
        return spokenOf(answers->front());
    });
}

void ConvertAhead(const QStringList &texts)
{
    auto &s = state();
    if (!s.pass || s.spokenForm)
        return;
    fw::guard("MathsMod.ConvertMathToWritten", [&] {
        const std::vector<Formula> formulas = formulasToConvert(texts);
        if (formulas.empty())
            return;
        const QString locale = engineLocale();
        // Whatever happens to the run, its formulas are not sent again in this pass: an
        // engine that failed over them would fail again, once for each.
        std::vector<Answer> answers(formulas.size());
        const auto keep = [&] {
            for (std::size_t i = 0; i < formulas.size(); ++i)
                s.pass->answers.insert(answerKey(formulas[i], locale), answers[i]);
        };
        try {
            if (auto given = runEngine(formulas))
                answers = std::move(*given);
        } catch (...) {
            keep();
            throw;
        }
        keep();
    });
}

QString GetLanguageTextFromMathsCode(const QString &text, bool asOneWord)
{
    const MathsText t = mathsText(text);
    if (!t.hasMathML && !t.hasTilde)
        return t.text;
    return fw::guard(
        "MathsMod.GetLanguageTextFromMathsCode",
        [&]() -> QString {
            const ConversionPass pass;
            ConvertAhead({ t.text });
            return converted(t, [asOneWord](const QString &formula, bool isLatex) {
                return spoken(formula, isLatex, asOneWord);
            });
        },
        text);
}

QString RemoveMathMLFromString(const QString &text)
{
    QString out = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = fw::textIndexOf(out, kOpenTag, from);
        const qsizetype close = open < 0 ? -1 : fw::textIndexOf(out, kCloseTag, open);
        if (close < 0)
            return out;
        out.remove(open, close + kCloseTag.size() - open);
        // Joining the text round a removed block can make a new "<math" that starts just
        // before it.
        from = std::max<qsizetype>(0, open - (kOpenTag.size() - 1));
    }
}

}  // namespace MathsMod

namespace MathsMod {

namespace {
constexpr const char *kScanMaths = "Scan math";
constexpr const char *kNotOnline
    = "Error: reading maths requires an internet connection, please connect to the internet "
      "and try again.";
}  // namespace

QString strScanMaths(const QString &language)
{
    return texts::lookup("MathsMod.strScanMaths", kScanMaths, language);
}

QString strNotOnline(const QString &language)
{
    return texts::lookup("MathsMod.strNotOnline", kNotOnline, language);
}

std::span<const texts::TextConstant> textConstants()
{
    static const texts::TextConstant constants[] = {
        { "MathsMod.strScanMaths", kScanMaths, &strScanMaths },
        { "MathsMod.strNotOnline", kNotOnline, &strNotOnline },
    };
    return constants;
}

}  // namespace MathsMod
