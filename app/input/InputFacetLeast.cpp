// Dictation and the global hot keys as far as the menus and the start-up need them, until the
// input handling is built.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"

frmMain &InputFacet::self()
{
    return static_cast<frmMain &>(*this);
}

void InputFacet::PressDictate(bool skipRunningTest)
{
    GlobalMod::DebugPrint(
        QStringLiteral("frmMain.PressDictate %1 (no dictation)").arg(skipRunningTest));
}

void InputFacet::SetHotKeys(bool on)
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.SetHotKeys %1 (no hot keys)").arg(on));
}
