// Dictation: starting it through the system's dictation service, the document text before
// and after, and the echo of what was dictated.
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "input/DictationFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/DictationService.h"
#include "reading/ReadingClipboardFacet.h"

#include <QStringList>

namespace {
using Kind = LectavoMod::CurrentApplications;

// The time after the start during which the program's own focus moves end no dictation.
constexpr std::int64_t kSettlingMs = 1000;

// The order matters: DictateStartSetText uses the value as an index into its table of log lines.
enum class Source { Word, Pages, TextEdit, Other };

// TextEdit has no kind of its own and counts as Other, so the application's name, compared without
// regard to case, sets it apart.
Source sourceOf(const frmMain &w)
{
    if (facets::input(w).currentApplicationType == Kind::Word)
        return Source::Word;
    if (facets::input(w).currentApplicationType == Kind::Pages)
        return Source::Pages;
    if (facets::input(w).currentApplicationType == Kind::Other
        && GlobalMod::state().currentApplicationName.compare(
               QLatin1String("TextEdit"), Qt::CaseInsensitive)
            == 0)
        return Source::TextEdit;
    return Source::Other;
}

// Reads the whole text of the front document. Word and Pages take two steps: the handler
// getalltext runs first, then its result is fetched from the library's property strtext. Reading
// the property alone would give whatever was there before.
QString documentText(frmMain &w, Source source)
{
    switch (source) {
    case Source::Word:
        bridges::callHandler(
            facets::wordBridge(w).lectavoWordScript.get(), QStringLiteral("getalltext"), {});
        return bridges::libraryProperty(
            facets::wordBridge(w).lectavoWordScript.get(), QStringLiteral("strtext"));
    case Source::Pages:
        bridges::callHandler(facets::pagesPowerPointBridge(w).lectavoPagesScript.get(),
            QStringLiteral("getalltext"), {});
        return bridges::libraryProperty(
            facets::pagesPowerPointBridge(w).lectavoPagesScript.get(), QStringLiteral("strtext"));
    case Source::TextEdit:
        return facets::pagesPowerPointBridge(w).GetAllTextEditText();
    case Source::Other:
        break;
    }
    // For an application whose text can't be read the result is empty at the start and at the end,
    // so the echo finds no dictated words.
    return {};
}
}  // namespace

void DictationFacet::PressDictate(bool forceMenuClick)
{
    fw::guard("frmMain.PressDictate", [&] {
        // Dictation is only ever started through the system's own service for the front
        // application: no menu of another application is clicked, whatever the caller.
        (void)forceMenuClick;
        macos::DictationService *service = macos::DictationService::current();
        // Leaves before any state is touched: without a service no event is sent, and isDictating
        // and dictationSettling keep their values.
        if (!service || !service->available()) {
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.PressDictate: no dictation service on this system"));
            links.input.needs.TellUser(AppTexts::strDictationUnavailable());
            return;
        }
        fw::Dictionary parameters;
        parameters.setValue(
            QStringLiteral("screen"), GlobalMod::state().currentApplicationNameNotOurselves);
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("DictationStarted"),
            QStringLiteral("Feature"), QStringLiteral("Dictation"), parameters);
        // Set before the focus moves below, since those are the switches it is meant to cover. The
        // two waits of 100 ms use up 200 of the 1000 ms; the rest is left for reading the document
        // and starting the service.
        dictationSettling = true;
        fw::callLater(kSettlingMs, [this] {
            dictationSettling = false;
        });
        // Takes the focus and then switches back, so that the user's document is in front when its
        // text is read and the service starts.
        GlobalMod::GiveOurselvesFocus();
        fw::sleepMs(100);
        links.readingClipboard.PressCommandTab();
        // Has to come before startDictation: words already typed by then would count as old text
        // and go missing from the echo.
        DictateStartSetText();
        fw::sleepMs(100);
        service->startDictation();
        GlobalMod::DebugPrint(QStringLiteral("Start dictation (service)"));
        // Set last, once the start text and position are stored, because the switch handling ends
        // a dictation when it finds this flag set.
        isDictating = true;
    });
}

// Stores what the echo later compares with. Word also gives the caret position, which lets the
// echo cut the new words out directly; the other sources have to compare the two texts.
void DictationFacet::DictateStartSetText()
{
    fw::guard("frmMain.DictateStartSetText", [&] {
        frmMain &w = self();
        const Source source = sourceOf(w);
        static const char *const logs[]
            = { "frmMain.DictateStartSetText WORD", "frmMain.DictateStartSetText PAGES",
                  "frmMain.DictateStartSetText TEXTEDIT", "frmMain.DictateStartSetText OTHER" };
        GlobalMod::DebugPrint(QString::fromLatin1(logs[int(source)]));
        dictateStartText = documentText(w, source);
        if (source == Source::Word) {
            bridges::callHandler(
                links.wordBridge.lectavoWordScript.get(), QStringLiteral("getcurrentposition"), {});
            dictateStartPosition = bridges::propertyInteger(
                links.wordBridge.lectavoWordScript.get(), QStringLiteral("currentposition"));
        } else {
            // Clears a position left by an earlier dictation in Word, which would otherwise send
            // DictateEchoText down the wrong branch.
            dictateStartPosition = -1;
        }
    });
}

void DictationFacet::DictateEndSetText()
{
    fw::guard("frmMain.DictateEndSetText", [&] {
        frmMain &w = self();
        GlobalMod::DebugPrint(QStringLiteral("frmMain.DictateEndSetText"));
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("DictationStopped"),
            QStringLiteral("Feature"), QStringLiteral("Dictation"));
        if (macos::DictationService *service = macos::DictationService::current())
            service->stopDictation();
        // Words that the service still types within this second after the stop are part of the end
        // text.
        fw::sleepMs(1000);
        dictateEndText = documentText(w, sourceOf(w));
        DictateEchoText();
        isDictating = false;
    });
}

void DictationFacet::DictateEchoText()
{
    fw::guard("frmMain.DictateEchoText", [&] {
        // Both conditions count: a box that is ticked but hidden gives no echo.
        if (!(links.speechControls.chkEchoDictation.Visible()
                && links.speechControls.chkEchoDictation.Value()))
            return;
        QString dictated;
        if (dictateStartPosition >= 0) {
            // Text removed while dictating leaves nothing to speak.
            const qsizetype grown = dictateEndText.size() - dictateStartText.size();
            // Example: "Dear Bob" with the caret at 5 becomes "Dear old Bob". The text has grown
            // by 4, and the 4 characters from 5 are "old ". A caret at or beyond the end of the
            // text gives nothing.
            if (grown > 0 && dictateStartPosition < dictateEndText.size())
                dictated = dictateEndText.mid(qsizetype(dictateStartPosition), grown);
        } else if (dictateStartText.isEmpty()) {
            dictated = dictateEndText;
        } else {
            dictated = FindDictatedStringInString(dictateStartText, dictateEndText);
        }
        // The dictated words are the user's own text: the log gets their length only.
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.DictateEchoText: %1 characters").arg(dictated.size()));
        links.input.needs.SpeakIt(dictated, LectavoMod::VoiceStatus::TypingEchoWord, true,
            QStringLiteral("frmMain.DictateEchoText"));
    });
}

// Finds the inserted words without a caret position. It skips the words both texts share at the
// front, takes as many characters as the text has grown by, and for an insertion inside the text
// corrects a start that was placed too late.
QString DictationFacet::FindDictatedStringInString(
    const QString &startString, const QString &endString)
{
    return fw::guard(
        "frmMain.FindDictatedStringInString",
        [&]() -> QString {
            GlobalMod::DebugPrint(QStringLiteral("frmMain.FindDictatedStringInString"));
            // A change of letter case alone counts as nothing dictated.
            if (startString.compare(endString, Qt::CaseInsensitive) == 0)
                return QString();
            // Each line break becomes exactly one space, so words are split at line ends too and
            // lengths stay the same apart from the trimmed ends.
            const auto normalise = [](QString text) {
                text.replace(QLatin1Char('\r'), QLatin1Char(' '));
                text.replace(QLatin1Char('\n'), QLatin1Char(' '));
                return text.trimmed();
            };
            const QString before = normalise(startString);
            const QString after = normalise(endString);
            // The split keeps empty parts, so a double space yields an empty word. That lets word
            // lengths plus one separator each add up to an exact character offset.
            const QStringList wordsBefore = before.split(QLatin1Char(' '));
            const QStringList wordsAfter = after.split(QLatin1Char(' '));
            const auto same = [](const QString &a, const QString &b) {
                return a.compare(b, Qt::CaseInsensitive) == 0;
            };
            qsizetype index = 0;
            qsizetype offset = 0;
            bool atEnd = false;
            while (true) {
                // All words of the new text matched. The offset is then one past its length, so
                // the check further down returns an empty string.
                if (index > wordsAfter.size() - 1)
                    break;
                if (index <= wordsBefore.size() - 1
                    && same(wordsAfter[index], wordsBefore[index])) {
                    offset += wordsAfter[index].size() + 1;
                    ++index;
                    continue;
                }
                atEnd = index > wordsBefore.size() - 1;
                break;
            }
            const qsizetype length = after.size() - before.size();
            // A text that shrank holds nothing dictated.
            if (length <= 0 || offset >= after.size())
                return QString();
            QString result;
            if (atEnd) {
                result = after.mid(offset, length);
            } else {
                // The shared front can reach into the dictated words when they begin like the text
                // after the caret. "see the cat" to "see the dog and the cat" matches "see the",
                // so the offset is 8, the length 12 and the candidate "dog and the ".
                const QString candidate = after.mid(offset, length);
                const QString left = after.left(offset);
                const QStringList dictatedWords = candidate.trimmed().split(QLatin1Char(' '));
                const QStringList leftWords = left.trimmed().split(QLatin1Char(' '));
                // Compares the ends of the candidate and the shared front backwards, stepping the
                // offset back one word per match. In the example "the" matches, so 8 becomes 4;
                // "and" against "see" ends the loop, and the result is "the dog and ".
                for (qsizetype count = 0; count <= leftWords.size() - 1; ++count) {
                    const qsizetype last = dictatedWords.size() - 1;
                    // Keeping count below last leaves the candidate's first word out of the
                    // comparison, so a candidate of one word never moves the offset.
                    if (!(count < last
                            && same(dictatedWords[last - count],
                                leftWords[leftWords.size() - 1 - count])))
                        break;
                    offset -= dictatedWords[last - count].size() + 1;
                }
                result = after.mid(qMax<qsizetype>(offset, 0), length);
            }
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.FindDictatedStringInString dictatedString = %1 characters")
                    .arg(result.size()));
            return result;
        },
        QString());
}
