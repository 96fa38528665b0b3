// Language profiles as far as the menus need them, until the languages are built: a profile
// change makes the code active and rebuilds the docked status menu; flags are not known yet.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "platform/framework/StatusItem.h"

void LanguagesFacet::ChangeLanguage(const QString &code)
{
    fw::guard("frmMain.ChangeLanguage", [&] {
        if (self().loading)
            return;
        GlobalMod::DebugPrint(QStringLiteral("frmMain.ChangeLanguage"));
        GlobalMod::state().appLanguage = code;
        if (App::shared().mainStatusItem)
            App::shared().CreateStatusItem(false);
    });
}

QString LanguagesFacet::GetFlagEmoji(const QString &code)
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.GetFlagEmoji no flag for ") + code);
    return {};
}
