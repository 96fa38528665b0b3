// The reading commands as far as the menus, the status items and the shutdown need them
// until the reading pass is built: they log their call and keep the speech status.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LectavoMenu.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Guard.h"
#include "platform/framework/StatusItem.h"

frmMain &ReadingFacet::self()
{
    return static_cast<frmMain &>(*this);
}

void ReadingFacet::PressPlay(const QString &callerTag)
{
    fw::guard("frmMain.PressPlay", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.PressPlay called from ") + callerTag);
    });
}

void ReadingFacet::PressCommandTab()
{
    fw::guard("frmMain.PressCommandTab", [&] {
        const QString last = GlobalMod::state().lastApplicationName;
        if (!last.isEmpty())
            GlobalMod::BringProcessWithNameToFront(last);
    });
}

void ReadingFacet::Stop()
{
    fw::guard("frmMain.Stop", [&] {
        GlobalMod::DebugPrint(QStringLiteral("Stop called"));
        ShutUp(QStringLiteral("frmMain.Stop"));
    });
}

void ReadingFacet::ShutUp(const QString &callerTag)
{
    fw::guard("frmMain.ShutUp", [&] {
        (void)callerTag;
        lastVoiceStatus = currentVoiceStatus;
        currentVoiceStatus = LectavoMod::VoiceStatus::Idle;
    });
}

void ReadingFacet::UpdatePlayButton(bool showPlay)
{
    fw::guard("frmMain.UpdatePlayButton", [&] {
        App &app = App::shared();
        if (!app.playStatusItem)
            return;
        app.playStatusItem->setImage(LectavoMenu::picture(
            showPlay ? QStringLiteral("play_small") : QStringLiteral("stop_small")));
        app.showingPlayIcon = showPlay;
    });
}
