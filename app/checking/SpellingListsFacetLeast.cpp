// The checking commands not built yet, as far as the menus and the start-up need them: the
// commands log their call; the homophone status reloads the toolbar state.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"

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
