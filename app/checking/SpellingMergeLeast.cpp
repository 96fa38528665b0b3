// The least of the spelling lists that the migration of an earlier version's files needs:
// merging its spelling and homophone lists into a profile's spelling database. Values are
// bound, never put into the SQL text; a failure rolls the whole merge back.
#include "checking/SpellingListsFacet.h"
#include "core/GlobalMod.h"
#include "platform/framework/DateTime.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/TextStream.h"
#include "platform/framework/XMLDocument.h"

namespace {

// Runs fill inside one transaction of the database; true when it was committed.
template <typename Fill>
bool inTransaction(const char *tag, const fw::FolderItem &databaseFile, Fill fill)
{
    // A missing database gives false before a connection is opened, whereas a missing list file is
    // left to fill to judge.
    if (!databaseFile.Exists())
        return false;
    fw::SQLiteDatabase db;
    db.setDatabaseFile(databaseFile);
    try {
        db.Connect();
        db.BeginTransaction();
        // Whatever fill throws skips the commit and lands in the handler below; a plain return
        // from fill, even with nothing done, commits and counts as success.
        fill(db);
        db.CommitTransaction();
        db.Close();
        return true;
    } catch (...) {
        fw::detail::reportCurrentException(tag);
        if (db.IsConnected()) {
            // The rollback has a guard of its own because it can fail too, for instance when
            // BeginTransaction was what threw; the connection is closed all the same.
            fw::guard(tag, [&] {
                db.RollbackTransaction();
            });
            db.Close();
        }
        return false;
    }
}

}  // namespace

// Adds the pairs the database lacks. A missing list file counts as merged and gives true.
bool SpellingListsFacet::MergeSpellings(
    const fw::FolderItem &listFile, const fw::FolderItem &databaseFile)
{
    return inTransaction("frmMain.MergeSpellings", databaseFile, [&](fw::SQLiteDatabase &db) {
        if (!listFile.Exists())
            return;
        const QString today = fw::DateTime::Now().SQLDate();
        const auto in = fw::TextInputStream::Open(listFile);
        while (!in->EndOfFile()) {
            const QString line = in->ReadLine();
            if (!line.contains(QLatin1Char('=')))
                continue;
            // The test above guarantees at least two parts. "teh=the" gives "teh" and "the"; in
            // "a=b=c" the third part is not used.
            const QStringList parts = line.split(QLatin1Char('='));
            // Runs on the merge's own connection, so it also sees rows inserted moments ago: a
            // pair listed twice is added once.
            fw::RowSet found = db.SelectSQL(
                QStringLiteral("SELECT 1 FROM tbl_Spelling WHERE error = ? AND correction = ?"),
                { parts[0], parts[1] });
            // Not being past the last row means that a row was found, so the pair is already
            // there.
            if (!found.AfterLastRow())
                continue;
            db.ExecuteSQL(QStringLiteral("INSERT INTO tbl_Spelling (error, correction, contender, "
                                         "suppress, manualFreq, listSelectFreq, lastMade) VALUES "
                                         "(?, ?, 0, 0, 0, 0, ?)"),
                { parts[0], parts[1], today });
        }
    });
}

bool SpellingListsFacet::MergeHomophones(
    const fw::FolderItem &listFile, const fw::FolderItem &databaseFile)
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.MergeHomophones: ") + listFile.NativePath()
        + QStringLiteral(" ") + databaseFile.NativePath());
    return inTransaction("frmMain.MergeHomophones", databaseFile, [&](fw::SQLiteDatabase &db) {
        // An empty file ends here as a success, before the XML parser could reject it for lacking
        // a root element.
        if (!listFile.Exists() || listFile.Length() == 0)
            return;
        const fw::XMLDocument xml(fw::TextInputStream::Open(listFile)->ReadAll());
        for (const fw::XMLNode &h : xml.XPath(QStringLiteral("//homophone"))) {
            // Takes the first child element of that name; an entry without one gets an empty
            // string.
            const auto text = [&](const char *name) {
                const std::vector<fw::XMLNode> c = h.ChildElements(QLatin1String(name));
                return c.empty() ? QString() : c.front().Text();
            };
            const QString key = text("key");
            // The key alone decides: a homophone already stored keeps its own description, related
            // words and ignore value, whatever the imported entry says.
            fw::RowSet found
                = db.SelectSQL(QStringLiteral("SELECT 1 FROM tbl_HPhones WHERE key = ?"), { key });
            if (!found.AfterLastRow())
                continue;
            // "true" in any case and "1" are stored as 1, other values as 0.
            const QString ignore = h.GetAttribute(QStringLiteral("ignore"));
            db.ExecuteSQL(QStringLiteral("INSERT INTO tbl_HPhones (key, description, related, "
                                         "ignore) VALUES (?, ?, ?, ?)"),
                { key, text("description"), text("related"),
                    std::int64_t(ignore.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                        || ignore == QLatin1String("1")) });
        }
    });
}
