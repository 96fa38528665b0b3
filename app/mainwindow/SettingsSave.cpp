// Registering the defaults and saving the settings, both driven by the table of settings keys.
// The save writes everything that must outlive the run or the active profile: the keys, the
// prediction dictionaries' open work, the spelling report, "pronounce.txt" and the spelling
// database's connection, each part under its own guard so that one failure costs that part
// only, and no failure passes unreported.
#include "checking/SpellingDataFacet.h"
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/SettingsKeys.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Application.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/XMLDocument.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "reading/PronunciationFacet.h"

#include <QFile>
#include <QVariantMap>

namespace {

using settingskeys::Kind;
using settingskeys::Row;
using settingskeys::Scope;
using settingskeys::Section;

QString key(const Row &row)
{
    return QString::fromUtf8(row.key.data(), qsizetype(row.key.size()));
}

// One key into the store: a profile key into the dictionary in hand, a top-level key with the
// setter of its kind.
void storeValue(
    macos::NSUserDefaultsMBS &store, QVariantMap &profile, const Row &row, const QVariant &value)
{
    if (row.scope == Scope::Profile) {
        profile.insert(key(row), value);
        return;
    }
    switch (row.kind) {
    case Kind::Text:
        store.setStringValue(key(row), value.toString());
        break;
    case Kind::Boolean:
        store.setBoolValue(key(row), value.toBool());
        break;
    case Kind::Integer:
        store.setIntegerValue(key(row), value.toLongLong());
        break;
    case Kind::TextList:
        store.setStringArrayValue(key(row), value.toStringList());
        break;
    case Kind::List:
        store.setArrayValue(key(row), value.toList());
        break;
    case Kind::Step:
    case Kind::StoreProfile:
        break;
    }
}

}  // namespace

void SettingsStoringFacet::LoadDefaultSettings()
{
    fw::guard("frmMain.LoadDefaultSettings", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadDefaultSettings"));
        frmMain &w = self();
        QVariantMap defaults;
        QVariantMap profileDefaults;
        for (const std::string_view name : settingskeys::registrationOrder()) {
            const Row &row = *settingskeys::find(name);
            // Each default on its own: one that cannot be made (a missing menu item, an
            // unreadable folder) is logged and left out, and the others are still registered.
            fw::guard("frmMain.LoadDefaultSettings", [&] {
                if (!row.registered.when(w))
                    return;
                if (row.kind == Kind::Step) {
                    row.action(w);
                    return;
                }
                const QVariant value = row.registered.value(w);
                (row.scope == Scope::Profile ? profileDefaults : defaults).insert(key(row), value);
            });
        }
        defaults.insert(GlobalMod::state().appLanguage, profileDefaults);
        if (!links.settingsLoading.userPrefs)
            throw fw::NilObjectError(QStringLiteral("There is no preferences store"));
        links.settingsLoading.userPrefs->registerDefaults(defaults);
    });
}

void SettingsStoringFacet::SaveSettings()
{
    fw::guard("frmMain.SaveSettings", [&] {
        settingskeys::enterSection("frmMain.SaveSettings");
        links.pronunciation.ValidateTables();

        fw::guard("frmMain.SaveSettings(1)", [&] {
            settingskeys::enterSection("frmMain.SaveSettings(1)");
            if (App::shared().usbBuild) {
                if (!SaveUSBSettings())
                    tellSettingsNotSaved(
                        usbPrefsFile.isNull() ? preferencesFolder : usbPrefsFile.Parent());
                return;
            }
            // Without a store nothing can be kept: that is a failure to report, and the
            // dictionaries, the report and the pronunciation list are still saved below.
            if (!links.settingsLoading.userPrefs)
                throw fw::NilObjectError(QStringLiteral("There is no preferences store"));
            if (!saveToStore(*links.settingsLoading.userPrefs))
                tellSettingsNotSaved(links.settingsLoading.userPrefs->file().Parent());
        });

        if (links.settingsTabs.tabPredictShowing && links.settingsTabs.tabPredictGeneralShowing) {
            fw::guard("frmMain.SaveSettings(2)", [&] {
                settingskeys::enterSection("frmMain.SaveSettings(2)");
                const bool keep = links.predictControls.chkSavePredictOnExit.Value();
                // A dictionary removed or replaced since the last word learned would take the
                // commit into a file gone for good.
                links.predictionDictionaries.FollowMovedDictionariesBeforeClosing();
                for (auto *db : { &links.predictionDictionaries.predictDBSubject,
                         &links.predictionDictionaries.predictDBBase }) {
                    if (!*db)
                        continue;
                    if (keep)
                        (*db)->CommitTransaction();
                    else
                        (*db)->RollbackTransaction();
                    (*db)->Close();
                }
                links.predictionDictionaries.predictDBSubject = nullptr;
                links.predictionDictionaries.predictDBBase = nullptr;
            });
        }

        if (links.settingsTabs.tabCheckShowing && links.settingsTabs.tabCheckSpellingsShowing
            && links.spellingData.spellingsReportXMLDoc) {
            fw::guard("frmMain.SaveSettings(3)", [&] {
                settingskeys::enterSection("frmMain.SaveSettings(3)");
                links.spellingData.SaveSpellingsReport("frmMain.SaveSettings(3)");
            });
        }

        fw::guard("frmMain.SaveSettings(4)", [&] {
            settingskeys::enterSection("frmMain.SaveSettings(4)");
            links.pronunciation.SavePronounceList(appSupportFolder);
        });

        if (links.settingsTabs.tabCheckShowing) {
            fw::guard("frmMain.SaveSettings(6)", [&] {
                settingskeys::enterSection("frmMain.SaveSettings(6)");
                if ((links.settingsTabs.tabCheckSpellingsShowing
                        || links.settingsTabs.tabCheckHomophonesShowing)
                    && links.settingsLoading.spellingDB) {
                    links.settingsLoading.spellingDB->Close();
                    // A closed connection is no connection: nothing may use it until the
                    // loading opens the profile's database again.
                    links.settingsLoading.spellingDB = nullptr;
                }
            });
        }
    });
}

bool SettingsStoringFacet::saveToStore(macos::NSUserDefaultsMBS &store)
{
    frmMain &w = self();
    const QString code = GlobalMod::state().appLanguage;
    // A profile saved for the first time, with no defaults registered for it either, starts
    // from an empty dictionary, so that its settings are kept all the same.
    QVariantMap profile = store.dictionaryForKey(code).value_or(QVariantMap());

    const auto write = [&](const Row &row) {
        switch (row.kind) {
        case Kind::StoreProfile:
            store.setDictionaryValue(code, profile);
            return;
        case Kind::Step:
            if (row.stored.when && row.stored.when(w))
                row.action(w);
            return;
        default:
            break;
        }
        if (!row.stored.when || !row.stored.when(w))
            return;
        const QVariant value = row.stored.value(w);
        if (value.isValid())
            storeValue(store, profile, row, value);
    };

    const std::span<const Row> rows = settingskeys::rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].section != Section::TwoA) {
            write(rows[i]);
            continue;
        }
        std::size_t end = i;
        while (end < rows.size() && rows[end].section == Section::TwoA)
            ++end;
        fw::guard("frmMain.SaveSettings(2a)", [&] {
            settingskeys::enterSection("frmMain.SaveSettings(2a)");
            for (std::size_t j = i; j < end; ++j)
                write(rows[j]);
        });
        i = end - 1;
    }
    return store.synchronize();
}

namespace {
// Kept in the program's data folder when the settings could not be saved at a quit, naming
// the folder that refused them: the next start tells the user.
const QString notSavedNoteName = QStringLiteral("Settings not saved.txt");

void showNotSaved(fw::DesktopWindow &window, const QString &message, const QString &folder)
{
    fw::MessageDialog d;
    d.IconType = fw::MessageDialog::IconTypes::Caution;
    d.Message = message;
    d.Explanation = AppTexts::strSettingsNotSavedFolder();
    if (!folder.isEmpty())
        d.Explanation += u'\n' + folder;
    if (window.Visible())
        d.ShowModalWithin(window);
    else
        d.ShowModal();
}
}  // namespace

// The store logs why; the log alone would let every later change be lost without a word.
void SettingsStoringFacet::tellSettingsNotSaved(const fw::FolderItem &folder)
{
    if (toldSettingsNotSaved_)
        return;
    toldSettingsNotSaved_ = true;
    const QString path = folder.isNull() ? QString() : folder.NativePath();
    // A quit waits for no click (the session may be ending, a signal asked): the next start
    // says it instead.
    if (App::shared().isQuitting || fw::quitRequested()) {
        fw::guard("frmMain.SaveSettings notSaved", [&] {
            if (appSupportFolder.isNull())
                throw fw::NilObjectError(QStringLiteral("There is no data folder for the note"));
            fw::writeFileAtomically(appSupportFolder.Child(notSavedNoteName), path.toUtf8());
        });
        return;
    }
    showNotSaved(links.window, AppTexts::strSettingsNotSaved(), path);
}

void SettingsStoringFacet::TellSettingsNotSavedAtLastQuit()
{
    fw::guard("frmMain.TellSettingsNotSavedAtLastQuit", [&] {
        if (appSupportFolder.isNull())
            return;
        const fw::FolderItem note = appSupportFolder.Child(notSavedNoteName);
        QFile file(note.NativePath());
        if (!file.open(QIODevice::ReadOnly))
            return;
        // A folder name, never more: anything longer is no note of the program's.
        const QString folder = QString::fromUtf8(file.read(4096)).trimmed();
        file.close();
        note.Remove();
        showNotSaved(links.window, AppTexts::strSettingsNotSavedLastQuit(), folder);
    });
}
