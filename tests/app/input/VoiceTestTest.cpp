// The voice test: the button's caption is its state, the 300 ms poll asks the current
// voice's engine, and the pronunciation buttons speak a row as it stands. The engines are
// scripted; time is the manual clock.
#include "InputTestSupport.h"
#include "input/VoiceTestFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "reading/SpeakingFacet.h"
#include "reading/TTSVoice.h"
#include "reading/VoiceSelectionFacet.h"

#include <gtest/gtest.h>

namespace {

using Status = LectavoMod::VoiceStatus;
using RunModes = fw::Timer::RunModes;

// Stands in for all the engines at once. They share one answer, and the list keeps the order of
// the calls, so a test can tell which engine was picked and whether it was asked or stopped.
class ScriptedEngines : public ReadingSpeech
{
public:
    // True from the start: a tick of the poll then finds speech going on, and a test of the voice
    // lasts until a test method sets this to false.
    bool speaking = true;
    QStringList asked;  // the engines asked whether they speak, and the stops
    bool cerenceIsSpeaking(frmMain &) override { return answer("cerence"); }
    bool acapelaIsSpeaking(frmMain &) override { return answer("acapela"); }
    bool cereprocIsSpeaking(frmMain &) override { return answer("cereproc"); }
    bool onlineIsSpeaking(frmMain &) override { return answer("online"); }
    bool systemIsSpeaking(frmMain &) override { return answer("system"); }
    // The stops are only noted and leave the answer as it is, so a caption that goes back to Play
    // after a stop does not owe it to an engine gone silent.
    void cerenceStop(frmMain &) override { asked << "stop cerence"; }
    void acapelaStop(frmMain &) override { asked << "stop acapela"; }
    void cereprocStop(frmMain &) override { asked << "stop cereproc"; }
    void onlineStop(frmMain &) override { asked << "stop online"; }
    void systemStop(frmMain &) override { asked << "stop system"; }

private:
    // Notes the question before answering, so each poll leaves exactly one entry with the bare
    // name of the engine.
    bool answer(const char *engine)
    {
        asked << QLatin1String(engine);
        return speaking;
    }
};

class VoiceTestTest : public inputtest::InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        auto owned = std::make_unique<ScriptedEngines>();
        // The facet owns the object from the next line on; this pointer is only for scripting it
        // and dangles once a test puts another object in its place.
        engines = owned.get();
        facets::speaking(w()).readingSpeech = std::move(owned);
        useVoice(VoiceTypes::System);
    }
    // Replaces the current voice with a new one. Its type is what decides which engine the poll
    // asks and the stop silences.
    void useVoice(VoiceTypes type)
    {
        auto voice = std::make_shared<TTSVoice>();
        voice->voiceName = QStringLiteral("Test voice");
        voice->voiceType = type;
        facets::voiceSelection(w()).currentVoice = voice;
    }
    ScriptedEngines *engines = nullptr;
};

TEST_F(VoiceTestTest, PlaySpeaksTheTestSentenceAndTheFirstSilentTickEndsTheTest)
{
    frmMain &m = w();
    // The caption is the state, so a press means "start" only while it reads Play; with any other
    // caption the rest of the test would be meaningless.
    ASSERT_EQ(facets::speechControls(m).btnTest.Caption(), QStringLiteral("Play"));
    facets::speechControls(m).btnTest.Press();
    EXPECT_EQ(facets::speechControls(m).btnTest.Caption(), QStringLiteral("Stop"));
    EXPECT_EQ(calls,
        QStringList { QStringLiteral("speak \"This is a test of the currently-selected voice.\" "
                                     "7 true frmMain.btnTest.Pressed") });
    EXPECT_EQ(facets::windowControls(m).tmrTestSpeech.RunMode(), RunModes::Multiple);
    // One ms short of the first tick. The two advances after it reach 300 and 600 ms, which gives
    // the two questions checked below.
    clock().advance(299);
    EXPECT_TRUE(engines->asked.isEmpty());
    clock().advance(1);
    clock().advance(300);
    EXPECT_EQ(engines->asked, (QStringList { "system", "system" }));
    EXPECT_EQ(facets::speechControls(m).btnTest.Caption(), QStringLiteral("Stop"));
    // The engine falls silent: within one period the button reads Play and the poll stops.
    engines->speaking = false;
    // Emptied so that the entries from here on belong to the end of the test alone.
    engines->asked.clear();
    clock().advance(300);
    EXPECT_EQ(facets::speechControls(m).btnTest.Caption(), QStringLiteral("Play"));
    EXPECT_EQ(facets::windowControls(m).tmrTestSpeech.RunMode(), RunModes::Off);
    EXPECT_EQ(engines->asked.first(), QStringLiteral("system"));
    clock().advance(3000);
    // Ten more periods bring no question. The filter matches any entry containing "system", so a
    // "stop system" would count too: a voice that finished by itself is not stopped as well.
    EXPECT_EQ(engines->asked.filter(QStringLiteral("system")).size(), 1) << "no more polling";
    EXPECT_EQ(calls.size(), 1) << "ending the test speaks nothing";
}

TEST_F(VoiceTestTest, StopSilencesTheVoiceAtOnce)
{
    frmMain &m = w();
    useVoice(VoiceTypes::Acapela);
    facets::speechControls(m).btnTest.Press();
    // Set by hand to the state of a running voice test, so that the return to Idle below can only
    // come from the second press.
    facets::speaking(m).currentVoiceStatus = Status::VoiceTest;
    facets::speechControls(m).btnTest.Press();
    EXPECT_EQ(facets::speechControls(m).btnTest.Caption(), QStringLiteral("Play"));
    EXPECT_EQ(facets::windowControls(m).tmrTestSpeech.RunMode(), RunModes::Off);
    // The whole list is compared: only the engine of the current voice is stopped, and none is
    // asked whether it speaks, as the clock has not moved and no tick has come.
    EXPECT_EQ(engines->asked, QStringList { QStringLiteral("stop acapela") });
    EXPECT_EQ(facets::speaking(m).currentVoiceStatus, Status::Idle);
}

// Calls the tick directly, with neither a button press nor the clock. While the engine says it is
// speaking, a tick does nothing but ask, so the list holds the one name that the voice's type led
// to. The last two rows both end at the system engine, as does the fixture's own voice type.
TEST_F(VoiceTestTest, ThePollAsksTheEngineOfTheCurrentVoice)
{
    struct Case
    {
        VoiceTypes type;
        const char *engine;
    };
    for (const Case &c :
        std::vector<Case> { { VoiceTypes::Cerence, "cerence" }, { VoiceTypes::Acapela, "acapela" },
            { VoiceTypes::CereProc, "cereproc" }, { VoiceTypes::Sonwell, "online" },
            { VoiceTypes::Apple, "system" }, { VoiceTypes::Other, "system" } }) {
        useVoice(c.type);
        // The same object serves every row, so the previous row's entry has to go first.
        engines->asked.clear();
        engines->speaking = true;
        facets::voiceTest(w()).tmrTestSpeech_Action();
        EXPECT_EQ(engines->asked, QStringList { QLatin1String(c.engine) }) << c.engine;
    }
}

TEST_F(VoiceTestTest, ASilentTickEndsTheTestAlsoWhileTheButtonIsDisabled)
{
    frmMain &m = w();
    facets::speechControls(m).btnTest.Press();
    // Disabled in the middle of the test: the tick must still restore the caption and stop the
    // timer, or the button would go on reading Stop with the poll running behind it.
    facets::speechControls(m).btnTest.setEnabled(false);
    engines->speaking = false;
    clock().advance(300);
    EXPECT_EQ(facets::speechControls(m).btnTest.Caption(), QStringLiteral("Play"));
    EXPECT_EQ(facets::windowControls(m).tmrTestSpeech.RunMode(), RunModes::Off);
}

TEST_F(VoiceTestTest, NoCurrentVoiceCountsAsSilence)
{
    frmMain &m = w();
    facets::speechControls(m).btnTest.Press();
    // Taken away only after the press, as when the voice disappears during its test.
    facets::voiceSelection(m).currentVoice.reset();
    clock().advance(300);
    EXPECT_EQ(facets::speechControls(m).btnTest.Caption(), QStringLiteral("Play"));
    EXPECT_EQ(facets::windowControls(m).tmrTestSpeech.RunMode(), RunModes::Off);
    // The script still says "speaking", so the end came from the missing voice and not from an
    // answer; without a voice there is no engine to ask or to stop.
    EXPECT_TRUE(engines->asked.isEmpty());
}

TEST_F(VoiceTestTest, AnEngineThatCannotAnswerEndsTheTestWithALogLine)
{
    // Fails only for the system engine, which is the one the fixture's voice uses; the rest is
    // inherited.
    class Failing : public ScriptedEngines
    {
    public:
        bool systemIsSpeaking(frmMain &) override
        {
            throw fw::Error(3, QStringLiteral("no engine object"));
        }
    };
    // This destroys the object that the fixture's engines pointer refers to, so the pointer must
    // not be used in the rest of this test.
    facets::speaking(w()).readingSpeech = std::make_unique<Failing>();
    facets::speechControls(w()).btnTest.Press();
    clock().advance(300);
    EXPECT_EQ(facets::speechControls(w()).btnTest.Caption(), QStringLiteral("Play"));
    // The error is caught within the tick and logged with its number and text. It then counts as
    // silence, since the button reads Play again.
    EXPECT_EQ(
        logged(QStringLiteral("frmMain.tmrTestSpeech.Action Error (3): no engine object")), 1);
}

// A late tick finds the button at Play and the engine silent. If ending the test worked as a plain
// toggle of the button, this tick would start a new one, which would show as a speak call, the
// caption Stop and a running timer.
TEST_F(VoiceTestTest, ATickAfterTheTestEndedStartsNoNewTest)
{
    engines->speaking = false;
    facets::voiceTest(w()).tmrTestSpeech_Action();
    EXPECT_EQ(facets::speechControls(w()).btnTest.Caption(), QStringLiteral("Play"));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(facets::windowControls(w()).tmrTestSpeech.RunMode(), RunModes::Off);
}

TEST_F(VoiceTestTest, ThePronunciationButtonsSpeakTheSelectedRowAsItStands)
{
    frmMain &m = w();
    // Removes the rows that the window came up with, so that the indexes below refer to the two
    // rows added here.
    facets::speechControls(m).lstPronounce.RemoveAllRows();
    facets::speechControls(m).lstPronounce.AddRow(
        QStringList { QStringLiteral("Leicester"), QStringLiteral("Lester") });
    facets::speechControls(m).lstPronounce.AddRow(
        QStringList { QStringLiteral("GIF"), QStringLiteral("jif") });
    // -1 means that no row is selected: both buttons then do nothing, without an error.
    facets::speechControls(m).lstPronounce.setSelectedRowIndex(-1);
    facets::speechControls(m).btnTestOld.Press();
    facets::speechControls(m).btnTestNew.Press();
    EXPECT_TRUE(calls.isEmpty());
    // Indexes start at 0, so this is the GIF row. The old-word button speaks its first column and
    // the new-word button its second.
    facets::speechControls(m).lstPronounce.setSelectedRowIndex(1);
    facets::speechControls(m).btnTestOld.Press();
    facets::speechControls(m).btnTestNew.Press();
    EXPECT_EQ(calls,
        (QStringList { QStringLiteral("speak \"GIF\" 7 false frmMain.btnTestOld.Pressed"),
            QStringLiteral("speak \"jif\" 7 false frmMain.btnTestNew.Pressed") }));
    // Speaking a row is no voice test: the caption and the poll stay as they were, so a later
    // press of the test button still starts one.
    EXPECT_EQ(facets::speechControls(m).btnTest.Caption(), QStringLiteral("Play"));
    EXPECT_EQ(facets::windowControls(m).tmrTestSpeech.RunMode(), RunModes::Off);
}

}  // namespace
