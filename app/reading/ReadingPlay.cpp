// The Play request and the reading pass: one piece of the front document per call of Play,
// marked in the document as the highlight settings ask and handed to SpeakIt; any other
// application's selection goes through the clipboard timer.
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/SpellingMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "platform/apps/office/OfficeApplications.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/ReadingNeighbours.h"
#include "reading/SpeakingFacet.h"
#include "reading/SpeechEventsFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "scanning/OcravoMod.h"
#include "scanning/frmScreenshotReader.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

using Apps = LectavoMod::CurrentApplications;
using Highlight = LectavoMod::HighlightTypes;
using Status = LectavoMod::VoiceStatus;
using Descriptors = std::vector<macos::NSAppleEventDescriptorMBS>;

// What getselectiontype answers when nothing is selected. Any other answer is itself the text to
// read, so this one must be tested for before the answer is spoken.
const QString kNoSelection = QStringLiteral("@noselection@");

// Ignores case, so "True" and "true" from a script count as the same answer.
bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The caller gets an empty string both for an empty answer and for a failed call. The Word branch
// of Play therefore counts a failed fetch as an empty piece.
QString ask(const std::shared_ptr<macos::NSAppleScriptMBS> &library, const QString &handler,
    const Descriptors &arguments = {})
{
    // A failed call (the document or its application gone) leaves the text an earlier call
    // fetched: none of it is read again.
    return bridges::askHandler(library.get(), handler, arguments).value_or(QString());
}

// For handlers called for their effect on the document: whatever they answer is dropped.
void tell(const std::shared_ptr<macos::NSAppleScriptMBS> &library, const QString &handler,
    const Descriptors &arguments = {})
{
    bridges::callHandler(library.get(), handler, arguments);
}

}  // namespace

// Decides who handles the request: the screenshot reader if its window is showing, otherwise Play.
// For an application without a script bridge the selection is first copied to the clipboard. A
// press while a document is being read does nothing.
void ReadingFacet::PressPlay(const QString &caller)
{
    fw::guard("frmMain.PressPlay", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.PressPlay called from ") + caller);
        if (links.speaking.currentVoiceStatus == Status::ReadingDocument)
            return;

        // The usage event tells what was so as Play was pressed, and goes out on the next turn
        // of the loop, once the piece is on its way: the first sound waits for nothing of it.
        std::function<void()> sendUsage;
        // Its destructor runs on each way out of this routine, early returns and exceptions
        // included, and so after Play has returned. If usage was not called the function is empty
        // and nothing is queued.
        struct SendLater
        {
            std::function<void()> &send;
            ~SendLater()
            {
                // An exception that left a destructor would end the program, so a failed post is
                // swallowed here.
                try {
                    if (send)
                        fw::post(std::move(send));
                } catch (...) {
                    // No memory left to queue it: the event is lost, not Play.
                }
            }
        } sendLater { sendUsage };
        // The values are taken now and the event's parameters made when it goes out.
        const auto usage = [&](const QString &screen) {
            // Name and type are copied as text, because the current voice may have changed by the
            // time the event goes out.
            std::optional<std::pair<QString, QString>> voice;
            if (links.voiceSelection.currentVoice)
                voice.emplace(links.voiceSelection.currentVoice->voiceName,
                    links.voiceSelection.currentVoice->GetVoiceTypeString());
            // Stays empty while the speed slider is hidden, and the event then carries no
            // speech_rate at all.
            std::optional<int> rate;
            if (links.speechControls.sldSpeed.Visible())
                rate = links.speechControls.sldSpeed.Value();
            // Captures copies and a weak token, not the window itself. If the window is gone by
            // the next turn the token has expired and the event is skipped.
            sendUsage = [screen, voice, rate, alive = std::weak_ptr<int>(lifeToken_)] {
                if (alive.expired())
                    return;
                fw::Dictionary parameters;
                parameters.setValue(QStringLiteral("screen"), screen);
                if (voice) {
                    parameters.setValue(QStringLiteral("speech_voice"), voice->first);
                    parameters.setValue(QStringLiteral("speech_voice_type"), voice->second);
                }
                if (rate)
                    parameters.setValue(QStringLiteral("speech_rate"), *rate);
                GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("PlayStarted"),
                    QStringLiteral("Feature"), QStringLiteral("Speech"), parameters);
            };
        };

        if (OcravoMod::state().screenshotReaderWindowShowing) {
            usage(QStringLiteral("Scan From Screen"));
            if (frmScreenshotReader *reader = frmScreenshotReader::existing())
                reader->ScreenshotReaderPlay();
            // Leaves before playClicked and quitTalking are touched, so the state of the document
            // pass stays as it was.
            return;
        }
        // Must be set before Play: the PowerPoint and Pages branches look for a selection and a
        // starting place only when it is true. A quitTalking left from an earlier stop would make
        // the Word branch drop its first piece.
        playClicked = true;
        quitTalking = false;
        if (links.input.lectavoHasFocus)
            links.readingClipboard.PressCommandTab();
        usage(GlobalMod::state().currentApplicationNameNotOurselves);

        // An office that has started listening since the last look is reached now, before
        // the first Play in it, and one that has gone is read from its selection.
        if (links.input.currentApplicationType == Apps::Word
            || GlobalMod::state().currentApplicationNameNotOurselves
                == QLatin1String("Microsoft Word"))
            office::OfficeApplications::shared().refresh();
        switch (links.input.currentApplicationType) {
        case Apps::Word:
            currentWordDocumentName = ask(
                links.wordBridge.lectavoWordScript, QStringLiteral("getactiveworddocumentname"));
            if (links.highlightControls.chkFocus.Value() || highlightType == Highlight::Word
                || highlightType == Highlight::WordTrail)
                tell(links.wordBridge.lectavoWordScript, QStringLiteral("clearundo"));
            if (highlightType == Highlight::Word || highlightType == Highlight::WordTrail) {
                tell(links.wordBridge.lectavoWordScript, QStringLiteral("turnspelloff"));
                // Gives Word a tenth of a second after the spelling call before Play asks it for
                // text.
                fw::sleepMs(100);
            }
            Play();
            break;
        case Apps::PowerPoint:
        case Apps::Pages:
            Play();
            break;
        default:
            // Pressed while a copy waits for its application: that copy's clipboard is no
            // user's to save, and its own command reads what it copies.
            if (links.readingClipboard.copyUnderWay()) {
                GlobalMod::DebugPrint(QStringLiteral("frmMain.PressPlay: a copy is under way"));
                // Play is not called, but the usage event still goes out, since usage has already
                // run.
                return;
            }
            // With a scan at hand no copy is pressed and the clipboard is neither saved nor
            // replaced; Play then just arms the timer.
            if (!OcravoMod::state().haveScannedFromScreen) {
                // The copy replaces the clipboard; the clipboard timer puts all of it back.
                // A copy still waiting for its timer already holds the user's clipboard; one
                // whose timer is speaking gives it back first.
                links.readingClipboard.GiveClipboardBack();
                // Has to run before PressCopyForReading, or the copied text would be saved as the
                // user's. The test keeps a second Play from overwriting a clipboard that is
                // already held.
                if (!links.readingClipboard.clipboardToRestore)
                    links.readingClipboard.clipboardToRestore
                        = links.readingClipboard.SaveClipboard();
                links.readingClipboard.PressCopyForReading();
            }
            Play();
            break;
        }
    });
}

// Each call deals with one piece, in a branch chosen by the application. A branch ends by speaking
// the piece, by stopping the pass, or by calling Play again when the piece held nothing to read.
// An exception from a branch is caught here, so that the pass is stopped as well as the error
// reported.
void ReadingFacet::Play()
{
    frmMain &w = self();
    fw::guard("frmMain.Play", [&] {
        try {
            // Lets a waiting Stop or hot key run first, so the state read below is current.
            fw::doEvents();
            GlobalMod::DebugPrint(QStringLiteral("Play"));
            // Opened while the document is asked for its text, or during the copy's waits.
            links.speaking.OpenVoiceAhead();
            naturalStop = true;
            // Read once, after the events have run. The switch and AtEndOfDoc use this copy, so a
            // change of the front application during the fetch does not by itself mix two
            // branches.
            currentSpeakingApplication = links.input.currentApplicationType;
            // Compared after SpeakIt to see whether speech began: 7 before and 7 after means no
            // utterance was started, so no end event will come.
            const std::uint64_t before = links.speaking.utteranceSerial;
            const auto speakPiece = [&] {
                links.speaking.SpeakIt(
                    stringToSpeak, Status::ReadingDocument, true, QStringLiteral("frmMain.Play"));
                // A piece that came to nothing starts no utterance and so no end event: the
                // pass moves on by itself rather than wait for one.
                if (links.speaking.utteranceSerial == before
                    && links.speaking.currentVoiceStatus == Status::Idle && !quitTalking) {
                    // The serial, the status and quitTalking are tested again when the posted call
                    // runs. If another utterance has begun or a stop has come in the meantime,
                    // this call does nothing.
                    const std::uint64_t serial = links.speaking.utteranceSerial;
                    // Posted rather than called, so this Play has returned before the end is
                    // handled and a row of pieces without speech does not nest ever deeper.
                    fw::post([this, serial, alive = std::weak_ptr<int>(lifeToken_)] {
                        if (alive.expired() || links.speaking.utteranceSerial != serial
                            || links.speaking.currentVoiceStatus != Status::Idle || quitTalking)
                            return;
                        // SpeakIt left the status at Idle. The end handler is to find the status a
                        // spoken piece would have had.
                        links.speaking.currentVoiceStatus = Status::ReadingDocument;
                        links.speechEvents.VoiceDidFinishSpeaking();
                    });
                }
            };

            switch (currentSpeakingApplication) {
            case Apps::Word: {
                // Word is asked for a selection on each call, not just the first one as in
                // PowerPoint and Pages.
                stringToSpeak
                    = ask(links.wordBridge.lectavoWordScript, QStringLiteral("getselectiontype"));
                if (!same(stringToSpeak, kNoSelection)) {
                    wordTextSelected = true;
                } else {
                    wordTextSelected = false;
                    if (links.highlightControls.chkFocus.Value())
                        tell(links.wordBridge.lectavoWordScript, QStringLiteral("greydocument"));
                    switch (highlightType) {
                    case Highlight::Paragraph:
                        stringToSpeak = ask(
                            links.wordBridge.lectavoWordScript, QStringLiteral("nextparagraph"));
                        break;
                    case Highlight::Sentence:
                        stringToSpeak = ask(
                            links.wordBridge.lectavoWordScript, QStringLiteral("nextsentence"));
                        break;
                    case Highlight::Word:
                    case Highlight::WordTrail:
                        if (links.highlightControls.chkFocus.Value())
                            tell(links.wordBridge.lectavoWordScript,
                                QStringLiteral("blacksentenceandmovestart"));
                        stringToSpeak = ask(
                            links.wordBridge.lectavoWordScript, QStringLiteral("getsentencetext"));
                        // "1900-tallet" becomes "1900 tallet", while "1980-tallet" is left alone
                        // because it does not contain "00-tallet". One character replaces one, so
                        // the length of the sentence and the places of its words stay the same.
                        stringToSpeak.replace(QStringLiteral("00-tallet"),
                            QStringLiteral("00 tallet"), Qt::CaseInsensitive);
                        break;
                    default:
                        // Without a highlight nothing is fetched from the insertion point:
                        // the no-selection answer is no text to read, and the pass ends, saying
                        // once why, as Play does in other applications with nothing selected.
                        GlobalMod::DebugPrint(QStringLiteral("Play: nothing selected to read"));
                        // Stopped before the message is spoken, and the message gets the
                        // ClipboardText status, so it does not count as a piece of the document.
                        // The return matters too: the no-selection answer has 13 characters and
                        // would pass the length test below as text.
                        links.speaking.Stop();
                        links.speaking.SpeakIt(App::strErrorNoTextSelected(), Status::ClipboardText,
                            false, QStringLiteral("frmMain.Play"));
                        return;
                    }
                }
                // A single character, such as the mark of an empty paragraph, counts as nothing to
                // read.
                if (stringToSpeak.size() <= 1) {
                    // At the end of the document the count is set to 3 and raised to 4 just below,
                    // so the pass stops at once instead of trying further pieces.
                    if (AtEndOfDoc(currentSpeakingApplication))
                        nullStringCount = 3;
                    // Elsewhere three empty pieces in a row (1, 2, 3) are passed over and the
                    // fourth stops the pass. This also limits how deep the calls of Play below can
                    // nest.
                    ++nullStringCount;
                    if (nullStringCount > 3) {
                        links.speaking.Stop();
                        // Cleared so that the next pass starts with its full allowance of empty
                        // pieces.
                        nullStringCount = 0;
                        return;
                    }
                    Play();
                    return;
                }
                nullStringCount = 0;
                // A stop that arrived during the fetch drops the piece. The flag is then cleared,
                // because it has done its work and would otherwise silence the next piece too.
                if (!quitTalking)
                    speakPiece();
                quitTalking = false;
                return;
            }

            case Apps::PowerPoint: {
                const auto &ppt = links.pagesPowerPointBridge.lectavoPowerpointScript;
                // A selection is looked for only when Play was pressed. Later calls step through
                // the slide's items and change slide when these run out.
                if (playClicked) {
                    stringToSpeak = ask(ppt, QStringLiteral("getselectiontype"));
                    if (!same(stringToSpeak, kNoSelection)) {
                        wordTextSelected = true;
                        speakPiece();
                        return;
                    }
                    links.pagesPowerPointBridge.SetupPowerPointSlideInfo();
                    wordTextSelected = false;
                } else {
                    wordTextSelected = false;
                    ++links.pagesPowerPointBridge.pptCurrentItemIndex;
                    // With 3 items the last index is 2, so index 3 asks for the next slide. The
                    // size is made signed before 1 is taken off: for an empty slide that gives -1,
                    // where an unsigned 0 - 1 would wrap to a huge number.
                    if (links.pagesPowerPointBridge.pptCurrentItemIndex
                        > std::int64_t(links.pagesPowerPointBridge.pptItemArray.size()) - 1) {
                        if (same(ask(ppt, QStringLiteral("movetonextslide")),
                                QStringLiteral("***END***"))) {
                            naturalStop = true;
                            links.speaking.Stop();
                            return;
                        }
                        links.pagesPowerPointBridge.SetupPowerPointSlideInfo();
                    }
                }
                // Checks the index at each use, since events run between uses may change it or the
                // items. An index out of range throws, and the handler at the end of Play stops
                // the pass.
                const auto item = [&]() -> const PPTItem & {
                    if (links.pagesPowerPointBridge.pptCurrentItemIndex < 0
                        || links.pagesPowerPointBridge.pptCurrentItemIndex
                            >= std::int64_t(links.pagesPowerPointBridge.pptItemArray.size()))
                        throw fw::OutOfBoundsError(QStringLiteral("no slide sentence ")
                            + QString::number(links.pagesPowerPointBridge.pptCurrentItemIndex));
                    return links.pagesPowerPointBridge
                        .pptItemArray[std::size_t(links.pagesPowerPointBridge.pptCurrentItemIndex)];
                };
                const std::int64_t last
                    = std::int64_t(links.pagesPowerPointBridge.pptItemArray.size()) - 1;
                // The next call takes the branch for later pieces. There an index of 0 or more is
                // already beyond the last index of -1, so it asks for the next slide.
                if (last < 0) {
                    // A slide without text: move on to the next one.
                    playClicked = false;
                    Play();
                    return;
                }
                stringToSpeak = item().sentenceText;
                // Passes over empty sentences but stops at the last item: for "", "" and "Hello"
                // the index goes from 0 to 2 and "Hello" is read.
                while (stringToSpeak.isEmpty()
                    && links.pagesPowerPointBridge.pptCurrentItemIndex < last) {
                    ++links.pagesPowerPointBridge.pptCurrentItemIndex;
                    stringToSpeak = item().sentenceText;
                    // Lets waiting events run while a long row of empty sentences is skipped.
                    fw::doEvents();
                }
                if (stringToSpeak.isEmpty()
                    && links.pagesPowerPointBridge.pptCurrentItemIndex == last) {
                    // Also on the first call: the next call moves on to the next slide rather
                    // than look at this one again.
                    playClicked = false;
                    Play();
                    return;
                }
                // A copy, not a reference: its numbers hold even if the items are set up anew
                // while the calls below run.
                const PPTItem current = item();
                // The shape is coloured when its number differs from that of the item before. For
                // shape numbers 2, 2, 3 the call is made at index 0 and 2 but not at 1. Index 0 is
                // tested first, so the item before it is not looked up.
                if (highlightType == Highlight::Paragraph) {
                    if (links.pagesPowerPointBridge.pptCurrentItemIndex <= 0
                        || links.pagesPowerPointBridge
                                .pptItemArray[std::size_t(
                                    links.pagesPowerPointBridge.pptCurrentItemIndex - 1)]
                                .shapeNumber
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
                const auto &pages = links.pagesPowerPointBridge.lectavoPagesScript;
                // Kept in a local, because playClicked may change while the scripts and events
                // below run, and both later tests must agree with this one.
                const bool first = playClicked;
                if (first) {
                    {
                        links.input.listenForKeyPresses = false;
                        // Turns key listening on again when the inner block ends, even if asking
                        // for the selection throws.
                        struct Hear
                        {
                            frmMain &w;
                            ~Hear() { facets::input(w).listenForKeyPresses = true; }
                        } hear { w };
                        stringToSpeak = ask(pages, QStringLiteral("getselectiontype"));
                    }
                    if (same(stringToSpeak, kNoSelection))
                        links.pagesReadingCursor.PagesGetWord(-1, true);
                } else {
                    // Later pieces do not ask Pages at all: the no-selection answer is put in
                    // directly, so the code below goes on from the reading cursor.
                    stringToSpeak = kNoSelection;
                }
                if (!same(stringToSpeak, kNoSelection)) {
                    wordTextSelected = true;
                    speakPiece();
                    return;
                }
                if (links.highlightControls.chkFocus.Value()) {
                    tell(pages, QStringLiteral("greydocument"));
                    GlobalMod::DebugPrint(QStringLiteral("Greying Document in Play method"));
                } else {
                    // The piece's end blackens the body text unless its colours were kept.
                    tell(pages, QStringLiteral("keepdocumentcolours"));
                }
                wordTextSelected = false;

                // Tries the current paragraph and up to four after it. If 7 and 8 are empty and 9
                // has text, the index is left at 9, the paragraph whose text is returned. If all
                // five are empty the result is still at most one character, so the caller has to
                // allow for that.
                const auto fetchWithRetries = [&] {
                    QString text = links.pagesReadingCursor.PagesGetParagraphText(
                        links.pagesReadingCursor.pages_currentparagraphindex, true);
                    for (int tries = 0; text.size() <= 1 && tries < 4; ++tries) {
                        ++links.pagesReadingCursor.pages_currentparagraphindex;
                        text = links.pagesReadingCursor.PagesGetParagraphText(
                            links.pagesReadingCursor.pages_currentparagraphindex, true);
                        // Up to five fetches can follow each other here; waiting events get their
                        // turn between them.
                        fw::doEvents();
                    }
                    return text;
                };

                if (highlightType == Highlight::Paragraph) {
                    if (first) {
                        stringToSpeak = links.pagesReadingCursor.PagesGetParagraphText(-1, false);
                    } else {
                        // The paragraph count is itself a valid index: with 5 paragraphs, index 5
                        // is read and index 6 stops the pass.
                        ++links.pagesReadingCursor.pages_currentparagraphindex;
                        if (links.pagesReadingCursor.pages_currentparagraphindex
                            > links.pagesReadingCursor.pages_paragraphcount) {
                            links.speaking.Stop();
                            return;
                        }
                        stringToSpeak = fetchWithRetries();
                    }
                    // Uses the index as the retries left it, so the paragraph coloured is the one
                    // fetched and not an empty one before it.
                    tell(pages, QStringLiteral("colourparagraph"),
                        { bridges::intArgument(
                            links.pagesReadingCursor.pages_currentparagraphindex) });
                } else {
                    // Every mode but Paragraph reads sentence by sentence, also when there is no
                    // highlight. A paragraph is fetched and split into sentences, and further
                    // calls use that list until it runs out.
                    if (first) {
                        const QString text
                            = links.pagesReadingCursor.PagesGetParagraphText(-1, false);
                        links.pagesReadingCursor.PagesGetSentences(
                            text, links.pagesReadingCursor.pages_startcharindex);
                    } else if (links.pagesReadingCursor.pages_sentencecount
                        < links.pagesReadingCursor.pages_currentsentenceindex + 1) {
                        // Reached when the sentences are used up: with 3 of them, index 3 gives 3
                        // < 4 and moves on, while index 2 gives 3 < 3 and stays in the paragraph.
                        // Play does not itself raise the sentence index.
                        ++links.pagesReadingCursor.pages_currentparagraphindex;
                        // Used both when the paragraphs run out and when no text is found. With
                        // focus on, the document was greyed, so it is blackened again once the
                        // speech has stopped.
                        const auto endOfDocument = [&] {
                            links.speaking.Stop();
                            if (links.highlightControls.chkFocus.Value())
                                tell(pages, QStringLiteral("blackdocument"));
                        };
                        if (links.pagesReadingCursor.pages_currentparagraphindex
                            > links.pagesReadingCursor.pages_paragraphcount) {
                            endOfDocument();
                            return;
                        }
                        const QString text = fetchWithRetries();
                        // Empty even after the retries is taken as the end of the document; a
                        // single character still goes on to be split.
                        if (text.isEmpty()) {
                            endOfDocument();
                            return;
                        }
                        links.pagesReadingCursor.PagesGetSentences(
                            text, links.pagesReadingCursor.pages_startcharindex);
                    }
                    // The index comes from the reading cursor and the list may be empty, so it is
                    // checked before use. Failing here ends the pass through the handler below.
                    if (links.pagesReadingCursor.pages_currentsentenceindex < 0
                        || links.pagesReadingCursor.pages_currentsentenceindex
                            >= std::int64_t(links.pagesReadingCursor.pagesSentences.size()))
                        throw fw::OutOfBoundsError(QStringLiteral("no Pages sentence ")
                            + QString::number(links.pagesReadingCursor.pages_currentsentenceindex));
                    const SentenceItem &sentence
                        = links.pagesReadingCursor.pagesSentences[std::size_t(
                            links.pagesReadingCursor.pages_currentsentenceindex)];
                    stringToSpeak = sentence.contentString;
                    // Sentence mode gives the sentence the reading colour. The other modes mark it
                    // only with focus on, setting it black against the greyed document.
                    if (highlightType == Highlight::Sentence)
                        links.pagesReadingCursor.PagesHighlightCharacterRange(sentence.startIndex,
                            sentence.endIndex, LectavoMod::HighlightColourOptions::ReadingColour);
                    else if (links.highlightControls.chkFocus.Value())
                        links.pagesReadingCursor.PagesHighlightCharacterRange(sentence.startIndex,
                            sentence.endIndex, LectavoMod::HighlightColourOptions::Black);
                }
                speakPiece();
                return;
            }

            default: {
                {
                    // The inner block closes the clipboard before the timer is armed. The text is
                    // kept as it stands now and also serves as the guess at what will be spoken.
                    fw::Clipboard board;
                    links.readingClipboard.oldClipBoardText = board.Text();
                }
                // Runs once for each Play.
                links.windowControls.tmrClipboard.setRunMode(fw::Timer::RunModes::Single);
                // The timer speaks what was copied: the voice is awake by then, with its first
                // sound made.
                links.speaking.PrepareVoice(links.windowControls.tmrClipboard.Period(),
                    links.speaking.LikelyClipboardSpeech(links.readingClipboard.oldClipBoardText));
                // Nothing is spoken by this call: it ends here and leaves the speaking to the
                // timer.
                links.speaking.Stop();
                return;
            }
            }
        } catch (...) {
            // A failed fetch ends the pass.
            fw::detail::reportCurrentException("frmMain.Play");
            // Reporting alone is not enough: a status left at ReadingDocument would make the next
            // PressPlay return at once.
            links.speaking.Stop();
        }
    });
}

// The last argument of the guard is the answer after an exception, so a failed check counts as the
// end and reading does not go on without limit.
bool ReadingFacet::AtEndOfDoc(LectavoMod::CurrentApplications app)
{
    return fw::guard(
        "frmMain.AtEndOfDoc",
        [&] {
            QString answer;
            switch (app) {
            case Apps::Word:
                // A failed call gives an empty answer, which counts as not at the end; the count
                // of empty pieces in Play still stops the pass.
                answer = ask(links.wordBridge.lectavoWordScript, QStringLiteral("atendofdoc"));
                break;
            case Apps::Pages:
                // At the end once the index reaches the count: 120 of 120 is the end, 119 is not.
                // MoveToNextWord leaves the index at the last word, so this stays true when it is
                // called again.
                answer = links.pagesReadingCursor.pages_wordcount
                        <= links.pagesReadingCursor.pages_currentwordindex
                    ? QStringLiteral("true")
                    : QString();
                break;
            default: {
                const auto &words = SpellingMod::checkAnywhereTextArray;
                // Without words there is no last index to compare with. The exception makes the
                // guard answer true.
                if (words.isEmpty())
                    throw fw::OutOfBoundsError(QStringLiteral("no words of copied text"));
                // The index counts from 0: with 5 words the end is index 4.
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
