// The one-time import of an earlier version's spelling list ("error=correction" lines) and
// homophone list (XML) into a profile's spelling database: on a connection of its own, in one
// transaction, each entry added unless the database holds it already, so running an import
// again adds nothing twice. Values are bound, never put into the SQL text. Whatever fails
// before the commit rolls the whole import back, and the caller keeps the old list.
#include "checking/SpellingMerge.h"

#include "checking/SpellingDataFacet.h"
#include "checking/SpellingDatabase.h"
#include "checking/SpellingListsFacet.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextStream.h"
#include "platform/framework/XMLDocument.h"

#include <sqlite3.h>

namespace spellingmerge {

namespace {

RowHook &rowHook()
{
    static RowHook hook;
    return hook;
}

}  // namespace

void setRowHook(RowHook hook)
{
    rowHook() = std::move(hook);
}

}  // namespace spellingmerge

namespace {

// The connection and its transaction; false, logged as the routine's "DB Error (1)", when
// either cannot be had: without them nothing can be imported.
bool begin(fw::SQLiteDatabase &db, const fw::FolderItem &file, const char *dbTag)
{
    try {
        db.setDatabaseFile(file);
        db.Connect();
        db.BeginTransaction();
        return true;
    } catch (const fw::Error &e) {
        fw::reportFailure(dbTag, 1, e.message());
        return false;
    }
}

// Whether a failed insert concerns its entry alone (a value the table refuses), so that the
// import can go on without it. Any other failure (the disk, a damaged file, a missing table)
// may have ended the transaction and ends the import.
bool entryOnly(const fw::DatabaseException &e)
{
    switch (e.ExtendedCode() & 0xFF) {
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return true;
    default:
        return false;
    }
}

// One insert of the import; false, logged as "DB Error (2)", when its entry alone was refused.
bool insert(fw::SQLiteDatabase &db, const char *dbTag, const QString &sql,
    const fw::SQLValues &values, int &rows)
{
    try {
        db.ExecuteSQL(sql, values);
    } catch (const fw::DatabaseException &e) {
        if (!entryOnly(e))
            throw;
        fw::reportFailure(dbTag, 2, e.message());
        return false;
    }
    if (db.Changes() > 0)
        ++rows;
    if (spellingmerge::rowHook())
        spellingmerge::rowHook()(db, rows);
    return true;
}

void commit(fw::SQLiteDatabase &db)
{
    db.CommitTransaction();
    db.Close();
}

// The value of the node's first child (its text), or "" when it has none.
QString firstChildValue(const fw::XMLNode &node)
{
    const fw::XMLNode child = node.FirstChild();
    return child.isNull() ? QString() : child.Value();
}

}  // namespace

bool SpellingDataFacet::MergeSpellings(
    const fw::FolderItem &listFile, const fw::FolderItem &databaseFile)
{
    return fw::guard(
        "frmMain.MergeSpellings",
        [&] {
            if (!databaseFile.Exists())
                return false;
            fw::SQLiteDatabase db;
            if (!begin(db, databaseFile, "frmMain.MergeSpellings DB"))
                return false;
            if (!listFile.Exists()) {
                commit(db);
                return true;
            }
            const QString today = spellingdb::lastMadeToday();
            const std::optional<QString> sub = spellingdb::subLanguage();
            const QString sql = sub
                ? QStringLiteral("INSERT OR IGNORE INTO tbl_Spelling (error, correction, "
                                 "contender, suppress, manualFreq, listSelectFreq, lastMade, "
                                 "subLanguage) VALUES (?, ?, 0, 0, 0, 0, ?, ?)")
                : QStringLiteral("INSERT OR IGNORE INTO tbl_Spelling (error, correction, "
                                 "contender, suppress, manualFreq, listSelectFreq, lastMade) "
                                 "VALUES (?, ?, 0, 0, 0, 0, ?)");
            const auto in = fw::TextInputStream::Open(listFile);
            int rows = 0;
            int skipped = 0;
            while (!in->EndOfFile()) {
                const QString line = in->ReadLine();
                const qsizetype first = line.indexOf(QLatin1Char('='));
                if (first < 0) {
                    if (!fw::trim(line).isEmpty())
                        ++skipped;
                    continue;
                }
                const qsizetype second = line.indexOf(QLatin1Char('='), first + 1);
                fw::SQLValues values { line.left(first),
                    line.mid(first + 1, second < 0 ? -1 : second - first - 1), today };
                if (sub)
                    values.emplace_back(*sub);
                insert(db, "frmMain.MergeSpellings DB", sql, values, rows);
            }
            in->Close();
            if (skipped > 0) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.MergeSpellings: %1 lines without \"=\" skipped")
                        .arg(skipped));
            }
            commit(db);
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.MergeSpellings: %1 pairs added").arg(rows));
            return true;
        },
        false);
}

bool SpellingDataFacet::MergeHomophones(
    const fw::FolderItem &listFile, const fw::FolderItem &databaseFile)
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.MergeHomophones: ") + listFile.NativePath()
        + QStringLiteral(", ") + databaseFile.NativePath());
    return fw::guard(
        "frmMain.MergeHomophones",
        [&] {
            if (!databaseFile.Exists())
                return false;
            fw::SQLiteDatabase db;
            if (!begin(db, databaseFile, "frmMain.MergeHomophones DB"))
                return false;
            if (!listFile.Exists()) {
                commit(db);
                return true;
            }
            const QString text = fw::TextInputStream::Open(listFile)->ReadAll();
            int rows = 0;
            int skipped = 0;
            if (!text.isEmpty()) {
                // The parser expands no entity of a document type and reads no outside file.
                const fw::XMLDocument xml(text);
                const QString sql = QStringLiteral("INSERT OR IGNORE INTO tbl_HPhones (key, "
                                                   "description, related, ignore) VALUES (?, ?, "
                                                   "?, ?)");
                for (const fw::XMLNode &entry :
                    xml.DocumentElement().ChildElements(QStringLiteral("homophone"))) {
                    const std::vector<fw::XMLNode> keys
                        = entry.ChildElements(QStringLiteral("key"));
                    const QString key = keys.empty() ? QString() : firstChildValue(keys.front());
                    if (key.isEmpty()) {
                        ++skipped;
                        continue;
                    }
                    QStringList related;
                    const std::vector<fw::XMLNode> relatedWords
                        = entry.ChildElements(QStringLiteral("related"));
                    if (!relatedWords.empty() && !firstChildValue(relatedWords.front()).isEmpty()) {
                        for (const fw::XMLNode &word : relatedWords) {
                            const QString value = firstChildValue(word);
                            if (!value.isEmpty())
                                related.append(value);
                        }
                    }
                    const std::vector<fw::XMLNode> descriptions
                        = entry.ChildElements(QStringLiteral("description"));
                    const bool ignore = fw::textEquals(
                        entry.GetAttribute(QStringLiteral("ignore")), QStringLiteral("true"));
                    insert(db, "frmMain.MergeHomophones DB", sql,
                        { key,
                            descriptions.empty() ? QString()
                                                 : firstChildValue(descriptions.front()),
                            related.join(QStringLiteral(", ")), std::int64_t(ignore ? 1 : 0) },
                        rows);
                }
            }
            if (skipped > 0) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.MergeHomophones: %1 entries without a key skipped")
                        .arg(skipped));
            }
            commit(db);
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.MergeHomophones: %1 homophones added").arg(rows));
            return true;
        },
        false);
}
