// Where the program keeps its files and how it names itself.
#include "app/mainwindow/SettingsTestSupport.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "platform/framework/SpecialFolder.h"

namespace {

using settingstest::SettingsTest;

// The tests put the program's state in place after startApp, call SetGlobals or SetPrefsDir, and
// read the result from the storing facet, the global state, the log and the files on disk.
class SettingsFoldersTest : public SettingsTest
{
protected:
    // The parent of the data folders, asked for afresh on each call. The tests build both the
    // older and the current folder's path from it.
    QString support() const { return fw::SpecialFolder::ApplicationData().NativePath(); }
};

TEST_F(SettingsFoldersTest, GlobalsGiveTheLanguageTheStemsAndTheTitleOfEachBuild)
{
    // The fields down to interface are what SetGlobals starts from; those from language on are
    // what it must leave behind.
    struct Case
    {
        LectavoType edition;
        bool usb;
        // In the rows below, stage 3 gives the plain window title, and stages 0, 1 and 2 add " Dev
        // Build".
        int stage;
        QString title;
        // Empty lets SetGlobals choose the language. A language already set is kept: "de" stays
        // "de" under an English interface.
        QString languageBefore;
        QString interface;
        QString language;
        // The stem with the language added, except in the portable build, where it equals the one
        // without. Spaces in the title are dropped, so "Pomerel engelska" with en-GB gives
        // "com.vantra.Pomerelengelska.en-GB".
        QString prefFileStart;
        QString prefFileStartNoLang;
        QString windowTitle;
    };
    // For Pomerel the title decides the language, not the interface: "Pomerel engelska" under a
    // Swedish interface gives en-GB. The other editions take the interface language. "Lectavo USB"
    // keeps USB in the window title but not in the stems.
    const Case cases[] = {
        { LectavoType::Main, false, 3, "Lectavo", "", "en-GB", "en-GB", "com.vantra.Lectavo.en-GB",
            "com.vantra.Lectavo", "Lectavo" },
        { LectavoType::Main, false, 0, "Lectavo", "", "en-GB", "en-GB", "com.vantra.Lectavo.en-GB",
            "com.vantra.Lectavo", "Lectavo Dev Build" },
        { LectavoType::Main, false, 3, "Lectavo", "", "sv", "sv", "com.vantra.Lectavo.sv",
            "com.vantra.Lectavo", "Lectavo" },
        { LectavoType::Main, false, 3, "Lectavo", "de", "en-GB", "de", "com.vantra.Lectavo.de",
            "com.vantra.Lectavo", "Lectavo" },
        { LectavoType::Nerida, false, 2, "Lectavo", "", "en-GB", "en-GB",
            "com.vantra.Lectavo.en-GB", "com.vantra.Lectavo", "Lectavo Dev Build" },
        { LectavoType::Pomerel, false, 3, "Pomerel engelska", "", "sv", "en-GB",
            "com.vantra.Pomerelengelska.en-GB", "com.vantra.Pomerelengelska", "Pomerel" },
        { LectavoType::Pomerel, false, 3, "Pomerel svenska", "", "en-GB", "sv",
            "com.vantra.Pomerelsvenska.sv", "com.vantra.Pomerelsvenska", "Pomerel" },
        { LectavoType::Pomerel, false, 3, "Pomerel svenska", "en-GB", "sv", "en-GB",
            "com.vantra.Pomerelsvenska.en-GB", "com.vantra.Pomerelsvenska", "Pomerel" },
        // The portable build leaves the language to the profiles and keeps it out of the stems.
        { LectavoType::Main, true, 3, "Lectavo USB", "", "en-GB", "", "com.vantra.Lectavo",
            "com.vantra.Lectavo", "Lectavo USB" },
        { LectavoType::Main, true, 1, "Lectavo USB", "sv", "en-GB", "sv", "com.vantra.Lectavo",
            "com.vantra.Lectavo", "Lectavo USB Dev Build" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString() + " edition " + std::to_string(int(c.edition))
            + " stage " + std::to_string(c.stage));
        // Title and language are set after the start and before SetGlobals, which derives
        // everything checked below from them.
        startApp(c.edition, c.interface, c.usb, c.stage);
        GlobalMod::state().appTitle = c.title;
        GlobalMod::state().appLanguage = c.languageBefore;
        facets::settingsStoring(main()).SetGlobals();
        // A second call computes everything afresh: no doubled suffix.
        facets::settingsStoring(main()).SetGlobals();
        // By the second call the first may have filled in the language, so this also shows that a
        // chosen language is kept and not chosen again.
        EXPECT_EQ(GlobalMod::state().appLanguage, c.language);
        EXPECT_EQ(facets::settingsStoring(main()).prefFileStart, c.prefFileStart);
        EXPECT_EQ(facets::settingsStoring(main()).prefFileStartNoLang, c.prefFileStartNoLang);
        EXPECT_EQ(GlobalMod::state().appWindowTitle, c.windowTitle);
        EXPECT_TRUE(log().failures().isEmpty());
    }
}

// Stage 0 is used because there the two titles differ, so each log line can be matched to its own
// title.
TEST_F(SettingsFoldersTest, GlobalsLogBothTitlesOutsideFinalBuilds)
{
    startApp(LectavoType::Main, "en-GB", false, 0);
    GlobalMod::state().appTitle = "Lectavo";
    facets::settingsStoring(main()).SetGlobals();
    EXPECT_TRUE(log().lines().contains("APP TITLE = Lectavo"));
    EXPECT_TRUE(log().lines().contains("APP WINDOW TITLE = Lectavo Dev Build"));
}

TEST_F(SettingsFoldersTest, TheOlderDataFolderTakesTheCurrentNameWhenThatHoldsNothing)
{
    struct Case
    {
        const char *name;
        // Whether an empty folder with the current name is made before the call.
        bool plainExists;
        bool plainHoldsData;
    };
    const Case cases[] = {
        { "only the older folder", false, false },
        { "an empty current folder beside it", true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startApp();
        // Clears what the case before left. After the first one the current folder holds
        // pronounce.txt, while the second needs it to start empty.
        QDir(support()).removeRecursively();
        // The file lies in a language subfolder, so finding it later under the new name shows that
        // the contents moved along with the folder.
        writeBytes(support() + "/com.vantrasoftware.LectavoPlus/en-GB/pronounce.txt", "a=b\n");
        if (c.plainExists) {
            ASSERT_TRUE(QDir().mkpath(support() + "/com.vantrasoftware.Lectavo"));
        }
        facets::settingsStoring(main()).SetPrefsDir();
        // The older folder gone and its file readable under the current name together mean a move,
        // not a copy.
        EXPECT_FALSE(QFileInfo::exists(support() + "/com.vantrasoftware.LectavoPlus"));
        EXPECT_EQ(readBytes(support() + "/com.vantrasoftware.Lectavo/en-GB/pronounce.txt"),
            QByteArray("a=b\n"));
        EXPECT_EQ(facets::settingsStoring(main()).appSupportFolder.NativePath(),
            support() + "/com.vantrasoftware.Lectavo");
        // Outside the portable build the preferences stay in the system's own folder, apart from
        // the data folder.
        EXPECT_EQ(facets::settingsStoring(main()).preferencesFolder.NativePath(),
            fw::SpecialFolder::Preferences().NativePath());
        EXPECT_TRUE(log().failures().isEmpty());
    }
}

// When both folders hold data, neither is touched and the current one is used. Different languages
// and contents make it plain which file came from which folder.
TEST_F(SettingsFoldersTest, ACurrentDataFolderThatHoldsDataIsNeverRemovedForTheOlderOne)
{
    startApp();
    writeBytes(support() + "/com.vantrasoftware.LectavoPlus/en-GB/pronounce.txt", "old=1\n");
    writeBytes(support() + "/com.vantrasoftware.Lectavo/sv/pronounce.txt", "new=2\n");
    facets::settingsStoring(main()).SetPrefsDir();
    EXPECT_EQ(readBytes(support() + "/com.vantrasoftware.Lectavo/sv/pronounce.txt"),
        QByteArray("new=2\n"));
    EXPECT_EQ(readBytes(support() + "/com.vantrasoftware.LectavoPlus/en-GB/pronounce.txt"),
        QByteArray("old=1\n"));
    EXPECT_EQ(facets::settingsStoring(main()).appSupportFolder.NativePath(),
        support() + "/com.vantrasoftware.Lectavo");
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(SettingsFoldersTest, TheProgramsDataFolderIsNamedByItsIdentifierAndMadeWhenMissing)
{
    startApp();
    // SetPrefsDir takes the folder's name from this identifier, so it is replaced before the call.
    GlobalMod::state().appID = "com.vantrasoftware.Pomerel";
    facets::settingsStoring(main()).SetPrefsDir();
    EXPECT_EQ(facets::settingsStoring(main()).appSupportFolder.NativePath(),
        support() + "/com.vantrasoftware.Pomerel");
    EXPECT_TRUE(QFileInfo(support() + "/com.vantrasoftware.Pomerel").isDir());
    EXPECT_TRUE(entries(support() + "/com.vantrasoftware.Pomerel").isEmpty());
    // The older identifier's folder is the main product's, whatever this build's identifier.
    writeBytes(support() + "/com.vantrasoftware.LectavoPlus/x", "");
    // The identifier is still Pomerel's, yet the older folder becomes com.vantrasoftware.Lectavo.
    // The file has no bytes; its presence is what is checked.
    facets::settingsStoring(main()).SetPrefsDir();
    EXPECT_TRUE(QFileInfo::exists(support() + "/com.vantrasoftware.Lectavo/x"));
}

// The older data folder is planted only to show that the portable build does not rename it, as the
// installed build would.
TEST_F(SettingsFoldersTest, ThePortableBuildKeepsEverythingInOneFolderBesideTheProgram)
{
    startApp(LectavoType::Main, "en-GB", true);
    // The portable folder is placed inside this one, so it must be set and exist before
    // SetPrefsDir runs.
    GlobalMod::state().appFolder = fw::FolderItem(path("stick"));
    ASSERT_TRUE(QDir().mkpath(path("stick")));
    writeBytes(support() + "/com.vantrasoftware.LectavoPlus/x", "");
    facets::settingsStoring(main()).SetPrefsDir();
    EXPECT_EQ(
        facets::settingsStoring(main()).preferencesFolder.NativePath(), path("stick/Preferences"));
    // Preferences and data share a single folder here, unlike in the installed build.
    EXPECT_EQ(facets::settingsStoring(main()).appSupportFolder,
        facets::settingsStoring(main()).preferencesFolder);
    EXPECT_TRUE(QFileInfo(path("stick/Preferences")).isDir());
    // The user's own Application Support folder is left alone.
    EXPECT_TRUE(QFileInfo::exists(support() + "/com.vantrasoftware.LectavoPlus/x"));
    EXPECT_EQ(GlobalMod::state().sharedSettingsFileName, "com.vantrasoftware.Shared");
}

TEST_F(SettingsFoldersTest, AFailureEndsTheFoldersWithOneLineAndKeepsWhatWasSet)
{
    startApp(LectavoType::Main, "en-GB", true);
    // No program folder known: the portable folder cannot be found.
    facets::settingsStoring(main()).SetPrefsDir();
    // Stops the test unless there is exactly one failure, because taking the first element of an
    // empty list is not allowed.
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(log().failures().first().startsWith("frmMain.SetPrefsDir Error (1001): "));
    // The failure comes before either folder is known, so both are still null afterwards.
    EXPECT_TRUE(facets::settingsStoring(main()).preferencesFolder.isNull());
    EXPECT_TRUE(facets::settingsStoring(main()).appSupportFolder.isNull());
}

}  // namespace
