// The migration of an earlier version's resource files of the active profile: each file of
// the profile's legacy name stem in the Preferences folder goes to its place in the profile's
// folder. A legacy file is removed only once what it holds is in its new place; when its place
// is taken already it stays where it is, so nothing the user made is lost.
#include "checking/SpellingDataFacet.h"
#include "core/GlobalMod.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SpecialFolder.h"
#include "prediction/PredictionDictionariesFacet.h"

void LanguagesFacet::ConvertResources()
{
    fw::guard("frmMain.ConvertResources", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.ConvertResources"));
        const QString code = GlobalMod::state().appLanguage;
        if (links.settingsStoring.appSupportFolder.isNull()
            || links.settingsStoring.preferencesFolder.isNull() || code.isEmpty())
            throw fw::Error(2, QStringLiteral("The profile's folders are not known"));
        const fw::FolderItem folder = links.settingsStoring.appSupportFolder.Child(code);
        const fw::FolderItem prediction = folder.Child(QStringLiteral("Prediction"));
        const fw::FolderItem shipped
            = fw::SpecialFolder::Resources().Child(code + QStringLiteral(".lproj"));
        const QString stem = links.settingsStoring.prefFileStart + QLatin1Char('.');
        const fw::FolderItem spellings = links.settingsStoring.preferencesFolder.Child(
            links.settingsStoring.prefFileStart + QStringLiteral(".spellings.txt"));
        const fw::FolderItem homophones = links.settingsStoring.preferencesFolder.Child(
            links.settingsStoring.prefFileStart + QStringLiteral(".homophones.xml"));
        bool listsDone = false;  // both lists merged (or found unmergeable) in this call

        // Listed before the first change, as entries are moved out during the walk.
        for (const fw::FolderItem &entry :
            links.settingsStoring.preferencesFolder.Children(false)) {
            fw::guard("frmMain.ConvertResources (for loop)", [&] {
                const QString name = entry.Name();
                if (!name.startsWith(stem) || !entry.Exists())
                    return;
                const auto moveTo = [&](const QString &newName) {
                    const fw::FolderItem target = folder.Child(newName);
                    if (target.Exists())
                        return;  // the profile has its own already: the old one stays
                    fw::FolderItem moving = entry;
                    moving.MoveTo(target);
                };
                if (name.endsWith(QStringLiteral(".pronounce.txt"))) {
                    moveTo(QStringLiteral("pronounce.txt"));
                } else if (name.endsWith(QStringLiteral(".spellings.txt"))
                    || name.endsWith(QStringLiteral(".homophones.xml"))) {
                    if (listsDone)
                        return;
                    listsDone = true;
                    const fw::FolderItem db = folder.Child(QStringLiteral("Spellings.db"));
                    // A copy that fails leaves no part of the file behind.
                    settingsload::copyWhenMissing(
                        shipped.Child(QStringLiteral("Spellings.db")), db);
                    // Merged also into a database the profile has already (a pair or word
                    // that is there is not added twice); each list goes only once its import
                    // was committed.
                    if (links.spellingData.MergeSpellings(spellings, db) && spellings.Exists())
                        spellings.Remove();
                    if (links.spellingData.MergeHomophones(homophones, db) && homophones.Exists())
                        homophones.Remove();
                } else if (name.endsWith(QStringLiteral(".spellingsReport.xml"))) {
                    moveTo(QStringLiteral("spellingsReport.xml"));
                } else if (name.startsWith(stem + QStringLiteral("prediction."))) {
                    QString dictionary
                        = entry.NameWithoutExtension().mid(stem.size() + qsizetype(11));
                    if (dictionary == QLatin1String("2000 Word Dictionary"))
                        dictionary = QStringLiteral("2000-word Dictionary");
                    else if (dictionary == QLatin1String("5000 Word Dictionary"))
                        dictionary = QStringLiteral("5000-word Dictionary");
                    const fw::FolderItem target
                        = prediction.Child(dictionary + QStringLiteral(".db"));
                    if (target.Exists())
                        return;  // the profile's own dictionary stays, and so does the old one
                    if (!prediction.Exists())
                        prediction.CreateFolder();
                    // The old dictionary holds the words the user's typing taught it, so it
                    // is converted rather than replaced by the shipped copy.
                    // A failed conversion keeps the old file for another try.
                    (void)links.predictionDictionaries.ConvertPredictionXMLToDB(
                        entry, target, true);
                }
            });
        }
    });
}
