// Converting an earlier version's XML dictionary: words and pairs with their counts, letter
// case and spaces as written, a bad entry passed over, and the old dictionary and the XML kept
// until the new one is committed in its place.
#include "app/prediction/PredictionDictionaryFixture.h"
#include "prediction/PredictionDictionariesFacet.h"

#include <QStringEncoder>

#include <iostream>

namespace {

using predicttest::PredictionDictionaryTest;

// Each test hands XML bytes to convert(), which runs the real conversion from xmlFile to dbFile,
// then reads the result back with words() and pairs(). These open the database file themselves
// through SQLite, so they see what is on disk and not what the program holds in memory.
class PredictionConvertTest : public PredictionDictionaryTest
{
protected:
    // Runs one query and gives a string per row, its columns joined with "|". A NULL column and an
    // empty text both come out as nothing between two bars, so "house|house||7|0" says only that
    // pronounce holds no text.
    QStringList rowsOf(const QString &file, const char *sql)
    {
        QStringList out;
        sqlite3 *db = nullptr;
        // Read-only without the create flag: a missing file stays missing and fails the prepare
        // below, where a plain open would create an empty database and spoil later checks that no
        // file was made.
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // st stays null when the prepare failed, so the loop is skipped after the failure is
        // recorded. Finalizing a null statement does nothing, and the handle is closed even after
        // a failed open.
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row.append(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
            out.append(row.join(u'|'));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    // Rowid order is the order of insertion into a fresh table, so the expected lists also check
    // that entries keep their order in the XML.
    QStringList words(const QString &file)
    {
        return rowsOf(file,
            "SELECT text, matchText, pronounce, score, userWord FROM tbl_Prediction ORDER BY "
            "rowid");
    }
    QStringList pairs(const QString &file)
    {
        return rowsOf(file, "SELECT prevWord, nextWord, score FROM tbl_NextWord ORDER BY rowid");
    }
    // Writes the XML anew on each call, since a successful conversion with remove set deletes it.
    // dbFile is left alone: a test that loops removes it itself when it must know that this round
    // made it.
    bool convert(const QByteArray &xml, bool remove = true)
    {
        writeBytes(xmlFile, xml);
        const bool done = facets::predictionDictionaries(main()).ConvertPredictionXMLToDB(
            fw::FolderItem(xmlFile), fw::FolderItem(dbFile), remove);
        // The logged failures go to the error output for expected refusals too, so such lines do
        // not by themselves mean a failed test.
        if (!done)
            std::cerr << log().failures().join(u'\n').toStdString() << '\n';
        return done;
    }
    QString xmlFile;
    QString dbFile;

    void SetUp() override
    {
        PredictionDictionaryTest::SetUp();
        // The case's own folders exist from here on.
        xmlFile = path(QStringLiteral("prefs/Lectavo.prediction.Science.xml"));
        // Only the folder is made, not the database, so a conversion starts without a target
        // unless the test puts one there.
        dbFile = profile(QStringLiteral("Prediction/Science.db"));
        QDir().mkpath(profile(QStringLiteral("Prediction")));
    }
};

// The second "house" adds no row and its 9 does not replace the 7; its boat pair (8) is dropped as
// a repeat, but cat (5) is new and joins. "House" is a word of its own, yet its boat pair counts
// as a repeat of house|boat. A missing score and "x" both give 0, and a word nested in a group is
// not taken.
TEST_F(PredictionConvertTest, WordsAndTheirFollowingWordsKeepTheirCounts)
{
    EXPECT_TRUE(convert("<?xml version=\"1.0\"?><words>"
                        "<word score=\"7\"><text>house</text><next score=\"3\">boat</next>"
                        "<next score=\"2\">plant</next></word>"
                        "<word><text> spaced </text><next>house</next></word>"
                        "<word score=\"x\"><text>House</text><next score=\"4\">boat</next></word>"
                        "<word score=\"9\"><text>house</text><next score=\"8\">boat</next>"
                        "<next score=\"5\">cat</next></word>"
                        "<group><word score=\"1\"><text>deeper</text></word></group>"
                        "</words>"));
    EXPECT_EQ(words(dbFile),
        QStringList({ "house|house||7|0", " spaced | spaced ||0|0", "House|House||0|0" }));
    EXPECT_EQ(pairs(dbFile),
        QStringList({ "house|boat|3", "house|plant|2", " spaced |house|0", "house|cat|5" }))
        << "a pair that repeats keeps its first count, in either letter case";
    EXPECT_FALSE(QFileInfo::exists(xmlFile));
    EXPECT_FALSE(QFileInfo::exists(dbFile + QStringLiteral(".converting")));
}

// With the language set to German before converting, Haus|Boot and haus|Boot both stay, where the
// test above keeps one of house|boat and House|boat.
TEST_F(PredictionConvertTest, PairsDifferingInLetterCaseAreTwoInAGermanDictionary)
{
    GlobalMod::state().appLanguage = QStringLiteral("de");
    EXPECT_TRUE(convert("<words><word score=\"1\"><text>Haus</text><next score=\"3\">Boot</next>"
                        "</word><word score=\"1\"><text>haus</text><next score=\"4\">Boot</next>"
                        "</word></words>"));
    EXPECT_EQ(pairs(dbFile), QStringList({ "Haus|Boot|3", "haus|Boot|4" }));
}

// An empty text and a missing text element are both passed over together with their following word
// "lost". The empty next of "last" costs only that pair, not the word or its second pair. The
// conversion still succeeds, so the XML is removed although failures are logged.
TEST_F(PredictionConvertTest, AnEntryWithoutItsWordIsPassedOverAndTheRestIsKept)
{
    EXPECT_TRUE(convert("<words><word score=\"2\"><text>first</text></word>"
                        "<word score=\"5\"><text></text><next score=\"1\">lost</next></word>"
                        "<word score=\"6\"><next score=\"1\">lost</next></word>"
                        "<word score=\"3\"><text>last</text><next score=\"1\"></next>"
                        "<next score=\"2\">word</next></word></words>"));
    EXPECT_EQ(words(dbFile), QStringList({ "first|first||2|0", "last|last||3|0" }));
    EXPECT_EQ(pairs(dbFile), QStringList({ "last|word|2" }));
    EXPECT_FALSE(QFileInfo::exists(xmlFile)) << "the conversion went through";
    EXPECT_FALSE(failuresOf("frmMain.ConvertPredictionXMLToDB").isEmpty())
        << "what was passed over is logged";
}

// No bytes at all are not well-formed XML, yet they count as an empty dictionary and not as an
// error. The query in words() must succeed as well, so the table has to exist without rows.
TEST_F(PredictionConvertTest, AnEmptyFileOrOneWithoutWordsGivesAnEmptyDictionary)
{
    for (const QByteArray &xml : { QByteArray(), QByteArray("<words><other/></words>") }) {
        SCOPED_TRACE(xml.constData());
        // Without this the second round would find the first round's database and prove nothing.
        QFile::remove(dbFile);
        EXPECT_TRUE(convert(xml));
        EXPECT_TRUE(QFileInfo::exists(dbFile));
        EXPECT_TRUE(words(dbFile).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(xmlFile));
    }
}

TEST_F(PredictionConvertTest, AFileAtTheTargetIsReplacedOnlyByACommittedConversion)
{
    makeDictionary(dbFile, { "old" });
    // The closing word tag lacks its ">", so the text breaks off after a complete word element;
    // that word must not reach the old dictionary.
    EXPECT_FALSE(convert("<words><word score=\"1\"><text>new</text></word"));  // not well-formed
    EXPECT_EQ(wordsIn(dbFile), QStringList({ "old" })) << "the old dictionary stays";
    EXPECT_TRUE(QFileInfo::exists(xmlFile)) << "and so does the XML";
    EXPECT_FALSE(QFileInfo::exists(dbFile + QStringLiteral(".converting")));

    // The result holds "new" alone: the conversion replaces the old dictionary and does not merge
    // into it.
    EXPECT_TRUE(convert("<words><word score=\"1\"><text>new</text></word></words>", false));
    EXPECT_EQ(wordsIn(dbFile), QStringList({ "new" }));
    EXPECT_TRUE(QFileInfo::exists(xmlFile)) << "its removal was not asked for";
}

// An earlier version's dictionary as it wrote it: its declaration names the encoding, a
// byte-order mark leads when bom is set.
QByteArray olderDictionary(const char *declared, QStringConverter::Encoding encoding, bool bom)
{
    // The declared name and the encoding used for the bytes are separate arguments, so a case can
    // make a file whose declaration does not match its bytes.
    const QString text
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QLatin1String(declared))
        + QString::fromUtf8("<words><word score=\"3\"><text>café</text>"
                            "<next score=\"2\">Märchen</next></word>"
                            "<word score=\"1\"><text>Märchen</text></word></words>\n");
    QStringEncoder encoder(
        encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    // The encoder's result is turned into bytes by the return type here, while the encoder and the
    // text still exist.
    return encoder.encode(text);
}

TEST_F(PredictionConvertTest, TheFilesOwnDeclarationDecidesItsEncoding)
{
    struct Case
    {
        const char *what;
        QByteArray xml;
    };
    // The declared name "UTF-16" does not tell the byte order, so the mark has to. Latin-1 bytes
    // serve for windows-1252 because both write é and ä as the same single byte.
    const Case cases[] = {
        { "Latin-1", olderDictionary("ISO-8859-1", QStringConverter::Latin1, false) },
        { "UTF-16 LE with its mark", olderDictionary("UTF-16", QStringConverter::Utf16LE, true) },
        { "UTF-16 BE with its mark", olderDictionary("UTF-16", QStringConverter::Utf16BE, true) },
        { "UTF-8", olderDictionary("UTF-8", QStringConverter::Utf8, false) },
        { "UTF-8 with its mark", olderDictionary("UTF-8", QStringConverter::Utf8, true) },
        { "windows-1252", olderDictionary("windows-1252", QStringConverter::Latin1, false) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dbFile);
        // Cleared each round so that the last check sees this case's failures only.
        log().clear();
        ASSERT_TRUE(convert(c.xml));
        EXPECT_EQ(words(dbFile),
            QStringList({ QString::fromUtf8("café|café||3|0"),
                QString::fromUtf8("Märchen|Märchen||1|0") }));
        EXPECT_EQ(pairs(dbFile), QStringList({ QString::fromUtf8("café|Märchen|2") }));
        EXPECT_FALSE(QFileInfo::exists(xmlFile));
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
    }
}

// A file whose bytes its encoding does not have is no dictionary to guess at: nothing is made,
// and the file stays as it is for another program or another try.
TEST_F(PredictionConvertTest, BytesTheDeclaredEncodingDoesNotHaveKeepTheFile)
{
    struct Case
    {
        const char *what;
        QByteArray xml;
    };
    // In Latin-1 the é of "café" is the single byte E9, which in UTF-8 must be followed by
    // continuation bytes; here "<" follows. XML that declares nothing and has no mark is read as
    // UTF-8, so the second case fails the same way.
    const Case cases[] = {
        { "Latin-1 declared UTF-8", olderDictionary("UTF-8", QStringConverter::Latin1, false) },
        { "Latin-1 declaring nothing",
            QByteArray("<words><word score=\"3\"><text>caf\xe9</text></word></words>") },
        { "an encoding nobody knows",
            olderDictionary("x-no-such", QStringConverter::Latin1, false) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        log().clear();
        EXPECT_FALSE(convert(c.xml));
        // Compared byte for byte, since a file rewritten in another encoding would still exist.
        EXPECT_EQ(readBytes(xmlFile), c.xml);
        EXPECT_FALSE(QFileInfo::exists(dbFile));
        EXPECT_FALSE(QFileInfo::exists(dbFile + QStringLiteral(".converting")));
        EXPECT_EQ(failuresOf("frmMain.ConvertPredictionXMLToDB").size(), 1)
            << log().failures().join(u'\n').toStdString();
    }
}

// Calls the conversion directly because convert() would first write the XML file. Removal is asked
// for, and a source that is not there must still give false and leave no database.
TEST_F(PredictionConvertTest, AMissingXMLFileMakesNothing)
{
    EXPECT_FALSE(facets::predictionDictionaries(main()).ConvertPredictionXMLToDB(
        fw::FolderItem(xmlFile), fw::FolderItem(dbFile), true));
    EXPECT_FALSE(QFileInfo::exists(dbFile));
}

}  // namespace
