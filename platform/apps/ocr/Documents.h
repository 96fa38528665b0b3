// The OCR application's inputs and outputs: reading a picture or the first page of a PDF, a
// page from a scanner, and writing the result document (text, Rich Text, Word or a PDF with
// its text under the picture).
#pragma once

#include "Recognition.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <sane/sane.h>

namespace ocr {

// The largest picture taken, in pixels (a letter or A4 page at 600 dpi fits), and the largest
// input file, in bytes.
constexpr qint64 maxPicturePixels = 40000000;
constexpr qint64 maxInputBytes = qint64(256) << 20;
// A PNG, JPEG or TIFF picture, or the first page of a PDF rendered at 300 dpi, from a plain
// file (opened without waiting: a named pipe or a device is refused at once). A null image
// when the file cannot be read as one; the reason in error where there is one to say (not a
// plain file, larger than the bounds, which it names).
QImage readInput(const QString &path, QString *error = nullptr);

// One page from the scanner named (empty: $OCRAVO_SCANNER, else the first SANE finds), at
// 300 dpi where it offers that. A null image, with the reason in error, when none answers;
// noScanner (when given) says whether that was because SANE found no scanner at all.
QImage scanPage(const QString &device, QString *error, bool *noScanner = nullptr);

// The largest page a scanner may give: its side in pixels or lines, and its bytes.
constexpr std::int64_t maxPageSide = 30000;
constexpr std::int64_t maxPageBytes = std::int64_t(256) << 20;
// How many bytes a page of these parameters may take: its lines times its line (up to the
// largest page when the lines are not known yet). -1, with the reason in error, for a page of
// a kind not read (other than 8-bit grey or colour in one frame) or whose sizes do not fit
// together or pass the largest page.
std::int64_t pageByteLimit(const SANE_Parameters &p, QString *error);
// Reads a page of the parameters through read (as sane_read) into a picture, refusing one
// whose parameters pageByteLimit refuses or that gives more bytes than they allow. A null
// image, with the reason in error (for the caller to log), when the page is refused or the read fails.
using PageReader = std::function<SANE_Status(SANE_Byte *buffer, SANE_Int size, SANE_Int *got)>;
QImage readPage(const SANE_Parameters &p, const PageReader &read, QString *error);

// The result document of type (0 txt, 1 rtf, 2 docx, 3 pdf) at base + its extension. The PDF
// holds the picture with the recognised text laid under it. Returns the path written, or ""
// (with the reason in error).
QString writeResult(const QString &base, int type, const QImage &picture, const Recognised &r,
    const QString &language, QString *error);

// The extension word of a result type ("pdf" for any other value).
QString extensionOf(int type);

}  // namespace ocr
