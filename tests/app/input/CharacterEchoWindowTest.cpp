// The character echo options window: its controls, the two radio groups and UpdateSettings
// with the letter-sound folders present or missing, opening it from the Edit button, the choice
// stored with the settings and read back, and its picture and layout.
#include "app/mainwindow/LayoutProblems.h"
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "core/LaunchFacet.h"
#include "input/frmCharacters.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "platform/framework/Scheduler.h"
#include "support/Screenshots.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace {

using loadtest::SettingsLoadingTest;

// Checks that the window's radio buttons, the characterWav and characterWavMale settings and the
// letter-sound folders on disk stay in step. Opening the window or making a choice runs an update
// that reads the settings and folders, selects and enables the buttons and may correct the stored
// gender. Most tests therefore set folders and settings first and open the window afterwards. The
// tests describe the four buttons by one short text, so a whole state is compared at once. Later
// tests follow the choice into the stored profile of a language and back.
class CharacterEchoWindowTest : public SettingsLoadingTest
{
protected:
    void SetUp() override
    {
        SettingsLoadingTest::SetUp();
        app->StageCode = 0;
    }
    // The program running with the English profile: letter echo on, both recordings there.
    void startUp()
    {
        // The profile has to be written before load(), which reads it.
        setProfile(QStringLiteral("echocharacters"), true);
        load();
        facets::launch(main()).loading = false;
    }
    // Gives the main window gender folders that exist or not.
    void folders(bool male, bool female)
    {
        const QString m = path(QStringLiteral("sounds/Male"));
        const QString f = path(QStringLiteral("sounds/Female"));
        // Both folders are removed first, so what an earlier call or the fixture left there cannot
        // affect the result.
        QDir(m).removeRecursively();
        QDir(f).removeRecursively();
        if (male)
            QDir().mkpath(m);
        if (female)
            QDir().mkpath(f);
        // The settings get both paths even when a folder is missing; the window must find out for
        // itself that it does not exist.
        facets::settingsLoading(main()).wavSoundsFolderMale = fw::FolderItem(m);
        facets::settingsLoading(main()).wavSoundsFolderFemale = fw::FolderItem(f);
    }
    // Opens the window if there is none and otherwise returns the open one. Once OK has closed it,
    // the next call builds a new window that reads the settings afresh.
    frmCharacters &window() { return fw::WindowInstance<frmCharacters>::get(); }
    // The state of the four buttons: "S" or "W" for the selected way, then "m"/"f" for the
    // selected gender, upper case when its button is enabled.
    static QString state(frmCharacters &w)
    {
        // "S- -f 00" means system voice chosen, Female selected but disabled, and both gender
        // buttons disabled. The two digits at the end are needed because the letters say nothing
        // about the enabled state of a button that is not selected.
        QString s;
        s += w.optSystem.Value() ? u'S' : u'-';
        s += w.optWavFiles.Value() ? u'W' : u'-';
        s += u' ';
        s += w.optWavMale.Value() ? (w.optWavMale.Enabled() ? u'M' : u'm') : u'-';
        s += w.optWavFemale.Value() ? (w.optWavFemale.Enabled() ? u'F' : u'f') : u'-';
        s += u' ';
        s += w.optWavMale.Enabled() ? u'1' : u'0';
        s += w.optWavFemale.Enabled() ? u'1' : u'0';
        return s;
    }
};

TEST_F(CharacterEchoWindowTest, TheWindowHasItsControlsInTwoRadioGroups)
{
    startUp();
    frmCharacters &w = window();
    EXPECT_EQ(w.Title(), QStringLiteral("Characters"));
    EXPECT_EQ(w.Width(), 364);
    EXPECT_EQ(w.Height(), 189);
    EXPECT_FALSE(w.Resizeable());
    EXPECT_EQ(w.kind(), fw::DesktopWindow::Kinds::ModalDialog);
    EXPECT_EQ(w.MenuBar(), GlobalMod::programMenuBar());
    EXPECT_TRUE(w.btnOK.Default());

    const struct
    {
        fw::DesktopUIControl &control;
        const char *name;
        const char *caption;
        // Places are measured from the window, also for controls inside the group box: Male at
        // left 51 lies within the box that starts at 42.
        std::int64_t left, top, width, height;
        int tab;
        fw::DesktopUIControl *parent;
    } controls[] = {
        { w.optSystem, "optSystem", "Use the selected system voice", 20, 14, 324, 20, 1, nullptr },
        { w.optWavFiles, "optWavFiles", "Use letter sounds", 20, 42, 324, 20, 2, nullptr },
        { w.gbPhoneticGender, "gbPhoneticGender", "", 42, 66, 302, 71, 5, nullptr },
        { w.optWavMale, "optWavMale", "Male", 51, 76, 286, 20, 3, &w.gbPhoneticGender },
        { w.optWavFemale, "optWavFemale", "Female", 51, 108, 286, 20, 4, &w.gbPhoneticGender },
        { w.btnOK, "btnOK", "OK", 244, 149, 100, 20, 0, nullptr },
    };
    // A control added to the window without a row here fails the test, so the table stays
    // complete.
    ASSERT_EQ(w.ControlCount(), int(std::size(controls)));
    for (const auto &c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w.ControlByName(QLatin1String(c.name)), &c.control);
        EXPECT_EQ(c.control.Left(), c.left);
        EXPECT_EQ(c.control.Top(), c.top);
        EXPECT_EQ(c.control.Width(), c.width);
        EXPECT_EQ(c.control.Height(), c.height);
        EXPECT_EQ(c.control.TabIndex(), c.tab);
        EXPECT_EQ(c.control.Parent(), c.parent);
        EXPECT_TRUE(c.control.Visible());
        QString caption;
        // The caption is read through the concrete control types. A control of another kind would
        // leave the text empty and match only an empty caption.
        if (auto *r = dynamic_cast<fw::DesktopRadioButton *>(&c.control))
            caption = r->Caption();
        else if (auto *b = dynamic_cast<fw::DesktopButton *>(&c.control))
            caption = b->Caption();
        else if (auto *g = dynamic_cast<fw::DesktopGroupBox *>(&c.control))
            caption = g->Caption();
        EXPECT_EQ(caption, QLatin1String(c.caption));
    }

    // A choice in one group leaves the other group's choice alone.
    folders(true, true);
    // The folders were changed after the window opened, so the update has to be run by hand before
    // the gender buttons can be used.
    w.UpdateSettings();
    w.optWavFiles.setValue(true);
    w.optWavFemale.setValue(true);
    EXPECT_TRUE(w.optWavFiles.Value());
    EXPECT_FALSE(w.optSystem.Value());
    EXPECT_FALSE(w.optWavMale.Value());
    w.optSystem.setValue(true);
    // Female stays selected after the switch to the system voice, so the gender is still there
    // when letter sounds are chosen again.
    EXPECT_TRUE(w.optWavFemale.Value());
}

TEST_F(CharacterEchoWindowTest, UpdateSettingsFollowsTheChoiceAndTheFoldersThatExist)
{
    startUp();
    const struct
    {
        const char *name;
        bool wav;
        bool male;
        bool maleFolder;
        bool femaleFolder;
        const char *state;  // see state()
        // The gender after the update. A chosen gender whose folder is missing gives way to the
        // other one, and with neither folder it becomes male. This holds for the system voice too:
        // "voice, only male there" starts on female and ends on male.
        bool maleAfter;
    } cases[] = {
        { "voice, both folders", false, true, true, true, "S- m- 00", true },
        { "voice, female chosen", false, false, true, true, "S- -f 00", false },
        { "sounds, male", true, true, true, true, "-W M- 11", true },
        { "sounds, female", true, false, true, true, "-W -F 11", false },
        { "sounds, female chosen, only male there", true, false, true, false, "-W M- 10", true },
        { "sounds, male chosen, only female there", true, true, false, true, "-W -F 01", false },
        { "voice, only male there", false, false, true, false, "S- m- 00", true },
        { "sounds, neither folder", true, false, false, false, "-W m- 00", true },
        { "voice, neither folder", false, true, false, false, "S- m- 00", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        folders(c.maleFolder, c.femaleFolder);
        // Folders and settings must be in place before window() is called, because opening already
        // corrects them.
        facets::settingsLoading(main()).characterWav = c.wav;
        facets::settingsLoading(main()).characterWavMale = c.male;
        frmCharacters &w = window();  // opening runs UpdateSettings
        EXPECT_EQ(state(w), QLatin1String(c.state));
        EXPECT_EQ(facets::settingsLoading(main()).characterWav, c.wav);
        EXPECT_EQ(facets::settingsLoading(main()).characterWavMale, c.maleAfter);
        w.UpdateSettings();  // a second round changes nothing
        EXPECT_EQ(state(w), QLatin1String(c.state));
        EXPECT_EQ(facets::settingsLoading(main()).characterWavMale, c.maleAfter);
        // OK closes at once, which lets the next case open a new window.
        w.btnOK.Press();
        EXPECT_EQ(fw::WindowInstance<frmCharacters>::existing(), nullptr);
    }
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(CharacterEchoWindowTest, EachChoiceTakesEffectAtOnce)
{
    startUp();
    folders(true, true);
    facets::settingsLoading(main()).characterWav = false;
    facets::settingsLoading(main()).characterWavMale = true;
    frmCharacters &w = window();
    EXPECT_EQ(state(w), QStringLiteral("S- m- 00"));

    // The steps build on one another: each starts from the state the one before left, so their
    // order matters. Female, chosen in the second step, must last through the voice in the third
    // and be back in the fourth.
    const struct
    {
        const char *name;
        fw::DesktopRadioButton &button;
        const char *state;
        bool wav;
        bool male;
    } steps[] = {
        { "letter sounds: both genders enabled at once", w.optWavFiles, "-W M- 11", true, true },
        { "female", w.optWavFemale, "-W -F 11", true, false },
        { "back to the voice: the gender stays, disabled", w.optSystem, "S- -f 00", false, false },
        { "letter sounds again, female kept", w.optWavFiles, "-W -F 11", true, false },
        { "male", w.optWavMale, "-W M- 11", true, true },
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        s.button.setValue(true);
        EXPECT_EQ(state(w), QLatin1String(s.state));
        EXPECT_EQ(facets::settingsLoading(main()).characterWav, s.wav);
        EXPECT_EQ(facets::settingsLoading(main()).characterWavMale, s.male);
    }

    // The female folder goes while the window is open: the next choice moves to male.
    folders(true, false);
    // The window has not looked at the disk since the folder went. Choosing Female runs the
    // update, which finds the folder missing, returns to Male and disables Female, hence "-W M-
    // 10" and a gender setting that is still male.
    w.optWavFemale.setEnabled(true);
    w.optWavFemale.setValue(true);
    EXPECT_EQ(state(w), QStringLiteral("-W M- 10"));
    EXPECT_TRUE(facets::settingsLoading(main()).characterWavMale);
}

TEST_F(CharacterEchoWindowTest, TheEditButtonShowsTheWindowModalAndTheChoiceIsStored)
{
    startUp();
    ASSERT_TRUE(facets::speechControls(main()).btnEditCharacters.Visible());
    ASSERT_TRUE(facets::speechControls(main()).btnEditCharacters.Enabled());
    // These folders come from the load and not from folders(), so the test follows the way the
    // running program finds its recordings.
    ASSERT_TRUE(facets::settingsLoading(main()).wavSoundsFolderMale.Exists());
    ASSERT_TRUE(facets::settingsLoading(main()).wavSoundsFolderFemale.Exists());
    EXPECT_FALSE(facets::settingsLoading(main()).characterWav);
    EXPECT_TRUE(facets::settingsLoading(main()).characterWavMale);

    bool wasModal = false;
    // Queued before the button is pressed, since a modal window holds Press() until it is closed.
    // The callback runs meanwhile, makes the choice and closes the window. Capturing by reference
    // is fine because wasModal is still in scope then.
    fw::callLater(10, [&] {
        frmCharacters *w = fw::WindowInstance<frmCharacters>::existing();
        // A failed assertion here leaves just the callback, not the whole test.
        ASSERT_NE(w, nullptr);
        wasModal = w->isShownModal() && w->Visible();
        w->optWavFiles.setValue(true);
        w->optWavFemale.setValue(true);
        w->btnOK.Press();
    });
    facets::speechControls(main()).btnEditCharacters.Press();
    EXPECT_TRUE(wasModal);
    // Press() has returned, so the modal window must be gone and the choices made in it must be in
    // the settings.
    EXPECT_EQ(fw::WindowInstance<frmCharacters>::existing(), nullptr);
    EXPECT_TRUE(facets::settingsLoading(main()).characterWav);
    EXPECT_FALSE(facets::settingsLoading(main()).characterWavMale);

    facets::settingsStoring(main()).SaveSettings();
    // The choice is stored in the dictionary of the language in use. If that is missing, an empty
    // map takes its place, so the test fails at a comparison and not on the access.
    const QVariantMap gb
        = store().dictionaryForKey(QStringLiteral("en-GB")).value_or(QVariantMap());
    EXPECT_EQ(gb.value(QStringLiteral("characterwav")), QVariant(true));
    EXPECT_EQ(gb.value(QStringLiteral("characterwavmale")), QVariant(false));

    // Read back by the next load.
    facets::settingsLoading(main()).characterWav = false;
    // Both values in memory are turned to the opposite of what was stored, so the right answers
    // afterwards can only have come from the load.
    facets::settingsLoading(main()).characterWavMale = true;
    // The flag is raised around the load and lowered again afterwards, so that the program counts
    // as loading while the settings come in.
    facets::launch(main()).loading = true;
    load();
    facets::launch(main()).loading = false;
    EXPECT_TRUE(facets::settingsLoading(main()).characterWav);
    EXPECT_FALSE(facets::settingsLoading(main()).characterWavMale);

    // A new window each time: it opens on what is stored now.
    fw::callLater(10, [&] {
        frmCharacters *w = fw::WindowInstance<frmCharacters>::existing();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(state(*w), QStringLiteral("-W -F 11"));
        // Closing ends the modal state and lets the Press() below return; no choice is made this
        // time.
        w->Close();
    });
    facets::speechControls(main()).btnEditCharacters.Press();
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(CharacterEchoWindowTest, ALanguageWithoutLetterSoundsKeepsEveryStoredChoice)
{
    // Letter echo is on for Swedish too, so a hidden Edit button is not merely the result of echo
    // being switched off.
    setProfile(QStringLiteral("echocharacters"), true, QStringLiteral("sv"));
    // What the Swedish profile holds differs from the choice in force.
    setProfile(QStringLiteral("characterwav"), false, QStringLiteral("sv"));
    setProfile(QStringLiteral("characterwavmale"), true, QStringLiteral("sv"));
    startUp();
    // The choice in force, sounds with female, is the opposite of both Swedish values, so either
    // one leaking into the other profile would show.
    facets::settingsLoading(main()).characterWav = true;
    facets::settingsLoading(main()).characterWavMale = false;
    // Saved while English is still the language, so its dictionary holds the choice before the
    // switch.
    facets::settingsStoring(main()).SaveSettings();
    switchTo(QStringLiteral("sv"));
    EXPECT_FALSE(facets::speechControls(main()).btnEditCharacters.Visible());
    // Saving under Swedish must leave that profile's two values as they were and not replace them
    // with the choice in force.
    facets::settingsStoring(main()).SaveSettings();
    const QVariantMap gb
        = store().dictionaryForKey(QStringLiteral("en-GB")).value_or(QVariantMap());
    const QVariantMap sv = store().dictionaryForKey(QStringLiteral("sv")).value_or(QVariantMap());
    EXPECT_EQ(gb.value(QStringLiteral("characterwav")), QVariant(true));
    EXPECT_EQ(gb.value(QStringLiteral("characterwavmale")), QVariant(false));
    EXPECT_EQ(sv.value(QStringLiteral("characterwav")), QVariant(false));
    EXPECT_EQ(sv.value(QStringLiteral("characterwavmale")), QVariant(true));
    // The choice in force stays for the next language that has letter sounds.
    EXPECT_TRUE(facets::settingsLoading(main()).characterWav);
    EXPECT_FALSE(facets::settingsLoading(main()).characterWavMale);
}

// screenshots/character-echo-<language>.png, for a look by eye.
TEST_F(CharacterEchoWindowTest, TheWindowIsLaidOutWithoutOverlapsOrCutTexts)
{
    startUp();
    folders(true, true);
    facets::settingsLoading(main()).characterWav = true;
    facets::settingsLoading(main()).characterWavMale = false;
    for (const char *language : { "en-GB", "sv" }) {
        SCOPED_TRACE(language);
        // Set before the window is opened, so its captions are made in this language.
        fw::setInterfaceLanguage(QLatin1String(language));
        frmCharacters &w = window();
        w.Show();
        // The problems are listed in the failure message, so an overlap can be traced without
        // opening the picture.
        EXPECT_TRUE(layoutcheck::problems(w).isEmpty())
            << layoutcheck::problems(w).join('\n').toStdString();
        EXPECT_TRUE(layoutcheck::clippedTexts(w).isEmpty())
            << layoutcheck::clippedTexts(w).join('\n').toStdString();
        testsupport::writeScreenshot(
            w.widget(), QStringLiteral("character-echo-%1.png").arg(QLatin1String(language)));
        // Closed so that the next language gets a new window and not this one with its old
        // captions.
        w.Close();
    }
    // The interface language is shared by the whole program, so it is set back to English, and a
    // newly opened window confirms it.
    fw::setInterfaceLanguage(QStringLiteral("en-GB"));
    EXPECT_EQ(window().optSystem.Caption(), QStringLiteral("Use the selected system voice"));
}

}  // namespace
