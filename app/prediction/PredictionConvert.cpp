// Converting an earlier version's XML prediction dictionary: its words with their counts and
// the words that followed them with theirs. The dictionary is built beside its place and
// takes it (by one rename) only once it is committed, so a failed conversion keeps whatever
// was there, and the XML file is deleted only after that. A word or a following word without
// text is passed over: one bad entry does not lose the rest.
#include "core/GlobalMod.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/TextStream.h"
#include "platform/framework/XMLDocument.h"
#include "prediction/PredictionDictionariesFacet.h"

#include <filesystem>
#include <system_error>

namespace {

// The value of the node's first child: the word as it was written.
QString firstChildValue(const fw::XMLNode &node)
{
    const fw::XMLNode first = node.FirstChild();
    return first.isNull() ? QString() : first.Value();
}

std::int64_t count(const fw::XMLNode &node)
{
    return node.GetAttribute(QStringLiteral("score")).toLongLong();
}

}  // namespace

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
        // The parser reads the bytes, so that the file's own declaration (or byte-order mark)
        // decides its encoding: earlier versions wrote Latin-1 and UTF-16 as well as UTF-8.
        const QByteArray bytes = fw::readFileBytes(xmlFile);
        const bool empty = bytes.isEmpty();
        fw::XMLDocument xml;
        if (!empty)
            xml.LoadXmlBytes(bytes, xmlFile.Name());
        CreatePredictionDatabase(building);
        if (!building.Exists())
            throw fw::IOError(EIO, QStringLiteral("The dictionary could not be made"));
        db.setDatabaseFile(building);
        db.Connect();
        db.BeginTransaction();
        const fw::XMLNode root = empty ? fw::XMLNode() : xml.DocumentElement();
        const std::vector<fw::XMLNode> words = root.isNull()
            ? std::vector<fw::XMLNode>()
            : root.ChildElements(QStringLiteral("word"));
        int skipped = 0;
        for (const fw::XMLNode &w : words) {
            const std::vector<fw::XMLNode> texts = w.ChildElements(QStringLiteral("text"));
            const QString word = texts.empty() ? QString() : firstChildValue(texts.front());
            if (word.isEmpty()) {
                ++skipped;
                continue;
            }
            try {
                db.ExecuteSQL(QStringLiteral("INSERT OR IGNORE INTO tbl_Prediction (text, "
                                             "matchText, pronounce, score) VALUES (?, ?, '', ?)"),
                    { word, word, count(w) });
            } catch (const fw::DatabaseException &e) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.ConvertPredictionXMLToDB DB Error (2): ")
                    + e.message());
            }
            for (const fw::XMLNode &n : w.ChildElements(QStringLiteral("next"))) {
                const QString next = firstChildValue(n);
                if (next.isEmpty()) {
                    ++skipped;
                    continue;
                }
                try {
                    db.ExecuteSQL(QStringLiteral("INSERT OR IGNORE INTO tbl_NextWord (prevWord, "
                                                 "nextWord, score) VALUES (?, ?, ?)"),
                        { word, next, count(n) });
                } catch (const fw::DatabaseException &e) {
                    GlobalMod::DebugPrint(
                        QStringLiteral("frmMain.ConvertPredictionXMLToDB DB Error (2): ")
                        + e.message());
                }
            }
        }
        db.CommitTransaction();
        db.Close();
        if (skipped > 0)
            GlobalMod::DebugPrint(QStringLiteral("frmMain.ConvertPredictionXMLToDB Error (0): ")
                + QString::number(skipped)
                + QStringLiteral(" entries without a word were passed over in ") + xmlFile.Name());
        // One rename puts the whole dictionary in place of the old one, or changes nothing.
        std::error_code ec;
        std::filesystem::rename(building.path(), databaseFile.path(), ec);
        if (ec)
            throw fw::IOError(ec.value(),
                QStringLiteral("The converted dictionary cannot take its place: ")
                    + QString::fromStdString(ec.message()));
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
