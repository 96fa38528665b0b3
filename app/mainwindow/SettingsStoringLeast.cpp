// The least of the settings storing that the settings loading needs until the settings keys
// land: the active language code and the legacy file stems, and an empty profile dictionary
// registered under the active code, so that every profile key takes its default in code.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "platform/macos/NSUserDefaultsMBS.h"

void SettingsStoringFacet::SetGlobals()
{
    fw::guard("frmMain.SetGlobals", [&] {
        QString &code = GlobalMod::state().appLanguage;
        if (code.isEmpty()) {
            if (App::shared().currentTarget == LectavoType::Pomerel) {
                code = GlobalMod::state().appTitle.contains(QStringLiteral("Pomerel engelska"))
                    ? QStringLiteral("en-GB")
                    : QStringLiteral("sv");
            } else {
                code = GlobalMod::strLanguage();
            }
        }
        QString title = GlobalMod::state().appTitle;
        title.remove(QStringLiteral(" USB"));
        title.remove(u' ');
        prefFileStartNoLang = QStringLiteral("com.vantra.") + title;
        prefFileStart = prefFileStartNoLang + u'.' + code;
    });
}

void SettingsStoringFacet::LoadDefaultSettings()
{
    fw::guard("frmMain.LoadDefaultSettings", [&] {
        if (self().userPrefs)
            self().userPrefs->registerDefaults(
                { { GlobalMod::state().appLanguage, QVariantMap() } });
    });
}
