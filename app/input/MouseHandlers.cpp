// The modifier-key and mouse-button handlers: stopping speech, the hover timer, speak on
// selection, docking by dragging and forgetting the typed word on a click.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "input/DictationFacet.h"
#include "input/HoverSpeechFacet.h"
#include "input/InputFacet.h"
#include "input/MyNSEventMonitor.h"
#include "input/SpeechOptionsFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/Screens.h"
#include "platform/framework/StatusItem.h"
#include "platform/framework/SystemLog.h"
#include "platform/macos/FrontApplication.h"
#include "prediction/PredictionFacet.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "scanning/OcravoMod.h"

#include <cmath>
#include <utility>

namespace {

using Status = LectavoMod::VoiceStatus;
using Kind = LectavoMod::CurrentApplications;

bool isQuitting()
{
    const App *app = App::existing();
    return app && app->isQuitting;
}

// The monitors' positions have the origin at the main display's lower left; the windows'
// bounds theirs at its top left.
double topDown(double y)
{
    return double(fw::DesktopDisplay::DisplayAt(0).Height) - y;
}

}  // namespace

bool MyNSEventMonitor::KeyModifiersChangedMethod(std::int64_t modifierFlags)
{
    fw::guard("MyNSEventMonitor.KeyModifiersChangedMethod", [&] {
        frmMain &w = w_;
        if (!facets::input(w).listenForKeyPresses || isQuitting())
            return;
        GlobalMod::DebugPrint(
            QStringLiteral("MyNSEventMonitor.KeyModifiersChangedMethod %1").arg(modifierFlags));
        if (facets::dictation(w).isDictating && modifierFlags == 0x800100) {
            facets::dictation(w).DictateEndSetText();
            return;
        }
        if (modifierFlags == 0x40101 || modifierFlags == 0x42100 || modifierFlags == 0x100108
            || modifierFlags == 0x100110) {
            const QString tag = QStringLiteral("MyNSEventMonitor.KeyModifiersChangedMethod");
            if (facets::speaking(w).currentVoiceStatus == Status::ReadingDocument)
                facets::speaking(w).PressStop(tag, false);
            else
                facets::speaking(w).ShutUp(tag);
        }
    });
    return true;
}

bool MyNSEventMonitor::MouseDownMethod(float x, float y, bool isLocal)
{
    fw::guard("MyNSEventMonitor.MouseDownMethod", [&] {
        frmMain &w = w_;
        if (facets::launch(w).loading || isQuitting())
            return;
        GlobalMod::DebugPrint(QStringLiteral("MyNSEventMonitor.MouseDownMethod is local = ")
            + QLatin1String(isLocal ? "True" : "False"));
        MouseDownX = double(x);
        MouseDownY = double(y);
        if (isLocal) {
            // The press may have brought the program's own window to the front, and the switch
            // may not be reported yet: the command it presses must know the program holds the
            // focus, or it acts on the program's own window in place of the user's
            // application.
            macos::FrontApplicationSource::catchUpAll();
            toolbarDrag.pressedInOwnWindow();
            return;
        }
        // A global press on the toolbar window is on its frame (one on its content is local):
        // the start of a drag that may dock it.
        toolbarDrag.pressed(onToolbarFrame(x, y));
        if (toolbarDrag.movedInDrag())
            facets::launch(w).windowHasMoved = true;
        OcravoMod::state().haveScannedFromScreen = false;
        if (facets::speaking(w).currentVoiceStatus == Status::ReadingDocument
            || facets::speaking(w).currentVoiceStatus == Status::ClipboardText)
            facets::speaking(w).PressStop(
                QStringLiteral("MyNSEventMonitor.MouseDownMethod"), false);
    });
    return true;
}

bool MyNSEventMonitor::MouseMovedMethod(float x, float y)
{
    (void)x;
    (void)y;
    fw::guard("MyNSEventMonitor.MouseMovedMethod", [&] {
        frmMain &w = w_;
        if (isQuitting() || facets::speaking(w).currentVoiceStatus == Status::ReadingDocument)
            return;
        const bool hover = facets::speechControls(w).chkHover.Visible()
            && facets::speechControls(w).chkHover.Value();
        const bool safariOnly = facets::speechControls(w).chkHoverSafari.Visible()
            && facets::speechControls(w).chkHoverSafari.Value();
        const bool applies = (hover && safariOnly
                                 && facets::input(w).currentApplicationType == Kind::SafariOrOpera)
            || (hover && !facets::speechControls(w).chkHoverSafari.Value());
        if (!applies) {
            facets::windowControls(w).tmrHover.setRunMode(fw::Timer::RunModes::Off);
            return;
        }
        const macos::NSPointMBS pointer = macos::NSEventMBS::mouseLocation();
        MouseX = std::floor(pointer.X);
        MouseY = std::floor(topDown(pointer.Y));
        if (std::abs(facets::hoverSpeech(w).HoverMouseX - MouseX) > 10
            || std::abs(facets::hoverSpeech(w).HoverMouseY - MouseY) > 10) {
            // What comes under the pointer is spoken once it has rested: the voice opens
            // meanwhile.
            facets::speaking(w).OpenVoiceAhead();
            facets::windowControls(w).tmrHover.Reset();
            facets::windowControls(w).tmrHover.setRunMode(fw::Timer::RunModes::Single);
        } else {
            facets::windowControls(w).tmrHover.setRunMode(fw::Timer::RunModes::Off);
        }
    });
    return true;
}

bool MyNSEventMonitor::MouseUpMethod(float x, float y)
{
    fw::guard("MyNSEventMonitor.MouseUpMethod", [&] {
        frmMain &w = w_;
        if (isQuitting())
            return;
        GlobalMod::DebugPrint(QStringLiteral("MyNSEventMonitor.MouseUpMethod"));
        // The window manager may report where a drag of the toolbar put it only after this
        // release, so the docking test waits for the drag's place to settle.
        dockWhenDragEnds_ = false;
        const bool toolbarsRelease
            = toolbarDrag.released(double(x) != MouseDownX || double(y) != MouseDownY,
                onToolbarFrame(x, y), [this](bool moved) {
                    if (moved)
                        toolbarDragEnded();
                });
        if (toolbarDrag.movedInDrag())
            facets::launch(w).windowHasMoved = true;
        if (facets::dictation(w).isDictating) {
            facets::dictation(w).DictateEndSetText();
            return;
        }
        App &app = App::shared();
        if (app.localWindowMoved) {
            app.localWindowMoved = false;
            return;
        }
        if (facets::speaking(w).currentVoiceStatus == Status::ReadingDocument)
            return;
        dockWhenDragEnds_ = true;
        if (toolbarsRelease)
            return;
        if (facets::launch(w).windowHasMoved) {
            // A drag that ended while a dictation or a reading kept this test back.
            DockingTest();
            return;
        }
        if (facets::speechControls(w).chkSelects.Visible()
            && facets::speechControls(w).chkSelects.Value()
            && facets::input(w).currentApplicationType != Kind::Finder
            && !facets::input(w).lectavoHasFocus
            && (std::abs(MouseDownX - double(x)) > 10 || std::abs(MouseDownY - double(y)) > 10)) {
            facets::input(w).listenForKeyPresses = false;
            struct Restore
            {
                frmMain &w;
                ~Restore() { facets::input(w).listenForKeyPresses = true; }
            } restore { w };
            {
                fw::Clipboard clipboard;
                facets::readingClipboard(w).oldClipBoardText = clipboard.Text();
                clipboard.setText(QString());
            }
            facets::speaking(w).OpenVoiceAhead();  // during the copy's waits
            facets::input(w).needs.PressCopy();
            facets::windowControls(w).tmrClipboard.setRunMode(fw::Timer::RunModes::Single);
            fw::sleepMs(100);
        }
        if (!facets::launch(w).loading) {
            if (facets::prediction(w).bPredicting && !facets::prediction(w).completingPrediction) {
                const QRect window = facets::input(w).needs.predictionWindowBounds();
                const double top = topDown(double(y));
                const double right = window.x() + window.width();
                const double bottom = window.y() + window.height();
                const bool outside = double(x) < window.x() || double(x) > right
                    || top < window.y() - 16 || top > bottom;
                if (outside) {
                    facets::input(w).echoSentenceText.clear();
                    facets::input(w).echoWordText.clear();
                    if (!facets::input(w).needs.predictionWindowHidden())
                        facets::input(w).needs.RefreshPredictWindow(facets::input(w).echoWordText);
                }
            } else {
                facets::input(w).echoSentenceText.clear();
                facets::input(w).echoWordText.clear();
            }
        }
    });
    return true;
}

bool MyNSEventMonitor::onToolbarFrame(float x, float y) const
{
    const fw::DesktopWindow &window = facets::window(w_);
    const fw::Rect frame = window.Bounds();
    const double top = topDown(double(y));
    return window.Visible() && double(x) >= frame.Left && double(x) < frame.Left + frame.Width
        && top >= frame.Top && top < frame.Top + frame.Height;
}

void MyNSEventMonitor::toolbarDragEnded()
{
    fw::guard("MyNSEventMonitor.MouseUpMethod", [&] {
        // The window moved in the drag, though the move may have been read before the press.
        facets::launch(w_).windowHasMoved = true;
        if (!std::exchange(dockWhenDragEnds_, false) || isQuitting())
            return;
        DockingTest();
    });
}

void MyNSEventMonitor::DockingTest()
{
    frmMain &w = w_;
    if (!facets::launch(w).windowHasMoved)
        return;
    facets::launch(w).windowHasMoved = false;
    const fw::Rect bounds = facets::window(w).Bounds();
    const std::int64_t screen = GlobalMod::WhichScreen(
        std::int64_t(std::trunc(bounds.Left)), std::int64_t(std::trunc(bounds.Top)));
    const fw::DesktopDisplay display = fw::DesktopDisplay::DisplayAt(int(screen));
    if (bounds.Top >= display.AvailableTop)
        return;
    App &app = App::shared();
    if (fw::StatusItem::isAvailable()) {
        facets::window(w).Hide();
        app.CreateStatusItem(true);
        if (app.mainStatusItem && app.mainStatusItem->isCreated()) {
            fw::Dictionary parameters;
            parameters.setValue(QStringLiteral("docked"), true);
            GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("ToolbarDocked"),
                QStringLiteral("Controls"), QStringLiteral("View"), parameters);
            return;
        }
        // The tray went away meanwhile: nothing would show the status item.
        app.predictStatusMenuItem = nullptr;
        app.mainStatusItem.reset();
        if (app.playStatusItem) {
            app.playStatusItem->Close();
            app.playStatusItem.reset();
        }
    }
    // Docked where no tray can show the status item, the toolbar could not be reached again:
    // it stays, whole below the band as undocking would put it, so that the next start does
    // not begin docked either. Logged in every build: the user sees only that it stays.
    fw::systemLog(QStringLiteral("Docking the toolbar: no system tray to show its status item "
                                 "(no StatusNotifierItem host on the session bus, no XEmbed "
                                 "tray on the display); the toolbar stays"));
    facets::window(w).setBounds(
        fw::Rect { bounds.Left, double(display.AvailableTop + 15), bounds.Width, bounds.Height });
    facets::window(w).Show();
}
