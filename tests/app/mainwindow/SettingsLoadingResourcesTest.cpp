// The per-language files of the settings loading: copies a profile gets on first use (and never
// again), files that cannot serve set aside under another name, the rule files read, the
// prediction dictionaries chosen, and the resources the program ships.
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "checking/SpellingDataFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/XMLDocument.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionWindowFacet.h"
#include "support/PipeRescue.h"

#include <QDir>
#include <QRegularExpression>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using loadtest::SettingsLoadingTest;

// The names in folder that a set-aside copy of name carries.
QStringList setAsideCopies(const QString &folder, const QString &name)
{
    // Pipes and links to devices are set aside too.
    return QDir(folder).entryList(
        { name + QStringLiteral(".corrupt-*") }, QDir::Files | QDir::System);
}

// Nothing has made the "en-GB" profile folder before this load: startApp makes only the "support"
// folder above it. Whatever is found there afterwards was put there by the load itself.
TEST_F(SettingsLoadingTest, AFirstStartCopiesTheLanguagesFilesIntoTheProfile)
{
    load();
    EXPECT_EQ(readBytes(profile(QStringLiteral("pronounce.txt"))),
        readBytes(resources(QStringLiteral("en-GB.lproj/pronounce.txt"))));
    // The comparison runs after the database has been opened, so it holds only if the copy is
    // exact and opening a database fresh from the resources writes nothing to it.
    EXPECT_EQ(readBytes(profile(QStringLiteral("Spellings.db"))),
        readBytes(resources(QStringLiteral("en-GB.lproj/Spellings.db"))));
    EXPECT_TRUE(QFileInfo::exists(profile(QStringLiteral("Prediction/base.db"))));
    EXPECT_TRUE(QFileInfo::exists(profile(QStringLiteral("Prediction/Words.db"))));
    // The shipped list has two lines, "colour=color" and "Lectavo=Lek tah voh", one row each.
    // Column 0 takes the text before the equals sign and column 1 the text after it, so cell (0,
    // 1) is "color".
    ASSERT_EQ(facets::speechControls(main()).lstPronounce.RowCount(), 2);
    EXPECT_EQ(
        facets::speechControls(main()).lstPronounce.CellTextAt(0, 1), QStringLiteral("color"));
    ASSERT_TRUE(facets::settingsLoading(main()).spellingDB);
    EXPECT_TRUE(facets::settingsLoading(main()).spellingDB->IsConnected());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// The spelling database and the prediction dictionaries are read a few pages at a keystroke:
// their connections keep few of the pages read, not SQLite's 2 MB each.
TEST_F(SettingsLoadingTest, TheSpellingDatabaseAndTheDictionariesKeepFewPagesRead)
{
    load();
    // The cache size belongs to a connection, not to the database file, so it has to be asked of
    // the very connection the program holds. A second connection to the same file would answer
    // with its own value.
    const auto cacheSize = [](fw::SQLiteDatabase &db) {
        return db.SelectSQL(QStringLiteral("PRAGMA cache_size")).ColumnAt(0).IntegerValue();
    };
    ASSERT_TRUE(facets::settingsLoading(main()).spellingDB);
    // SQLite reports a cache limited by size as a negative number of KiB and one limited by count
    // as a positive number of pages, hence the minus sign before the constant.
    EXPECT_EQ(
        cacheSize(*facets::settingsLoading(main()).spellingDB), -fw::SQLiteDatabase::kFewPagesKiB);
    const auto &chosen = facets::predictionDictionaries(main()).predictDBSubject;
    ASSERT_TRUE(chosen);
    EXPECT_EQ(cacheSize(*chosen), -fw::SQLiteDatabase::kFewPagesKiB);
}

// Each of the user's files differs from its shipped counterpart in something that can be counted
// or read: one pronunciation instead of two, the key "users-own" instead of "shipped-en", seven
// words instead of three. A replaced file would therefore show.
TEST_F(SettingsLoadingTest, TheProfilesOwnFilesAreNeverReplaced)
{
    writeBytes(profile(QStringLiteral("pronounce.txt")), "mine=yours\n");
    makeSpellingDatabase(profile(QStringLiteral("Spellings.db")), QStringLiteral("users-own"));
    makePredictionDatabase(profile(QStringLiteral("Prediction/Words.db")), 7);
    // The bytes are taken before the first load, as the file stood when the user left it, and
    // compared after the second.
    const QByteArray words = readBytes(profile(QStringLiteral("Prediction/Words.db")));
    load();
    // The second load runs on a profile the first one has already completed, so a copy made on
    // every load, and not just on first use, would show as well.
    load();
    EXPECT_EQ(readBytes(profile(QStringLiteral("pronounce.txt"))), QByteArray("mine=yours\n"));
    ASSERT_TRUE(facets::settingsLoading(main()).spellingDB);
    EXPECT_EQ(
        homophoneOf(*facets::settingsLoading(main()).spellingDB), QStringLiteral("users-own"));
    EXPECT_EQ(readBytes(profile(QStringLiteral("Prediction/Words.db"))), words);
    // The profile had a dictionary of its own: of the shipped ones only the basic one, which
    // every profile needs, was added.
    EXPECT_TRUE(QFileInfo::exists(profile(QStringLiteral("Prediction/base.db"))));
    // The count takes in hidden files and files of other names, so two entries mean "Words.db" and
    // "base.db" and nothing besides: no set-aside copy and no further shipped dictionary.
    EXPECT_EQ(entries(profile(QStringLiteral("Prediction"))).size(), 2);
    ASSERT_EQ(facets::speechControls(main()).lstPronounce.RowCount(), 1);
    EXPECT_EQ(facets::speechControls(main()).lstPronounce.CellTextAt(0, 0), QStringLiteral("mine"));
}

// For both kinds of damage the user's bytes must survive under the new name, the open connection
// must be to a copy of the shipped database, and the log must tell of it once.
TEST_F(SettingsLoadingTest, ADamagedSpellingDatabaseIsSetAsideAndAFreshCopyOpened)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The two cases fail at different points. SQLite rejects a file whose header is not its own,
    // but it accepts a file of no bytes as a database without tables, so a successful connection
    // alone does not show that the file can serve.
    const Case cases[] = {
        { "not a database", QByteArray("this is no database, only text", 30).repeated(200) },
        { "an empty file", QByteArray() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new App comes first in each round: it drops the previous round's window, with its
        // connection to the spelling database, before the folder holding that file is removed.
        startApp(LectavoType::Main);
        log().clear();
        // An empty name gives the profile folder itself. Removing it takes away the copy set aside
        // in the round before, which would otherwise raise the count below to two.
        QDir(profile(QString())).removeRecursively();
        writeBytes(profile(QStringLiteral("Spellings.db")), c.bytes);
        load();
        const QStringList copies
            = setAsideCopies(profile(QString()), QStringLiteral("Spellings.db"));
        // This must be an ASSERT, as the next line reads the first entry and an empty list has
        // none. The same holds for the other size checks that stand before an at(0) or an index.
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readBytes(profile(copies.at(0))), c.bytes);
        ASSERT_TRUE(facets::settingsLoading(main()).spellingDB);
        EXPECT_TRUE(facets::settingsLoading(main()).spellingDB->IsConnected());
        EXPECT_EQ(
            homophoneOf(*facets::settingsLoading(main()).spellingDB), QStringLiteral("shipped-en"));
        EXPECT_EQ(failuresOf("frmMain.LoadSettings (Spellings and homophones)").size(), 1)
            << log().failures().join(u'\n').toStdString();
    }
}

TEST_F(SettingsLoadingTest, ALanguageWithoutASpellingDatabaseHasNone)
{
    // The English load comes first so that a connection is open when the language changes. Without
    // it, an empty pointer after the change would prove nothing.
    load();
    ASSERT_TRUE(facets::settingsLoading(main()).spellingDB);
    // A language that ships no database: the English connection must not serve it.
    QFile::remove(resources(QStringLiteral("sv.lproj/Spellings.db")));
    switchTo(QStringLiteral("sv"));
    EXPECT_FALSE(facets::settingsLoading(main()).spellingDB);
    // SQLite can create a missing file when it opens one. The check makes sure that no empty
    // database was left in the Swedish profile, where a later load would find it as the profile's
    // own.
    EXPECT_FALSE(QFileInfo::exists(profile(QStringLiteral("Spellings.db"), QStringLiteral("sv"))));
}

// A profile made by an earlier build keeps the English translations it was given as its
// homophones' descriptions: they give way to the shipped description of the same word (or none)
// when the profile is opened, and a description of the user's own stays.
TEST_F(SettingsLoadingTest, TranslationsAnEarlierBuildGaveAsDescriptionsGiveWayToTheShippedOnes)
{
    // The four profile rows each take another path. "och" gets the shipped description, "nej" the
    // shipped NULL, "ja" has no shipped row and so ends with NULL too, and "å" has a text without
    // the "engelska: " beginning and keeps it.
    makeSpellingDatabaseWith(resources(QStringLiteral("sv.lproj/Spellings.db")),
        "('och', 'binder ihop ord', 'och,å', 0), ('å', 'en liten flod', 'och,å', 0), "
        "('nej', NULL, 'nej,nä', 0)");
    makeSpellingDatabaseWith(profile(QStringLiteral("Spellings.db"), QStringLiteral("sv")),
        "('och', 'engelska: and', 'och,å', 0), ('å', 'min egen', 'och,å', 1), "
        "('nej', 'engelska: no', 'nej,nä', 0), ('ja', 'engelska: yes', 'ja,jo', 0)");
    // The start-up load runs in "en-GB", so the Swedish database is first opened by the profile
    // change.
    load();
    switchTo(QStringLiteral("sv"));
    ASSERT_TRUE(facets::settingsLoading(main()).spellingDB);
    QStringList rows;
    // ifnull turns a missing description into the word NULL, which keeps it apart from an empty
    // text in the joined rows. The ignore column is read too, to show that the 1 the user's "å"
    // carries is left as it was.
    for (fw::RowSet set = facets::settingsLoading(main()).spellingDB->SelectSQL(QStringLiteral(
             "SELECT key, ifnull(description, 'NULL'), ignore FROM tbl_HPhones ORDER BY key"));
         !set.AfterLastRow(); set.MoveToNextRow())
        rows.append(set.ColumnAt(0).StringValue() + u'|' + set.ColumnAt(1).StringValue() + u'|'
            + set.ColumnAt(2).StringValue());
    // The order is SQLite's default comparison by bytes: "å" begins with a byte above the ASCII
    // letters and so comes last.
    EXPECT_EQ(
        rows, QStringList({ "ja|NULL|0", "nej|NULL|0", "och|binder ihop ord|0", "å|min egen|1" }));
}

TEST_F(SettingsLoadingTest, APronunciationListThatIsNoTextIsSetAsideAndTheShippedOneTaken)
{
    // The bytes FF and FE never occur in UTF-8, so the file cannot be decoded as text although the
    // line has the usual key and value form. The space after them matters: a hex escape takes in
    // every hex digit that follows, and the "b" of "bad" is one.
    writeBytes(profile(QStringLiteral("pronounce.txt")), QByteArray("word=\xff\xfe bad\n"));
    load();
    const QStringList copies = setAsideCopies(profile(QString()), QStringLiteral("pronounce.txt"));
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readBytes(profile(copies.at(0))), QByteArray("word=\xff\xfe bad\n"));
    // Two rows are the shipped list. The damaged file has a single line, so a list read from it in
    // part could not give this count.
    EXPECT_EQ(facets::speechControls(main()).lstPronounce.RowCount(), 2);
    EXPECT_EQ(failuresOf("frmMain.LoadSettings (Pron)").size(), 1);
}

// Opening a pipe for reading normally waits until somebody opens it for writing, and reading the
// zero device never reaches an end. A load that opened either one like an ordinary file could hang
// the start, so the kind of file has to be found out before it is read.
TEST_F(SettingsLoadingTest, AProfileFileThatIsNoRegularFileIsSetAsideWithoutWaitingOnIt)
{
    const auto pipe = [](const QString &file) {
        return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0;
    };
    // The link carries the profile file's name and points to the device. Code that follows links
    // sees a character device here, while code that looks at the entry itself sees a link.
    const auto zero = [](const QString &file) {
        return ::symlink("/dev/zero", QFile::encodeName(file).constData()) == 0;
    };
    struct Case
    {
        const char *what;
        QString name;
        std::function<bool(const QString &file)> make;
    };
    const Case cases[] = {
        { "a pipe as the pronunciation list", QStringLiteral("pronounce.txt"), pipe },
        { "a link to the zero device as the pronunciation list", QStringLiteral("pronounce.txt"),
            zero },
        { "a pipe as the spelling database", QStringLiteral("Spellings.db"), pipe },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startApp(LectavoType::Main);
        log().clear();
        QDir(profile(QString())).removeRecursively();
        // The folder has to be made by hand: unlike writeBytes, neither mkfifo nor symlink creates
        // missing parent folders.
        ASSERT_TRUE(QDir().mkpath(profile(QString())));
        ASSERT_TRUE(c.make(profile(c.name)));
        {
            // The inner braces bind the rescue object to the load: it is made once the pipe exists
            // and is gone before the folder is examined.
            const testsupport::PipeRescue rescue(profile(c.name));
            load();
        }
        // For these cases setAsideCopies needs its QDir::System filter: with QDir::Files alone a
        // pipe would not be listed and the count would be zero.
        const QStringList copies = setAsideCopies(profile(QString()), c.name);
        ASSERT_EQ(copies.size(), 1) << log().failures().join(u'\n').toStdString();
        struct stat st
        { };
        // lstat describes the entry itself and does not follow a link, so the link case is judged
        // by the link and not by the device it names.
        ASSERT_EQ(::lstat(QFile::encodeName(profile(copies.at(0))).constData(), &st), 0);
        // An entry that is still no regular file shows that it was renamed. A copy of its contents
        // under the new name would have been a regular file.
        EXPECT_FALSE(S_ISREG(st.st_mode)) << "set aside as it was";
        EXPECT_TRUE(QFileInfo::exists("/dev/zero")) << "a link is set aside, never what it names";
        // The shipped file took its place.
        EXPECT_EQ(facets::speechControls(main()).lstPronounce.RowCount(), 2);
        ASSERT_TRUE(facets::settingsLoading(main()).spellingDB);
        // This holds for each case. Where the pronunciation list was the odd file, the emptied
        // profile simply got its database by the first-use copy.
        EXPECT_EQ(
            homophoneOf(*facets::settingsLoading(main()).spellingDB), QStringLiteral("shipped-en"));
    }
}

// A profile's own damaged file is set aside once; a copy of a damaged shipped file holds
// nothing of the user's and is never set aside, so no start adds another copy.
TEST_F(SettingsLoadingTest, ADamagedShippedFileAddsNoSetAsideCopyAtEachStart)
{
    // The damage is put in the resources tree, which startApp leaves alone, so all three starts
    // meet the same damaged shipped files.
    const QByteArray notText("word=\xff\xfe\n");
    const QByteArray notADatabase = QByteArray("no database at all ").repeated(100);
    writeBytes(resources(QStringLiteral("en-GB.lproj/pronounce.txt")), notText);
    writeBytes(resources(QStringLiteral("en-GB.lproj/Spellings.db")), notADatabase);
    writeBytes(resources(QStringLiteral("en-GB.lproj/Prediction/Words.db")), notADatabase);
    // The user's own damaged list and database; no dictionary of the user's yet.
    writeBytes(profile(QStringLiteral("pronounce.txt")), QByteArray("mine=\xfe\n"));
    writeBytes(profile(QStringLiteral("Spellings.db")), QByteArray("my own, damaged"));
    // The first start finds the user's damaged files, sets them aside and puts copies of the
    // shipped ones in their place. The second and third find those copies, which are just as
    // unreadable, and must leave them where they are. The profile folder is therefore not cleared
    // between rounds.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        startApp(LectavoType::Main);
        // The name has to be stored again after each startApp, which resets the store and writes
        // an empty dictionary for the profile.
        setProfile(QStringLiteral("predictdictionaryname"), QStringLiteral("Words"));
        log().clear();
        load();
        const QStringList lists
            = setAsideCopies(profile(QString()), QStringLiteral("pronounce.txt"));
        // The count stays at one through all rounds, and the bytes checked next show that the one
        // copy is still the user's file and not a shipped one that took its name.
        ASSERT_EQ(lists.size(), 1);
        EXPECT_EQ(readBytes(profile(lists.at(0))), QByteArray("mine=\xfe\n"));
        const QStringList databases
            = setAsideCopies(profile(QString()), QStringLiteral("Spellings.db"));
        ASSERT_EQ(databases.size(), 1);
        EXPECT_EQ(readBytes(profile(databases.at(0))), QByteArray("my own, damaged"));
        EXPECT_TRUE(
            setAsideCopies(profile(QStringLiteral("Prediction")), QStringLiteral("Words.db"))
                .isEmpty());
        // The copies of the shipped files stay in place, and each start says what is wrong.
        EXPECT_EQ(readBytes(profile(QStringLiteral("pronounce.txt"))), notText);
        EXPECT_EQ(readBytes(profile(QStringLiteral("Spellings.db"))), notADatabase);
        EXPECT_EQ(facets::speechControls(main()).lstPronounce.RowCount(), 0);
        EXPECT_FALSE(facets::settingsLoading(main()).spellingDB);
        // The shipped "base.db" is sound, yet it does not step in: a chosen dictionary that exists
        // but cannot be opened leaves no dictionary. A stored name that matches no file is another
        // matter and falls back to the basic one.
        EXPECT_FALSE(facets::predictionDictionaries(main()).predictDBSubject);
        const QString shippedList = resources(QStringLiteral("en-GB.lproj/pronounce.txt"));
        // The lines are narrowed to those naming the shipped file, because the first start may
        // also report the user's own damaged file under the same tag.
        EXPECT_EQ(failuresOf("frmMain.LoadSettings (Pron)").filter(shippedList).size(), 1)
            << log().failures().join(u'\n').toStdString();
        const QString shippedDatabase = resources(QStringLiteral("en-GB.lproj/Spellings.db"));
        EXPECT_EQ(failuresOf("frmMain.LoadSettings (Spellings and homophones)")
                      .filter(shippedDatabase)
                      .size(),
            1)
            << log().failures().join(u'\n').toStdString();
        EXPECT_EQ(failuresOf("frmMain.LoadPrediction").filter("“Words.db”").size(), 1)
            << log().failures().join(u'\n').toStdString();
    }
}

TEST_F(SettingsLoadingTest, ADamagedPredictionDictionaryIsNamedSetAsideAndReplaced)
{
    // The text runs to more than two thousand bytes, so it is rejected for what it holds and not
    // for being empty or shorter than a database header.
    const QByteArray damaged = QByteArray("this is no dictionary ").repeated(100);
    writeBytes(profile(QStringLiteral("Prediction/Words.db")), damaged);
    // With both dictionaries already in the profile, the first-use copy has nothing to add. A
    // sound "Words.db" after the load can therefore only come from the replacement of the damaged
    // one.
    makePredictionDatabase(profile(QStringLiteral("Prediction/base.db")), 2);
    setProfile(QStringLiteral("predictdictionaryname"), QStringLiteral("Words"));
    load();
    const QStringList copies
        = setAsideCopies(profile(QStringLiteral("Prediction")), QStringLiteral("Words.db"));
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readBytes(profile(QStringLiteral("Prediction/") + copies.at(0))), damaged);
    const QStringList lines = failuresOf("frmMain.LoadPrediction");
    ASSERT_EQ(lines.size(), 1) << log().failures().join(u'\n').toStdString();
    // The one line must name both the damaged file and the name it was given, so that the user can
    // find the copy again.
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("“Words.db”")));
    EXPECT_TRUE(lines.at(0).contains(copies.at(0)));
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject->IsConnected());
    fw::RowSet rows = facets::predictionDictionaries(main()).predictDBSubject->SelectSQL(
        QStringLiteral("SELECT count(*) FROM tbl_Prediction"));
    // The word count tells the files apart: the shipped "Words.db" has three entries and "base.db"
    // two, so a fallback to the basic dictionary would show as 2.
    EXPECT_EQ(rows.ColumnAt(0).IntegerValue(), 3) << "the shipped dictionary";
}

TEST_F(SettingsLoadingTest, ASpellingReportThatIsNoXMLIsSetAsideAndANewOneMade)
{
    // Both elements are left open, so the text is not well-formed XML, although it begins with the
    // root element a report has.
    writeBytes(profile(QStringLiteral("spellingsReport.xml")), "<SpellingCorrections><unclosed>");
    load();
    ASSERT_EQ(setAsideCopies(profile(QString()), QStringLiteral("spellingsReport.xml")).size(), 1);
    ASSERT_TRUE(facets::spellingData(main()).spellingsReportXMLDoc);
    EXPECT_EQ(facets::spellingData(main()).spellingsReportXMLDoc->DocumentElement().Name(),
        QStringLiteral("SpellingCorrections"));
    EXPECT_EQ(failuresOf("frmMain.LoadSpellingXML").size(), 1);
}

TEST_F(SettingsLoadingTest, CompoundWordsOfTheSwedishMarketEdition)
{
    startApp(LectavoType::Pomerel);
    // The language is set after startApp, which puts it back to "en-GB", and before the load,
    // which picks its files by it.
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    load();
    EXPECT_TRUE(facets::spellingData(main()).useCompoundWords);
    const std::vector<CompoundWord> &rules = facets::spellingData(main()).compoundWordList;
    // The rule nested in <group> is no rule; a rule without a wrong form, or whose first
    // wrong content is empty, would match the empty word and is left out.
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].incorrect, QStringLiteral("sjuk sköterska"));
    EXPECT_EQ(rules[0].correct, QStringLiteral("sjuksköterska"));
    EXPECT_EQ(rules[0].example, QStringLiteral("Hon är sjuksköterska."));
}

TEST_F(SettingsLoadingTest, OnlyTheFirstContentOfAFormCountsAndALanguageWithoutRulesHasNone)
{
    startApp(LectavoType::Pomerel);
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    // The new text replaces the file written by makeResources, so the single rule counted below
    // comes from here. Its second contents, "sjuk huset" and "sjukhuset", must neither make a
    // second rule nor be joined to the first.
    writeBytes(resources(QStringLiteral("sv.lproj/CompoundWords.xml")),
        "<rules><compound><wrong><content>sjuk hus</content><content>sjuk huset</content></wrong>"
        "<correct><content>sjukhus</content><content>sjukhuset</content></correct></compound>"
        "</rules>");
    load();
    const std::vector<CompoundWord> &rules = facets::spellingData(main()).compoundWordList;
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].incorrect, QStringLiteral("sjuk hus"));
    EXPECT_EQ(rules[0].correct, QStringLiteral("sjukhus"));

    // The British profile has no rules: the Swedish ones go with their profile.
    switchTo(QStringLiteral("en-GB"));
    EXPECT_FALSE(facets::spellingData(main()).useCompoundWords);
    EXPECT_TRUE(facets::spellingData(main()).compoundWordList.empty());
}

TEST_F(SettingsLoadingTest, CompoundWordsNeedTheirFileAndWellFormedXML)
{
    // The main edition reads only the Swedish-market application's file, which is not there.
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    load();
    EXPECT_FALSE(facets::spellingData(main()).useCompoundWords);
    EXPECT_TRUE(facets::spellingData(main()).compoundWordList.empty());

    // This half needs an edition that reads the program's own rule file, else the broken XML would
    // never be looked at. The new App also starts with an empty log, or at least an empty rule
    // list, and with the language back at "en-GB".
    startApp(LectavoType::Pomerel);
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    writeBytes(resources(QStringLiteral("sv.lproj/CompoundWords.xml")), "<rules><compound>");
    load();
    EXPECT_FALSE(facets::spellingData(main()).useCompoundWords);
    EXPECT_TRUE(facets::spellingData(main()).compoundWordList.empty());
    EXPECT_EQ(failuresOf("frmMain.LoadCompWordXML").size(), 1);
    // A shipped resource is never renamed.
    EXPECT_TRUE(QFileInfo::exists(resources(QStringLiteral("sv.lproj/CompoundWords.xml"))));
}

// The phonetic file has three lines, "ph=f", "c=k" and "bad=line=two". The last has two equals
// signs and gives no rule, which leaves two.
TEST_F(SettingsLoadingTest, PhoneticRulesAndPicturesAreReadFromTheLanguagesFiles)
{
    load();
    ASSERT_EQ(facets::predictionSettings(main()).phoneticRules.size(), 2u);
    EXPECT_EQ(facets::predictionSettings(main()).phoneticRules[0].lookup, QStringLiteral("ph"));
    EXPECT_EQ(facets::predictionSettings(main()).phoneticRules[0].mapsTo, QStringLiteral("f"));
    ASSERT_EQ(facets::predictionSettings(main()).picturesArray.size(), 2u);
    // Lines are split at the line feed alone. The first entry ends in a carriage return and a line
    // feed, so its picture name keeps the return, while "puppy=dog" on the next line has none.
    EXPECT_EQ(facets::predictionSettings(main()).picturesArray[0].mapsTo, QStringLiteral("cat\r"));
    EXPECT_EQ(facets::predictionSettings(main()).picturesArray[1].lookup, QStringLiteral("puppy"));

    // A language without them empties both lists.
    QFile::remove(resources(QStringLiteral("sv.lproj/phonetic_rules.txt")));
    // The files go before the change of profile, while the English entries are still held. Lists
    // that were merely not refilled would keep two entries each.
    QFile::remove(resources(QStringLiteral("sv.lproj/pictures.ini")));
    switchTo(QStringLiteral("sv"));
    EXPECT_TRUE(facets::predictionSettings(main()).phoneticRules.empty());
    EXPECT_TRUE(facets::predictionSettings(main()).picturesArray.empty());
}

// The Swedish-market application's pictures are taken only where it has a file of them.
TEST_F(SettingsLoadingTest, ThePicturesOfTheSwedishMarketApplicationOnlyWhereItHasThem)
{
    const QString lproj = fw::SpecialFolder::SharedApplicationData().NativePath()
        + QStringLiteral("/Vantra Software/Pomerel.app/Contents/Resources/en-GB.lproj");
    // Only the folder is made at first, without a picture file. The other application then counts
    // as present, but the pictures must still come from the program's own two-line file.
    ASSERT_TRUE(QDir().mkpath(lproj));
    load();
    ASSERT_TRUE(facets::settingsLoading(main()).usePomerel);
    EXPECT_EQ(facets::predictionSettings(main()).picturesArray.size(), 2u) << "the program's own";

    writeBytes(lproj + QStringLiteral("/pictures.ini"), "hund=dog\n");
    load();
    // One entry, and not three, shows that the other application's file takes the place of the
    // program's own and is not added to it.
    ASSERT_EQ(facets::predictionSettings(main()).picturesArray.size(), 1u);
    EXPECT_EQ(facets::predictionSettings(main()).picturesArray[0].lookup, QStringLiteral("hund"));
}

// A profile's first spelling database is the Swedish-market application's copy where that
// application has one, else the program's own.
TEST_F(SettingsLoadingTest, TheSpellingDatabaseOfTheSwedishMarketApplicationOnlyWhereItHasOne)
{
    const QString lproj = fw::SpecialFolder::SharedApplicationData().NativePath()
        + QStringLiteral("/Vantra Software/Pomerel.app/Contents/Resources/en-GB.lproj");
    ASSERT_TRUE(QDir().mkpath(lproj));
    load();
    ASSERT_TRUE(facets::settingsLoading(main()).usePomerel);
    ASSERT_TRUE(facets::settingsLoading(main()).spellingDB);
    EXPECT_EQ(
        homophoneOf(*facets::settingsLoading(main()).spellingDB), QStringLiteral("shipped-en"))
        << "the program's own";

    makeSpellingDatabase(lproj + QStringLiteral("/Spellings.db"), QStringLiteral("pomerel-en"));
    // The first load has already given the profile a database, and a profile's own file is never
    // replaced. It has to go before the second load can make a first-use copy again, this time
    // from the other application.
    QFile::remove(profile(QStringLiteral("Spellings.db")));
    load();
    ASSERT_TRUE(facets::settingsLoading(main()).spellingDB);
    EXPECT_EQ(
        homophoneOf(*facets::settingsLoading(main()).spellingDB), QStringLiteral("pomerel-en"));
    // The key shows which database was opened, and the bytes show that the profile holds a full
    // copy of it, so the connection is not to the other application's file itself.
    EXPECT_EQ(readBytes(profile(QStringLiteral("Spellings.db"))),
        readBytes(lproj + QStringLiteral("/Spellings.db")));
}

// The map is held from the start: an entry whose picture is named as its word keeps one text.
TEST_F(SettingsLoadingTest, APictureNamedAsItsWordHoldsOneTextForBoth)
{
    writeBytes(
        resources(QStringLiteral("en-GB.lproj/pictures.ini")), "cat=cat\nDog=dog\nkitten=cat\n");
    load();
    const WordPictureMap &pictures = facets::predictionSettings(main()).picturesArray;
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].mapsTo, QStringLiteral("cat"));
    // Equal addresses mean that both strings share one buffer, which QString's implicit sharing
    // allows. Comparing the texts alone would also pass with two separate buffers.
    EXPECT_EQ(pictures[0].mapsTo.constData(), pictures[0].lookup.constData());
    // "Dog" and "dog" differ in letter case, so each keeps its own spelling. Sharing one text here
    // would change either the word or the name of its picture.
    EXPECT_EQ(pictures[1].lookup, QStringLiteral("Dog"));
    EXPECT_EQ(pictures[1].mapsTo, QStringLiteral("dog"));
    EXPECT_EQ(pictures[2].lookup, QStringLiteral("kitten"));
    EXPECT_EQ(pictures[2].mapsTo, QStringLiteral("cat"));
    // Found without regard to letter case, as before.
    ASSERT_NE(pictures.find(QStringLiteral("CAT")), nullptr);
    EXPECT_EQ(pictures.find(QStringLiteral("CAT"))->mapsTo, QStringLiteral("cat"));
    // The entry is stored as "Dog", so this lookup too succeeds only when letter case is
    // disregarded.
    ASSERT_NE(pictures.find(QStringLiteral("dog")), nullptr);
    EXPECT_EQ(pictures.find(QStringLiteral("dog"))->mapsTo, QStringLiteral("dog"));
}

TEST_F(SettingsLoadingTest, APhoneticFileThatCannotBeReadCostsOnlyTheRules)
{
    // A lone FF byte is not valid UTF-8, so reading the file as text fails although it looks like
    // a rule.
    writeBytes(resources(QStringLiteral("en-GB.lproj/phonetic_rules.txt")), "ph=\xff\n");
    store().setBoolValue(QStringLiteral("predictautoadd"), false);
    store().setBoolValue(QStringLiteral("predicttrainnewwords"), false);
    // The boxes are set to the opposite of the stored values. They can only end up unticked if the
    // load goes on to these options after the phonetic rules have failed.
    facets::predictControls(main()).chkAutoAdd.setValue(true);
    facets::predictControls(main()).chkTrainNewWords.setValue(true);
    load();
    EXPECT_EQ(failuresOf("frmMain.LoadSettings (Phonetic)").size(), 1);
    EXPECT_TRUE(facets::predictionSettings(main()).phoneticRules.empty());
    EXPECT_FALSE(facets::predictControls(main()).chkAutoAdd.Value());
    EXPECT_FALSE(facets::predictControls(main()).chkTrainNewWords.Value());
}

// The list has two rows: row 0 is the basic dictionary and row 1 is "Words". A stored name wins
// over the row, as in the third case, where row 0 alone would give the basic one. Row 5 of two
// rows and the unknown name "Old" both end at the basic dictionary.
TEST_F(SettingsLoadingTest, TheStoredPredictionDictionaryIsChosenByNameThenByRow)
{
    struct Case
    {
        const char *name;
        QVariant index;
        QString storedName;
        QString chosen;
    };
    const QString basic = App::strBasicDictionary();
    const Case cases[] = {
        { "by row", 1, QString(), QStringLiteral("Words") },
        { "a row that is gone", 5, QString(), basic },
        { "by name, whatever the row", 0, QStringLiteral("Words"), QStringLiteral("Words") },
        { "a name that is gone", 0, QStringLiteral("Old"), basic },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startApp(LectavoType::Main);
        setProfile(QStringLiteral("predictdictionaryindex"), c.index);
        // With no name in the case, the key stays out of the store altogether, so the row alone
        // has to decide.
        if (!c.storedName.isEmpty())
            setProfile(QStringLiteral("predictdictionaryname"), c.storedName);
        load();
        ASSERT_EQ(facets::predictControls(main()).cboDictionaryName.RowCount(), 2);
        EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.RowTextAt(0), basic);
        EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.SelectedRowText(), c.chosen);
        ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
        EXPECT_TRUE(facets::predictionDictionaries(main()).predictDBSubject->IsConnected());
    }
}

TEST_F(SettingsLoadingTest, ThePredictionWindowKeepsToItsDisplay)
{
    const fw::DesktopDisplay d = fw::DesktopDisplay::DisplayAt(0);
    // The stored top and left lie exactly on the far edges of the display, the last position still
    // accepted. The second half of the test goes one further.
    store().setIntegerValue(QStringLiteral("predictscreentop"), d.Top + d.Height);
    store().setIntegerValue(QStringLiteral("predictscreenleft"), d.Left + d.Width);
    // The width is one more than the screen width of 1280 that prepareWindow sets, so it gives way
    // to 220. The height equals the limit of 800 and is kept, so the limit itself is allowed.
    store().setIntegerValue(QStringLiteral("predictscreenwidth"), 1281);
    store().setIntegerValue(QStringLiteral("predictscreenheight"), 800);
    store().setIntegerValue(QStringLiteral("predictlistwords"), 7);
    store().setBoolValue(QStringLiteral("predicttrainwordfreq"), false);
    // The box starts ticked against a stored false, so it ends unticked only if reading continues
    // after the unusable list order of 7, which accounts for the one failure line.
    facets::predictControls(main()).chkTrainWordFreq.setValue(true);
    load();
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictTop,
        d.Top + d.Height);  // on the edges: still on the display
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, d.Left + d.Width);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictWidth, 220);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictHeight, 800);
    // An order that names no button takes the default; the training options are still read.
    EXPECT_TRUE(facets::predictControls(main()).optListWords(1).Value());
    EXPECT_FALSE(facets::predictControls(main()).chkTrainWordFreq.Value());
    EXPECT_EQ(failuresOf("frmMain.LoadSettings (Prediction)").size(), 1);
    EXPECT_TRUE(facets::predictionWindow(main()).predictionColourChanged);

    startApp(LectavoType::Main);
    // One past the lower edge is off the display. The left position of 5 lies within it, yet both
    // are replaced below: the position is kept or given up as a whole.
    store().setIntegerValue(QStringLiteral("predictscreentop"), d.Top + d.Height + 1);
    store().setIntegerValue(QStringLiteral("predictscreenleft"), d.Left + 5);
    load();
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictTop, d.AvailableTop + 120);
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, d.Left + 100);
}

// What the program itself ships for its two languages.
TEST_F(SettingsLoadingTest, TheShippedLanguageResourcesAreComplete)
{
    // SetUp pointed the resources folder at the case's small tree. The variable has to go before
    // Resources() is asked, or the test would examine that tree instead of the shipped files.
    qunsetenv("LECTAVO_RESOURCES");
    const fw::FolderItem shipped = fw::SpecialFolder::Resources();
    ASSERT_TRUE(shipped.Exists()) << shipped.NativePath().toStdString();
    for (const QString &code : { QStringLiteral("en-GB"), QStringLiteral("sv") }) {
        SCOPED_TRACE(code.toStdString());
        const fw::FolderItem folder = shipped.Child(code + QStringLiteral(".lproj"));
        fw::SQLiteDatabase spellings;
        spellings.setDatabaseFile(folder.Child(QStringLiteral("Spellings.db")));
        ASSERT_NO_THROW(spellings.Connect());
        // This query needs only the table and its columns to exist and may return no rows. The
        // homophone table checked next must hold at least one.
        EXPECT_NO_THROW(
            spellings.SelectSQL(QStringLiteral("SELECT error, correction FROM tbl_Spelling")));
        EXPECT_FALSE(spellings
                         .SelectSQL(QStringLiteral(
                             "SELECT key, related, description, ignore FROM tbl_HPhones"))
                         .AfterLastRow());

        fw::XMLDocument compound;
        ASSERT_NO_THROW(compound.LoadXml(folder.Child(QStringLiteral("CompoundWords.xml"))));
        EXPECT_FALSE(compound.DocumentElement().ChildElements(QStringLiteral("compound")).empty());
        EXPECT_FALSE(
            compound.DocumentElement().XPath(QStringLiteral("compound/wrong/content")).empty());

        for (const char *name : { "phonetic_rules.txt", "pictures.ini", "pronounce.txt" }) {
            SCOPED_TRACE(name);
            const QByteArray text = readBytes(folder.Child(QLatin1String(name)).NativePath());
            // One equals sign is the least that a file with an entry contains. A missing file also
            // fails here, since readBytes gives empty bytes for it.
            EXPECT_TRUE(text.contains('=')) << text.toStdString();
        }
        for (const char *gender : { "Male", "Female" }) {
            const QByteArray wav = readBytes(folder.Child(QStringLiteral("letter_sounds"))
                                                 .Child(QLatin1String(gender))
                                                 .Child(QStringLiteral("65.wav"))
                                                 .NativePath());
            EXPECT_TRUE(wav.startsWith("RIFF")) << gender;
            // "RIFF" is the opening mark of a WAV file, and the size rules out a stub with little
            // or no sound in it, such as the four-byte files the small tree uses.
            EXPECT_GT(wav.size(), 1000) << gender;
        }
        const fw::FolderItem prediction = folder.Child(QStringLiteral("Prediction"));
        int dictionaries = 0;
        for (const fw::FolderItem &item : prediction.Children()) {
            if (!item.HasExtension(QStringLiteral("db")))
                continue;
            fw::SQLiteDatabase db;
            db.setDatabaseFile(item);
            ASSERT_NO_THROW(db.Connect());
            EXPECT_FALSE(db.SelectSQL(QStringLiteral("SELECT text, score FROM tbl_Prediction"))
                             .AfterLastRow());
            ++dictionaries;
        }
        // The count covers only files with the "db" extension, and each of them has been opened
        // and found to hold words. The name of the basic one is checked separately because every
        // profile needs it.
        EXPECT_EQ(dictionaries, 2);
        EXPECT_TRUE(prediction.Child(QStringLiteral("base.db")).Exists());
    }
}

// The other languages the build makes from Debian's packages: every file a profile copies or
// reads, a file without a source in its empty form.
TEST_F(SettingsLoadingTest, TheOtherLanguagesShipEveryFileAProfileReads)
{
    qunsetenv("LECTAVO_RESOURCES");
    const fw::FolderItem shipped = fw::SpecialFolder::Resources();
    const QByteArray englishRules = readBytes(shipped.Child(QStringLiteral("en-GB.lproj"))
                                                  .Child(QStringLiteral("phonetic_rules.txt"))
                                                  .NativePath());
    // Without this check the later comparison of the "en" rules with these could pass on two
    // missing files, as both would read as empty.
    ASSERT_FALSE(englishRules.isEmpty());
    for (const char *language : { "en", "da", "de", "es", "fr", "it", "nb", "nn", "nl" }) {
        const QString code = QLatin1String(language);
        SCOPED_TRACE(language);
        const fw::FolderItem folder = shipped.Child(code + QStringLiteral(".lproj"));
        ASSERT_TRUE(folder.Exists());
        fw::SQLiteDatabase spellings;
        spellings.setDatabaseFile(folder.Child(QStringLiteral("Spellings.db")));
        ASSERT_NO_THROW(spellings.Connect());
        EXPECT_NO_THROW(
            spellings.SelectSQL(QStringLiteral("SELECT error, correction FROM tbl_Spelling")));
        EXPECT_FALSE(spellings
                         .SelectSQL(QStringLiteral(
                             "SELECT key, related, description, ignore FROM tbl_HPhones"))
                         .AfterLastRow());

        // English has compound-word errors of its own; the others the file's empty form.
        fw::XMLDocument compound;
        ASSERT_NO_THROW(compound.LoadXml(folder.Child(QStringLiteral("CompoundWords.xml"))));
        ASSERT_FALSE(compound.DocumentElement().isNull());
        // Both directions are checked in one line: for "en" the right side is false, so there must
        // be rules, and for the other languages it is true, so there must be none.
        EXPECT_EQ(compound.DocumentElement().ChildElements(QStringLiteral("compound")).empty(),
            code != QLatin1String("en"));

        // No hand-written pronunciations but English's, no phonetic rules but English's and
        // German's: empty files.
        const QByteArray rules
            = readBytes(folder.Child(QStringLiteral("phonetic_rules.txt")).NativePath());
        const QByteArray pronounce
            = readBytes(folder.Child(QStringLiteral("pronounce.txt")).NativePath());
        // Existence is asked separately because readBytes gives the same empty result for an empty
        // file and a missing one, and for most of these languages empty is what is expected.
        EXPECT_TRUE(folder.Child(QStringLiteral("pronounce.txt")).Exists());
        EXPECT_TRUE(folder.Child(QStringLiteral("phonetic_rules.txt")).Exists());
        if (code == QLatin1String("en")) {
            EXPECT_EQ(rules, englishRules);
            EXPECT_TRUE(pronounce.contains('='));
        } else {
            // The right side is false for "de" alone, so German must have phonetic rules, and the
            // languages other than German and English must have an empty file.
            EXPECT_EQ(rules.isEmpty(), code != QLatin1String("de"));
            EXPECT_TRUE(pronounce.isEmpty());
        }
        EXPECT_TRUE(
            readBytes(folder.Child(QStringLiteral("pictures.ini")).NativePath()).contains('='));
        for (const char *gender : { "Male", "Female" }) {
            const QByteArray wav = readBytes(folder.Child(QStringLiteral("letter_sounds"))
                                                 .Child(QLatin1String(gender))
                                                 .Child(QStringLiteral("65.wav"))
                                                 .NativePath());
            EXPECT_TRUE(wav.startsWith("RIFF")) << gender;
        }
        // Only the basic dictionary is required of these languages, so it is opened by name and no
        // count of dictionaries is made.
        fw::SQLiteDatabase base;
        base.setDatabaseFile(
            folder.Child(QStringLiteral("Prediction")).Child(QStringLiteral("base.db")));
        ASSERT_NO_THROW(base.Connect());
        EXPECT_FALSE(base.SelectSQL(QStringLiteral("SELECT text, score FROM tbl_Prediction"))
                         .AfterLastRow());
    }
}

}  // namespace
