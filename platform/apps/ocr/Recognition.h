// Text recognition for the OCR application: a picture in, its text and the positions of its
// words out. Tesseract reads the picture; the word positions are given as the reader of a
// screen scan takes them: lines and words with their edges in twips (1/1440 inch) from the
// picture's top-left corner, at the picture's resolution. Any thread, one recogniser at a time.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace ocr {

struct Word
{
    QString text;
    int left = 0, top = 0, right = 0, bottom = 0;  // pixels of the picture
};

struct Line
{
    int top = 0, bottom = 0;  // pixels
    std::vector<Word> words;
};

struct Block
{
    std::vector<Line> lines;
};

struct Recognised
{
    std::vector<Block> blocks;
    double dpi = 150;  // the picture's resolution, which the positions are converted by
    double recognitionMs = 0;  // Tesseract's own time
};

// The OCR application's language numbers (its preference "scanlanguage", the requests'
// language) as Tesseract names its trained data; English where no data is installed or the
// number is none of them.
QString tesseractLanguage(std::int64_t number);
// Every number the application offers, with its Tesseract name and English name, in order.
struct Language
{
    std::int64_t number;
    const char *tesseract;
    const char *englishName;
    const char *country;  // ISO 3166 code of a regional form ("BR"), else null
};
const std::vector<Language> &languages();

// The resolution stored in a picture, else fallbackDpi.
double pictureDpi(const QImage &image, double fallbackDpi = 150);

// Recognises image in the language (a Tesseract name such as "eng" or "swe"). Raises
// std::runtime_error when Tesseract cannot start with that language.
Recognised recognise(const QImage &image, const QString &language, double dpi);

// The text: the words of a line separated by single spaces, lines ended by CR LF, and a blank
// line between blocks.
QString plainText(const Recognised &r);
// The text of a screen scan, as the screenshot reader takes it: every line ends with a space
// before its CR LF, since the reader joins the lines of a paragraph by dropping their ends;
// blocks follow one another like lines, so that a sentence end at a block's end starts a new
// paragraph there.
QString screenText(const Recognised &r);
// The word-position document as UTF-8 XML text (the caller encodes it for its file).
QString positionsXml(const Recognised &r);
// Pixels to twips at dpi.
int twips(double pixels, double dpi);
// The same document encoded as UTF-16 little-endian with its declaration saying so.
QByteArray utf16LittleEndian(const QString &xml);

}  // namespace ocr
