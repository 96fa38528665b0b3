// The modifier-key and mouse-button handlers: stopping speech, the hover timer, speak on
// selection, docking by dragging and forgetting the typed word on a click.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "input/MyNSEventMonitor.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/Screens.h"
#include "scanning/OcravoMod.h"

#include <cmath>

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
        if (!w.listenForKeyPresses || isQuitting())
            return;
        GlobalMod::DebugPrint(
            QStringLiteral("MyNSEventMonitor.KeyModifiersChangedMethod %1").arg(modifierFlags));
        if (w.isDictating && modifierFlags == 0x800100) {
            w.DictateEndSetText();
            return;
        }
        if (modifierFlags == 0x40101 || modifierFlags == 0x42100 || modifierFlags == 0x100108
            || modifierFlags == 0x100110) {
            const QString tag = QStringLiteral("MyNSEventMonitor.KeyModifiersChangedMethod");
            if (w.currentVoiceStatus == Status::ReadingDocument)
                w.PressStop(tag, false);
            else
                w.ShutUp(tag);
        }
    });
    return true;
}

bool MyNSEventMonitor::MouseDownMethod(float x, float y, bool isLocal)
{
    fw::guard("MyNSEventMonitor.MouseDownMethod", [&] {
        frmMain &w = w_;
        if (w.loading || isQuitting())
            return;
        GlobalMod::DebugPrint(QStringLiteral("MyNSEventMonitor.MouseDownMethod is local = ")
            + QLatin1String(isLocal ? "True" : "False"));
        MouseDownX = double(x);
        MouseDownY = double(y);
        if (isLocal)
            return;
        OcravoMod::state().haveScannedFromScreen = false;
        if (w.currentVoiceStatus == Status::ReadingDocument
            || w.currentVoiceStatus == Status::ClipboardText)
            w.PressStop(QStringLiteral("MyNSEventMonitor.MouseDownMethod"), false);
    });
    return true;
}

bool MyNSEventMonitor::MouseMovedMethod(float x, float y)
{
    (void)x;
    (void)y;
    fw::guard("MyNSEventMonitor.MouseMovedMethod", [&] {
        frmMain &w = w_;
        if (isQuitting() || w.currentVoiceStatus == Status::ReadingDocument)
            return;
        const bool hover = w.chkHover.Visible() && w.chkHover.Value();
        const bool safariOnly = w.chkHoverSafari.Visible() && w.chkHoverSafari.Value();
        const bool applies
            = (hover && safariOnly && w.currentApplicationType == Kind::SafariOrOpera)
            || (hover && !w.chkHoverSafari.Value());
        if (!applies) {
            w.tmrHover.setRunMode(fw::Timer::RunModes::Off);
            return;
        }
        const macos::NSPointMBS pointer = macos::NSEventMBS::mouseLocation();
        MouseX = std::floor(pointer.X);
        MouseY = std::floor(topDown(pointer.Y));
        if (std::abs(w.HoverMouseX - MouseX) > 10 || std::abs(w.HoverMouseY - MouseY) > 10) {
            w.tmrHover.Reset();
            w.tmrHover.setRunMode(fw::Timer::RunModes::Single);
        } else {
            w.tmrHover.setRunMode(fw::Timer::RunModes::Off);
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
        if (w.isDictating) {
            w.DictateEndSetText();
            return;
        }
        App &app = App::shared();
        if (app.localWindowMoved) {
            app.localWindowMoved = false;
            return;
        }
        if (w.currentVoiceStatus == Status::ReadingDocument)
            return;
        if (w.windowHasMoved) {
            const fw::Rect bounds = w.Bounds();
            const std::int64_t screen = GlobalMod::WhichScreen(
                std::int64_t(std::trunc(bounds.Left)), std::int64_t(std::trunc(bounds.Top)));
            const int usableTop = fw::DesktopDisplay::DisplayAt(int(screen)).AvailableTop;
            if (bounds.Top < usableTop) {
                w.Hide();
                app.CreateStatusItem(true);
                fw::Dictionary parameters;
                parameters.setValue(QStringLiteral("docked"), true);
                GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("ToolbarDocked"),
                    QStringLiteral("Controls"), QStringLiteral("View"), parameters);
            }
            w.windowHasMoved = false;
            return;
        }
        if (w.chkSelects.Visible() && w.chkSelects.Value()
            && w.currentApplicationType != Kind::Finder && !w.lectavoHasFocus
            && (std::abs(MouseDownX - double(x)) > 10 || std::abs(MouseDownY - double(y)) > 10)) {
            w.listenForKeyPresses = false;
            struct Restore
            {
                frmMain &w;
                ~Restore() { w.listenForKeyPresses = true; }
            } restore { w };
            {
                fw::Clipboard clipboard;
                w.oldClipBoardText = clipboard.Text();
                clipboard.setText(QString());
            }
            w.needs.PressCopy();
            w.tmrClipboard.setRunMode(fw::Timer::RunModes::Single);
            fw::sleepMs(100);
        }
        if (!w.loading) {
            if (w.bPredicting && !w.completingPrediction) {
                const QRect window = w.needs.predictionWindowBounds();
                const double top = topDown(double(y));
                const double right = window.x() + window.width();
                const double bottom = window.y() + window.height();
                const bool outside = double(x) < window.x() || double(x) > right
                    || top < window.y() - 16 || top > bottom;
                if (outside) {
                    w.echoSentenceText.clear();
                    w.echoWordText.clear();
                    if (!w.needs.predictionWindowHidden())
                        w.needs.RefreshPredictWindow(w.echoWordText);
                }
            } else {
                w.echoSentenceText.clear();
                w.echoWordText.clear();
            }
        }
    });
    return true;
}
