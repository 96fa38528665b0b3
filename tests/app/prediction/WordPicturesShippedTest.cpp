// The word pictures the build made: each language's shipped "pictures.ini", read by the
// settings loading, and the pictures of the program's Resources folder give a word its picture
// in an English and a Swedish profile, whatever the word's letter case.
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/SpecialFolder.h"
#include "prediction/PredictionFacet.h"

#include <QFile>
#include <QImage>

namespace {

class WordPicturesShippedTest : public loadtest::SettingsLoadingTest
{
protected:
    void SetUp() override
    {
        SettingsLoadingTest::SetUp();
        // The shipped maps in place of the fixture's, found where an installed program has them.
        const QByteArray fixture = qgetenv("LECTAVO_RESOURCES");
        qunsetenv("LECTAVO_RESOURCES");
        const QString shipped = fw::SpecialFolder::Resources().NativePath();
        qputenv("LECTAVO_RESOURCES", fixture);
        for (const char *code : { "en-GB", "sv" }) {
            const QString relative = QLatin1String(code) + QStringLiteral(".lproj/pictures.ini");
            QFile::remove(resources(relative));
            const QString from = shipped + u'/' + relative;
            ASSERT_TRUE(QFile::copy(from, resources(relative))) << from.toStdString();
        }
        canvas = &window.AddControl<fw::DesktopCanvas>(QStringLiteral("cnvPicture"));
    }

    // The picture composed for word, null when the canvas was emptied and hidden.
    QImage shown(const QString &word)
    {
        canvas->setVisible(false);
        canvas->setBackdrop({});
        facets::prediction(main()).ShowPicture(word, *canvas, true);
        if (!canvas->Visible())
            return {};
        return canvas->Backdrop().image().convertToFormat(QImage::Format_ARGB32);
    }

    fw::DesktopWindow window;
    fw::DesktopCanvas *canvas = nullptr;
};

TEST_F(WordPicturesShippedTest, EnglishAndSwedishWordsFindTheShippedPictures)
{
    load();
    ASSERT_FALSE(facets::predictionSettings(main()).picturesArray.empty());
    const QImage dog = shown(QStringLiteral("dog"));
    ASSERT_FALSE(dog.isNull()) << "no picture for dog in "
                               << fw::Picture::resourceFolder().toStdString();
    EXPECT_EQ(dog.size(), QSize(100, 100));
    // The shipped file itself, stood on the bottom edge of the composed picture.
    const QImage file(fw::Picture::resourceFolder() + QStringLiteral("/dog.png"));
    ASSERT_FALSE(file.isNull());
    int left = 100, top = 100, right = -1, bottom = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (qAlpha(dog.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(QSize(right - left + 1, bottom - top + 1), file.size());
    EXPECT_EQ(bottom, 99);
    EXPECT_EQ(shown(QStringLiteral("Dog")), dog) << "at the start of a sentence";
    EXPECT_TRUE(shown(QStringLiteral("hund")).isNull()) << "a Swedish word in English";

    switchTo(QStringLiteral("sv"));
    ASSERT_FALSE(facets::predictionSettings(main()).picturesArray.empty());
    EXPECT_EQ(shown(QStringLiteral("hund")), dog);
    EXPECT_EQ(shown(QStringLiteral("Hund")), dog);
    const QImage cat = shown(QString::fromUtf8("katt"));
    ASSERT_FALSE(cat.isNull());
    EXPECT_NE(cat, dog);
    EXPECT_TRUE(shown(QStringLiteral("xyzzy")).isNull());
}

}  // namespace
