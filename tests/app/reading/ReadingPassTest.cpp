// Whole reading passes over the document applications' models through the script host, with
// the system voice on the null sink and the speaking test plug-ins through the host; the ways
// a pass ends; copied text from any other application; the engine call per voice type.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/support/AppFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/SpellingMod.h"
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "core/MyNSColorPanelMBS.h"
#include "formatting/FormattingFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "platform/apps/docapps/PagesApplication.h"
#include "platform/apps/docapps/PowerPointApplication.h"
#include "platform/apps/docapps/WordApplication.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/NotificationCentre.h"
#include "platform/framework/PluginHost.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/RemoteControlMBS.h"
#include "platform/macos/ScriptHost.h"
#include "platform/macos/SpeechSynthesizerMBS.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "platform/macos/X11Selection.h"
#include "plugins/common/ClassTexts.h"
#include "reading/EngineClasses.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SegmentationFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/SpeechEventsFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"
#include "scanning/MathsMod.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {

using Apps = LectavoMod::CurrentApplications;
using Highlight = LectavoMod::HighlightTypes;
using Status = LectavoMod::VoiceStatus;

// A document application that records the handlers it is asked to run, with their arguments.
template <class Model> class Recorded : public Model
{
public:
    // The entry is the handler's name in lower case followed by its arguments, such as "movewords
    // 1". It is noted before the model runs, so a call that fails is counted too, while afterCall
    // comes last and sees the model as the handler left it.
    QVariant runHandler(macos::HandlerInvocation &call) override
    {
        QString entry = call.name.toLower();
        for (const QVariant &a : call.arguments)
            entry += QLatin1Char(' ') + a.toString();
        calls.append(entry);
        // A pass that does not end is stopped once it has made far more calls than any pass
        // over a test document needs, so that the test fails instead of hanging.
        if (calls.size() > maxCalls && !overrun) {
            // Set before onOverrun is called, because the stop it presses can run further handlers
            // that come through here again.
            overrun = true;
            if (onOverrun)
                onOverrun();
        }
        QVariant result = Model::runHandler(call);
        if (afterCall)
            afterCall(call.name.toLower());
        return result;
    }
    // Matches a whole entry or a name followed by a space, so a longer handler name that begins
    // alike is not counted, and "movewords 1" counts only the calls with that argument. The name
    // must be given in lower case, as the entries are kept.
    int count(const QString &name) const
    {
        int n = 0;
        for (const QString &c : calls)
            n += c == name || c.startsWith(name + QLatin1Char(' '));
        return n;
    }
    QStringList calls;
    // The call after this many trips the bound. Clearing calls starts the count again, but overrun
    // stays set until the model is gone.
    qsizetype maxCalls = 600;
    bool overrun = false;
    std::function<void()> onOverrun;
    std::function<void(const QString &name)> afterCall;  // after each handler has run
};

// A selection source that answers from its public fields, so a test decides what is selected,
// which window is in front, and at which poll after a Control-C the copied text arrives.
class FakeSelection : public macos::SelectionSource
{
public:
    QString primarySelection() override { return primary; }
    QString selectionError() override { return error; }
    QString frontWindowClass() override { return windowClass; }
    // Each Control-C starts the poll count again, so copyAtPoll is counted from the latest one.
    // The result says that the keys went out, not that anything was copied.
    bool sendControlC() override
    {
        ++controlCs;
        polls = 0;
        if (copyAtPoll == 0)
            copy();
        return true;
    }
    bool clipboardTakenSinceControlC() override
    {
        ++polls;
        // The hook runs before this poll's copy, so at poll copyAtPoll it still sees the clipboard
        // without the copied text.
        if (onPoll)
            onPoll(polls);
        if (copyAtPoll > 0 && polls == copyAtPoll)
            copy();
        // With copyAtPoll 3 the answers are false, false, true; with 0 the first poll is already
        // true, and with -1 none is.
        return copyAtPoll >= 0 && polls >= copyAtPoll;
    }
    void copy()
    {
        // With nothing in copies the clipboard is left untouched, although the poll may still
        // report the copy as taken.
        if (!copies.isEmpty()) {
            fw::Clipboard board;
            // A rich copy puts both flavours on the same board before closing it, so the reader
            // has a choice between them.
            if (copiesHtml.isEmpty()) {
                board.setText(copies);
            } else {
                board.setRawData(QStringLiteral("text/plain"), copies.toUtf8());
                board.setRawData(QStringLiteral("public.html"), copiesHtml);
                board.Close();
            }
        }
    }
    // At which ask after the Control-C the front application has copied: 0 at once, -1 never.
    int copyAtPoll = 0;
    int polls = 0;
    std::function<void(int poll)> onPoll;
    QString primary;
    QString windowClass = QStringLiteral("gedit gedit");
    bool frontApplicationStopped() override { return stopped; }
    QString copies;  // what the front application puts on the clipboard for a Control-C
    QByteArray copiesHtml;  // and its rich-text flavour, if it gives one
    int controlCs = 0;
    bool stopped = false;
    QString error;  // why the selection could not be read
};

enum class Engine { System, Cerence, Acapela, CereProc };

// Runs the whole program against recorded models of Word, Pages and PowerPoint. A test picks an
// engine with useVoice, opens a document in a model, starts with play, waits with runPass, and
// then judges the pass by the handlers called, the document's colours, the log and the facets'
// state.
class ReadingPassTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setEnv("LECTAVO_AUDIO", QStringLiteral("null-fast"));
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        // Held here and by the script host alike, so the tests look at the very objects the
        // program's handlers change.
        word = std::make_shared<Recorded<docapps::WordApplication>>();
        pages = std::make_shared<Recorded<docapps::PagesApplication>>();
        ppt = std::make_shared<Recorded<docapps::PowerPointApplication>>();
        macos::registerScriptableApplication(word);
        macos::registerScriptableApplication(pages);
        macos::registerScriptableApplication(ppt);
        startApp();
        app->StageCode = 0;
        facets::wordPatterns(w()).CompileWordPatterns();
        facets::installedSoftware(w()).wordExists = true;
        facets::installedSoftware(w()).pagesExists = true;
        // The examples' colours as the settings give them when none are stored: the libraries
        // are built in them.
        facets::highlightControls(w()).lblHighlightExample.setTextColor(fw::Color::RGB(0, 0, 255));
        facets::checkControls(w()).lblHomophoneExample.setTextColor(fw::Color::RGB(255, 0, 0));
        facets::wordBridge(w()).InitWordAppleScript();
        facets::pagesPowerPointBridge(w()).InitPagesAppleScript();
        facets::pagesPowerPointBridge(w()).InitPointPointAppleScript();
        // The bridges must be ready before a test plays anything; a fatal failure in SetUp keeps
        // the test's body from running.
        ASSERT_TRUE(facets::wordBridge(w()).initialisedWordScript
            && facets::pagesPowerPointBridge(w()).initialisedPagesScript
            && facets::pagesPowerPointBridge(w()).initialisedPowerPointScript);
        // With the focus on the program itself, Play would first switch to the application used
        // before; here it reads from the front application directly.
        facets::input(w()).lectavoHasFocus = false;
        selection = std::make_shared<FakeSelection>();
        facets::readingClipboard(w()).selectionSource = selection;
        // Ends a pass that has run over the bound. The pass then looks finished, so runPass also
        // reads the models' overrun flags.
        const auto stop = [this] {
            facets::speaking(w()).PressStop(QStringLiteral("test bound"), true);
        };
        word->onOverrun = stop;
        pages->onOverrun = stop;
        ppt->onOverrun = stop;
    }
    void TearDown() override
    {
        // The order matters: speech is silenced and what it left queued is run while the window
        // still exists, then the engines go, then the program, and the plug-in host last.
        facets::speaking(w()).ShutUp(QStringLiteral("test"));
        settle();
        facets::voiceSelection(w()).cerence.reset();
        facets::voiceSelection(w()).acapela.reset();
        facets::voiceSelection(w()).cereproc.reset();
        facets::voiceSelection(w()).nssp.reset();
        app.reset();  // before the plug-ins its engines came from
        host.reset();
        AppTest::TearDown();
    }
    frmMain &w() { return app->mainWindow(); }

    // The system voice needs no plug-in; the other engines are built from the host created here
    // and must be gone before it. The voice is set last, so if the plug-in cannot be loaded the
    // function returns early and leaves the current voice as it was.
    void useVoice(Engine engine)
    {
        auto v = std::make_shared<TTSVoice>();
        v->voiceName = QStringLiteral("Test");
        if (engine == Engine::System) {
            v->voiceType = VoiceTypes::System;
            facets::voiceSelection(w()).nssp = std::make_shared<MyNSSpeechSynthesizerMBS>();
        } else {
            host = std::make_unique<fw::PluginHost>();
            ASSERT_TRUE(
                host->loadPlugin(QStringLiteral(LECTAVO_TEST_PLUGIN_DIR "/libSpeakingTables.so")));
            if (engine == Engine::Cerence) {
                v->voiceType = VoiceTypes::Cerence;
                facets::voiceSelection(w()).cerence = std::make_shared<MyCerenceClass>(*host);
            } else if (engine == Engine::Acapela) {
                v->voiceType = VoiceTypes::Acapela;
                facets::voiceSelection(w()).acapela = std::make_shared<MyAcapelaClass>(*host);
            } else {
                v->voiceType = VoiceTypes::CereProc;
                facets::voiceSelection(w()).cereproc = std::make_shared<MyCereProcClass>(*host);
            }
        }
        facets::voiceSelection(w()).currentVoice = v;
    }
    // Runs queued work and the engines until the pass has ended.
    // Runs queued work and the engines until the pass has ended; false when it did not end
    // or had to be stopped by the bound on handler calls.
    bool runPass()
    {
        // Both conditions must hold at the same moment: the reading has been told to quit and the
        // voice is idle.
        const bool ended = testsupport::pumpUntil([&] {
            return facets::reading(w()).quitTalking
                && facets::speaking(w()).currentVoiceStatus == Status::Idle;
        });
        // A pass stopped by the bound also ends up idle, so the flags are what tells it from one
        // that ended by itself.
        return ended && !word->overrun && !pages->overrun && !ppt->overrun;
    }
    // Gives late events time to run, for tests that claim nothing more happens.
    void settle() { testsupport::pumpFor(30); }
    void play(Apps front)
    {
        // The front application is written directly instead of being detected, and has to be in
        // place before Play reads it.
        facets::input(w()).currentApplicationType = front;
        facets::reading(w()).PressPlay(QStringLiteral("test"));
    }
    int logged(const QString &text) const
    {
        // Counts lines, not occurrences: a line that holds the text twice counts once.
        int n = 0;
        for (const QString &l : const_cast<ReadingPassTest *>(this)->log().lines())
            n += l.contains(text);
        return n;
    }

    std::shared_ptr<Recorded<docapps::WordApplication>> word;
    std::shared_ptr<Recorded<docapps::PagesApplication>> pages;
    std::shared_ptr<Recorded<docapps::PowerPointApplication>> ppt;
    std::shared_ptr<FakeSelection> selection;
    // Stays null with the system voice. The engine objects are made from it, so TearDown drops it
    // after them.
    std::unique_ptr<fw::PluginHost> host;
};

// ---------------------------------------------------------------------------------------------
// Word

struct PassCase
{
    Engine engine;
    Highlight highlight;
};

class WordPassTest : public ReadingPassTest, public ::testing::WithParamInterface<PassCase>
{ };

// Runs once for each pair of engine and highlight in the list below. What must hold for all of
// them is that the text is read to its end and that the colours are the document's own again.
TEST_P(WordPassTest, ReadsTheWholeDocumentAndGivesItBack)
{
    const auto [engine, highlight] = GetParam();
    useVoice(engine);
    facets::reading(w()).highlightType = highlight;
    word->open(QStringLiteral("Doc"), QStringLiteral("One two three. Four five."));
    // A copy, taken before Play, so the colouring done during the pass does not reach it.
    const docapps::StyledText before = word->document;
    play(Apps::Word);
    ASSERT_TRUE(runPass()) << log().lines().mid(0, 60).join(QLatin1Char('\n')).toStdString();

    // Both sentences were read, in order, and the pass ended at the end of the document.
    const int sentences = highlight == Highlight::Sentence
        ? word->count(QStringLiteral("nextsentence"))
        : highlight == Highlight::Paragraph ? word->count(QStringLiteral("nextparagraph"))
                                            : word->count(QStringLiteral("getsentencetext"));
    // Each highlight fetches its text through a different handler, hence the choice above. The
    // text has two sentences in one paragraph, which gives the lower bounds of 2 and 1.
    EXPECT_GE(sentences, highlight == Highlight::Paragraph ? 1 : 2);
    if (highlight == Highlight::Word || highlight == Highlight::WordTrail) {
        // One highlight step per spoken word, whatever the engine.
        EXPECT_EQ(word->count(QStringLiteral("nextword")), 5)
            << word->calls.join(QLatin1Char('\n')).toStdString();
        // Spelling is switched off once and put back once for the whole pass, not for each
        // sentence; the two flags checked further down show that it is really on again.
        EXPECT_EQ(word->count(QStringLiteral("turnspelloff")), 1);
        EXPECT_EQ(word->count(QStringLiteral("resetspell")), 1);
        if (highlight == Highlight::Word) {
            EXPECT_GE(word->count(QStringLiteral("undolasthighlightsetend")), 3);
        } else {
            // The trail keeps every word: no highlight is taken away between two words.
            for (qsizetype i = 0; i + 1 < word->calls.size(); ++i)
                EXPECT_FALSE(word->calls[i] == QLatin1String("undolasthighlightsetend")
                    && word->calls[i + 1] == QLatin1String("nextword"))
                    << i;
        }
        // Each sentence was fetched once.
        EXPECT_EQ(word->count(QStringLiteral("getsentencetext")), 2)
            << word->calls.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(word->checkSpellingAsYouType);
        EXPECT_TRUE(word->checkGrammarAsYouType);
    }
    // The document's colouring is its own again.
    for (qsizetype i = 0; i < before.size(); ++i)
        ASSERT_EQ(word->document.format(i).colour, before.format(i).colour) << i;
    EXPECT_TRUE(log().failures().isEmpty())
        << log().failures().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(facets::reading(w()).playClicked);
}

// A choice of pairs, not every combination: the two word highlights run with all four engines,
// because they depend on each engine's word events, while sentence and paragraph run with some.
INSTANTIATE_TEST_SUITE_P(EveryEngineAndHighlight, WordPassTest,
    ::testing::Values(PassCase { Engine::System, Highlight::Sentence },
        PassCase { Engine::System, Highlight::Paragraph },
        PassCase { Engine::System, Highlight::Word },
        PassCase { Engine::System, Highlight::WordTrail },
        PassCase { Engine::Cerence, Highlight::Word },
        PassCase { Engine::Cerence, Highlight::WordTrail },
        PassCase { Engine::Cerence, Highlight::Sentence },
        PassCase { Engine::Acapela, Highlight::Word },
        PassCase { Engine::Acapela, Highlight::WordTrail },
        PassCase { Engine::Acapela, Highlight::Paragraph },
        PassCase { Engine::CereProc, Highlight::Word },
        PassCase { Engine::CereProc, Highlight::WordTrail },
        PassCase { Engine::CereProc, Highlight::Sentence }));

// Walks the text one Word unit at a time and checks two things at each step: the word returned,
// and the flag that tells the check session whether a space follows.
TEST_F(ReadingPassTest, TheNextWordInWordIsTheWordPunctuationAloneIsNothing)
{
    // Word's own units: a hyphen, a comma and a quotation mark are words of their own.
    word->open(QStringLiteral("Doc"), QStringLiteral("well-known,\u201cso\u201d x."));
    // The caret stands before "well", so the first step passes over it and lands on the hyphen,
    // which is why "well" is not among the results.
    word->select(0, 0);
    struct Step
    {
        const char *result;
        bool spaceAfter;  // as the step leaves the check session's flag
    };
    const Step steps[] = {
        { "-", false },  // a hyphen stays
        { "known", false },  // a word, trimmed
        { "", false },  // a comma is nothing
        { "\u201c", false },  // a quotation mark stays, curly as Word has it
        { "so", false },  // a word
        { "\u201d", true },  // the closing mark with the blank after it
        { "x", true },  // a single letter stays; the flag is left as it was
        { "", true },  // the full stop
    };
    // The flag outlives a single test, so it is put in a known state. From here it stays false up
    // to the closing quotation mark, which has the blank after it.
    SpellingMod::checkHasSpaceAfter = false;
    for (const Step &step : steps) {
        const QString result = facets::reading(w()).MoveToNextWord(Apps::Word, 0);
        EXPECT_EQ(result, QString::fromUtf8(step.result)) << step.result;
        EXPECT_EQ(SpellingMod::checkHasSpaceAfter, step.spaceAfter) << step.result;
    }
    // An application without a word step gives an empty text, and that is no failure.
    EXPECT_EQ(facets::reading(w()).MoveToNextWord(Apps::Other, 0), QString());
    EXPECT_TRUE(log().failures().isEmpty())
        << log().failures().join(QLatin1Char('\n')).toStdString();
}

// A second Play while a document is being read must return before it touches the document or the
// reading state.
TEST_F(ReadingPassTest, PlayDuringADocumentsReadingIsOnlyLogged)
{
    useVoice(Engine::System);
    facets::reading(w()).highlightType = Highlight::Word;
    word->open(QStringLiteral("Doc"), QStringLiteral("One two three."));
    // Set by hand, so the program takes a reading to be under way although no engine speaks.
    facets::speaking(w()).currentVoiceStatus = Status::ReadingDocument;
    // Counted after the document was opened, so what follows measures Play alone.
    const qsizetype calls = word->calls.size();
    log().clear();
    play(Apps::Word);
    EXPECT_EQ(word->calls.size(), calls) << word->calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(logged(QStringLiteral("frmMain.PressPlay called from test")), 1);
    EXPECT_FALSE(facets::reading(w()).playClicked);
    // No utterance will end and reset the status here, so it is put back before TearDown.
    facets::speaking(w()).currentVoiceStatus = Status::Idle;
}

TEST_F(ReadingPassTest, PlayClearsWordsUndoForTheFocusOrAWordHighlightAndSpellingOnlyForTheLatter)
{
    useVoice(Engine::System);
    struct Case
    {
        Highlight highlight;
        bool focus;
        int clearUndo;
        int spellingOff;
    };
    // The columns show the two conditions apart: a sentence highlight without focus clears
    // nothing, focus alone clears the undo list, and the trail clears it and also turns spelling
    // off.
    const Case cases[] = { { Highlight::Sentence, false, 0, 0 },
        { Highlight::Paragraph, true, 1, 0 }, { Highlight::WordTrail, false, 1, 1 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.highlight) << c.focus);
        facets::reading(w()).highlightType = c.highlight;
        facets::highlightControls(w()).chkFocus.setValue(c.focus);
        word->open(QStringLiteral("Doc"), QStringLiteral("One two."));
        // The model is kept from case to case, so its record has to start empty for the counts to
        // belong to one pass.
        word->calls.clear();
        play(Apps::Word);
        ASSERT_TRUE(runPass());
        EXPECT_EQ(word->count(QStringLiteral("clearundo")), c.clearUndo);
        EXPECT_EQ(word->count(QStringLiteral("turnspelloff")), c.spellingOff);
    }
}

TEST_F(ReadingPassTest, AWordPassWhoseWordsCannotBeSplitStillMovesOnAndEnds)
{
    useVoice(Engine::System);
    facets::reading(w()).highlightType = Highlight::Word;
    // Without the feed SplitWords fails and logs it, so there are no units for the word events to
    // step through. The pass then has to move the caret by the piece that was read, or it would
    // fetch the same sentence for ever.
    facets::segmentation(w()).wordListFeed = nullptr;  // the sentence's word list cannot be had
    word->open(QStringLiteral("Doc"), QStringLiteral("One two three. Four five."));
    play(Apps::Word);
    ASSERT_TRUE(runPass()) << word->calls.join(QLatin1Char('\n')).toStdString();
    // Each sentence was fetched once: the caret moved over a piece that lit no word.
    EXPECT_EQ(word->count(QStringLiteral("getsentencetext")), 2)
        << word->calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(word->count(QStringLiteral("nextword")), 0);
    EXPECT_GE(logged(QStringLiteral("frmMain.SplitWords Error")), 1);
}

TEST_F(ReadingPassTest, WordSelectionIsReadOnceAndTheDocumentIsLeftAlone)
{
    useVoice(Engine::Cerence);
    facets::reading(w()).highlightType = Highlight::Word;
    word->open(QStringLiteral("Doc"), QStringLiteral("One two three. Four five."));
    // The range covers "two three". A range with some length makes it a selection; equal ends
    // would be a caret.
    word->select(4, 13);
    play(Apps::Word);
    ASSERT_TRUE(runPass());
    // The flag marks text the user selected, for which no word is highlighted and no further
    // sentence is fetched.
    EXPECT_TRUE(facets::reading(w()).wordTextSelected);
    EXPECT_EQ(word->count(QStringLiteral("getsentencetext")), 0);
    EXPECT_EQ(word->count(QStringLiteral("nextword")), 0);  // no highlight over a selection
    EXPECT_EQ(word->count(QStringLiteral("blackdocument")), 0);
}

// Word gone between two passes (its office quit): the handler calls fail, and nothing the
// last pass fetched is read again.
TEST_F(ReadingPassTest, AfterWordHasGoneNothingItGaveBeforeIsReadAgain)
{
    // The first pass leaves its text behind in the reading state. The second runs after the
    // application is gone and must not fall back on it.
    useVoice(Engine::System);
    facets::reading(w()).highlightType = Highlight::Sentence;
    word->open(QStringLiteral("Doc"), QStringLiteral("Only this sentence."));
    play(Apps::Word);
    ASSERT_TRUE(runPass());
    ASSERT_GE(word->count(QStringLiteral("nextsentence")), 1);

    macos::unregisterScriptableApplication(QStringLiteral("Microsoft Word"));
    // A text no document contains: if the failing fetch left the old value standing, it would
    // still be here after the pass.
    facets::reading(w()).stringToSpeak = QStringLiteral("(not read)");
    play(Apps::Word);
    ASSERT_TRUE(runPass());
    EXPECT_TRUE(facets::reading(w()).stringToSpeak.isEmpty())
        << facets::reading(w()).stringToSpeak.toStdString();
}

TEST_F(ReadingPassTest, StopAfterSentenceEndsAWordPassAfterItsFirstSentence)
{
    useVoice(Engine::System);
    facets::reading(w()).highlightType = Highlight::Word;
    facets::speechControls(w()).chkStopSentence.setValue(true);
    word->open(QStringLiteral("Doc"), QStringLiteral("One two three. Four five."));
    play(Apps::Word);
    ASSERT_TRUE(runPass());
    EXPECT_EQ(word->count(QStringLiteral("getsentencetext")), 1);
    // Three steps for the three words of the first sentence; the second sentence is never begun.
    EXPECT_EQ(word->count(QStringLiteral("nextword")), 3);
    // Moves the caret over the full stop, a unit of its own in Word, so that a later Play begins
    // with the next sentence.
    EXPECT_EQ(word->count(QStringLiteral("movewords 1")), 1);
    EXPECT_EQ(word->count(QStringLiteral("resetspell")), 1);
}

TEST_F(ReadingPassTest, TheUsersStopMidSentenceMovesTheCaretBackAndAStaleEndStartsNothing)
{
    useVoice(Engine::Cerence);
    facets::reading(w()).highlightType = Highlight::Sentence;
    word->open(QStringLiteral("Doc"), QStringLiteral("One two three four five six. Seven eight."));
    play(Apps::Word);
    ASSERT_EQ(facets::speaking(w()).currentVoiceStatus, Status::ReadingDocument);
    // Pressed under the toolbar's name this is the user's own stop: naturalStop turns false, the
    // caret goes back to the start of the sentence and the highlight is undone once.
    facets::speaking(w()).PressStop(QStringLiteral("frmMain.tlbMain.Pressed"), true);
    EXPECT_FALSE(facets::reading(w()).naturalStop);
    EXPECT_EQ(word->count(QStringLiteral("movetostartofsentence")), 1);
    EXPECT_EQ(word->count(QStringLiteral("undolasthighlightsetend")), 1);
    // Noted after the stop, so any fetch that follows can only come from a late end event.
    const int fetched = word->count(QStringLiteral("nextsentence"));
    // The stopped engine still reports its utterance's end, and a late one follows.
    facets::speechEvents(w()).VoiceDidFinishSpeaking();
    // Lets the stopped engine's own end event arrive as well; neither end may fetch a sentence.
    settle();
    EXPECT_EQ(word->count(QStringLiteral("nextsentence")), fetched);
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
}

TEST_F(ReadingPassTest, AStaleEndAfterAStopThatLeavesTheStopNaturalStartsNothing)
{
    useVoice(Engine::System);
    facets::reading(w()).highlightType = Highlight::Word;
    word->open(QStringLiteral("Doc"), QStringLiteral("One two three. Four five."));
    play(Apps::Word);
    ASSERT_EQ(facets::speaking(w()).currentVoiceStatus, Status::ReadingDocument);
    // This road leaves naturalStop true, so that flag alone cannot tell the late events below from
    // the end of a piece.
    facets::speaking(w()).Stop();  // as the main window's closing stops: naturalStop stays true
    ASSERT_TRUE(facets::reading(w()).naturalStop);
    const int fetched = word->count(QStringLiteral("getsentencetext"));
    facets::speechEvents(w()).VoiceDidFinishSpeaking();
    facets::speechEvents(w()).SynthesizerDidFinishSpeaking(false);
    settle();
    EXPECT_EQ(word->count(QStringLiteral("getsentencetext")), fetched);
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
}

// Reads the same text twice, the second time with a late end event slipped in, and expects both
// passes to fetch the same number of sentences.
TEST_F(ReadingPassTest, AnEndEventOfAnEarlierUtteranceDoesNotEndTheOneBeingSpoken)
{
    useVoice(Engine::Cerence);
    facets::reading(w()).highlightType = Highlight::Sentence;
    const QString text = QStringLiteral("One two. Three four. Five six.");
    word->open(QStringLiteral("Doc"), text);
    play(Apps::Word);
    ASSERT_TRUE(runPass());
    // The number of fetches in a normal pass is measured instead of written down, and serves as
    // the reference for the disturbed one.
    const int undisturbed = word->count(QStringLiteral("nextsentence"));
    ASSERT_GE(undisturbed, 3);

    word->calls.clear();
    word->open(QStringLiteral("Doc"), text);
    // While the second sentence is spoken, the end of the first one arrives late: queued as the
    // second sentence is fetched, ahead of that sentence's own events, however the machine runs.
    bool late = false;
    std::optional<Status> statusAtLate;
    int fetchedAfterLate = -1;
    word->afterCall = [&](const QString &name) {
        // Acts once, right after the second sentence has been fetched. The record was cleared
        // before the second pass, so the count is that pass's own.
        if (late || name != QLatin1String("nextsentence")
            || word->count(QStringLiteral("nextsentence")) != 2)
            return;
        late = true;
        // Posted, not called, because the hook runs inside the handler, before the second sentence
        // has reached the engine. When the event runs, the status must be reading again.
        fw::post([&] {
            statusAtLate = facets::speaking(w()).currentVoiceStatus;
            facets::speechEvents(w()).VoiceDidFinishSpeaking();
            fetchedAfterLate = word->count(QStringLiteral("nextsentence"));
        });
    };
    play(Apps::Word);
    ASSERT_TRUE(runPass());
    ASSERT_TRUE(late);
    EXPECT_EQ(statusAtLate, Status::ReadingDocument);
    // Still two: the late end was recognised as another utterance's and did not move the reading
    // on.
    EXPECT_EQ(fetchedAfterLate, 2);
    // Each sentence was fetched once, as without the late event.
    EXPECT_EQ(word->count(QStringLiteral("nextsentence")), undisturbed);
    EXPECT_GE(logged(QStringLiteral("an earlier utterance")), 1);
}

TEST_F(ReadingPassTest, APieceWithMoreEventsThanItsUnitsExpectEndsAfterItsLastWordNotBeyond)
{
    // An engine that speaks a piece's words as more words than its units expect (espeak-ng
    // speaks a date as one word a part) passes over the piece's full stop with its last
    // event: the piece's end must not pass it again, or the next one begins a word late.
    useVoice(Engine::Cerence);
    word->open(QStringLiteral("Doc"), QStringLiteral("A B. C D."));
    WordItemList units;
    // The units expect two word events, one for "A " and one for "B"; the full stop expects none.
    // Four events are sent below, so the last two are surplus.
    for (const auto &[text, count] :
        std::vector<std::pair<const char *, int>> { { "A ", 1 }, { "B", 1 }, { ". ", 0 } }) {
        auto u = std::make_shared<WordItem>();
        u->contentString = QString::fromLatin1(text);
        u->highlightWordCount = count;
        units.push_back(u);
    }
    auto &reading = facets::reading(w());
    // The state a pass would have reached is written by hand, which lets the test choose the
    // number of word events freely.
    reading.wordsToSpeak = units;
    reading.wordsToSpeakIndex = -1;
    reading.stringToSpeak = QStringLiteral("A B. ");
    reading.highlightType = Highlight::Word;
    reading.currentSpeakingApplication = Apps::Word;
    reading.naturalStop = true;
    reading.wordTextSelected = false;
    facets::input(w()).currentApplicationType = Apps::Word;
    facets::speaking(w()).currentVoiceStatus = Status::ReadingDocument;
    for (int event = 0; event < 4; ++event)
        facets::speechEvents(w()).VoiceWillSpeakWord(0, 0, QString());
    facets::speechEvents(w()).VoiceDidFinishSpeaking();
    // The next piece is the whole next sentence.
    EXPECT_EQ(reading.stringToSpeak.trimmed(), QStringLiteral("C D."));
    // One move in all: the events have already passed the full stop, and the piece's end must not
    // add a second move.
    EXPECT_EQ(word->count(QStringLiteral("movewords 1")), 1) << word->calls.join(' ').toStdString();
    // The next sentence has been handed to the engine by now, so it is silenced before TearDown.
    facets::speaking(w()).Stop();
}

TEST_F(ReadingPassTest, EventsSkippedAfterPassingOverAUnitAreThoseOfTheUnitLandedOn)
{
    useVoice(Engine::Cerence);
    word->open(QStringLiteral("Doc"), QStringLiteral("A B C D."));
    WordItemList units;
    // With a count of 0, B is stepped over on the way to C. C then swallows two more events, so
    // the five events land on A, C, nothing, nothing and D.
    for (const auto &[text, count, skip] : std::vector<std::tuple<const char *, int, int>> {
             { "A", 1, 0 }, { "B", 0, 0 }, { "C", 1, 2 }, { "D", 1, 0 } }) {
        auto u = std::make_shared<WordItem>();
        u->contentString = QString::fromLatin1(text);
        u->highlightWordCount = count;
        u->skipWordEventCount = skip;
        units.push_back(u);
    }
    facets::reading(w()).wordsToSpeak = units;
    facets::reading(w()).wordsToSpeakIndex = -1;
    facets::reading(w()).highlightType = Highlight::Word;
    facets::reading(w()).currentSpeakingApplication = Apps::Word;
    facets::speaking(w()).currentVoiceStatus = Status::ReadingDocument;
    // One list of handler calls for each event, in order; an empty list is an event that must
    // leave the document alone.
    const QStringList expected[] = {
        { "nextword" },  // A
        // C's first, B passed over: the caret put after B, so that C's box is C alone.
        { "undolasthighlightsetend", "movewords 1", "undolasthighlightsetend", "nextword" }, {},
        {},  // C's own two further events
        { "undolasthighlightsetend", "nextword" },  // D
    };
    for (const QStringList &calls : expected) {
        word->calls.clear();
        facets::speechEvents(w()).VoiceWillSpeakWord(0, 0, QString());
        EXPECT_EQ(word->calls, calls);
    }
    // Index 3 is D, the last unit: two of the five events moved nothing and one moved two units
    // on.
    EXPECT_EQ(facets::reading(w()).wordsToSpeakIndex, 3);
}

TEST_F(ReadingPassTest, AColonIsAWordEventLikeAnyOtherUnlessThePauseOptionPutItThere)
{
    useVoice(Engine::System);
    auto &reading = facets::reading(w());
    // Two empty units are enough, as only the index is watched, and with no known application in
    // front a step calls no handler.
    reading.wordsToSpeak
        = WordItemList { std::make_shared<WordItem>(), std::make_shared<WordItem>() };
    reading.wordsToSpeakIndex = -1;
    reading.highlightType = Highlight::Word;
    reading.currentSpeakingApplication = Apps::Other;
    facets::speaking(w()).currentVoiceStatus = Status::ReadingDocument;
    const QString text = QStringLiteral("a : b");
    facets::speechControls(w()).chkPause.setValue(false);
    // Without the option the position is taken as given: character 2 is the colon, and it counts
    // as a word, so the index goes from -1 to 0.
    facets::speechEvents(w()).VoiceWillSpeakWord(2, 1, text);
    EXPECT_EQ(reading.wordsToSpeakIndex, 0);
    // With the option the engine's word is read one character on: there, the colon that
    // joined the words.
    facets::speechControls(w()).chkPause.setValue(true);
    // With the option the position is read one character further on: 1 means the colon at 2, which
    // is skipped, and 3 means "b" at 4, which moves the index to 1.
    facets::speechEvents(w()).VoiceWillSpeakWord(1, 1, text);
    EXPECT_EQ(reading.wordsToSpeakIndex, 0);
    facets::speechEvents(w()).VoiceWillSpeakWord(3, 1, text);
    EXPECT_EQ(reading.wordsToSpeakIndex, 1);
    facets::speaking(w()).currentVoiceStatus = Status::Idle;
}

TEST_F(ReadingPassTest, APagesUnitOfSeveralWordsMakesAStepForEachOnOneEvent)
{
    useVoice(Engine::System);
    pages->open(QStringLiteral("One two three four."));
    facets::pagesReadingCursor(w()).newSentence = true;
    facets::pagesReadingCursor(w()).pages_currentwordindex = 1;
    WordItemList units;
    // Two units cover four words, so the first event has to make three steps and the second one
    // step.
    for (const int count : { 3, 1 }) {
        auto u = std::make_shared<WordItem>();
        u->highlightWordCount = count;
        units.push_back(u);
    }
    auto &reading = facets::reading(w());
    reading.wordsToSpeak = units;
    reading.wordsToSpeakIndex = -1;
    reading.highlightType = Highlight::Word;
    reading.currentSpeakingApplication = Apps::Pages;
    facets::input(w()).currentApplicationType = Apps::Pages;
    facets::speaking(w()).currentVoiceStatus = Status::ReadingDocument;
    for (const int steps : { 3, 1 }) {
        // Cleared for each event, so the steps of the two units are counted apart.
        pages->calls.clear();
        facets::speechEvents(w()).VoiceWillSpeakWord(0, 0, QString());
        // The first step of a sentence colours its word, the later ones move the colour on.
        EXPECT_EQ(pages->count(QStringLiteral("colourword"))
                + pages->count(QStringLiteral("highlightwordandunhighlightprevious")),
            steps)
            << pages->calls.join(u' ').toStdString();
    }
    facets::speaking(w()).currentVoiceStatus = Status::Idle;
}

TEST_F(ReadingPassTest, AStopAfterASentenceThatEndsItsParagraphMovesOverTheParagraphMarkToo)
{
    useVoice(Engine::System);
    facets::reading(w()).highlightType = Highlight::Word;
    facets::speechControls(w()).chkStopSentence.setValue(true);
    // The paragraph mark is a unit of its own in Word, like the full stop before it. That makes a
    // move of 2, where a sentence inside a paragraph needs 1.
    word->open(QStringLiteral("Doc"), QStringLiteral("One two three.\rFour five."));
    play(Apps::Word);
    ASSERT_TRUE(runPass());
    EXPECT_EQ(word->count(QStringLiteral("movewords 2")), 1)
        << word->calls.join(QLatin1Char('\n')).toStdString();
}

// One highlight step by itself, from the state the word events leave: which handlers it calls
// in the front application, the balance of Word highlights and undos it leaves, and the pause
// Pages is asked for between two steps less than a millisecond apart.
struct StepCase
{
    const char *name;
    Apps front;
    VoiceTypes voice;
    Highlight highlight;
    bool playClicked;
    // Written into the events' balance before the step; undoMonitorAfter is what the step must
    // leave there.
    std::int64_t undoMonitor;
    std::int64_t sinceLastUs;  // since the last step ended; -1: no step yet
    QStringList wordCalls;
    QStringList pagesCalls;  // of those that highlight or pause
    std::int64_t undoMonitorAfter;
    const char *result;  // nullptr: any word of the document, not empty
};

// Sets the whole state for a single step and calls it directly, so no engine or word event is
// involved. Each row of the table gives the state before the step and the exact calls, balance and
// result after it.
TEST_F(ReadingPassTest, AHighlightStepCallsTheFrontApplicationAndKeepsItsBalance)
{
    const QStringList none;
    const QStringList next { "nextword" };
    const QStringList undoThenNext { "undolasthighlightsetend", "nextword" };
    // The reversed order: the new word is lit first and the older highlight undone after it.
    const QStringList reversal { "nextword", "undolasthighlightsetend" };
    const QStringList pause { "delaysometime", "colourword" };
    const QStringList colour { "colourword" };
    const StepCase cases[] = {
        // Word: the highlight before is taken away, unless the trail keeps it or the step is
        // the first after Play.
        { "word", Apps::Word, VoiceTypes::System, Highlight::Word, false, 1, 5000, undoThenNext,
            none, 1, nullptr },
        { "first after play", Apps::Word, VoiceTypes::System, Highlight::Word, true, 1, 5000, next,
            none, 0, nullptr },
        { "trail", Apps::Word, VoiceTypes::Acapela, Highlight::WordTrail, false, 1, 5000, next,
            none, 0, nullptr },
        { "trail, Cerence", Apps::Word, VoiceTypes::Cerence, Highlight::WordTrail, false, 1, 5000,
            next, none, 0, nullptr },
        // A Cerence voice in balance reverses: the word is highlighted before the undo, and the
        // new highlight waits for the balance of one.
        { "Cerence in balance", Apps::Word, VoiceTypes::Cerence, Highlight::Word, false, 1, 5000,
            reversal, none, 1, nullptr },
        { "Cerence out of balance", Apps::Word, VoiceTypes::Cerence, Highlight::Word, false, 0,
            5000, undoThenNext, none, 0, nullptr },
        { "Cerence two ahead", Apps::Word, VoiceTypes::Cerence, Highlight::Word, false, 2, 5000,
            reversal, none, 2, nullptr },
        { "Cerence after play", Apps::Word, VoiceTypes::Cerence, Highlight::Word, true, 1, 5000,
            next, none, 0, nullptr },
        { "Cerence after play, not in balance", Apps::Word, VoiceTypes::Cerence, Highlight::Word,
            true, 2, 5000, none, none, 1, "" },
        // Word has no pause: two close steps are only logged.
        { "Word close", Apps::Word, VoiceTypes::System, Highlight::Word, false, 1, 999,
            undoThenNext, none, 1, nullptr },
        // Pages: a pause when less than a millisecond has passed since the last step.
        { "Pages first", Apps::Pages, VoiceTypes::System, Highlight::Word, true, 1, -1, none,
            colour, 1, "It's" },
        { "Pages close", Apps::Pages, VoiceTypes::System, Highlight::Word, true, 1, 999, none,
            pause, 1, "It's" },
        { "Pages just apart", Apps::Pages, VoiceTypes::System, Highlight::Word, true, 1, 1000, none,
            colour, 1, "It's" },
        { "Pages same time", Apps::Pages, VoiceTypes::System, Highlight::Word, true, 1, 0, none,
            colour, 1, "It's" },
        { "Pages close, Cerence", Apps::Pages, VoiceTypes::Cerence, Highlight::Word, false, 1, 1,
            none, pause, 1, "It's" },
        // Another application: nothing is called.
        { "other", Apps::Other, VoiceTypes::Cerence, Highlight::Word, false, 1, 10, none, none, 1,
            "" },
    };
    // Moves the clock well away from its start, so that the time of a step some microseconds ago
    // stays above 0.0, the value that means no step yet.
    clock().advance(60'000);
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The step reads only the voice's type: no engine is needed.
        auto voice = std::make_shared<TTSVoice>();
        voice->voiceType = c.voice;
        // Replaced in every case, because the voice type decides whether Word's highlight and undo
        // are reversed.
        facets::voiceSelection(w()).currentVoice = voice;
        // Both documents are opened afresh each time, since a step moves the caret and leaves
        // colour behind.
        word->open(QStringLiteral("Doc"), QStringLiteral("One two three."));
        pages->open(QStringLiteral("It\u2019s here."));
        facets::pagesReadingCursor(w()).newSentence = true;
        facets::pagesReadingCursor(w()).pages_currentwordindex = 1;
        facets::speaking(w()).currentVoiceStatus = Status::ReadingDocument;
        facets::input(w()).currentApplicationType = c.front;
        facets::reading(w()).highlightType = c.highlight;
        facets::reading(w()).playClicked = c.playClicked;
        SpeechEventsFacet &events = facets::speechEvents(w());
        events.undoMonitor = c.undoMonitor;
        const double now = double(fw::scheduler().nowUs());
        // The table checks the edges of the pause: 1 and 999 microseconds since the last step ask
        // Pages for one, while 0 and 1000 do not.
        events.mLast = c.sinceLastUs < 0 ? 0.0 : now - double(c.sinceLastUs);
        word->calls.clear();
        pages->calls.clear();
        ppt->calls.clear();

        const QString result = events.HighlightNextWord();
        // Only the handlers that pause or colour are compared; others Pages was asked to run
        // during the step are left out.
        QStringList pagesCalls;
        for (const QString &call : pages->calls) {
            const QString name = call.section(u' ', 0, 0);
            if (name == QLatin1String("delaysometime") || name.startsWith(QLatin1String("colour")))
                pagesCalls << name;
        }
        EXPECT_EQ(word->calls, c.wordCalls);
        EXPECT_EQ(pagesCalls, c.pagesCalls) << pages->calls.join(u' ').toStdString();
        EXPECT_TRUE(ppt->calls.isEmpty());
        EXPECT_EQ(events.undoMonitor, c.undoMonitorAfter);
        EXPECT_FALSE(facets::reading(w()).playClicked) << "cleared by the step on every road";
        // A row without a result accepts any non-empty part of the Word text, as the word reached
        // depends on the order of calls.
        if (c.result)
            EXPECT_EQ(result, QString::fromUtf8(c.result));
        else
            EXPECT_TRUE(QStringLiteral("One two three.").contains(result) && !result.isEmpty())
                << result.toStdString();
        // The test clock stands still during the step, so the end that is kept must equal the time
        // read before it.
        EXPECT_EQ(events.mLast, now) << "the step's end is kept";
        EXPECT_TRUE(log().failures().isEmpty())
            << log().failures().join(QLatin1Char('\n')).toStdString();
    }

    // Idle: nothing at all, not even the time.
    SpeechEventsFacet &events = facets::speechEvents(w());
    // With the voice idle the step has to return before anything else; the odd time of 5.0, the
    // balance of 1 and the set flag are there to show that nothing was written.
    facets::speaking(w()).currentVoiceStatus = Status::Idle;
    facets::input(w()).currentApplicationType = Apps::Word;
    facets::reading(w()).playClicked = true;
    events.undoMonitor = 1;
    events.mLast = 5.0;
    word->calls.clear();
    EXPECT_EQ(events.HighlightNextWord(), QString());
    EXPECT_TRUE(word->calls.isEmpty());
    EXPECT_EQ(events.mLast, 5.0);
    EXPECT_EQ(events.undoMonitor, 1);
    EXPECT_TRUE(facets::reading(w()).playClicked);
}

// ---------------------------------------------------------------------------------------------
// Pages and PowerPoint

class PagesPassTest : public ReadingPassTest, public ::testing::WithParamInterface<PassCase>
{
protected:
    // The numbers (from 1) of the words whose colour is no longer the document's own.
    QList<int> colouredWords(const docapps::StyledText &before) const
    {
        // A word counts as coloured as soon as one of its characters differs from the earlier
        // copy, and it is listed once, however many differ.
        QList<int> out;
        const auto spans = pages->words();
        for (std::size_t n = 0; n < spans.size(); ++n)
            for (qsizetype i = spans[n].start; i < spans[n].end; ++i)
                if (pages->body.format(i).colour != before.format(i).colour) {
                    out.append(int(n + 1));
                    break;
                }
        return out;
    }
    // After each word highlight step, the words then coloured.
    void watchWordSteps(const docapps::StyledText &before)
    {
        // The earlier document is captured by value, since the hook lives on after this function
        // and its argument are gone. The hook replaces any earlier one on the model.
        pages->afterCall = [this, before](const QString &name) {
            if (name == QLatin1String("colourword")
                || name == QLatin1String("highlightwordandunhighlightprevious")
                || name == QLatin1String("colourwordrange"))
                steps.append(colouredWords(before));
        };
    }
    // One entry for each word step, holding all the words coloured at that moment, so both a word
    // left lit and a word skipped show up.
    QList<QList<int>> steps;
};

TEST_P(PagesPassTest, ReadsTheWholeDocumentAndGivesItBack)
{
    const auto [engine, highlight] = GetParam();
    useVoice(engine);
    facets::reading(w()).highlightType = highlight;
    pages->open(QStringLiteral("One two three. Four five.\nSix seven."));
    pages->select(0, 0);
    // Words of colours of their own ("two" red, "Six" blue) must get them back.
    for (qsizetype i = 4; i < 7; ++i)
        pages->body.format(i).colour = { 65535, 0, 0 };
    // "Six" begins at 26: the first paragraph has 25 characters and its line end is one more.
    for (qsizetype i = 26; i < 29; ++i)
        pages->body.format(i).colour = { 0, 0, 51400 };  // 8-bit exact, as colours are kept
    // Copied after the two words got their own colours, so the comparisons are with those and not
    // with plain black.
    const docapps::StyledText before = pages->body;
    watchWordSteps(before);
    play(Apps::Pages);
    ASSERT_TRUE(runPass()) << pages->calls.join(QLatin1Char('\n')).toStdString();
    // The text has two paragraphs, and each is coloured once.
    if (highlight == Highlight::Paragraph) {
        EXPECT_EQ(pages->count(QStringLiteral("colourparagraph")), 2);
    }
    if (highlight == Highlight::Word) {
        // One word at a time, each in its turn: the one before is given back.
        EXPECT_EQ(steps, (QList<QList<int>> { { 1 }, { 2 }, { 3 }, { 4 }, { 5 }, { 6 }, { 7 } }))
            << pages->calls.join(QLatin1Char('\n')).toStdString();
    } else if (highlight == Highlight::WordTrail) {
        // The trail grows over the sentence and starts again with the next one.
        EXPECT_EQ(steps,
            (QList<QList<int>> { { 1 }, { 1, 2 }, { 1, 2, 3 }, { 4 }, { 4, 5 }, { 6 }, { 6, 7 } }))
            << pages->calls.join(QLatin1Char('\n')).toStdString();
    } else {
        // Sentence and paragraph highlights must not go through the word handlers at all.
        EXPECT_TRUE(steps.isEmpty());
    }
    for (qsizetype i = 0; i < before.size(); ++i)
        ASSERT_EQ(pages->body.format(i).colour, before.format(i).colour) << i;
    EXPECT_TRUE(log().failures().isEmpty())
        << log().failures().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryEngineAndHighlight, PagesPassTest,
    ::testing::Values(PassCase { Engine::System, Highlight::Sentence },
        PassCase { Engine::System, Highlight::Paragraph },
        PassCase { Engine::Acapela, Highlight::Sentence },
        PassCase { Engine::System, Highlight::Word }, PassCase { Engine::Cerence, Highlight::Word },
        PassCase { Engine::CereProc, Highlight::WordTrail },
        PassCase { Engine::System, Highlight::WordTrail },
        PassCase { Engine::Acapela, Highlight::Word }));

// Stops from inside a handler, the most awkward moment: the word step is still on the stack when
// the reading is told to end.
TEST_F(PagesPassTest, AStopDuringAWordStepEndsThePassAndColoursNothingAfterIt)
{
    useVoice(Engine::System);
    facets::reading(w()).highlightType = Highlight::Word;
    pages->open(QStringLiteral("One two three. Four five.\nSix seven."));
    const docapps::StyledText before = pages->body;
    watchWordSteps(before);
    // The user stops while the second word is being coloured.
    const auto watch = pages->afterCall;
    // Wraps the recording hook, which was copied just before and is called first, so the second
    // word is already in steps when it is tested. The status check keeps handlers run by the stop
    // from pressing it again.
    pages->afterCall = [&](const QString &name) {
        watch(name);
        if (steps.size() == 2 && facets::speaking(w()).currentVoiceStatus != Status::Idle)
            facets::speaking(w()).PressStop(QStringLiteral("frmMain.tlbMain.Pressed"), true);
    };
    play(Apps::Pages);
    ASSERT_TRUE(runPass());
    settle();
    EXPECT_EQ(steps, (QList<QList<int>> { { 1 }, { 2 } }))
        << pages->calls.join(QLatin1Char('\n')).toStdString();
    // The stop bears the toolbar's name, so it counts as the user's and not as a natural end.
    EXPECT_FALSE(facets::reading(w()).naturalStop);
    EXPECT_EQ(pages->count(QStringLiteral("getparagraph")), 0);  // nothing further was read
    for (qsizetype i = 0; i < before.size(); ++i)
        ASSERT_EQ(pages->body.format(i).colour, before.format(i).colour) << i;
    // A late end of the stopped utterance starts nothing.
    const qsizetype made = pages->calls.size();
    facets::speechEvents(w()).VoiceDidFinishSpeaking();
    settle();
    EXPECT_EQ(pages->calls.size(), made);
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
}

TEST_F(PagesPassTest, StopAfterSentenceEndsAWordPassAfterItsFirstSentence)
{
    useVoice(Engine::Cerence);
    facets::reading(w()).highlightType = Highlight::WordTrail;
    // The option also ends a trail, which must then be taken off the whole sentence, as the
    // colours are compared below.
    facets::speechControls(w()).chkStopSentence.setValue(true);
    pages->open(QStringLiteral("One two three. Four five.\nSix seven."));
    const docapps::StyledText before = pages->body;
    watchWordSteps(before);
    play(Apps::Pages);
    ASSERT_TRUE(runPass());
    EXPECT_EQ(steps, (QList<QList<int>> { { 1 }, { 1, 2 }, { 1, 2, 3 } }));
    for (qsizetype i = 0; i < before.size(); ++i)
        ASSERT_EQ(pages->body.format(i).colour, before.format(i).colour) << i;
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
}

TEST_F(PagesPassTest, TheUsersSelectionIsReadOnceAndTheDocumentIsLeftAlone)
{
    useVoice(Engine::System);
    facets::reading(w()).highlightType = Highlight::Word;
    pages->open(QStringLiteral("One two three. Four five.\nSix seven."));
    pages->select(4, 13);
    const docapps::StyledText before = pages->body;
    // Installed only to show that it stays silent: over a selection no word is coloured.
    watchWordSteps(before);
    play(Apps::Pages);
    ASSERT_TRUE(runPass());
    EXPECT_TRUE(facets::reading(w()).wordTextSelected);
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(pages->count(QStringLiteral("getword")), 0);
    // Asked once: after the selection has been read the pass ends and does not look for more text.
    EXPECT_EQ(pages->count(QStringLiteral("getselectiontype")), 1);
    for (qsizetype i = 0; i < before.size(); ++i)
        ASSERT_EQ(pages->body.format(i).colour, before.format(i).colour) << i;
}

class PowerPointPassTest : public ReadingPassTest, public ::testing::WithParamInterface<PassCase>
{ };

// Covers a shape without any text, a slide whose text is empty, and a text of two sentences; none
// of them may end the pass early or make it loop.
TEST_P(PowerPointPassTest, ReadsEverySlideToTheEnd)
{
    const auto [engine, highlight] = GetParam();
    useVoice(engine);
    facets::reading(w()).highlightType = highlight;
    // The second shape has no text at all, which is a different case from the empty text on the
    // next slide.
    ppt->addSlide({ QStringLiteral("One two. Three."), std::nullopt });
    ppt->addSlide({ QString() });  // a slide without text is passed over
    ppt->addSlide({ QStringLiteral("Four five six.") });
    play(Apps::PowerPoint);
    ASSERT_TRUE(runPass()) << ppt->calls.join(QLatin1Char('\n')).toStdString();
    // One move for each of the three slides, the last of which finds no further slide. The other
    // counts follow from the texts: 2 + 1 + 3 words, 2 + 1 sentences, and two shapes with text.
    EXPECT_EQ(ppt->count(QStringLiteral("movetonextslide")), 3);
    if (highlight == Highlight::Word) {
        EXPECT_EQ(ppt->count(QStringLiteral("colourword")), 6)
            << ppt->calls.join(QLatin1Char('\n')).toStdString();
    }
    if (highlight == Highlight::Sentence) {
        EXPECT_EQ(ppt->count(QStringLiteral("coloursentence")), 3);
    }
    if (highlight == Highlight::Paragraph) {
        EXPECT_EQ(ppt->count(QStringLiteral("colourshape")), 2);
    }
    EXPECT_TRUE(log().failures().isEmpty())
        << log().failures().join(QLatin1Char('\n')).toStdString();
}

// Every character colour of every shape, in order.
QList<docapps::Rgb> slideColours(const docapps::PowerPointApplication &p)
{
    // A flat list over slides, shapes and characters, so comparing two of them also notices a
    // change in the number of characters.
    QList<docapps::Rgb> out;
    for (const auto &slide : p.slides)
        for (const auto &shape : slide)
            for (qsizetype i = 0; i < shape.text.size(); ++i)
                out.append(shape.text.format(i).colour);
    return out;
}

TEST_F(ReadingPassTest, AStopDuringASlideWordPassGivesTheColoursBack)
{
    useVoice(Engine::System);
    facets::reading(w()).highlightType = Highlight::Word;
    ppt->addSlide({ QStringLiteral("One two three. Four five.") });
    ppt->addSlide({ QStringLiteral("Six seven.") });
    const QList<docapps::Rgb> before = slideColours(*ppt);
    // Presses Stop as the second word is lit. The stop may run handlers of its own while the count
    // is still 2, and the status check keeps it from being pressed twice.
    ppt->afterCall = [&](const QString &name) {
        if (name == QLatin1String("colourword") && ppt->count(QStringLiteral("colourword")) == 2
            && facets::speaking(w()).currentVoiceStatus != Status::Idle)
            facets::speaking(w()).PressStop(QStringLiteral("frmMain.tlbMain.Pressed"), true);
    };
    play(Apps::PowerPoint);
    ASSERT_TRUE(runPass());
    settle();
    EXPECT_EQ(ppt->count(QStringLiteral("colourword")), 2);
    // No move to the next slide: the stop ends the pass, not just the slide.
    EXPECT_EQ(ppt->count(QStringLiteral("movetonextslide")), 0);
    EXPECT_EQ(slideColours(*ppt), before);
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
}

TEST_F(ReadingPassTest, StopAfterSentenceEndsASlidePassAfterItsFirstSentence)
{
    useVoice(Engine::Acapela);
    facets::reading(w()).highlightType = Highlight::Sentence;
    facets::speechControls(w()).chkStopSentence.setValue(true);
    ppt->addSlide({ QStringLiteral("One two three. Four five.") });
    const QList<docapps::Rgb> before = slideColours(*ppt);
    play(Apps::PowerPoint);
    ASSERT_TRUE(runPass());
    // Only the first of the two sentences was coloured, and the comparison below shows that its
    // colour was taken off again.
    EXPECT_EQ(ppt->count(QStringLiteral("coloursentence")), 1);
    EXPECT_EQ(slideColours(*ppt), before);
}

// ---------------------------------------------------------------------------------------------
// The user's highlight colour

// Each model with the handler that lights a word and where the lit word's colour is read.
struct ColourCase
{
    const char *what;
    Apps front;
};

// Lights words in each model before and after the user picks another colour, to show that the new
// one reaches handlers that were built with the old one.
class HighlightColourPassTest : public ReadingPassTest,
                                public ::testing::WithParamInterface<ColourCase>
{
protected:
    // Picks colour as the reading highlight's text colour in the colour panel, as the user does,
    // and lets the panel settle.
    void pickHighlightTextColour(std::uint32_t colour)
    {
        // The panel is made on first use and kept, so a second pick goes through the same one.
        if (!facets::formatting(w()).cPanel) {
            facets::formatting(w()).cPanel = std::make_shared<MyNSColorPanelMBS>();
            facets::formatting(w()).cPanel->setContinuous(true);
        }
        // Says which of the program's colours the pick is meant for, so it has to be set before
        // the panel reports one.
        facets::formatting(w()).textColourType = LectavoMod::ColourType::HighlightText;
        facets::formatting(w()).cPanel->Show();
        facets::formatting(w()).cPanel->pick(fw::Color(colour));
        // The clock is moved on next, and the start-up timer would otherwise run in the middle of
        // it.
        facets::launch(w()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        // The pick takes effect only after the panel has been quiet for this long.
        clock().advance(MyNSColorPanelMBS::kSettleMs);
    }
    // Opens a two-sentence document in the front model and, after each word step, records the
    // colour of the word just lit.
    void openAndWatch(Apps front)
    {
        const QString text = QStringLiteral("One two three. Four five.");
        // The list collects over a whole pass and has to start empty for the next colour.
        litColours.clear();
        if (front == Apps::Word) {
            word->open(QStringLiteral("Doc"), text);
            word->afterCall = [this](const QString &name) {
                if (name == QLatin1String("nextword"))
                    litColours.append(word->document.format(word->selectionStart).colour);
            };
        } else if (front == Apps::Pages) {
            pages->open(text);
            pages->select(0, 0);
            // Searches from the start for the first character that is not black. This works
            // because the document is opened all in black and the word highlight lights one word
            // at a time.
            pages->afterCall = [this](const QString &name) {
                if (name != QLatin1String("colourword")
                    && name != QLatin1String("highlightwordandunhighlightprevious"))
                    return;
                // The lit word is the one whose colour is no longer black.
                for (qsizetype i = 0; i < pages->body.size(); ++i)
                    if (pages->body.format(i).colour != docapps::Rgb {}) {
                        litColours.append(pages->body.format(i).colour);
                        return;
                    }
            };
        } else {
            // addSlide appends, so without clearing, the second pass would also read the slide of
            // the first.
            ppt->slides.clear();
            ppt->addSlide({ text });
            ppt->afterCall = [this](const QString &name) {
                if (name != QLatin1String("colourword"))
                    return;
                for (const docapps::Rgb &c : slideColours(*ppt))
                    if (c != docapps::Rgb {}) {
                        litColours.append(c);
                        return;
                    }
            };
        }
    }
    QList<docapps::Rgb> litColours;
};

TEST_P(HighlightColourPassTest, ANewHighlightTextColourLightsTheWordsOfTheNextPass)
{
    const Apps front = GetParam().front;
    useVoice(Engine::System);
    facets::reading(w()).highlightType = Highlight::Word;
    facets::highlightControls(w()).rctTextColour.setFillColor(fw::Color(0x01FFFFFFu));

    // Word and Pages take 16-bit components, PowerPoint 8-bit ones.
    const int scale = front == Apps::PowerPoint ? 1 : 257;

    // The libraries were built in the settings' blue.
    openAndWatch(front);
    play(front);
    ASSERT_TRUE(runPass());
    ASSERT_FALSE(litColours.isEmpty());
    // Not reached as a separate step for each word: all the recorded steps must show the same
    // blue, 255 in PowerPoint and 255 * 257 = 65535 in the others.
    for (const docapps::Rgb &c : litColours)
        EXPECT_EQ(c, (docapps::Rgb { 0, 0, 255 * scale }));

    // No library is set up again by the test after this, so Play itself has to bring the new
    // colour in. Red C0 is 192, and 192 * 257 gives 49344 for Word and Pages.
    pickHighlightTextColour(0x00C01020u);
    openAndWatch(front);
    play(front);
    ASSERT_TRUE(runPass());
    ASSERT_FALSE(litColours.isEmpty());
    for (const docapps::Rgb &c : litColours)
        EXPECT_EQ(c, (docapps::Rgb { 0xC0 * scale, 0x10 * scale, 0x20 * scale }));
    EXPECT_TRUE(log().failures().isEmpty())
        << log().failures().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryModel, HighlightColourPassTest,
    ::testing::Values(ColourCase { "Word", Apps::Word }, ColourCase { "Pages", Apps::Pages },
        ColourCase { "PowerPoint", Apps::PowerPoint }),
    [](const ::testing::TestParamInfo<ColourCase> &param) {
        // The text becomes part of the test's name, which googletest limits to letters, digits and
        // underscores and wants to be unique.
        return std::string(param.param.what);
    });

TEST_F(ReadingPassTest, ASlideSelectionIsReadOnceWithoutColouring)
{
    useVoice(Engine::Cerence);
    facets::reading(w()).highlightType = Highlight::Word;
    ppt->addSlide({ QStringLiteral("One two three. Four five.") });
    ppt->selectionType = docapps::PowerPointApplication::SelectionType::Text;
    ppt->selectionOffset = 5;
    ppt->selectionLength = 9;
    // The colours are compared afterwards, so any highlight over the selection, even one taken off
    // late, would show.
    const QList<docapps::Rgb> before = slideColours(*ppt);
    play(Apps::PowerPoint);
    ASSERT_TRUE(runPass());
    EXPECT_TRUE(facets::reading(w()).wordTextSelected);
    EXPECT_EQ(ppt->count(QStringLiteral("colourword")), 0);
    EXPECT_EQ(ppt->count(QStringLiteral("movetonextslide")), 0);
    EXPECT_EQ(slideColours(*ppt), before);
}

INSTANTIATE_TEST_SUITE_P(EveryEngineAndHighlight, PowerPointPassTest,
    ::testing::Values(PassCase { Engine::Cerence, Highlight::Sentence },
        PassCase { Engine::System, Highlight::Word }, PassCase { Engine::Cerence, Highlight::Word },
        PassCase { Engine::Acapela, Highlight::Paragraph },
        PassCase { Engine::CereProc, Highlight::Word }));

// ---------------------------------------------------------------------------------------------
// Any other application

// Records what reaches the engine and with which status, in place of the engines.
class RecordingSpeech : public ReadingSpeech
{
public:
    void cerenceSpeak(frmMain &w, const QString &text) override { record(w, text); }
    // Silent unless a test supplies the function; Stop asks this while it waits for the engine to
    // go quiet.
    bool cerenceIsSpeaking(frmMain &) override { return sounding && sounding(); }
    void cerenceStop(frmMain &) override { }
    void systemSpeak(frmMain &w, const QString &text) override { record(w, text); }
    void cereprocSpeak(frmMain &w, const QString &text) override { record(w, text); }
    bool cereprocIsSpeaking(frmMain &) override { return false; }
    // Counted, because a test checks that a new utterance does not stop the one before it.
    void cereprocStop(frmMain &) override { ++cereprocStops; }
    int cereprocStops = 0;
    bool systemIsSpeaking(frmMain &) override { return false; }
    void systemStop(frmMain &) override { }
    // What was true at the moment the engine was called. Much of it changes right afterwards, such
    // as the clipboard, so it cannot be read later.
    struct Spoken
    {
        QString text;
        Status status;
        std::int64_t atMs;
        QString clipboard;  // its text as the voice was called
        bool listMade = false;  // the word list was made before the call
    };
    std::vector<Spoken> spoken;
    bool fail = false;  // the engine call fails
    std::function<bool()> sounding;  // whether the engine still sounds; never without

private:
    void record(frmMain &w, const QString &text)
    {
        // Thrown before anything is recorded, so a failing call leaves spoken empty.
        if (fail)
            throw std::runtime_error("the engine failed");
        fw::Clipboard board;
        spoken.push_back({ text, facets::speaking(w).currentVoiceStatus, fw::nowMs(), board.Text(),
            facets::reading(w).wordsToSpeak.has_value() });
    }
};

// Replaces the engines by a recorder, so copied text can be followed on the test clock: Play
// copies and starts the clipboard timer, and the timer hands the text to the voice.
class OtherApplicationTest : public ReadingPassTest
{
protected:
    void SetUp() override
    {
        ReadingPassTest::SetUp();
        // The start-up would otherwise run in the middle of a case, wherever its clock has come
        // to, and silence nothing while it runs; these cases need none of it.
        facets::launch(w()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        auto v = std::make_shared<TTSVoice>();
        v->voiceType = VoiceTypes::Cerence;
        facets::voiceSelection(w()).currentVoice = v;
        auto r = std::make_unique<RecordingSpeech>();
        // The facet takes ownership in the next line; this pointer is only for looking at the
        // record and is good as long as the facet keeps the object.
        speech = r.get();
        facets::speaking(w()).readingSpeech = std::move(r);
        // Wraps the timer's own action to note when it fired, and still calls it, since that is
        // what speaks the text.
        facets::windowControls(w()).tmrClipboard.Action = [this] {
            firedAtMs = fw::nowMs();
            facets::readingClipboard(w()).tmrClipboard_Action();
        };
    }
    RecordingSpeech *speech = nullptr;
    std::int64_t firedAtMs = -1;
};

TEST_F(OtherApplicationTest, TheSelectionIsSpokenLaterWithStatusFourAndTheClipboardIsAsItWas)
{
    {
        // Two flavours are put on the clipboard, so giving back only the text would be noticed.
        fw::Clipboard board;
        board.setRawData(QStringLiteral("text/plain"), "the user's own");
        board.setRawData(QStringLiteral("image/png"), QByteArray("\x89PNG-data", 9));
        board.Close();
    }
    // The carriage return comes out as a space in the spoken text.
    selection->primary = QStringLiteral("Selected\rwords.");
    const std::int64_t start = fw::nowMs();
    play(Apps::Other);
    EXPECT_EQ(selection->controlCs, 0);  // what the user selected is read, not copied
    EXPECT_TRUE(speech->spoken.empty());  // Play itself ends the pass at once
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
    // Enough for the clipboard timer to fire; until then nothing has reached the voice.
    clock().advance(200);
    ASSERT_EQ(speech->spoken.size(), 1u);
    EXPECT_EQ(speech->spoken[0].text, QStringLiteral("Selected words."));
    EXPECT_EQ(speech->spoken[0].status, Status::ClipboardText);
    EXPECT_GE(firedAtMs - start, 200);
    fw::Clipboard board;
    EXPECT_EQ(board.Text(), QStringLiteral("the user's own"));
    EXPECT_EQ(board.RawData(QStringLiteral("image/png")), QByteArray("\x89PNG-data", 9));
    // Nothing may be left waiting, or a later copy could give back an outdated clipboard.
    EXPECT_FALSE(facets::readingClipboard(w()).clipboardToRestore.has_value());
}

TEST_F(OtherApplicationTest, TheUsersClipboardIsGivenBackOnceTheVoiceHasTheTextEvenIfItFails)
{
    for (const bool fails : { false, true }) {
        SCOPED_TRACE(fails);
        speech->spoken.clear();
        // In the failing round the engine call throws, and the clipboard has to come back all the
        // same.
        speech->fail = fails;
        {
            fw::Clipboard board;
            board.setText(QStringLiteral("the user's own"));
        }
        selection->primary = QStringLiteral("Selected words.");
        play(Apps::Other);
        clock().advance(200);
        if (!fails) {
            // The first sound waits for nothing of the giving back.
            ASSERT_EQ(speech->spoken.size(), 1u);
            // The selection is on the clipboard while the voice is called, and the user's text
            // only afterwards; together with the check below this fixes the order.
            EXPECT_EQ(speech->spoken[0].clipboard, QStringLiteral("Selected words."));
        }
        fw::Clipboard board;
        EXPECT_EQ(board.Text(), QStringLiteral("the user's own"));
        EXPECT_FALSE(facets::readingClipboard(w()).clipboardToRestore.has_value());
    }
}

TEST_F(OtherApplicationTest, APlayPressedWhileTheTimerHandsOnItsTextFindsTheUsersClipboard)
{
    // The system voice lets queued events run as it silences what it was saying: a Play
    // pressed then copies while the clipboard timer is handing its text to the voice.
    facets::voiceSelection(w()).currentVoice->voiceType = VoiceTypes::System;
    facets::voiceSelection(w()).nssp = std::make_shared<MyNSSpeechSynthesizerMBS>();
    {
        fw::Clipboard board;
        board.setText(QStringLiteral("the user's own"));
    }
    selection->primary = QStringLiteral("First.");
    bool pressAgain = true;
    // The first firing queues a second Play and then goes on as usual, so that Play runs inside
    // the hand-over. The exchange makes this happen once only.
    facets::windowControls(w()).tmrClipboard.Action = [&] {
        if (std::exchange(pressAgain, false))
            fw::post([&] {
                selection->primary = QStringLiteral("Second.");
                play(Apps::Other);
            });
        facets::readingClipboard(w()).tmrClipboard_Action();
    };
    play(Apps::Other);
    // The second Play starts a timer wait of its own, so the clock is moved on in steps until both
    // texts are out, ten at the most.
    for (int i = 0; i < 10 && speech->spoken.size() < 2; ++i)
        clock().advance(200);
    ASSERT_EQ(speech->spoken.size(), 2u);
    EXPECT_FALSE(pressAgain);
    EXPECT_EQ(speech->spoken[0].text, QStringLiteral("First."));
    EXPECT_EQ(speech->spoken[1].text, QStringLiteral("Second."));
    fw::Clipboard board;
    // The second copy must not have saved "First." as the user's clipboard and given that back.
    EXPECT_EQ(board.Text(), QStringLiteral("the user's own"));
}

TEST_F(OtherApplicationTest, TheWordListIsMadeOnceTheEngineHasTheTextUnlessTheHighlightNeedsIt)
{
    // The list comes first only where a document is read with one of the word highlights; copied
    // text does not need it first even when the word highlight is chosen.
    const struct
    {
        Status status;
        Highlight highlight;
        bool listFirst;
    } cases[] = {
        { Status::ClipboardText, Highlight::Word, false },
        { Status::ReadingDocument, Highlight::Sentence, false },
        { Status::ReadingDocument, Highlight::Word, true },
        { Status::ReadingDocument, Highlight::WordTrail, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.highlight));
        speech->spoken.clear();
        facets::reading(w()).highlightType = c.highlight;
        facets::speaking(w()).SpeakIt(
            QStringLiteral("One two three."), c.status, true, QStringLiteral("test"));
        ASSERT_EQ(speech->spoken.size(), 1u);
        EXPECT_EQ(speech->spoken[0].listMade, c.listFirst);
        // Made either way, before any word event can come.
        const auto &units = facets::reading(w()).wordsToSpeak;
        ASSERT_TRUE(units.has_value());
        ASSERT_EQ(units->size(), 3u);
        EXPECT_EQ(units->front()->contentString.trimmed(), QStringLiteral("One"));
        // Before the first unit: the first word event moves it to 0.
        EXPECT_EQ(facets::reading(w()).wordsToSpeakIndex, -1);
    }
}

TEST_F(OtherApplicationTest, PlaysUsageEventGoesOutOnceThePieceIsOnItsWay)
{
    GlobalMod::state().canUseGA = true;
    macos::setReachabilityResponder([](const QString &) {
        return std::optional<std::uint32_t>(2);
    });
    struct Sent
    {
        QString screen;
        // How many texts the voice had been given when the event went out, which shows which of
        // the two came first.
        std::size_t spokenBefore;
        QString voice;
        QString voiceType;
    };
    std::vector<Sent> sent;
    GoogleAnalyticsMod::setEventPoster([&](const GoogleAnalyticsMod::UsageEvent &e) {
        if (e.name == QLatin1String("PlayStarted"))
            sent.push_back(
                { e.parameters.Value(QStringLiteral("screen")).toString(), speech->spoken.size(),
                    e.parameters.Value(QStringLiteral("speech_voice")).toString(),
                    e.parameters.Value(QStringLiteral("speech_voice_type")).toString() });
    });
    // Takes both hooks off even when an assertion leaves the test early. It is declared after the
    // list the hook writes to, so it is destroyed before it.
    struct Restore
    {
        ~Restore()
        {
            GoogleAnalyticsMod::setEventPoster(nullptr);
            macos::setReachabilityResponder(nullptr);
        }
    } restore;

    // Copied text: the event goes out during the clipboard timer's wait, once, with the voice
    // as it was when Play was pressed.
    GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("gedit");
    const auto voice = facets::voiceSelection(w()).currentVoice;
    voice->voiceName = QStringLiteral("Pressed with");
    selection->primary = QStringLiteral("Selected words.");
    play(Apps::Other);
    EXPECT_TRUE(sent.empty());
    // The event is sent after this change, so it must have taken the voice's name when Play was
    // pressed.
    voice->voiceName = QStringLiteral("Chosen later");
    clock().advance(200);
    ASSERT_EQ(speech->spoken.size(), 1u);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].screen, QStringLiteral("gedit"));
    // None yet: the event left during the wait, before the timer spoke.
    EXPECT_EQ(sent[0].spokenBefore, 0u);
    EXPECT_EQ(sent[0].voice, QStringLiteral("Pressed with"));
    EXPECT_EQ(sent[0].voiceType, voice->GetVoiceTypeString());

    // A Word document: its piece is handed to the voice within Play, the event after it, with
    // the application Play was pressed in.
    GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("Microsoft Word");
    facets::reading(w()).highlightType = Highlight::Sentence;
    word->open(QStringLiteral("Doc"), QStringLiteral("One two three. Four five."));
    play(Apps::Word);
    ASSERT_EQ(speech->spoken.size(), 2u);
    // The piece is with the voice already, but the event still waits for the next turn of the
    // clock.
    EXPECT_EQ(sent.size(), 1u);
    // Another application comes to the front before the event leaves; it must still name the one
    // in which Play was pressed.
    GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("Finder");
    clock().advance(1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].screen, QStringLiteral("Microsoft Word"));
    EXPECT_EQ(sent[1].spokenBefore, 2u);
}

// Uses the real maths engine on two formulas in two notations, and expects each to be spoken in
// its place in the sentence.
TEST_F(OtherApplicationTest, MathsInTheTextIsSpokenAsTheEngineReadsIt)
{
    MathsMod::state().speechEngineEXE = fw::FolderItem(QStringLiteral(LECTAVO_MATHS_ENGINE));
    GlobalMod::state().appLanguage = QStringLiteral("en");
    facets::speaking(w()).SpeakIt(
        QStringLiteral("The area is <math><mi>π</mi><msup><mi>r</mi><mn>2</mn></msup>"
                       "</math> and x%5E2~latex is more."),
        Status::ClipboardText, true, QStringLiteral("test"));
    ASSERT_EQ(speech->spoken.size(), 1u);
    EXPECT_EQ(
        speech->spoken[0].text, QStringLiteral("The area is pi r squared and x squared is more."));
}

TEST_F(OtherApplicationTest, ATextOfManyFormulasCostsOneEngineRun)
{
    // The stand-in engine counts its runs; the text is split into words and converted whole.
    MathsMod::state().speechEngineEXE = fw::FolderItem(QStringLiteral(LECTAVO_FAKE_MATHS_ENGINE));
    const QString record = path(QStringLiteral("engine-record.json"));
    // Every formula is answered with "s", so the expected text can be written down without any
    // maths.
    setEnv("LECTAVO_FAKE_ENGINE_ANSWER", QStringLiteral("{\"speech\":\"s\"}"));
    setEnv("LECTAVO_FAKE_ENGINE_RECORD", record);
    // Two formulas in each of 100 rounds make 200, and the recorded number of runs must still be
    // 1.
    QString text;
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("a <math><mn>%1</mn></math> b %1~latex ").arg(i);
    facets::speaking(w()).SpeakIt(text, Status::ClipboardText, true, QStringLiteral("test"));
    ASSERT_EQ(speech->spoken.size(), 1u);
    EXPECT_EQ(speech->spoken[0].text, QStringLiteral("a s b s ").repeated(100).trimmed());
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(f.readAll()).object().value("runs").toInteger(), 1);
}

// Play in a Word document with only a caret and no highlight has nothing to read from the
// caret: it says once that the text must be selected, and reads nothing of the document.
TEST_F(OtherApplicationTest, PlayAtACaretInWordWithoutAHighlightSaysOnceThatNothingIsSelected)
{
    facets::reading(w()).highlightType = Highlight::None;
    // The text is there, but only a caret stands in it, so there is something the pass could read
    // by mistake.
    word->open(QStringLiteral("Doc"), QStringLiteral("One two three. Four five."));
    word->select(4, 4);
    play(Apps::Word);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return !speech->spoken.empty();
    }));
    // Leaves room for a second utterance, without which the count of one would prove little.
    settle();
    ASSERT_EQ(speech->spoken.size(), 1u);
    EXPECT_EQ(speech->spoken[0].text, App::strErrorNoTextSelected());
    EXPECT_EQ(word->count(QStringLiteral("nextsentence")), 0);
    EXPECT_EQ(word->count(QStringLiteral("nextparagraph")), 0);
    EXPECT_EQ(word->count(QStringLiteral("getsentencetext")), 0);
}

TEST_F(OtherApplicationTest, AFaultOfTheMathsInWordsTextIsToldOnce)
{
    MathsMod::state().speechEngineEXE = fw::FolderItem(QStringLiteral(LECTAVO_MATHS_ENGINE));
    QStringList shown;
    // Collects the messages instead of showing them, and answers as if the action button had been
    // pressed.
    fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *) {
        shown.push_back(d.Message);
        return fw::MessageDialog::Buttons::Action;
    });
    // Word's text is converted for its word list and again for the engine.
    facets::reading(w()).currentSpeakingApplication = Apps::Word;
    facets::reading(w()).highlightType = Highlight::Sentence;
    facets::speaking(w()).SpeakIt(
        QStringLiteral("See <math><mfrac><mi>a</mi></mfrac></math> here."), Status::ClipboardText,
        true, QStringLiteral("test"));
    // Taken off before the checks, because the hook refers to a list that lives only in this test.
    fw::setMessageDialogResponder(nullptr);
    EXPECT_EQ(shown, QStringList({ "Error: (01) <mfrac> needs 2 parts, not 1" }));
    ASSERT_EQ(speech->spoken.size(), 1u);
    // The faulty formula is left out and the spaces on both its sides remain.
    EXPECT_EQ(speech->spoken[0].text, QStringLiteral("See  here."));
}

TEST_F(OtherApplicationTest, CitationsAreLeftOutOfEverythingButAWordByWordReading)
{
    facets::speechControls(w()).chkSkipReferences.setVisible(true);
    facets::speechControls(w()).chkSkipReferences.setValue(true);
    facets::speaking(w()).SpeakIt(QStringLiteral("As shown [12] here."), Status::ClipboardText,
        false, QStringLiteral("test"));
    facets::reading(w()).highlightType = Highlight::Word;
    facets::reading(w()).currentSpeakingApplication = Apps::Other;
    facets::speaking(w()).SpeakIt(QStringLiteral("As shown [12] here."), Status::ReadingDocument,
        false, QStringLiteral("test"));
    ASSERT_EQ(speech->spoken.size(), 2u);
    // Only the bracketed number goes; the two spaces around it stay. Below, with the word
    // highlight in a document, the citation is kept.
    EXPECT_EQ(speech->spoken[0].text, QStringLiteral("As shown  here."));
    EXPECT_EQ(speech->spoken[1].text, QStringLiteral("As shown [12] here."));
    facets::speaking(w()).ShutUp(QStringLiteral("test"));
}

TEST_F(OtherApplicationTest, AnAlternativeTextIsSpokenAsItsWordsWithItsFullStop)
{
    facets::reading(w()).highlightType = Highlight::Word;
    facets::reading(w()).currentSpeakingApplication = Apps::Word;
    facets::input(w()).currentApplicationType = Apps::Word;
    const QString picture
        = QStringLiteral("A__altTextWordSplit__red__altTextWordSplit__car__altTextFullStop__");
    // Supplies the word list directly, with the separator between its entries, so no document has
    // to be open.
    facets::segmentation(w()).wordListFeed = [picture]() -> QString {
        return QStringLiteral("See   |*|   ") + picture;
    };
    facets::speaking(w()).SpeakIt(
        QStringLiteral("See ") + picture, Status::ReadingDocument, false, QStringLiteral("test"));
    ASSERT_EQ(speech->spoken.size(), 1u);
    // The markers inside the picture's text come out as spaces and a full stop and are not
    // themselves spoken.
    EXPECT_EQ(speech->spoken[0].text, QStringLiteral("See A red car."));
    facets::speaking(w()).ShutUp(QStringLiteral("test"));
}

TEST_F(OtherApplicationTest, ASwedishVoiceSaysTheNameOfASingleLetterOfFiveInEitherCase)
{
    fw::DesktopPopupMenu &voices = facets::speechControls(w()).cboVoiceName;
    facets::languages(w()).switchingLanguageProfiles = true;  // no voice is made current
    // The language is given by the text after the voice's name in the menu row, so the row has to
    // be added and selected for the voice to count as Swedish.
    voices.AddRow(QStringLiteral("Vantra Alva - ") + AppTexts::strVoiceLanguage_sv());
    voices.setSelectedRowIndex(voices.LastRowIndex());
    facets::languages(w()).switchingLanguageProfiles = false;
    // "S" and "g" are among the letters that get a full stop, each in the case it was typed; "b"
    // is not and goes out bare.
    for (const char *letter : { "S", "g", "b" })
        facets::speaking(w()).SpeakIt(
            QString::fromLatin1(letter), Status::TypingEchoLetter, false, QStringLiteral("test"));
    ASSERT_EQ(speech->spoken.size(), 3u);
    EXPECT_EQ(speech->spoken[0].text, QStringLiteral("S."));
    EXPECT_EQ(speech->spoken[1].text, QStringLiteral("g."));
    EXPECT_EQ(speech->spoken[2].text, QStringLiteral("b"));
    facets::speaking(w()).ShutUp(QStringLiteral("test"));
}

TEST_F(OtherApplicationTest, ACopyOfRichTextIsTakenFromItsHtmlFlavour)
{
    // The two flavours hold different words, so the result shows which one was used. The tags are
    // gone and the entity has become its character.
    selection->copies = QStringLiteral("the plain flavour");
    selection->copiesHtml = "<p>Rich <b>text</b> &amp; more</p>";
    EXPECT_EQ(facets::readingClipboard(w()).PressCopy(), QStringLiteral("Rich text & more"));
    EXPECT_EQ(selection->controlCs, 1);
}

TEST_F(OtherApplicationTest, ACereProcVoiceIsNotStoppedBeforeItsNextUtteranceAsItStopsItself)
{
    auto v = std::make_shared<TTSVoice>();
    v->voiceType = VoiceTypes::CereProc;
    facets::voiceSelection(w()).currentVoice = v;
    for (const char *text : { "First words.", "Second words." })
        facets::speaking(w()).SpeakIt(
            QString::fromLatin1(text), Status::ClipboardText, false, QStringLiteral("test"));
    ASSERT_EQ(speech->spoken.size(), 2u);
    // The second utterance followed the first without a stop. ShutUp has no utterance to follow
    // and therefore does call it, once.
    EXPECT_EQ(speech->cereprocStops, 0);
    facets::speaking(w()).ShutUp(QStringLiteral("test"));
    EXPECT_EQ(speech->cereprocStops, 1);
}

TEST_F(OtherApplicationTest, ControlCIsTheFallbackAndNeverReachesATerminal)
{
    // Nothing is selected in this case, so Play has to ask the front application for a copy.
    selection->copies = QStringLiteral("copied");
    play(Apps::Other);
    EXPECT_EQ(selection->controlCs, 1);
    // The program's key monitor must be listening again once the copy is done.
    EXPECT_TRUE(facets::input(w()).listenForKeyPresses);
    clock().advance(200);
    ASSERT_EQ(speech->spoken.size(), 1u);
    EXPECT_EQ(speech->spoken[0].text, QStringLiteral("copied"));

    // In a terminal Control-C interrupts the running program, so the count must stay at 1 after
    // this Play.
    selection->windowClass = QStringLiteral("gnome-terminal-server Gnome-terminal");
    play(Apps::Other);
    EXPECT_EQ(selection->controlCs, 1);
    clock().advance(200);
    // Nothing copied: only the reason is spoken.
    ASSERT_EQ(speech->spoken.size(), 2u);
    EXPECT_EQ(speech->spoken[1].text, App::strErrorNoTextSelected());
}

// A stopped application would copy only once it goes on, over the clipboard the program has
// given back by then: it is sent no Control-C, and Play says nothing is selected.
TEST_F(OtherApplicationTest, ControlCNeverReachesAStoppedApplication)
{
    selection->copies = QStringLiteral("copied");
    selection->stopped = true;
    play(Apps::Other);
    // No keys were sent, and the monitor must be listening all the same.
    EXPECT_EQ(selection->controlCs, 0);
    EXPECT_TRUE(facets::input(w()).listenForKeyPresses);
    clock().advance(200);
    ASSERT_EQ(speech->spoken.size(), 1u);
    EXPECT_EQ(speech->spoken[0].text, App::strErrorNoTextSelected());
    EXPECT_EQ(
        logged(QStringLiteral("frmMain.PressCopy: no Control-C to a stopped application")), 1);
}

// What Play tells the system voice it will most likely speak is what the clipboard timer then
// hands it, for the texts whose speech can be known ahead; for others it tells nothing.
TEST_F(OtherApplicationTest, TheLikelySpeechOfCopiedTextIsWhatTheTimerHandsTheSystemVoice)
{
    facets::voiceSelection(w()).currentVoice->voiceType = VoiceTypes::System;
    facets::voiceSelection(w()).nssp = std::make_shared<MyNSSpeechSynthesizerMBS>();
    const QString cases[] = {
        QStringLiteral("Selected words."),
        QStringLiteral("  Lines\r\nof text\rand more  "),
        QStringLiteral("A <math><mi>x</mi></math> left out."),
        QStringLiteral("Nothing but. "),
    };
    for (const QString &copied : cases) {
        SCOPED_TRACE(copied.toStdString());
        speech->spoken.clear();
        selection->primary = copied;
        play(Apps::Other);
        // Worked out from the same text the timer will take, before the timer fires, so the two
        // can be compared.
        const QString likely = facets::speaking(w()).LikelyClipboardSpeech(
            facets::readingClipboard(w()).oldClipBoardText);
        clock().advance(200);
        ASSERT_EQ(speech->spoken.size(), 1u);
        // Without this check, an engine that was told nothing could pass for agreement.
        EXPECT_FALSE(likely.isEmpty());
        EXPECT_EQ(likely, speech->spoken[0].text);
    }
    // Nothing for a text the maths engine converts, nor for one too long to work out ahead.
    EXPECT_TRUE(facets::speaking(w())
                    .LikelyClipboardSpeech(QStringLiteral("x%5E2~latex is more."))
                    .isEmpty());
    // Shows the limit from both sides: 200 times "Word " is 1000 characters and too long, 100
    // times is 500 and still worked out.
    EXPECT_TRUE(facets::speaking(w())
                    .LikelyClipboardSpeech(QStringLiteral("Word ").repeated(200))
                    .isEmpty());
    EXPECT_FALSE(facets::speaking(w())
                     .LikelyClipboardSpeech(QStringLiteral("Word ").repeated(100))
                     .isEmpty());
    // Another engine is told nothing.
    facets::voiceSelection(w()).currentVoice->voiceType = VoiceTypes::Cerence;
    EXPECT_TRUE(
        facets::speaking(w()).LikelyClipboardSpeech(QStringLiteral("Selected words.")).isEmpty());
}

// The system voice makes the copied text's first sound during the clipboard timer's wait and
// starts the timer's utterance with it; the words are all heard and the pass ends.
TEST_F(ReadingPassTest, CopiedTextsFirstSoundIsMadeDuringTheClipboardTimersWait)
{
    qputenv("LECTAVO_AUDIO", "null-fast");
    useVoice(Engine::System);
    // The probe runs while this test waits, so the two flags are guarded by the mutex and the
    // count of uses is atomic.
    std::mutex m;
    std::condition_variable changed;
    bool made = false, released = false;
    std::atomic<int> used { 0 };
    // Holds the making of the sound ahead at the point where it is ready, so the timer can be
    // shown to start its utterance while that sound already exists.
    macos::NSSpeechSynthesizerMBS::setTimingProbe(
        [&](macos::NSSpeechSynthesizerMBS::TimingMark mark, std::int64_t, std::int64_t) {
            if (mark == macos::NSSpeechSynthesizerMBS::TimingMark::SoundAheadUsed)
                ++used;
            if (mark != macos::NSSpeechSynthesizerMBS::TimingMark::SoundMadeAhead)
                return;
            // Held until the timer has handed its text on, however slow the machine is.
            std::unique_lock lock(m);
            made = true;
            changed.notify_all();
            changed.wait(lock, [&] {
                return released;
            });
        });
    // Can be called more than once: the test calls it on its normal way, and Restore calls it
    // again.
    const auto release = [&] {
        std::lock_guard lock(m);
        released = true;
        changed.notify_all();
    };
    int words = 0;
    facets::speechEvents(w()).speechEventObserver = [&](const SpeechEventsFacet::SpeechEvent &e) {
        words += e.kind == SpeechEventsFacet::SpeechEvent::Kind::Word;
    };
    // If an assertion ends the test early, the probe would wait for ever for its release. So the
    // release comes first, and then the hooks that refer to this test's variables are removed.
    struct Restore
    {
        std::function<void()> release;
        frmMain &window;
        ~Restore()
        {
            release();
            facets::speechEvents(window).speechEventObserver = nullptr;
            macos::NSSpeechSynthesizerMBS::setTimingProbe(nullptr);
        }
    } restore { release, w() };
    selection->primary = QStringLiteral("Selected words to read.");
    play(Apps::Other);
    {
        // Real time, not the test clock: the sound is made while this thread waits, ten seconds at
        // the most.
        std::unique_lock lock(m);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] {
            return made;
        }));
    }
    // The timer hands over its text while the first sound is still held; only then is the sound
    // let go.
    clock().advance(200);
    release();
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return !facets::voiceSelection(w()).nssp->isSpeaking();
    }));
    EXPECT_EQ(used.load(), 1);
    // All four words of the selection are reported, so starting with a ready-made sound loses
    // none.
    EXPECT_EQ(words, 4);
}

TEST_F(OtherApplicationTest, NothingSelectedSaysSoAndTheClipboardIsKept)
{
    {
        fw::Clipboard board;
        board.setText(QStringLiteral("kept"));
    }
    // Nothing is selected and the copy brings nothing, so the text already on the clipboard is the
    // only one around. It must not be taken for a copy.
    play(Apps::Other);
    clock().advance(200);
    // Play reads or says why not: nothing of the user's clipboard, only the reason.
    ASSERT_EQ(speech->spoken.size(), 1u);
    EXPECT_EQ(speech->spoken.front().text, App::strErrorNoTextSelected());
    EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("kept"));
}

// A selection longer than one utterance takes, of numbered words.
QString numberedWords(qsizetype atLeast)
{
    QString text;
    // Goes on until the text is long enough and may exceed it by the last word. Every tenth word
    // ends a sentence and a line: "w9 w10." and then "w11". The numbers make each word unique, so
    // one lost or spoken twice is noticed.
    for (int i = 1; text.size() < atLeast; ++i)
        text += QStringLiteral("w") + QString::number(i)
            + (i % 10 == 0 ? QStringLiteral(".\r\n") : QStringLiteral(" "));
    return text;
}

QStringList wordsOf(const QString &text)
{
    // Full stops count as separators like blanks, so "w10." and "w10" compare equal and line ends
    // leave no empty entries.
    static const QRegularExpression space(QStringLiteral("[\\s.]+"));
    return text.split(space, Qt::SkipEmptyParts);
}

TEST_F(OtherApplicationTest, ASelectionLongerThanAnUtteranceIsSpokenWholeAPieceAtATime)
{
    {
        fw::Clipboard board;
        board.setText(QStringLiteral("the user's own"));
    }
    // Long enough that it cannot go out as one utterance and needs several pieces.
    selection->primary = numberedWords(CopiedTextPieces::kWhole + 2 * CopiedTextPieces::kMost);
    play(Apps::Other);
    clock().advance(200);
    QStringList heard;
    // Goes on as long as each reported end has brought exactly one more piece; the bound of 100
    // keeps a repeating piece from looping for ever.
    for (std::size_t piece = 0; piece < 100 && speech->spoken.size() == piece + 1; ++piece) {
        SCOPED_TRACE(piece);
        // Used only up to the reported end below, which can add to the list and so move its
        // elements.
        const auto &spoken = speech->spoken.back();
        EXPECT_EQ(spoken.status, Status::ClipboardText);
        EXPECT_LE(spoken.text.size(), CopiedTextPieces::kMost);
        EXPECT_FALSE(spoken.text.contains(QLatin1Char('\r')));
        // The selection is never put on the clipboard.
        EXPECT_FALSE(spoken.clipboard.contains(QStringLiteral("w1 ")));
        // The words listed for the piece being spoken are its own, from its first to its last.
        const QStringList words = wordsOf(spoken.text);
        const auto &units = facets::reading(w()).wordsToSpeak;
        ASSERT_TRUE(units.has_value());
        // The word list is made anew for each piece; one left from the piece before would have
        // other words at its ends.
        ASSERT_EQ(units->size(), std::size_t(words.size()));
        EXPECT_EQ(wordsOf(units->front()->contentString), QStringList { words.front() });
        EXPECT_EQ(wordsOf(units->back()->contentString), QStringList { words.back() });
        heard += words;
        facets::speechEvents(w()).VoiceDidFinishSpeaking();
    }
    EXPECT_GT(
        speech->spoken.size(), std::size_t(CopiedTextPieces::kWhole / CopiedTextPieces::kMost));
    // The pieces joined together are the selection, in order, with nothing missing and nothing
    // twice.
    EXPECT_EQ(heard, wordsOf(selection->primary));
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
    EXPECT_EQ(facets::speaking(w()).copiedPieces.held(), 0);
    EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("the user's own"));
}

TEST_F(OtherApplicationTest, ASelectionOfOneUtteranceOrLessIsSpokenWholeAsItWas)
{
    // The largest size that is still spoken whole, and one character more.
    for (const qsizetype size : { CopiedTextPieces::kWhole, CopiedTextPieces::kWhole + 1 }) {
        SCOPED_TRACE(size);
        speech->spoken.clear();
        // size - 2 letters, a space and one more letter make exactly size characters, with the
        // only space just before the last letter.
        selection->primary = QStringLiteral("a").repeated(size - 2) + QStringLiteral(" b");
        play(Apps::Other);
        clock().advance(200);
        ASSERT_EQ(speech->spoken.size(), 1u);
        const bool whole = size <= CopiedTextPieces::kWhole;
        // A longer one is cut hard: it has no space before its last letter.
        EXPECT_EQ(speech->spoken[0].text.size(), whole ? size : CopiedTextPieces::kMost);
        // Only a text of one utterance is on the clipboard while it is spoken.
        EXPECT_EQ(speech->spoken[0].clipboard == selection->primary, whole);
        facets::speechEvents(w()).VoiceDidFinishSpeaking();
        // The end of the first piece brings the rest of the longer text, and nothing for the
        // shorter one.
        EXPECT_EQ(speech->spoken.size(), whole ? 1u : 2u);
        facets::speaking(w()).PressStop(QStringLiteral("test"), true);
    }
}

TEST_F(OtherApplicationTest, StopOrOtherSpeechEndsALongSelectionsReadingAndLetsItGo)
{
    // Three ways to break off a long reading: a stop, other speech, and a new Play that finds
    // nothing to copy.
    const struct
    {
        const char *what;
        std::function<void(frmMain &)> interrupt;
    } cases[] = {
        { "the user's Stop",
            [](frmMain &w) {
                facets::speaking(w).PressStop(QStringLiteral("test"), true);
            } },
        { "a word echoed as it is typed",
            [](frmMain &w) {
                facets::speaking(w).SpeakIt(
                    QStringLiteral("typed"), Status::TypingEchoWord, false, QStringLiteral("test"));
            } },
        { "the next Play's copy, of nothing",
            [this](frmMain &) {
                selection->primary.clear();
                play(Apps::Other);
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        speech->spoken.clear();
        selection->primary = numberedWords(CopiedTextPieces::kWhole * 2);
        play(Apps::Other);
        clock().advance(200);
        ASSERT_EQ(speech->spoken.size(), 1u);
        // Makes sure there is something left to let go of, as the checks after the interruption
        // would otherwise hold anyway.
        ASSERT_GT(facets::speaking(w()).copiedPieces.held(), 0);
        c.interrupt(w());
        EXPECT_FALSE(facets::speaking(w()).copiedPieces.loaded());
        EXPECT_EQ(facets::speaking(w()).copiedPieces.held(), 0);
        // The silenced piece's end, or the echo's, carries nothing on.
        const std::size_t before = speech->spoken.size();
        facets::speechEvents(w()).VoiceDidFinishSpeaking();
        clock().advance(200);
        // An interruption may cause speech of its own, so new texts are allowed, but not one that
        // begins like a numbered word.
        for (std::size_t i = before; i < speech->spoken.size(); ++i)
            EXPECT_FALSE(speech->spoken[i].text.startsWith(QStringLiteral("w"))) << i;
        facets::speaking(w()).PressStop(QStringLiteral("test"), true);
    }
}

TEST_F(OtherApplicationTest, ASelectionThatCouldNotBeReadReadsNothingAndSendsNoControlC)
{
    // A selection that cannot be read is not the same as no selection: Control-C is not tried, and
    // the reason goes to the log.
    selection->error = QStringLiteral("the selection's owner went away during the transfer");
    play(Apps::Other);
    clock().advance(200);
    EXPECT_EQ(selection->controlCs, 0);
    ASSERT_EQ(speech->spoken.size(), 1u);
    EXPECT_EQ(speech->spoken.front().text, App::strErrorNoTextSelected());
    EXPECT_EQ(logged(QStringLiteral("frmMain.PressCopy: the selection could not be read: the "
                                    "selection's owner went away during the transfer")),
        1);
}

// The Control-C's copy is read as soon as the application has put it on the clipboard, and
// one that copies nothing holds the copy no longer than a copy takes; the program's events
// (its timers) run meanwhile. On the test clock, which the waits alone move on.
TEST_F(OtherApplicationTest, TheCopyIsReadOnceTheApplicationHasCopiedAndNoLaterThanItsBound)
{
    struct Case
    {
        int copyAtPoll;
        const char *read;
        int polls;
        std::int64_t waitedMs;
    };
    // The polls are 5 ms apart with the first at once: a copy at poll 3 has cost two waits, 10 ms,
    // and a copy that never comes gives up after 20 waits at poll 21, 100 ms.
    for (const Case &c :
        { Case { 0, "copied", 1, 0 }, Case { 3, "copied", 3, 10 }, Case { -1, "", 21, 100 } }) {
        SCOPED_TRACE(c.copyAtPoll);
        selection->copies = QStringLiteral("copied");
        selection->copyAtPoll = c.copyAtPoll;
        bool timerRan = false;
        std::int64_t timerRanAtPoll = -1;
        // Notes the first poll that finds the timer has run, which shows that events are handled
        // between polls and not only after the wait.
        selection->onPoll = [&](int poll) {
            if (timerRan && timerRanAtPoll < 0)
                timerRanAtPoll = poll;
        };
        fw::callLater(1, [&] {
            timerRan = true;
        });
        const std::int64_t start = fw::nowMs();
        EXPECT_EQ(facets::readingClipboard(w()).PressCopy(), QLatin1String(c.read));
        EXPECT_EQ(fw::nowMs() - start, c.waitedMs);
        EXPECT_EQ(selection->polls, c.polls);
        EXPECT_TRUE(facets::input(w()).listenForKeyPresses);
        if (c.copyAtPoll < 0) {
            // The program's timer came due during the wait and ran in it.
            EXPECT_EQ(timerRanAtPoll, 2);
            EXPECT_EQ(
                logged(QStringLiteral("frmMain.PressCopy: nothing was copied within 100 ms")), 1);
        }
        // Where the copy was there at once no time passed, so the timer is still pending. It runs
        // here, while the variables it refers to still exist.
        clock().advance(10);
    }
}

// An application that never copies leaves the user's clipboard as it was.
TEST_F(OtherApplicationTest, AControlCThatCopiesNothingGivesTheUsersClipboardBack)
{
    {
        fw::Clipboard board;
        board.setRawData(QStringLiteral("text/plain"), "the user's own");
        board.setRawData(QStringLiteral("image/png"), QByteArray("\x89PNG-data", 9));
        board.Close();
    }
    selection->copies = QStringLiteral("copied too late");
    // The application is asked but never answers, and the text set above never reaches the
    // clipboard.
    selection->copyAtPoll = -1;
    EXPECT_TRUE(facets::readingClipboard(w()).PressCopyKeepingClipboard().isEmpty());
    EXPECT_EQ(selection->controlCs, 1);
    fw::Clipboard board;
    EXPECT_EQ(board.Text(), QStringLiteral("the user's own"));
    // The picture is compared too: giving back only the text would lose it.
    EXPECT_EQ(board.RawData(QStringLiteral("image/png")), QByteArray("\x89PNG-data", 9));
}

// A Play or Check pressed while a copy waits for its application copies nothing of its own: a
// second copy would empty the clipboard the first reads, and save that emptied clipboard as
// the user's, to be given back over theirs.
TEST_F(OtherApplicationTest, APressHandledWhileACopyWaitsCopiesNothingOfItsOwn)
{
    {
        fw::Clipboard board;
        board.setText(QStringLiteral("the user's own"));
    }
    selection->copies = QStringLiteral("copied");
    selection->copyAtPoll = 3;
    // Starts with a text of its own, so that an empty value later proves the nested call was
    // really made.
    QString nested = QStringLiteral("not called");
    bool pressed = false;
    selection->onPoll = [&](int poll) {
        // Acts once only. A nested copy that did send Control-C would start the polls again at 1
        // and bring the hook back in here.
        if (poll != 1 || pressed)
            return;
        pressed = true;
        nested = facets::readingClipboard(w()).PressCopyKeepingClipboard();
        play(Apps::Other);
    };
    EXPECT_EQ(facets::readingClipboard(w()).PressCopyKeepingClipboard(), QStringLiteral("copied"));
    EXPECT_TRUE(nested.isEmpty());
    EXPECT_EQ(selection->controlCs, 1);
    EXPECT_FALSE(facets::readingClipboard(w()).clipboardToRestore.has_value());
    // Longer than the clipboard timer waits, so anything the refused Play had started would have
    // shown by now.
    clock().advance(400);
    EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("the user's own"));
    EXPECT_EQ(logged(QStringLiteral("frmMain.PressCopyKeepingClipboard: a copy is under way")), 1);
    EXPECT_EQ(logged(QStringLiteral("frmMain.PressPlay: a copy is under way")), 1);
    EXPECT_FALSE(facets::readingClipboard(w()).copyUnderWay());
}

// Stop gives the document back once the engine has gone quiet, and waits no longer than an
// engine takes to.
TEST_F(OtherApplicationTest, StopWaitsForTheEngineToGoQuietAndNoLonger)
{
    // An engine that is quiet at once, one that needs 30 ms, and one that never goes quiet.
    for (const std::int64_t quietAfterMs :
        { std::int64_t(0), std::int64_t(30), std::int64_t(-1) }) {
        SCOPED_TRACE(quietAfterMs);
        const std::int64_t start = fw::nowMs();
        speech->sounding = [&] {
            return quietAfterMs < 0 || fw::nowMs() - start < quietAfterMs;
        };
        facets::speaking(w()).Stop();
        // The wait ends with the sound, and after 200 ms at the latest if the sound does not end.
        EXPECT_EQ(fw::nowMs() - start, quietAfterMs < 0 ? 200 : quietAfterMs);
        EXPECT_FALSE(facets::reading(w()).playClicked);
    }
    // The function refers to variables of the loop, and TearDown silences the speech once more, so
    // it must not be left in place.
    speech->sounding = nullptr;
}

// Records the keystrokes sent to the front application, and whether the program's own key
// monitor was listening at each.
class RecordingKeys : public macos::KeyboardBackend
{
public:
    explicit RecordingKeys(frmMain &w)
        : w_(w)
    { }
    QString keyboardName() override { return QStringLiteral("test"); }
    QString textForKeyCode(std::int64_t, int) override { return {}; }
    bool pressKey(int charCode, std::int64_t keyCode) override
    {
        // Noted before the throw, so a key that could not be sent still appears in the record.
        record(QStringLiteral("key %1/%2").arg(charCode).arg(keyCode));
        if (failKeys)
            throw std::runtime_error("the key could not be sent");
        return true;
    }
    bool pressModifier(Modifier modifier, bool down) override
    {
        // Indexed by the modifier's value, so the order of the names has to follow the
        // enumeration.
        static const char *names[] = { "Shift", "Option", "Control", "Command" };
        record(QStringLiteral("%1 %2").arg(
            QLatin1String(names[int(modifier)]), QLatin1String(down ? "down" : "up")));
        return true;
    }
    QStringList presses;
    // Runs in step with presses: the entry at an index tells whether the monitor was on for that
    // key.
    QList<bool> heard;  // listenForKeyPresses at each press
    bool failKeys = false;

private:
    void record(const QString &press)
    {
        presses << press;
        heard << facets::input(w_).listenForKeyPresses;
    }
    // A reference, so the recorder must not be used once the window is gone.
    frmMain &w_;
};

class PasteTest : public ReadingPassTest
{
protected:
    void SetUp() override
    {
        ReadingPassTest::SetUp();
        keys = std::make_shared<RecordingKeys>(w());
        macos::RemoteControlMBS::setBackendForTesting(keys);
        // Starts out on, so a paste that switched it off and forgot to put it back would be
        // noticed.
        facets::input(w()).listenForKeyPresses = true;
    }
    std::shared_ptr<RecordingKeys> keys;
};

TEST_F(PasteTest, SendsControlVWhileTheKeyMonitorIsDeaf)
{
    facets::readingClipboard(w()).PressPaste();
    // Command is Control here; 118/9 is the letter v and its key.
    EXPECT_EQ(keys->presses, (QStringList { "Command down", "key 118/9", "Command up" }));
    // Off for all three events, releases included, so the program does not hear its own keystrokes
    // as the user's typing.
    EXPECT_EQ(keys->heard, (QList<bool> { false, false, false }));
    EXPECT_TRUE(facets::input(w()).listenForKeyPresses);
    EXPECT_EQ(logged(QStringLiteral("frmMain.PressPaste")), 1);
}

TEST_F(PasteTest, SendsNothingToATerminal)
{
    for (const char *terminal : { "xterm XTerm", "gnome-terminal-server Gnome-terminal" }) {
        // The class of the window in front is what the decision rests on, so it is all that
        // changes between the two rounds.
        selection->windowClass = QString::fromLatin1(terminal);
        facets::readingClipboard(w()).PressPaste();
        EXPECT_TRUE(keys->presses.isEmpty()) << terminal;
        EXPECT_TRUE(facets::input(w()).listenForKeyPresses);
    }
    // One line for each of the two terminals, so the refusal is logged every time.
    EXPECT_EQ(logged(QStringLiteral("frmMain.PressPaste: no Control-V to a terminal")), 2);
}

// It would paste once it goes on, whatever the clipboard holds by then.
TEST_F(PasteTest, SendsNothingToAStoppedApplication)
{
    selection->stopped = true;
    facets::readingClipboard(w()).PressPaste();
    EXPECT_TRUE(keys->presses.isEmpty());
    EXPECT_TRUE(facets::input(w()).listenForKeyPresses);
    EXPECT_EQ(
        logged(QStringLiteral("frmMain.PressPaste: no Control-V to a stopped application")), 1);
}

TEST_F(PasteTest, AKeyThatCannotBeSentLeavesNoKeyHeldAndTheMonitorListening)
{
    keys->failKeys = true;
    facets::readingClipboard(w()).PressPaste();
    // The key fails between pressing and releasing Command; without the release the modifier would
    // stay held for whatever the user types next.
    EXPECT_EQ(keys->presses, (QStringList { "Command down", "key 118/9", "Command up" }));
    EXPECT_EQ(keys->heard.last(), false);  // released before the monitor hears again
    EXPECT_TRUE(facets::input(w()).listenForKeyPresses);
    EXPECT_EQ(logged(QStringLiteral("frmMain.PressPaste Error (")), 1);
}

// Bringing an application to the front waits until it has the keyboard, for the keys that
// may follow, and no longer than a switch takes; none when it is in front already.
TEST_F(PasteTest, SwitchingToAnApplicationEndsOnceItHasTheKeyboard)
{
    // The test's own process is the one switched to, since it is sure to be running under this
    // name and its process number is known.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    struct Case
    {
        int inFrontAtAsk;  // -1: never
        std::int64_t waitedMs;
    };
    // In front at the first ask there is no wait; at the fourth ask 10 ms have passed; if it never
    // comes to the front, the switch gives up after 100 ms.
    for (const Case &c : { Case { 1, 0 }, Case { 4, 10 }, Case { -1, 100 } }) {
        SCOPED_TRACE(c.inFrontAtAsk);
        int asked = 0;
        // Reports no front process until the chosen ask, and this test's process from then on.
        macos::setFrontProcessProvider([&]() -> std::optional<std::int64_t> {
            ++asked;
            if (c.inFrontAtAsk > 0 && asked >= c.inFrontAtAsk)
                return std::int64_t(QCoreApplication::applicationPid());
            return std::nullopt;
        });
        const std::int64_t start = fw::nowMs();
        facets::readingClipboard(w()).SwitchToApp(name);
        EXPECT_EQ(fw::nowMs() - start, c.waitedMs);
    }
    // Without a name the application that was in front before the program comes back, the
    // one Play from the program's own window reads from.
    GlobalMod::state().lastApplicationName = name;
    // Replaces the provider of the loop, which refers to variables that are gone by now.
    macos::setFrontProcessProvider([]() -> std::optional<std::int64_t> {
        return std::int64_t(QCoreApplication::applicationPid());
    });
    log().clear();
    const std::int64_t start = fw::nowMs();
    facets::readingClipboard(w()).SwitchToApp(QString());
    EXPECT_EQ(fw::nowMs() - start, 0);
    EXPECT_EQ(logged(QStringLiteral("frmMain.SwitchToApp ") + name), 1);
    // With the focus on the program's own window, Play has to bring the earlier application back
    // before it reads, which the log line shows.
    facets::input(w()).lectavoHasFocus = true;
    log().clear();
    play(Apps::Other);
    EXPECT_EQ(logged(QStringLiteral("frmMain.SwitchToApp ") + name), 1);
    facets::input(w()).lectavoHasFocus = false;
    macos::setFrontProcessProvider(nullptr);
}

TEST(TerminalClasses, AreRecognised)
{
    // The strings hold two names, and spelling and letter case vary between terminals.
    for (const char *c : { "xterm XTerm", "konsole konsole", "kitty kitty", "alacritty Alacritty",
             "org.gnome.console kgx", "xfce4-terminal Xfce4-terminal" })
        EXPECT_TRUE(macos::isTerminalWindowClass(QString::fromLatin1(c))) << c;
    // An empty class, as when the window is not known, does not count as a terminal.
    for (const char *c : { "gedit Gedit", "libreoffice-writer libreoffice", "firefox Firefox", "" })
        EXPECT_FALSE(macos::isTerminalWindowClass(QString::fromLatin1(c))) << c;
}

// ---------------------------------------------------------------------------------------------
// The engine call per voice type and status

struct DispatchCase
{
    VoiceTypes type;
    Status status;
    const char *text;
    bool pause;
    // The full text of the method's declaration as the plug-in's tables list it; it is looked up
    // there to find the number its stub reports.
    std::string_view declaration;
    const char *className;
};

class DispatchTest : public ReadingPassTest, public ::testing::WithParamInterface<DispatchCase>
{ };

// Checks which engine method a voice type, status and pause option lead to, by means of a plug-in
// whose stubs only announce that they were called.
TEST_P(DispatchTest, MakesTheExactDeclarationCall)
{
    namespace ct = plugin::classtexts;
    const DispatchCase c = GetParam();
    host = std::make_unique<fw::PluginHost>();
    ASSERT_TRUE(host->loadPlugin(QStringLiteral(LECTAVO_TEST_PLUGIN_DIR "/libClassTables.so")));
    // All three engines are present, so a call that went to the wrong one would be recorded and
    // not just fail.
    facets::voiceSelection(w()).cerence = std::make_shared<MyCerenceClass>(*host);
    facets::voiceSelection(w()).acapela = std::make_shared<MyAcapelaClass>(*host);
    facets::voiceSelection(w()).cereproc = std::make_shared<MyCereProcClass>(*host);
    auto v = std::make_shared<TTSVoice>();
    v->voiceType = c.type;
    facets::voiceSelection(w()).currentVoice = v;
    facets::speechControls(w()).chkPause.setValue(c.pause);

    // Which stub answers: (class index + 1) * 256 + method index, in the order of the table.
    const auto idOf = [](int classIndex, auto methods, std::string_view declaration) {
        // The second method of the first class, for example, has the number 1 * 256 + 1 = 257.
        // Real numbers start at 256, so 0 is free to mean that the declaration was not found.
        for (std::size_t i = 0; i < methods.size(); ++i)
            if (methods[i] == declaration)
                return std::uintptr_t(classIndex + 1) * 256 + i;
        return std::uintptr_t(0);
    };
    const std::string_view name = c.className;
    // The class numbers follow the plug-in's own order, with CereProc before Acapela.
    const std::uintptr_t expected = name == "CerenceClass"
        ? idOf(0, ct::cerence::kMethods, c.declaration)
        : name == "CereProcClass" ? idOf(1, ct::cereproc::kMethods, c.declaration)
                                  : idOf(2, ct::acapela::kMethods, c.declaration);
    // Stops here if a declaration is not in its table, before it is compared with any call.
    ASSERT_NE(expected, 0u);

    std::vector<std::uintptr_t> calls;
    auto &centre = fw::NotificationCentre::defaultCentre();
    centre.addObserver(
        &calls,
        [&](const std::string &, const void *sender) {
            // The sender is not an object here: its pointer value carries the number of the stub.
            calls.push_back(reinterpret_cast<std::uintptr_t>(sender));
        },
        std::string("ClassTables.called"));
    facets::speaking(w()).SpeakIt(
        QString::fromUtf8(c.text), c.status, true, QStringLiteral("test"));
    // Removed at once, so calls made during TearDown do not reach a list that no longer exists.
    centre.removeObserver(&calls);
    ASSERT_FALSE(calls.empty());
    // Other methods may be called on the way, so only the last call has to be the one that speaks.
    EXPECT_EQ(calls.back(), expected);
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, c.status);
}

// For CereProc the echo method is used for a typed letter and for a single typed word, even with
// blanks around it. "two words" goes to the speaking method, and so does a single word with
// another status.
INSTANTIATE_TEST_SUITE_P(EveryVoiceType, DispatchTest,
    ::testing::Values(DispatchCase { VoiceTypes::Cerence, Status::ReadingDocument, "A sentence.",
                          false, plugin::classtexts::cerence::kSpeak, "CerenceClass" },
        DispatchCase { VoiceTypes::Cerence, Status::TypingEchoLetter, "s", false,
            plugin::classtexts::cerence::kSpeak, "CerenceClass" },
        DispatchCase { VoiceTypes::Acapela, Status::ClipboardText, "Some text", false,
            plugin::classtexts::acapela::kSpeak, "AcapelaClass" },
        DispatchCase { VoiceTypes::Acapela, Status::ReadingDocument, "Some text", true,
            plugin::classtexts::acapela::kSpeakWithPauses, "AcapelaClass" },
        DispatchCase { VoiceTypes::CereProc, Status::TypingEchoLetter, "a", false,
            plugin::classtexts::cereproc::kEcho, "CereProcClass" },
        DispatchCase { VoiceTypes::CereProc, Status::TypingEchoWord, " word ", false,
            plugin::classtexts::cereproc::kEcho, "CereProcClass" },
        DispatchCase { VoiceTypes::CereProc, Status::TypingEchoWord, "two words", false,
            plugin::classtexts::cereproc::kSpeak, "CereProcClass" },
        DispatchCase { VoiceTypes::CereProc, Status::HoverAndCaptions, "word", false,
            plugin::classtexts::cereproc::kSpeak, "CereProcClass" },
        DispatchCase { VoiceTypes::CereProc, Status::VoiceTest, "Test", false,
            plugin::classtexts::cereproc::kSpeak, "CereProcClass" }));

TEST_F(ReadingPassTest, ATextOfAFullStopAndSpaceSpeaksNothing)
{
    useVoice(Engine::Cerence);
    facets::speaking(w()).SpeakIt(
        QStringLiteral(". "), Status::HoverAndCaptions, true, QStringLiteral("test"));
    EXPECT_EQ(facets::speaking(w()).currentVoiceStatus, Status::Idle);
    // The serial counts utterances: a full stop with a space starts none and leaves the voice
    // idle, while the full stop alone, as below, does start one.
    EXPECT_EQ(facets::speaking(w()).utteranceSerial, 0u);
    facets::speaking(w()).SpeakIt(
        QStringLiteral("."), Status::HoverAndCaptions, true, QStringLiteral("test"));
    EXPECT_EQ(facets::speaking(w()).utteranceSerial, 1u);
}

TEST_F(ReadingPassTest, TheLogCarriesNoSpokenOrCopiedText)
{
    useVoice(Engine::Cerence);
    facets::speaking(w()).SpeakIt(
        QStringLiteral("my secret words"), Status::ClipboardText, true, QStringLiteral("test"));
    EXPECT_EQ(logged(QStringLiteral("secret")), 0);
    // The log gives the length and the caller only: "my secret words" has 15 characters.
    EXPECT_EQ(logged(QStringLiteral("frmMain.SpeakIt called from test: 15 characters")), 1);
}

}  // namespace
