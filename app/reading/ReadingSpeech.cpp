// The one door to the speech engines (SpeakIt), silencing them (ShutUp), ending a reading pass
// with the document given back (Stop), the user's Stop and the Play button's face.
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "input/SaveToAudioFacet.h"
#include "input/UsageCountsFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/FreedMemory.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/StatusItem.h"
#include "platform/framework/Toolbar.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/ScriptHost.h"
#include "plugins/common/ClassTexts.h"
#include "reading/EngineClasses.h"
#include "reading/PronunciationFacet.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/ReadingNeighbours.h"
#include "reading/SegmentationFacet.h"
#include "reading/SonwellMod.h"
#include "reading/SpeakingFacet.h"
#include "reading/SpeechEnginesFacet.h"
#include "reading/SpeechEventsFacet.h"
#include "reading/TextHelpersFacet.h"
#include "reading/ToolbarButtonsFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordEventPlaces.h"
#include "scanning/MathsMod.h"
#include "scanning/OcravoMod.h"
#include "scanning/frmScreenshotReader.h"

#include <string_view>

namespace {

namespace ct = plugin::classtexts;
using Status = LectavoMod::VoiceStatus;
using Highlight = LectavoMod::HighlightTypes;
using Apps = LectavoMod::CurrentApplications;

using engines::call;
using engines::need;

// The longest copied text whose speech is worked out ahead, in UTF-16 units: about a paragraph.
constexpr qsizetype kLikelySpeechMost = 600;

bool isWordHighlight(Highlight h)
{
    return h == Highlight::Word || h == Highlight::WordTrail;
}

// A single g, l, s, n or v said by a Swedish voice gets a full stop, so that the engine says
// the letter's name rather than a sound.
bool swedishLetter(frmMain &w, const QString &text)
{
    if (text.size() != 1)
        return false;
    if (!facets::speechControls(w).cboVoiceName.SelectedRowText().endsWith(
            AppTexts::strVoiceLanguage_sv(), Qt::CaseInsensitive))
        return false;
    return QStringLiteral("glsnv").contains(text, Qt::CaseInsensitive);
}

QString boolWord(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

void callWord(frmMain &w, const char *handler)
{
    bridges::callHandler(
        facets::wordBridge(w).lectavoWordScript.get(), QString::fromLatin1(handler), {});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The engines by their declarations

void ReadingSpeech::cerenceSpeak(frmMain &w, const QString &text)
{
    call<bool(QString)>(
        need(facets::voiceSelection(w).cerence, "cerence"), ct::cerence::kSpeak, text);
}

bool ReadingSpeech::cerenceIsSpeaking(frmMain &w)
{
    return facets::voiceSelection(w).cerence
        && call<bool()>(*facets::voiceSelection(w).cerence, ct::cerence::kIsVoiceSpeaking);
}

void ReadingSpeech::cerenceStop(frmMain &w)
{
    if (facets::voiceSelection(w).cerence)
        call<std::int64_t()>(*facets::voiceSelection(w).cerence, ct::cerence::kStopSpeaking);
}

void ReadingSpeech::acapelaSpeak(frmMain &w, const QString &text, std::optional<bool> withPauses)
{
    MyAcapelaClass &engine = need(facets::voiceSelection(w).acapela, "acapela");
    if (withPauses)
        call<bool(QString, bool)>(engine, ct::acapela::kSpeakWithPauses, text, *withPauses);
    else
        call<bool(QString)>(engine, ct::acapela::kSpeak, text);
}

bool ReadingSpeech::acapelaIsSpeaking(frmMain &w)
{
    return facets::voiceSelection(w).acapela
        && call<bool()>(*facets::voiceSelection(w).acapela, ct::acapela::kIsVoiceSpeaking);
}

void ReadingSpeech::acapelaStop(frmMain &w)
{
    if (facets::voiceSelection(w).acapela)
        call<std::int64_t()>(*facets::voiceSelection(w).acapela, ct::acapela::kStopSpeaking);
}

void ReadingSpeech::cereprocSpeak(frmMain &w, const QString &text)
{
    call<bool(QString)>(
        need(facets::voiceSelection(w).cereproc, "cereproc"), ct::cereproc::kSpeak, text);
}

void ReadingSpeech::cereprocEcho(frmMain &w, const QString &text)
{
    call<bool(QString)>(
        need(facets::voiceSelection(w).cereproc, "cereproc"), ct::cereproc::kEcho, text);
}

bool ReadingSpeech::cereprocIsSpeaking(frmMain &w)
{
    return facets::voiceSelection(w).cereproc
        && call<bool()>(*facets::voiceSelection(w).cereproc, ct::cereproc::kIsVoiceSpeaking);
}

void ReadingSpeech::cereprocStop(frmMain &w)
{
    if (facets::voiceSelection(w).cereproc)
        call<std::int64_t()>(*facets::voiceSelection(w).cereproc, ct::cereproc::kStopSpeaking);
}

void ReadingSpeech::onlineSpeak(frmMain &w, const QString &text, bool joinWithoutSpaces)
{
    need(facets::speechEngines(w).sonwell, "sonwell").Speak(text, joinWithoutSpaces);
}

bool ReadingSpeech::onlineIsSpeaking(frmMain &w)
{
    return facets::speechEngines(w).sonwell && facets::speechEngines(w).sonwell->isSpeaking();
}

void ReadingSpeech::onlineStop(frmMain &w)
{
    if (facets::speechEngines(w).sonwell)
        facets::speechEngines(w).sonwell->StopSpeaking();
}

void ReadingSpeech::systemSpeak(frmMain &w, const QString &text)
{
    need(facets::voiceSelection(w).nssp, "nssp").startSpeakingString(text);
}

bool ReadingSpeech::systemIsSpeaking(frmMain &w)
{
    return facets::voiceSelection(w).nssp && facets::voiceSelection(w).nssp->isSpeaking();
}

void ReadingSpeech::systemStop(frmMain &w)
{
    if (facets::voiceSelection(w).nssp)
        facets::voiceSelection(w).nssp->stopSpeaking();
}

// ---------------------------------------------------------------------------------------------

void SpeakingFacet::SpeakIt(const QString &given, LectavoMod::VoiceStatus status,
    bool applyPronunciation, const QString &caller)
{
    frmMain &w = self();
    // The text itself stays out of the log: it may be anything the user typed or copied.
    GlobalMod::DebugPrint(QStringLiteral("frmMain.SpeakIt called from ") + caller
        + QStringLiteral(": ") + QString::number(given.size()) + QStringLiteral(" characters"));
    fw::guard("frmMain.SpeakIt", [&] {
        if (links.launch.loading)
            return;
        // Anything else spoken ends the reading of a long copied text.
        if (!speakingCopiedPiece_)
            copiedPieces.clear();
        if (links.saveToAudio.savingAudio) {
            // The engine is writing a file: speaking now would stop it and cut the file short.
            GlobalMod::DebugPrint(QStringLiteral("frmMain.SpeakIt: refused during a save"));
            return;
        }
        QString text = given == QLatin1String(". ") ? QStringLiteral(" ") : given;

        if (!links.voiceSelection.currentVoice)
            throw fw::NilObjectError(QStringLiteral("currentVoice is nil"));
        const VoiceTypes type = links.voiceSelection.currentVoice->voiceType;
        PrepareVoice();  // its thread wakes while the text is made ready for it
        if (type != VoiceTypes::CereProc)
            ShutUp(QStringLiteral("frmMain.SpeakIt"));
        // Whatever was running is replaced: its end event is no longer the pass's business.
        interruptedUtterance = 0;

        currentVoiceStatus = status;
        if (status >= Status::TypingEchoWord && status <= Status::VoiceTest)
            ++links.usageCounts.speechEngagedCount;

        const bool wordHighlight
            = status == Status::ReadingDocument && isWordHighlight(links.reading.highlightType);
        text = text.trimmed();

        // The text is converted for its word list and again for the engine: its maths costs
        // one engine run, and a fault of it is told once.
        const MathsMod::ConversionPass maths;
        const QString toSplit = text;
        const auto splitWords = [&] {
            const std::uint64_t serial = utteranceSerial;
            std::optional<WordItemList> units;
            if (links.reading.currentSpeakingApplication == Apps::Word) {
                const QString converted = MathsMod::GetLanguageTextFromMathsCode(
                    toSplit, isWordHighlight(links.reading.highlightType));
                units = links.segmentation.SplitWords(converted);
            } else {
                units = links.segmentation.SplitWords(toSplit);
            }
            // A long split lets events run: an utterance started meanwhile keeps its own list.
            if (utteranceSerial == serial)
                links.reading.wordsToSpeak = std::move(units);
        };
        // Before the first sound only the word highlight (its units and the text's alternative
        // texts) and the online voice (which reads by units) need the word list. Otherwise it
        // is made once the engine has the text: nothing reads it before, and it may be long
        // (a Word document's list is fetched from Word).
        const bool listFirst = wordHighlight || type == VoiceTypes::Sonwell;
        if (listFirst)
            splitWords();
        else
            links.reading.wordsToSpeak.reset();
        if (links.reading.currentSpeakingApplication == Apps::Word)
            links.speechEvents.undoMonitor = 1;
        links.reading.wordsToSpeakIndex = -1;
        links.speechEvents.wordHighlightsMade = 0;
        links.speechEvents.wordUnitsCovered = 0;
        links.speechEvents.unitStarts.clear();
        links.speechEvents.unitStartsText.clear();
        text = MathsMod::GetLanguageTextFromMathsCode(text, wordHighlight);

        static const QString split = QStringLiteral("__altTextWordSplit__");
        static const QString fullStop = QStringLiteral("__altTextFullStop__");
        if (wordHighlight && links.reading.wordsToSpeak) {
            for (const auto &unit : *links.reading.wordsToSpeak) {
                if (!unit->contentString.contains(split) && !unit->contentString.contains(fullStop))
                    continue;
                QString clean = unit->contentString;
                clean.replace(split, QStringLiteral(" "));
                clean.replace(fullStop, QStringLiteral("."));
                const qsizetype at = text.indexOf(unit->contentString);
                if (at >= 0)
                    text.replace(at, unit->contentString.size(), clean);
                if (type == VoiceTypes::Sonwell)
                    unit->contentString = clean;
            }
        }

        if (applyPronunciation) {
            if (type == VoiceTypes::Sonwell && wordHighlight)
                text = links.pronunciation.ApplyPronounceToWordArray();
            else
                text = links.pronunciation.ApplyPronounce(text);
            GlobalMod::DebugPrint(QStringLiteral("frmMain.SpeakIt [pronounce applied]: ")
                + QString::number(text.size()) + QStringLiteral(" characters"));
        }

        if (links.speechControls.chkSkipReferences.Visible()
            && links.speechControls.chkSkipReferences.Value()
            && (status != Status::ReadingDocument
                || links.reading.highlightType == Highlight::Sentence
                || links.reading.highlightType == Highlight::Paragraph
                || links.reading.wordTextSelected))
            text = links.textHelpers.RemoveReferences(text);

        if (text.isEmpty()) {
            if (!listFirst)
                splitWords();
            ShutUp(QStringLiteral("frmMain.SpeakIt"));
            return;
        }
        UpdatePlayButton(false);

        // The system synthesizer says where each word event is in its text: the events are
        // placed on the units by that, not counted.
        const bool placesWords = type != VoiceTypes::Cerence && type != VoiceTypes::Acapela
            && type != VoiceTypes::CereProc && type != VoiceTypes::Sonwell;
        if (wordHighlight && placesWords && links.reading.wordsToSpeak
            && links.reading.currentSpeakingApplication == Apps::Word) {
            links.speechEvents.unitStarts
                = wordplaces::unitStarts(*links.reading.wordsToSpeak, text);
            links.speechEvents.unitStartsText = text;
        }

        ++utteranceSerial;
        ReadingSpeech &engines = *readingSpeech;
        switch (type) {
        case VoiceTypes::Cerence:
            engines.cerenceSpeak(w, swedishLetter(w, text) ? text + QLatin1Char('.') : text);
            break;
        case VoiceTypes::Acapela:
            engines.acapelaSpeak(w, text,
                links.speechControls.chkPause.Value() ? std::optional<bool>(true) : std::nullopt);
            break;
        case VoiceTypes::CereProc:
            if (status == Status::TypingEchoLetter
                || (status == Status::TypingEchoWord && !text.trimmed().contains(QLatin1Char(' '))))
                engines.cereprocEcho(w, text);
            else
                engines.cereprocSpeak(w, text);
            break;
        case VoiceTypes::Sonwell:
            engines.onlineSpeak(w, text,
                links.reading.currentSpeakingApplication == Apps::Word
                    || links.reading.currentSpeakingApplication == Apps::PowerPoint);
            break;
        default:
            engines.systemSpeak(w,
                type == VoiceTypes::System && swedishLetter(w, text) ? text + QLatin1Char('.')
                                                                     : text);
            break;
        }
        // Its events come on a later turn of the loop, with the list made.
        if (!listFirst)
            splitWords();
    });
}

bool SpeakingFacet::SpeakNextCopiedPiece(const QString &caller)
{
    // A piece that comes to nothing (its references left out, say) starts no utterance and so
    // no end event: the next one is handed on at once.
    while (copiedPieces.loaded()) {
        const std::uint64_t before = utteranceSerial;
        const QString piece = ReadingClipboardFacet::TextToSpeak(
            ReadingClipboardFacet::AsCopiedText(copiedPieces.next()));
        speakingCopiedPiece_ = true;
        struct Handed
        {
            bool &flag;
            ~Handed() { flag = false; }
        } handed { speakingCopiedPiece_ };
        SpeakIt(piece, Status::ClipboardText, true, caller);
        if (utteranceSerial != before) {
            copiedPieces.utterance = utteranceSerial;
            return true;
        }
    }
    copiedPieces.clear();
    return false;
}

// The clipboard timer's and SpeakIt's steps for copied text, in their order, for a system voice;
// a step that differs from theirs costs only the head start.
QString SpeakingFacet::LikelyClipboardSpeech(const QString &copied)
{
    frmMain &w = self();
    return fw::guard(
        "frmMain.LikelyClipboardSpeech",
        [&]() -> QString {
            const auto &voice = links.voiceSelection.currentVoice;
            if (!voice || !links.voiceSelection.nssp || voice->voiceType == VoiceTypes::Cerence
                || voice->voiceType == VoiceTypes::Acapela
                || voice->voiceType == VoiceTypes::CereProc
                || voice->voiceType == VoiceTypes::Sonwell)
                return {};
            QString text = ReadingClipboardFacet::TextToSpeak(copied);
            if (text == QLatin1String(". "))
                text = QStringLiteral(" ");
            text = text.trimmed();
            // A long text's pronunciation step, made here and again by SpeakIt, would hold up
            // the timer by more than the head start gives.
            if (text.isEmpty() || text.size() > kLikelySpeechMost
                || text.contains(QLatin1Char('~')))
                return {};
            text = links.pronunciation.ApplyPronounce(text);
            if (links.speechControls.chkSkipReferences.Visible()
                && links.speechControls.chkSkipReferences.Value())
                text = links.textHelpers.RemoveReferences(text);
            if (voice->voiceType == VoiceTypes::System && swedishLetter(w, text))
                text += QLatin1Char('.');
            return text;
        },
        QString());
}

void SpeakingFacet::OpenVoiceAhead()
{
    const auto &voice = links.voiceSelection.currentVoice;
    macos::NSSpeechSynthesizerMBS::openSpeechAhead(
        !voice || voice->voiceType != VoiceTypes::Sonwell);
}

void SpeakingFacet::PrepareVoice(std::int64_t inMs, const QString &likelyText)
{
    OpenVoiceAhead();
    const auto &voice = links.voiceSelection.currentVoice;
    if (!voice || !links.voiceSelection.nssp || voice->voiceType == VoiceTypes::Cerence
        || voice->voiceType == VoiceTypes::Acapela || voice->voiceType == VoiceTypes::CereProc
        || voice->voiceType == VoiceTypes::Sonwell)
        return;
    links.voiceSelection.nssp->prepareToSpeak(inMs, likelyText);
}

void SpeakingFacet::ShutUp(const QString &caller)
{
    frmMain &w = self();
    if (links.launch.loading)
        return;
    fw::guard("frmMain.ShutUp", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.ShutUp called from ") + caller);
        if (!links.voiceSelection.currentVoice)
            return;
        // Stopping the engine that saves is the save's Cancel: the cut file is not kept.
        if (links.saveToAudio.savingAudio)
            links.saveToAudio.saveToAudioCancelled = true;
        // A reading piece silenced here may still end the pass's piece, unless Stop or a newer
        // utterance follows; an end event handled while the engine stops waits for that.
        if (currentVoiceStatus == Status::ReadingDocument)
            interruptedUtterance = utteranceSerial;
        ++shutUpDepth;
        struct Depth
        {
            SpeakingFacet &r;
            ~Depth() { r.endShutUp(); }
        } depth { *this };
        ReadingSpeech &engines = *readingSpeech;
        switch (links.voiceSelection.currentVoice->voiceType) {
        case VoiceTypes::Cerence:
            if (engines.cerenceIsSpeaking(w))
                engines.cerenceStop(w);
            break;
        case VoiceTypes::Acapela:
            engines.acapelaStop(w);
            break;
        case VoiceTypes::CereProc:
            engines.cereprocStop(w);
            break;
        case VoiceTypes::Sonwell:
            engines.onlineStop(w);
            break;
        default:
            if (links.voiceSelection.nssp) {
                if (engines.systemIsSpeaking(w))
                    engines.systemStop(w);
                fw::doEvents();
            }
            break;
        }
        if (currentVoiceStatus != Status::Idle)
            lastVoiceStatus = currentVoiceStatus;
        currentVoiceStatus = Status::Idle;
        links.speechEvents.ignoreCount = 0;
        UpdatePlayButton(true);
    });
}

void SpeakingFacet::endShutUp()
{
    if (--shutUpDepth > 0 || deferredEndEvents == 0)
        return;
    // The end events that came while the engine stopped, each on a later turn.
    for (; deferredEndEvents > 0; --deferredEndEvents)
        fw::post([this, alive = std::weak_ptr<int>(lifeToken_)] {
            if (!alive.expired())
                links.speechEvents.VoiceDidFinishSpeaking();
        });
}

bool SpeakingFacet::EngineSpeaking()
{
    frmMain &w = self();
    if (!links.voiceSelection.currentVoice)
        return false;
    ReadingSpeech &engines = *readingSpeech;
    switch (links.voiceSelection.currentVoice->voiceType) {
    case VoiceTypes::Cerence:
        return engines.cerenceIsSpeaking(w);
    case VoiceTypes::Acapela:
        return engines.acapelaIsSpeaking(w);
    case VoiceTypes::CereProc:
        return engines.cereprocIsSpeaking(w);
    case VoiceTypes::Sonwell:
        return engines.onlineIsSpeaking(w);
    default:
        return engines.systemIsSpeaking(w);
    }
}

void SpeakingFacet::Stop()
{
    fw::guard("frmMain.Stop", [&] {
        GlobalMod::DebugPrint(QStringLiteral("Stop called"));
        links.reading.quitTalking = true;
        ShutUp(QStringLiteral("frmMain.Stop"));
        // The pass is over: an end event of the silenced piece must not carry it on.
        interruptedUtterance = 0;
        if (!links.voiceSelection.currentVoice)
            throw fw::NilObjectError(QStringLiteral("currentVoice is nil"));
        if (links.voiceSelection.currentVoice->voiceType == VoiceTypes::System)
            ShutUp(QStringLiteral("frmMain.Stop"));
        interruptedUtterance = 0;
        // The document is given back once the engine has gone quiet, which takes no longer.
        const std::int64_t end = fw::nowMs() + 200;
        while (EngineSpeaking() && fw::nowMs() < end)
            fw::sleepMs(10);

        if (lastVoiceStatus == Status::ReadingDocument && !links.reading.wordTextSelected
            && !OcravoMod::state().screenshotReaderWindowShowing)
            restoreDocumentAfterStop();
        links.reading.playClicked = false;
    });
}

void SpeakingFacet::restoreDocumentAfterStop()
{
    frmMain &w = self();
    const bool focus = links.highlightControls.chkFocus.Value();
    switch (links.reading.currentSpeakingApplication) {
    case Apps::Word: {
        const quint64 missed = macos::callsNotReached();
        QStringList script { QStringLiteral("tell application \"Microsoft Word\""),
            QStringLiteral("try"),
            QStringLiteral("activate object document ")
                + macos::scriptTextLiteral(links.reading.currentWordDocumentName),
            QStringLiteral("end try"), QStringLiteral("end tell") };
        GlobalMod::RunApplescript(script);
        giveWordColoursBack();
        if (links.reading.highlightType == Highlight::Sentence && !links.reading.naturalStop)
            callWord(w, "movetostartofsentence");
        else if (links.reading.highlightType == Highlight::Paragraph && !links.reading.naturalStop)
            callWord(w, "movetostartofparagraph");
        if (macos::callsNotReached() != missed)
            oweWordColours(links.reading.currentWordDocumentName);
        else
            wordColoursOwed_.reset();
        break;
    }
    case Apps::PowerPoint:
        if (!links.reading.naturalStop)
            bridges::callHandler(links.pagesPowerPointBridge.lectavoPowerpointScript.get(),
                QStringLiteral("undocolour"), {});
        break;
    case Apps::Pages:
        bridges::callHandler(links.pagesPowerPointBridge.lectavoPagesScript.get(),
            focus && links.reading.naturalStop ? QStringLiteral("greydocument")
                                               : QStringLiteral("blackdocument"),
            {});
        break;
    default:
        break;
    }
}

void SpeakingFacet::giveWordColoursBack()
{
    frmMain &w = self();
    const bool focus = links.highlightControls.chkFocus.Value();
    if (focus || isWordHighlight(links.reading.highlightType)) {
        if (focus && links.reading.naturalStop && !links.reading.AtEndOfDoc(Apps::Word))
            callWord(w, "greydocument");
        else
            callWord(w, "blackdocument");
    } else {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.Stop"));
        callWord(w, "undolasthighlightsetend");
    }
    if (isWordHighlight(links.reading.highlightType))
        callWord(w, "resetspell");
}

void SpeakingFacet::oweWordColours(const QString &document)
{
    // Long enough for an office that loads a large document or is held for a while.
    constexpr std::int64_t owedMs = 10 * 60 * 1000;
    GlobalMod::DebugPrint(QStringLiteral("frmMain.Stop: Word did not answer; the colours of "
                                         "its document are given back once it does"));
    wordColoursOwed_ = document;
    wordColoursOwedUntil_ = fw::nowMs() + owedMs;
    wordColoursRetry_.Action = [this] {
        retryWordColours();
    };
    wordColoursRetry_.setRunMode(fw::Timer::RunModes::Multiple);
}

void SpeakingFacet::retryWordColours()
{
    fw::guard("frmMain.retryWordColours", [&] {
        if (wordColoursOwed_ && fw::nowMs() > wordColoursOwedUntil_) {
            GlobalMod::DebugPrint(QStringLiteral("frmMain.retryWordColours: Word did not answer; "
                                                 "the reading colours stay in ")
                + *wordColoursOwed_);
            wordColoursOwed_.reset();
        }
        if (!wordColoursOwed_) {
            wordColoursRetry_.setRunMode(fw::Timer::RunModes::Off);
            return;
        }
        // A pass under way gives the colours back at its own end; an office not back yet is
        // not called (its calls would fail, or wait for a busy one).
        if (currentVoiceStatus != Status::Idle || !links.reading.quitTalking
            || !macos::runningScriptableApplication(QStringLiteral("Microsoft Word")))
            return;
        macos::NSAppleScriptMBS *library = links.wordBridge.lectavoWordScript.get();
        const quint64 missed = macos::callsNotReached();
        const std::optional<QString> front = library
            ? bridges::askHandler(library, QStringLiteral("getactiveworddocumentname"))
            : std::nullopt;
        // The user may be in another document meanwhile: its colours are not touched.
        if (!front || macos::callsNotReached() != missed
            || front->compare(*wordColoursOwed_, Qt::CaseInsensitive) != 0)
            return;
        giveWordColoursBack();
        if (macos::callsNotReached() != missed)
            return;
        GlobalMod::DebugPrint(QStringLiteral("frmMain.retryWordColours: the colours are back in ")
            + *wordColoursOwed_);
        wordColoursOwed_.reset();
        wordColoursRetry_.setRunMode(fw::Timer::RunModes::Off);
    });
}

void SpeakingFacet::PressStop(const QString &caller, bool command)
{
    if (links.speechEvents.speechEventObserver)
        links.speechEvents.speechEventObserver(
            { SpeechEventsFacet::SpeechEvent::Kind::Stop, 0, 0, caller, command });
    fw::guard("frmMain.PressStop", [&] {
        // The reading of a long copied text ends here, also between its pieces. What it used
        // (the text, the voice's sound made ahead) goes back to the system once it is
        // stopped: the allocator's arenas would keep the pages otherwise.
        struct GiveBackMemory
        {
            bool due;
            ~GiveBackMemory()
            {
                if (due)
                    fw::giveBackFreedMemory();
            }
        } giveBack { copiedPieces.held() > 0 };
        copiedPieces.clear();
        if (currentVoiceStatus == Status::Idle)
            return;
        if (command)
            GoogleAnalyticsMod::SendGoogleAnalytics4Event(
                QStringLiteral("PlayStopped"), QStringLiteral("Feature"), QStringLiteral("Speech"));
        else
            ++links.usageCounts.speechCancelledCount;
        if (OcravoMod::state().screenshotReaderWindowShowing) {
            if (frmScreenshotReader *reader = frmScreenshotReader::existing())
                reader->ScreenshotReaderStop();
            return;
        }
        links.reading.naturalStop = false;
        GlobalMod::DebugPrint(
            QStringLiteral("Calling Stop: ") + boolWord(links.reading.naturalStop));
        Stop();
        GlobalMod::DebugPrint(
            QStringLiteral("Stop called: ") + boolWord(links.reading.naturalStop));
    });
}

void SpeakingFacet::UpdatePlayButton(bool showPlay)
{
    if (links.toolbarChoices.toolPlayShowing && !links.toolbarChoices.toolStopShowing
        && links.toolbarButtons.toolPlay) {
        links.toolbarButtons.toolPlay->setCaption(
            showPlay ? AppTexts::strPlay() : AppTexts::strStop());
        links.toolbarButtons.toolPlay->setIcon(
            LectavoMenu::picture(showPlay ? QStringLiteral("play") : QStringLiteral("stop")));
    }
    App &app = App::shared();
    if (app.playStatusItem) {
        app.showingPlayIcon = showPlay;
        app.playStatusItem->setImage(LectavoMenu::picture(
            showPlay ? QStringLiteral("play_small") : QStringLiteral("stop_small")));
    }
}
