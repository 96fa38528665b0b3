// The build's word-picture tool (make_word_pictures) run on small annotation files with the
// colour emoji font: which emoji get a picture and under which file name, what each language's
// map says, that the pictures fit the program's 100 × 100 picture, that the program's own
// pictures are never overwritten, and that bad input fails without writing a map.
#include "ResourceToolFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Every emoji's annotations are a keyword line and a spoken name, as CLDR writes them.
QByteArray annotations(const QByteArray &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
           "<!DOCTYPE ldml SYSTEM \"../../common/dtd/ldml.dtd\">\n"
           "<ldml><identity><language type=\"xx\"/></identity><annotations>\n"
        + entries + "</annotations></ldml>\n";
}

// The filter type of each row of an 8-bit RGBA PNG, from its inflated picture data; empty when
// the file is no such PNG.
QList<int> rowFilters(const QByteArray &png, int width, int height)
{
    QByteArray data;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = quint32(quint8(png[at])) << 24 | quint32(quint8(png[at + 1])) << 16
            | quint32(quint8(png[at + 2])) << 8 | quint32(quint8(png[at + 3]));
        if (png.mid(at + 4, 4) == "IDAT")
            data += png.mid(at + 8, qsizetype(length));
        at += 12 + qsizetype(length);
    }
    const qsizetype stride = 1 + qsizetype(width) * 4;
    const qsizetype size = stride * height;
    // qUncompress takes the inflated size first, big-endian.
    QByteArray sized(4, 0);
    for (int i = 0; i < 4; ++i)
        sized[i] = char((size >> (24 - 8 * i)) & 0xff);
    const QByteArray rows = qUncompress(sized + data);
    QList<int> out;
    if (rows.size() != size)
        return out;
    for (qsizetype row = 0; row < height; ++row)
        out.append(quint8(rows[row * stride]));
    return out;
}

QByteArray entry(const char *cp, const char *keywords, const char *spoken)
{
    return QByteArray("<annotation cp=\"") + cp + "\">" + keywords + "</annotation>\n"
        + "<annotation cp=\"" + cp + "\" type=\"tts\">" + spoken + "</annotation>\n";
}

class MakeWordPicturesTest : public resourcetest::ResourceToolTest
{
protected:
    void SetUp() override
    {
        ResourceToolTest::SetUp();
        english = write(QStringLiteral("en.xml"),
            annotations(entry("🐶", "dog | face | pet", "dog face") + entry("🐕", "dog | pet", "dog")
                + entry("🐩", "dog | poodle", "Poodle")
                + entry("➕", "math | plus | sign", "plus")
                // A private-use character: the font has no picture of it.
                + entry("\xee\x80\x80", "ghostword", "ghostword")
                // A sequence of several characters.
                + entry("🐕‍🦺", "assistance | dog | service", "service")
                + entry("👕", "clothing | shirt | tshirt", "t-shirt")
                + entry("🧸", "plaything | teddy | toy", "teddy bear")
                + entry("🪀", "toy | fluctuate", "yo-yo")));
        swedish = write(QStringLiteral("sv.xml"),
            annotations(entry("🐶", "djur | hund | hundansikte", "hundansikte")
                + entry("🐕", "djur | hund | valp", "hund")
                + entry("🐩", "djur | hund | pudel", "pudel")
                // Not in the English file: no file name for it.
                + entry("🦊", "räv", "räv") + entry("👕", "kläder | t-shirt | tröja", "t-shirt")
                + entry("➕", "plus | plustecken", "plus")));
        reserved = write(QStringLiteral("program-pictures.txt"), "plus\nplus_dm\n");
        pictures = path(QStringLiteral("Resources/Pictures"));
        // The program's own picture of the name the tool must keep off.
        write(QStringLiteral("Resources/Pictures/plus.png"), "the program's own");
    }

    int run(const QStringList &arguments)
    {
        return runTool(QStringLiteral(LECTAVO_MAKE_WORD_PICTURES), arguments, 60000);
    }

    QStringList arguments() const
    {
        return { QStringLiteral("--font"), QStringLiteral(LECTAVO_EMOJI_FONT),
            QStringLiteral("--pictures"), pictures, QStringLiteral("--names"), english,
            path(QStringLiteral("Resources/en-GB.lproj/pictures.ini")), QStringLiteral("--words"),
            swedish, path(QStringLiteral("Resources/sv.lproj/pictures.ini")),
            QStringLiteral("--reserved"), reserved };
    }

    QString text(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QString english, swedish, reserved, pictures;
};

TEST_F(MakeWordPicturesTest, NamesTheFilesInEnglishAndMapsBothLanguagesWords)
{
    ASSERT_EQ(run(arguments()), 0) << errors.toStdString();
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files, QDir::Name),
        QStringList({ "clothing.png", "dog.png", "face.png", "fluctuate.png", "math.png",
            "plaything.png", "plus.png", "poodle.png" }));
    // The files first (so a capitalised word finds its own picture), then the spoken names and
    // the keywords that belong to one emoji only.
    EXPECT_EQ(text(QStringLiteral("Resources/en-GB.lproj/pictures.ini")),
        QStringLiteral("face=face\ndog=dog\npoodle=poodle\nmath=math\nclothing=clothing\n"
                       "plaything=plaything\nfluctuate=fluctuate\nplus=math\nsign=math\n"
                       "shirt=clothing\ntshirt=clothing\nteddy=plaything\n"));
    EXPECT_EQ(text(QStringLiteral("Resources/sv.lproj/pictures.ini")),
        QString::fromUtf8("hundansikte=face\nhund=dog\npudel=poodle\nplus=math\nvalp=dog\n"
                          "kläder=clothing\ntröja=clothing\nplustecken=math\n"));
    EXPECT_EQ(
        text(QStringLiteral("Resources/Pictures/plus.png")), QStringLiteral("the program's own"));
}

TEST_F(MakeWordPicturesTest, PicturesFitTheComposedPictureAndShowTheEmojiInColour)
{
    ASSERT_EQ(run(arguments()), 0) << errors.toStdString();
    for (const char *name : { "dog", "face", "poodle", "math", "clothing", "plaything" }) {
        SCOPED_TRACE(name);
        const QImage image(pictures + u'/' + QLatin1String(name) + QStringLiteral(".png"));
        ASSERT_FALSE(image.isNull());
        EXPECT_LE(image.width(), 96);
        EXPECT_LE(image.height(), 96);
        // Cut to what the emoji covers: every edge row and column has some of it.
        auto covered = [&](int x0, int y0, int dx, int dy, int n) {
            for (int i = 0; i < n; ++i)
                if (qAlpha(image.pixel(x0 + i * dx, y0 + i * dy)) > 0)
                    return true;
            return false;
        };
        EXPECT_TRUE(covered(0, 0, 1, 0, image.width())) << "top";
        EXPECT_TRUE(covered(0, image.height() - 1, 1, 0, image.width())) << "bottom";
        EXPECT_TRUE(covered(0, 0, 0, 1, image.height())) << "left";
        EXPECT_TRUE(covered(image.width() - 1, 0, 0, 1, image.height())) << "right";
    }
    // The dog is larger than the picture at the font's own size: scaled down to fit, in colour.
    const QImage dog(pictures + QStringLiteral("/dog.png"));
    EXPECT_EQ(std::max(dog.width(), dog.height()), 96);
    int coloured = 0;
    for (int y = 0; y < dog.height(); ++y)
        for (int x = 0; x < dog.width(); ++x) {
            const QColor c = dog.pixelColor(x, y);
            coloured += c.alpha() == 255 && c.hsvSaturation() > 60;
        }
    EXPECT_GT(coloured, dog.width() * dog.height() / 10);
    // No row carries a filter: a keystroke that shows the word reads the picture faster.
    QFile file(pictures + QStringLiteral("/dog.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(rowFilters(file.readAll(), dog.width(), dog.height()), QList<int>(dog.height(), 0));
}

TEST_F(MakeWordPicturesTest, BadInputFailsWithoutWritingAMap)
{
    const QString broken = write(QStringLiteral("broken.xml"),
        "<ldml><annotations><annotation cp=\"🐕\">dog</annotations></ldml>");
    const struct
    {
        const char *name;
        QStringList replace;  // option, value
        int exitCode;
        const char *message;
    } cases[] = {
        { "a missing annotation file", { "--words", path(QStringLiteral("none.xml")) }, 1,
            "cannot read" },
        { "malformed annotations", { "--words", broken }, 1, "broken.xml" },
        { "a missing font", { "--font", path(QStringLiteral("none.ttf")) }, 1,
            "cannot load the font" },
        { "a missing reserved list", { "--reserved", path(QStringLiteral("none.txt")) }, 1,
            "cannot read" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList args = arguments();
        args[int(args.indexOf(c.replace[0])) + 1] = c.replace[1];
        EXPECT_EQ(run(args), c.exitCode);
        EXPECT_TRUE(errors.contains(QLatin1String(c.message))) << errors.toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("Resources/en-GB.lproj/pictures.ini"))));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("Resources/sv.lproj/pictures.ini"))));
    }
    EXPECT_EQ(run({ QStringLiteral("--font"), QStringLiteral(LECTAVO_EMOJI_FONT) }), 2);
    EXPECT_TRUE(errors.contains(QStringLiteral("usage"))) << errors.toStdString();
}

}  // namespace
