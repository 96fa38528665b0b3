// The word pictures are read from disk once: a word shown again, with a picture or without one,
// is served from what was kept, even when its file has changed or gone since; the settings
// loading (at start and at a change of profile), a change of the map or of the picture folder,
// and a change of the appearance make the next show read the disk again. The bounded store
// forgets the least recently used first.
#include "prediction/WordPictureCache.h"

#include "app/mainwindow/SettingsLoadingFixture.h"
#include "app/support/PictureFolder.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"

#include <QFile>
#include <QImage>

#include <optional>

namespace {

class WordPictureCacheTest : public loadtest::SettingsLoadingTest
{
protected:
    void SetUp() override
    {
        SettingsLoadingTest::SetUp();
        pictureFolder.emplace(path(QStringLiteral("Pictures")), false);
        canvas = &window.AddControl<fw::DesktopCanvas>(QStringLiteral("cnvPicture"));
    }
    void TearDown() override
    {
        fw::setDarkModeOverride(std::nullopt);
        pictureFolder.reset();
        SettingsLoadingTest::TearDown();
    }

    // A 20 × 10 black picture with a red pixel at (redX, 1).
    void picture(const QString &name, int redX)
    {
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(QColor(0, 0, 0));
        image.setPixelColor(redX, 1, QColor(255, 0, 0));
        ASSERT_TRUE(image.save(pictureFolder->path() + u'/' + name + QStringLiteral(".png")));
    }
    // What word shows in the prediction window's way (centred, inverted in the dark): "-" for
    // an emptied and hidden canvas, else where the red pixel is and the colour of the corner
    // above and left of it.
    QString shown(const QString &word)
    {
        canvas->setVisible(false);
        canvas->setBackdrop({});
        main().ShowPicture(word, *canvas, false);
        if (!canvas->Visible() && canvas->Backdrop().isNull())
            return QStringLiteral("-");
        const QImage image = canvas->Backdrop().image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(255, 0, 0))
                    return QStringLiteral("red at %1,%2, %3")
                        .arg(x)
                        .arg(y)
                        .arg(image.pixelColor(x - 1, y - 1).name());
        return QStringLiteral("no red");
    }

    std::optional<apptest::PictureFolder> pictureFolder;
    fw::DesktopWindow window;
    fw::DesktopCanvas *canvas = nullptr;
};

TEST_F(WordPictureCacheTest, AWordShownAgainIsNotReadAgainUntilTheMapIsLoadedAgain)
{
    load();
    picture(QStringLiteral("house"), 1);
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"));
    EXPECT_EQ(shown(QStringLiteral("bird")), QStringLiteral("-"));

    // Changed and made on disk: the second page shows what the first did.
    picture(QStringLiteral("house"), 5);
    picture(QStringLiteral("bird"), 2);
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"));
    EXPECT_EQ(shown(QStringLiteral("bird")), QStringLiteral("-")) << "no picture, remembered";
    ASSERT_TRUE(QFile::remove(pictureFolder->path() + QStringLiteral("/house.png")));
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"))
        << "gone from disk";
    // Another spelling of the word is another file name: read once.
    EXPECT_EQ(shown(QStringLiteral("House")), QStringLiteral("-"));

    // The settings loading reads the map again and the pictures with it.
    load();
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("-"));
    EXPECT_EQ(shown(QStringLiteral("bird")), QStringLiteral("red at 42,46, #000000"));
}

TEST_F(WordPictureCacheTest, AChangeOfProfileReadsTheNewMapAndItsPictures)
{
    load();
    picture(QStringLiteral("cat"), 1);
    switchTo(QStringLiteral("sv"));
    EXPECT_EQ(shown(QStringLiteral("Katt")), QStringLiteral("red at 41,46, #000000"));
    picture(QStringLiteral("cat"), 3);
    EXPECT_EQ(shown(QStringLiteral("katt")), QStringLiteral("red at 41,46, #000000"));
    // English: the word's own file; the map's "kitten" names "cat\r", which is no file.
    switchTo(QStringLiteral("en-GB"));
    EXPECT_EQ(shown(QStringLiteral("katt")), QStringLiteral("-"));
    EXPECT_EQ(shown(QStringLiteral("cat")), QStringLiteral("red at 43,46, #000000"));
    picture(QStringLiteral("cat"), 4);
    switchTo(QStringLiteral("sv"));
    EXPECT_EQ(shown(QStringLiteral("katt")), QStringLiteral("red at 44,46, #000000"));
}

TEST_F(WordPictureCacheTest, AChangeOfTheMapOrOfThePictureFolderReadsTheDiskAgain)
{
    switchTo(QStringLiteral("sv"));
    picture(QStringLiteral("cat"), 1);
    picture(QStringLiteral("dog"), 2);
    EXPECT_EQ(shown(QStringLiteral("katt")), QStringLiteral("red at 41,46, #000000"));
    main().picturesArray
        = std::vector<MapItem> { { QStringLiteral("katt"), QStringLiteral("dog") } };
    EXPECT_EQ(shown(QStringLiteral("katt")), QStringLiteral("red at 42,46, #000000"));

    apptest::PictureFolder other(path(QStringLiteral("Other")), false);
    EXPECT_EQ(shown(QStringLiteral("katt")), QStringLiteral("-"));
}

TEST_F(WordPictureCacheTest, AChangeOfAppearanceComposesThePicturesAnew)
{
    load();
    fw::setDarkModeOverride(false);
    picture(QStringLiteral("house"), 1);
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"));
    picture(QStringLiteral("house"), 6);
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"));
    // Dark: inverted, from the file as it is now.
    fw::setDarkModeOverride(true);
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 46,46, #ffffff"));
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 46,46, #ffffff"));
    // Light again: not the light picture kept before the change.
    fw::setDarkModeOverride(false);
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 46,46, #000000"));
    // The Check window's picture of the same file is kept apart: stood on the bottom edge and
    // never inverted.
    fw::setDarkModeOverride(true);
    main().ShowPicture(QStringLiteral("house"), *canvas, true);
    const QImage check = canvas->Backdrop().image();
    EXPECT_EQ(check.pixelColor(46, 91), QColor(255, 0, 0));
    EXPECT_EQ(check.pixelColor(45, 90), QColor(0, 0, 0));
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 46,46, #ffffff"));
}

TEST_F(WordPictureCacheTest, APictureThatCannotBeReadIsReadAgainTheNextTime)
{
    load();
    QFile damaged(pictureFolder->path() + QStringLiteral("/house.png"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a picture");
    damaged.close();
    canvas->setVisible(true);
    canvas->setBackdrop(fw::Picture(5, 5));
    main().ShowPicture(QStringLiteral("house"), *canvas, false);
    EXPECT_EQ(canvas->Backdrop().Width(), 5) << "left as it was";
    EXPECT_EQ(failuresOf("frmMain.ShowPicture").size(), 1);
    picture(QStringLiteral("house"), 1);
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"));
    EXPECT_EQ(failuresOf("frmMain.ShowPicture").size(), 1);
}

TEST_F(WordPictureCacheTest, ManyWordsKeepTheMostRecentPicturesOnly)
{
    load();
    const int count = int(prediction::WordPictureCache::kPictures) + 1;
    for (int i = 0; i < count; ++i)
        picture(QStringLiteral("w%1").arg(i), 1);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(shown(QStringLiteral("w%1").arg(i)), QStringLiteral("red at 41,46, #000000"));
    EXPECT_EQ(main().wordPictures.pictures(), prediction::WordPictureCache::kPictures);
    for (int i = 0; i < count; ++i)
        picture(QStringLiteral("w%1").arg(i), 2);
    // The first was forgotten: read anew; the last is kept.
    EXPECT_EQ(shown(QStringLiteral("w0")), QStringLiteral("red at 42,46, #000000"));
    EXPECT_EQ(shown(QStringLiteral("w%1").arg(count - 1)), QStringLiteral("red at 41,46, #000000"));
}

TEST(RecentCache, ForgetsTheLeastRecentlyUsedFirst)
{
    prediction::RecentCache<int> cache(2);
    cache.put(QStringLiteral("a"), 1);
    cache.put(QStringLiteral("b"), 2);
    ASSERT_NE(cache.get(QStringLiteral("a")), nullptr);  // a is now the most recent
    cache.put(QStringLiteral("c"), 3);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.get(QStringLiteral("b")), nullptr);
    ASSERT_NE(cache.get(QStringLiteral("a")), nullptr);
    EXPECT_EQ(*cache.get(QStringLiteral("a")), 1);
    EXPECT_EQ(*cache.get(QStringLiteral("c")), 3);
    cache.put(QStringLiteral("c"), 4);  // a new value, not a new entry
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(*cache.get(QStringLiteral("c")), 4);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.get(QStringLiteral("c")), nullptr);
}

}  // namespace
