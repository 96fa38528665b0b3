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
#include <QSysInfo>
#include <QUrl>

#include <algorithm>
#include <cerrno>

namespace MathsMod {

namespace {

// The kind words that end a word holding a URL-encoded LaTeX formula. "~numoran" is the one
// the Word handlers let through as maths besides the others.
const char *const kLatexMarkers[] = { "~equation", "~numoran", "~handwriting", "~graph", "~null",
    "~companion", "~latex", "~speech" };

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

// Base64 in lines of 76 characters, as the engine takes it.
QString base64Lines(const QString &formula)
{
    const QByteArray encoded = formula.toUtf8().toBase64();
    QString out;
    out.reserve(encoded.size() + encoded.size() / 76 + 1);
    for (qsizetype at = 0; at < encoded.size(); at += 76) {
        if (at > 0)
            out += QLatin1Char('\n');
        out += QString::fromLatin1(encoded.mid(at, 76));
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
    auto &shown = state().messagesThisPass;
    if (shown) {
        if (shown->contains(message))
            return;
        shown->push_back(message);
    }
    fw::MessageBox(GlobalMod::strError() + QStringLiteral(": ") + message);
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

// Blocks are replaced by position over the text as given, so a spoken form that itself holds
// "<math" … "</math>" is never taken for a further block.
QString replaceMathML(const QString &text, bool asOneWord)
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
        out += spoken(formula, false, asOneWord);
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

MessagePass::MessagePass()
    : outermost_(!state().messagesThisPass)
{
    if (outermost_)
        state().messagesThisPass.emplace();
}

MessagePass::~MessagePass()
{
    if (outermost_)
        state().messagesThisPass.reset();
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
        const QString base64 = base64Lines(formula);
        if (base64.isEmpty())
            return {};
        auto &s = state();
        if (s.spokenForm)
            return s.spokenForm(formula, isLatex);
        if (s.speechEngineEXE.isNull())
            s.speechEngineEXE = speechEngineLocation();
        if (s.speechEngineEXE.isNull() || !s.speechEngineEXE.Exists()) {
            tell(QStringLiteral("(02) Can't locate speech-rule-engine"));
            return {};
        }
        const QStringList arguments = { QStringLiteral("--domain=mathspeak"),
            (isLatex ? QStringLiteral("--latex=") : QStringLiteral("--mathML=")) + base64,
            QStringLiteral("--locale=") + engineLocale() };
        const fw::ProcessResult run
            = fw::Process::Run(s.speechEngineEXE.NativePath(), arguments, s.engineTimeoutMs);
        if (run.TimedOut) {
            throw fw::Error(ETIMEDOUT,
                QStringLiteral("The maths speech engine gave no answer in %1 ms and was ended")
                    .arg(s.engineTimeoutMs));
        }
        const QString output = run.Output.trimmed();
        if (output.isEmpty())
            return {};
        QJsonParseError parseError {};
        const QJsonDocument answer = QJsonDocument::fromJson(output.toUtf8(), &parseError);
        if (!answer.isObject()) {
            throw fw::Error(EBADMSG,
                QStringLiteral("The maths speech engine's answer is not a JSON object: ")
                    + (parseError.error != QJsonParseError::NoError
                            ? parseError.errorString()
                            : QStringLiteral("another value")));
        }
        const QString error = memberText(answer.object(), QStringLiteral("error"));
        if (error.isEmpty())
            return memberText(answer.object(), QStringLiteral("speech"));
        tell(QStringLiteral("(01) ") + error);
        return {};
    });
}

QString GetLanguageTextFromMathsCode(const QString &text, bool asOneWord)
{
    const QString trimmed = withoutLineFeedsAtEnds(text);
    const bool hasTilde = trimmed.contains(QLatin1Char('~'));
    // Most words hold no "<" at all; the test for the tags is the costly one.
    const bool hasMathML = trimmed.contains(QLatin1Char('<')) && fw::textContains(trimmed, kOpenTag)
        && fw::textContains(trimmed, kCloseTag);
    if (!hasMathML && !hasTilde)
        return trimmed;
    return fw::guard(
        "MathsMod.GetLanguageTextFromMathsCode",
        [&]() -> QString {
            const MessagePass pass;
            QString out = hasMathML ? replaceMathML(fw::trim(trimmed), asOneWord) : trimmed;
            if (!hasTilde)
                return out;
            QStringList pieces = fw::split(fw::trim(out), QStringLiteral(" "));
            for (QString &piece : pieces) {
                if (!endsWithLatexMarker(piece))
                    continue;
                const QString latex = QUrl::fromPercentEncoding(
                    piece.left(piece.indexOf(QLatin1Char('~'))).toUtf8());
                piece = spoken(latex, true, asOneWord);
            }
            return pieces.join(QLatin1Char(' '));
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

QString strScanMaths(const QString &language)
{
    return texts::lookup("MathsMod.strScanMaths", "Scan math", language);
}

QString strNotOnline(const QString &language)
{
    return texts::lookup("MathsMod.strNotOnline",
        "Error: reading maths requires an internet connection, please connect to the internet "
        "and try again.",
        language);
}

}  // namespace MathsMod
