// Where the program keeps its files and how it names itself: the Preferences and Application
// Support folders (or, in the portable build, one folder "Preferences" beside the program, for
// the preferences store's domains too), the move of the older identifier's data folder, the
// active language code, the stems of the legacy settings files and the window title.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "platform/macos/NSUserDefaultsMBS.h"

namespace {

const QString kOldDataFolder = QStringLiteral("com.vantrasoftware.LectavoPlus");
const QString kDataFolder = QStringLiteral("com.vantrasoftware.Lectavo");

// The older identifier's data folder takes the current name. A current folder that already
// holds something is never removed to make room: both stay, and the line says so, so that no
// profile's lists, reports or dictionaries are lost to the move.
void moveOldDataFolder(const fw::FolderItem &applicationSupport)
{
    fw::FolderItem old = applicationSupport.Child(kOldDataFolder);
    if (!old.Exists())
        return;
    const fw::FolderItem plain = applicationSupport.Child(kDataFolder);
    if (plain.Exists()) {
        if (plain.IsFolder() && plain.Count() == 0) {
            plain.Remove();
        } else {
            GlobalMod::DebugPrint(QStringLiteral("frmMain.SetPrefsDir: kept \"") + old.NativePath()
                + QStringLiteral("\" beside \"") + plain.NativePath()
                + QStringLiteral("\", which already holds data"));
            return;
        }
    }
    old.setName(kDataFolder);
}

// The title without " USB" and without spaces: "Lectavo USB" gives "Lectavo".
QString shortTitle(const QString &title)
{
    return fw::replaceAll(title, QStringLiteral(" USB"), QString()).remove(u' ');
}

}  // namespace

void SettingsStoringFacet::SetPrefsDir()
{
    fw::guard("frmMain.SetPrefsDir", [&] {
        if (App::shared().usbBuild) {
            const fw::FolderItem folder
                = GlobalMod::state().appFolder.Child(QStringLiteral("Preferences"));
            if (!folder.Exists())
                folder.CreateFolder();
            preferencesFolder = folder;
            appSupportFolder = folder;
            // Every preferences domain the program writes (its own, the maker's shared one,
            // the OCR application's) goes beside it too: the portable build leaves nothing in
            // the computer's own configuration folder.
            macos::NSUserDefaultsMBS::setPreferencesFolder(folder);
            GlobalMod::SetupSharedSettingsFile();
            return;
        }
        preferencesFolder = fw::SpecialFolder::Preferences();
        GlobalMod::SetupSharedSettingsFile();
        const fw::FolderItem applicationSupport = fw::SpecialFolder::ApplicationData();
        moveOldDataFolder(applicationSupport);
        appSupportFolder = applicationSupport.Child(GlobalMod::state().appID);
        if (!appSupportFolder.Exists())
            appSupportFolder.CreateFolder();
    });
}

void SettingsStoringFacet::SetGlobals()
{
    fw::guard("frmMain.SetGlobals", [&] {
        GlobalMod::ModuleState &global = GlobalMod::state();
        const App &app = App::shared();
        const QString stem = QStringLiteral("com.vantra.") + shortTitle(global.appTitle);
        if (app.usbBuild) {
            prefFileStart = stem;
            prefFileStartNoLang = stem;
        } else {
            if (global.appLanguage.isEmpty()) {
                if (app.currentTarget == LectavoType::Pomerel)
                    global.appLanguage
                        = fw::textContains(global.appTitle, QStringLiteral("Pomerel engelska"))
                        ? QStringLiteral("en-GB")
                        : QStringLiteral("sv");
                else
                    global.appLanguage = GlobalMod::strLanguage();
            }
            prefFileStart = stem + u'.' + global.appLanguage;
            prefFileStartNoLang = stem;
        }
        global.appWindowTitle = GlobalMod::shownTitle();
        if (app.StageCode != App::StageFinal)
            global.appWindowTitle += QStringLiteral(" Dev Build");
        GlobalMod::DebugPrint(QStringLiteral("APP TITLE = ") + global.appTitle);
        GlobalMod::DebugPrint(QStringLiteral("APP WINDOW TITLE = ") + global.appWindowTitle);
    });
}
