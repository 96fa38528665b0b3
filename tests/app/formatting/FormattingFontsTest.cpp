// The Font menus' three entries over the fonts installed: each offers the first installed face
// of its part, repeats no other entry's family, and applies that face in the document; a font
// asked for by a name that is not installed gets the face of its part. Fonts come from the
// tests' own configurations, never from the machine's.
#include "formatting/FormattingFonts.h"

#include "app/support/AppFixture.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "formatting/FormattingFacet.h"
#include "input/InputFacet.h"
#include "platform/apps/docapps/WordApplication.h"
#include "platform/framework/InstalledFonts.h"
#include "platform/framework/Menu.h"
#include "platform/macos/ScriptHost.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TestFont;

class FormattingFontsTest : public apptest::AppTest
{
protected:
    // The program started over exactly these fonts, with a Word document in front.
    void startWith(std::initializer_list<TestFont> fonts)
    {
        app.reset();
        QString why;
        const QString configuration
            = testsupport::makeFontConfiguration(path(QStringLiteral("fonts")), fonts, &why);
        ASSERT_FALSE(configuration.isEmpty()) << why.toStdString();
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        fw::setFontConfigurationFile(configuration);
        fontchoices::forget();
        macos::unregisterAllScriptableApplications();
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        word = std::make_shared<docapps::WordApplication>();
        macos::registerScriptableApplication(word);
        startApp();
        app->StageCode = 0;
        facets::installedSoftware(main()).wordExists = true;
        facets::wordBridge(main()).InitWordAppleScript();
        ASSERT_TRUE(facets::wordBridge(main()).initialisedWordScript);
        word->open(QStringLiteral("Doc"), QStringLiteral("One two three."));
        facets::input(main()).currentApplicationType = LectavoMod::CurrentApplications::Word;
    }
    // "text" of a shown entry, "-" for a hidden one; the Writing menu's and the pop-up's agree.
    QString entry(int i)
    {
        fw::DesktopMenuItem &item = app->menu().item(fontchoices::menuItemName(i));
        fw::DesktopMenuItem &popup = app->menu().item(fontchoices::popupItemName(i));
        EXPECT_EQ(item.Text(), popup.Text());
        EXPECT_EQ(item.Visible(), popup.Visible());
        return item.Visible() ? item.Text() : QStringLiteral("-");
    }
    // The font the document shows after the user chooses the Writing menu's entry.
    QString chosen(int i)
    {
        word->select(0, 0);
        // Word in front: the toolbar's status shows the Font submenu and enables its entries.
        app->menu().setVisible(QStringLiteral("mnuFont"), true);
        fw::DesktopMenuItem &item = app->menu().item(fontchoices::menuItemName(i));
        item.setAutoEnabled(true);
        EXPECT_TRUE(fw::dispatchMenuChoice(item));
        return word->document.format(0).font;
    }

    std::shared_ptr<docapps::WordApplication> word;
};

TEST_F(FormattingFontsTest, EachEntryOffersAndAppliesTheInstalledFaceOfItsPart)
{
    struct Case
    {
        const char *what;
        std::initializer_list<TestFont> fonts;
        QStringList shown;  // the three entries' texts, "-" for one not offered
        QStringList applied;  // the font each shown entry gives the document, "-" hidden ones
    };
    const Case cases[] = {
        { "the set-up's fonts",
            { TestFont::ComicNeue, TestFont::DejaVuSans, TestFont::LiberationSans },
            { "Comic Neue", "DejaVu Sans", "Liberation Sans" },
            { "Comic Neue", "DejaVu Sans", "Liberation Sans" } },
        { "OpenDyslexic for the informal hand; no Arial of any kind",
            { TestFont::OpenDyslexic, TestFont::DejaVuSans },
            { "OpenDyslexic", "DejaVu Sans", "-" }, { "OpenDyslexic", "DejaVu Sans", "-" } },
        { "only DejaVu Sans", { TestFont::DejaVuSans }, { "-", "DejaVu Sans", "-" },
            { "-", "DejaVu Sans", "-" } },
        { "Comic Neue before OpenDyslexic",
            { TestFont::OpenDyslexic, TestFont::ComicNeue, TestFont::DejaVuSans,
                TestFont::LiberationSans },
            { "Comic Neue", "DejaVu Sans", "Liberation Sans" },
            { "Comic Neue", "DejaVu Sans", "Liberation Sans" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startWith(c.fonts);
        QStringList shown;
        for (int i = 0; i < fontchoices::kEntries; ++i)
            shown.append(entry(i));
        EXPECT_EQ(shown.join('|').toStdString(), c.shown.join('|').toStdString());
        QStringList applied;
        for (int i = 0; i < fontchoices::kEntries; ++i)
            applied.append(shown[i] == QLatin1String("-") ? shown[i] : chosen(i));
        EXPECT_EQ(applied.join('|').toStdString(), c.applied.join('|').toStdString());
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
    }
}

// The program looks the faces up on a thread of its own during the launch timer's wait, when
// its main thread idles, and its launch names the entries, before any window shows; a look-up
// after forget() looks again.
TEST_F(FormattingFontsTest, TheFacesLookedUpDuringTheLaunchWaitAreTheOnesTheMenusShow)
{
    QString why;
    const QString configuration = testsupport::makeFontConfiguration(
        path(QStringLiteral("fonts")), { TestFont::OpenDyslexic, TestFont::DejaVuSans }, &why);
    ASSERT_FALSE(configuration.isEmpty()) << why.toStdString();
    app.reset();
    fw::setFontConfigurationFile(configuration);
    fontchoices::forget();
    App::Options options;
    options.fontsDuringLaunch = true;
    startApp(options);
    EXPECT_FALSE(fontchoices::lookUpAhead()) << "one look-up at a time";
    EXPECT_TRUE(log().lines().filter(QStringLiteral("Fonts: none of Arial")).isEmpty())
        << "not taken before the launch";
    clock().advance(1000);  // the launch timer
    ASSERT_TRUE(facets::launch(main()).programLoaded);
    QStringList shown;
    for (int i = 0; i < fontchoices::kEntries; ++i)
        shown.append(entry(i));
    EXPECT_EQ(shown.join('|').toStdString(), "OpenDyslexic|DejaVu Sans|-");
    EXPECT_FALSE(fontchoices::lookUpAhead()) << "looked up already";
    // Its log lines are written as the launch takes the answer.
    EXPECT_EQ(log().lines().filter(QStringLiteral("Fonts: none of Arial")).size(), 1)
        << log().lines().join('\n').toStdString();

    startWith({ TestFont::ComicNeue, TestFont::DejaVuSans, TestFont::LiberationSans });
    shown.clear();
    for (int i = 0; i < fontchoices::kEntries; ++i)
        shown.append(entry(i));
    EXPECT_EQ(shown.join('|').toStdString(), "Comic Neue|DejaVu Sans|Liberation Sans");
}

// A name from before (a stored choice, a command given by name) still applies: as itself where
// it is installed, as the installed face of its part where not; any other name as it is.
TEST_F(FormattingFontsTest, ANameNotInstalledGetsTheInstalledFaceOfItsPart)
{
    startWith({ TestFont::ComicNeue, TestFont::OpenDyslexic, TestFont::DejaVuSans,
        TestFont::LiberationSans });
    const struct
    {
        const char *asked;
        const char *applied;
    } cases[] = {
        { "Arial", "Liberation Sans" },
        { "arial", "Liberation Sans" },
        { "Arimo", "Liberation Sans" },
        { "Comic Sans MS", "Comic Neue" },
        { "Andika", "Comic Neue" },
        { "OpenDyslexic", "OpenDyslexic" },  // installed: itself, not its entry's face
        { "Trebuchet MS", "DejaVu Sans" },
        { "liberation sans", "Liberation Sans" },  // as the font names itself
        { "Some Other Font", "Some Other Font" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        word->select(0, 0);
        facets::formatting(main()).SetFont(QLatin1String(c.asked));
        EXPECT_EQ(word->document.format(0).font.toStdString(), c.applied);
    }

    // Where no face of the part is installed, the readable sans the system gives.
    startWith({ TestFont::DejaVuSans });
    for (const char *asked : { "Comic Sans MS", "Arial" }) {
        SCOPED_TRACE(asked);
        word->select(0, 0);
        facets::formatting(main()).SetFont(QLatin1String(asked));
        EXPECT_EQ(word->document.format(0).font.toStdString(), "DejaVu Sans");
    }
    EXPECT_EQ(log()
                  .lines()
                  .filter(QStringLiteral("Fonts: none of Comic Sans MS, Comic Neue, "
                                         "OpenDyslexic, Andika is installed; its entry "
                                         "is not offered"))
                  .size(),
        1)
        << log().lines().join('\n').toStdString();
}

// No font at all: the entries keep the names first chosen, and the document's application puts
// in what it has.
TEST_F(FormattingFontsTest, WithNoFontAtAllTheEntriesKeepTheirNames)
{
    startWith({});
    QStringList shown;
    for (int i = 0; i < fontchoices::kEntries; ++i)
        shown.append(entry(i));
    EXPECT_EQ(shown.join('|').toStdString(), "Comic Sans MS|Trebuchet MS|Arial");
    EXPECT_EQ(chosen(2).toStdString(), "Arial");
}

}  // namespace
