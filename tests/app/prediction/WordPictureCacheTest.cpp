// The word pictures are always as the disk has them: a picture file added, changed or removed
// shows at the very next show, while a file as it was (same path, modification time and size)
// is not read and composed again. The settings loading (at start and at a change of profile), a
// change of the map or of the picture folder, and a change of the appearance empty what was
// kept. The bounded store forgets the least recently used first.
#include "prediction/WordPictureCache.h"

#include "app/mainwindow/SettingsLoadingFixture.h"
#include "app/support/PictureFolder.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "prediction/PredictionFacet.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>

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

    QString file(const QString &name) const
    {
        return pictureFolder->path() + u'/' + name + QStringLiteral(".png");
    }
    // A width × 10 black picture with a red pixel at (redX, 1), modified at time: by default a
    // time of its own, a second after the one before, so a rewrite is never hidden by the file
    // system's clock. Stored uncompressed, so that its size follows from its width alone.
    void picture(
        const QString &name, int redX, int width = 20, std::optional<QDateTime> time = std::nullopt)
    {
        QImage image(width, 10, QImage::Format_ARGB32);
        image.fill(QColor(0, 0, 0));
        image.setPixelColor(redX, 1, QColor(255, 0, 0));
        ASSERT_TRUE(image.save(file(name), "PNG", 100));
        setModified(name, time.value_or(nextTime()));
    }
    void setModified(const QString &name, const QDateTime &time)
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    }
    QDateTime modified(const QString &name) const { return QFileInfo(file(name)).lastModified(); }
    QDateTime nextTime()
    {
        clock = clock.addSecs(1);
        return clock;
    }

    // What word shows in the prediction window's way (centred, inverted in the dark): "-" for
    // an emptied and hidden canvas, else where the red pixel is and the colour of the corner
    // above and left of it.
    QString shown(const QString &word)
    {
        canvas->setVisible(false);
        canvas->setBackdrop({});
        facets::prediction(main()).ShowPicture(word, *canvas, false);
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
    // How often the kept pictures were read and composed anew.
    std::uint64_t reads() { return facets::prediction(main()).wordPictures.misses(); }
    std::uint64_t hits() { return facets::prediction(main()).wordPictures.hits(); }

    std::optional<apptest::PictureFolder> pictureFolder;
    fw::DesktopWindow window;
    fw::DesktopCanvas *canvas = nullptr;
    QDateTime clock = QDateTime::fromSecsSinceEpoch(1'700'000'000);
};

TEST_F(WordPictureCacheTest, AFileAsItWasIsNotReadAgain)
{
    load();
    picture(QStringLiteral("house"), 1);
    const std::uint64_t readsBefore = reads();
    const std::uint64_t hitsBefore = hits();
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"));
    EXPECT_EQ(reads(), readsBefore + 1);
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"));
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"));
    EXPECT_EQ(reads(), readsBefore + 1) << "read and composed once";
    EXPECT_EQ(hits(), hitsBefore + 2);
    // A word without a picture reads no picture; another spelling is another file name.
    EXPECT_EQ(shown(QStringLiteral("bird")), QStringLiteral("-"));
    EXPECT_EQ(shown(QStringLiteral("House")), QStringLiteral("-"));
    EXPECT_EQ(reads(), readsBefore + 1);
}

class WordPictureDiskChangeTest;

// What a change on disk between two shows of one word does to the second show.
struct DiskChange
{
    const char *name;
    bool before;  // whether the word has its file at the first show
    std::function<void(WordPictureDiskChangeTest &)> change;
    const char *second;
};

class WordPictureDiskChangeTest : public WordPictureCacheTest,
                                  public testing::WithParamInterface<DiskChange>
{
public:
    // For the table's changes, which run outside the fixture's own members.
    void rewrite(int redX, int width, std::optional<QDateTime> time)
    {
        picture(QStringLiteral("house"), redX, width, time);
    }
    QDateTime houseModified() const { return modified(QStringLiteral("house")); }
    QString houseFile() const { return file(QStringLiteral("house")); }
};

TEST_P(WordPictureDiskChangeTest, TheSecondShowShowsWhatTheDiskNowHas)
{
    const DiskChange &c = GetParam();
    load();
    if (c.before)
        picture(QStringLiteral("house"), 1);
    EXPECT_EQ(shown(QStringLiteral("house")),
        c.before ? QStringLiteral("red at 41,46, #000000") : QStringLiteral("-"));
    c.change(*this);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(shown(QStringLiteral("house")), QLatin1String(c.second));
    // And it is kept as it is now: shown again, not read again.
    const std::uint64_t readsBefore = reads();
    EXPECT_EQ(shown(QStringLiteral("house")), QLatin1String(c.second));
    EXPECT_EQ(reads(), readsBefore);
}

INSTANTIATE_TEST_SUITE_P(Changes, WordPictureDiskChangeTest,
    testing::Values(DiskChange { "AnotherSizeSameTime", true,
                        [](WordPictureDiskChangeTest &fixture) {
                            // 30 pixels wide: centred 5 pixels further left.
                            const QDateTime time = fixture.houseModified();
                            fixture.rewrite(1, 30, time);
                            ASSERT_EQ(fixture.houseModified(), time);
                        },
                        "red at 36,46, #000000" },
        DiskChange { "AnotherTimeSameSize", true,
            [](WordPictureDiskChangeTest &fixture) {
                const qint64 size = QFileInfo(fixture.houseFile()).size();
                fixture.rewrite(5, 20, std::nullopt);
                ASSERT_EQ(QFileInfo(fixture.houseFile()).size(), size) << "the size tells nothing";
            },
            "red at 45,46, #000000" },
        DiskChange { "Removed", true,
            [](WordPictureDiskChangeTest &fixture) {
                ASSERT_TRUE(QFile::remove(fixture.houseFile()));
            },
            "-" },
        DiskChange { "Added", false,
            [](WordPictureDiskChangeTest &fixture) {
                fixture.rewrite(2, 20, {});
            },
            "red at 42,46, #000000" }),
    [](const testing::TestParamInfo<DiskChange> &param) {
        return std::string(param.param.name);
    });

TEST_F(WordPictureCacheTest, AFileMappedToIsFollowedOnDiskToo)
{
    switchTo(QStringLiteral("sv"));
    EXPECT_EQ(shown(QStringLiteral("katt")), QStringLiteral("-"));
    picture(QStringLiteral("cat"), 1);
    EXPECT_EQ(shown(QStringLiteral("katt")), QStringLiteral("red at 41,46, #000000"));
    picture(QStringLiteral("cat"), 7);
    EXPECT_EQ(shown(QStringLiteral("Katt")), QStringLiteral("red at 47,46, #000000"));
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("cat"))));
    EXPECT_EQ(shown(QStringLiteral("katt")), QStringLiteral("-"));
}

TEST_F(WordPictureCacheTest, TheSettingsLoadingEmptiesTheStore)
{
    load();
    picture(QStringLiteral("house"), 1);
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"));
    EXPECT_EQ(facets::prediction(main()).wordPictures.pictures(), 1u);
    load();
    const std::uint64_t readsBefore = reads();
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"));
    EXPECT_EQ(reads(), readsBefore + 1) << "read anew after the map was loaded again";
}

TEST_F(WordPictureCacheTest, AChangeOfProfileReadsTheNewMapAndItsPictures)
{
    load();
    picture(QStringLiteral("cat"), 1);
    switchTo(QStringLiteral("sv"));
    EXPECT_EQ(shown(QStringLiteral("Katt")), QStringLiteral("red at 41,46, #000000"));
    picture(QStringLiteral("cat"), 3);
    EXPECT_EQ(shown(QStringLiteral("katt")), QStringLiteral("red at 43,46, #000000"));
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
    facets::predictionSettings(main()).picturesArray
        = std::vector<MapItem> { { QStringLiteral("katt"), QStringLiteral("dog") } };
    EXPECT_EQ(shown(QStringLiteral("katt")), QStringLiteral("red at 42,46, #000000"));

    apptest::PictureFolder other(path(QStringLiteral("Other")), false);
    EXPECT_EQ(shown(QStringLiteral("katt")), QStringLiteral("-"));
}

TEST_F(WordPictureCacheTest, DarkAndLightAreComposedApart)
{
    load();
    fw::setDarkModeOverride(false);
    picture(QStringLiteral("house"), 1);
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"));
    // Dark: inverted.
    fw::setDarkModeOverride(true);
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #ffffff"));
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #ffffff"));
    // Light again: not the dark picture.
    fw::setDarkModeOverride(false);
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"));
    // Dark, with the file changed: the dark picture of the file as it is now.
    picture(QStringLiteral("house"), 6);
    fw::setDarkModeOverride(true);
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 46,46, #ffffff"));
    // The Check window's picture of the same file is kept apart: stood on the bottom edge and
    // never inverted.
    facets::prediction(main()).ShowPicture(QStringLiteral("house"), *canvas, true);
    const QImage check = canvas->Backdrop().image();
    EXPECT_EQ(check.pixelColor(46, 91), QColor(255, 0, 0));
    EXPECT_EQ(check.pixelColor(45, 90), QColor(0, 0, 0));
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 46,46, #ffffff"));
}

TEST_F(WordPictureCacheTest, APictureThatCannotBeReadIsLoggedAndReadAgainTheNextTime)
{
    load();
    QFile damaged(file(QStringLiteral("house")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a picture");
    damaged.close();
    canvas->setVisible(true);
    canvas->setBackdrop(fw::Picture(5, 5));
    facets::prediction(main()).ShowPicture(QStringLiteral("house"), *canvas, false);
    EXPECT_EQ(canvas->Backdrop().Width(), 5) << "left as it was";
    EXPECT_EQ(failuresOf("frmMain.ShowPicture").size(), 1);
    // The same damaged file, unchanged: read again, and logged again.
    const std::uint64_t readsBefore = reads();
    facets::prediction(main()).ShowPicture(QStringLiteral("house"), *canvas, false);
    EXPECT_EQ(reads(), readsBefore + 1);
    EXPECT_EQ(failuresOf("frmMain.ShowPicture").size(), 2);
    EXPECT_EQ(canvas->Backdrop().Width(), 5);
    picture(QStringLiteral("house"), 1);
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"));
    EXPECT_EQ(failuresOf("frmMain.ShowPicture").size(), 2);
}

TEST_F(WordPictureCacheTest, EachShowGivesTheCanvasAPictureOfItsOwn)
{
    load();
    picture(QStringLiteral("house"), 1);
    fw::DesktopCanvas &other = window.AddControl<fw::DesktopCanvas>(QStringLiteral("cnvOther"));
    facets::prediction(main()).ShowPicture(QStringLiteral("house"), *canvas, false);
    facets::prediction(main()).ShowPicture(QStringLiteral("house"), other, false);
    // Drawn on in one canvas: neither the other canvas nor the next show sees it.
    fw::Picture first = canvas->Backdrop();
    first.setPixelAt(41, 46, fw::Color::RGB(0, 0, 255));
    EXPECT_EQ(other.Backdrop().image().pixelColor(41, 46), QColor(255, 0, 0));
    EXPECT_EQ(shown(QStringLiteral("house")), QStringLiteral("red at 41,46, #000000"));
}

TEST_F(WordPictureCacheTest, ManyWordsKeepTheMostRecentPicturesOnly)
{
    load();
    const int count = int(prediction::WordPictureCache::kPictures) + 1;
    for (int i = 0; i < count; ++i)
        picture(QStringLiteral("w%1").arg(i), 1);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(shown(QStringLiteral("w%1").arg(i)), QStringLiteral("red at 41,46, #000000"));
    EXPECT_EQ(facets::prediction(main()).wordPictures.pictures(),
        prediction::WordPictureCache::kPictures);
    // The last is kept; the first was forgotten and is read anew.
    std::uint64_t readsBefore = reads();
    EXPECT_EQ(shown(QStringLiteral("w%1").arg(count - 1)), QStringLiteral("red at 41,46, #000000"));
    EXPECT_EQ(reads(), readsBefore);
    EXPECT_EQ(shown(QStringLiteral("w0")), QStringLiteral("red at 41,46, #000000"));
    EXPECT_EQ(reads(), readsBefore + 1);
}

// The store on its own: a picture answers only for the file as it was and the flags it was
// composed with.
TEST(WordPictureCache, APictureAnswersOnlyForItsFileAsItWas)
{
    prediction::WordPictureCache cache;
    const QString path = QStringLiteral("/p/house.png");
    const prediction::PictureFileIdentity kept { 1'700'000'000'000, 120 };
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    cache.follow(1, QStringLiteral("/p"));
    cache.rememberPicture(path, kept, false, false, image);

    struct Case
    {
        const char *name;
        QString file;
        prediction::PictureFileIdentity identity;
        bool inverted;
        bool keepColours;
        bool answers;
    };
    const Case cases[] = {
        { "as it was", path, kept, false, false, true },
        { "a millisecond later", path, { kept.modifiedMs + 1, kept.size }, false, false, false },
        { "a byte longer", path, { kept.modifiedMs, kept.size + 1 }, false, false, false },
        { "another file", QStringLiteral("/p/bird.png"), kept, false, false, false },
        { "inverted", path, kept, true, false, false },
        { "on the bottom edge", path, kept, false, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage got = cache.picture(c.file, c.identity, c.inverted, c.keepColours);
        EXPECT_EQ(!got.isNull(), c.answers);
        if (c.answers) {
            EXPECT_EQ(got, image);
        }
    }
    EXPECT_EQ(cache.hits(), 1u);
    EXPECT_EQ(cache.misses(), 5u);
    // Composed anew for the file as it is now: the older picture is replaced, not kept beside.
    cache.rememberPicture(path, { kept.modifiedMs + 1, kept.size }, false, false,
        QImage(1, 1, QImage::Format_ARGB32));
    EXPECT_EQ(cache.pictures(), 1u);
    EXPECT_TRUE(cache.picture(path, kept, false, false).isNull());
    // Another map generation empties the store.
    cache.follow(2, QStringLiteral("/p"));
    EXPECT_EQ(cache.pictures(), 0u);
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
