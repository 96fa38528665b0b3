#include "Documents.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <leptonica/allheaders.h>
#include <memory>
#include <optional>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <sane/sane.h>
#include <sane/saneopts.h>
#include <sys/stat.h>
#include <tesseract/baseapi.h>
#include <tesseract/renderer.h>
#include <thread>
#include <unistd.h>
#include <zip.h>

namespace ocr {

namespace {

QImage fromPix(Pix *source)
{
    Pix *pix = pixConvertTo32(source);
    if (!pix)
        return {};
    const int w = int(pixGetWidth(pix)), h = int(pixGetHeight(pix));
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const l_uint32 *line = pixGetData(pix) + y * pixGetWpl(pix);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            l_int32 r = 0, g = 0, b = 0;
            extractRGBValues(line[x], &r, &g, &b);
            out[x] = qRgb(r, g, b);
        }
    }
    const int xres = pixGetXRes(source);
    if (xres > 0) {
        image.setDotsPerMeterX(int(xres / 0.0254));
        image.setDotsPerMeterY(int(xres / 0.0254));
    }
    pixDestroy(&pix);
    return image;
}

QString pixelsRefusal(qint64 width, qint64 height)
{
    return QStringLiteral("The picture is %1 x %2 pixels: the largest taken is %3 million pixels")
        .arg(width)
        .arg(height)
        .arg(maxPicturePixels / 1000000);
}

bool tooLarge(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width * height > maxPicturePixels;
}

// The first page of the PDF in bytes, at 300 dpi.
QImage readPdf(const QByteArray &bytes, QString *error)
{
    const std::unique_ptr<poppler::document> doc(
        poppler::document::load_from_raw_data(bytes.constData(), int(bytes.size())));
    if (!doc || doc->is_locked() || doc->pages() < 1)
        return {};
    const std::unique_ptr<poppler::page> page(doc->create_page(0));
    if (!page)
        return {};
    // The page's size in points: what it would take at 300 dpi before anything is drawn.
    const poppler::rectf box = page->page_rect();
    const auto width = qint64(std::ceil(box.width() / 72.0 * 300));
    const auto height = qint64(std::ceil(box.height() / 72.0 * 300));
    if (tooLarge(width, height)) {
        *error = pixelsRefusal(width, height);
        return {};
    }
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::text_antialiasing);
    const poppler::image rendered = renderer.render_page(page.get(), 300, 300);
    if (!rendered.is_valid() || rendered.format() != poppler::image::format_argb32)
        return {};
    QImage image(reinterpret_cast<const uchar *>(rendered.const_data()), rendered.width(),
        rendered.height(), rendered.bytes_per_row(), QImage::Format_ARGB32);
    QImage copy = image.convertToFormat(QImage::Format_RGB32);
    copy.setDotsPerMeterX(int(300 / 0.0254));
    copy.setDotsPerMeterY(int(300 / 0.0254));
    return copy;
}

// The whole of a plain file, opened without waiting: a named pipe or a device given as a
// picture would hold the application in open() or read() for good.
std::optional<QByteArray> readPlainFile(const QString &path, QString *error)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("The file cannot be opened: ")
            + QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    struct Close
    {
        int fd;
        ~Close() { ::close(fd); }
    } close { fd };
    struct stat st
    { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = QStringLiteral("The input is not a plain file");
        return std::nullopt;
    }
    if (st.st_size > maxInputBytes) {
        *error = QStringLiteral("The file is %1 MB: the largest taken is %2 MB")
                     .arg(st.st_size >> 20)
                     .arg(maxInputBytes >> 20);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = QStringLiteral("The file cannot be read: ")
                + QString::fromLocal8Bit(std::strerror(errno));
            return std::nullopt;
        }
        if (got == 0)
            break;
        // A file that grows while it is read is bounded all the same.
        if (bytes.size() + got > maxInputBytes) {
            *error = QStringLiteral("The file grew past %1 MB while it was read")
                         .arg(maxInputBytes >> 20);
            return std::nullopt;
        }
        bytes.append(buffer, qsizetype(got));
    }
    return bytes;
}

QString rtfText(const QString &text)
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 ");
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\par\n");
        else if (c == QLatin1Char('\r'))
            continue;
        else if (c.unicode() < 128)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
    }
    out += QStringLiteral("}\n");
    return out;
}

QString xmlEscaped(QString t)
{
    t.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    t.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    t.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return t;
}

bool addEntry(zip_t *archive, const char *name, const QByteArray &bytes)
{
    // libzip frees the copy when the archive is written.
    void *copy = malloc(size_t(bytes.size()));
    if (!copy)
        return false;
    memcpy(copy, bytes.constData(), size_t(bytes.size()));
    zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
    if (!source) {
        free(copy);
        return false;
    }
    if (zip_file_add(archive, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

bool writeDocx(const QString &path, const QString &text)
{
    QByteArray body;
    for (const QString &paragraph : text.split(QStringLiteral("\r\n")))
        body += "<w:p><w:r><w:t xml:space=\"preserve\">" + xmlEscaped(paragraph).toUtf8()
            + "</w:t></w:r></w:p>";
    const QByteArray document
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
          "<w:body>"
        + body + "</w:body></w:document>";
    const QByteArray types
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    const QByteArray rels
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
          "2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    const QString temporary = path + QStringLiteral(".part");
    QFile::remove(temporary);
    int status = 0;
    zip_t *archive
        = zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_EXCL, &status);
    if (!archive)
        return false;
    const bool ok = addEntry(archive, "[Content_Types].xml", types)
        && addEntry(archive, "_rels/.rels", rels)
        && addEntry(archive, "word/document.xml", document);
    if (!ok) {
        zip_discard(archive);
        return false;
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        QFile::remove(temporary);
        return false;
    }
    QFile::remove(path);
    return QFile::rename(temporary, path);
}

bool writePdf(const QString &base, const QImage &picture, const QString &language, double dpi)
{
    // Tesseract's renderer lays the recognised text under the picture, so the PDF reads as
    // the page and can be searched and read aloud.
    const QString png = base + QStringLiteral(".page.png");
    QImage page = picture;
    page.setDotsPerMeterX(int(dpi / 0.0254));
    page.setDotsPerMeterY(int(dpi / 0.0254));
    if (!page.save(png, "PNG"))
        return false;
    tesseract::TessBaseAPI api;
    bool ok = api.Init(nullptr, language.toLatin1().constData(), tesseract::OEM_LSTM_ONLY) == 0;
    if (ok) {
        const char *data = api.GetDatapath();
        tesseract::TessPDFRenderer renderer(QFile::encodeName(base).constData(), data, false);
        ok = api.ProcessPages(QFile::encodeName(png).constData(), nullptr, 0, &renderer);
    }
    QFile::remove(png);
    return ok;
}

// The threads this process runs, from the kernel's count; -1 where it cannot be read.
int threadCount()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line; !(line = status.readLine()).isEmpty();) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return -1;
}

// SANE's threaded backends (the test one among them) end their reader thread with an
// asynchronous cancel as soon as the page's last byte is read, even while the thread is still
// freeing its buffer; a thread cancelled inside free() leaves the allocator locked and the
// scan hangs. So the last byte waits until the reader has ended by itself: the process is back
// to the threads it ran before the scan started. A backend without a thread returns at once;
// another thread starting meanwhile costs at most the bound.
void waitForReaderThread(int threadsBefore)
{
    if (threadsBefore < 0)
        return;
    for (int i = 0; i < 250 && threadCount() > threadsBefore; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

QString extensionOf(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("txt");
    case 1:
        return QStringLiteral("rtf");
    case 2:
        return QStringLiteral("docx");
    default:
        return QStringLiteral("pdf");
    }
}

QImage readInput(const QString &path, QString *error)
{
    QString ignored;
    QString &why = error ? *error : ignored;
    why.clear();
    const std::optional<QByteArray> read = readPlainFile(path, &why);
    if (!read)
        return {};
    QByteArray bytes = *read;
    if (bytes.startsWith("%PDF-"))
        return readPdf(bytes, &why);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The picture's size from its header, before any of it is decoded.
    const QSize size = reader.size();
    if (tooLarge(size.width(), size.height())) {
        why = pixelsRefusal(size.width(), size.height());
        return {};
    }
    QImage image = reader.read();
    if (!image.isNull())
        return image;
    // TIFF and what Qt has no reader for here, its size too from the header first.
    const auto *data = reinterpret_cast<const l_uint8 *>(bytes.constData());
    l_int32 format = 0, w = 0, h = 0, bps = 0, spp = 0, cmap = 0;
    if (pixReadHeaderMem(data, size_t(bytes.size()), &format, &w, &h, &bps, &spp, &cmap) != 0)
        return {};
    if (tooLarge(w, h)) {
        why = pixelsRefusal(w, h);
        return {};
    }
    Pix *pix = pixReadMem(data, size_t(bytes.size()));
    if (!pix)
        return {};
    image = fromPix(pix);
    pixDestroy(&pix);
    return image;
}

QImage scanPage(const QString &device, QString *error, bool *noScanner)
{
    if (noScanner)
        *noScanner = false;
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) {
        *error = QStringLiteral("SANE does not start");
        return {};
    }
    struct Exit
    {
        ~Exit() { sane_exit(); }
    } exit;
    QByteArray name = device.toUtf8();
    if (name.isEmpty())
        name = qgetenv("OCRAVO_SCANNER");
    if (name.isEmpty()) {
        const SANE_Device **devices = nullptr;
        if (sane_get_devices(&devices, SANE_TRUE) != SANE_STATUS_GOOD || !devices || !devices[0]) {
            *error = QStringLiteral("No scanner was found");
            if (noScanner)
                *noScanner = true;
            return {};
        }
        name = devices[0]->name;
    }
    SANE_Handle handle = nullptr;
    if (sane_open(name.constData(), &handle) != SANE_STATUS_GOOD) {
        *error = QStringLiteral("The scanner %1 does not answer").arg(QString::fromUtf8(name));
        return {};
    }
    struct Close
    {
        SANE_Handle h;
        ~Close() { sane_close(h); }
    } close { handle };
    int dpi = 0;
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor *o = sane_get_option_descriptor(handle, i);
        if (!o)
            break;
        // Scanners give the resolution as a whole number or as a fixed-point one.
        if (o->name && QByteArray(o->name) == SANE_NAME_SCAN_RESOLUTION
            && (o->type == SANE_TYPE_INT || o->type == SANE_TYPE_FIXED)
            && SANE_OPTION_IS_SETTABLE(o->cap) && o->size == SANE_Int(sizeof(SANE_Word))) {
            const bool fixed = o->type == SANE_TYPE_FIXED;
            SANE_Word value = fixed ? SANE_FIX(300) : 300;
            SANE_Int info = 0;
            sane_control_option(handle, i, SANE_ACTION_SET_VALUE, &value, &info);
            if (sane_control_option(handle, i, SANE_ACTION_GET_VALUE, &value, &info)
                == SANE_STATUS_GOOD)
                dpi = fixed ? int(std::lround(SANE_UNFIX(value))) : value;
        }
    }
    const int threadsBefore = threadCount();
    if (sane_start(handle) != SANE_STATUS_GOOD) {
        *error = QStringLiteral("The scanner does not start");
        return {};
    }
    SANE_Parameters p {};
    if (sane_get_parameters(handle, &p) != SANE_STATUS_GOOD) {
        sane_cancel(handle);
        *error = QStringLiteral("The scanner does not say what page it gives");
        return {};
    }
    // A page of known length is read up to its last byte, which is read apart (see above).
    const std::int64_t pageBytes = p.lines > 0 ? std::int64_t(p.lines) * p.bytes_per_line : -1;
    std::int64_t taken = 0;
    QImage image = readPage(
        p,
        [&](SANE_Byte *buffer, SANE_Int size, SANE_Int *got) {
            const std::int64_t left = pageBytes - taken;
            if (left > 1 && size >= left)
                size = SANE_Int(left - 1);
            else if (left == 1)
                waitForReaderThread(threadsBefore);
            const SANE_Status status = sane_read(handle, buffer, size, got);
            if (status == SANE_STATUS_GOOD && *got > 0)
                taken += *got;
            return status;
        },
        error);
    sane_cancel(handle);
    if (!image.isNull() && dpi > 0) {
        image.setDotsPerMeterX(int(dpi / 0.0254));
        image.setDotsPerMeterY(int(dpi / 0.0254));
    }
    return image;
}

std::int64_t pageByteLimit(const SANE_Parameters &p, QString *error)
{
    // Only 8-bit grey or colour pages in one frame are read.
    if (p.depth != 8 || (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB)
        || !p.last_frame) {
        *error = QStringLiteral("The scanner's page is of a kind this application does not read");
        return -1;
    }
    const std::int64_t channels = p.format == SANE_FRAME_GRAY ? 1 : 3;
    const std::int64_t width = p.pixels_per_line;
    const std::int64_t line = p.bytes_per_line;
    // A line must hold its pixels; a scanner may pad it, but not without measure.
    if (width < 1 || width > maxPageSide || line < width * channels
        || line > width * channels + 4096 || p.lines == 0 || p.lines < -1
        || p.lines > maxPageSide) {
        *error = QStringLiteral("The scanner's page has sizes that do not fit together: "
                                "%1 pixels and %2 bytes a line, %3 lines")
                     .arg(p.pixels_per_line)
                     .arg(p.bytes_per_line)
                     .arg(p.lines);
        return -1;
    }
    // Lines still unknown (-1) are taken up to the largest page.
    const std::int64_t lines = p.lines > 0 ? p.lines : maxPageSide;
    const std::int64_t total = std::min<std::int64_t>(lines * line, maxPageBytes);
    if (p.lines > 0 && lines * line > maxPageBytes) {
        *error = QStringLiteral("The scanner's page is larger than this application takes");
        return -1;
    }
    return total;
}

QImage readPage(const SANE_Parameters &p, const PageReader &read, QString *error)
{
    const std::int64_t limit = pageByteLimit(p, error);
    if (limit < 0)
        return {};
    QByteArray bytes;
    SANE_Byte buffer[65536];
    for (;;) {
        SANE_Int got = 0;
        const SANE_Status status = read(buffer, SANE_Int(sizeof buffer), &got);
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD || got < 0 || got > SANE_Int(sizeof buffer)) {
            *error = QStringLiteral("The scan stopped");
            return {};
        }
        if (bytes.size() + got > limit) {
            *error = QStringLiteral("The scanner gives more than its page holds");
            return {};
        }
        bytes.append(reinterpret_cast<const char *>(buffer), got);
    }
    const int width = p.pixels_per_line;
    const int lines = int(bytes.size() / p.bytes_per_line);
    if (lines < 1) {
        *error = QStringLiteral("The scanner gave no page");
        return {};
    }
    QImage image(width, lines,
        p.format == SANE_FRAME_GRAY ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (image.isNull()) {
        *error = QStringLiteral("There is no memory for the scanned page");
        return {};
    }
    const size_t pixels = size_t(p.format == SANE_FRAME_GRAY ? width : 3 * width);
    for (int y = 0; y < lines; ++y)
        memcpy(image.scanLine(y), bytes.constData() + qsizetype(y) * p.bytes_per_line, pixels);
    return image;
}

QString writeResult(const QString &base, int type, const QImage &picture, const Recognised &r,
    const QString &language, QString *error)
{
    const QString path = base + QLatin1Char('.') + extensionOf(type);
    const QString text = plainText(r);
    bool ok = false;
    switch (type) {
    case 0:
    case 1: {
        QSaveFile file(path);
        ok = file.open(QIODevice::WriteOnly)
            && file.write(type == 0 ? text.toUtf8() : rtfText(text).toLatin1()) >= 0
            && file.commit();
        break;
    }
    case 2:
        ok = writeDocx(path, text);
        break;
    default:
        ok = writePdf(base, picture, language, r.dpi);
        break;
    }
    if (!ok) {
        *error = QStringLiteral("Cannot write %1").arg(path);
        return {};
    }
    return path;
}

}  // namespace ocr
