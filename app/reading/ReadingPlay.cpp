// The Play request and the reading pass: one piece of the front document per call of Play,
// marked in the document as the highlight settings ask and handed to SpeakIt; any other
// application's selection goes through the clipboard timer.
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/HandlerLibraries.h"
#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "reading/ReadingNeighbours.h"
#include "scanning/OcravoMod.h"
#include "scanning/frmScreenshotReader.h"

namespace {

using Apps = LectavoMod::CurrentApplications;
using Highlight = LectavoMod::HighlightTypes;
using Status = LectavoMod::VoiceStatus;
using Descriptors = std::vector<macos::NSAppleEventDescriptorMBS>;

const QString kNoSelection = QStringLiteral("@noselection@");

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString ask(const std::shared_ptr<macos::NSAppleScriptMBS> &library, const QString &handler,
    const Descriptors &arguments = {})
{
    bridges::callHandler(library.get(), handler, arguments);
    return bridges::libraryProperty(library.get(), QStringLiteral("strtext"));
}

void tell(const std::shared_ptr<macos::NSAppleScriptMBS> &library, const QString &handler,
    const Descriptors &arguments = {})
{
    bridges::callHandler(library.get(), handler, arguments);
}

}  // namespace

void ReadingFacet::PressPlay(const QString &caller)
{
    frmMain &w = self();
    fw::guard("frmMain.PressPlay", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.PressPlay called from ") + caller);
        if (currentVoiceStatus == Status::ReadingDocument)
            return;

        const auto usage = [&](const QString &screen) {
            fw::Dictionary parameters;
            parameters.setValue(QStringLiteral("screen"), screen);
            if (w.currentVoice) {
                parameters.setValue(QStringLiteral("speech_voice"), w.currentVoice->voiceName);
                parameters.setValue(
                    QStringLiteral("speech_voice_type"), w.currentVoice->GetVoiceTypeString());
            }
            if (w.sldSpeed.Visible())
                parameters.setValue(QStringLiteral("speech_rate"), w.sldSpeed.Value());
            GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("PlayStarted"),
                QStringLiteral("Feature"), QStringLiteral("Speech"), parameters);
        };

        if (OcravoMod::state().screenshotReaderWindowShowing) {
            usage(QStringLiteral("Scan From Screen"));
            if (frmScreenshotReader *reader = frmScreenshotReader::existing())
                reader->ScreenshotReaderPlay();
            return;
        }
        playClicked = true;
        quitTalking = false;
        if (w.lectavoHasFocus)
            PressCommandTab();
        usage(GlobalMod::state().currentApplicationNameNotOurselves);

        switch (w.currentApplicationType) {
        case Apps::Word:
            currentWordDocumentName
                = ask(w.lectavoWordScript, QStringLiteral("getactiveworddocumentname"));
            if (w.chkFocus.Value() || highlightType == Highlight::Word
                || highlightType == Highlight::WordTrail)
                tell(w.lectavoWordScript, QStringLiteral("clearundo"));
            if (highlightType == Highlight::Word || highlightType == Highlight::WordTrail) {
                tell(w.lectavoWordScript, QStringLiteral("turnspelloff"));
                fw::sleepMs(100);
            }
            Play();
            break;
        case Apps::PowerPoint:
        case Apps::Pages:
            Play();
            break;
        default:
            if (!OcravoMod::state().haveScannedFromScreen) {
                // The copy replaces the clipboard; the clipboard timer puts all of it back.
                // A copy still waiting for its timer already holds the user's clipboard.
                if (!clipboardToRestore)
                    clipboardToRestore = SaveClipboard();
                PressCopy();
            }
            Play();
            break;
        }
    });
}

void ReadingFacet::Play()
{
    frmMain &w = self();
    fw::guard("frmMain.Play", [&] {
        try {
            fw::doEvents();
            GlobalMod::DebugPrint(QStringLiteral("Play"));
            naturalStop = true;
            currentSpeakingApplication = w.currentApplicationType;
            const std::uint64_t before = utteranceSerial;
            const auto speakPiece = [&] {
                SpeakIt(
                    stringToSpeak, Status::ReadingDocument, true, QStringLiteral("frmMain.Play"));
                // A piece that came to nothing starts no utterance and so no end event: the
                // pass moves on by itself rather than wait for one.
                if (utteranceSerial == before && currentVoiceStatus == Status::Idle
                    && !quitTalking) {
                    const std::uint64_t serial = utteranceSerial;
                    fw::post([this, serial, alive = std::weak_ptr<int>(lifeToken_)] {
                        if (alive.expired() || utteranceSerial != serial
                            || currentVoiceStatus != Status::Idle || quitTalking)
                            return;
                        currentVoiceStatus = Status::ReadingDocument;
                        VoiceDidFinishSpeaking();
                    });
                }
            };

            switch (currentSpeakingApplication) {
            case Apps::Word: {
                stringToSpeak = ask(w.lectavoWordScript, QStringLiteral("getselectiontype"));
                if (!same(stringToSpeak, kNoSelection)) {
                    wordTextSelected = true;
                } else {
                    wordTextSelected = false;
                    if (w.chkFocus.Value())
                        tell(w.lectavoWordScript, QStringLiteral("greydocument"));
                    switch (highlightType) {
                    case Highlight::Paragraph:
                        stringToSpeak = ask(w.lectavoWordScript, QStringLiteral("nextparagraph"));
                        break;
                    case Highlight::Sentence:
                        stringToSpeak = ask(w.lectavoWordScript, QStringLiteral("nextsentence"));
                        break;
                    case Highlight::Word:
                    case Highlight::WordTrail:
                        if (w.chkFocus.Value())
                            tell(w.lectavoWordScript, QStringLiteral("blacksentenceandmovestart"));
                        stringToSpeak = ask(w.lectavoWordScript, QStringLiteral("getsentencetext"));
                        stringToSpeak.replace(QStringLiteral("00-tallet"),
                            QStringLiteral("00 tallet"), Qt::CaseInsensitive);
                        break;
                    default:
                        // Without a highlight nothing is fetched from the insertion point:
                        // the no-selection answer is no text to read, and the pass ends.
                        GlobalMod::DebugPrint(QStringLiteral("Play: nothing selected to read"));
                        Stop();
                        return;
                    }
                }
                if (stringToSpeak.size() <= 1) {
                    if (AtEndOfDoc(currentSpeakingApplication))
                        nullStringCount = 3;
                    ++nullStringCount;
                    if (nullStringCount > 3) {
                        Stop();
                        nullStringCount = 0;
                        return;
                    }
                    Play();
                    return;
                }
                nullStringCount = 0;
                if (!quitTalking)
                    speakPiece();
                quitTalking = false;
                return;
            }

            case Apps::PowerPoint: {
                const auto &ppt = w.lectavoPowerpointScript;
                if (playClicked) {
                    stringToSpeak = ask(ppt, QStringLiteral("getselectiontype"));
                    if (!same(stringToSpeak, kNoSelection)) {
                        wordTextSelected = true;
                        speakPiece();
                        return;
                    }
                    w.SetupPowerPointSlideInfo();
                    wordTextSelected = false;
                } else {
                    wordTextSelected = false;
                    ++w.pptCurrentItemIndex;
                    if (w.pptCurrentItemIndex > std::int64_t(w.pptItemArray.size()) - 1) {
                        if (same(ask(ppt, QStringLiteral("movetonextslide")),
                                QStringLiteral("***END***"))) {
                            naturalStop = true;
                            Stop();
                            return;
                        }
                        w.SetupPowerPointSlideInfo();
                    }
                }
                const auto item = [&]() -> const PPTItem & {
                    if (w.pptCurrentItemIndex < 0
                        || w.pptCurrentItemIndex >= std::int64_t(w.pptItemArray.size()))
                        throw fw::OutOfBoundsError(QStringLiteral("no slide sentence ")
                            + QString::number(w.pptCurrentItemIndex));
                    return w.pptItemArray[std::size_t(w.pptCurrentItemIndex)];
                };
                const std::int64_t last = std::int64_t(w.pptItemArray.size()) - 1;
                if (last < 0) {
                    // A slide without text: move on to the next one.
                    playClicked = false;
                    Play();
                    return;
                }
                stringToSpeak = item().sentenceText;
                while (stringToSpeak.isEmpty() && w.pptCurrentItemIndex < last) {
                    ++w.pptCurrentItemIndex;
                    stringToSpeak = item().sentenceText;
                    fw::doEvents();
                }
                if (stringToSpeak.isEmpty() && w.pptCurrentItemIndex == last) {
                    // Also on the first call: the next call moves on to the next slide rather
                    // than look at this one again.
                    playClicked = false;
                    Play();
                    return;
                }
                const PPTItem current = item();
                if (highlightType == Highlight::Paragraph) {
                    if (w.pptCurrentItemIndex <= 0
                        || w.pptItemArray[std::size_t(w.pptCurrentItemIndex - 1)].shapeNumber
                            != current.shapeNumber)
                        tell(ppt, QStringLiteral("colourshape"),
                            { bridges::intArgument(current.shapeNumber) });
                } else if (highlightType == Highlight::Sentence) {
                    tell(ppt, QStringLiteral("coloursentence"),
                        { bridges::intArgument(current.shapeNumber),
                            bridges::intArgument(current.sentenceNumber) });
                }
                speakPiece();
                return;
            }

            case Apps::Pages: {
                const auto &pages = w.lectavoPagesScript;
                const bool first = playClicked;
                if (first) {
                    {
                        w.listenForKeyPresses = false;
                        struct Hear
                        {
                            frmMain &w;
                            ~Hear() { w.listenForKeyPresses = true; }
                        } hear { w };
                        stringToSpeak = ask(pages, QStringLiteral("getselectiontype"));
                    }
                    if (same(stringToSpeak, kNoSelection))
                        w.PagesGetWord(-1, true);
                } else {
                    stringToSpeak = kNoSelection;
                }
                if (!same(stringToSpeak, kNoSelection)) {
                    wordTextSelected = true;
                    speakPiece();
                    return;
                }
                if (w.chkFocus.Value()) {
                    tell(pages, QStringLiteral("greydocument"));
                    GlobalMod::DebugPrint(QStringLiteral("Greying Document in Play method"));
                } else {
                    // The piece's end blackens the body text unless its colours were kept.
                    tell(pages, QStringLiteral("keepdocumentcolours"));
                }
                wordTextSelected = false;

                const auto fetchWithRetries = [&] {
                    QString text = w.PagesGetParagraphText(w.pages_currentparagraphindex, true);
                    for (int tries = 0; text.size() <= 1 && tries < 4; ++tries) {
                        ++w.pages_currentparagraphindex;
                        text = w.PagesGetParagraphText(w.pages_currentparagraphindex, true);
                        fw::doEvents();
                    }
                    return text;
                };

                if (highlightType == Highlight::Paragraph) {
                    if (first) {
                        stringToSpeak = w.PagesGetParagraphText(-1, false);
                    } else {
                        ++w.pages_currentparagraphindex;
                        if (w.pages_currentparagraphindex > w.pages_paragraphcount) {
                            Stop();
                            return;
                        }
                        stringToSpeak = fetchWithRetries();
                    }
                    tell(pages, QStringLiteral("colourparagraph"),
                        { bridges::intArgument(w.pages_currentparagraphindex) });
                } else {
                    if (first) {
                        const QString text = w.PagesGetParagraphText(-1, false);
                        w.PagesGetSentences(text, w.pages_startcharindex);
                    } else if (w.pages_sentencecount < w.pages_currentsentenceindex + 1) {
                        ++w.pages_currentparagraphindex;
                        const auto endOfDocument = [&] {
                            Stop();
                            if (w.chkFocus.Value())
                                tell(pages, QStringLiteral("blackdocument"));
                        };
                        if (w.pages_currentparagraphindex > w.pages_paragraphcount) {
                            endOfDocument();
                            return;
                        }
                        const QString text = fetchWithRetries();
                        if (text.isEmpty()) {
                            endOfDocument();
                            return;
                        }
                        w.PagesGetSentences(text, w.pages_startcharindex);
                    }
                    if (w.pages_currentsentenceindex < 0
                        || w.pages_currentsentenceindex >= std::int64_t(w.pagesSentences.size()))
                        throw fw::OutOfBoundsError(QStringLiteral("no Pages sentence ")
                            + QString::number(w.pages_currentsentenceindex));
                    const SentenceItem &sentence
                        = w.pagesSentences[std::size_t(w.pages_currentsentenceindex)];
                    stringToSpeak = sentence.contentString;
                    if (highlightType == Highlight::Sentence)
                        w.PagesHighlightCharacterRange(sentence.startIndex, sentence.endIndex,
                            LectavoMod::HighlightColourOptions::ReadingColour);
                    else if (w.chkFocus.Value())
                        w.PagesHighlightCharacterRange(sentence.startIndex, sentence.endIndex,
                            LectavoMod::HighlightColourOptions::Black);
                }
                speakPiece();
                return;
            }

            default: {
                {
                    fw::Clipboard board;
                    oldClipBoardText = board.Text();
                }
                w.tmrClipboard.setRunMode(fw::Timer::RunModes::Single);
                Stop();
                return;
            }
            }
        } catch (...) {
            // A failed fetch ends the pass.
            fw::detail::reportCurrentException("frmMain.Play");
            Stop();
        }
    });
}

bool ReadingFacet::AtEndOfDoc(LectavoMod::CurrentApplications app)
{
    frmMain &w = self();
    return fw::guard(
        "frmMain.AtEndOfDoc",
        [&] {
            QString answer;
            switch (app) {
            case Apps::Word:
                answer = ask(w.lectavoWordScript, QStringLiteral("atendofdoc"));
                break;
            case Apps::Pages:
                answer = w.pages_wordcount <= w.pages_currentwordindex ? QStringLiteral("true")
                                                                       : QString();
                break;
            default: {
                const auto &words = SpellingMod::checkAnywhereTextArray;
                if (words.isEmpty())
                    throw fw::OutOfBoundsError(QStringLiteral("no words of copied text"));
                answer = SpellingMod::checkAnywhereTextIndex == words.size() - 1
                    ? QStringLiteral("true")
                    : QString();
                break;
            }
            }
            GlobalMod::DebugPrint(QStringLiteral("frmMain.AtEndOfDoc: ") + answer);
            return same(answer, QStringLiteral("true"));
        },
        true);
}
