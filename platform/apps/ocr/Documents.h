// The OCR application's inputs and outputs: reading a picture or the first page of a PDF, a
// page from a scanner, and writing the result document (text, Rich Text, Word or a PDF with
// its text under the picture).
#pragma once

#include "Recognition.h"

#include <QImage>
#include <QString>

namespace ocr {

// A PNG, JPEG or TIFF picture, or the first page of a PDF rendered at 300 dpi. A null image
// when the file cannot be read as one.
QImage readInput(const QString &path);

// One page from the scanner named (empty: $OCRAVO_SCANNER, else the first SANE finds), at
// 300 dpi where it offers that. A null image, with the reason in error, when none answers.
QImage scanPage(const QString &device, QString *error);

// The result document of type (0 txt, 1 rtf, 2 docx, 3 pdf) at base + its extension. The PDF
// holds the picture with the recognised text laid under it. Returns the path written, or ""
// (with the reason in error).
QString writeResult(const QString &base, int type, const QImage &picture, const Recognised &r,
    const QString &language, QString *error);

// The extension word of a result type ("pdf" for any other value).
QString extensionOf(int type);

}  // namespace ocr
