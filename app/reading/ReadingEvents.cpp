// The engines' word and end events: the word events walk the utterance's spoken units and move
// the document highlight; the end event carries the pass on to the next piece or ends it.
//
// End events carry no utterance of their own, so the pass tells them apart: an end that comes
// while a newer utterance is still being spoken, or after Stop ended the pass, belongs to a
// stopped utterance and starts nothing. The system synthesizer says itself whether its
// utterance was stopped.
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/GlobalMod.h"
#include "input/InputFacet.h"
#include "input/SaveToAudioFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/ScriptHost.h"
#include "reading/ReadingFacet.h"
#include "reading/ReadingNeighbours.h"
#include "reading/SpeakingFacet.h"
#include "reading/SpeechEventsFacet.h"
#include "reading/TextHelpersFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordEventPlaces.h"
#include "scanning/OcravoMod.h"
#include "scanning/frmScreenshotReader.h"

#include <QFile>

namespace {

using Apps = LectavoMod::CurrentApplications;
using Highlight = LectavoMod::HighlightTypes;
using Status = LectavoMod::VoiceStatus;
using Descriptors = std::vector<macos::NSAppleEventDescriptorMBS>;

bool isWordHighlight(Highlight h)
{
    return h == Highlight::Word || h == Highlight::WordTrail;
}

double microseconds()
{
    return double(fw::scheduler().nowUs());
}

void callHandler(const std::shared_ptr<macos::NSAppleScriptMBS> &library, const char *name,
    const Descriptors &arguments = {})
{
    bridges::callHandler(library.get(), QString::fromLatin1(name), arguments);
}

// Runs its action when the scope is left, also by an exception.
class ScopeExit
{
public:
    explicit ScopeExit(std::function<void()> action)
        : action_(std::move(action))
    { }
    ~ScopeExit() { action_(); }
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;

private:
    std::function<void()> action_;
};

macos::NSAppleEventDescriptorMBS textArgument(std::int64_t n)
{
    return macos::NSAppleEventDescriptorMBS::descriptorWithString(QString::number(n));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Word events

void SpeechEventsFacet::VoiceWillSpeakWord(
    std::int64_t position, std::int64_t length, const QString &text)
{
    if (deferUntilPagesStepEnds(
            [this, position, length, text, serial = links.speaking.utteranceSerial] {
                if (links.speaking.utteranceSerial == serial)
                    VoiceWillSpeakWord(position, length, text);
                else
                    GlobalMod::DebugPrint(QStringLiteral(
                        "frmMain.VoiceWillSpeakWord: a word of a stopped utterance"));
            }))
        return;
    ++wordEventCount;
    if (speechEventObserver)
        speechEventObserver({ SpeechEvent::Kind::Word, position, length, text, false });
    fw::guard("frmMain.VoiceWillSpeakWord", [&] {
        if (OcravoMod::state().screenshotReaderWindowShowing) {
            if (frmScreenshotReader *reader = frmScreenshotReader::existing())
                reader->VoiceWillSpeakWord();
            return;
        }
        if (links.speaking.currentVoiceStatus != Status::ReadingDocument
            || !isWordHighlight(links.reading.highlightType) || links.reading.wordTextSelected)
            return;
        if (!links.voiceSelection.currentVoice)
            throw fw::NilObjectError(QStringLiteral("currentVoice is nil"));
        const VoiceTypes type = links.voiceSelection.currentVoice->voiceType;
        if (type != VoiceTypes::Acapela && type != VoiceTypes::Cerence
            && type != VoiceTypes::CereProc) {
            const bool pause = links.speechControls.chkPause.Value();
            const QString word
                = text.mid(qsizetype(pause ? position + 1 : position), qsizetype(length));
            if (pause && word == QLatin1String(":"))
                return;
        }
        if (links.reading.currentSpeakingApplication == Apps::Word && length > 0
            && !unitStarts.empty() && text == unitStartsText && links.reading.wordsToSpeak
            && unitStarts.size() == links.reading.wordsToSpeak->size()) {
            wordEventAt(position, length);
            return;
        }
        if (ignoreCount > 0) {
            --ignoreCount;
            return;
        }

        const auto units = [&]() -> const WordItemList & {
            static const WordItemList none;
            return links.reading.wordsToSpeak ? *links.reading.wordsToSpeak : none;
        };
        const auto inRange = [&] {
            return links.reading.wordsToSpeakIndex <= std::int64_t(units().size()) - 1;
        };
        const auto unit = [&]() -> const WordItem & {
            return *units()[std::size_t(links.reading.wordsToSpeakIndex)];
        };

        ++links.reading.wordsToSpeakIndex;
        if (!inRange())
            return;
        ignoreCount = unit().skipWordEventCount;
        // The events skipped after this one belong to the unit the highlight lands on, not to
        // a unit that has no event of its own and is passed over.
        const auto landed = [&] {
            if (inRange())
                ignoreCount = unit().skipWordEventCount;
        };

        switch (links.reading.currentSpeakingApplication) {
        case Apps::Word: {
            if (links.reading.highlightType == Highlight::Word
                && links.reading.wordsToSpeakIndex > 0)
                callHandler(links.wordBridge.lectavoWordScript, "undolasthighlightsetend");
            std::int64_t n = 0;
            bool passed = false;
            while (inRange() && unit().highlightWordCount == 0) {
                passed = true;
                if (links.reading.highlightType == Highlight::Word)
                    ++n;
                else {
                    callHandler(links.wordBridge.lectavoWordScript, "nextword");
                    ++wordHighlightsMade;
                    ++wordUnitsCovered;
                }
                ++links.reading.wordsToSpeakIndex;
            }
            if (n > 0 && ignoreCount == 0) {
                callHandler(links.wordBridge.lectavoWordScript, "movewords", { textArgument(n) });
                // The caret after the words passed over: the highlight then takes in only its
                // own word, not the comma and space before it.
                callHandler(links.wordBridge.lectavoWordScript, "undolasthighlightsetend");
                wordUnitsCovered += n;
            }
            if (passed)
                landed();
            if (inRange()) {
                callHandler(links.wordBridge.lectavoWordScript, "nextword");
                ++wordHighlightsMade;
                ++wordUnitsCovered;
            }
            return;
        }
        case Apps::PowerPoint: {
            if (links.reading.highlightType == Highlight::Word
                && links.pagesPowerPointBridge.pptCurrentWordNumber > 1)
                callHandler(links.pagesPowerPointBridge.lectavoPowerpointScript, "undocolour");
            if (links.pagesPowerPointBridge.pptCurrentItemIndex < 0
                || links.pagesPowerPointBridge.pptCurrentItemIndex
                    >= std::int64_t(links.pagesPowerPointBridge.pptItemArray.size()))
                throw fw::OutOfBoundsError(QStringLiteral("no slide sentence ")
                    + QString::number(links.pagesPowerPointBridge.pptCurrentItemIndex));
            const PPTItem item
                = links.pagesPowerPointBridge
                      .pptItemArray[std::size_t(links.pagesPowerPointBridge.pptCurrentItemIndex)];
            bool passed = false;
            while (inRange() && unit().highlightWordCount == 0) {
                passed = true;
                ++links.pagesPowerPointBridge.pptCurrentWordNumber;
                ++links.reading.wordsToSpeakIndex;
            }
            if (passed)
                landed();
            if (inRange()) {
                callHandler(links.pagesPowerPointBridge.lectavoPowerpointScript, "colourword",
                    { bridges::intArgument(item.shapeNumber),
                        bridges::intArgument(item.sentenceNumber),
                        bridges::intArgument(links.pagesPowerPointBridge.pptCurrentWordNumber) });
                ++links.pagesPowerPointBridge.pptCurrentWordNumber;
            }
            return;
        }
        case Apps::Pages: {
            bool passed = false;
            while (inRange() && unit().highlightWordCount == 0) {
                passed = true;
                ++links.reading.wordsToSpeakIndex;
            }
            if (passed)
                landed();
            // Every counter is up to date before events may run inside the highlight steps.
            const std::int64_t steps = inRange() ? unit().highlightWordCount : 0;
            const std::uint64_t utterance = links.speaking.utteranceSerial;
            const auto live = [&] {
                return links.speaking.utteranceSerial == utterance
                    && links.speaking.currentVoiceStatus == Status::ReadingDocument;
            };
            {
                // The steps let events run: the next word and the end of the utterance wait
                // until this word is coloured; a Stop meanwhile ends the steps.
                ++pagesStepDepth;
                const ScopeExit leave([this] {
                    if (--pagesStepDepth == 0)
                        runEventsAfterPagesStep();
                });
                for (std::int64_t i = 0; i < steps && live(); ++i)
                    HighlightNextWord();
                // A piece started meanwhile has its own first word.
                if (links.speaking.utteranceSerial == utterance)
                    links.pagesReadingCursor.newSentence = false;
                fw::doEvents();
            }
            return;
        }
        default:
            return;
        }
    });
}

void SpeechEventsFacet::wordEventAt(std::int64_t position, std::int64_t length)
{
    const WordItemList &units = *links.reading.wordsToSpeak;
    const std::int64_t reached = links.reading.wordsToSpeakIndex;
    const std::int64_t first = wordplaces::unitAt(unitStarts, position, reached);
    // Further events of a word spoken as several, or of a mark spoken with its word: the
    // highlight stays where it is.
    if (first <= reached || first >= std::int64_t(units.size())
        || !wordplaces::isWord(units[std::size_t(first)]->contentString))
        return;
    // A word the document holds as several ("3.5", "Anna-Karin", "12/05/2024") is highlighted
    // whole, to the white space after it and back to its last word of letters or digits.
    std::int64_t last = std::max(first, wordplaces::lastUnitBefore(unitStarts, position + length));
    last = std::min(last, std::int64_t(units.size()) - 1);
    while (last + 1 < std::int64_t(units.size())
        && wordplaces::joinsNext(units[std::size_t(last)]->contentString))
        ++last;
    while (last > first && !wordplaces::isWord(units[std::size_t(last)]->contentString))
        --last;

    const auto &script = links.wordBridge.lectavoWordScript;
    const bool trail = links.reading.highlightType == Highlight::WordTrail;
    if (!trail && wordHighlightsMade > 0)
        callHandler(script, "undolasthighlightsetend");
    const std::int64_t passed = first - (reached + 1);
    if (passed > 0) {
        if (trail) {
            // The trail covers the words passed over too.
            for (std::int64_t i = 0; i < passed; ++i) {
                callHandler(script, "nextword");
                ++wordHighlightsMade;
            }
        } else {
            callHandler(script, "movewords", { textArgument(passed) });
            callHandler(script, "undolasthighlightsetend");
        }
        wordUnitsCovered += passed;
    }
    const std::int64_t count = last - first + 1;
    if (trail) {
        for (std::int64_t i = 0; i < count; ++i)
            callHandler(script, "nextword");
    } else if (count == 1) {
        callHandler(script, "nextword");
    } else {
        callHandler(script, "nextwords", { textArgument(count) });
    }
    ++wordHighlightsMade;
    wordUnitsCovered += count;
    links.reading.wordsToSpeakIndex = last;
    ignoreCount = 0;
}

QString SpeechEventsFacet::HighlightNextWord()
{
    return fw::guard("frmMain.HighlightNextWord", [&]() -> QString {
        if (links.speaking.currentVoiceStatus == Status::Idle)
            return {};
        QString word;
        const double now = microseconds();
        if (mLast == 0)
            mLast = now;
        const double diff = now - mLast;
        const Apps front = links.input.currentApplicationType;
        if (diff > 0 && diff < 1000) {
            if (front == Apps::Word)
                // Word's library has no pause of its own; the steps are only logged.
                GlobalMod::DebugPrint(
                    QStringLiteral("Delaying because diff = ") + QString::number(diff, 'f', 0));
            else if (front == Apps::Pages)
                callHandler(links.pagesPowerPointBridge.lectavoPagesScript, "delaysometime");
        }
        const auto readWord = [&](const char *tag) {
            fw::guard(tag, [&] {
                word = bridges::libraryProperty(
                    links.wordBridge.lectavoWordScript.get(), QStringLiteral("strtext"));
            });
        };
        const auto voiceType = [&] {
            if (!links.voiceSelection.currentVoice)
                throw fw::NilObjectError(QStringLiteral("currentVoice is nil"));
            return links.voiceSelection.currentVoice->voiceType;
        };

        if (links.reading.highlightType == Highlight::WordTrail) {
            links.reading.playClicked = false;
        } else if (links.reading.playClicked) {
            links.reading.playClicked = false;
        } else if (front == Apps::Word) {
            fw::doEvents();
            if (undoMonitor > 0 && voiceType() == VoiceTypes::Cerence) {
                callHandler(links.wordBridge.lectavoWordScript, "nextword");
                readWord("frmMain.HighlightNextWord 1a");
                GlobalMod::DebugPrint(QStringLiteral("frmMain.HighlightNextWord"));
                callHandler(links.wordBridge.lectavoWordScript, "undolasthighlightsetend");
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.HighlightNextWord - reversing undo/highlight: ")
                    + word);
            } else {
                GlobalMod::DebugPrint(QStringLiteral("frmMain.HighlightNextWord"));
                callHandler(links.wordBridge.lectavoWordScript, "undolasthighlightsetend");
            }
            ++undoMonitor;
            fw::doEvents();
        }
        fw::doEvents();
        // A Stop that ran meanwhile has given the document back: nothing is coloured after it.
        if (links.speaking.currentVoiceStatus == Status::Idle)
            return QString();

        if (front == Apps::Word) {
            fw::doEvents();
            if (voiceType() == VoiceTypes::Cerence
                && links.reading.highlightType == Highlight::Word) {
                if (undoMonitor == 1) {
                    callHandler(links.wordBridge.lectavoWordScript, "nextword");
                    readWord("frmMain.HighlightNextWord 1b");
                }
            } else {
                callHandler(links.wordBridge.lectavoWordScript, "nextword");
                readWord("frmMain.HighlightNextWord 1c");
            }
            --undoMonitor;
            fw::doEvents();
        } else if (front == Apps::Pages) {
            word = links.pagesReadingCursor.PagesHighlightNextWord();
        }
        fw::doEvents();
        mLast = microseconds();
        lastword = links.textHelpers.RemoveWordStyledText(word);
        return lastword;
    });
}

// ---------------------------------------------------------------------------------------------
// End events

bool SpeechEventsFacet::endBelongsToLiveUtterance()
{
    return !links.speaking.EngineSpeaking();
}

bool SpeechEventsFacet::deferUntilPagesStepEnds(std::function<void()> event)
{
    if (replayingPagesEvent) {
        replayingPagesEvent = false;
        return false;
    }
    if (pagesStepDepth == 0)
        return false;
    eventsAfterPagesStep.push_back(std::move(event));
    return true;
}

void SpeechEventsFacet::runEventsAfterPagesStep()
{
    // Events that come while the waiting ones are handled wait behind them.
    ++pagesStepDepth;
    const ScopeExit leave([this] {
        --pagesStepDepth;
    });
    while (!eventsAfterPagesStep.empty()) {
        const std::function<void()> event = std::move(eventsAfterPagesStep.front());
        eventsAfterPagesStep.pop_front();
        replayingPagesEvent = true;
        event();
        replayingPagesEvent = false;
    }
}

void SpeechEventsFacet::SynthesizerDidFinishSpeaking(bool finished)
{
    const bool replayed = replayingPagesEvent;
    if (deferUntilPagesStepEnds([this, finished] {
            SynthesizerDidFinishSpeaking(finished);
        }))
        return;
    if (!finished && links.speaking.currentVoiceStatus != Status::Idle
        && links.speaking.shutUpDepth == 0) {
        // A stopped utterance's end while a newer one is being spoken.
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.VoiceDidFinishSpeaking: a stopped utterance"));
        return;
    }
    replayingPagesEvent = replayed;  // handled now, not queued again
    VoiceDidFinishSpeaking();
}

void SpeechEventsFacet::VoiceDidFinishSpeaking()
{
    if (links.speaking.shutUpDepth > 0) {
        // Handled once the engine has stopped and the stopping routine has said what follows.
        ++links.speaking.deferredEndEvents;
        return;
    }
    if (deferUntilPagesStepEnds([this] {
            VoiceDidFinishSpeaking();
        }))
        return;
    if (speechEventObserver)
        speechEventObserver({ SpeechEvent::Kind::Finish, 0, 0, {}, false });
    fw::guard("frmMain.VoiceDidFinishSpeaking", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.VoiceDidFinishSpeaking"));
        ignoreCount = 0;

        if (links.saveToAudio.savingAudio) {
            links.saveToAudio.savingAudio = false;
            frmProgress::Close();
            if (links.saveToAudio.saveToAudioCancelled
                && !links.saveToAudio.saveToAudioFile.isNull()
                && links.saveToAudio.saveToAudioFile.Exists())
                links.saveToAudio.saveToAudioFile.Remove();
            return;
        }
        if (OcravoMod::state().screenshotReaderWindowShowing) {
            links.reading.playClicked = false;
            if (frmScreenshotReader *reader = frmScreenshotReader::existing())
                reader->VoiceDidFinishSpeaking(links.reading.naturalStop);
            return;
        }

        bool pieceFinished = false;
        if (links.speaking.currentVoiceStatus != Status::Idle) {
            if (!endBelongsToLiveUtterance()) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.VoiceDidFinishSpeaking: an earlier utterance"));
                return;
            }
            pieceFinished = links.speaking.currentVoiceStatus == Status::ReadingDocument;
        } else if (links.speaking.interruptedUtterance != 0) {
            // A reading piece that ShutUp silenced without ending the pass.
            links.speaking.interruptedUtterance = 0;
            pieceFinished = links.speaking.lastVoiceStatus == Status::ReadingDocument;
        } else {
            // No utterance awaits its end: the pass was stopped, or this end is a repeat.
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.VoiceDidFinishSpeaking: no utterance is running"));
            return;
        }

        if (!pieceFinished || links.reading.wordTextSelected) {
            // A piece of a long copied text carries on with the next one.
            if (links.speaking.currentVoiceStatus == Status::ClipboardText
                && links.speaking.copiedPieces.utterance == links.speaking.utteranceSerial
                && links.speaking.SpeakNextCopiedPiece(
                    QStringLiteral("frmMain.VoiceDidFinishSpeaking")))
                return;
            if (!links.reading.wordTextSelected) {
                links.speaking.UpdatePlayButton(true);
                links.speaking.currentVoiceStatus = Status::Idle;
            } else {
                links.speaking.Stop();
            }
            return;
        }

        const bool stopAfterSentence = links.speechControls.chkStopSentence.Value();
        switch (links.reading.currentSpeakingApplication) {
        case Apps::Word:
            if (!links.reading.naturalStop)
                return;
            if (isWordHighlight(links.reading.highlightType)) {
                continueWordByWord();
            } else if (links.reading.highlightType == Highlight::Sentence
                || links.reading.highlightType == Highlight::Paragraph) {
                links.reading.playClicked = false;
                if (links.speechControls.chkStopSentence.Visible() && stopAfterSentence) {
                    links.speaking.Stop();
                    return;
                }
                fw::sleepMs(200);
                GlobalMod::DebugPrint(QStringLiteral("frmMain.VoiceDidFinishSpeaking"));
                const quint64 missed = macos::callsNotReached();
                callHandler(links.wordBridge.lectavoWordScript, "undolasthighlightsetend");
                if (macos::callsNotReached() != missed)
                    links.speaking.oweWordColours(links.reading.currentWordDocumentName);
                fw::sleepMs(200);
                links.reading.Play();
            }
            return;
        case Apps::PowerPoint: {
            if (!links.reading.naturalStop)
                return;
            links.reading.playClicked = false;
            links.pagesPowerPointBridge.pptCurrentWordNumber = 1;
            const auto index = links.pagesPowerPointBridge.pptCurrentItemIndex;
            const bool keepShape = links.reading.highlightType == Highlight::Paragraph && index >= 0
                && index + 1 < std::int64_t(links.pagesPowerPointBridge.pptItemArray.size())
                && links.pagesPowerPointBridge.pptItemArray[std::size_t(index + 1)].shapeNumber
                    == links.pagesPowerPointBridge.pptItemArray[std::size_t(index)].shapeNumber;
            if (!keepShape)
                callHandler(links.pagesPowerPointBridge.lectavoPowerpointScript, "undocolour");
            if (stopAfterSentence)
                links.speaking.Stop();
            else
                links.reading.Play();
            return;
        }
        case Apps::Pages: {
            callHandler(links.pagesPowerPointBridge.lectavoPagesScript,
                links.highlightControls.chkFocus.Value() && links.reading.naturalStop
                    ? "greydocument"
                    : "blackdocument");
            if (links.reading.highlightType != Highlight::Paragraph) {
                const auto i = links.pagesReadingCursor.pages_currentsentenceindex;
                if (i < 0 || i >= std::int64_t(links.pagesReadingCursor.pagesSentences.size()))
                    throw fw::OutOfBoundsError(
                        QStringLiteral("no Pages sentence ") + QString::number(i));
                links.pagesReadingCursor.pages_startwordindex
                    += links.textHelpers.GetWordCountFromString(
                        links.pagesReadingCursor.pagesSentences[std::size_t(i)].contentString);
                ++links.pagesReadingCursor.pages_currentsentenceindex;
                links.pagesReadingCursor.newSentence = true;
            }
            links.reading.playClicked = false;
            if (stopAfterSentence)
                links.speaking.Stop();
            else if (links.reading.naturalStop)
                links.reading.Play();
            return;
        }
        default:
            return;
        }
    });
}

void SpeechEventsFacet::continueWordByWord()
{
    if (links.speechControls.chkStopSentence.Value()) {
        const std::int64_t n = links.reading.stringToSpeak.endsWith(QChar(13)) ? 2 : 1;
        callHandler(links.wordBridge.lectavoWordScript, "movewords", { textArgument(n) });
        links.speaking.Stop();
        return;
    }
    if (!links.voiceSelection.currentVoice)
        throw fw::NilObjectError(QStringLiteral("currentVoice is nil"));
    // The last word's highlight is taken off, which leaves the caret after it: the next piece
    // starts after what was spoken, not at its last word again.
    callHandler(links.wordBridge.lectavoWordScript, "undolasthighlightsetend");
    // The caret is moved over the piece's words it has not been moved over yet: those the
    // highlight passed without an event of their own, or all of them when nothing was
    // highlighted. Words already passed are not passed again, or the next piece would begin
    // a word late.
    std::int64_t n = 0;
    if (links.reading.wordsToSpeak && !links.reading.wordsToSpeak->empty())
        n = std::int64_t(links.reading.wordsToSpeak->size()) - wordUnitsCovered;
    else if (wordHighlightsMade == 0)
        n = links.textHelpers.GetWordCountFromString(links.reading.stringToSpeak);
    if (n > 0) {
        callHandler(links.wordBridge.lectavoWordScript, "movewords", { textArgument(n) });
        // With no highlight left to undo this only puts the caret at the range's end.
        callHandler(links.wordBridge.lectavoWordScript, "undolasthighlightsetend");
    }
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (attempt >= 2 && links.reading.AtEndOfDoc(links.reading.currentSpeakingApplication)) {
            links.speaking.Stop();
            return;
        }
        const QString word = CheckNextWord();
        fw::doEvents();
        // A Stop, a hot key or another event may have run meanwhile.
        if (!links.reading.naturalStop || links.speaking.currentVoiceStatus == Status::Idle)
            return;
        if (!word.isEmpty()) {
            if (links.highlightControls.chkFocus.Value() && links.reading.naturalStop
                && !links.reading.AtEndOfDoc(links.reading.currentSpeakingApplication))
                callHandler(links.wordBridge.lectavoWordScript, "greydocument");
            else
                callHandler(links.wordBridge.lectavoWordScript, "blackdocument");
            links.reading.playClicked = true;
            links.reading.Play();
            return;
        }
    }
    // No further word was found: the pass ends as at the end of the document rather than
    // wait with the Stop face for a press that the user cannot know is needed.
    links.speaking.Stop();
}

QString SpeechEventsFacet::CheckNextWord()
{
    return fw::guard("frmMain.CheckNextWord", [&]() -> QString {
        const QString word = links.reading.GetWord();
        if (word.isEmpty())
            return links.reading.MoveToNextWord(links.input.currentApplicationType, 0);
        if (word.size() < 3 && QStringLiteral(".?!:;").contains(word.front()))
            return links.reading.MoveToNextWord(links.input.currentApplicationType, 0);
        return word;
    });
}
