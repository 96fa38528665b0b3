// The picture of a word: found by its own name in an English profile, else through the
// profile's word-to-picture map; composed on 100 × 100 points, stood on the bottom edge or
// centred, its near-black turned light in the dark appearance for the prediction window only;
// no picture empties and hides the canvas. The Check window shows the picture of its words.
#include "app/checking/LookupFixture.h"
#include "app/support/PictureFolder.h"
#include "checking/CheckWindowFacet.h"
#include "checking/frmCheck.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "prediction/PredictionFacet.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <optional>

namespace {

using lookuptest::LookupTest;

// Each test writes small pictures into a folder of its own, has ShowPicture compose one onto a
// canvas, and turns the canvas back into a short text with shown(). That text works as a position
// check: a 20 × 10 picture centred across 100 points begins at x = 40, so a red pixel at (1, 1)
// lands at x = 41, with y = 91 when stood on the bottom (90 + 1) or y = 46 when centred (45 + 1).
// The language, the map and the appearance are shared state, so a test sets what it depends on
// before it shows a word.
class WordPicturesTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // The windows' own pictures come along.
        pictureFolder.emplace(path(QStringLiteral("Resources/Pictures")), true);
        folder = pictureFolder->path();
        // A fatal failure here keeps the test body from running, so no test works against a folder
        // that is not there.
        ASSERT_TRUE(pictureFolder->exists());
        canvas = &window.AddControl<fw::DesktopCanvas>(QStringLiteral("cnvPicture"));
        canvas->setVisible(false);
    }
    void TearDown() override
    {
        // The dark mode override is not a member of the fixture and would otherwise carry over
        // into the next test.
        fw::setDarkModeOverride(std::nullopt);
        pictureFolder.reset();
        LookupTest::TearDown();
    }
    // A 20 × 10 picture: black with a red pixel at (redX, 1).
    void picture(const char *name, int redX = 1)
    {
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(QColor(0, 0, 0));
        image.setPixelColor(redX, 1, QColor(255, 0, 0));
        // PNG is lossless, so the exact red and black that shown() compares come back unchanged. A
        // failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(image.save(folder + u'/' + QLatin1String(name) + ".png"));
    }
    // What the canvas shows: "-" hidden and empty, else the name of the picture by the red
    // pixel's place and the colour at the picture's first pixel.
    QString shown() const { return shown(*canvas); }
    static QString shown(const fw::DesktopCanvas &canvas)
    {
        // Visibility and content must agree. A visible canvas without a picture, or a hidden one
        // that still holds a picture, gives "?", which no expectation in these tests matches, so
        // half-done hiding fails.
        if (!canvas.Visible() || canvas.Backdrop().isNull())
            return canvas.Visible() || !canvas.Backdrop().isNull() ? QStringLiteral("?")
                                                                   : QStringLiteral("-");
        const QImage image = canvas.Backdrop().image();
        EXPECT_EQ(image.size(), QSize(100, 100));
        // Rows are searched from the top and the first exact red wins. The colour is then taken
        // one pixel up and to the left, so a test picture needs its red pixel at least one pixel
        // in from its top and left edges.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (image.pixelColor(x, y) == QColor(255, 0, 0))
                    return QStringLiteral("red at %1,%2, %3")
                        .arg(x)
                        .arg(y)
                        .arg(image.pixelColor(x - 1, y - 1).name());
        return QStringLiteral("no red");
    }

    // Optional so that TearDown can end it before the base class's TearDown, instead of with the
    // other members afterwards.
    std::optional<apptest::PictureFolder> pictureFolder;
    QString folder;
    fw::DesktopWindow window;
    // Points to a control added to window; null until SetUp has run.
    fw::DesktopCanvas *canvas = nullptr;
};

TEST_F(WordPicturesTest, TheWordsOwnPictureInEnglishElseTheFirstMapEntry)
{
    picture("cat");
    picture("dog");
    const struct
    {
        const char *name;
        const char *language;
        std::vector<MapItem> map;
        // "../Pictures/cat" leads out of the picture folder and back to the cat.png that does
        // exist, so "-" in those rows means that the name was refused, not that the file was
        // missing.
        const char *word;
        const char *shown;
    } cases[] = {
        { "English: its own file, the map not read", "en-GB", { { "cat", "dog" } }, "cat",
            "red at 41,91, #000000" },
        { "English without a file: the map", "en", { { "kitten", "cat" } }, "kitten",
            "red at 41,91, #000000" },
        { "another language never looks for the word's own file", "sv", {}, "cat", "-" },
        { "American English neither", "en-US", {}, "cat", "-" },
        { "the map's first entry decides", "sv", { { "katt", "cat" }, { "katt", "dog" } }, "katt",
            "red at 41,91, #000000" },
        { "a first entry without its file hides, though a later one has one", "sv",
            { { "katt", "unpictured" }, { "katt", "cat" } }, "katt", "-" },
        { "letter case is ignored in the map", "sv", { { "katt", "cat" } }, "Katt",
            "red at 41,91, #000000" },
        { "a word that names a file elsewhere", "en-GB", {}, "../Pictures/cat", "-" },
        { "a map entry that names a file elsewhere", "sv", { { "katt", "../Pictures/cat" } },
            "katt", "-" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GlobalMod::state().appLanguage = QLatin1String(c.language);
        facets::predictionSettings(main()).picturesArray = c.map;
        // The canvas starts in the opposite state to the one expected: visible for "-", hidden for
        // a picture. ShowPicture must therefore change the visibility itself in every row. The
        // backdrop is not reset and comes from the row before.
        canvas->setVisible(!*c.shown || *c.shown == '-');
        facets::prediction(main()).ShowPicture(QString::fromUtf8(c.word), *canvas, true);
        EXPECT_EQ(shown(), QLatin1String(c.shown));
    }
}

TEST_F(WordPicturesTest, StoodOnTheBottomOrCentredAndLightenedInTheDarkForThePredictionWindow)
{
    picture("cat");
    GlobalMod::state().appLanguage = QStringLiteral("en-GB");
    const struct
    {
        const char *name;
        bool dark;
        bool keepColours;
        const char *shown;
    } cases[] = {
        { "the Check window, light", false, true, "red at 41,91, #000000" },
        { "the Check window, dark: colours kept", true, true, "red at 41,91, #000000" },
        { "the prediction window, light: centred", false, false, "red at 41,46, #000000" },
        { "the prediction window, dark: black turns white", true, false, "red at 41,46, #ffffff" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the show, because the picture is composed for the appearance in force at that
        // moment. Red has to survive the dark composition unchanged, or shown() would answer "no
        // red".
        fw::setDarkModeOverride(c.dark);
        facets::prediction(main()).ShowPicture(QStringLiteral("cat"), *canvas, c.keepColours);
        EXPECT_EQ(shown(), QLatin1String(c.shown));
    }
}

TEST_F(WordPicturesTest, TheComposedPictureIsWhatAPainterDrawsAtItsPlace)
{
    // A picture of every colour and transparency: its edges show where it lands, its
    // see-through pixels how it is blended.
    auto made = [](int width, int height) {
        // Pixel (1, 1) becomes red 37, green 53, blue 1 with alpha 18; pixel (2, 3) has colour
        // values but alpha 0, since 2 + 3 divides by 5.
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y,
                    qRgba((x * 37) % 256, (y * 53) % 256, (x * y) % 256,
                        (x + y) % 5 == 0 ? 0 : (x * 11 + y * 7) % 256));
        return image;
    };
    // What the prediction and Check windows showed when a painter drew the picture.
    auto painted = [](const QImage &picture, bool keepColours) {
        QImage out(100, 100, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised memory, so it is cleared before anything is blended onto
        // it.
        out.fill(Qt::transparent);
        QPainter painter(&out);
        // Odd differences give half points: 95 × 93 is centred at (2.5, 3.5), and the composed
        // picture must land on the same whole pixels as the painter's. Pictures over 100 give
        // negative offsets and are cropped: 120 × 131 stood on the bottom starts at (-10, -31) and
        // loses its top 31 rows.
        const double dx = 100.0 - picture.width();
        const double dy = 100.0 - picture.height();
        painter.drawImage(QPointF(dx / 2, keepColours ? dy : dy / 2), picture);
        return out;
    };
    GlobalMod::state().appLanguage = QStringLiteral("en-GB");
    // The painted reference never inverts, so the centred pictures can only match it in the light
    // appearance.
    fw::setDarkModeOverride(false);
    const QSize sizes[] = { { 96, 96 }, { 95, 93 }, { 21, 11 }, { 1, 1 }, { 100, 100 }, { 96, 100 },
        { 103, 98 }, { 120, 131 } };
    for (const QSize size : sizes) {
        for (const bool keepColours : { false, true }) {
            SCOPED_TRACE(QStringLiteral("%1 × %2%3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(keepColours ? ", stood on the bottom" : ", centred")
                             .toStdString());
            const QString word = QStringLiteral("w%1x%2").arg(size.width()).arg(size.height());
            const QString file = folder + u'/' + word + QStringLiteral(".png");
            ASSERT_TRUE(made(size.width(), size.height()).save(file));
            // Read back as the program reads it, so both start from the same pixels.
            const QImage read(file);
            facets::prediction(main()).ShowPicture(word, *canvas, keepColours);
            ASSERT_TRUE(canvas->Visible());
            // QImage's comparison also takes the format into account, so both sides are brought to
            // the same one. The match is exact, without tolerance for rounding in the blending.
            const QImage shownImage
                = canvas->Backdrop().image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_TRUE(shownImage == painted(read, keepColours));
        }
    }
}

TEST_F(WordPicturesTest, WithoutThePictureFolderOrWithADamagedFile)
{
    GlobalMod::state().appLanguage = QStringLiteral("en-GB");
    QFile damaged(folder + QStringLiteral("/cat.png"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a picture");
    damaged.close();
    picture("dog");
    // Puts a known picture on the canvas first, so that "left as it was" can be told apart from
    // emptied.
    facets::prediction(main()).ShowPicture(QStringLiteral("dog"), *canvas, true);
    ASSERT_EQ(shown(), QStringLiteral("red at 41,91, #000000"));
    // A file that cannot be read is logged and the canvas is left as it was.
    facets::prediction(main()).ShowPicture(QStringLiteral("cat"), *canvas, true);
    EXPECT_EQ(shown(), QStringLiteral("red at 41,91, #000000"));
    EXPECT_EQ(logged(QStringLiteral("frmMain.ShowPicture Error (")).size(), 1);
    // No folder: every word empties and hides the canvas, and nothing is logged.
    fw::Picture::setResourceFolder(path(QStringLiteral("nowhere")));
    // dog.png still exists in the old folder; only the folder looked in has changed. The log count
    // below stays at the 1 that the damaged file caused.
    facets::prediction(main()).ShowPicture(QStringLiteral("dog"), *canvas, true);
    EXPECT_EQ(shown(), QStringLiteral("-"));
    EXPECT_EQ(logged(QStringLiteral("frmMain.ShowPicture Error (")).size(), 1);
}

TEST_F(WordPicturesTest, TheCheckWindowShowsThePictureOfTheSuggestionChosen)
{
    // Red pixels in different columns tell the two apart: cat shows at x = 41, dog at x = 42.
    picture("cat", 1);
    picture("dog", 2);
    GlobalMod::state().appLanguage = QStringLiteral("en-GB");
    // The check is described through SpellingMod's shared state, which has to be complete before
    // the window is shown.
    SpellingMod::currentCheckMode = SpellingMod::CheckModes::SpellingAll;
    SpellingMod::currentAppFocused = LectavoMod::CurrentApplications::Other;
    SpellingMod::isDuplicateError = false;
    SpellingMod::CheckItem item;
    item.word = QStringLiteral("catt");
    item.isSpelling = true;
    item.alternativesSp = QStringList { "cat", "dog", "cap" };
    *SpellingMod::currentCheckItem = item;
    SpellingMod::checkingAWord = true;
    frmCheck::Show();
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    // No row has been selected by the test yet; the window shows the first suggestion's picture on
    // opening.
    EXPECT_EQ(shown(w->imgWordSp), QStringLiteral("red at 41,91, #000000")) << "the first";
    w->lstAlternativesSp.setSelectedRowIndex(1);
    EXPECT_EQ(shown(w->imgWordSp), QStringLiteral("red at 42,91, #000000"));
    w->lstAlternativesSp.setSelectedRowIndex(2);
    EXPECT_EQ(shown(w->imgWordSp), QStringLiteral("-")) << "a word without a picture";
    // The check state is global and outlives the fixture, so the test ends the check itself.
    SpellingMod::StopCheck(false);
}

}  // namespace
