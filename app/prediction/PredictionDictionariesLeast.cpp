// The least of the prediction dictionaries that the settings loading needs: the
// list of the profile's dictionaries in the chooser, copied from the shipped
// ones on first use, and opening the chosen dictionary (and the basic one) each
// in a transaction of its own; a damaged one is set aside for a fresh copy.
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "prediction/PredictionDictionariesFacet.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

const QString kBase = QStringLiteral("base.db");

fw::FolderItem shippedFolder()
{
    return fw::SpecialFolder::Resources()
        .Child(GlobalMod::state().appLanguage + QStringLiteral(".lproj"))
        .Child(QStringLiteral("Prediction"));
}

// The dictionaries of folder other than the basic one, by file name.
QStringList dictionaryNames(const fw::FolderItem &folder)
{
    QStringList names;
    for (const fw::FolderItem &item : folder.Children()) {
        if (item.HasExtension(QStringLiteral("db")) && !fw::textEquals(item.Name(), kBase))
            names.append(item.Name());
    }
    return names;
}

// Ends the open transaction (kept or undone) and closes the dictionary.
void closeDictionary(std::shared_ptr<fw::SQLiteDatabase> &db, bool keep)
{
    if (!db)
        return;
    fw::guard("frmMain.LoadPrediction", [&] {
        if (db->IsConnected()) {
            try {
                if (keep)
                    db->CommitTransaction();
                else
                    db->RollbackTransaction();
            } catch (const fw::DatabaseException &) {
                // No transaction was open: nothing to end.
            }
        }
        db->Close();
    });
    db.reset();
}

std::shared_ptr<fw::SQLiteDatabase> connectDictionary(const fw::FolderItem &file)
{
    auto db = std::make_shared<fw::SQLiteDatabase>();
    db->setDatabaseFile(file);
    db->Connect();
    db->BeginTransaction();
    return db;
}

bool isDamaged(const fw::DatabaseException &e)
{
    const int primary = e.ExtendedCode() & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Opens a dictionary of the profile. One that is damaged (no database, or a damaged one) is set
// aside and the shipped dictionary of its name opened in its place, once; the lines name the
// file. A file that is itself a copy of a damaged shipped one is left as it is: setting it
// aside would add one more copy at every start. Nothing when it cannot be opened.
std::shared_ptr<fw::SQLiteDatabase> openDictionary(const fw::FolderItem &file)
{
    const fw::FolderItem shipped = shippedFolder().Child(file.Name());
    for (int attempt = 0;; ++attempt) {
        try {
            return connectDictionary(file);
        } catch (const fw::DatabaseException &e) {
            if (!isDamaged(e))
                throw;
            const QString why = QStringLiteral("The prediction dictionary “") + file.Name()
                + QStringLiteral("” is damaged: ") + e.message();
            if (attempt > 0 || settingsload::sameContents(file, shipped)) {
                fw::reportFailure("frmMain.LoadPrediction", e.number(),
                    why + QStringLiteral("; it is the copy of the program's own dictionary"));
                return nullptr;
            }
            if (settingsload::setAside(file, "frmMain.LoadPrediction", e.number(), why).isNull()
                || !settingsload::copyWhenMissing(shipped, file))
                return nullptr;
        }
    }
}

// The profile's "Prediction" folder, made when missing.
fw::FolderItem predictionFolder(frmMain &m)
{
    const fw::FolderItem folder = m.appSupportFolder.Child(GlobalMod::state().appLanguage)
                                      .Child(QStringLiteral("Prediction"));
    if (!folder.Exists())
        folder.CreateFolder();
    return folder;
}

}  // namespace

void PredictionDictionariesFacet::LoadPredictionFilenames()
{
    fw::guard("frmMain.LoadPredictionFilenames", [&] {
        frmMain &m = self();
        if (!m.tabPredictShowing || !m.tabPredictGeneralShowing)
            return;
        const fw::FolderItem folder = predictionFolder(m);
        QStringList names = dictionaryNames(folder);
        if (names.isEmpty()) {
            const fw::FolderItem shipped = shippedFolder();
            if (shipped.Exists()) {
                for (const fw::FolderItem &item : shipped.Children()) {
                    if (item.HasExtension(QStringLiteral("db")))
                        settingsload::copyWhenMissing(item, folder.Child(item.Name()));
                }
            }
            names = dictionaryNames(folder);
        }
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return fw::textCompare(a, b) < 0;
        });
        if (fw::textEquals(GlobalMod::state().appLanguage, QStringLiteral("sv"))) {
            for (const char *lead : { "Stor ordlista (Ordlista med 53000 ord).db",
                     "Mellan ordlista (Ordlista med 44000 ord).db",
                     "Liten ordlista (Ordlista med 17000 ord).db" }) {
                const auto it = std::find_if(names.begin(), names.end(), [&](const QString &n) {
                    return fw::textEquals(n, QString::fromUtf8(lead));
                });
                if (it != names.end()) {
                    const QString found = *it;
                    names.erase(it);
                    names.prepend(found);
                }
            }
        }
        m.cboDictionaryName.RemoveAllRows();
        for (const QString &name : names)
            m.cboDictionaryName.AddRow(name.left(name.size() - 3));
        if (folder.Child(kBase).Exists())
            m.cboDictionaryName.AddRowAt(0, AppTexts::strBasicDictionary());
    });
}

void PredictionDictionariesFacet::LoadPrediction()
{
    fw::guard("frmMain.LoadPrediction", [&] {
        frmMain &m = self();
        if (!m.tabPredictShowing || !m.tabPredictGeneralShowing)
            return;
        const fw::FolderItem folder = predictionFolder(m);
        // The entries themselves: a damaged one is set aside as it stands in the folder.
        predictFileBase = settingsload::entryIn(folder, kBase);
        if (!predictFileBase.Exists()) {
            settingsload::copyWhenMissing(shippedFolder().Child(kBase), predictFileBase);
            LoadPredictionFilenames();
        }
        const QString chosen = m.cboDictionaryName.SelectedRowText();
        if (chosen == AppTexts::strBasicDictionary()) {
            predictFileSubject = predictFileBase;
            m.chkIncludeBasicDictionary.setValue(false);
            m.chkIncludeBasicDictionary.setEnabled(false);
            m.segAddRemovePrediction.SegmentAt(1).Enabled = false;
            m.segAddRemovePrediction.Update();
        } else {
            m.chkIncludeBasicDictionary.setEnabled(true);
            m.segAddRemovePrediction.SegmentAt(1).Enabled = true;
            m.segAddRemovePrediction.Update();
            predictFileSubject = chosen.isEmpty()
                ? fw::FolderItem()
                : settingsload::entryIn(folder, chosen + QStringLiteral(".db"));
            if (!predictFileSubject.isNull()) {
                settingsload::copyWhenMissing(
                    shippedFolder().Child(chosen + QStringLiteral(".db")), predictFileSubject);
            }
        }
        const bool keep = m.chkSavePredictOnExit.Value();
        closeDictionary(predictDBSubject, keep);
        closeDictionary(predictDBBase, keep);
        // The dictionary the step at hand works on: its failure line names it.
        fw::FolderItem current;
        const auto databaseName = [&]() -> QString {
            return QStringLiteral("“") + (current.isNull() ? QString() : current.Name())
                + QStringLiteral("”");
        };
        try {
            if (!predictFileSubject.isNull()) {
                GlobalMod::DebugPrint(
                    QStringLiteral("Loading prediction file: ") + predictFileSubject.NativePath());
                current = predictFileSubject;
                predictDBSubject = openDictionary(predictFileSubject);
            }
            if (m.chkIncludeBasicDictionary.Value()) {
                GlobalMod::DebugPrint(QStringLiteral("Loading basic prediction file: ")
                    + predictFileBase.NativePath());
                current = predictFileBase;
                predictDBBase = openDictionary(predictFileBase);
            }
            std::int64_t words = 0;
            current = predictFileSubject;
            if (predictDBSubject) {
                fw::RowSet rows = predictDBSubject->SelectSQL(
                    QStringLiteral("SELECT count(*) FROM tbl_Prediction"));
                words = rows.AfterLastRow() ? 0 : rows.ColumnAt(0).IntegerValue();
            }
            m.btnEditPrediction.setEnabled(predictDBSubject && words < 500000);
        } catch (const fw::DatabaseException &e) {
            GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadPrediction DB Error (1): ")
                + databaseName() + QStringLiteral(": ") + e.message());
        } catch (const fw::DatabaseIOError &e) {
            GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadPrediction DB Error (1): ")
                + databaseName() + QStringLiteral(": ") + e.message());
        }
    });
}
