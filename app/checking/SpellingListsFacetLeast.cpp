// The checking commands as far as the menus and the start-up need them, until checking is
// built: the commands log their call; the homophone status reloads the toolbar state.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"

void SpellingListsFacet::PressCheck(bool homophones)
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.PressCheck %1 (no checking)").arg(homophones));
}

void SpellingListsFacet::PressHomophones()
{
    PressCheck(true);
}

void SpellingListsFacet::PressDictionary()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.PressDictionary (no checking)"));
}

void SpellingListsFacet::ShowHomophones()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.ShowHomophones (no checking)"));
}

void SpellingListsFacet::ClearHomophones()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.ClearHomophones (no checking)"));
}

void SpellingListsFacet::CheckHomophoneStatus()
{
    fw::guard("frmMain.CheckHomophoneStatus", [&] {
        self().LoadToolbar();
        self().UpdateToolbarStatus();
    });
}
