// A chosen dictionary of the user's own that turns out damaged, or without the tables and
// columns of a dictionary (an empty file): it is set aside, and the shipped one of its name or
// the first row of the rebuilt chooser is opened in the same run, so that the next word typed
// gets suggestions. With no dictionary left at all, typing shows no empty window and logs one
// line, not one at every key. A dictionary that can only be read is told once.
#include "app/prediction/PredictionMainFixture.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionFacet.h"
#include "prediction/WordInputFacet.h"
#include "prediction/frmPrediction.h"
#include "support/WithoutAdministratorRights.h"

#include <QRandomGenerator>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

using predicttest::PredictionMainTest;

// A database file made by hand with the statements given.
void makeDatabase(const QString &file, const char *sql)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile::remove(file);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

// A dictionary moved away under the program, and what is at its path afterwards.
struct MovedDictionary
{
    const char *what;
    bool removeFolder;  // else a new file is renamed over the dictionary
    QStringList words;
};

class PredictionDamagedDictionaryTest : public PredictionMainTest
{
protected:
    // A fresh profile with the basic dictionary and a dictionary "Mine" holding "hello", the
    // messages the user is told gathered in told; the path of "Mine".
    QString withMyDictionary(std::vector<QString> &told)
    {
        withMessagesIn(told);
        QDir(profile(QString())).removeRecursively();
        fill(profile(QStringLiteral("Prediction/base.db")), { { "house", 9 } }, {});
        const QString mine = profile(QStringLiteral("Prediction/Mine.db"));
        fill(mine, { { "hello", 5 } }, {});
        return mine;
    }
    // The messages the user is told, gathered in told.
    void withMessagesIn(std::vector<QString> &told)
    {
        fw::setMessageDialogResponder([&told](const fw::MessageDialog &d, fw::DesktopWindow *) {
            told.push_back(d.Message + u'|' + d.Explanation);
            return fw::MessageDialog::Buttons::Action;
        });
    }
    // The profile's settings loaded with "Mine" chosen, the start-up over, and words typed
    // learnt into it and kept at the end.
    void learnIntoMine()
    {
        setProfile(QStringLiteral("predictdictionaryname"), QStringLiteral("Mine"));
        load();
        facets::launch(main()).loading = false;
        facets::prediction(main()).bPredicting = true;
        facets::predictControls(main()).chkAutoAdd.setValue(true);
        facets::predictControls(main()).chkSpellcheckPredict.setValue(false);
        facets::predictControls(main()).chkSavePredictOnExit.setValue(true);
    }
    // What a disk error or a stray copy leaves: bytes that are no database at all, the same in
    // every run.
    static QByteArray randomBytes()
    {
        QRandomGenerator random(54);
        QByteArray bytes(20000, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        return bytes;
    }
    QStringList setAsideCopies(const QString &name)
    {
        return QDir(profile(QStringLiteral("Prediction")))
            .entryList({ name + QStringLiteral(".corrupt-*") }, QDir::Files);
    }
    bool windowShown()
    {
        const frmPrediction *w = frmPrediction::existing();
        return w && !w->hiddenFromUser;
    }
    // The failure lines of the engine's routines, which run at every key and word.
    QStringList engineFailures()
    {
        QStringList out;
        for (const char *tag : { "frmMain.RefreshPredictWindow", "frmMain.PredictNextWord",
                 "frmMain.UpdatePredictedWordData", "frmMain.ShowPredictionPage" })
            out += failuresOf(tag);
        return out;
    }
    // "alpha" learned and committed into "Mine", "bravo" learned only, then the dictionary's
    // folder removed or a new file renamed over it; "Mine"'s path.
    QString learnThenMove(std::vector<QString> &told, bool removeFolder)
    {
        startApp(LectavoType::Main);
        const QString mine = withMyDictionary(told);
        learnIntoMine();
        EXPECT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
        type(QStringLiteral("alpha"));
        facets::predictionDictionaries(main()).CommitLearnedPrediction();
        type(QStringLiteral("bravo"));  // learned, not committed yet
        if (removeFolder) {
            EXPECT_TRUE(QDir(profile(QStringLiteral("Prediction"))).removeRecursively());
        } else {
            const QString fresh = profile(QStringLiteral("Prediction/fresh.tmp"));
            fill(fresh, { { "fresh", 3 } }, {});
            EXPECT_EQ(
                ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(mine).constData()),
                0);
        }
        return mine;
    }
    // Types word letter by letter as the key monitor passes it on, then ends it with a blank.
    void type(const QString &word)
    {
        for (qsizetype n = 1; n <= word.size(); ++n)
            facets::prediction(main()).RefreshPredictWindow(word.left(n));
        facets::prediction(main()).UpdatePredictedWordData(word);
        facets::prediction(main()).PredictNextWord(word);
    }
};

TEST_F(PredictionDamagedDictionaryTest, ADamagedChosenDictionaryGivesWayToTheChoosersFirstRow)
{
    const QString basic = App::strBasicDictionary();
    struct Case
    {
        const char *what;
        bool withBasic;  // the profile has its basic dictionary
        bool atStart;  // damaged when the settings load, else when chosen later
        QString opened;  // the row chosen and opened in its place
        QStringList rows;  // the rebuilt chooser
    };
    const Case cases[] = {
        { "at start, the basic one first", true, true, basic, { basic, "Spare" } },
        { "chosen later, the basic one first", true, false, basic, { basic, "Spare" } },
        { "at start, no basic one", false, true, "Spare", { "Spare" } },
    };
    const QByteArray damaged = randomBytes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startApp(LectavoType::Main);
        QDir(profile(QString())).removeRecursively();
        const QString mine = profile(QStringLiteral("Prediction/Mine.db"));
        if (c.withBasic)
            fill(profile(QStringLiteral("Prediction/base.db")),
                { { "house", 9 }, { "horse", 4 }, { "dog", 2 } }, {});
        fill(profile(QStringLiteral("Prediction/Spare.db")),
            { { "house", 9 }, { "horse", 4 }, { "dog", 2 } }, {});
        fill(mine, { { "hello", 5 } }, {});
        if (c.atStart) {
            writeBytes(mine, damaged);
            setProfile(QStringLiteral("predictdictionaryname"), QStringLiteral("Mine"));
        }
        load();
        facets::launch(main()).loading = false;
        fw::DesktopPopupMenu &chooser = facets::predictControls(main()).cboDictionaryName;
        if (!c.atStart) {
            ASSERT_EQ(chooser.SelectedRowText(), rows().at(0));
            writeBytes(mine, damaged);
            chooser.chooseRow(rowOf(QStringLiteral("Mine")));
        }

        const QStringList copies = setAsideCopies(QStringLiteral("Mine.db"));
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readBytes(profile(QStringLiteral("Prediction/") + copies.at(0))), damaged)
            << "the damaged file is kept as it was";
        EXPECT_FALSE(QFileInfo::exists(mine));
        EXPECT_EQ(rows(), c.rows) << "the chooser no longer names the damaged dictionary";
        EXPECT_EQ(chooser.SelectedRowText(), c.opened);
        const std::shared_ptr<fw::SQLiteDatabase> &open
            = facets::predictionDictionaries(main()).predictDBSubject;
        ASSERT_TRUE(open);
        EXPECT_TRUE(open->IsConnected());
        EXPECT_EQ(textsIn(open), (QStringList { "dog", "horse", "house" }));
        const QStringList lines = failuresOf("frmMain.LoadPrediction");
        ASSERT_EQ(lines.size(), 1) << log().failures().join(u'\n').toStdString();
        EXPECT_TRUE(lines.at(0).contains(QStringLiteral("“Mine.db”")));
        EXPECT_TRUE(lines.at(0).contains(copies.at(0)));

        // The next word typed has its suggestions from the dictionary now open.
        facets::prediction(main()).bPredicting = true;
        log().clear();
        facets::prediction(main()).RefreshPredictWindow(QStringLiteral("h"));
        EXPECT_EQ(list(), (QStringList { "house", "horse" }));
        EXPECT_TRUE(windowShown());
        ASSERT_TRUE(frmPrediction::existing());
        EXPECT_EQ(frmPrediction::existing()->lblFSuggestion(0).Text(), QStringLiteral("house"));
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
    }
}

TEST_F(PredictionDamagedDictionaryTest, WithNoDictionaryLeftTypingShowsNothingAndLogsOneLine)
{
    // The user's only dictionary is damaged and the language ships none to take its place.
    QDir(profile(QString())).removeRecursively();
    writeBytes(profile(QStringLiteral("Prediction/Mine.db")), randomBytes());
    load();
    facets::launch(main()).loading = false;
    ASSERT_FALSE(facets::predictionDictionaries(main()).predictDBSubject);
    EXPECT_EQ(rows(), QStringList());
    facets::prediction(main()).bPredicting = true;
    facets::predictControls(main()).chkPredictNextWord.setVisible(true);
    facets::predictControls(main()).chkPredictNextWord.setValue(true);
    log().clear();

    for (const char *word : { "hello", "there", "again" }) {
        SCOPED_TRACE(word);
        facets::prediction(main()).RefreshPredictWindow(QString::fromUtf8(word).left(1));
        EXPECT_FALSE(windowShown()) << "an empty window at the word's first letter";
        type(QString::fromUtf8(word));
        EXPECT_FALSE(windowShown());
        EXPECT_TRUE(list().isEmpty());
    }
    const QStringList lines = engineFailures();
    ASSERT_EQ(lines.size(), 1) << log().failures().join(u'\n').toStdString();
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("No prediction dictionary is open")));

    // Once a dictionary is open again the engine works, and when it goes again that is said
    // once more.
    fill(profile(QStringLiteral("Prediction/Spare.db")), { { "house", 3 } }, {});
    facets::predictionDictionaries(main()).LoadPredictionFilenames();
    facets::predictControls(main()).cboDictionaryName.chooseRow(rowOf(QStringLiteral("Spare")));
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("h"));
    EXPECT_EQ(list(), QStringList { "house" });
    EXPECT_TRUE(windowShown());
    facets::predictionDictionaries(main()).predictDBSubject.reset();
    type(QStringLiteral("hello"));
    type(QStringLiteral("hello"));
    EXPECT_EQ(engineFailures().size(), 2) << log().failures().join(u'\n').toStdString();
    EXPECT_FALSE(windowShown());
}

TEST_F(PredictionDamagedDictionaryTest, ADictionaryWithoutItsTablesOrColumnsIsSetAsideOnce)
{
    // What stays of a copy that failed, or of another program's database of the same name:
    // kept open, each of them failed at every word typed.
    const char *full = "CREATE TABLE tbl_NextWord (prevWord, nextWord, score);"
                       "CREATE TABLE tbl_Pronunciation (match, phonemes, score);";
    const struct
    {
        const char *what;
        const char *sql;  // nullptr: an empty file
    } cases[] = {
        { "an empty file", nullptr },
        { "another program's database", "CREATE TABLE notes (id, body);" },
        { "no pairs table",
            "CREATE TABLE tbl_Prediction (text, matchText, pronounce, score, "
            "userWord); CREATE TABLE tbl_Pronunciation (match, phonemes, score);" },
        { "no pronunciation table",
            "CREATE TABLE tbl_Prediction (text, matchText, pronounce, "
            "score, userWord); CREATE TABLE tbl_NextWord (prevWord, "
            "nextWord, score);" },
        { "a column missing", "CREATE TABLE tbl_Prediction (text, matchText, pronounce, score);" },
        { "a pairs column missing",
            "CREATE TABLE tbl_Prediction (text, matchText, pronounce, "
            "score, userWord); CREATE TABLE tbl_NextWord (prevWord, "
            "score); CREATE TABLE tbl_Pronunciation (match, phonemes, "
            "score);" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        startApp(LectavoType::Main);
        QDir(profile(QString())).removeRecursively();
        fill(profile(QStringLiteral("Prediction/Spare.db")),
            { { "house", 9 }, { "horse", 4 }, { "dog", 2 } }, {});
        const QString mine = profile(QStringLiteral("Prediction/Mine.db"));
        if (c.sql) {
            QByteArray sql(c.sql);
            if (!sql.contains("tbl_NextWord") && !sql.contains("tbl_Pronunciation")
                && sql.contains("tbl_Prediction"))
                sql += full;
            makeDatabase(mine, sql.constData());
        } else {
            writeBytes(mine, {});
        }
        const QByteArray before = readBytes(mine);
        setProfile(QStringLiteral("predictdictionaryname"), QStringLiteral("Mine"));
        log().clear();
        load();
        facets::launch(main()).loading = false;

        const QStringList copies = setAsideCopies(QStringLiteral("Mine.db"));
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readBytes(profile(QStringLiteral("Prediction/") + copies.at(0))), before);
        EXPECT_FALSE(QFileInfo::exists(mine));
        EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.SelectedRowText(),
            QStringLiteral("Spare"));
        const QStringList lines = failuresOf("frmMain.LoadPrediction");
        ASSERT_EQ(lines.size(), 1) << log().failures().join(u'\n').toStdString();
        EXPECT_TRUE(lines.at(0).contains(QStringLiteral("“Mine.db” lacks the tables")));

        // The words typed next find their dictionary, are learned into it and log nothing.
        facets::prediction(main()).bPredicting = true;
        facets::predictControls(main()).chkAutoAdd.setValue(true);
        facets::predictControls(main()).chkSpellcheckPredict.setValue(false);
        log().clear();
        type(QStringLiteral("zebra"));
        facets::prediction(main()).RefreshPredictWindow(QStringLiteral("h"));
        EXPECT_EQ(list(), (QStringList { "house", "horse" }));
        const std::shared_ptr<fw::SQLiteDatabase> &open
            = facets::predictionDictionaries(main()).predictDBSubject;
        ASSERT_TRUE(open);
        EXPECT_EQ(textsIn(open), (QStringList { "dog", "horse", "house", "zebra" }));
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
    }
}

TEST_F(PredictionDamagedDictionaryTest, AnEmptyBasicDictionaryGivesWayToTheShippedOneOnce)
{
    makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/base.db")),
        { QStringLiteral("shipped"), QStringLiteral("words") });
    QDir(profile(QString())).removeRecursively();
    writeBytes(profile(QStringLiteral("Prediction/base.db")), {});
    load();
    facets::launch(main()).loading = false;
    EXPECT_EQ(setAsideCopies(QStringLiteral("base.db")).size(), 1);
    const std::shared_ptr<fw::SQLiteDatabase> &open
        = facets::predictionDictionaries(main()).predictDBSubject;
    ASSERT_TRUE(open);
    EXPECT_EQ(textsIn(open), (QStringList { "shipped", "words" }));
    EXPECT_EQ(failuresOf("frmMain.LoadPrediction").size(), 1);

    // A shipped one that lacks them too is the program's own: its copy stays, with one line.
    facets::predictionDictionaries(main()).predictDBSubject.reset();
    writeBytes(resources(QStringLiteral("en-GB.lproj/Prediction/base.db")), {});
    writeBytes(profile(QStringLiteral("Prediction/base.db")), {});
    log().clear();
    facets::predictionDictionaries(main()).LoadPrediction();
    EXPECT_EQ(setAsideCopies(QStringLiteral("base.db")).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(profile(QStringLiteral("Prediction/base.db"))));
    const QStringList lines = failuresOf("frmMain.LoadPrediction");
    ASSERT_EQ(lines.size(), 1) << log().failures().join(u'\n').toStdString();
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("the copy of the program's own")));
}

TEST_F(PredictionDamagedDictionaryTest, ADictionaryThatCanOnlyBeReadIsToldOnce)
{
    std::vector<QString> told;
    const QString mine = withMyDictionary(told);
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0444), 0);
    // Root writes to a file of mode 0444 all the same; without its override the mode holds.
    const testsupport::WithoutAdministratorRights modes;
    const int writable = ::open(QFile::encodeName(mine).constData(), O_RDWR);
    if (writable >= 0) {
        ::close(writable);
        GTEST_SKIP() << "the file can be written all the same here";
    }
    setProfile(QStringLiteral("predictdictionaryname"), QStringLiteral("Mine"));
    // Told once the start-up is over, never above it behind the splash screen.
    facets::launch(main()).loading = true;
    load();
    clock().advance(2000);
    EXPECT_TRUE(told.empty());
    facets::launch(main()).loading = false;
    clock().advance(2000);
    App::shared().StageCode = App::StageFinal;  // what a user's build keeps
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told.at(0).contains(QStringLiteral("“Mine” can only be read")));
    EXPECT_TRUE(told.at(0).contains(mine));
    EXPECT_EQ(failuresOf("frmMain.LoadPrediction").size(), 1);

    // Typing goes on with the words it holds; each failure to learn is a line with its number.
    facets::prediction(main()).bPredicting = true;
    facets::predictControls(main()).chkAutoAdd.setValue(true);
    facets::predictControls(main()).chkSpellcheckPredict.setValue(false);
    log().clear();
    type(QStringLiteral("zebra"));
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("h"));
    EXPECT_TRUE(list().contains(QStringLiteral("hello")));
    // The framework's number of a write to a file that can only be read.
    const QStringList adds
        = linesStarting(QStringLiteral("frmMain.AddPredictionWord DB Error (%1): ").arg(EROFS));
    ASSERT_EQ(adds.size(), 1) << log().lines().join(u'\n').toStdString();
    EXPECT_TRUE(adds.at(0).contains(QStringLiteral("readonly")));

    // Opened again (another profile, the chooser): logged, but not told again.
    facets::predictionDictionaries(main()).LoadPrediction();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(failuresOf("frmMain.LoadPrediction").size(), 1);
}

// A dictionary file that can be written in a folder that cannot: every write needs its journal
// beside the file, so not one word would be learned, and the file's own mode says nothing of it.
TEST_F(PredictionDamagedDictionaryTest, ADictionaryInAFolderThatCannotBeWrittenIsToldOnce)
{
    std::vector<QString> told;
    const QString mine = withMyDictionary(told);
    const QByteArray folder = QFile::encodeName(profile(QStringLiteral("Prediction")));
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    struct Writable
    {
        QByteArray folder;
        ~Writable() { ::chmod(folder.constData(), 0755); }
    } restore { folder };
    const testsupport::WithoutAdministratorRights modes;
    const QByteArray probeFile = folder + "/probe";
    const int probe = ::open(probeFile.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (probe >= 0) {
        ::close(probe);
        ::unlink(probeFile.constData());
        GTEST_SKIP() << "the folder can be written all the same here";
    }
    ASSERT_EQ(::access(QFile::encodeName(mine).constData(), W_OK), 0) << "the file is writable";
    setProfile(QStringLiteral("predictdictionaryname"), QStringLiteral("Mine"));
    load();
    facets::launch(main()).loading = false;
    clock().advance(2000);
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
    ASSERT_EQ(told.size(), 1u) << log().lines().join(u'\n').toStdString();
    EXPECT_TRUE(told.at(0).contains(QStringLiteral("“Mine” can only be read")));
    // Opened again: not told again.
    facets::predictionDictionaries(main()).LoadPrediction();
    EXPECT_EQ(told.size(), 1u);
    // The words it holds are offered all the same.
    facets::prediction(main()).bPredicting = true;
    facets::predictControls(main()).chkSpellcheckPredict.setValue(false);
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("h"));
    EXPECT_TRUE(list().contains(QStringLiteral("hello")));
}

// The dictionary's folder removed, or the dictionary replaced by a rename, while a session
// learns: SQLite takes no more writes into the file it has open, and what it took before would
// be lost with it. A removed one is made again where it was, with every word learned, a
// replacing one learns from then on; the user is told once.
TEST_F(PredictionDamagedDictionaryTest, ADictionaryRemovedOrReplacedWhileInUseIsFollowed)
{
    // words: the file's words at its path after the session.
    const MovedDictionary cases[] = {
        { "its folder removed", true, { "alpha", "bravo", "charlie", "delta", "hello" } },
        { "replaced by a rename", false, { "charlie", "delta", "fresh" } },
    };
    for (const MovedDictionary &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QString> told;
        const QString mine = learnThenMove(told, c.removeFolder);
        if (HasFailure())
            return;
        log().clear();
        type(QStringLiteral("charlie"));
        facets::predictionDictionaries(main()).CommitLearnedPrediction();
        type(QStringLiteral("delta"));
        facets::predictionDictionaries(main()).CommitLearnedPrediction();
        clock().advance(100);

        EXPECT_EQ(wordsIn(mine), c.words) << log().lines().join(u'\n').toStdString();
        ASSERT_EQ(told.size(), 1u) << log().lines().join(u'\n').toStdString();
        EXPECT_TRUE(told.at(0).contains(QStringLiteral("“Mine” was removed or replaced")));
        EXPECT_TRUE(told.at(0).contains(mine));
        EXPECT_TRUE(engineFailures().isEmpty()) << engineFailures().join(u'\n').toStdString();
        EXPECT_EQ(failuresOf("frmMain.LoadPrediction").size(), 1)
            << failuresOf("frmMain.LoadPrediction").join(u'\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(mine + QStringLiteral(".part")));

        // Replaced once more: logged, learned into, but not told again.
        const QString again = profile(QStringLiteral("Prediction/again.tmp"));
        fill(again, { { "again", 3 } }, {});
        ASSERT_EQ(
            ::rename(QFile::encodeName(again).constData(), QFile::encodeName(mine).constData()), 0);
        type(QStringLiteral("echo"));
        facets::predictionDictionaries(main()).CommitLearnedPrediction();
        clock().advance(100);
        EXPECT_EQ(told.size(), 1u);
        EXPECT_EQ(wordsIn(mine), (QStringList { "again", "echo" }))
            << log().lines().join(u'\n').toStdString();
    }
}

// The same move after the last word learned and before a quit: the quit's commit would go into
// the file gone for good. A removed one is made again where it was with every word learned, a
// replacing one is left as it came; a quit asks nothing, so the next start tells the user, once.
TEST_F(PredictionDamagedDictionaryTest, ADictionaryRemovedOrReplacedBeforeAQuitIsFollowedByIt)
{
    // words: the file's words at its path after the quit.
    const MovedDictionary cases[] = {
        { "its folder removed", true, { "alpha", "bravo", "hello" } },
        { "replaced by a rename", false, { "fresh" } },
    };
    for (const MovedDictionary &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QString> told;
        const QString mine = learnThenMove(told, c.removeFolder);
        if (HasFailure())
            return;

        // The quit's save, which commits the dictionaries and closes them.
        App::shared().isQuitting = true;
        facets::settingsStoring(main()).SaveSettings();
        clock().advance(1000);
        EXPECT_EQ(wordsIn(mine), c.words) << log().lines().join(u'\n').toStdString();
        EXPECT_TRUE(told.empty()) << "a quit asked the user";
        EXPECT_FALSE(QFileInfo::exists(mine + QStringLiteral(".part")));
        EXPECT_FALSE(facets::predictionDictionaries(main()).predictDBSubject);

        // The next start says so, once.
        startApp(LectavoType::Main);
        withMessagesIn(told);
        setProfile(QStringLiteral("predictdictionaryname"), QStringLiteral("Mine"));
        load();
        facets::launch(main()).loading = false;
        facets::predictionDictionaries(main()).TellMovedAtLastQuit();
        facets::predictionDictionaries(main()).TellMovedAtLastQuit();
        clock().advance(1000);
        ASSERT_EQ(told.size(), 1u) << log().lines().join(u'\n').toStdString();
        EXPECT_TRUE(told.at(0).contains(QStringLiteral("“Mine” was removed or replaced")));
        EXPECT_TRUE(told.at(0).contains(mine));
        EXPECT_EQ(wordsIn(mine), c.words);
    }
}

// The basic dictionary is named in its messages as the chooser shows it, not by its file's
// name, whether the user is told at once or at the next start.
TEST_F(PredictionDamagedDictionaryTest, TheBasicDictionaryIsNamedAsTheChooserShowsIt)
{
    for (const bool beforeAQuit : { false, true }) {
        SCOPED_TRACE(beforeAQuit ? "removed before a quit" : "replaced while in use");
        startApp(LectavoType::Main);
        std::vector<QString> told;
        withMyDictionary(told);
        const QString base = profile(QStringLiteral("Prediction/base.db"));
        learnIntoMine();
        facets::predictControls(main()).chkIncludeBasicDictionary.setValue(true);
        ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBBase);
        type(QStringLiteral("alpha"));
        if (beforeAQuit) {
            ASSERT_TRUE(QFile::remove(base));
            App::shared().isQuitting = true;
            facets::settingsStoring(main()).SaveSettings();
            startApp(LectavoType::Main);
            withMessagesIn(told);
            setProfile(QStringLiteral("predictdictionaryname"), QStringLiteral("Mine"));
            load();
            facets::launch(main()).loading = false;
            facets::predictionDictionaries(main()).TellMovedAtLastQuit();
        } else {
            const QString fresh = profile(QStringLiteral("Prediction/fresh.tmp"));
            fill(fresh, { { "fresh", 3 } }, {});
            ASSERT_EQ(
                ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(base).constData()),
                0);
            type(QStringLiteral("bravo"));
        }
        clock().advance(1000);
        ASSERT_EQ(told.size(), 1u) << log().lines().join(u'\n').toStdString();
        EXPECT_TRUE(told.at(0).contains(QStringLiteral("“(Basic dictionary only)” was removed")))
            << told.at(0).toStdString();
        EXPECT_FALSE(told.at(0).contains(QStringLiteral("“base”")));
        EXPECT_TRUE(told.at(0).contains(base));
    }
}

// While the dictionary editor is open its changes wait for its Save and Close: a move is
// followed by the first word learned after the editor closes, not before, which would end them.
TEST_F(PredictionDamagedDictionaryTest, ADictionaryMovedWhileTheEditorIsOpenIsFollowedAfterIt)
{
    std::vector<QString> told;
    const QString mine = withMyDictionary(told);
    learnIntoMine();
    const std::shared_ptr<fw::SQLiteDatabase> opened
        = facets::predictionDictionaries(main()).predictDBSubject;
    ASSERT_TRUE(opened);
    facets::wordInput(main()).frmEditPredictionDictionaryOpen = true;
    ASSERT_TRUE(QDir(profile(QStringLiteral("Prediction"))).removeRecursively());
    type(QStringLiteral("alpha"));
    clock().advance(100);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(facets::predictionDictionaries(main()).predictDBSubject, opened)
        << "the editor's connection is left as it is";

    facets::wordInput(main()).frmEditPredictionDictionaryOpen = false;
    type(QStringLiteral("bravo"));
    facets::predictionDictionaries(main()).CommitLearnedPrediction();
    clock().advance(100);
    EXPECT_EQ(told.size(), 1u);
    // A word learned meanwhile went nowhere (its failure is logged); the rest are kept.
    EXPECT_EQ(wordsIn(mine), (QStringList { "bravo", "hello" }));
}

}  // namespace
