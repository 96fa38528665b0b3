// Building a prediction dictionary from an earlier version's XML file beside its place: a
// leftover of the name the building takes is removed as it stands, so a link there is removed
// and what it names is left as it is. Every link names an item of the case's own folder.
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "prediction/PredictionDictionariesFacet.h"

#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using loadtest::SettingsLoadingTest;

struct LeftoverCase
{
    const char *name;
    bool pipe;  // the link names a named pipe, else a file of the user's
};

void PrintTo(const LeftoverCase &c, std::ostream *os)
{
    *os << c.name;
}

class PredictionConvertLinkTest : public SettingsLoadingTest,
                                  public ::testing::WithParamInterface<LeftoverCase>
{
protected:
    static std::optional<struct stat> status(const QString &file)
    {
        struct stat st
        { };
        if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
            return std::nullopt;
        return st;
    }
};

TEST_P(PredictionConvertLinkTest, ALinkLeftWhereTheDictionaryIsBuiltIsRemovedNotWhatItNames)
{
    const LeftoverCase &c = GetParam();
    const QString target = path(QStringLiteral("elsewhere/mine"));
    const QString xml = path(QStringLiteral("old/Science Words.xml"));
    const QString dictionary = profile(QStringLiteral("Prediction/Science Words.db"));
    QDir().mkpath(path(QStringLiteral("elsewhere")));
    QDir().mkpath(profile(QStringLiteral("Prediction")));
    writeBytes(xml,
        "<words><word score=\"7\"><text>atom</text><next score=\"3\">bomb</next></word>"
        "</words>");
    if (c.pipe) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else {
        writeBytes(target, "the user's own words");
    }
    const std::optional<struct stat> before = status(target);
    ASSERT_TRUE(before);
    const QString leftover = dictionary + QStringLiteral(".converting");
    ASSERT_EQ(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(leftover).constData()),
        0);

    EXPECT_TRUE(facets::predictionDictionaries(main()).ConvertPredictionXMLToDB(
        fw::FolderItem(xml), fw::FolderItem(dictionary), false));

    const std::optional<struct stat> after = status(target);
    ASSERT_TRUE(after) << "the link's target was removed or renamed";
    EXPECT_EQ(after->st_ino, before->st_ino);
    EXPECT_EQ(after->st_mode, before->st_mode);
    if (!c.pipe) {
        EXPECT_EQ(readBytes(target), QByteArray("the user's own words"));
    }
    // Pipes are listed as system entries.
    EXPECT_EQ(QDir(path(QStringLiteral("elsewhere")))
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ "mine" }));
    EXPECT_FALSE(status(leftover)) << "the link left over is removed";

    const std::optional<struct stat> built = status(dictionary);
    ASSERT_TRUE(built);
    EXPECT_TRUE(S_ISREG(built->st_mode));
    fw::SQLiteDatabase db;
    db.setDatabaseFile(fw::FolderItem(dictionary));
    db.Connect();
    fw::RowSet rows = db.SelectSQL(QStringLiteral("SELECT text, score FROM tbl_Prediction"));
    ASSERT_FALSE(rows.AfterLastRow());
    EXPECT_EQ(rows.ColumnAt(0).StringValue(), QStringLiteral("atom"));
    EXPECT_EQ(rows.ColumnAt(1).IntegerValue(), 7);
    db.Close();
}

INSTANTIATE_TEST_SUITE_P(Leftovers, PredictionConvertLinkTest,
    ::testing::Values(
        LeftoverCase { "ToAFileOfTheUsers", false }, LeftoverCase { "ToANamedPipe", true }),
    [](const ::testing::TestParamInfo<LeftoverCase> &param) {
        return std::string(param.param.name);
    });

}  // namespace
