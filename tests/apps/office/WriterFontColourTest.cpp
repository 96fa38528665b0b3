// The Font Colour command over a Writer document: the colour panel, a window of the program's,
// takes the front, and the colour chosen in it lands in the Writer document that was in front
// when the command began, read back over UNO.
#include "WordDrivers.h"
#include "app/support/AppFixture.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "core/MyNSColorPanelMBS.h"
#include "formatting/FormattingFacet.h"
#include "input/FrontApplicationTracking.h"
#include "input/InputFacet.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Toolbar.h"
#include "platform/macos/FrontApplication.h"
#include "platform/macos/ScriptHost.h"
#include "reading/ToolbarFacet.h"

#include <QDialogButtonBox>
#include <QPushButton>

namespace {

using docapps::Rgb;
using Apps = LectavoMod::CurrentApplications;

class WriterFontColourTest : public apptest::AppTest
{
protected:
    void TearDown() override
    {
        tracker.reset();
        app.reset();
        driver.reset();
        AppTest::TearDown();
    }
    frmMain &w() { return app->mainWindow(); }

    std::unique_ptr<officetest::WordDriver> driver;
    macos::ManualFrontApplicationSource source;
    std::unique_ptr<MyCarbonApplicationEventsMBS> tracker;
};

TEST_F(WriterFontColourTest, TheColourLandsInTheWriterDocumentThatWasInFront)
{
    const QString text = QStringLiteral("One two three. Four five.");
    driver = officetest::makeWriterDriver();
    QString why;
    if (!driver->open(text, why))
        GTEST_SKIP() << why.toStdString();
    macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
    macos::registerScriptableApplication(driver->application());
    startApp();
    app->StageCode = 0;
    facets::launch(w()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
    facets::launch(w()).loading = false;
    facets::installedSoftware(w()).wordExists = true;
    facets::toolbar(w()).LoadToolbar();
    facets::wordBridge(w()).InitWordAppleScript();
    ASSERT_TRUE(facets::wordBridge(w()).initialisedWordScript);
    tracker = std::make_unique<MyCarbonApplicationEventsMBS>(w());
    tracker->Listen(source);
    facets::formatting(w()).cPanel = std::make_shared<MyNSColorPanelMBS>();
    facets::formatting(w()).cPanel->setContinuous(true);
    MyNSColorPanelMBS &panel = *facets::formatting(w()).cPanel;

    // The user selects "two" in Writer, presses the toolbar's Font button and chooses Font
    // Colour; the panel comes up and the window manager reports the program in front.
    source.switchTo(QStringLiteral("Microsoft Word"));
    driver->select(4, 7);
    fw::setMenuChooser([](fw::DesktopMenuItem &menu, int, int) {
        return menu.FindItem(QStringLiteral("mnuPopupFontColour"));
    });
    fw::DesktopToolbarButton button;
    button.setName(QStringLiteral("toolFont"));
    facets::toolbar(w()).tlbMain_Pressed(button);
    fw::setMenuChooser(nullptr);
    ASSERT_TRUE(panel.Visible());
    const QString self = GlobalMod::state().appTitle;
    for (const QString &front : { self, QString(), self })
        source.switchTo(front);
    ASSERT_NE(facets::input(w()).currentApplicationType, Apps::Word);

    // A colour, then OK.
    panel.pick(fw::Color::RGB(200, 30, 60));
    auto *buttons = panel.widget()->findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(panel.Visible());

    const Rgb picked { 200 * 257, 30 * 257, 60 * 257 };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i >= 4 && i < 7)
            EXPECT_EQ(driver->format(i).colour, picked) << i;
        else
            EXPECT_TRUE(driver->automaticColour(i)) << i;
    }
    EXPECT_EQ(driver->text(), text + QLatin1Char('\r'));
    // This program has no toolbar list to place the panel under the Font button by; anything
    // else that failed counts.
    QStringList failures = log().failures();
    failures.removeIf([](const QString &line) {
        return line.startsWith(QLatin1String("frmMain.GetLeftOfToolbarButtonNumber Error ("));
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
