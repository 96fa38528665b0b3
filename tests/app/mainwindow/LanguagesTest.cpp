// The language profiles: names and flags, the list and the active profile from the store, the
// profile menu and the language button, switching profiles, the profiles window, the
// interface-language choice with its relaunch, and the migration of an earlier version's files.
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "checking/SpellingMod.h"
#include "core/AppTexts.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/WindowLink.h"
#include "mainwindow/frmLanguageProfiles.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/TextStream.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "reading/VoiceSelectionFacet.h"
#include "support/Screenshots.h"

#include <QImage>
#include <QPixmap>
#include <QStringEncoder>
#include <QWidget>

namespace {

using loadtest::SettingsLoadingTest;

// Two regional indicator symbols make one flag: G and B here, S and E below.
const QString GB = QStringLiteral("\U0001F1EC\U0001F1E7");
const QString SE = QStringLiteral("\U0001F1F8\U0001F1EA");

// Adds to the settings fixture what the profile tests share. The usual order is keep() to fill the
// store, startUp() to load from it, and then the facets' methods; menuTexts() and pronounceWords()
// turn the results into lists that can be compared whole.
class LanguagesTest : public SettingsLoadingTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, since the next line already uses the app it provides.
        SettingsLoadingTest::SetUp();
        app->StageCode = 0;  // every log line reaches the log
    }
    void keep(const QStringList &list, const QString &active = QStringLiteral("en-GB"))
    {
        // Writes straight to the store. A running app takes the new values up when it loads its
        // settings or profiles again.
        store().setStringArrayValue(QStringLiteral("languageProfileList"), list);
        store().setStringValue(QStringLiteral("languageProfile"), active);
    }
    // The start-up load, then the program running.
    void startUp()
    {
        load();
        // Cleared by hand because ChangeLanguage does nothing while this flag is set.
        facets::launch(main()).loading = false;
    }
    // Whether a switch to the Swedish profile, with prediction stored on or off, left the spell
    // checker holding (loaded or loading) the Swedish dictionary.
    bool switchHoldsTheNewDictionary(bool predict)
    {
        keep({ "en-GB", "sv" });
        store().setBoolValue(QStringLiteral("predict"), predict);
        startUp();
        facets::languages(main()).ChangeLanguage(QStringLiteral("sv"));
        // Confirms that the switch took place, so a false result speaks of the dictionary and not
        // of a refused switch.
        EXPECT_EQ(GlobalMod::state().appLanguage, QStringLiteral("sv"));
        // A checker that does not exist counts as not holding the dictionary.
        return SpellingMod::spellChecker
            && SpellingMod::spellChecker->holdsDictionary(QStringLiteral("sv"));
    }
    fw::DesktopMenuItem &profileMenu()
    {
        return app->menu().item(QStringLiteral("mnuLanguageProfile"));
    }
    // Gives one line per entry as "text|tag|shortcut", with "|x" added for the check mark. The
    // closing entry has neither tag nor shortcut and so reads "Edit...||".
    QStringList menuTexts()
    {
        QStringList out;
        fw::DesktopMenuItem &m = profileMenu();
        for (int i = 0; i < m.Count(); ++i) {
            const fw::DesktopMenuItem &e = m.MenuAt(i);
            out << e.Text() + u'|' + e.Tag().toString() + u'|' + e.Shortcut()
                    + (e.HasCheckMark() ? QStringLiteral("|x") : QString());
        }
        return out;
    }
    // Reads the first column, the words to be replaced; the replacements are not part of the
    // comparison.
    QStringList pronounceWords()
    {
        QStringList out;
        for (int i = 0; i < facets::speechControls(main()).lstPronounce.RowCount(); ++i)
            out << facets::speechControls(main()).lstPronounce.CellTextAt(i, 0);
        return out;
    }
};

// One input with the flag and the name expected for it. An empty flag stands for a language that
// is known but has none.
struct LanguageCase
{
    const char *input;
    const char *flag;  // UTF-8
    const char *name;
};

TEST_F(LanguagesTest, FlagsAndNamesComeFromTheFirstRowThatAcceptsTheInput)
{
    const char *us = "\U0001F1FA\U0001F1F8";
    const char *mx = "\U0001F1F2\U0001F1FD";
    const char *gb = "\U0001F1EC\U0001F1E7";
    // This flag is a black flag followed by the tag letters g, b, w, l, s and a closing tag;
    // Scotland's below has g, b, s, c, t. Every code point has to be there for the comparison to
    // hold.
    const char *wales = "\U0001F3F4\U000E0067\U000E0062\U000E0077\U000E006C\U000E0073\U000E007F";
    const char *scotland = "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F";
    // The rows mix codes, codes without a hyphen and English names, in different letter cases.
    // Flag and name are looked up separately and need not go together: "es-us" and "American
    // Spanish" share a name but not a flag, while "en" and "English" share a flag but not a name.
    const LanguageCase cases[] = {
        { "en-GB", gb, "English (United Kingdom)" },
        { "EN-GB", gb, "English (United Kingdom)" },
        { "engb", gb, "English (United Kingdom)" },
        { "British English", gb, "English (United Kingdom)" },
        { "AustralianEnglish", "\U0001F1E6\U0001F1FA", "English (Australia)" },
        { "en", us, "English (United States)" },
        { "English", us, "English" },
        { "es-us", mx, "Spanish (American)" },
        { "USSpanish", mx, "Spanish (American)" },
        { "American Spanish", us, "Spanish (American)" },
        { "es-ar", "\U0001F1E6\U0001F1F7", "Spanish (Argentina)" },
        { "slsi", "\U0001F1F8\U0001F1EE", "Slovenian" },
        { "Catalan", "", "Catalan" },
        { "gl", "", "Galician" },
        { "Valencian", "", "Valencian" },
        { "en-gb-wls", wales, "English (Wales)" },
        { "cy", wales, "Welsh" },
        { "en-scotland", scotland, "English (Scottish Standard English)" },
        { "NorthSami", "\U0001F1F3\U0001F1F4", "Sami" },
        { "be", "\U0001F1EE\U0001F1F3", "Bengali" },
        { "sv", "\U0001F1F8\U0001F1EA", "Swedish (Sweden)" },
    };
    for (const LanguageCase &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(facets::languages(main()).GetFlagEmoji(QString::fromUtf8(c.input)),
            QString::fromUtf8(c.flag));
        EXPECT_EQ(
            facets::voiceSelection(main()).GetLocalisedLanguageName(QString::fromUtf8(c.input)),
            QString::fromUtf8(c.name));
    }
    // The empty flags in the table look just like a failed lookup. The log is what tells them
    // apart, so it must hold no such line after all the cases.
    EXPECT_TRUE(log().lines().filter(QStringLiteral("Missing")).isEmpty())
        << "a known language without a flag is no missing flag";

    // Nothing is trimmed or rewritten: these match no row, and each lookup says so.
    for (const char *input : { "en_GB", "", " sv" }) {
        SCOPED_TRACE(input);
        // Clearing in each round lets the comparison below ask for exactly the two lines of this
        // input.
        log().clear();
        const QString in = QString::fromUtf8(input);
        EXPECT_EQ(facets::languages(main()).GetFlagEmoji(in), QString());
        // An unknown code comes back unchanged as its own name, where the flag lookup gives an
        // empty text.
        EXPECT_EQ(facets::voiceSelection(main()).GetLocalisedLanguageName(in), in);
        EXPECT_EQ(log().lines(),
            QStringList({ "frmMain.GetFlagEmoji: Missing flag emoji for code " + in,
                "frmMain.GetLocalisedLanguageName: Missing language translation for code " + in }));
    }
    EXPECT_EQ(
        facets::languages(main()).GetFlagEmoji(QStringLiteral("esus")), QString::fromUtf8(mx));
}

TEST_F(LanguagesTest, TheStoredProfilesFillTheMenuAndTheButton)
{
    // The second profile is the active one, so the check mark cannot be right merely by standing
    // on the first entry.
    keep({ "en-GB", "sv" }, QStringLiteral("sv"));
    startUp();
    EXPECT_EQ(
        facets::languages(main()).languageProfileList, std::vector<QString>({ "en-GB", "sv" }));
    EXPECT_EQ(GlobalMod::state().appLanguage, QStringLiteral("sv"));
    EXPECT_TRUE(app->menu().isVisible(QStringLiteral("mnuLanguageProfile")));
    EXPECT_TRUE(app->menu().isVisible(QStringLiteral("LanguageProfileSeparator")));
    // The number in a shortcut is the entry's place in the list, counted from 1, and the mark
    // stands on the active profile. The entry for editing comes last.
    EXPECT_EQ(menuTexts(),
        QStringList({ GB + " English (United Kingdom)|en-GB|Ctrl-Cmd-1",
            SE + " Swedish (Sweden)|sv|Ctrl-Cmd-2|x", "Edit...||" }));
    ASSERT_TRUE(facets::languages(main()).languageButton);
    // The title is the active profile's flag, a space and a small triangle pointing down.
    EXPECT_EQ(facets::languages(main()).languageButton->title(), SE + QStringLiteral(" \u25BE"));
    EXPECT_FALSE(facets::languages(main()).languageButton->hidden());
    const fw::DesktopButton &b = facets::languages(main()).languageButton->button;
    EXPECT_EQ(b.Width(), 46);
    EXPECT_EQ(b.Height(), 23);
    EXPECT_EQ(b.Parent(), &facets::windowControls(main()).tlbMain) << "in the toolbar's row";
    // Leaves a gap of 4 between the button and the window's right edge. Locking right, checked
    // below, is what should keep it when the width changes.
    EXPECT_EQ(b.Left() + b.Width() + 4, facets::window(main()).Width());
    EXPECT_TRUE(b.LockRight());
    EXPECT_TRUE(b.LockTop());
    // The keystroke table follows the keyboard layout before the profile menu is rebuilt.
    log().clear();
    facets::languages(main()).LoadLanguageProfiles();
    const QStringList lines = log().lines();
    // Gives the index of the first log line with this beginning, or -1 when there is none; the
    // check for 0 or more therefore asks whether the line was logged at all.
    const auto at = [&](const char *start) {
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith(QLatin1String(start)))
                return i;
        }
        return -1;
    };
    EXPECT_GE(at("frmMain.CheckKeyboardLayout: "), 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(log().failures(), QStringList());

    // A rebuild gives the same menu; one profile hides the button without a second one.
    facets::languages(main()).LoadLanguageMenus();
    // Two profiles and the entry for editing. A rebuild that did not clear the old entries first
    // would give more.
    EXPECT_EQ(profileMenu().Count(), 3);
    facets::languages(main()).LanguageProfileRemove(QStringLiteral("en-GB"), true);
    EXPECT_EQ(
        store().stringArrayForKey(QStringLiteral("languageProfileList")), QStringList({ "sv" }));
    // The button object stays and is just hidden, which is why the pointer may still be used here
    // and the button can come back below.
    EXPECT_TRUE(facets::languages(main()).languageButton->hidden());
    // Shortcuts follow the place in the list: with the first profile gone, Swedish moves from 2 to
    // 1.
    EXPECT_EQ(menuTexts(), QStringList({ SE + " Swedish (Sweden)|sv|Ctrl-Cmd-1|x", "Edit...||" }));
    // The new profile goes to the end and keeps the letter case it was added with. The second call
    // differs from it in case alone and so must leave the list as it is.
    facets::languages(main()).LanguageProfileAdd(QStringLiteral("EN-GB"), false);
    facets::languages(main()).LanguageProfileAdd(
        QStringLiteral("en-gb"), true);  // there already: not twice
    EXPECT_EQ(
        facets::languages(main()).languageProfileList, std::vector<QString>({ "sv", "EN-GB" }));
    EXPECT_FALSE(facets::languages(main()).languageButton->hidden());
    // The lookup by name has to lead to the same button as the facet's pointer, so a hidden button
    // that is shown again still counts as the window's own.
    EXPECT_EQ(facets::window(main()).ControlByName(QStringLiteral("languageButton"), -1),
        &facets::languages(main()).languageButton->button);
}

// Each code names a profile's folder and its store key: one stored twice, in any letter case,
// is one profile, and a text that is no language code (a path, an empty text) is none.
TEST_F(LanguagesTest, AStoredCodeCountsOnceAndATextThatIsNoCodeNotAtAll)
{
    // Of the six entries two remain. "../sv" and the empty text are no codes, the last "sv" is a
    // repeat, and "EN-gb" repeats "en-GB", whose first spelling is kept.
    keep({ "en-GB", "../sv", "", "sv", "EN-gb", "sv" }, QStringLiteral("sv"));
    startUp();
    EXPECT_EQ(
        facets::languages(main()).languageProfileList, std::vector<QString>({ "en-GB", "sv" }));
    EXPECT_EQ(menuTexts(),
        QStringList({ GB + " English (United Kingdom)|en-GB|Ctrl-Cmd-1",
            SE + " Swedish (Sweden)|sv|Ctrl-Cmd-2|x", "Edit...||" }));
}

TEST_F(LanguagesTest, TwelveProfilesGiveShortcutsToTheFirstTenOnly)
{
    keep({ "en-GB", "en", "da", "de", "es", "fr", "it", "nb", "nn", "nl", "sv", "cy" });
    startUp();
    fw::DesktopMenuItem &m = profileMenu();
    // Twelve profiles and the entry for editing.
    ASSERT_EQ(m.Count(), 13);
    // Index 9 is the tenth profile, the last with a shortcut; indexes 10 and 11 are the eleventh
    // and twelfth, which stay in the menu without one.
    EXPECT_EQ(m.MenuAt(9).Shortcut(), QStringLiteral("Ctrl-Cmd-10"));
    EXPECT_EQ(m.MenuAt(10).Shortcut(), QString());
    EXPECT_EQ(m.MenuAt(11).Shortcut(), QString());
    EXPECT_EQ(m.MenuAt(12).Text(), QStringLiteral("Edit..."));
}

TEST_F(LanguagesTest, AnEmptyListOrTheSwedishMarketEditionHideTheProfileMenu)
{
    // The active profile is stored although the list is empty. It must not be taken up: the app
    // falls back to "en-GB".
    keep({}, QStringLiteral("sv"));
    startUp();
    EXPECT_TRUE(facets::languages(main()).languageProfileList.empty());
    EXPECT_EQ(GlobalMod::state().appLanguage, QStringLiteral("en-GB"));
    EXPECT_FALSE(app->menu().isVisible(QStringLiteral("mnuLanguageProfile")));
    EXPECT_FALSE(app->menu().isVisible(QStringLiteral("LanguageProfileSeparator")));
    EXPECT_FALSE(facets::languages(main()).languageButton);

    for (const PomerelType variant : { PomerelType::Swedish, PomerelType::English }) {
        startApp(LectavoType::Pomerel);
        // Set before startUp() loads the settings, because the language expected below depends on
        // this variant.
        app->currentPomerelTarget = variant;
        // German is stored as active and belongs to neither variant, so finding it afterwards
        // would show that the stored profile had been used.
        keep({ "en-GB", "sv", "de" }, QStringLiteral("de"));
        startUp();
        EXPECT_TRUE(facets::languages(main()).languageProfileList.empty());
        EXPECT_EQ(GlobalMod::state().appLanguage,
            variant == PomerelType::English ? QStringLiteral("en-GB") : QStringLiteral("sv"));
        EXPECT_FALSE(app->menu().isVisible(QStringLiteral("mnuLanguageProfile")));
        EXPECT_FALSE(app->menu().isVisible(QStringLiteral("LanguageProfileSeparator")));
        EXPECT_EQ(profileMenu().Count(), 1) << "no profile items";
        EXPECT_FALSE(facets::languages(main()).languageButton);
    }
}

TEST_F(LanguagesTest, WithPredictionOnASwitchMakesTheNewProfilesDictionaryReady)
{
    // A dictionary still being loaded counts as held, so the test does not have to wait for the
    // loading to end.
    EXPECT_TRUE(switchHoldsTheNewDictionary(true));
}

TEST_F(LanguagesTest, WithPredictionOffASwitchLeavesTheDictionaryToTheFirstCheck)
{
    // Passes as well when no checker has been made yet, since the helper gives false for that.
    EXPECT_FALSE(switchHoldsTheNewDictionary(false));
}

TEST_F(LanguagesTest, SwitchingThereAndBackGivesEachProfileItsSettingsAndPronunciations)
{
    keep({ "en-GB", "sv" });
    startUp();
    // The starting point for the later comparisons: words beyond these two must come from the rows
    // added in this test.
    ASSERT_EQ(pronounceWords(), QStringList({ "colour", "Lectavo" }));
    // This value and the row below are set in the controls while British English is active, and
    // nothing here saves them. The switch itself has to do that before it loads the other profile.
    facets::speechControls(main()).chkStopSentence.setValue(true);
    facets::speechControls(main()).lstPronounce.AddRow(QStringList { "gif", "jiff" });

    facets::languages(main()).ChangeLanguage(QStringLiteral("sv"));
    EXPECT_EQ(GlobalMod::state().appLanguage, QStringLiteral("sv"));
    // A profile's settings lie in a dictionary under its own code. If that is missing, the empty
    // map gives an invalid value, and the check fails instead of reading from nothing.
    EXPECT_EQ(store()
                  .dictionaryForKey(QStringLiteral("en-GB"))
                  .value_or(QVariantMap())
                  .value(QStringLiteral("stopsentence")),
        QVariant(true));
    // The Swedish list replaces the former one; "gif" appearing here would mean that rows were
    // carried over.
    EXPECT_EQ(pronounceWords(), QStringList({ "t.ex." }));
    // From here to the title, the checks ask that no trace of the switch in progress is left: its
    // flag is down, the toolbar and the close button can be used, and the title is not the loading
    // text.
    EXPECT_FALSE(facets::languages(main()).switchingLanguageProfiles);
    EXPECT_TRUE(facets::languages(main()).dialectEnabled);
    EXPECT_TRUE(facets::windowControls(main()).tlbMain.Enabled());
    EXPECT_TRUE(facets::windowControls(main()).btnClose.Enabled());
    EXPECT_NE(facets::window(main()).Title(), App::strLoadingSettings() + QStringLiteral("..."));
    EXPECT_EQ(menuTexts().filter(QStringLiteral("|x")),
        QStringList({ SE + " Swedish (Sweden)|sv|Ctrl-Cmd-2|x" }));
    EXPECT_EQ(facets::languages(main()).languageButton->title(), SE + QStringLiteral(" \u25BE"));
    // The opposite of the British value, so that each profile can be recognised by its setting
    // when the test goes back and forth.
    facets::speechControls(main()).chkStopSentence.setValue(false);
    facets::speechControls(main()).lstPronounce.AddRow(QStringList { "kvm", "kilometer" });

    facets::languages(main()).ChangeLanguage(QStringLiteral("en-GB"));
    // Going back must bring the setting and the added word from the profile's own storage, since
    // the controls held the Swedish values until this switch.
    EXPECT_TRUE(facets::speechControls(main()).chkStopSentence.Value());
    EXPECT_EQ(pronounceWords(), QStringList({ "colour", "Lectavo", "gif" }));
    facets::languages(main()).ChangeLanguage(QStringLiteral("sv"));
    // The second visit to Swedish shows that the way back also saved, and not just the first
    // switch.
    EXPECT_FALSE(facets::speechControls(main()).chkStopSentence.Value());
    EXPECT_EQ(pronounceWords(), QStringList({ "t.ex.", "kvm" }));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(LanguagesTest, ASwitchChosenDuringASwitchIsRefused)
{
    // The third profile gives the late choice a target of its own. If it were obeyed, the language
    // would end as "de" and not as "sv".
    keep({ "en-GB", "sv", "de" });
    startUp();
    // A choice that arrives while the switch lets events run.
    fw::post([this] {
        // Posted before the switch below but run when that switch lets events through, so it
        // arrives with the switch half done.
        facets::languages(main()).ChangeLanguage(QStringLiteral("de"));
    });
    facets::languages(main()).ChangeLanguage(QStringLiteral("sv"));
    EXPECT_EQ(GlobalMod::state().appLanguage, QStringLiteral("sv"));
    // One line for two calls: the refused call must return before it logs.
    EXPECT_EQ(log().lines().filter(QStringLiteral("frmMain.ChangeLanguage")).size(), 1);
    // A switch saves the current controls under the active profile. Had the late one gone through,
    // Swedish would already hold values such as the voice speed, read from controls that were not
    // yet its own.
    EXPECT_FALSE(store()
                     .dictionaryForKey(QStringLiteral("sv"))
                     .value_or(QVariantMap())
                     .contains(QStringLiteral("voicespeed")))
        << "nothing was saved under the profile being loaded";

    // And one while loading does nothing at all.
    facets::launch(main()).loading = true;
    // Removes the lines of the earlier switch, so that the empty log below speaks of the refused
    // call alone.
    log().clear();
    facets::languages(main()).ChangeLanguage(QStringLiteral("en-GB"));
    EXPECT_EQ(GlobalMod::state().appLanguage, QStringLiteral("sv"));
    EXPECT_TRUE(log().lines().isEmpty());
}

TEST_F(LanguagesTest, TheProfilesWindowAfterASwitchKeepsTheSettingsWithTheirProfile)
{
    keep({ "en-GB", "sv" });
    startUp();
    // True for British English and false for Swedish below: if either profile's value were saved
    // under the other, the checks at the end would show it.
    facets::speechControls(main()).chkStopSentence.setValue(true);
    facets::languages(main()).ChangeLanguage(QStringLiteral("sv"));
    facets::speechControls(main()).chkStopSentence.setValue(false);
    facets::speechControls(main()).lstPronounce.AddRow(QStringList { "kvm", "kilometer" });

    frmLanguageProfiles &w = fw::WindowInstance<frmLanguageProfiles>::get();
    // Closing acts on the profile list even when nothing was changed in the window. The active
    // language and the loading flag must come out of it as they were.
    w.Close();
    EXPECT_EQ(GlobalMod::state().appLanguage, QStringLiteral("sv"));
    EXPECT_FALSE(facets::launch(main()).loading);
    // Saves the controls under the active profile. This is the step that would put the Swedish
    // values into the British profile if closing the window had mixed the two up.
    facets::settingsStoring(main()).SaveSettings();
    const QVariantMap gb
        = store().dictionaryForKey(QStringLiteral("en-GB")).value_or(QVariantMap());
    const QVariantMap sv = store().dictionaryForKey(QStringLiteral("sv")).value_or(QVariantMap());
    EXPECT_EQ(gb.value(QStringLiteral("stopsentence")), QVariant(true));
    EXPECT_EQ(sv.value(QStringLiteral("stopsentence")), QVariant(false));
    // The word was added while Swedish was active, so it belongs in that profile's file and must
    // be missing from the other.
    EXPECT_FALSE(readBytes(profile(QStringLiteral("pronounce.txt"))).contains("kvm"));
    EXPECT_TRUE(
        readBytes(profile(QStringLiteral("pronounce.txt"), QStringLiteral("sv"))).contains("kvm"));
}

TEST_F(LanguagesTest, TheProfilesWindowOffersTheShippedLanguagesWithLockedRows)
{
    // An empty file is enough: it creates the German resource folder, and German is then offered
    // as a shipped language.
    writeBytes(resources(QStringLiteral("de.lproj/pronounce.txt")), "");
    // "xx" is stored but not offered, and "en-GB" is offered without being stored. The rows
    // therefore come from the shipped languages, with the stored list deciding about the check
    // marks.
    keep({ "sv", "xx", "de" }, QStringLiteral("sv"));
    startUp();
    frmLanguageProfiles &w = fw::WindowInstance<frmLanguageProfiles>::get();
    fw::DesktopListBox &l = w.lstLanguages;
    ASSERT_EQ(l.RowCount(), 3);
    QStringList rows;
    // Makes a row such as "sv|x|locked": the tag, the check box in column 0, and bold type in
    // column 2, which marks a row that cannot be unchecked.
    for (int i = 0; i < l.RowCount(); ++i)
        rows << l.RowTagAt(i).toString() + (l.CellCheckBoxValueAt(i, 0) ? "|x" : "|")
                + (l.CellBoldAt(i, 2) ? "|locked" : "|");
    // The interface language first and checked, the rest by name; the active one locked.
    EXPECT_EQ(rows, QStringList({ "en-GB|x|locked", "de|x|", "sv|x|locked" }));
    EXPECT_EQ(l.CellTextAt(2, 1), SE);

    // True means that the press is used up, so the box of the active profile stays checked.
    EXPECT_TRUE(w.lstLanguages_CellPressed(2, 2, 1, 1)) << "a locked row takes the press";
    EXPECT_TRUE(l.CellCheckBoxValueAt(2, 0));
    // A press on the name toggles the box in code and gives false. German was checked from the
    // store and is now unchecked.
    EXPECT_FALSE(w.lstLanguages_CellPressed(1, 2, 1, 1));
    EXPECT_FALSE(l.CellCheckBoxValueAt(1, 0)) << "a press on the name toggles";
    // In column 0 the list toggles the box by itself. Toggling it in code as well would cancel the
    // user's click, so the value must still be the one from before.
    EXPECT_FALSE(w.lstLanguages_CellPressed(1, 0, 1, 1));
    EXPECT_FALSE(l.CellCheckBoxValueAt(1, 0)) << "a press on the box is left to the box";

    GlobalMod::QueryRowColours();
    w.Show();
    testsupport::writeScreenshot(w.widget(), QStringLiteral("language-profiles.png"));
    // Closing stores the checked rows in the order shown. "de" was unchecked above, "xx" has no
    // row, and "en-GB" joins because its row is checked and locked.
    w.btnClose.Press();
    EXPECT_EQ(store().stringArrayForKey(QStringLiteral("languageProfileList")),
        QStringList({ "en-GB", "sv" }));
    EXPECT_EQ(
        facets::languages(main()).languageProfileList, std::vector<QString>({ "en-GB", "sv" }));
    // Two profiles and the entry for editing.
    EXPECT_EQ(menuTexts().size(), 3);
}

// With the resources the build made: every candidate language but Welsh, which Debian gives no
// spelling dictionary, has its folder; a stored German profile stays at the next close.
TEST_F(LanguagesTest, TheProfilesWindowOffersEveryShippedLanguageAndKeepsAStoredGermanProfile)
{
    // Replaces the fixture's resources with those of the build, set before the load and before the
    // window looks for languages.
    setEnv("LECTAVO_RESOURCES", QStringLiteral(LECTAVO_BUILD_DIR "/share/lectavo/Resources"));
    keep({ "en-GB", "de", "nb" });
    startUp();
    frmLanguageProfiles &w = fw::WindowInstance<frmLanguageProfiles>::get();
    fw::DesktopListBox &l = w.lstLanguages;
    QStringList tags;
    QStringList checked;
    for (int i = 0; i < l.RowCount(); ++i) {
        tags << l.RowTagAt(i).toString();
        if (l.CellCheckBoxValueAt(i, 0))
            checked << l.RowTagAt(i).toString();
    }
    // Stops here on an empty list, since front() on the next line needs at least one element.
    ASSERT_FALSE(tags.isEmpty());
    EXPECT_EQ(tags.front(), QStringLiteral("en-GB"));
    // Sorting a copy checks which languages are there without fixing the order in which the window
    // shows them; the first row is checked on its own above.
    QStringList sorted = tags;
    sorted.sort();
    EXPECT_EQ(sorted,
        QStringList({ "da", "de", "en", "en-GB", "es", "fr", "it", "nb", "nl", "nn", "sv" }));
    // Gathered in row order, so this also shows the interface language ahead of the other two.
    EXPECT_EQ(checked, QStringList({ "en-GB", "de", "nb" }));
    // Nothing was changed in the window, so closing has to write back the same three profiles. A
    // stored language without a row would be lost at this point.
    w.Close();
    EXPECT_EQ(store().stringArrayForKey(QStringLiteral("languageProfileList")),
        QStringList({ "en-GB", "de", "nb" }));
    EXPECT_EQ(facets::languages(main()).languageProfileList,
        std::vector<QString>({ "en-GB", "de", "nb" }));
    EXPECT_EQ(menuTexts().size(), 4);
}

TEST_F(LanguagesTest, TheLanguageButtonShowsInTheToolbarsRowWhetherThePaneIsOpenOrNot)
{
    keep({ "en-GB", "sv" });
    startUp();
    facets::window(main()).Show();
    ASSERT_TRUE(facets::languages(main()).languageButton);
    const fw::DesktopButton &b = facets::languages(main()).languageButton->button;
    QWidget *window = facets::window(main()).widget();
    // Starts at 550, then goes narrower and wider, so the button has to follow the window's right
    // edge in both directions.
    for (const std::int64_t width : { 550, 300, 700 }) {
        SCOPED_TRACE(width);
        for (const std::int64_t height : { 440, 0 }) {
            facets::window(main()).setWidth(width);
            facets::window(main()).setHeight(height);  // 0: the settings pane closed
            EXPECT_TRUE(b.widget()->isVisibleTo(window));
            // Maps the button's corner into the window's coordinates, because its own position is
            // relative to its parent widget.
            const QRect r(b.widget()->mapTo(window, QPoint(0, 0)), b.widget()->size());
            EXPECT_TRUE(window->rect().contains(r)) << "cut by the window's edge";
            // QRect::right() is the last pixel inside, one less than the edge. At a width of 550
            // it is 545; adding 1 and the gap of 4 gives 550. The 1 added to bottom() below has
            // the same reason.
            EXPECT_EQ(r.right() + 1 + 4, window->width());
            EXPECT_LE(r.bottom() + 1, facets::windowControls(main()).tlbMain.BarHeight())
                << "within the toolbar's row";
        }
    }
    facets::languages(main()).LanguageProfileRemove(QStringLiteral("sv"), true);
    EXPECT_FALSE(b.widget()->isVisibleTo(window)) << "one profile: no button";
}

// The button's press pops up a copy of the bar's profile menu at the window's top right; what
// is chosen there switches as the bar's entry does.
TEST_F(LanguagesTest, TheLanguageButtonPopsUpTheProfileMenuAtTheWindowsTopRight)
{
    keep({ "en-GB", "sv", "de" });
    startUp();
    // Position and width are set to known values because the place expected for the menu is worked
    // out from them.
    facets::window(main()).setLeft(120);
    facets::window(main()).setTop(70);
    facets::window(main()).setWidth(600);
    ASSERT_TRUE(facets::languages(main()).languageButton);
    fw::DesktopButton &b = facets::languages(main()).languageButton->button;

    struct PopUpCase
    {
        const char *choose;  // the tag of the entry chosen; nullptr: closed without a choice
        const char *activeAfter;
        // The number of ChangeLanguage lines expected in the log for this press.
        int switches;
    };
    // The cases run in order on the same app, each starting from the profile the one before left
    // active. Choosing "sv" a second time therefore meets it as already active and logs no switch.
    const PopUpCase cases[] = {
        { "sv", "sv", 1 },
        { "sv", "sv", 0 },  // the active profile again: nothing changes
        { nullptr, "sv", 0 },
        { "en-GB", "en-GB", 1 },
    };
    for (const PopUpCase &c : cases) {
        SCOPED_TRACE(c.choose ? c.choose : "none");
        // Read before the press: a switch moves the check mark, and the menu of the bar would no
        // longer match what was shown.
        const QStringList barEntries = menuTexts();
        int popUps = 0;
        QPoint at;
        QStringList shown;
        // Stands in for the user at the pop-up menu. It notes place and entries and returns the
        // entry to choose, or nullptr for a menu closed without a choice. It refers to variables
        // of this round, so it is set anew in each.
        fw::setMenuChooser([&](fw::DesktopMenuItem &menu, int x, int y) -> fw::DesktopMenuItem * {
            ++popUps;
            at = QPoint(x, y);
            fw::DesktopMenuItem *chosen = nullptr;
            for (int i = 0; i < menu.Count(); ++i) {
                fw::DesktopMenuItem &e = menu.MenuAt(i);
                shown << e.Text() + u'|' + e.Tag().toString() + u'|' + e.Shortcut()
                        + (e.HasCheckMark() ? QStringLiteral("|x") : QString());
                if (c.choose && e.Tag().toString() == QLatin1String(c.choose))
                    chosen = &e;
            }
            EXPECT_NE(&menu, &profileMenu()) << "a copy pops up, not the bar's own menu";
            return chosen;
        });
        log().clear();
        b.Press();
        EXPECT_EQ(popUps, 1);
        // The right edge is 120 + 600 = 720, and the menu opens 4 below the window's top, at 74.
        EXPECT_EQ(at, QPoint(120 + 600, 70 + 4));
        EXPECT_EQ(shown, barEntries) << "the entries of the bar's menu, check mark and Edit...";
        EXPECT_EQ(GlobalMod::state().appLanguage, QLatin1String(c.activeAfter));
        EXPECT_EQ(
            log().lines().filter(QStringLiteral("frmMain.ChangeLanguage")).size(), c.switches);
        EXPECT_EQ(log().failures(), QStringList());
    }
    // The last case switched back to British English, and the title has to follow.
    EXPECT_EQ(facets::languages(main()).languageButton->title(), GB + QStringLiteral(" \u25BE"));
}

TEST_F(LanguagesTest, TheInterfaceLanguageIsOfferedWithWelshAndAChoiceRelaunches)
{
    keep({ "en-GB", "sv" });
    startUp();
    // Without Welsh among the profiles the choice of interface language stays hidden.
    EXPECT_FALSE(facets::windowControls(main()).cboUILanguage.Visible());

    keep({ "cy", "sv" }, QStringLiteral("sv"));
    // The app is already running, so the changed store has to be read again by this call.
    facets::languages(main()).LoadLanguageProfiles();
    ASSERT_TRUE(facets::windowControls(main()).cboUILanguage.Visible());
    EXPECT_TRUE(facets::windowControls(main()).lblUILanguage.Visible());
    // "System default" and one row for each of the two profiles.
    ASSERT_EQ(facets::windowControls(main()).cboUILanguage.RowCount(), 3);
    EXPECT_EQ(facets::windowControls(main()).cboUILanguage.RowTextAt(0),
        QStringLiteral("System default"));
    EXPECT_EQ(facets::windowControls(main()).cboUILanguage.RowTextAt(1), QStringLiteral("Welsh"));
    EXPECT_EQ(
        facets::windowControls(main()).cboUILanguage.RowTagAt(2).toString(), QStringLiteral("sv"));

    // Refilling by code selects "System default" as the system's language is no profile's:
    // no choice of the user's, so nothing is stored and nothing restarts.
    const auto apple = [&] {
        // A missing key and an empty list both come out as an empty list here.
        return store().stringArrayForKey(QStringLiteral("AppleLanguages")).value_or(QStringList());
    };
    // A marker that no row offers. If refilling the list counted as a choice, it would be replaced
    // or removed.
    store().setStringArrayValue(QStringLiteral("AppleLanguages"), { "xx" });
    facets::languages(main()).LoadUILanguageOptions();
    facets::languages(main()).ChangeLanguage(QStringLiteral("cy"));
    EXPECT_EQ(facets::windowControls(main()).cboUILanguage.SelectedRowIndex(), 0);
    EXPECT_EQ(apple(), QStringList({ "xx" }));
    EXPECT_EQ(facets::windowControls(main()).tmrRestart.RunMode(), fw::Timer::RunModes::Off);

    // "System default" is no language of its own: choosing it takes the stored choice away.
    facets::windowControls(main()).cboUILanguage.setSelectedRowIndex(1);
    EXPECT_EQ(apple(), QStringList({ "cy" }));
    facets::windowControls(main()).cboUILanguage.setSelectedRowIndex(0);
    EXPECT_EQ(apple(), QStringList());

    // The user's choice is stored at once, and the relaunch saves before the new instance.
    facets::launch(main()).settingsLoaded = true;
    // Both hooks below write into this list, so it records which ran first. Replacing
    // startNewInstance also means that the relaunch starts no real second program.
    QStringList order;
    facets::launch(main()).closingSteps.push_back({ "test step", [&] {
                                                       order << "saved";
                                                   } });
    facets::launch(main()).startNewInstance = [&] {
        order << "started";
    };
    facets::windowControls(main()).cboUILanguage.setSelectedRowIndex(2);
    EXPECT_EQ(apple(), QStringList({ "sv" }));
    // The timer is set to fire once. The relaunch waits for it, and the test moves its own clock
    // instead of waiting.
    EXPECT_EQ(facets::windowControls(main()).tmrRestart.RunMode(), fw::Timer::RunModes::Single);
    clock().advance(500);
    EXPECT_EQ(order, QStringList({ "saved", "started" }));
    // The first 500 ran the save and the new start; after the second 500 the event loop has ended
    // with code 0.
    clock().advance(500);
    EXPECT_EQ(loopExitCode(), 0);

    // A new instance over the same store shows the chosen language's texts.
    ASSERT_TRUE(macos::NSUserDefaultsMBS::synchronizeAll());
    // The old app goes first, while the store and the global state it may still use exist. Those
    // are then reset, and the new app is made last.
    app.reset();
    macos::NSUserDefaultsMBS::resetAll();
    GlobalMod::resetState();
    // Clears the language set for the first instance, so the Swedish text at the end has to come
    // from the stored choice.
    fw::setInterfaceLanguage({});
    macos::NSUserDefaultsMBS::setStandardIdentifier(QStringLiteral("com.vantrasoftware.Lectavo"));
    app = std::make_unique<App>(App::Options {});
    app->Start();
    EXPECT_EQ(App::strLanguageProfile(), QStringLiteral("Språkprofil"));
}

// An earlier version's files of the profile "en-GB" and its common settings, in the
// Preferences folder.
class LegacyMigrationTest : public LanguagesTest
{
protected:
    void legacy(const QString &suffix, const QByteArray &content)
    {
        // The name is built from the start that belongs to the active profile; legacyCommon below
        // uses the start without a language, for the settings that all profiles share.
        writeBytes(facets::settingsStoring(main()).preferencesFolder.NativePath() + u'/'
                + facets::settingsStoring(main()).prefFileStart + suffix,
            content);
    }
    void legacyCommon(const QString &suffix, const QByteArray &content)
    {
        writeBytes(facets::settingsStoring(main()).preferencesFolder.NativePath() + u'/'
                + facets::settingsStoring(main()).prefFileStartNoLang + suffix,
            content);
    }
    bool legacyExists(const QString &suffix)
    {
        return QFileInfo::exists(facets::settingsStoring(main()).preferencesFolder.NativePath()
            + u'/' + facets::settingsStoring(main()).prefFileStart + suffix);
    }
    QStringList spellings(const QString &file)
    {
        fw::SQLiteDatabase db;
        // Opens a connection of its own to the file, so a test should first let go of the one the
        // app holds.
        db.setDatabaseFile(fw::FolderItem(file));
        db.Connect();
        QStringList out;
        // Sorted by the misspelt word, so the result does not depend on the order in which the
        // rows were added.
        for (fw::RowSet r = db.SelectSQL(
                 QStringLiteral("SELECT error, correction FROM tbl_Spelling ORDER BY error"));
             !r.AfterLastRow(); r.MoveToNextRow())
            out << r.ColumnAt(0).StringValue() + u'=' + r.ColumnAt(1).StringValue();
        return out;
    }
    void makeFixture()
    {
        keep({ "en-GB", "sv" });
        // Comes before the files are written, because their paths are built from this facet's
        // folder and name fields.
        facets::settingsStoring(main()).SetGlobals();
        // Covers both spellings of a truth value, a full colour, a colour without its blue, a line
        // with a second "=" and one with none.
        legacy(".settings",
            "voicename=Vantra Heather\nvoicespeed=180\nstopsentence=TRUE\npause=no\n"
            "highlightred=255\nhighlightgreen=0\nhighlightblue=16\nhomophonered=1\n"
            "homophonegreen=2\ntop=120\nvoicespeed=1=2\nno equals\n");
        // The common file's own keys only: a profile's key found there is none of the profile's.
        legacyCommon(".settings",
            "left=33\npredicttextred=0\npredicttextgreen=0\n"
            "predicttextblue=255\nvoicespeed=150\n");
        // Names German, which the stored list above does not have, so the test can tell that this
        // file was read.
        legacyCommon(".languageProfiles.ini", "selected=en-GB\nlist=en-GB,sv,de\n");
        legacy(".pronounce.txt", "gif=jiff\n");
        // The last line has no "=" and gives no entry; two corrections are expected from the three
        // lines.
        legacy(".spellings.txt", "teh=the\nit's=its\nnothing\n");
        legacy(".homophones.xml",
            "<homophones><homophone ignore=\"false\"><key>bare</key><description>uncovered"
            "</description><related>bare, bear</related></homophone></homophones>");
        legacy(".spellingsReport.xml", "<report/>");
        // The part between ".prediction." and ".xml" is the dictionary's name, here with a space
        // in it.
        legacy(".prediction.Science Words.xml",
            "<words><word score=\"7\"><text>atom</text><next score=\"3\">bomb</next></word>"
            "</words>");
        // Another profile's files and strangers stay.
        writeBytes(facets::settingsStoring(main()).preferencesFolder.NativePath() + u'/'
                + facets::settingsStoring(main()).prefFileStartNoLang + ".en-GB-x.pronounce.txt",
            "x");
        writeBytes(
            facets::settingsStoring(main()).preferencesFolder.NativePath() + "/other.pronounce.txt",
            "y");
    }
};

TEST_F(LegacyMigrationTest, AnEarlierVersionsFilesMigrateOnceIntoTheStoreAndTheProfileFolder)
{
    makeFixture();
    startUp();
    // The store began with two profiles; "de" can only have come from the old list.
    EXPECT_EQ(facets::languages(main()).languageProfileList,
        std::vector<QString>({ "en-GB", "sv", "de" }));
    const QVariantMap gb
        = store().dictionaryForKey(QStringLiteral("en-GB")).value_or(QVariantMap());
    EXPECT_EQ(gb.value(QStringLiteral("voicename")), QVariant(QStringLiteral("Vantra Heather")));
    // Its later line holds a further "=" and is left out.
    EXPECT_EQ(gb.value(QStringLiteral("voicespeed")).toLongLong(), 180);
    // "TRUE" and "no" must arrive as real truth values and not as texts.
    EXPECT_EQ(gb.value(QStringLiteral("stopsentence")), QVariant(true));
    EXPECT_EQ(gb.value(QStringLiteral("pause")), QVariant(false));
    // The three old numbers become one hexadecimal value after a leading 00: red 255 is ff, green
    // 0 is 00 and blue 16 is 10.
    EXPECT_EQ(store().stringForKey(QStringLiteral("highlightcolour")).toLower(),
        QStringLiteral("&h00ff0010"));
    // Red 1 and green 2 would start the value with "&h000102". The key may be absent or hold
    // another colour, but not one made from the incomplete parts.
    EXPECT_FALSE(store().objectForKey(QStringLiteral("homophonecolour")).isValid()
        && store().stringForKey(QStringLiteral("homophonecolour")).startsWith("&h000102"))
        << "a colour without its blue is not stored";
    EXPECT_EQ(store().stringForKey(QStringLiteral("predicttextcolour")).toLower(),
        QStringLiteral("&h000000ff"));
    EXPECT_EQ(store().integerForKey(QStringLiteral("left")), 33);
    EXPECT_TRUE(store().boolForKey(QStringLiteral("hasconvertedalanguagealready")));
    EXPECT_FALSE(store().boolForKey(QStringLiteral("ShowFont")));

    EXPECT_EQ(readBytes(profile(QStringLiteral("pronounce.txt"))), QByteArray("gif=jiff\n"));
    // The migrated list must also have reached the control, so the files have to be moved before
    // the profile is loaded.
    EXPECT_TRUE(pronounceWords().contains(QStringLiteral("gif")));
    EXPECT_EQ(readBytes(profile(QStringLiteral("spellingsReport.xml"))), QByteArray("<report/>"));
    // Lets go of the app's connection before the test opens the same database file.
    facets::settingsLoading(main()).spellingDB.reset();
    // The apostrophe in "it's" has to survive being written to the database.
    EXPECT_EQ(
        spellings(profile(QStringLiteral("Spellings.db"))), QStringList({ "it's=its", "teh=the" }));
    EXPECT_TRUE(QFileInfo::exists(profile(QStringLiteral("Prediction/Science Words.db"))));
    // Each old file is removed once its content has been taken over, while the stranger checked
    // below stays.
    for (const char *suffix : { ".settings", ".pronounce.txt", ".spellings.txt", ".homophones.xml",
             ".spellingsReport.xml", ".prediction.Science Words.xml" })
        EXPECT_FALSE(legacyExists(QLatin1String(suffix))) << suffix;
    EXPECT_TRUE(QFileInfo::exists(
        facets::settingsStoring(main()).preferencesFolder.NativePath() + "/other.pronounce.txt"));

    // Once only: what the user changes afterwards is not overwritten by a second load.
    setProfile(QStringLiteral("voicespeed"), 222);
    // Loads again over a profile changed by the user. A value of 180 here would mean that the old
    // settings had been applied a second time.
    load();
    EXPECT_EQ(store()
                  .dictionaryForKey(QStringLiteral("en-GB"))
                  .value_or(QVariantMap())
                  .value(QStringLiteral("voicespeed"))
                  .toLongLong(),
        222);
}

// Earlier versions wrote their dictionaries in Latin-1 and UTF-16 as well as UTF-8, each saying
// so in its declaration.
TEST_F(LegacyMigrationTest, OlderDictionariesAreConvertedInTheEncodingTheyDeclare)
{
    makeFixture();
    // é and ä are stored as different bytes in the two encodings, so a file read in the wrong one
    // would not give these words back.
    const QString words = QString::fromUtf8("<words><word score=\"4\"><text>café</text>"
                                            "<next score=\"2\">Märchen</next></word></words>");
    const auto written = [&](const char *declared, QStringConverter::Encoding encoding) {
        // UTF-16 in a declaration does not name the byte order, so the byte order mark has to
        // supply it. Latin-1 has no such mark, and none is written for it.
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(declared))
            + words));
    };
    legacy(".prediction.Latin.xml", written("ISO-8859-1", QStringConverter::Latin1));
    legacy(".prediction.Wide.xml", written("UTF-16", QStringConverter::Utf16LE));
    startUp();
    for (const char *name : { "Latin", "Wide" }) {
        SCOPED_TRACE(name);
        // The old file disappears after it has been converted, so its absence is the first sign of
        // success.
        EXPECT_FALSE(legacyExists(QStringLiteral(".prediction.%1.xml").arg(QLatin1String(name))));
        fw::SQLiteDatabase db;
        db.setDatabaseFile(
            fw::FolderItem(profile(QStringLiteral("Prediction/%1.db").arg(QLatin1String(name)))));
        ASSERT_NO_THROW(db.Connect());
        // Joins a word to its follower by the word's text, so one row shows that both tables were
        // filled and that they fit together.
        fw::RowSet r = db.SelectSQL(QStringLiteral(
            "SELECT p.text, p.score, n.nextWord FROM tbl_Prediction p JOIN tbl_NextWord n ON "
            "n.prevWord = p.text"));
        ASSERT_FALSE(r.AfterLastRow());
        EXPECT_EQ(r.ColumnAt(0).StringValue(), QString::fromUtf8("café"));
        // This is the word's own score, 4; the follower's score of 2 is not selected.
        EXPECT_EQ(r.ColumnAt(1).IntegerValue(), 4);
        EXPECT_EQ(r.ColumnAt(2).StringValue(), QString::fromUtf8("Märchen"));
    }
}

TEST_F(LegacyMigrationTest, AFailedStepLosesNothingAndIsTriedAgain)
{
    makeFixture();
    // The profile has its own pronunciation list: the old one stays beside it.
    writeBytes(profile(QStringLiteral("pronounce.txt")), "own=mine\n");
    // A prediction dictionary that cannot be read stays for another try.
    legacy(".prediction.Broken.xml", "<words><word");
    // A spelling database that cannot take the list: the list stays.
    writeBytes(profile(QStringLiteral("Spellings.db")), "not a database");
    startUp();
    // The profile's own file wins and is not merged with the old one, which is kept as the next
    // line checks.
    EXPECT_EQ(readBytes(profile(QStringLiteral("pronounce.txt"))), QByteArray("own=mine\n"));
    EXPECT_TRUE(legacyExists(QStringLiteral(".pronounce.txt")));
    EXPECT_TRUE(legacyExists(QStringLiteral(".prediction.Broken.xml")));
    // The dictionary that could not be read must not leave a half-made database behind.
    EXPECT_FALSE(QFileInfo::exists(profile(QStringLiteral("Prediction/Broken.db"))));
    EXPECT_TRUE(legacyExists(QStringLiteral(".spellings.txt")));
    // With the spelling database unusable, the list of homophones stays in place as well.
    EXPECT_TRUE(legacyExists(QStringLiteral(".homophones.xml")));
    // The failed steps do not hold up the others: the old settings were taken over and their file
    // removed.
    EXPECT_FALSE(legacyExists(QStringLiteral(".settings")));
}

}  // namespace
