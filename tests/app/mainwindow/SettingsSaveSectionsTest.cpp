// The guarded parts of the save: each one's work, each one failing alone, a save without a
// store, and writes that fail.
#include "app/mainwindow/SettingsTestSupport.h"
#include "checking/SpellingDataFacet.h"
#include "core/AppTexts.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsKeys.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/XMLDocument.h"
#include "prediction/PredictionDictionariesFacet.h"

#include <cerrno>

namespace {

using settingstest::SettingsTest;

// Fixture for the guarded parts of SaveSettings(). A test calls start() to leave unfinished work
// for each part, changes one condition, saves, and then reads the traces with done() or
// learnedWords(). These look at files on disk and at released pointers rather than at return
// values, so they only mean something after the save has run.
class SettingsSaveSectionsTest : public SettingsTest
{
protected:
    void TearDown() override
    {
        // The hook is global and may hold a lambda that refers to a test's local variables. It is
        // cleared here as well, so that a test that ends early cannot leave it behind for the next
        // one.
        settingskeys::sectionHook() = nullptr;
        SettingsTest::TearDown();
    }

    // The main edition with every tab, the store, the profile "sv", and something for each
    // part of the save to do.
    void start()
    {
        startStoreApp();
        frmMain &w = main();
        // Has to be the same name as the last folder in profileFolder(), because the tests look
        // there for the files the save writes.
        GlobalMod::state().appLanguage = "sv";
        facets::settingsStoring(w).SetPrefsDir();
        // Nothing of an earlier case.
        QDir(profileFolder()).removeRecursively();
        // The databases below are created inside this folder, so it must exist first. A failed
        // assertion here ends start() only and not the test that called it.
        ASSERT_TRUE(QDir().mkpath(profileFolder()));
        // Both prediction databases are handed over in the middle of a transaction, so the save
        // has to decide between keeping and dropping the pending word.
        facets::predictionDictionaries(w).predictDBSubject
            = openWithPendingWord(profileFolder() + "/mine.db");
        facets::predictionDictionaries(w).predictDBBase
            = openWithPendingWord(profileFolder() + "/base.db");
        // Selects the commit. The rollback test switches it off again after start().
        facets::predictControls(w).chkSavePredictOnExit.setValue(true);
        facets::spellingData(w).spellingsReportXMLDoc = std::make_shared<fw::XMLDocument>();
        // The report exists only in memory at this point. Its file was removed with the folder, so
        // finding spellingsReport.xml later proves that the save wrote it.
        facets::spellingData(w).spellingsReportXMLDoc->LoadXml(
            QStringLiteral("<SpellingCorrections><correction/>"
                           "</SpellingCorrections>"));
        facets::spellingData(w).spellingsReportFile
            = fw::FolderItem(profileFolder() + "/spellingsReport.xml");
        facets::settingsLoading(w).spellingDB = std::make_shared<fw::SQLiteDatabase>();
        facets::settingsLoading(w).spellingDB->setDatabaseFile(
            fw::FolderItem(profileFolder() + "/Spellings.db"));
        facets::settingsLoading(w).spellingDB->CreateDatabase();
        // One row of two columns, which the save must turn into the single line "colour=color" in
        // pronounce.txt.
        facets::speechControls(w).lstPronounce.AddRow(QStringList { "colour", "color" });
        // Work for part (2a), seen later as the key "wordlocation". The dictionary window's top
        // edge below is work for part (1), seen as "dictionaryscreentop".
        facets::settingsLoading(w).msWordLocation = fw::FolderItem(path("Word.app"));
        facets::toolbarChoices(w).toolDictionaryShowing = true;
        facets::settingsLoading(w).frmNeridaDictionaryTop = 50;
    }
    QString profileFolder() const
    {
        return fw::SpecialFolder::ApplicationData().NativePath() + "/com.vantrasoftware.Lectavo/sv";
    }
    // Makes a new database with one uncommitted row. The table is created before the transaction
    // begins, so a rollback removes only the word and learnedWords() can still query the table and
    // count 0.
    static std::shared_ptr<fw::SQLiteDatabase> openWithPendingWord(const QString &file)
    {
        QFile::remove(file);
        auto db = std::make_shared<fw::SQLiteDatabase>();
        db->setDatabaseFile(fw::FolderItem(file));
        db->CreateDatabase();
        db->ExecuteSQL("CREATE TABLE tbl_Prediction (text TEXT)");
        db->BeginTransaction();
        db->ExecuteSQL("INSERT INTO tbl_Prediction (text) VALUES (?)", { "learned" });
        return db;
    }
    // Counts through a second connection, which sees committed rows only: 1 after a commit, 0
    // after a rollback. Call it once the save has let go of its own connection.
    static int learnedWords(const QString &file)
    {
        fw::SQLiteDatabase db;
        db.setDatabaseFile(fw::FolderItem(file));
        db.Connect();
        return int(db.SelectSQL("SELECT text FROM tbl_Prediction").RowCount());
    }

    // What each part leaves behind.
    struct Done
    {
        // The numbers are the suffixes of the section tags. The case table below fills this struct
        // by position, so the order of the members, with (2a) ahead of (2), must not change
        // without changing the table.
        bool settings;  // (1)
        bool applications;  // (2a)
        bool dictionaries;  // (2)
        bool report;  // (3)
        bool pronunciations;  // (4)
        bool spellingDatabase;  // (6)
    };
    Done done()
    {
        frmMain &w = main();
        Done d;
        // Counts as done only when both connections were released and both words committed. The
        // pointers are tested first, so the files are not opened while the save still holds a
        // database.
        d.dictionaries = !facets::predictionDictionaries(w).predictDBSubject
            && !facets::predictionDictionaries(w).predictDBBase
            && learnedWords(profileFolder() + "/mine.db") == 1
            && learnedWords(profileFolder() + "/base.db") == 1;
        d.report = QFileInfo::exists(profileFolder() + "/spellingsReport.xml");
        d.pronunciations = readBytes(profileFolder() + "/pronounce.txt") == "colour=color\n";
        d.spellingDatabase = !facets::settingsLoading(w).spellingDB;
        const QVariantMap disk = storedOnDisk();
        // Two keys are required, so a part (1) that stops after the first of them does not pass as
        // complete.
        d.settings = disk.contains("ShowPlay") && disk.contains("dictionaryscreentop");
        d.applications = disk.contains("wordlocation");
        return d;
    }
};

TEST_F(SettingsSaveSectionsTest, APartThatFailsIsLoggedAndEveryOtherPartIsStillDone)
{
    struct Case
    {
        const char *tag;
        Done expected;
    };
    // Each row names the part made to fail and what must be left afterwards, in the order of Done.
    // A failing (1) also loses the applications, whereas a failing (2a) loses only those: (2a)
    // hangs on (1), but (1) carries on without it.
    const Case cases[] = {
        { nullptr, { true, true, true, true, true, true } },
        { "frmMain.SaveSettings(1)", { false, false, true, true, true, true } },
        { "frmMain.SaveSettings(2a)", { true, false, true, true, true, true } },
        { "frmMain.SaveSettings(2)", { true, true, false, true, true, true } },
        { "frmMain.SaveSettings(3)", { true, true, true, false, true, true } },
        { "frmMain.SaveSettings(4)", { true, true, true, true, false, true } },
        { "frmMain.SaveSettings(6)", { true, true, true, true, true, false } },
        // A failure outside the parts ends the whole save.
        { "frmMain.SaveSettings", { false, false, false, false, false, false } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag ? c.tag : "no failure");
        start();
        const std::string failing = c.tag ? c.tag : "";
        // The comparison is of the text, not of pointers, and needs the whole tag to match, so
        // failing "(2)" does not also fail "(2a)". The lambda refers to this round's string and
        // must be removed before the round ends.
        settingskeys::sectionHook() = [&](const char *tag) {
            if (tag == failing)
                throw fw::Error(5, "injected");
        };
        // Anything logged while setting up is dropped, so that the exact comparison below sees the
        // save's failures alone.
        log().clear();
        facets::settingsStoring(main()).SaveSettings();
        settingskeys::sectionHook() = nullptr;
        if (c.tag)
            EXPECT_EQ(log().failures(), QStringList { QString(c.tag) + " Error (5): injected" });
        else
            EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join("\n").toStdString();
        const Done d = done();
        EXPECT_EQ(d.settings, c.expected.settings);
        EXPECT_EQ(d.applications, c.expected.applications);
        EXPECT_EQ(d.dictionaries, c.expected.dictionaries);
        EXPECT_EQ(d.report, c.expected.report);
        EXPECT_EQ(d.pronunciations, c.expected.pronunciations);
        EXPECT_EQ(d.spellingDatabase, c.expected.spellingDatabase);
    }
}

TEST_F(SettingsSaveSectionsTest, WithoutSavingOnExitTheDictionariesLearnedWordsAreRolledBack)
{
    start();
    facets::predictControls(main()).chkSavePredictOnExit.setValue(false);
    facets::settingsStoring(main()).SaveSettings();
    EXPECT_FALSE(facets::predictionDictionaries(main()).predictDBSubject);
    EXPECT_FALSE(facets::predictionDictionaries(main()).predictDBBase);
    // The databases are closed in both modes; only the row count tells a rollback from a commit.
    EXPECT_EQ(learnedWords(profileFolder() + "/mine.db"), 0);
    EXPECT_EQ(learnedWords(profileFolder() + "/base.db"), 0);
}

TEST_F(SettingsSaveSectionsTest, WithoutThePredictTabTheDictionariesAreLeftOpen)
{
    start();
    facets::settingsTabs(main()).tabPredictShowing = false;
    facets::settingsStoring(main()).SaveSettings();
    EXPECT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
    EXPECT_TRUE(facets::predictionDictionaries(main()).predictDBSubject->IsConnected());
}

TEST_F(SettingsSaveSectionsTest, ASaveWithoutAStoreIsReportedAndTheFilesAreStillSaved)
{
    start();
    // Only the store is taken away. Part (1) then reports error 1001, and comparing with a list of
    // one entry shows that no other part complained.
    facets::settingsLoading(main()).userPrefs = nullptr;
    facets::settingsStoring(main()).SaveSettings();
    EXPECT_EQ(log().failures(),
        QStringList { "frmMain.SaveSettings(1) Error (1001): There is no preferences store" });
    const Done d = done();
    EXPECT_FALSE(d.settings);
    EXPECT_TRUE(d.dictionaries);
    EXPECT_TRUE(d.report);
    EXPECT_TRUE(d.pronunciations);
    EXPECT_TRUE(d.spellingDatabase);
}

TEST_F(SettingsSaveSectionsTest, WritesThatFailAreLoggedAndLeaveTheOldFilesWhole)
{
    start();
    writeBytes(profileFolder() + "/pronounce.txt", "old=file\n");
    writeBytes(profileFolder() + "/spellingsReport.xml", "<SpellingCorrections/>");
    // The hook answers with an error number for a step, or 0 to let it proceed. Failing the Write
    // step for every target hits the report, the pronunciation list and the store alike; ENOSPC is
    // the 28 in the expected messages.
    fw::setWriteFaultHook([](fw::WriteStep step, const QString &) {
        return step == fw::WriteStep::Write ? ENOSPC : 0;
    });
    facets::settingsStoring(main()).SaveSettings();
    fw::setWriteFaultHook(nullptr);
    const QStringList failures = log().failures();
    // Matches only up to the colon, because the rest of the message is not fixed by this test.
    // Exactly one entry means the failure is logged once for the part.
    EXPECT_TRUE(failures.filter("frmMain.SaveSettings(3) Error (28): ").size() == 1)
        << failures.join("\n").toStdString();
    EXPECT_TRUE(failures.filter("frmMain.SaveSettings(4) Error (28): ").size() == 1)
        << failures.join("\n").toStdString();
    // The store reports its own failed write.
    EXPECT_FALSE(failures.filter("com.vantrasoftware.Lectavo").isEmpty())
        << failures.join("\n").toStdString();
    // The old bytes must survive in full, so a write that breaks off may not have touched the
    // existing file yet.
    EXPECT_EQ(readBytes(profileFolder() + "/pronounce.txt"), QByteArray("old=file\n"));
    EXPECT_EQ(
        readBytes(profileFolder() + "/spellingsReport.xml"), QByteArray("<SpellingCorrections/>"));
}

TEST_F(SettingsSaveSectionsTest, TheUserIsToldOnceARunWhenTheSettingsCannotBeSaved)
{
    start();
    QStringList told;
    fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *) {
        told.append(d.Message + u'|' + d.Explanation);
        return fw::MessageDialog::Buttons::Action;
    });
    // The store's file cannot be written (a lock file the user may not open ends the same way).
    fw::setWriteFaultHook([](fw::WriteStep step, const QString &target) {
        // Refuses only the opening of property list files, so the other files of the save are
        // unaffected and the message can only come from the store.
        return step == fw::WriteStep::Open && target.endsWith(".plist") ? EACCES : 0;
    });
    facets::settingsStoring(main()).SaveSettings();
    facets::settingsStoring(main()).SaveSettings();
    // Fatal, because the next check reads the first entry of the list.
    ASSERT_EQ(told.size(), 1) << "once, not at every save";
    EXPECT_EQ(told.at(0),
        AppTexts::strSettingsNotSaved() + u'|' + AppTexts::strSettingsNotSavedFolder() + u'\n'
            + fw::SpecialFolder::Preferences().NativePath());
    EXPECT_FALSE(done().settings);
    fw::setWriteFaultHook(nullptr);
    // With the fault gone the same run can save again: the settings reach the disk and the count
    // of messages stays at one.
    facets::settingsStoring(main()).SaveSettings();
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(storedOnDisk().contains("ShowPlay"));
}

}  // namespace
