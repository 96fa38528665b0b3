/*
 * Checks two AppKit counterparts against Qt: the pair of row colours must come from the
 * application's palette, and a bundle's icon must be its own picture scaled to the asked size or,
 * without one, a drawn generic icon.
 */
#include "platform/framework/Error.h"
#include "platform/macos/AppKitMBS.h"
#include "support/Fixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QPalette>

namespace {

class AppKitTest : public testsupport::LectavoTest
{ };

TEST_F(AppKitTest, TheRowColoursAreThePalettesPair)
{
    const auto colours = macos::NSColorMBS::alternatingContentBackgroundColors();
    ASSERT_TRUE(colours);
    ASSERT_EQ(colours->size(), 2u);
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(colours->at(0), fw::Color::fromQColor(palette.color(QPalette::Base)));
    EXPECT_EQ(colours->at(1), fw::Color::fromQColor(palette.color(QPalette::AlternateBase)));
}

TEST_F(AppKitTest, ABundleShowsItsOwnPictureAndOtherwiseAGenericIcon)
{
    const QString bundle = path(QStringLiteral("Painted.app"));
    ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents/Resources")));
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(bundle + QStringLiteral("/Contents/Resources/AppIcon.png")));
    // The picture is 16 pixels wide and 48 are asked for, so the size check also proves that small
    // pictures are scaled up.
    const QImage own = macos::IconMBS(fw::FolderItem(bundle), 48);
    EXPECT_EQ(own.size(), QSize(48, 48));
    EXPECT_EQ(own.pixelColor(24, 24), QColor(255, 0, 0));

    // Plain.app is not created on disk, so a path with no bundle behind it still yields an icon.
    const QImage generic = macos::IconMBS(fw::FolderItem(path(QStringLiteral("Plain.app"))), 32);
    EXPECT_EQ(generic.size(), QSize(32, 32));
    EXPECT_EQ(generic.pixelColor(0, 0).alpha(), 0) << "rounded corners";
    EXPECT_GT(generic.pixelColor(4, 16).blue(), 150);

    // The bundle in the second call is a good one, so its zero size alone must raise.
    EXPECT_THROW(macos::IconMBS(fw::FolderItem(), 32), fw::NilObjectError);
    EXPECT_THROW(macos::IconMBS(fw::FolderItem(bundle), 0), fw::Error);
}

}  // namespace
