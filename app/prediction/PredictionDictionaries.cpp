// The profile's prediction dictionaries: making a new dictionary file, the chooser's list of
// them (filled from the shipped ones when the profile has none, never over a file the user
// has), and opening the chosen one and the basic one, each inside a transaction of its own
// that is committed or rolled back by "Save dictionary on exit" when they are reopened. A
// damaged dictionary is set aside for a fresh copy of the shipped one, or, when none is
// shipped, for the first row of the rebuilt chooser, as a dictionary that is gone is.
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/TellAfterStartUp.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsLoadingValues.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/framework/Application.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "prediction/PredictionArchive.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionEngine.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionFiles.h"
#include "prediction/SuggestionCache.h"
#include "prediction/WordInputFacet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <stdio.h>
#include <utility>
#include <vector>

namespace {

const QString kBase = QStringLiteral("base.db");

fw::FolderItem shippedLanguageFolder()
{
    return fw::SpecialFolder::Resources().Child(
        GlobalMod::state().appLanguage + QStringLiteral(".lproj"));
}

fw::FolderItem shippedFolder()
{
    return shippedLanguageFolder().Child(QStringLiteral("Prediction"));
}

bool isBasicRow(const QString &rowText)
{
    return fw::textEquals(rowText, AppTexts::strBasicDictionary());
}

// A dictionary's name in the messages, as the user knows it from the chooser: the basic one is
// its row there, not its file's name.
QString shownName(const fw::FolderItem &file)
{
    return fw::textEquals(file.Name(), kBase) ? AppTexts::strBasicDictionary()
                                              : file.NameWithoutExtension();
}

// The dictionaries of folder other than the basic one, by name without ".db".
QStringList dictionaryNames(const fw::FolderItem &folder)
{
    QStringList names;
    if (!folder.Exists())
        return names;
    for (const fw::FolderItem &item : folder.Children()) {
        if (item.HasExtension(QStringLiteral("db")) && !fw::textEquals(item.Name(), kBase))
            names.append(item.NameWithoutExtension());
    }
    return names;
}

}  // namespace

fw::FolderItem predictionfiles::dictionaryFile(const fw::FolderItem &folder, const QString &name)
{
    const QString wanted = name + QStringLiteral(".db");
    const fw::FolderItem exact = settingsload::entryIn(folder, wanted);
    if (exact.Exists() || !folder.Exists())
        return exact;
    for (const fw::FolderItem &item : folder.Children(false)) {
        if (fw::textEquals(item.Name(), wanted))
            return settingsload::entryIn(folder, item.Name());
    }
    return exact;
}

namespace {

// Fills the user's empty dictionary folder from the shipped dictionaries: each one the folder
// lacks is copied in, and a file of the user's of the same name (their learned basic
// dictionary above all) is never replaced. The archive is unpacked beside the folder first.
void seedFromResources(const fw::FolderItem &folder)
{
    const fw::FolderItem shipped = shippedFolder();
    if (shipped.Exists() && shipped.IsFolder()) {
        for (const fw::FolderItem &item : shipped.Children()) {
            if (item.HasExtension(QStringLiteral("db")))
                settingsload::copyWhenMissing(item, folder.Child(item.Name()));
        }
        return;
    }
    const fw::FolderItem archive = shippedLanguageFolder().Child(QStringLiteral("Prediction.zip"));
    if (!archive.Exists())
        return;
    QTemporaryDir unpacked(folder.Parent().NativePath() + QStringLiteral("/.Prediction-XXXXXX"));
    if (!unpacked.isValid())
        throw fw::IOError(EIO,
            QStringLiteral("No folder to unpack the shipped dictionaries into: ")
                + unpacked.errorString());
    for (const QString &name :
        predictionarchive::extractDictionaries(archive.NativePath(), unpacked.path())) {
        settingsload::copyWhenMissing(
            fw::FolderItem(unpacked.path() + u'/' + name), folder.Child(name));
    }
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

// Reads, once the program is idle, the rows of the next first character at or after from (in
// the order of the match texts' index) for the suggestions of short beginnings, then goes on
// with the next character in a later turn of the event loop: a large dictionary read at once
// would hold the program up for a second just as the toolbar shows and the user starts to type.
// A dictionary closed meanwhile is left alone. Where the rows can be read on a thread of their
// own, they are (warmRows); this is the way where they cannot.
void readRowsFrom(const std::shared_ptr<fw::SQLiteDatabase> &db, const QString &from)
{
    fw::callLater(0, [weak = std::weak_ptr<fw::SQLiteDatabase>(db), from] {
        fw::guard("frmMain.LoadPrediction", [&] {
            const std::shared_ptr<fw::SQLiteDatabase> open = weak.lock();
            if (!open || !open->IsConnected())
                return;
            try {
                const std::optional<QString> next = prediction::FirstMatchTextAfter(*open, from);
                if (!next || next->isEmpty())
                    return;
                const QChar first = next->at(0);
                if (prediction::SuggestionCache::beginsRowsOfItsOwn(first))
                    prediction::MatchingWords(
                        *open, prediction::Patterns { QString(first) + u'%', {} }, false);
                // After every text that begins with it (the greatest character last).
                const QString after = prediction::SuggestionCache::pastBeginning(first);
                if (after > from)
                    readRowsFrom(open, after);
            } catch (const fw::DatabaseException &e) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.LoadPrediction DB Error (%1): ").arg(e.number())
                    + e.message());
            } catch (const fw::DatabaseIOError &e) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.LoadPrediction DB Error (%1): ").arg(e.number())
                    + e.message());
            }
        });
    });
}

// Starts, once the program is idle, the reading of db's rows for the suggestions of short
// beginnings on a thread of its own, so that no key waits for any of it; a key typed before it
// is done is answered as before.
void warmRows(const std::shared_ptr<fw::SQLiteDatabase> &db)
{
    fw::callLater(0, [weak = std::weak_ptr<fw::SQLiteDatabase>(db)] {
        fw::guard("frmMain.LoadPrediction", [&] {
            const std::shared_ptr<fw::SQLiteDatabase> open = weak.lock();
            if (!open || !open->IsConnected())
                return;
            bool started = false;
            try {
                started = prediction::WarmSuggestions(*open);
            } catch (const fw::Error &e) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.LoadPrediction DB Error (%1): ").arg(e.number())
                    + e.message());
            }
            if (!started)
                readRowsFrom(open, QString());
        });
    });
}

bool isDamaged(const fw::DatabaseException &e)
{
    const int primary = e.ExtendedCode() & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

QString quoted(const fw::FolderItem &file)
{
    return QStringLiteral("“") + (file.isNull() ? QString() : file.Name()) + QStringLiteral("”");
}

// Whether SQLite can write the dictionary open on db: a file that can be written may lie in a
// folder that cannot, where the journal of every write goes. The header is written as it stands
// and taken back. Another connection writing (busy) can write, so this one can too.
bool takesWrites(sqlite3 *db)
{
    if (sqlite3_db_readonly(db, "main") == 1)
        return false;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return true;
    int version = 0;
    sqlite3_stmt *read = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK
        && sqlite3_step(read) == SQLITE_ROW)
        version = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    const QByteArray write = "PRAGMA user_version = " + QByteArray::number(version);
    const int rc = sqlite3_exec(db, write.constData(), nullptr, nullptr, nullptr) & 0xFF;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc != SQLITE_READONLY && rc != SQLITE_CANTOPEN && rc != SQLITE_IOERR
        && rc != SQLITE_PERM;
}

// Whether the file db was opened from no longer stands at its path: removed (with its folder,
// perhaps) or replaced by a rename. SQLite then takes no more writes into it, and what it took
// before went into a file that nothing will open again.
bool hasMoved(sqlite3 *db)
{
    int moved = 0;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK
        && moved != 0;
}

// Copies every table of the database open on from (its rows as that connection sees them,
// its own open transaction's included) and every index into the empty database open on to, in
// one transaction. SQLite's backup cannot read a connection that is in a write transaction.
// SQLite's result code.
int copyTables(sqlite3 *from, sqlite3 *to)
{
    int rc = sqlite3_exec(to, "BEGIN", nullptr, nullptr, nullptr);
    std::vector<std::pair<QByteArray, QByteArray>> schema;  // name (tables only), statement
    sqlite3_stmt *read = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(from,
            "SELECT CASE type WHEN 'table' THEN name END, sql FROM sqlite_master WHERE sql "
            "NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type = 'index'",
            -1, &read, nullptr);
    while (rc == SQLITE_OK && sqlite3_step(read) == SQLITE_ROW)
        schema.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(read, 0)),
            reinterpret_cast<const char *>(sqlite3_column_text(read, 1)));
    sqlite3_finalize(read);
    for (const auto &[table, statement] : schema) {
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(to, statement.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK || table.isEmpty())
            continue;
        const QByteArray quotedName = '"' + QByteArray(table).replace('"', "\"\"") + '"';
        sqlite3_stmt *rows = nullptr;
        sqlite3_stmt *insert = nullptr;
        const QByteArray select = "SELECT * FROM " + quotedName;
        rc = sqlite3_prepare_v2(from, select.constData(), -1, &rows, nullptr);
        const int columns = rc == SQLITE_OK ? sqlite3_column_count(rows) : 0;
        QByteArray marks = "?";
        for (int c = 1; c < columns; ++c)
            marks += ",?";
        const QByteArray add = "INSERT INTO " + quotedName + " VALUES (" + marks + ')';
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(to, add.constData(), -1, &insert, nullptr);
        while (rc == SQLITE_OK && sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                sqlite3_bind_value(insert, c + 1, sqlite3_column_value(rows, c));
            if (sqlite3_step(insert) != SQLITE_DONE)
                rc = sqlite3_errcode(to);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(rows);
        sqlite3_finalize(insert);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr);
    return rc;
}

// Writes the dictionary open on db out to its path, where nothing stands now, its folder made
// again: the connection still reads the removed file whole, the words learned this run with it.
// Written beside it first, so that no half-written dictionary is ever opened. Logged failures.
void writeBackRemoved(fw::SQLiteDatabase &db)
{
    const QString path = db.DatabaseFile().NativePath();
    const QString part = path + QStringLiteral(".part");
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(part);
    sqlite3 *out = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(part).constData(), &out,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = copyTables(db.NativeHandle(), out);
    const QString failure = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(out);
    if (failure.isEmpty() && !QFileInfo::exists(path)
        && ::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) == 0)
        return;
    QFile::remove(part);
    fw::reportFailure("frmMain.LoadPrediction", rc,
        QStringLiteral("The prediction dictionary ") + quoted(db.DatabaseFile())
            + QStringLiteral(" that was removed could not be made again: ")
            + (failure.isEmpty() ? QStringLiteral("its place is taken") : failure));
}

// Opens a dictionary of the profile. One that is damaged (no database, a damaged one, or one
// without the tables and columns the engine reads: an empty file is a database without them) is
// set aside and the shipped dictionary of its name opened in its place, once; the lines name the
// file. A file that is itself a copy of a damaged shipped one is left as it is: setting it aside
// would add one more copy at every start. Nothing when it cannot be opened; that is logged.
// setAside tells whether the file was set aside with no shipped one to take its place, so that
// the caller can choose another. learns tells whether the words typed can be learned into it.
std::shared_ptr<fw::SQLiteDatabase> openDictionary(
    const fw::FolderItem &file, bool &setAside, bool &learns)
{
    learns = true;
    setAside = false;
    const fw::FolderItem shipped = shippedFolder().Child(file.Name());
    const QString named = QStringLiteral("The prediction dictionary ") + quoted(file);
    for (int attempt = 0;; ++attempt) {
        int number = 0;
        QString damaged;
        try {
            auto db = std::make_shared<fw::SQLiteDatabase>();
            db->setDatabaseFile(file);
            db->Connect();
            if (settingsload::hasTables(*db,
                    { { "tbl_Prediction",
                          { "text", "matchText", "pronounce", "score", "userWord" } },
                        { "tbl_NextWord", { "prevWord", "nextWord", "score" } },
                        { "tbl_Pronunciation", { "match", "phonemes", "score" } } })) {
                learns = takesWrites(db->NativeHandle());
                db->BoundPageCache();
                db->BeginTransaction();
                return db;
            }
            db->Close();
            number = settingsload::WrongKindNumber;
            damaged = named + QStringLiteral(" lacks the tables or columns of a dictionary");
        } catch (const fw::DatabaseException &e) {
            if (!isDamaged(e)) {
                fw::reportFailure("frmMain.LoadPrediction", e.number(),
                    named + QStringLiteral(" cannot be opened: ") + e.message());
                return nullptr;
            }
            number = e.number();
            damaged = named + QStringLiteral(" is damaged: ") + e.message();
        } catch (const fw::IOError &e) {
            fw::reportFailure("frmMain.LoadPrediction", e.number(),
                named + QStringLiteral(" cannot be opened: ") + e.message());
            return nullptr;
        }
        if (attempt > 0 || settingsload::sameContents(file, shipped)) {
            fw::reportFailure("frmMain.LoadPrediction", number,
                damaged + QStringLiteral("; it is the copy of the program's own dictionary"));
            return nullptr;
        }
        if (settingsload::setAside(file, "frmMain.LoadPrediction", number, damaged).isNull())
            return nullptr;
        if (!settingsload::copyWhenMissing(shipped, file)) {
            setAside = true;
            return nullptr;
        }
    }
}

// Whether db's dictionary holds fewer than limit words. Each row has a rowid of its own, so
// rowids from 1 up to one below limit bound the count: read at the ends of the table's tree,
// that spares counting every row (every page of the shipped English dictionary, some
// milliseconds of each start). Otherwise the rows are counted. Raises DatabaseException.
bool fewerWordsThan(fw::SQLiteDatabase &db, std::int64_t limit)
{
    try {
        // Each in a query of its own: together they would scan the table.
        fw::RowSet ends = db.SelectSQL(QStringLiteral("SELECT (SELECT min(rowid) FROM "
                                                      "`tbl_Prediction`), (SELECT max(rowid) FROM "
                                                      "`tbl_Prediction`);"));
        if (ends.AfterLastRow() || ends.ColumnAt(1).IsNull())
            return true;  // no rows
        if (ends.ColumnAt(0).IntegerValue() >= 1 && ends.ColumnAt(1).IntegerValue() < limit)
            return true;
    } catch (const fw::DatabaseException &) {
        // A table without rowids, or pages that cannot be read: the count tells.
    }
    std::int64_t words = 0;
    {
        fw::RowSet rows = db.SelectSQL(QStringLiteral("SELECT COUNT(*) FROM `tbl_Prediction`;"));
        words = rows.AfterLastRow() ? 0 : rows.ColumnAt(0).IntegerValue();
    }
    // The count went through every page of the table, and the connection would keep them
    // cached for the run, though the suggestions read only their own rows, and only while
    // prediction is on.
    sqlite3_db_release_memory(db.NativeHandle());
    return words < limit;
}

// The profile's "Prediction" folder, made when missing.
fw::FolderItem predictionFolder(frmMain &m)
{
    const fw::FolderItem folder = facets::settingsStoring(m)
                                      .appSupportFolder.Child(GlobalMod::state().appLanguage)
                                      .Child(QStringLiteral("Prediction"));
    if (!folder.Exists())
        folder.CreateFolder();
    return folder;
}

}  // namespace

void PredictionDictionariesFacet::CreatePredictionDatabase(const fw::FolderItem &file)
{
    fw::guard("frmMain.CreatePredictionDatabase", [&] {
        if (file.isNull())
            throw fw::NilObjectError(QStringLiteral("No file to make the dictionary in"));
        if (file.Exists())
            return;
        fw::SQLiteDatabase db;
        db.setDatabaseFile(file);
        try {
            db.CreateDatabase();
        } catch (const fw::Error &e) {
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.CreatePredictionDatabase DB Error (1): ") + e.message());
        }
        const bool exact = fw::textEquals(GlobalMod::state().appLanguage, QStringLiteral("de"));
        const QString nextWord = exact
            ? QStringLiteral("CREATE TABLE tbl_NextWord (prevWord VARCHAR(100) NOT NULL, nextWord "
                             "VARCHAR(100) NOT NULL, score INT NOT NULL, PRIMARY KEY(prevWord, "
                             "nextWord));")
            : QStringLiteral("CREATE TABLE tbl_NextWord (prevWord VARCHAR(100) NOT NULL COLLATE "
                             "NOCASE, nextWord VARCHAR(100) NOT NULL COLLATE NOCASE, score INT "
                             "NOT NULL, PRIMARY KEY(prevWord, nextWord));");
        const QString batch = nextWord + u'\n'
            + QStringLiteral(
                "CREATE TABLE `tbl_Prediction` (`text` VARCHAR(100) NOT NULL, `matchText` "
                "VARCHAR(100) NOT NULL COLLATE NOCASE, `pronounce` VARCHAR(50) NOT NULL, `score` "
                "INT NOT NULL, `userWord` INTEGER DEFAULT 0, PRIMARY KEY(`text`,`matchText`));\n"
                "CREATE TABLE tbl_Pronunciation (match VARCHAR(3) NOT NULL, phonemes VARCHAR(50) "
                "NOT NULL, score INT NOT NULL, PRIMARY KEY(match, phonemes));\n"
                "CREATE INDEX prediction_nextword ON `tbl_NextWord` (`prevWord`, `score` DESC);\n"
                "CREATE INDEX prediction_pronounce ON `tbl_Prediction` (`pronounce`, `score` "
                "DESC);\n"
                "CREATE INDEX prediction_text ON `tbl_Prediction` (`matchText`, `score` DESC);\n"
                "CREATE INDEX pronunciation_match ON `tbl_Pronunciation` (`match`);\n"
                "CREATE INDEX pronunciation_phonemes ON `tbl_Pronunciation` (`phonemes`);");
        try {
            if (!db.IsConnected())
                throw fw::DatabaseException(SQLITE_MISUSE, QStringLiteral("No database is open"));
            db.ExecuteSQL(batch);
        } catch (const fw::Error &e) {
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.CreatePredictionDatabase DB Error (2): ") + e.message());
        }
        if (db.IsConnected())
            db.Close();
    });
}

void PredictionDictionariesFacet::LoadPredictionFilenames()
{
    fw::guard("frmMain.LoadPredictionFilenames", [&] {
        frmMain &m = self();
        if (!links.settingsTabs.tabPredictShowing || !links.settingsTabs.tabPredictGeneralShowing)
            return;
        const fw::FolderItem folder = predictionFolder(m);
        QStringList names = dictionaryNames(folder);
        if (names.isEmpty()) {
            seedFromResources(folder);
            names = dictionaryNames(folder);
        }
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return fw::textCompare(a, b) < 0;
        });
        if (fw::textEquals(GlobalMod::state().appLanguage, QStringLiteral("sv"))) {
            // Each one moved to the front goes before those moved before it.
            for (const char *lead : { "Stor ordlista (Ordlista med 53000 ord)",
                     "Mellan ordlista (Ordlista med 44000 ord)",
                     "Liten ordlista (Ordlista med 17000 ord)" }) {
                const QString name = QString::fromUtf8(lead);
                const auto it = std::find_if(names.begin(), names.end(), [&](const QString &n) {
                    return fw::textEquals(n, name);
                });
                if (it != names.end()) {
                    names.erase(it);
                    names.prepend(name);
                }
            }
        }
        links.predictControls.cboDictionaryName.RemoveAllRows();
        for (const QString &name : names)
            links.predictControls.cboDictionaryName.AddRow(name);
        if (folder.Child(kBase).Exists())
            links.predictControls.cboDictionaryName.AddRowAt(0, AppTexts::strBasicDictionary());
    });
}

void PredictionDictionariesFacet::LoadPrediction()
{
    ++reloadingPrediction;
    fw::guard("frmMain.LoadPrediction", [&] {
        frmMain &m = self();
        if (!links.settingsTabs.tabPredictShowing || !links.settingsTabs.tabPredictGeneralShowing)
            return;
        fw::DesktopPopupMenu &chooser = links.predictControls.cboDictionaryName;
        const fw::FolderItem folder = predictionFolder(m);
        // The entries themselves: a damaged one is set aside as it stands in the folder.
        predictFileBase = settingsload::entryIn(folder, kBase);
        if (!predictFileBase.Exists()
            && settingsload::copyWhenMissing(shippedFolder().Child(kBase), predictFileBase))
            LoadPredictionFilenames();
        if (chooser.SelectedRowIndex() < 0 && chooser.RowCount() > 0)
            chooser.setSelectedRowIndex(0);
        // A chosen dictionary that is gone gives way to the first row of the rebuilt chooser,
        // so that prediction keeps a dictionary; so does one set aside as damaged below.
        const auto firstRowInstead = [&] {
            LoadPredictionFilenames();
            if (chooser.RowCount() > 0)
                chooser.setSelectedRowIndex(0);
            return chooser.SelectedRowText();
        };
        QString chosen = chooser.SelectedRowText();
        if (!isBasicRow(chosen) && !chosen.isEmpty()) {
            const fw::FolderItem file = predictionfiles::dictionaryFile(folder, chosen);
            if (!file.Exists()
                && !settingsload::copyWhenMissing(
                    shippedFolder().Child(chosen + QStringLiteral(".db")), file))
                chosen = firstRowInstead();
        }
        // The files and the controls that follow the chosen row; whether it is the basic one.
        const auto follow = [&](const QString &row) {
            if (isBasicRow(row)) {
                predictFileSubject = predictFileBase;
                links.predictControls.chkIncludeBasicDictionary.setValue(false);
                links.predictControls.chkIncludeBasicDictionary.setEnabled(false);
                links.predictControls.segAddRemovePrediction.SegmentAt(1).Enabled = false;
            } else {
                predictFileSubject = row.isEmpty() ? fw::FolderItem()
                                                   : predictionfiles::dictionaryFile(folder, row);
                links.predictControls.chkIncludeBasicDictionary.setEnabled(true);
                links.predictControls.segAddRemovePrediction.SegmentAt(1).Enabled = true;
            }
            links.predictControls.segAddRemovePrediction.Update();
            return isBasicRow(row);
        };
        bool basicOnly = follow(chosen);

        const bool keep = links.predictControls.chkSavePredictOnExit.Value();
        closeDictionary(predictDBSubject, keep);
        closeDictionary(predictDBBase, keep);
        learnedSinceCommit = 0;
        tmrCommitLearning.setRunMode(fw::Timer::RunModes::Off);

        bool subjectLearns = true;
        bool baseLearns = true;
        // Each turn that sets a damaged file aside takes one file out of the chooser, so the
        // turns end.
        while (!predictFileSubject.isNull() && predictFileSubject.Exists()) {
            GlobalMod::DebugPrint(
                QStringLiteral("Loading prediction file: ") + predictFileSubject.NativePath());
            bool setAside = false;
            predictDBSubject = openDictionary(predictFileSubject, setAside, subjectLearns);
            if (predictDBSubject || !setAside)
                break;
            const QString damaged = chosen;
            chosen = firstRowInstead();
            if (chosen.isEmpty() || fw::textEquals(chosen, damaged))
                break;
            basicOnly = follow(chosen);
        }
        if (!basicOnly && links.predictControls.chkIncludeBasicDictionary.Value()) {
            GlobalMod::DebugPrint(
                QStringLiteral("Loading basic prediction file: ") + predictFileBase.NativePath());
            bool setAside = false;
            predictDBBase = openDictionary(predictFileBase, setAside, baseLearns);
        }
        if (predictDBSubject && !subjectLearns)
            tellReadOnly(*predictDBSubject);
        if (predictDBBase && predictDBBase != predictDBSubject && !baseLearns)
            tellReadOnly(*predictDBBase);
        PrimeSuggestionsWhenIdle();

        const std::shared_ptr<fw::SQLiteDatabase> &counted
            = predictDBSubject ? predictDBSubject : predictDBBase;
        bool editable = true;
        if (counted) {
            try {
                editable = fewerWordsThan(*counted, kEditableWords);
            } catch (const fw::Error &e) {
                GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadPrediction DB Error (1): ")
                    + quoted(counted->DatabaseFile()) + QStringLiteral(": ") + e.message());
            }
        }
        links.predictControls.btnEditPrediction.setEnabled(editable);
    });
    --reloadingPrediction;
}

void PredictionDictionariesFacet::PrimeSuggestionsWhenIdle()
{
    fw::guard("frmMain.LoadPrediction", [&] {
        if (!links.prediction.bPredicting || links.launch.loading)
            return;
        std::erase_if(primed_, [](const std::weak_ptr<fw::SQLiteDatabase> &w) {
            return w.expired();
        });
        for (const std::shared_ptr<fw::SQLiteDatabase> &db : { predictDBSubject, predictDBBase }) {
            if (!db || std::any_of(primed_.begin(), primed_.end(), [&](const auto &w) {
                    return w.lock() == db;
                }))
                continue;
            primed_.push_back(db);
            warmRows(db);
        }
    });
}

void PredictionDictionariesFacet::tellReadOnly(const fw::SQLiteDatabase &db)
{
    // Learning would fail at every word, and the user would lose every word learned unawares.
    const fw::FolderItem &file = db.DatabaseFile();
    fw::reportFailure("frmMain.LoadPrediction", SQLITE_READONLY,
        QStringLiteral("The prediction dictionary ") + quoted(file)
            + QStringLiteral(" can only be read: the words typed are not learned into it"));
    if (toldReadOnly_.contains(file.NativePath()))
        return;
    toldReadOnly_.insert(file.NativePath());
    tellAfterStartUp(links.launch, links.window, "frmMain.LoadPrediction",
        AppTexts::strPredictionReadOnly().replace(QStringLiteral("{0}"), shownName(file)),
        AppTexts::strPredictionReadOnlyFile() + u'\n' + file.NativePath());
}

std::vector<fw::FolderItem> PredictionDictionariesFacet::closeMovedDictionaries()
{
    const bool keep = links.predictControls.chkSavePredictOnExit.Value();
    std::vector<fw::FolderItem> moved;
    for (std::shared_ptr<fw::SQLiteDatabase> *db : { &predictDBSubject, &predictDBBase }) {
        if (!*db || !(*db)->IsConnected() || !hasMoved((*db)->NativeHandle()))
            continue;
        const fw::FolderItem file = (*db)->DatabaseFile();
        fw::reportFailure("frmMain.LoadPrediction", SQLITE_READONLY_DBMOVED,
            QStringLiteral("The prediction dictionary ") + quoted(file)
                + QStringLiteral(" was removed or replaced while it was open: the words "
                                 "typed are learned into the file at its place"));
        if (!file.Exists()) {
            // What the user chose not to keep is not made again with it.
            if (!keep) {
                try {
                    (*db)->RollbackTransaction();
                } catch (const fw::DatabaseException &) { }
            }
            writeBackRemoved(**db);
        }
        // Nothing it holds reaches the file now at its place.
        closeDictionary(*db, false);
        moved.push_back(file);
    }
    return moved;
}

void PredictionDictionariesFacet::tellMoved(const std::vector<fw::FolderItem> &moved)
{
    for (const fw::FolderItem &file : moved) {
        if (toldMoved_.contains(file.NativePath()))
            continue;
        toldMoved_.insert(file.NativePath());
        tellAfterStartUp(links.launch, links.window, "frmMain.LoadPrediction",
            AppTexts::strPredictionMoved().replace(QStringLiteral("{0}"), shownName(file)),
            file.NativePath());
    }
}

namespace {
// Kept in the program's data folder when a dictionary moved after the last word learned and
// before a quit, its paths one a line: a quit asks nothing, so the next start tells the user.
const QString movedNoteName = QStringLiteral("Prediction dictionaries moved.txt");
// A note longer than this is no note of the program's.
constexpr qint64 kMovedNoteBytes = 65536;

QStringList readMovedNote(const fw::FolderItem &note)
{
    QFile file(note.NativePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList paths;
    for (const QString &line : QString::fromUtf8(file.read(kMovedNoteBytes)).split(u'\n')) {
        const QString path = line.trimmed();
        if (QDir::isAbsolutePath(path) && !paths.contains(path))
            paths.append(path);
    }
    return paths;
}
}  // namespace

bool PredictionDictionariesFacet::FollowMovedDictionaries()
{
    return fw::guard(
        "frmMain.LoadPrediction",
        [&] {
            // The editor's changes wait for its Save and Close: opening the dictionaries
            // again would end them unasked. The first word learned after it closes follows.
            if (links.wordInput.frmEditPredictionDictionaryOpen)
                return false;
            const std::vector<fw::FolderItem> moved = closeMovedDictionaries();
            if (moved.empty())
                return false;
            LoadPrediction();
            tellMoved(moved);
            return true;
        },
        false);
}

void PredictionDictionariesFacet::FollowMovedDictionariesBeforeClosing()
{
    fw::guard("frmMain.LoadPrediction", [&] {
        const std::vector<fw::FolderItem> moved = closeMovedDictionaries();
        if (moved.empty())
            return;
        if (!App::shared().isQuitting && !fw::quitRequested()) {
            tellMoved(moved);
            return;
        }
        const fw::FolderItem folder = links.settingsStoring.appSupportFolder;
        if (folder.isNull())
            throw fw::NilObjectError(QStringLiteral("There is no data folder for the note"));
        const fw::FolderItem note = folder.Child(movedNoteName);
        QStringList paths = readMovedNote(note);
        for (const fw::FolderItem &file : moved)
            if (!paths.contains(file.NativePath()))
                paths.append(file.NativePath());
        fw::writeFileAtomically(note, paths.join(u'\n').toUtf8() + '\n');
    });
}

void PredictionDictionariesFacet::TellMovedAtLastQuit()
{
    fw::guard("frmMain.TellMovedAtLastQuit", [&] {
        const fw::FolderItem folder = links.settingsStoring.appSupportFolder;
        if (folder.isNull())
            return;
        const fw::FolderItem note = folder.Child(movedNoteName);
        if (!note.Exists())
            return;
        const QStringList paths = readMovedNote(note);
        note.Remove();
        std::vector<fw::FolderItem> moved;
        for (const QString &path : paths)
            moved.push_back(fw::FolderItem(path));
        tellMoved(moved);
    });
}

void PredictionDictionariesFacet::PredictionWordLearned()
{
    fw::guard("frmMain.PredictionWordLearned", [&] {
        if (!links.predictControls.chkSavePredictOnExit.Value())
            return;
        if (++learnedSinceCommit >= kLearnedWordsPerCommit) {
            CommitLearnedPrediction();
            return;
        }
        // Counted again from the last word: the commit waits for a pause in the typing.
        tmrCommitLearning.setRunMode(fw::Timer::RunModes::Off);
        tmrCommitLearning.setRunMode(fw::Timer::RunModes::Single);
    });
}

void PredictionDictionariesFacet::CommitLearnedPrediction()
{
    tmrCommitLearning.setRunMode(fw::Timer::RunModes::Off);
    learnedSinceCommit = 0;
    if (!links.predictControls.chkSavePredictOnExit.Value())
        return;
    // While the dictionary editor is open its changes wait for its Save and Close: a commit
    // now would keep them even when the editor is closed without saving.
    if (links.wordInput.frmEditPredictionDictionaryOpen)
        return;
    // A dictionary removed or replaced meanwhile would take the commit into a file gone for good.
    FollowMovedDictionaries();
    for (std::shared_ptr<fw::SQLiteDatabase> *db : { &predictDBSubject, &predictDBBase }) {
        if (!*db || !(*db)->IsConnected())
            continue;
        fw::guard("frmMain.CommitLearnedPrediction", [&] {
            (*db)->CommitTransaction();
            (*db)->BeginTransaction();
        });
    }
}
