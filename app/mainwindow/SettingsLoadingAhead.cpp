// The copies a profile's first start makes from the program's resources, begun before the
// settings load so that they run during the window title's pauses. Each is the pair the load's
// own copyWhenMissing asks for; one it does not ask for is removed at the end of the start-up.
#include "core/App.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/SettingsLoading.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"

namespace settingsload {

void copyFirstStartFilesAhead(frmMain &m)
{
    fw::guard("frmMain.LoadSettings", [&] {
        const QString code = facets::languages(m).profileAtNextLoad();
        const fw::FolderItem support = facets::settingsStoring(m).appSupportFolder;
        if (code.isEmpty() || support.isNull())
            return;
        const LectavoType edition = App::shared().currentTarget;
        const fw::FolderItem resources
            = fw::SpecialFolder::Resources().Child(code + QStringLiteral(".lproj"));
        const fw::FolderItem profile = support.Child(code);
        std::vector<std::pair<fw::FolderItem, fw::FolderItem>> copies;
        const auto add = [&](const fw::FolderItem &source, const fw::FolderItem &target) {
            if (source.Exists() && !target.Exists())
                copies.emplace_back(source, target);
        };
        // The editions whose settings have the Check and Predict panels, as LoadSettingsTabs
        // leaves them.
        if (edition != LectavoType::SE)
            add(resources.Child(QStringLiteral("Spellings.db")),
                entryIn(profile, QStringLiteral("Spellings.db")));
        const fw::FolderItem shipped = resources.Child(QStringLiteral("Prediction"));
        if (edition != LectavoType::SE && edition != LectavoType::Pomerel && shipped.IsFolder()) {
            const fw::FolderItem own = profile.Child(QStringLiteral("Prediction"));
            // The chooser is filled from the shipped dictionaries only while the profile has
            // none of its own besides the basic one, which is copied whenever it is missing.
            bool hasOwn = false;
            if (own.Exists())
                for (const fw::FolderItem &item : own.Children())
                    hasOwn = hasOwn
                        || (item.HasExtension(QStringLiteral("db"))
                            && !fw::textEquals(item.Name(), QStringLiteral("base.db")));
            for (const fw::FolderItem &item : shipped.Children()) {
                if (!item.HasExtension(QStringLiteral("db")))
                    continue;
                if (!hasOwn || fw::textEquals(item.Name(), QStringLiteral("base.db")))
                    add(item, own.Child(item.Name()));
            }
        }
        copyAhead(copies);
    });
}

}  // namespace settingsload
