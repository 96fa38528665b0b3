// The pictures of the pop-up menus and of the tray menu are shipped: each entry the program
// builds with a picture name gets its picture, in the light and the dark appearance. And
// pictures of those menus, light and dark, written to the build's screenshots/ for a look.
#include "ShellTestSupport.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "platform/framework/Appearance.h"
#include "reading/ToolbarFacet.h"
#include "support/Screenshots.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

using shelltest::ShellTest;

class MenuPicturesTest : public ShellTest
{
protected:
    // After the start-up, the tray with every entry the edition can show: scanning available,
    // every toolbar button shown, two profiles.
    fw::DesktopMenuItem &trayMenu(LectavoType edition, bool predicting)
    {
        fw::StatusItem::setModelTrayForTesting(true);
        start(edition);
        launch();
        OcravoMod::state().scanningAvailable = true;
        record();
        recorder.predicting = predicting;
        recorder.profiles = { "en-GB", "sv" };
        GlobalMod::state().appLanguage = QStringLiteral("en-GB");
        frmMain &w = main();
        facets::toolbarChoices(w).toolScanShowing = facets::toolbarChoices(w).toolDictateShowing
            = facets::toolbarChoices(w).toolHomophonesShowing
            = facets::toolbarChoices(w).toolCheckShowing
            = facets::toolbarChoices(w).toolPredictShowing
            = facets::toolbarChoices(w).toolSaveAudioShowing
            = facets::toolbarChoices(w).toolPlayShowing = true;
        app->CreateStatusItem(false);
        EXPECT_TRUE(app->mainStatusItem);
        return *app->mainStatusItem->Menu();
    }
};

// The tray menu's entries that show a picture, by tag: scanning (11, and 111 to 113 in its
// submenu), Dictate, Check, Predict, Save Audio, Homophones, Settings, Show toolbar and Quit.
// The language profiles (39, and 40 on in its submenu) show none.
bool trayEntryHasPicture(std::int64_t tag)
{
    return (tag >= 11 && tag <= 20) || (tag >= 111 && tag <= 113);
}

void expectTrayPictures(fw::DesktopMenuItem &menu, int &checked)
{
    for (int i = 0; i < menu.Count(); ++i) {
        fw::DesktopMenuItem &entry = menu.MenuAt(i);
        const std::int64_t tag = entry.Tag().toLongLong();
        const std::string what = entry.Text().toStdString();
        if (trayEntryHasPicture(tag)) {
            EXPECT_FALSE(entry.Icon().isNull()) << what << " has no picture";
            EXPECT_TRUE(entry.Icon().isTemplate()) << what << " is drawn for one appearance";
            ++checked;
        } else if (tag >= 39) {
            EXPECT_TRUE(entry.Icon().isNull()) << what;
        }
        expectTrayPictures(entry, checked);
    }
}

TEST_F(MenuPicturesTest, EveryEntryOfThePopUpMenusButTheSeparatorsHasItsPicture)
{
    for (bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        fw::setDarkModeOverride(dark);
        start(LectavoType::Main);
        launch();  // the start-up sets the pictures of the appearance
        facets::toolbar(main()).RefreshToolbarIcons();
        int checked = 0;
        for (const QString &source : LectavoMenu::popupSourceNames()) {
            fw::DesktopMenuItem &popup = menu().item(source);
            for (int i = 0; i < popup.Count(); ++i) {
                fw::DesktopMenuItem &entry = popup.MenuAt(i);
                if (entry.isSeparator())
                    continue;
                EXPECT_FALSE(entry.Icon().isNull()) << entry.Name().toStdString();
                ++checked;
            }
        }
        EXPECT_EQ(checked, 20);
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
        // The size and spacing entries have a form for each appearance; the others are drawn
        // in the menu's colour.
        const fw::Picture increase = menu().item(QStringLiteral("mnuPopupIncFont")).Icon();
        EXPECT_FALSE(increase.isTemplate());
        EXPECT_EQ(
            increase.image(), fw::Picture::Named(QStringLiteral("increasefont"), dark).image());
        EXPECT_TRUE(menu().item(QStringLiteral("mnuPopupFont1")).Icon().isTemplate());
        app.reset();
    }
}

TEST_F(MenuPicturesTest, AMenuOpenedRightAfterTheStartUpShowsItsPicturesReadThen)
{
    // The program's pictures, copied where the test can change one after the start-up.
    const QString shipped = fw::Picture::resourceFolder();
    const QString folder = root() + QStringLiteral("/Pictures");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &name : QDir(shipped).entryList({ QStringLiteral("*.png") }, QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped + u'/' + name, folder + u'/' + name));
    fw::Picture::setResourceFolder(folder);
    start(LectavoType::Main);
    launch();
    // The Check entry's picture, drawn in one colour after the start-up.
    QImage marked(
        QImage(folder + QStringLiteral("/check_small.png")).size(), QImage::Format_ARGB32);
    ASSERT_FALSE(marked.isNull());
    marked.fill(QColor(0, 200, 0));
    ASSERT_TRUE(marked.save(folder + QStringLiteral("/check_small.png")));

    // The menu as its opening fills it.
    fw::DesktopMenuItem &homophones = menu().item(QStringLiteral("mnuPopupHomophones"));
    for (int i = 0; i < homophones.Count(); ++i)
        homophones.MenuAt(i).setVisible(true);
    QMenu shown;
    fw::detail::fillQMenu(shown, homophones);
    int withPictures = 0;
    for (QAction *action : shown.actions()) {
        if (action->isSeparator())
            continue;
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        withPictures += action->icon().isNull() ? 0 : 1;
    }
    EXPECT_EQ(withPictures, homophones.Count());
    const fw::Picture check = menu().item(QStringLiteral("mnuPopupHomophonesCheck")).Icon();
    EXPECT_EQ(check.image().pixelColor(1, 1).rgb(), QColor(0, 200, 0).rgb())
        << "read as the file was when the menu opened, not when the menus were made";
    app.reset();
}

TEST_F(MenuPicturesTest, EveryEntryOfTheTrayMenuButTheProfilesHasItsPicture)
{
    struct Case
    {
        LectavoType edition;
        bool predicting;
        int withPictures;
    };
    // The main edition has the Scan submenu; the SE edition one Scan from Screen entry.
    for (const Case &c : { Case { LectavoType::Main, false, 12 },
             Case { LectavoType::Main, true, 12 }, Case { LectavoType::SE, false, 9 } }) {
        SCOPED_TRACE(int(c.edition));
        fw::DesktopMenuItem &tray = trayMenu(c.edition, c.predicting);
        int checked = 0;
        expectTrayPictures(tray, checked);
        EXPECT_EQ(checked, c.withPictures);
        ASSERT_TRUE(app->predictStatusMenuItem);
        EXPECT_EQ(app->predictStatusMenuItem->Icon().image(),
            LectavoMenu::picture(c.predicting ? QStringLiteral("predict_on_small")
                                              : QStringLiteral("predict_off_small"))
                .image());
        EXPECT_FALSE(app->mainStatusItem->Image().isNull());
        ASSERT_TRUE(app->playStatusItem);
        EXPECT_FALSE(app->playStatusItem->Image().isNull());
        app.reset();
    }
}

// A desktop's light and dark menu colours.
QPalette menuPalette(bool dark)
{
    QPalette p;
    const QColor window = dark ? QColor(0x2A, 0x2A, 0x2E) : QColor(0xF6, 0xF6, 0xF6);
    const QColor text = dark ? QColor(0xEE, 0xEE, 0xF0) : QColor(0x1C, 0x1C, 0x1E);
    for (QPalette::ColorRole role : { QPalette::Window, QPalette::Base, QPalette::Button })
        p.setColor(role, window);
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(role, text);
    p.setColor(QPalette::Highlight, QColor(0x2F, 0x6F, 0xD0));
    p.setColor(QPalette::HighlightedText, Qt::white);
    const QColor disabled = dark ? QColor(0x8A, 0x8A, 0x90) : QColor(0x8E, 0x8E, 0x93);
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

void writeMenuPicture(fw::DesktopMenuItem &item, bool dark, const QString &file)
{
    QMenu menu;
    menu.setPalette(menuPalette(dark));
    fw::detail::fillQMenu(menu, item);
    menu.adjustSize();
    testsupport::writeScreenshot(
        &menu, file + (dark ? QStringLiteral("-dark.png") : QStringLiteral(".png")));
}

TEST_F(MenuPicturesTest, TheMenusRenderWithTheirPicturesInBothAppearances)
{
    for (bool dark : { false, true }) {
        fw::setDarkModeOverride(dark);
        fw::DesktopMenuItem &tray = trayMenu(LectavoType::Main, true);
        writeMenuPicture(tray, dark, QStringLiteral("menu-tray"));
        for (const QString &source : LectavoMenu::popupSourceNames()) {
            // Every entry, as with the OCR application installed and Word in front.
            fw::DesktopMenuItem &popup = menu().item(source);
            for (int i = 0; i < popup.Count(); ++i)
                popup.MenuAt(i).setVisible(true);
            writeMenuPicture(popup, dark, QStringLiteral("menu-") + source);
        }
        app.reset();
    }
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

}  // namespace
