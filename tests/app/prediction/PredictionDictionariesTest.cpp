// The prediction dictionary files: a new dictionary's schema, the chooser's list and the first
// start's copy of the shipped dictionaries (from the folder or the archive, never over a
// user's file), and the chosen dictionary's name kept with the settings.
#include "app/prediction/PredictionDictionaryFixture.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "prediction/PredictionDictionariesFacet.h"

namespace {

using predicttest::PredictionDictionaryTest;

// Gives each object of the file's schema as "type name", sorted by type and then name, so indexes
// come before tables. SQLite's automatic indexes for key and unique constraints are left out,
// because only explicitly created ones are of interest. Opening read-only means a missing file is
// never created here and simply yields an empty list.
QStringList schemaOf(const QString &file)
{
    QStringList out;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
        "SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_autoindex%' "
        "ORDER BY type, name",
        -1, &st, nullptr);
    // st stays null when the prepare fails, so the loop must test it first; the finalize and close
    // calls below accept null.
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Runs sql on file and gives the first column of its rows.
QStringList query(const QString &file, const char *sql)
{
    QStringList out;
    sqlite3 *db = nullptr;
    // Read-write without the create flag: a statement can change the file, but a missing file is
    // an error and not a new, empty database.
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *st = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns a list.
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
    // An INSERT runs in the first step and yields no row, so the callers that insert get an empty
    // list.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char *t = sqlite3_column_text(st, 0);
        // A NULL column still adds an entry, a null QString, so the list keeps one entry per row.
        out.append(t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QString());
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

TEST_F(PredictionDictionaryTest, ANewDictionaryHasExactlyTheThreeTablesAndFiveIndexesAllEmpty)
{
    const QString file = profile(QStringLiteral("Prediction/New.db"));
    // The folder has to exist first, because creating the dictionary does not make it; the test
    // with the "nowhere" folder relies on that.
    QDir().mkpath(profile(QStringLiteral("Prediction")));
    facets::predictionDictionaries(main()).CreatePredictionDatabase(fw::FolderItem(file));
    EXPECT_EQ(schemaOf(file),
        QStringList({ "index prediction_nextword", "index prediction_pronounce",
            "index prediction_text", "index pronunciation_match", "index pronunciation_phonemes",
            "table tbl_NextWord", "table tbl_Prediction", "table tbl_Pronunciation" }));
    for (const char *table : { "tbl_NextWord", "tbl_Prediction", "tbl_Pronunciation" }) {
        // The joined text lives until the end of the whole expression, so the pointer stays valid
        // while query runs. The count is read as text, hence "0" as a string.
        EXPECT_EQ(query(file, QByteArray(QByteArray("SELECT COUNT(*) FROM ") + table).constData()),
            QStringList({ "0" }))
            << table;
    }
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(PredictionDictionaryTest, AnExistingFileIsLeftByteForByteAndNothingIsLogged)
{
    const QString file = profile(QStringLiteral("Prediction/Mine.db"));
    // These bytes are no SQLite database, so a call that opened the file and ran its schema
    // statements would show up as a logged error or as changed bytes.
    writeBytes(file, "the user's own bytes");
    // Emptied after the setup, so that the check below sees only what the call itself logs.
    log().clear();
    facets::predictionDictionaries(main()).CreatePredictionDatabase(fw::FolderItem(file));
    EXPECT_EQ(readBytes(file), QByteArray("the user's own bytes"));
    EXPECT_TRUE(log().lines().isEmpty());
}

// One profile language and what it makes of two inserts, 'Der' with score 1 and then 'der' with
// score 5. Under "de" case counts: both rows are stored and a look-up of 'der' finds only the 5.
// Under "en-GB" the second insert is a duplicate and is ignored, so one row remains and 'der'
// finds the 1 stored with 'Der'. The "DE" case shows that the code itself is matched whatever its
// case.
struct CaseRule
{
    const char *code;
    QStringList scoresOfDer;  // the pairs a look-up for "der" finds, by score
    QStringList pairs;  // rows of tbl_NextWord
};

TEST_F(PredictionDictionaryTest, LetterCaseOfPairsFollowsTheProfileTheFileWasMadeUnder)
{
    const CaseRule cases[] = {
        { "de", { "5" }, { "2" } },
        { "DE", { "5" }, { "2" } },
        { "en-GB", { "1" }, { "1" } },
        { "sv", { "1" }, { "1" } },
    };
    for (const CaseRule &c : cases) {
        SCOPED_TRACE(c.code);
        // The language must be set before the file is made. The queries below go straight to
        // SQLite, so the case rule they meet can only come from the schema written into the file.
        GlobalMod::state().appLanguage = QLatin1String(c.code);
        const QString file = path(QStringLiteral("cases/") + QLatin1String(c.code) + ".db");
        QDir().mkpath(path(QStringLiteral("cases")));
        facets::predictionDictionaries(main()).CreatePredictionDatabase(fw::FolderItem(file));
        query(file, "INSERT OR IGNORE INTO tbl_NextWord VALUES ('Der', 'Hund', 1)");
        query(file, "INSERT OR IGNORE INTO tbl_NextWord VALUES ('der', 'Hund', 5)");
        EXPECT_EQ(
            query(file, "SELECT score FROM tbl_NextWord WHERE prevWord = 'der'"), c.scoresOfDer);
        EXPECT_EQ(query(file, "SELECT COUNT(*) FROM tbl_NextWord"), c.pairs);

        // Words are unique by their exact text; matching the typed letters ignores case.
        query(file, "INSERT OR IGNORE INTO tbl_Prediction VALUES ('Word', 'Word', '', 1, 1)");
        query(file, "INSERT OR IGNORE INTO tbl_Prediction VALUES ('word', 'word', '', 1, 1)");
        // Has the same text as the first row, so the whole insert is ignored and the stored score
        // stays 1.
        query(file, "INSERT OR IGNORE INTO tbl_Prediction VALUES ('Word', 'Word', '', 9, 1)");
        EXPECT_EQ(query(file, "SELECT text FROM tbl_Prediction ORDER BY text"),
            QStringList({ "Word", "word" }));
        EXPECT_EQ(query(file, "SELECT score FROM tbl_Prediction WHERE text = 'Word'"),
            QStringList({ "1" }));
        // SQLite's LIKE ignores case for ASCII letters by default, so 'wO%' finds both spellings.
        EXPECT_EQ(
            query(file, "SELECT text FROM tbl_Prediction WHERE matchText LIKE 'wO%' ORDER BY text"),
            QStringList({ "Word", "word" }));
    }
}

TEST_F(PredictionDictionaryTest, WithoutItsFolderBothFailureLinesAreLoggedAndNoFileIsMade)
{
    const QString file = path(QStringLiteral("nowhere/New.db"));
    facets::predictionDictionaries(main()).CreatePredictionDatabase(fw::FolderItem(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    const QStringList lines = log().lines();
    // filter keeps the lines containing the text; a size of 1 means each of the two numbered
    // errors is logged once, not repeated.
    EXPECT_EQ(
        lines.filter(QStringLiteral("frmMain.CreatePredictionDatabase DB Error (1): ")).size(), 1);
    EXPECT_EQ(
        lines.filter(QStringLiteral("frmMain.CreatePredictionDatabase DB Error (2): ")).size(), 1);
}

TEST_F(PredictionDictionaryTest, AFirstStartCopiesTheShippedFilesAndListsTheBasicRowFirst)
{
    QDir().mkpath(profile(QString()));  // the profile's folder, without its "Prediction"
    makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/base.db")), { "the" });
    makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/Everyday words.db")), { "a" });
    makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/animals.db")), { "cat" });
    facets::predictionDictionaries(main()).LoadPredictionFilenames();
    // The order ignores case: by plain character codes "Everyday words" would come before
    // "animals". The basic dictionary appears only as the fixed first row, not under its file
    // name.
    EXPECT_EQ(rows(), QStringList({ "(Basic dictionary only)", "animals", "Everyday words" }));
    EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.SelectedRowIndex(), -1)
        << "no row is chosen";
    EXPECT_EQ(wordsIn(profile(QStringLiteral("Prediction/base.db"))), QStringList({ "the" }));
    EXPECT_EQ(wordsIn(profile(QStringLiteral("Prediction/animals.db"))), QStringList({ "cat" }));
}

TEST_F(PredictionDictionaryTest, AFolderWithOnlyTheUsersBasicDictionaryKeepsItWhenFilled)
{
    makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/base.db")), { "shipped" });
    makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/Words.db")), { "a" });
    // A folder holding nothing but base.db still counts as one to fill: Words.db is copied in,
    // while the existing base.db is passed over.
    makeDictionary(profile(QStringLiteral("Prediction/base.db")), { "learned" });
    facets::predictionDictionaries(main()).LoadPredictionFilenames();
    EXPECT_EQ(rows(), QStringList({ "(Basic dictionary only)", "Words" }));
    EXPECT_EQ(wordsIn(profile(QStringLiteral("Prediction/base.db"))), QStringList({ "learned" }));
}

TEST_F(PredictionDictionaryTest,
    TheArchiveNeverReplacesTheUsersBasicDictionaryAndListsOnlyDictionaries)
{
    // Built outside the resources folder, so the dictionaries can reach the profile only through
    // the archive made from their bytes.
    makeDictionary(path(QStringLiteral("pack/base.db")), { "shipped" });
    makeDictionary(path(QStringLiteral("pack/Words.db")), { "zebra" });
    // Four entries for four outcomes: base.db must give way to the user's own, Words.db is
    // unpacked, ReadMe.txt is not a dictionary and is left out, and the last name climbs above the
    // target folder and must not be written at all.
    makeZip(resources(QStringLiteral("en-GB.lproj/Prediction.zip")),
        { { QStringLiteral("Prediction/base.db"), readBytes(path(QStringLiteral("pack/base.db"))) },
            { QStringLiteral("Prediction/Words.db"),
                readBytes(path(QStringLiteral("pack/Words.db"))) },
            { QStringLiteral("Prediction/ReadMe.txt"), "not a dictionary" },
            { QStringLiteral("Prediction/../../escaped.db"), "outside" } });
    makeDictionary(profile(QStringLiteral("Prediction/base.db")), { "learned" });

    facets::predictionDictionaries(main()).LoadPredictionFilenames();

    EXPECT_EQ(rows(), QStringList({ "(Basic dictionary only)", "Words" }));
    EXPECT_EQ(wordsIn(profile(QStringLiteral("Prediction/base.db"))), QStringList({ "learned" }))
        << "the user's learned basic dictionary stays";
    EXPECT_EQ(wordsIn(profile(QStringLiteral("Prediction/Words.db"))), QStringList({ "zebra" }));
    EXPECT_EQ(
        entries(profile(QStringLiteral("Prediction"))), QStringList({ "base.db", "Words.db" }));
    EXPECT_EQ(entries(profile(QString())), QStringList({ "Prediction" }))
        << "nothing is left of the unpacking, and nothing outside the folder";
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("support/escaped.db"))));
}

TEST_F(PredictionDictionaryTest, ADamagedArchiveIsLoggedAndLeavesTheFolderAsItWas)
{
    writeBytes(resources(QStringLiteral("en-GB.lproj/Prediction.zip")), "not an archive");
    facets::predictionDictionaries(main()).LoadPredictionFilenames();
    EXPECT_EQ(failuresOf("frmMain.LoadPredictionFilenames").size(), 1);
    EXPECT_TRUE(entries(profile(QStringLiteral("Prediction"))).isEmpty());
}

struct ListCase
{
    const char *name;
    const char *code;
    QStringList files;  // in the user's folder
    QStringList rows;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.name;
}

// The fixture already derives from the test base class, so only the parameter interface is added,
// which gives TEST_P its GetParam.
class PredictionListTest : public PredictionDictionaryTest,
                           public ::testing::WithParamInterface<ListCase>
{ };

TEST_P(PredictionListTest, TheChooserListsTheProfilesDictionaries)
{
    const ListCase &c = GetParam();
    GlobalMod::state().appLanguage = QLatin1String(c.code);
    // A single "x" is enough as content, since the list is built from file names and not from what
    // the files hold. The files go into the folder of the case's own language.
    for (const QString &f : c.files)
        writeBytes(profile(QStringLiteral("Prediction/") + f, QLatin1String(c.code)), "x");
    facets::predictionDictionaries(main()).LoadPredictionFilenames();
    EXPECT_EQ(rows(), c.rows);
}

const QString kLiten = QStringLiteral("Liten ordlista (Ordlista med 17000 ord)");
const QString kMellan = QStringLiteral("Mellan ordlista (Ordlista med 44000 ord)");
const QString kStor = QStringLiteral("Stor ordlista (Ordlista med 53000 ord)");

// Liten, Mellan and Stor are in alphabetical order anyway, so the place of "Skola" tells the two
// orders apart: after all three under "sv", but between Mellan and Stor under "en-GB". In the
// capitals case "Notes.DB" is listed without its extension, while "Base.db" neither gives the
// basic row nor appears as a dictionary. Without any base.db the basic row is absent, and an empty
// folder gives an empty list.
INSTANTIATE_TEST_SUITE_P(Rows, PredictionListTest,
    ::testing::Values(ListCase { "SwedishNamesFirst", "sv",
                          { "base.db", kStor + ".db", "Skola.db", kLiten + ".db", kMellan + ".db" },
                          { "(Basic dictionary only)", kLiten, kMellan, kStor, "Skola" } },
        ListCase { "AlphabeticalElsewhere", "en-GB",
            { "base.db", kStor + ".db", "Skola.db", kLiten + ".db", kMellan + ".db" },
            { "(Basic dictionary only)", kLiten, kMellan, "Skola", kStor } },
        ListCase { "CapitalExtensionAndBase", "en-GB", { "Notes.DB", "Base.db", "apple.db" },
            { "apple", "Notes" } },
        ListCase { "OwnDictionaryWithoutBase", "en-GB", { "Mine.db", "notes.txt" }, { "Mine" } },
        ListCase { "NothingShippedNothingListed", "en-GB", {}, {} }),
    [](const ::testing::TestParamInfo<ListCase> &param) {
        // Becomes the suffix of the test's name, so each case's name must be unique and made of
        // letters and digits only.
        return std::string(param.param.name);
    });

TEST_F(PredictionDictionaryTest, WithoutThePredictTabsGeneralPageNothingIsTouched)
{
    makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/base.db")), { "the" });
    // A marker row: if the list were refilled, it would be gone or have company.
    facets::predictControls(main()).cboDictionaryName.AddRow(QStringLiteral("kept"));
    facets::settingsTabs(main()).tabPredictGeneralShowing = false;
    facets::predictionDictionaries(main()).LoadPredictionFilenames();
    facets::predictionDictionaries(main()).LoadPrediction();
    EXPECT_EQ(rows(), QStringList({ "kept" }));
    EXPECT_FALSE(QFileInfo::exists(profile(QStringLiteral("Prediction"))));
    // Shows that LoadPrediction, too, stopped before it set up a database.
    EXPECT_FALSE(facets::predictionDictionaries(main()).predictDBSubject);
}

TEST_F(PredictionDictionaryTest, TheChosenDictionarysNameIsSavedWithItsRow)
{
    makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/base.db")), { "the" });
    makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/Words.db")), { "a" });
    load();
    facets::predictControls(main()).cboDictionaryName.setSelectedRowIndex(
        rowOf(QStringLiteral("Words")));
    facets::settingsStoring(main()).SaveSettings();
    // With no stored settings for the profile an empty map is used, so the checks below fail with
    // a plain mismatch.
    const QVariantMap dict
        = store().dictionaryForKey(QStringLiteral("en-GB")).value_or(QVariantMap());
    EXPECT_EQ(
        dict.value(QStringLiteral("predictdictionaryname")).toString(), QStringLiteral("Words"));
    // Rows count from 0: the basic row is 0 and "Words" is 1.
    EXPECT_EQ(dict.value(QStringLiteral("predictdictionaryindex")).toLongLong(), 1);
}

}  // namespace
