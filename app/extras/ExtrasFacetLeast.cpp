// The Extras menus keep only their Edit entries until the Extras launcher is built.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"

void ExtrasFacet::LoadExtrasMenus()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadExtrasMenus (no Extras launcher)"));
}
