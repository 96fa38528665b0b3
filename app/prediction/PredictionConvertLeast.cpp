// The least of the prediction dictionaries that the migration of an earlier version's files
// needs: building a dictionary from its XML form. The dictionary is built beside its place and
// takes it only once complete, so a failed conversion keeps whatever was there and the XML.
#include "core/GlobalMod.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/TextStream.h"
#include "platform/framework/XMLDocument.h"
#include "prediction/PredictionDictionariesFacet.h"

#include <QFile>

bool PredictionDictionariesFacet::ConvertPredictionXMLToDB(
    const fw::FolderItem &xmlFile, const fw::FolderItem &databaseFile, bool deleteXml)
{
    if (!xmlFile.Exists())
        return false;
    // The entry itself: a leftover there is removed, never what a link of that name points to.
    const fw::FolderItem building = settingsload::entryIn(
        databaseFile.Parent(), databaseFile.Name() + QStringLiteral(".converting"));
    fw::SQLiteDatabase db;
    try {
        if (building.Exists())
            building.Remove();
        const fw::XMLDocument xml(fw::TextInputStream::Open(xmlFile)->ReadAll());
        db.setDatabaseFile(building);
        db.CreateDatabase();
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE tbl_NextWord (prevWord VARCHAR(100) NOT NULL COLLATE NOCASE, nextWord "
            "VARCHAR(100) NOT NULL COLLATE NOCASE, score INT NOT NULL, PRIMARY KEY(prevWord, "
            "nextWord))"));
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE tbl_Prediction (text VARCHAR(100) NOT NULL, matchText VARCHAR(100) NOT "
            "NULL COLLATE NOCASE, pronounce VARCHAR(50) NOT NULL, score INT NOT NULL, userWord "
            "INTEGER DEFAULT 0, PRIMARY KEY(text, matchText))"));
        db.BeginTransaction();
        for (const fw::XMLNode &w : xml.XPath(QStringLiteral("//word"))) {
            const std::vector<fw::XMLNode> texts = w.ChildElements(QStringLiteral("text"));
            const QString text = texts.empty() ? QString() : texts.front().Text();
            if (text.isEmpty())
                continue;
            db.ExecuteSQL(QStringLiteral("INSERT OR IGNORE INTO tbl_Prediction (text, matchText, "
                                         "pronounce, score) VALUES (?, ?, '', ?)"),
                { text, text.toLower(),
                    std::int64_t(w.GetAttribute(QStringLiteral("score")).toLongLong()) });
            for (const fw::XMLNode &n : w.ChildElements(QStringLiteral("next"))) {
                db.ExecuteSQL(QStringLiteral("INSERT OR IGNORE INTO tbl_NextWord (prevWord, "
                                             "nextWord, score) VALUES (?, ?, ?)"),
                    { text, n.Text(),
                        std::int64_t(n.GetAttribute(QStringLiteral("score")).toLongLong()) });
            }
        }
        db.CommitTransaction();
        db.Close();
        if (databaseFile.Exists())
            databaseFile.Remove();
        fw::FolderItem done = building;
        done.setName(databaseFile.Name());
    } catch (...) {
        fw::detail::reportCurrentException("frmMain.ConvertPredictionXMLToDB");
        if (db.IsConnected())
            db.Close();
        fw::guard("frmMain.ConvertPredictionXMLToDB", [&] {
            if (building.Exists())
                building.Remove();
        });
        return false;
    }
    if (deleteXml)
        fw::guard("frmMain.ConvertPredictionXMLToDB", [&] {
            xmlFile.Remove();
        });
    return true;
}
