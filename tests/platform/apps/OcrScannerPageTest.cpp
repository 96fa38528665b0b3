// The OCR application's reading of a scanner's page: the parameters a scanner states are checked
// before anything is allocated, and the bytes it gives are capped by them, so a faulty or
// hostile scanner gets its page refused with a reason, never a crash. SANE's "test" backend
// gives a page without hardware.
#include "Documents.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using OcrScannerPageTest = testsupport::LectavoTest;

SANE_Parameters parameters(
    SANE_Frame format, int depth, int pixels, int line, int lines, bool last = true)
{
    SANE_Parameters p {};
    p.format = format;
    p.last_frame = last ? SANE_TRUE : SANE_FALSE;
    p.depth = depth;
    p.pixels_per_line = pixels;
    p.bytes_per_line = line;
    p.lines = lines;
    return p;
}

// A scanner that gives bytes (byte i is i modulo 251) in pieces of at most piece, then the end;
// without end it never stops. It counts its calls.
struct FakeScanner
{
    qint64 total = 0;
    bool endless = false;
    SANE_Int piece = 4096;
    SANE_Int overreport = 0;  // more than the buffer holds, as a broken backend says
    qint64 given = 0;
    int calls = 0;
    ocr::PageReader reader()
    {
        return [this](SANE_Byte *buffer, SANE_Int size, SANE_Int *got) {
            ++calls;
            if (!endless && given >= total)
                return SANE_STATUS_EOF;
            SANE_Int n = std::min<SANE_Int>(size, piece);
            if (!endless)
                n = SANE_Int(std::min<qint64>(n, total - given));
            for (SANE_Int i = 0; i < n; ++i)
                buffer[i] = SANE_Byte((given + i) % 251);
            given += n;
            *got = overreport ? size + overreport : n;
            return SANE_STATUS_GOOD;
        };
    }
};

TEST_F(OcrScannerPageTest, ParametersThatDoNotFitTogetherAreRefusedBeforeAnyRead)
{
    const struct
    {
        const char *what;
        SANE_Parameters p;
    } cases[] = {
        { "one bit a pixel", parameters(SANE_FRAME_GRAY, 1, 100, 13, 10) },
        { "sixteen bits a pixel", parameters(SANE_FRAME_GRAY, 16, 100, 200, 10) },
        { "one colour of three passes", parameters(SANE_FRAME_RED, 8, 100, 100, 10, false) },
        { "not the last frame", parameters(SANE_FRAME_RGB, 8, 100, 300, 10, false) },
        { "no pixels", parameters(SANE_FRAME_GRAY, 8, 0, 0, 10) },
        { "fewer than no pixels", parameters(SANE_FRAME_GRAY, 8, -4, 100, 10) },
        { "a grey line shorter than its pixels", parameters(SANE_FRAME_GRAY, 8, 100, 99, 10) },
        { "a colour line shorter than its pixels", parameters(SANE_FRAME_RGB, 8, 100, 299, 10) },
        { "no bytes a line", parameters(SANE_FRAME_GRAY, 8, 100, 0, 10) },
        { "a line padded past measure", parameters(SANE_FRAME_GRAY, 8, 100, 100 + 5000, 10) },
        { "no lines", parameters(SANE_FRAME_GRAY, 8, 100, 100, 0) },
        { "fewer than no lines", parameters(SANE_FRAME_GRAY, 8, 100, 100, -5) },
        { "a line wider than any page", parameters(SANE_FRAME_GRAY, 8, 40000, 40000, 10) },
        { "more lines than any page", parameters(SANE_FRAME_GRAY, 8, 100, 100, 40000) },
        { "more bytes than any page", parameters(SANE_FRAME_RGB, 8, 20000, 60000, 29000) },
        { "the largest int", parameters(SANE_FRAME_RGB, 8, 0x7fffffff, 0x7fffffff, 0x7fffffff) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_EQ(ocr::pageByteLimit(c.p, &error), -1);
        EXPECT_FALSE(error.isEmpty());
        FakeScanner scanner;
        scanner.total = 1000;
        error.clear();
        EXPECT_TRUE(ocr::readPage(c.p, scanner.reader(), &error).isNull());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(scanner.calls, 0);
    }
}

TEST_F(OcrScannerPageTest, AGreyPageIsReadLineByLine)
{
    const SANE_Parameters p = parameters(SANE_FRAME_GRAY, 8, 100, 100, 50);
    QString error;
    EXPECT_EQ(ocr::pageByteLimit(p, &error), 5000);
    FakeScanner scanner;
    scanner.total = 5000;
    const QImage page = ocr::readPage(p, scanner.reader(), &error);
    ASSERT_FALSE(page.isNull()) << error.toStdString();
    EXPECT_EQ(page.size(), QSize(100, 50));
    EXPECT_EQ(page.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(page.constScanLine(3)[7], uchar((3 * 100 + 7) % 251));
}

TEST_F(OcrScannerPageTest, APaddedColourLineKeepsOnlyItsPixels)
{
    const SANE_Parameters p = parameters(SANE_FRAME_RGB, 8, 10, 32, 2);
    FakeScanner scanner;
    scanner.total = 64;
    QString error;
    const QImage page = ocr::readPage(p, scanner.reader(), &error);
    ASSERT_FALSE(page.isNull()) << error.toStdString();
    EXPECT_EQ(page.size(), QSize(10, 2));
    // The second line starts after the first one's padding.
    EXPECT_EQ(page.pixel(0, 1), qRgb(32, 33, 34));
    EXPECT_EQ(page.pixel(9, 1), qRgb(59, 60, 61));
}

TEST_F(OcrScannerPageTest, AScannerThatGivesMoreThanItsPageIsStopped)
{
    QString error;
    // Stated lines: one byte past them is refused.
    FakeScanner over;
    over.total = 201;
    EXPECT_TRUE(
        ocr::readPage(parameters(SANE_FRAME_GRAY, 8, 100, 100, 2), over.reader(), &error).isNull());
    EXPECT_EQ(error, "The scanner gives more than its page holds");
    // Lines not known: an endless scanner is stopped at the largest page, not read for ever.
    FakeScanner endless;
    endless.endless = true;
    endless.piece = 65536;
    error.clear();
    const SANE_Parameters unknown = parameters(SANE_FRAME_GRAY, 8, 1000, 1000, -1);
    EXPECT_TRUE(ocr::readPage(unknown, endless.reader(), &error).isNull());
    EXPECT_EQ(error, "The scanner gives more than its page holds");
    EXPECT_LE(endless.given, ocr::maxPageSide * 1000 + 65536);
    // A backend that says it wrote more than the buffer holds.
    FakeScanner broken;
    broken.total = 100;
    broken.overreport = 1;
    error.clear();
    EXPECT_TRUE(ocr::readPage(parameters(SANE_FRAME_GRAY, 8, 10, 10, 10), broken.reader(), &error)
                    .isNull());
    EXPECT_EQ(error, "The scan stopped");
}

TEST_F(OcrScannerPageTest, ShortOrEmptyPagesOfUnknownLength)
{
    const SANE_Parameters unknown = parameters(SANE_FRAME_GRAY, 8, 10, 10, -1);
    QString error;
    FakeScanner empty;
    EXPECT_TRUE(ocr::readPage(unknown, empty.reader(), &error).isNull());
    EXPECT_EQ(error, "The scanner gave no page");
    // A part line at the end is left out.
    FakeScanner part;
    part.total = 35;
    const QImage page = ocr::readPage(unknown, part.reader(), &error);
    ASSERT_FALSE(page.isNull()) << error.toStdString();
    EXPECT_EQ(page.size(), QSize(10, 3));
}

TEST_F(OcrScannerPageTest, TheTestBackendsPageIsRead)
{
    QDir().mkpath(path("sane"));
    {
        QFile dll(path("sane/dll.conf"));
        ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
        dll.write("test\n");
    }
    setEnv("SANE_CONFIG_DIR", path("sane"));
    QString error;
    const QImage page = ocr::scanPage(QStringLiteral("test"), &error);
    ASSERT_FALSE(page.isNull()) << error.toStdString();
    EXPECT_GT(page.width(), 100);
    EXPECT_GT(page.height(), 100);
    // The resolution asked for is kept with the picture.
    EXPECT_NEAR(page.dotsPerMeterX() * 0.0254, 300, 1);
}

}  // namespace
