#include "Recognition.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <cmath>
#include <leptonica/allheaders.h>
#include <memory>
#include <stdexcept>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace ocr {

const std::vector<Language> &languages()
{
    // The numbering the program's settings and requests use; the gaps are numbers the
    // application keeps for languages that have no trained data here. Languages added later
    // take numbers after the highest, so a stored choice keeps its language.
    static const std::vector<Language> all = {
        { 0, "eng", "English", nullptr },
        { 1, "deu", "German", nullptr },
        { 2, "fra", "French", nullptr },
        { 3, "nld", "Dutch", nullptr },
        { 4, "nor", "Norwegian", nullptr },
        { 5, "swe", "Swedish", nullptr },
        { 6, "fin", "Finnish", nullptr },
        { 7, "dan", "Danish", nullptr },
        { 9, "por", "Portuguese", nullptr },
        { 10, "spa", "Spanish", nullptr },
        { 13, "ita", "Italian", nullptr },
        { 16, "pol", "Polish", nullptr },
        { 17, "ces", "Czech", nullptr },
        { 45, "por", "Portuguese (Brazil)", "BR" },
        { 113, "cym", "Welsh", nullptr },
        { 122, "kor", "Korean", nullptr },
        { 123, "heb", "Hebrew", nullptr },
        { 124, "ara", "Arabic", nullptr },
    };
    return all;
}

QString tesseractLanguage(std::int64_t number)
{
    for (const Language &l : languages()) {
        if (l.number == number)
            return QString::fromLatin1(l.tesseract);
    }
    return QStringLiteral("eng");
}

double pictureDpi(const QImage &image, double fallbackDpi)
{
    const double dpi = image.dotsPerMeterX() * 0.0254;
    return dpi >= 10 ? std::round(dpi) : fallbackDpi;
}

namespace {

struct PixDeleter
{
    void operator()(Pix *p) const { pixDestroy(&p); }
};

// The picture as 32-bit RGB for Leptonica.
std::unique_ptr<Pix, PixDeleter> toPix(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGBX8888);
    std::unique_ptr<Pix, PixDeleter> pix(pixCreate(image.width(), image.height(), 32));
    if (!pix)
        throw std::runtime_error("no memory for the picture");
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        l_uint32 *line = pixGetData(pix.get()) + y * pixGetWpl(pix.get());
        for (int x = 0; x < image.width(); ++x) {
            const uchar *p = row + 4 * x;
            composeRGBPixel(p[0], p[1], p[2], line + x);
        }
    }
    return pix;
}

}  // namespace

Recognised recognise(const QImage &image, const QString &language, double dpi)
{
    Recognised result;
    result.dpi = dpi;
    if (image.isNull() || image.width() < 3 || image.height() < 3)
        return result;
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, language.toLatin1().constData(), tesseract::OEM_LSTM_ONLY) != 0)
        throw std::runtime_error("Tesseract cannot start with " + language.toStdString());
    api.SetPageSegMode(tesseract::PSM_AUTO);
    auto pix = toPix(image);
    api.SetImage(pix.get());
    api.SetSourceResolution(int(dpi));
    QElapsedTimer clock;
    clock.start();
    if (api.Recognize(nullptr) != 0)
        throw std::runtime_error("Tesseract could not read the picture");
    result.recognitionMs = double(clock.nsecsElapsed()) / 1e6;

    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return result;
    using tesseract::RIL_BLOCK;
    using tesseract::RIL_TEXTLINE;
    using tesseract::RIL_WORD;
    do {
        if (it->Empty(RIL_WORD))
            continue;
        if (result.blocks.empty() || it->IsAtBeginningOf(RIL_BLOCK))
            result.blocks.emplace_back();
        Block &block = result.blocks.back();
        if (block.lines.empty() || it->IsAtBeginningOf(RIL_TEXTLINE)) {
            Line line;
            int l = 0, t = 0, r = 0, b = 0;
            it->BoundingBox(RIL_TEXTLINE, &l, &t, &r, &b);
            line.top = t;
            line.bottom = b;
            block.lines.push_back(line);
        }
        Word w;
        it->BoundingBox(RIL_WORD, &w.left, &w.top, &w.right, &w.bottom);
        const std::unique_ptr<char[]> text(it->GetUTF8Text(RIL_WORD));
        w.text = QString::fromUtf8(text.get()).trimmed();
        if (!w.text.isEmpty())
            block.lines.back().words.push_back(w);
    } while (it->Next(RIL_WORD));
    return result;
}

QString plainText(const Recognised &r)
{
    QStringList blocks;
    for (const Block &b : r.blocks) {
        QStringList lines;
        for (const Line &l : b.lines) {
            QStringList words;
            for (const Word &w : l.words)
                words.append(w.text);
            if (!words.isEmpty())
                lines.append(words.join(QLatin1Char(' ')));
        }
        if (!lines.isEmpty())
            blocks.append(lines.join(QStringLiteral("\r\n")));
    }
    return blocks.join(QStringLiteral("\r\n\r\n"));
}

QString screenText(const Recognised &r)
{
    QStringList lines;
    for (const Block &b : r.blocks) {
        for (const Line &l : b.lines) {
            QString line;
            for (const Word &w : l.words)
                line += w.text + QLatin1Char(' ');
            if (!line.isEmpty())
                lines.append(line);
        }
    }
    return lines.join(QStringLiteral("\r\n"));
}

int twips(double pixels, double dpi)
{
    return int(std::lround(pixels * 1440.0 / dpi));
}

namespace {

QString escaped(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return out;
}

}  // namespace

QString positionsXml(const Recognised &r)
{
    const double dpi = r.dpi;
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document>"
                                 "<page dpi=\"%1\"><zones>")
                      .arg(dpi);
    for (const Block &b : r.blocks) {
        xml += QStringLiteral("<textZone>");
        for (const Line &l : b.lines) {
            xml += QStringLiteral("<ln t=\"%1\" b=\"%2\">")
                       .arg(twips(l.top, dpi))
                       .arg(twips(l.bottom, dpi));
            for (size_t i = 0; i < l.words.size(); ++i) {
                const Word &w = l.words[i];
                if (i > 0) {
                    // The gap between two words, with its edges, so that the reader widens
                    // the boxes into it.
                    const Word &before = l.words[i - 1];
                    xml += QStringLiteral("<space l=\"%1\" r=\"%2\" width=\"%3\"/>")
                               .arg(twips(before.right, dpi))
                               .arg(twips(w.left, dpi))
                               .arg(std::max(0, twips(w.left - before.right, dpi)));
                }
                xml += QStringLiteral("<wd l=\"%1\" r=\"%2\">%3</wd>")
                           .arg(twips(w.left, dpi))
                           .arg(twips(w.right, dpi))
                           .arg(escaped(w.text));
            }
            xml += QStringLiteral("</ln>");
        }
        xml += QStringLiteral("</textZone>");
    }
    xml += QStringLiteral("</zones></page></document>\n");
    return xml;
}

QByteArray utf16LittleEndian(const QString &xml)
{
    QString text = xml;
    const qsizetype at = text.indexOf(QStringLiteral("encoding=\"UTF-8\""));
    if (at >= 0)
        text.replace(at, 16, QStringLiteral("encoding=\"UTF-16\""));
    QByteArray bytes;
    bytes.resize(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

}  // namespace ocr
