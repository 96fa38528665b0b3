// Offscreen pictures of the splash window while the start-up runs and of the toolbar window
// once it is shown, written to the build folder's screenshots/ for a look by eye.
#include "ShellTestSupport.h"
#include "mainwindow/WindowLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using shelltest::ShellTest;

// How many different colours a picture holds, up to limit: a window that drew nothing is one.
int colours(const QImage &image, int limit = 16)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height() && seen.size() < limit; y += 2)
        for (int x = 0; x < image.width() && seen.size() < limit; x += 2)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

QImage grab(fw::DesktopWindow &window)
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return window.contentWidget()->grab().toImage();
}

TEST_F(ShellTest, TheSplashAndTheToolbarWindowRenderToPictures)
{
    const QString folder = QStringLiteral(LECTAVO_BUILD_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    start(LectavoType::Main);

    frmSplash &splash = frmSplash::shared();
    splash.SetLoadingText(App::strLoadingSettings());
    const QImage splashShot = grab(splash);
    ASSERT_FALSE(splashShot.isNull());
    EXPECT_EQ(splashShot.width(), splash.Width());
    EXPECT_EQ(splashShot.height(), splash.Height());
    EXPECT_GT(colours(splashShot), 2) << "the splash drew nothing";
    EXPECT_TRUE(splashShot.save(folder + "/splash.png"));

    launch();
    ASSERT_TRUE(facets::window(main()).Visible());
    // The whole window: its menu bar and toolbar as well as the settings pane below them.
    grab(facets::window(main()));
    const QImage mainShot = facets::window(main()).contentWidget()->window()->grab().toImage();
    ASSERT_FALSE(mainShot.isNull());
    EXPECT_GE(mainShot.width(), facets::window(main()).Width());
    EXPECT_GT(mainShot.height(), facets::window(main()).Height());
    EXPECT_GT(colours(mainShot), 2) << "the toolbar window drew nothing";
    EXPECT_TRUE(mainShot.save(folder + "/main-window.png"));
}

}  // namespace
