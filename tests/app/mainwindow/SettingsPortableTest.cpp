// The portable build's settings file: made at the first start beside the program, rewritten
// whole in its order, read back exactly, keeping what it does not write, and never lost.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/mainwindow/SettingsTestSupport.h"
#include "core/AppTexts.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/PortableSettings.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsKeys.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Error.h"
#include "platform/framework/MessageDialog.h"
#include "support/PipeRescue.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using settingstest::SettingsTest;

class SettingsPortableTest : public SettingsTest
{
protected:
    void TearDown() override
    {
        // The hook is shared by the whole process. Clearing it here covers a test that stops early
        // at a failed assertion, and the base clean-up then runs without injected errors.
        settingskeys::sectionHook() = nullptr;
        SettingsTest::TearDown();
    }
    // A portable build of an edition on a stick at path("stick"), profile "sv".
    void start(LectavoType edition = LectavoType::Main)
    {
        startApp(edition, "en-GB", true);
        // mkpath also succeeds on a folder that exists, so a second start in one test finds the
        // files the first one left.
        ASSERT_TRUE(QDir().mkpath(path("stick")));
        GlobalMod::state().appFolder = fw::FolderItem(path("stick"));
        GlobalMod::state().appLanguage = "sv";
        // Needs appFolder set, since the preferences folder is worked out from it. Called earlier,
        // it would not lead to the stick.
        facets::settingsStoring(main()).SetPrefsDir();
        ASSERT_TRUE(QDir().mkpath(path("stick/Preferences/sv")));
    }
    QString file() const { return path("stick/Preferences/com.vantrasoftware.Lectavo.settings"); }
    QStringList fileLines() const
    {
        QString text = QString::fromUtf8(readBytes(file()));
        // Every line of the file, the last one too, must end in a line feed. EXPECT is used
        // because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(text.isEmpty() || text.endsWith(u'\n'));
        // Dropping the last line feed keeps split from adding an empty line at the end. An empty
        // file is answered separately, since splitting an empty text gives one empty entry and not
        // none.
        text.chop(1);
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }
    static QStringList keysOf(const QStringList &lines)
    {
        QStringList keys;
        for (const QString &line : lines)
            keys.append(line.section(u'=', 0, 0));
        return keys;
    }
    // Answers from the dictionary in memory, not from the file. A key that is absent gives "?",
    // which keeps it apart from a key held with an empty value.
    QString held(const QString &key) const
    {
        return facets::settingsLoading(main()).usbSettingsDictionary
            ? facets::settingsLoading(main()).usbSettingsDictionary->LookupText(key, "?")
            : QString("no dictionary");
    }
    // Belongs to the running application; a reference taken before another start must not be used
    // after it.
    frmMain &main() const { return app->mainWindow(); }

    // Every control visible and every folder set, so that every line of the edition is due.
    void fillEverything()
    {
        frmMain &w = main();
        facets::languages(w).languageProfileList = { "sv", "en-GB" };
        // Filled as the loading fills them: the voice handlers stay out of it.
        facets::launch(w).loading = true;
        facets::speechControls(w).cboVoiceName.AddRow("Hulda");
        facets::speechControls(w).cboVoiceName.setSelectedRowIndex(0);
        facets::speechControls(w).sldSpeed.setMaximumValue(400);
        facets::speechControls(w).sldSpeed.setValue(215);
        facets::launch(w).loading = false;
        facets::settingsLoading(w).initialSaveAudioDir = fw::FolderItem(path("audio"));
        facets::speechControls(w).chkHover.setValue(true);
        // The number of the chosen option is what gets stored: this becomes highlightelement=3,
        // and the second list-words option below becomes predictlistwords=1.
        facets::highlightControls(w).optHighlight(3).setValue(true);
        facets::highlightControls(w).lblHighlightExample.setTextColor(fw::Color(0x00FF0000));
        facets::predictionSettings(w).predictionFileInputDirectory = fw::FolderItem(path("lists"));
        facets::predictControls(w).optListWords(1).setValue(true);
        facets::scanControls(w).cboOmnipageLanguage.AddRow("Svenska");
        facets::scanControls(w).cboOmnipageLanguage.setSelectedRowIndex(0);
        OcravoMod::state().lastSavedFileType = OcravoMod::DocumentTypes::Docx;
        OcravoMod::state().scanFileInputDirectory = fw::FolderItem(path("in"));
        OcravoMod::state().scanFileOutputDirectory = fw::FolderItem(path("out"));
        // Left, top, width, height: the file is later expected to hold left=300 and top=120.
        facets::window(w).setBounds(300, 120, 400, 80);
        facets::settingsLoading(w).msWordLocation = fw::FolderItem(path("Word.app"));
        facets::settingsLoading(w).applePagesLocation = fw::FolderItem(path("Pages.app"));
        // The rows from the start-up go first, so that the saved order is exactly the two names
        // added here.
        facets::viewControls(w).lstToolbarButtons.RemoveAllRows();
        for (const char *name : { "toolPlay", "toolStop" }) {
            facets::viewControls(w).lstToolbarButtons.AddRow(QStringList { "", name });
            facets::viewControls(w).lstToolbarButtons.setRowTagAt(
                facets::viewControls(w).lstToolbarButtons.LastRowIndex(), QString(name));
        }
        // The second address contains an equals sign on purpose, to show that a value is not cut
        // at it.
        facets::settingsLoading(w).extrasFiles
            = { QVariantMap { { "url", "/Applications/A.app" }, { "title", "A" } },
                  QVariantMap { { "url", "http://b.org/?q=1" }, { "title", "B" } } };
        facets::settingsLoading(w).extrasFilesOnStartup = { QString("/Applications/A.app") };
        // A line tied to a control is written only while that control is visible, and some of
        // these may be hidden after the start-up. Leaving one out would make its key drop out of
        // the expected list.
        for (fw::DesktopUIControl *c : std::initializer_list<fw::DesktopUIControl *> {
                 &facets::speechControls(w).cboVoiceName, &facets::speechControls(w).sldSpeed,
                 &facets::speechControls(w).chkHover, &facets::speechControls(w).chkHoverSafari,
                 &facets::speechControls(w).chkSelects, &facets::speechControls(w).chkCharacters,
                 &facets::speechControls(w).btnEditCharacters, &facets::speechControls(w).chkWords,
                 &facets::speechControls(w).chkSentences,
                 &facets::speechControls(w).chkEchoDictation, &facets::speechControls(w).chkPause,
                 &facets::speechControls(w).chkStopSentence,
                 &facets::speechControls(w).chkSkipReferences,
                 &facets::checkControls(w).lblHomophoneExample,
                 &facets::predictControls(w).optListWords(0),
                 &facets::predictControls(w).chkShowIgnored,
                 &facets::predictControls(w).chkPredictNextWord,
                 &facets::predictControls(w).chkPredictShowPictures })
            c->setVisible(true);
    }
};

TEST_F(SettingsPortableTest, TheFirstStartMakesAnEmptyFileBesideTheProgram)
{
    start();
    facets::settingsStoring(main()).LoadUSBSettingsDictionary();
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join("\n").toStdString();
    EXPECT_TRUE(QFileInfo(file()).isFile());
    EXPECT_EQ(readBytes(file()), QByteArray());
    EXPECT_EQ(facets::settingsStoring(main()).usbPrefsFile.NativePath(), file());
    ASSERT_TRUE(facets::settingsLoading(main()).usbSettingsDictionary);
    // An empty file gives an empty dictionary, not a null one; the portable build keeps its
    // settings there, and userPrefs stays unset.
    EXPECT_EQ(facets::settingsLoading(main()).usbSettingsDictionary->KeyCount(), 0);
    EXPECT_FALSE(facets::settingsLoading(main()).userPrefs);
}

// The list of keys is compared whole, so an extra, lost, repeated or moved line fails the test.
// Anyone adding a setting has to enter it here at its place in the order.
TEST_F(SettingsPortableTest, ASaveWritesTheLinesOfTheEditionInTheirOrder)
{
    start();
    facets::settingsStoring(main()).LoadUSBSettingsDictionary();
    fillEverything();
    facets::settingsStoring(main()).SaveSettings();
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join("\n").toStdString();

    const QStringList lines = fileLines();
    // Keys ending in "-sv" belong to the current language profile, and each profile has its own;
    // the others are shared by all profiles.
    const QStringList expectedKeys { "languageProfile", "languageProfileList", "voicename-sv",
        "voicespeed-sv", "saveaudiodir", "hover-sv", "hoversafari-sv", "select-sv",
        "echocharacters-sv", "characterwav-sv", "characterwavmale-sv", "echowords-sv",
        "echosentences-sv", "echodictation-sv", "pause-sv", "stopsentence-sv", "skipreferences-sv",
        "highlightelement", "focussentence", "showbackground", "highlightcolour",
        "highlightbackcolour", "checkscreenexpanded", "speakcheckonhover", "checkscreentop",
        "checkscreenleft", "homophonecolour", "homophonecolumnwidths-sv",
        "spellingscolumnwidths-sv", "predict", "predictscreentop", "predictscreenleft",
        "predictscreenwidth", "predictscreenheight", "predictdictionaryindex-sv",
        "predictdictionaryname-sv", "predictionfileinputdirectory", "predictincbasic-sv",
        "predictautoadd", "predictspellcheck", "predictlearnorder", "predictnextword",
        "predictshowpictures", "predictlearnfreq", "predictsave", "predictlistwords",
        "predictshowignored", "predicttextcolour", "predictbackcolour", "predicttextcolourdm",
        "predictbackcolourdm", "predicttrainingsource", "predicttrainnewwords",
        "predicttrainwordorder", "predicttrainwordfreq", "scanlanguage-sv", "scanviewresult",
        "scanviewresultoption", "lastscanfiletype", "scanfileinputdirectory",
        "scanfileoutputdirectory", "top", "left", "wordlocation", "pageslocation", "ShowPlay",
        "ShowStop", "ShowScan", "ShowDictate", "ShowFont", "ShowSpacing", "ShowHomophones",
        "ShowCheck", "ShowPredict", "ShowSaveAudio", "ShowExtras", "ShowCaptions",
        "ButtonSizeRegular", "ToolbarOrder", "ExtrasFiles", "ExtrasFilesTitles",
        "ExtrasFilesOnStartup", "ExtrasFilesOnQuit" };
    EXPECT_EQ(keysOf(lines), expectedKeys);
    // A sample of values, one for each way of writing them: numbers, True, a colour as &h and
    // eight hex digits, and lists joined with ":-:". A list without entries still gets its line,
    // as ExtrasFilesOnQuit shows.
    for (const char *line : { "languageProfile=sv", "languageProfileList=sv,en-GB",
             "voicename-sv=Hulda", "voicespeed-sv=215", "hover-sv=True", "highlightelement=3",
             "highlightcolour=&h00FF0000", "predictlistwords=1", "scanlanguage-sv=0",
             "lastscanfiletype=docx", "top=120", "left=300", "ToolbarOrder=toolPlay:-:toolStop",
             "ExtrasFiles=/Applications/A.app:-:http://b.org/?q=1", "ExtrasFilesTitles=A:-:B",
             "ExtrasFilesOnStartup=/Applications/A.app", "ExtrasFilesOnQuit=" })
        EXPECT_TRUE(lines.contains(line)) << line;
    EXPECT_TRUE(lines.contains("saveaudiodir=" + path("audio")));
    EXPECT_TRUE(lines.contains("wordlocation=" + path("Word.app")));
    // The OCR application hears of the scan language in the portable build too.
    EXPECT_EQ(macos::NSUserDefaultsMBS::forDomain("com.vantrasoftware.Ocravo")
                  ->objectForKey("scanlanguage"),
        QVariant(qint64(0)));
}

TEST_F(SettingsPortableTest, TheFileFollowsItsOwnConditionsWhereTheyDifferFromTheStores)
{
    start();
    facets::settingsStoring(main()).LoadUSBSettingsDictionary();
    fillEverything();
    frmMain &w = main();
    // Everything is filled in first, so that each key absent below is absent because of the
    // switches set here and not for want of a value.
    facets::settingsTabs(w).tabViewShowing = false;
    // Takes away predictlistwords although its option buttons are still visible, so here the flag
    // of the page decides and not the control.
    facets::settingsTabs(w).tabPredictWindowShowing = false;
    facets::predictControls(w).chkPredictNextWord.setVisible(false);
    facets::predictControls(w).chkPredictShowPictures.setVisible(false);
    facets::settingsStoring(w).SaveSettings();
    const QStringList keys = keysOf(fileLines());
    // Captions and button size whatever the View tab; not the toolbar order.
    EXPECT_TRUE(keys.contains("ShowCaptions"));
    EXPECT_TRUE(keys.contains("ButtonSizeRegular"));
    EXPECT_FALSE(keys.contains("ToolbarOrder"));
    // The next word with the General page, hidden or not; the pictures only while visible.
    EXPECT_TRUE(keys.contains("predictnextword"));
    EXPECT_FALSE(keys.contains("predictshowpictures"));
    EXPECT_FALSE(keys.contains("predictlistwords"));
    // Never in the file.
    for (const char *key : { "spellasyoutype", "grammarcheck", "dictionaryscreentop",
             "SpeechEngagedCount", "ExcludedVoices", "ShowCompactVoices", "SpeechRecordTime" })
        EXPECT_FALSE(keys.contains(key)) << key;
}

TEST_F(SettingsPortableTest, OtherEditionsHaveNoExtrasLines)
{
    start(LectavoType::Nerida);
    facets::settingsStoring(main()).LoadUSBSettingsDictionary();
    facets::settingsStoring(main()).SaveSettings();
    const QStringList keys = keysOf(fileLines());
    EXPECT_FALSE(keys.contains("ExtrasFiles"));
    EXPECT_FALSE(keys.contains("ExtrasFilesTitles"));
    // Proves that the save did write a file; with an empty one the two expectations above would
    // hold for nothing.
    EXPECT_TRUE(keys.contains("ShowPlay"));
}

// Saves awkward values, starts the application again and compares what is read with what was set.
// Written as they are, these texts would break the file's form of one key and one value per line.
TEST_F(SettingsPortableTest, ValuesWithEqualsSignsAndLineEndsComeBackExactly)
{
    start();
    facets::settingsStoring(main()).LoadUSBSettingsDictionary();
    frmMain &w = main();
    // The text after the line feed looks like a setting of its own. If the line feed were written
    // raw, the next start would read a start-up entry that nobody chose. The carriage return at
    // the end checks that the edge of a value is not trimmed.
    const QString title = "Line one\nExtrasFilesOnStartup=/Applications/Evil.app\r";
    // Holds an equals sign, the separator of lists and a backslash, so splitList has to give back
    // one entry and not two.
    const QString url = "http://x.org/?a=b&c=:-:d\\e";
    facets::settingsLoading(w).extrasFiles = { QVariantMap { { "url", url }, { "title", title } } };
    facets::settingsLoading(w).extrasFilesOnStartup = {};
    facets::speechControls(w).cboVoiceName.setVisible(true);
    facets::launch(w).loading = true;  // filled as the loading fills it
    facets::speechControls(w).cboVoiceName.AddRow("Voice = one\ntwo");
    facets::speechControls(w).cboVoiceName.setSelectedRowIndex(0);
    facets::launch(w).loading = false;
    facets::settingsStoring(w).SaveSettings();
    ASSERT_TRUE(log().failures().isEmpty()) << log().failures().join("\n").toStdString();

    // The next start reads what this one wrote.
    start();
    facets::settingsStoring(main()).LoadUSBSettingsDictionary();
    EXPECT_EQ(held("voicename-sv"), "Voice = one\ntwo");
    EXPECT_EQ(portable::splitList(held("ExtrasFilesTitles")), QStringList { title });
    EXPECT_EQ(portable::splitList(held("ExtrasFiles")), QStringList { url });
    // The saved list was empty, so any other value would mean that the second line of the title
    // had been taken for a setting.
    EXPECT_EQ(held("ExtrasFilesOnStartup"), "");
}

TEST_F(SettingsPortableTest, LinesTheSaveDoesNotWriteAreKeptAndTheDictionaryFollowsTheFile)
{
    start();
    // The prepared file mixes lines of both profiles with a key the program does not know, to show
    // that a save merges into what was read and does not start from nothing.
    writeBytes(file(),
        "voicename-en-GB=Keep Me\nhover-en-GB=False\nhover-sv=False\npause-sv=True\n"
        "newer=from another version\n");
    facets::settingsStoring(main()).LoadUSBSettingsDictionary();
    frmMain &w = main();
    facets::speechControls(w).chkHover.setVisible(true);
    facets::speechControls(w).chkHover.setValue(true);
    facets::speechControls(w).chkPause.setVisible(false);  // hidden: its line stays as it was
    facets::settingsStoring(w).SaveSettings();
    ASSERT_TRUE(log().failures().isEmpty()) << log().failures().join("\n").toStdString();
    const QStringList lines = fileLines();
    // Counting to exactly 1 catches a merge that adds a new line and leaves the old one standing,
    // as well as one that loses the line.
    for (const char *line : { "hover-sv=True", "voicename-en-GB=Keep Me", "hover-en-GB=False",
             "pause-sv=True", "newer=from another version" })
        EXPECT_EQ(lines.count(line), 1) << line;
    EXPECT_FALSE(lines.contains("hover-sv=False"));
    // The dictionary is brought up to date by the save itself, without the file being read again.
    EXPECT_EQ(held("hover-sv"), "True");
    EXPECT_EQ(held("voicename-en-GB"), "Keep Me");

    // A change of profile saves the profile it leaves; the other profile's lines stay, and the
    // profile left is found again in the dictionary.
    facets::speechControls(w).cboVoiceName.setVisible(true);
    facets::speechControls(w).cboVoiceName.AddRow("Hulda");
    facets::speechControls(w).cboVoiceName.setSelectedRowIndex(0);
    // Stores Hulda while the profile is still sv. Only after this may appLanguage change, because
    // the keys take their ending from it at the moment of saving.
    facets::settingsStoring(w).SaveSettings();
    GlobalMod::state().appLanguage = "en-GB";
    // No row is selected, so the save under en-GB writes an empty voice name. That replaces "Keep
    // Me", while the line for sv stays as it was.
    facets::speechControls(w).cboVoiceName.setSelectedRowIndex(-1);
    facets::settingsStoring(w).SaveSettings();
    EXPECT_EQ(held("voicename-sv"), "Hulda");
    EXPECT_EQ(held("voicename-en-GB"), "");
    EXPECT_TRUE(fileLines().contains("voicename-sv=Hulda"));
    EXPECT_TRUE(fileLines().contains("languageProfile=en-GB"));
}

TEST_F(SettingsPortableTest, AFileThatCannotBeReadIsSetAsideNeverOverwritten)
{
    start();
    // The bytes ff and fe never occur in UTF-8, so the text cannot be decoded. Reading it loosely
    // and saving again would destroy what the user might still recover.
    const QByteArray damaged("voicename-sv=\xff\xfe broken\n");
    writeBytes(file(), damaged);
    facets::settingsStoring(main()).LoadUSBSettingsDictionary();
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(
        log().failures().first().startsWith("frmMain.LoadUSBSettingsDictionary Error (1004): "));
    QStringList aside = entries(path("stick/Preferences")).filter(".settings.unreadable-");
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readBytes(path("stick/Preferences/") + aside.first()), damaged);
    // A new empty file takes the place of the damaged one and the run goes on with an empty
    // dictionary, so the later save has something to write to.
    EXPECT_EQ(readBytes(file()), QByteArray());
    ASSERT_TRUE(facets::settingsLoading(main()).usbSettingsDictionary);
    EXPECT_EQ(facets::settingsLoading(main()).usbSettingsDictionary->KeyCount(), 0);
    // The save comes after the file was set aside and must leave that copy as it is, byte for
    // byte.
    facets::settingsStoring(main()).SaveSettings();
    EXPECT_EQ(readBytes(path("stick/Preferences/") + aside.first()), damaged);
}

// Opening a pipe to read waits until somebody writes, and the zero device never comes to an end.
// Either would hang a loading that simply read the entry, so the kind of entry has to be found out
// first.
TEST_F(SettingsPortableTest, AFileThatIsNoRegularFileIsSetAsideWithoutWaitingOnIt)
{
    for (const bool pipe : { true, false }) {
        SCOPED_TRACE(pipe ? "a named pipe" : "a link to the zero device");
        start();
        // Clears the entry set aside in the round before, so that the count of 1 below speaks for
        // this round. QDir::System is needed to have pipes listed at all.
        for (const QString &old : QDir(path("stick/Preferences"))
                                      .entryList({ "*.unreadable-*" }, QDir::Files | QDir::System))
            QFile::remove(path("stick/Preferences/") + old);
        QFile::remove(file());
        const QByteArray name = QFile::encodeName(file());
        ASSERT_EQ(
            pipe ? ::mkfifo(name.constData(), 0600) : ::symlink("/dev/zero", name.constData()), 0);
        {
            // Lives only in this block, round the one call that could be left waiting on the pipe.
            const testsupport::PipeRescue rescue(file());
            facets::settingsStoring(main()).LoadUSBSettingsDictionary();
        }
        ASSERT_EQ(log().failures().size(), 1);
        EXPECT_TRUE(
            log().failures().first().startsWith("frmMain.LoadUSBSettingsDictionary Error (22): "));
        const QStringList aside = QDir(path("stick/Preferences"))
                                      .entryList({ "*.unreadable-*" }, QDir::Files | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        // The entry itself was set aside, never what a link names.
        EXPECT_TRUE(QFileInfo(path("stick/Preferences/") + aside.first()).isSymLink() != pipe);
        EXPECT_TRUE(QFileInfo(file()).isFile());
        EXPECT_FALSE(QFileInfo(file()).isSymLink());
        EXPECT_EQ(readBytes(file()), QByteArray());
        EXPECT_TRUE(QFileInfo::exists("/dev/zero"));
        // The failures of this round are dropped, as the next round expects exactly one of its
        // own.
        log().clear();
    }
}

TEST_F(SettingsPortableTest, AWriteWithoutAFileOrThatFailsIsLoggedAndChangesNothing)
{
    start();
    // The file was never read: there is nothing to write to, and that is said.
    facets::settingsStoring(main()).SaveUSBSettings();
    EXPECT_EQ(log().failures(),
        QStringList {
            "frmMain.SaveUSBSettings Error (1001): The portable settings file was not read" });
    EXPECT_FALSE(QFileInfo::exists(file()));

    log().clear();
    writeBytes(file(), "top=120\n");
    facets::settingsStoring(main()).LoadUSBSettingsDictionary();
    facets::scanControls(main()).cboOmnipageLanguage.AddRow(
        "Svenska");  // a scan language to hand on
    // Only the step that writes the bytes fails, with ENOSPC, whose number 28 comes back in the
    // log lines. Returning 0 lets the other steps go ahead, and the hook applies to every file and
    // not just the settings.
    fw::setWriteFaultHook([](fw::WriteStep step, const QString &) {
        return step == fw::WriteStep::Write ? ENOSPC : 0;
    });
    facets::settingsStoring(main()).SaveSettings();
    fw::setWriteFaultHook(nullptr);
    // Each file that could not be written says so: the settings, and the pronunciation list and
    // the OCR application's preferences beside them.
    const QStringList failures = log().failures();
    EXPECT_EQ(failures.filter("frmMain.SaveUSBSettings Error (28): ").size(), 1);
    EXPECT_EQ(failures.filter("frmMain.SaveSettings(4) Error (28): ").size(), 1);
    EXPECT_EQ(failures.size(), 3) << failures.join("\n").toStdString();
    // The earlier file is untouched, and the dictionary still matches it. If the dictionary had
    // moved ahead of the file, the run would go on with values that were never stored.
    EXPECT_EQ(readBytes(file()), QByteArray("top=120\n"));
    EXPECT_EQ(held("top"), "120");
}

TEST_F(SettingsPortableTest, TheUserIsToldOnceARunWhenTheFileCannotBeWritten)
{
    start();
    facets::settingsStoring(main()).LoadUSBSettingsDictionary();
    QStringList told;
    // Answers the dialog in place of a user and notes its explanation, so the number of entries is
    // the number of times the user was told.
    fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *) {
        told.append(d.Explanation);
        return fw::MessageDialog::Buttons::Action;
    });
    // Limited to the rename onto the settings file, so the other files are written normally and
    // cannot cause a message of their own.
    fw::setWriteFaultHook([this](fw::WriteStep step, const QString &target) {
        return step == fw::WriteStep::Rename && target == file() ? EROFS : 0;
    });
    facets::settingsStoring(main()).SaveSettings();
    // The second save fails in the same way but must stay silent, which is why one entry is
    // expected and not two.
    facets::settingsStoring(main()).SaveSettings();
    fw::setWriteFaultHook(nullptr);
    EXPECT_EQ(told,
        QStringList { AppTexts::strSettingsNotSavedFolder() + u'\n' + path("stick/Preferences") });
}

// Nothing of the program's preferences reaches the computer's own configuration folder: its
// own domain, the maker's shared one and the OCR application's all live beside it.
TEST_F(SettingsPortableTest, ThePreferencesStoreKeepsEveryDomainBesideTheProgram)
{
    start();
    facets::settingsStoring(main()).LoadUSBSettingsDictionary();
    facets::scanControls(main()).cboOmnipageLanguage.AddRow(
        "Svenska");  // a scan language to hand on
    facets::scanControls(main()).cboOmnipageLanguage.setSelectedRowIndex(0);
    facets::settingsStoring(main()).SaveSettings();
    // Gives the shared domain and the program's own something to store, so that each of them has
    // to produce a file.
    GlobalMod::state().canUseGA = true;
    GlobalMod::SaveCanUseGA();
    GlobalMod::state().userDefaults.write("lastUpdateCheck", 1);
    // Writes all domains to disk now; looking into the folders before this could miss values still
    // held in memory.
    ASSERT_TRUE(macos::NSUserDefaultsMBS::synchronizeAll());
    const QString host = fw::SpecialFolder::Preferences().NativePath();
    // The star after "plist" and the hidden files also catch a temporary file left by a write in
    // the wrong place.
    EXPECT_TRUE(QDir(host).entryList({ "*.plist*" }, QDir::Files | QDir::Hidden).isEmpty())
        << QDir(host).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString();
    const QStringList beside
        = QDir(path("stick/Preferences")).entryList({ "*.plist" }, QDir::Files);
    EXPECT_TRUE(beside.contains("com.vantrasoftware.Shared.plist"))
        << beside.join(", ").toStdString();
    EXPECT_TRUE(beside.contains("com.vantrasoftware.Ocravo.plist"))
        << beside.join(", ").toStdString();
    // The shared domain, the OCR application's and the program's own: a fourth file would mean a
    // domain nobody expected.
    EXPECT_EQ(beside.size(), 3) << beside.join(", ").toStdString();
}

TEST_F(SettingsPortableTest, TheApplicationLocationsFailAloneAndKeepWhatTheFileHeld)
{
    start();
    writeBytes(file(), "wordlocation=/Applications/Microsoft Word.app\n");
    facets::settingsStoring(main()).LoadUSBSettingsDictionary();
    // Differs from the path in the file, so the check at the end can tell a kept line from a
    // rewritten one.
    facets::settingsLoading(main()).msWordLocation = fw::FolderItem(path("Other Word.app"));
    // Throws in the one section that handles the application locations and lets the others pass.
    // The tag is compared by its text, since comparing the bare pointers would not be reliable.
    settingskeys::sectionHook() = [](const char *tag) {
        if (std::string_view(tag) == "frmMain.SaveUSBSettings(2a)")
            throw fw::Error(5, "injected");
    };
    facets::settingsStoring(main()).SaveSettings();
    EXPECT_EQ(log().failures(), QStringList { "frmMain.SaveUSBSettings(2a) Error (5): injected" });
    const QStringList lines = fileLines();
    EXPECT_TRUE(lines.contains("wordlocation=/Applications/Microsoft Word.app"));
    // ShowPlay comes after the locations in the file's order, so finding it shows that the save
    // went on past the section that failed.
    EXPECT_TRUE(keysOf(lines).contains("ShowPlay"));
}

}  // namespace
