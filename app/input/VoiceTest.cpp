// The voice test: the Test button speaks a fixed sentence with the chosen voice and reads
// Stop while the voice speaks; a 300 ms poll turns it back when the engine falls silent. The
// two pronunciation buttons speak a row of the pronunciation list as it stands.
#include "core/App.h"
#include "input/InputFacet.h"
#include "input/VoiceTestFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "reading/SpeakingFacet.h"

namespace {
using Status = LectavoMod::VoiceStatus;
}  // namespace

void VoiceTestFacet::btnTest_Pressed()
{
    fw::guard("frmMain.btnTest.Pressed", [&] {
        const QString caller = QStringLiteral("frmMain.btnTest.Pressed");
        if (fw::textEquals(links.speechControls.btnTest.Caption(), App::strPlay())) {
            links.speechControls.btnTest.setCaption(App::strStop());
            links.input.needs.SpeakIt(App::strTestText(), Status::VoiceTest, true, caller);
            links.windowControls.tmrTestSpeech.setRunMode(fw::Timer::RunModes::Multiple);
        } else {
            links.windowControls.tmrTestSpeech.setRunMode(fw::Timer::RunModes::Off);
            links.speechControls.btnTest.setCaption(App::strPlay());
            links.speaking.ShutUp(caller);
        }
    });
}

void VoiceTestFacet::tmrTestSpeech_Action()
{
    // No current voice, or an engine that cannot answer, counts as silent: the test ends
    // instead of polling for ever.
    const bool speaking = fw::guard(
        "frmMain.tmrTestSpeech.Action",
        [&] {
            return links.speaking.EngineSpeaking();
        },
        false);
    if (speaking)
        return;
    // Only a running test is ended: a tick after the test has ended starts nothing.
    if (fw::textEquals(links.speechControls.btnTest.Caption(), App::strStop())) {
        if (links.speechControls.btnTest.Enabled())
            links.speechControls.btnTest.Press();
        else
            btnTest_Pressed();
    }
    links.windowControls.tmrTestSpeech.setRunMode(fw::Timer::RunModes::Off);
}

void VoiceTestFacet::testPronunciation(int column, const QString &caller)
{
    fw::guard(caller.toUtf8().constData(), [&] {
        const int row = links.speechControls.lstPronounce.SelectedRowIndex();
        if (row < 0)
            return;
        links.input.needs.SpeakIt(links.speechControls.lstPronounce.CellTextAt(row, column),
            Status::VoiceTest, false, caller);
    });
}

void VoiceTestFacet::btnTestOld_Pressed()
{
    testPronunciation(0, QStringLiteral("frmMain.btnTestOld.Pressed"));
}

void VoiceTestFacet::btnTestNew_Pressed()
{
    testPronunciation(1, QStringLiteral("frmMain.btnTestNew.Pressed"));
}
