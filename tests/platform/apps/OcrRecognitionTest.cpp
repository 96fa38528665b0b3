// The OCR application's recognition: a page drawn with known words, read back as text and as
// the word-position document the screenshot reader takes (twips from the picture's corner).
#include "Documents.h"
#include "Recognition.h"
#include "platform/framework/XMLDocument.h"
#include "support/Fixture.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A white page with lines of text in a large font, at dpi; where each line's words were drawn.
struct Page
{
    // Carries its resolution in its dots per metre, so a case can take the dpi from the picture
    // with ocr::pictureDpi or pass it as a number.
    QImage image;
    // One rectangle for each line, in drawing order and in image pixels; the word box test matches
    // them by index with the ln elements.
    std::vector<QRect> lineRects;
};

// Only the metadata depends on dpi: the same lines, pixelSize and spacing give the same pixels at
// 150 and 300. The baselines lie spacing * pixelSize apart, so with 40 pixel letters a spacing of
// 1.3 puts the second at 60 + 52 = 112, and 4.0 at 60 + 160 = 220. The width is fixed at 900, so a
// line too long for it would be cut off.
Page drawPage(const QStringList &lines, double dpi, int pixelSize = 40, double spacing = 2.0)
{
    Page page;
    page.image = QImage(900, 120 + int(lines.size() * spacing * pixelSize), QImage::Format_RGB32);
    page.image.fill(Qt::white);
    // QImage keeps whole dots per metre: 150 dpi is stored as 5906, which is about 150.01 dpi when
    // converted back, so a reader has to round to get 150 again.
    page.image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    page.image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    QPainter p(&page.image);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, not points, keeps the letters equally large whatever resolution was set
    // above.
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(Qt::black);
    int y = 60;
    for (const QString &line : lines) {
        // boundingRect is relative to the start of the baseline, so it is moved by the same 40 and
        // y that drawText uses; change one and the other must follow.
        const QRect r = p.fontMetrics().boundingRect(line).translated(40, y);
        p.drawText(40, y, line);
        page.lineRects.push_back(r);
        y += int(spacing * pixelSize);
    }
    return page;
}

class OcrRecognitionTest : public testsupport::LectavoTest
{ };

TEST_F(OcrRecognitionTest, APageIsReadIntoItsTextLineByLine)
{
    // Lines of one paragraph end with CR LF; paragraphs far apart have a blank line between.
    const Page close = drawPage({ "Hello brave world", "Reading aloud helps" }, 150, 40, 1.3);
    // The resolution goes in through the picture here, which also checks that the rounded dots per
    // metre come back as exactly 150.
    const ocr::Recognised r = ocr::recognise(close.image, "eng", ocr::pictureDpi(close.image));
    EXPECT_EQ(r.dpi, 150);
    EXPECT_EQ(ocr::plainText(r), "Hello brave world\r\nReading aloud helps");
    EXPECT_GT(r.recognitionMs, 0);
    // Baselines 160 pixels apart instead of 52 make the two lines separate paragraphs.
    const Page apart = drawPage({ "Hello brave world", "Reading aloud helps" }, 150, 40, 4.0);
    EXPECT_EQ(ocr::plainText(ocr::recognise(apart.image, "eng", 150)),
        "Hello brave world\r\n\r\nReading aloud helps");
}

TEST_F(OcrRecognitionTest, AScreenTextKeepsTheWordsOfTwoLinesApartWhenTheirEndsAreDropped)
{
    // The reader joins a paragraph's lines by removing their CR LFs: each line's last word
    // must stay a word of its own. Blocks far apart follow like lines, without a blank line.
    for (const double spacing : { 1.3, 4.0 }) {
        SCOPED_TRACE(spacing);
        const Page page
            = drawPage({ "Hello brave world.", "Reading aloud helps" }, 150, 40, spacing);
        const QString text = ocr::screenText(ocr::recognise(page.image, "eng", 150));
        // Every word, the last of a line included, is followed by a space, and the CR LF stands
        // only between lines.
        EXPECT_EQ(text, "Hello brave world. \r\nReading aloud helps ");
        // Without the space before the CR LF the join would give "world.Reading" as one word. The
        // space at the very end leaves an empty last part, which SkipEmptyParts drops.
        EXPECT_EQ(QString(text).remove(QStringLiteral("\r\n")).split(u' ', Qt::SkipEmptyParts),
            QStringList({ "Hello", "brave", "world.", "Reading", "aloud", "helps" }));
    }
    EXPECT_EQ(ocr::screenText(ocr::Recognised {}), "");
}

TEST_F(OcrRecognitionTest, WordBoxesLieOnTheWordsAndConvertToTwipsAtThePicturesResolution)
{
    // The pixels are the same in both rounds, so the twips must halve at 300 dpi while the
    // positions converted back to pixels stay put.
    for (const double dpi : { 150.0, 300.0 }) {
        SCOPED_TRACE(dpi);
        const Page page = drawPage({ "Hello brave world", "Reading aloud helps" }, dpi);
        const ocr::Recognised r = ocr::recognise(page.image, "eng", ocr::pictureDpi(page.image));
        fw::XMLDocument doc(ocr::positionsXml(r));
        const std::vector<fw::XMLNode> lines
            = doc.DocumentElement().XPath("page/zones/textZone/ln");
        // Has to stop the test on failure, because the loop below uses the same index into
        // page.lineRects, which holds two.
        ASSERT_EQ(lines.size(), 2u);
        // Twips in one pixel: 1440 / 150 = 9.6 and 1440 / 300 = 4.8. Dividing an attribute by it
        // gives image pixels, comparable with the drawn rectangles.
        const double perPixel = 1440.0 / dpi;
        for (size_t i = 0; i < lines.size(); ++i) {
            const QRect drawn = page.lineRects[i];
            const double top = lines[i].GetAttribute("t").toDouble() / perPixel;
            const double bottom = lines[i].GetAttribute("b").toDouble() / perPixel;
            // The line's box covers the drawn glyphs within a few pixels.
            EXPECT_NEAR(top, drawn.top(), 12);
            EXPECT_NEAR(bottom, drawn.bottom(), 12);
            const std::vector<fw::XMLNode> words = lines[i].ChildElements("wd");
            ASSERT_EQ(words.size(), 3u);
            // The first word may start up to 8 pixels left of the drawn line; from then on the
            // limit is the previous word's right edge, with no tolerance.
            double lastRight = drawn.left() - 8;
            for (const fw::XMLNode &w : words) {
                const double left = w.GetAttribute("l").toDouble() / perPixel;
                const double right = w.GetAttribute("r").toDouble() / perPixel;
                EXPECT_GE(left, lastRight);  // left to right, not overlapping
                EXPECT_GT(right, left + 20);
                EXPECT_LE(right, drawn.right() + 8);
                lastRight = right;
            }
            // A space between each pair of words, with its width and edges.
            const std::vector<fw::XMLNode> spaces = lines[i].ChildElements("space");
            ASSERT_EQ(spaces.size(), 2u);
            EXPECT_GE(spaces[0].AttributeCount(), 2);
            EXPECT_GT(spaces[0].GetAttribute("width").toInt(), 0);
        }
        EXPECT_EQ(lines[0].ChildElements("wd")[1].FirstChild().Value(), "brave");
        EXPECT_EQ(lines[1].ChildElements("wd")[2].FirstChild().Value(), "helps");
        // The word's right edge in twips is its pixel edge times 1440 / dpi.
        const ocr::Word &hello = r.blocks.at(0).lines.at(0).words.at(0);
        EXPECT_EQ(lines[0].ChildElements("wd")[0].GetAttribute("r").toInt(),
            ocr::twips(hello.right, dpi));
        // 100 pixels are 100 * 9.6 = 960 twips at 150 dpi and 100 * 4.8 = 480 at 300.
        EXPECT_EQ(ocr::twips(100, 150), 960);
        EXPECT_EQ(ocr::twips(100, 300), 480);
    }
}

TEST_F(OcrRecognitionTest, SwedishIsReadWithItsOwnLetters)
{
    const Page page = drawPage({ "Räksmörgås åt älgen" }, 150);
    // Number 5 gives "swe", so this case also ties the language table to a real recognition.
    const ocr::Recognised r = ocr::recognise(page.image, ocr::tesseractLanguage(5), 150);
    EXPECT_EQ(ocr::plainText(r), QStringLiteral("Räksmörgås åt älgen"));
}

TEST_F(OcrRecognitionTest, ABlankOrTinyPictureHasNoWords)
{
    QImage blank(400, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // The dpi is passed as a number because nothing here sets a resolution on these pictures.
    EXPECT_TRUE(ocr::recognise(blank, "eng", 150).blocks.empty());
    QImage tiny(1, 1, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    const ocr::Recognised r = ocr::recognise(tiny, "eng", 150);
    EXPECT_TRUE(r.blocks.empty());
    EXPECT_EQ(ocr::plainText(r), "");
    // The document is still one the reader can take.
    fw::XMLDocument doc(ocr::positionsXml(r));
    EXPECT_TRUE(doc.DocumentElement().XPath("page/zones/textZone/ln").empty());
}

TEST_F(OcrRecognitionTest, TheLanguageNumbersAreTheProgramsAndFallBackToEnglish)
{
    // 0 is English by itself, while 8, -1 and 500 stand for a gap, a negative and a too large
    // number, which all fall back to it. Two numbers may share a language, as 9 and 45 do.
    const std::map<std::int64_t, QString> expected
        = { { 0, "eng" }, { 1, "deu" }, { 2, "fra" }, { 3, "nld" }, { 4, "nor" }, { 5, "swe" },
              { 6, "fin" }, { 7, "dan" }, { 9, "por" }, { 10, "spa" }, { 13, "ita" }, { 16, "pol" },
              { 17, "ces" }, { 45, "por" }, { 113, "cym" }, { 122, "kor" }, { 123, "heb" },
              { 124, "ara" }, { 8, "eng" }, { -1, "eng" }, { 500, "eng" } };
    for (const auto &[number, name] : expected)
        EXPECT_EQ(ocr::tesseractLanguage(number), name) << number;
}

TEST_F(OcrRecognitionTest, ThePositionsFileIsUtf16LittleEndianAndSaysSo)
{
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<d>å</d>");
    // The text's declaration says UTF-8 going in, so the conversion must rewrite it as well as the
    // bytes; the rest stays the same.
    const QByteArray bytes = ocr::utf16LittleEndian(xml);
    const QString decoded = QString::fromUtf16(
        reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    EXPECT_EQ(decoded, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<d>å</d>"));
    // fromUtf16 accepts a byte order mark without showing it, so the raw bytes are checked too:
    // the first is already the "<", low byte first, with no mark before it.
    EXPECT_EQ(bytes.at(0), '<');
    EXPECT_EQ(bytes.at(1), '\0');
}

TEST_F(OcrRecognitionTest, FilesAreReadAsPicturesOrTheFirstPageOfAPdf)
{
    const Page page = drawPage({ "Scanned from a file" }, 150);
    ASSERT_TRUE(page.image.save(path("page.png")));
    ASSERT_TRUE(page.image.save(path("page.jpg"), "JPEG", 95));
    for (const char *name : { "page.png", "page.jpg" }) {
        const QImage read = ocr::readInput(path(name));
        ASSERT_FALSE(read.isNull()) << name;
        EXPECT_EQ(ocr::plainText(ocr::recognise(read, "eng", 150)), "Scanned from a file") << name;
    }
    EXPECT_TRUE(ocr::readInput(path("missing.png")).isNull());
    QFile junk(path("junk.pdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("%PDF-1.4 not really");
    // Closed before the read, so that the buffered bytes are in the file when readInput opens it
    // by name.
    junk.close();
    EXPECT_TRUE(ocr::readInput(path("junk.pdf")).isNull());

    // A PDF the application wrote itself reads back through its first page.
    const ocr::Recognised r = ocr::recognise(page.image, "eng", 150);
    QString error;
    // Type 3 is PDF. The path is given without an extension; writeResult adds it and returns the
    // full name.
    const QString pdf = ocr::writeResult(path("result"), 3, page.image, r, "eng", &error);
    ASSERT_EQ(pdf, path("result.pdf")) << error.toStdString();
    const QImage first = ocr::readInput(pdf);
    ASSERT_FALSE(first.isNull());
    // The PDF's page comes back at 300 dpi although the picture put in had 150, so the recognition
    // below is told 300.
    EXPECT_EQ(ocr::pictureDpi(first), 300);
    EXPECT_EQ(ocr::plainText(ocr::recognise(first, "eng", 300)), "Scanned from a file");
}

TEST_F(OcrRecognitionTest, ResultDocumentsOfEachType)
{
    // Braces are syntax in RTF, so drawing them shows that the text is escaped there and left as
    // it is in the plain file.
    const Page page = drawPage({ "Plain words {here}" }, 150);
    const ocr::Recognised r = ocr::recognise(page.image, "eng", 150);
    QString error;
    const QString txt = ocr::writeResult(path("out"), 0, page.image, r, "eng", &error);
    ASSERT_EQ(txt, path("out.txt"));
    QFile t(txt);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), "Plain words {here}");
    const QString rtf = ocr::writeResult(path("out"), 1, page.image, r, "eng", &error);
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = f.readAll();
    EXPECT_TRUE(rtfBytes.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtfBytes.contains("Plain words \\{here\\}"));
    const QString docx = ocr::writeResult(path("out"), 2, page.image, r, "eng", &error);
    ASSERT_EQ(docx, path("out.docx"));
    QFile d(docx);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    // A docx is a zip archive, and those start with the letters PK.
    EXPECT_TRUE(d.read(2) == "PK");
    // The folder does not exist, so the file cannot be created: the returned path is empty and the
    // reason is left in error.
    EXPECT_TRUE(ocr::writeResult(path("no folder/out"), 0, page.image, r, "eng", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
