// A press of a toolbar button: what is spoken stops, the typing state is reset, and the
// button's command runs, directly or through its pop-up menu next to the pointer. Also the
// screen position of a button.
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/CheckCommandsFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LectavoMenu.h"
#include "input/DictationFacet.h"
#include "input/InputFacet.h"
#include "input/SaveToAudioFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Toolbar.h"
#include "platform/macos/NSToolbarMBS.h"
#include "prediction/PredictionFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/ToolbarButtonsFacet.h"
#include "reading/ToolbarCommands.h"
#include "reading/ToolbarFacet.h"
#include "scanning/OcravoMod.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Handles a press from start to finish: speech is stopped first, the echo texts are emptied, and
// then the button's name picks one command or one pop-up menu. Commands go through
// toolbarCommands(), so an installed recorder sees them in place of the window's own, whose
// overrides here pass each call on to the facet or module that does the work. Pop-ups bypass that
// interface and are shown directly from the menu bar's hidden entries. Positions of native toolbar
// items are worked out separately, from the views of the native toolbar.
const QString kCaller = QStringLiteral("frmMain.tlbMain.Pressed");

// Equal, or one unit in the last place apart.
bool nearlyEqual(double a, double b)
{
    // nextafter steps from a to the neighbouring double in b's direction, so it works whichever is
    // larger. For example 0.1 + 0.2 and 0.3 are neighbours and count as equal, while 460 and 460.5
    // do not.
    return a == b || std::nextafter(a, b) == b;
}
}  // namespace

void MainWindowToolbarCommands::PressStop(const QString &caller, bool userStopped)
{
    facets::speaking(w_).PressStop(caller, userStopped);
}
void MainWindowToolbarCommands::ShutUp(const QString &caller)
{
    facets::speaking(w_).ShutUp(caller);
}
void MainWindowToolbarCommands::PressPlay(const QString &caller)
{
    facets::reading(w_).PressPlay(caller);
}
void MainWindowToolbarCommands::PressDictate(bool skipRunningTest)
{
    facets::dictation(w_).PressDictate(skipRunningTest);
}
void MainWindowToolbarCommands::SaveToAudio()
{
    facets::saveToAudio(w_).SaveToAudio();
}
void MainWindowToolbarCommands::ShowHideSettings(bool show)
{
    facets::settingsWindow(w_).ShowHideSettings(show);
}
void MainWindowToolbarCommands::PressCheck(bool homophones)
{
    facets::checkCommands(w_).PressCheck(homophones);
}
void MainWindowToolbarCommands::PressHomophones()
{
    facets::checkCommands(w_).PressHomophones();
}
void MainWindowToolbarCommands::PressPrediction(bool on)
{
    facets::prediction(w_).PressPrediction(on);
}
void MainWindowToolbarCommands::RefreshPredictWindow(const QString &word)
{
    facets::prediction(w_).RefreshPredictWindow(word);
}
void MainWindowToolbarCommands::ScanFromScreen(bool maths)
{
    // The one command that does not go through w_, because the scan is a function of the module
    // and not of a window facet.
    OcravoMod::ScanFromScreen(maths);
}
void MainWindowToolbarCommands::InitWordAppleScript()
{
    facets::wordBridge(w_).InitWordAppleScript();
}
void MainWindowToolbarCommands::InitPagesAppleScript()
{
    facets::pagesPowerPointBridge(w_).InitPagesAppleScript();
}

bool ToolbarFacet::settingsPaneFullyOpen()
{
    // With a toolbar height of 60 and a maximum settings height of 400, only a window 460 high
    // counts as open. A pane open part of the way gives false, so a press of Settings then opens
    // it fully. The tolerance absorbs rounding in the sum.
    return nearlyEqual(
        links.window.Bounds().Height, minBoundsHeight + links.settingsWindow.maxSettingsHeight);
}

void ToolbarFacet::showPopup(const QString &menuName)
{
    // There is no guard in this method: a missing menu throws into the guard of tlbMain_Pressed,
    // by which time speech has already been stopped.
    fw::DesktopMenuItem *source = App::shared().menu().FindItem(menuName);
    if (!source)
        throw fw::NilObjectError(QStringLiteral("no menu ") + menuName);
    // The copy is shown; the entry itself stays hidden in the menu bar.
    const std::unique_ptr<fw::DesktopMenuItem> copy = source->Clone();
    // pointerX counts from the window's left edge, so the window's own position is added to get a
    // screen position. With the window at 100 and the pointer at 250 the menu opens at 100 + 250 -
    // 20 = 330; with no pointerX set, at 80.
    const std::int64_t x = links.window.Left() + (pointerX ? pointerX() : 0) - 20;
    const std::int64_t y = links.window.Top() + 5;
    copy->PopUp(int(x), int(y));
}

void ToolbarFacet::tlbMain_Pressed(fw::DesktopToolbarButton &item)
{
    fw::guard("frmMain.tlbMain.Pressed", [&] {
        ToolbarCommands &c = toolbarCommands();
        GlobalMod::DebugPrint(kCaller);
        if (links.window.Bounds().Height <= minBoundsHeight) {
            GlobalMod::DebugPrint(QStringLiteral("frmMain.tlbMain.Pressed: x=")
                + QString::number(pointerX ? pointerX() : 0));
        }
        // Must be read before PressStop, so that the Play branch below judges the state at the
        // moment of the press and not the state the stop leaves behind.
        const LectavoMod::VoiceStatus before = links.speaking.currentVoiceStatus;
        // This runs for whichever button was pressed, Font or Settings included. When neither Play
        // nor Stop is shown, speech is cut off only if the chkSelects box is visible and ticked.
        if (links.toolbarChoices.toolPlayShowing || links.toolbarChoices.toolStopShowing)
            c.PressStop(kCaller, true);
        else if (links.speechControls.chkSelects.Visible()
            && links.speechControls.chkSelects.Value())
            c.ShutUp(kCaller);
        links.input.echoSentenceText.clear();
        links.input.echoWordText.clear();
        // The echo texts are emptied first, so the refresh gets an empty word. It is left out
        // while a prediction is being completed.
        if ((links.prediction.bPredicting || links.settingsLoading.bSpelling)
            && !links.prediction.completingPrediction)
            c.RefreshPredictWindow(links.input.echoWordText);

        // Branches compare the button's name, not its caption, so the names given when the buttons
        // are made must match these texts exactly. A name not listed here gets the stop and the
        // reset above and nothing more.
        const QString name = item.Name();
        const LectavoType edition = App::shared().currentTarget;
        const auto front = links.input.currentApplicationType;
        if (name == QLatin1String("toolPlay")) {
            // Without a Stop button, Play stops what is being spoken and starts nothing.
            const bool playIsStop
                = links.toolbarChoices.toolPlayShowing && !links.toolbarChoices.toolStopShowing;
            // With only Play shown, a press during speech ends at the stop above, and a press when
            // idle starts reading. With Stop shown as well, Play calls PressPlay whatever the
            // state was.
            if (!playIsStop || before == LectavoMod::VoiceStatus::Idle)
                c.PressPlay(kCaller);
        } else if (name == QLatin1String("toolStop")) {
            // The stop above is the whole command.
        } else if (name == QLatin1String("toolScan")) {
            if (edition == LectavoType::Main || edition == LectavoType::Nerida)
                showPopup(QStringLiteral("mnuPopupScan"));
            else
                c.ScanFromScreen(false);
        } else if (name == QLatin1String("toolDictate")) {
            c.PressDictate(false);
        } else if (name == QLatin1String("toolFont")) {
            showPopup(QStringLiteral("mnuPopupFont"));
        } else if (name == QLatin1String("toolSpacing")) {
            showPopup(QStringLiteral("mnuPopupSpacing"));
        } else if (name == QLatin1String("toolHomophones")) {
            // The pop-up is offered only with Word or Pages in front; with another application the
            // command runs directly.
            if (front == LectavoMod::CurrentApplications::Word
                || front == LectavoMod::CurrentApplications::Pages)
                showPopup(QStringLiteral("mnuPopupHomophones"));
            else
                c.PressHomophones();
        } else if (name == QLatin1String("toolCheck")) {
            c.PressCheck(false);
        } else if (name == QLatin1String("toolSaveAudio")) {
            c.SaveToAudio();
        } else if (name == QLatin1String("toolPredict")) {
            // A toggle: the opposite of the current state is asked for, so a press while
            // predicting passes false.
            c.PressPrediction(!links.prediction.bPredicting);
        } else if (name == QLatin1String("toolExtras")) {
            showPopup(QStringLiteral("mnuPopupExtras"));
        } else if (name == QLatin1String("toolSettings")) {
            c.ShowHideSettings(!settingsPaneFullyOpen());
        }
    });
}

std::int64_t ToolbarFacet::GetLeftOfToolbarButtonNumber(std::int64_t n)
{
    // Read outside the guard because it serves twice: as the offset for each item and as the
    // result when the lookup fails.
    const std::int64_t windowLeft = links.window.Left();
    return fw::guard(
        "frmMain.GetLeftOfToolbarButtonNumber",
        [&]() -> std::int64_t {
            if (!links.toolbarButtons.tlb)
                throw fw::NilObjectError(QStringLiteral("no native toolbar"));
            std::vector<std::int64_t> lefts;
            for (const auto &view : links.toolbarButtons.tlb->toolbarView()->subviews(true)) {
                // The toolbar's view tree holds other views too; only AppKit's item viewers stand
                // for toolbar items. The cast drops the fraction: a window at 100 and an item at
                // 12.7 give 112.
                if (view->className() == QLatin1String("NSToolbarItemViewer"))
                    lefts.push_back(std::int64_t(double(windowLeft) + view->frameLeft()));
            }
            // The views need not come in screen order, so sorting is what makes button 1 the
            // leftmost.
            std::sort(lefts.begin(), lefts.end());
            if (lefts.empty())
                throw fw::OutOfBoundsError(QStringLiteral("no toolbar item"));
            if (n < 1)
                throw fw::OutOfBoundsError(QStringLiteral("no toolbar item ") + QString::number(n));
            // With lefts of 110, 160 and 210, n = 2 gives 160 and n = 9 is cut to 3 and gives 210.
            // The two checks above keep the index from going below zero.
            return lefts[std::size_t(std::min<std::int64_t>(n, std::int64_t(lefts.size())) - 1)];
        },
        windowLeft);
}
