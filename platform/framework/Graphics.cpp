// Pictures (QImage bitmaps shared by copies of one Picture) and drawing over QPainter, with
// the fixed text metric that makes text widths the same on every machine.
#include "platform/framework/Graphics.h"

#include "platform/framework/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace fw {

namespace {
// The switch is static inside the function and handed out by reference, so setFixed writes the
// same flag that width, height and ascent read.
bool &fixedMetrics()
{
    static bool fixed = false;
    return fixed;
}

// Empty means no folder has been set, and resourceFolder then falls back to its default.
QString &resourceFolderOverride()
{
    static QString folder;
    return folder;
}

double pointSizeOf(const QFont &font)
{
    // pointSizeF gives -1 for a font whose size was set in pixels; the fixed metric then counts it
    // as 13 points.
    const double size = font.pointSizeF();
    return size > 0 ? size : 13.0;
}
}  // namespace

namespace TextMetrics {
void setFixed(bool fixed)
{
    fixedMetrics() = fixed;
}

bool isFixed()
{
    return fixedMetrics();
}

double width(const QString &text, const QFont &font)
{
    if (text.isEmpty())
        return 0;
    // "Play" at 10 points is 4 × 10 × 0.6 = 24 wide, or 26 in bold. A character outside the basic
    // plane takes two UTF-16 units and so counts twice.
    if (fixedMetrics())
        return text.size() * pointSizeOf(font) * (font.bold() ? 0.65 : 0.6);
    return QFontMetricsF(font).horizontalAdvance(text);
}

double height(const QFont &font)
{
    if (fixedMetrics())
        return pointSizeOf(font) * 1.25;
    return QFontMetricsF(font).height();
}

double ascent(const QFont &font)
{
    // The ascent is the whole point size and the height 1.25 times it: at 12 points, 12 above the
    // baseline and 3 below.
    if (fixedMetrics())
        return pointSizeOf(font);
    return QFontMetricsF(font).ascent();
}
}  // namespace TextMetrics

QFont systemFont(double size)
{
    QFont font = QGuiApplication::font();
    // A size of 0 or less keeps the size of the application's font.
    if (size > 0)
        font.setPointSizeF(size);
    return font;
}

QFont makeFont(const QString &name, double size, bool bold, bool italic, bool underline)
{
    QFont font = systemFont(size);
    // "System" in any case, like an empty name, keeps the application's family.
    if (!name.isEmpty() && name.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0)
        font.setFamily(name);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// ---------------------------------------------------------------------------------------------
// Picture

Picture::Picture(int width, int height)
    : data_(std::make_shared<Data>())
{
    // QImage makes a null image for a width or height of 0, so each side is at least 1: Picture(0,
    // 5) becomes 1 × 5 and can be drawn into.
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels until it is filled.
    image.fill(Qt::transparent);
    data_->images.push_back(std::move(image));
}

Picture::Picture(QImage image)
{
    // A null image leaves data_ unset, the same state as a default Picture.
    if (image.isNull())
        return;
    data_ = std::make_shared<Data>();
    data_->images.push_back(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

Picture Picture::fromRepresentations(std::vector<QImage> images)
{
    Picture p;
    // Null images are dropped, so that isNull can go by the list being empty.
    images.erase(std::remove_if(images.begin(), images.end(),
                     [](const QImage &i) {
                         return i.isNull();
                     }),
        images.end());
    if (images.empty())
        return p;
    // Lowest ratio first: front() is the bitmap that Width, Height, the pixel methods and
    // graphics() work on.
    std::sort(images.begin(), images.end(), [](const QImage &a, const QImage &b) {
        return a.devicePixelRatio() < b.devicePixelRatio();
    });
    p.data_ = std::make_shared<Data>();
    p.data_->images = std::move(images);
    return p;
}

Picture Picture::Open(const QString &path)
{
    // Checked apart from the reading, so that a missing file gives ENOENT and one that cannot be
    // decoded EIO.
    if (!QFile::exists(path))
        throw IOError(ENOENT, QStringLiteral("No such file: ") + path);
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        throw IOError(EIO,
            QStringLiteral("Cannot read the picture ") + path + QStringLiteral(": ")
                + reader.errorString());
    return Picture(std::move(image));
}

void Picture::setResourceFolder(const QString &folder)
{
    resourceFolderOverride() = folder;
}

QString Picture::resourceFolder()
{
    if (!resourceFolderOverride().isEmpty())
        return resourceFolderOverride();
    return QCoreApplication::applicationDirPath()
        + QStringLiteral("/../share/lectavo/Resources/Pictures");
}

bool Picture::hasDarkForm(const QString &name)
{
    // Either resolution is enough, and only the file's presence is checked, not whether it can be
    // read.
    const QDir folder(resourceFolder());
    return QFile::exists(folder.filePath(name + QStringLiteral("_dm.png")))
        || QFile::exists(folder.filePath(name + QStringLiteral("_dm@2x.png")));
}

Picture Picture::Named(const QString &name, bool dark)
{
    const QDir folder(resourceFolder());
    auto load = [&](const QString &base) {
        std::vector<QImage> images;
        QImage one(folder.filePath(base + QStringLiteral(".png")));
        const QString doubleFile = folder.filePath(base + QStringLiteral("@2x.png"));
        if (!one.isNull()) {
            one.setDevicePixelRatio(1);
            images.push_back(one);
            // With a readable 1x bitmap in the list data_ is surely set, so the path can be noted
            // in it below.
            Picture p = fromRepresentations(std::move(images));
            // Most screens never draw it: it is read when one does.
            if (QFile::exists(doubleFile))
                p.data_->unreadDouble = doubleFile;
            return p;
        }
        // Without a readable 1x bitmap the @2x one must supply the size, so it is read at once. If
        // that fails too, the list stays empty and the result is a null picture, which the caller
        // takes as not found.
        QImage two(doubleFile);
        if (!two.isNull()) {
            // The ratio turns pixels into points: a bitmap 40 pixels wide measures 20.
            two.setDevicePixelRatio(2);
            images.push_back(two);
        }
        return fromRepresentations(std::move(images));
    };
    if (dark) {
        Picture p = load(name + QStringLiteral("_dm"));
        if (!p.isNull())
            return p;
    }
    Picture p = load(name);
    if (p.isNull())
        throw Error(0, QStringLiteral("No picture named ") + name);
    return p;
}

Picture Picture::namedOnFirstUse(const QString &name, bool dark)
{
    const QDir folder(resourceFolder());
    auto later = [&](const QString &base) {
        const QString single = folder.filePath(base + QStringLiteral(".png"));
        const QString twice = folder.filePath(base + QStringLiteral("@2x.png"));
        const bool hasSingle = QFile::exists(single);
        const bool hasDouble = QFile::exists(twice);
        Picture p;
        // No file at all leaves data_ unset, which is how the code below tells a missing picture
        // from an unread one.
        if (!hasSingle && !hasDouble)
            return p;
        p.data_ = std::make_shared<Data>();
        if (hasSingle)
            p.data_->unreadSingle = single;
        if (hasDouble)
            p.data_->unreadDouble = twice;
        return p;
    };
    if (dark) {
        Picture p = later(name + QStringLiteral("_dm"));
        // Tests data_ and not isNull(), which would read the file right here.
        if (p.data_)
            return p;
    }
    Picture p = later(name);
    if (!p.data_)
        throw Error(0, QStringLiteral("No picture named ") + name);
    return p;
}

void Picture::readSingle(Data &data)
{
    if (data.unreadSingle.isEmpty())
        return;
    QImage one(data.unreadSingle);
    // Cleared whether or not the reading worked, so the file is tried only once.
    data.unreadSingle.clear();
    if (!one.isNull()) {
        one.setDevicePixelRatio(1);
        // Put in front to keep the lowest ratio first.
        data.images.insert(data.images.begin(), std::move(one));
    } else {
        // As Named: without a readable 1x bitmap the @2x one is the picture.
        readDouble(data);
    }
}

// More than a test: it loads a bitmap still unread, which is why the other methods call it before
// they touch images.front(). It can do so although const, because the data lies behind a shared
// pointer, and every copy of the picture gets the result.
bool Picture::isNull() const
{
    if (!data_)
        return true;
    if (!data_->unreadSingle.isEmpty())
        readSingle(*data_);
    else if (data_->images.empty())
        readDouble(*data_);  // a picture named for its first use with only the @2x bitmap
    return data_->images.empty();
}

int Picture::Width() const
{
    if (isNull())
        return 0;
    const QImage &i = data_->images.front();
    // Points, rounded to the nearest whole number with halves going up: 45 pixels at ratio 2 are
    // 22.5, so 23.
    return static_cast<int>(std::lround(i.width() / i.devicePixelRatio()));
}

int Picture::Height() const
{
    if (isNull())
        return 0;
    const QImage &i = data_->images.front();
    return static_cast<int>(std::lround(i.height() / i.devicePixelRatio()));
}

void Picture::setTemplate(bool isTemplate)
{
    // An empty picture gets data to hold the flag but no bitmap, so isNull() stays true. On other
    // pictures the flag changes for all copies, since they share the data.
    if (!data_)
        data_ = std::make_shared<Data>();
    data_->isTemplate = isTemplate;
}

Graphics Picture::graphics()
{
    if (isNull())
        throw Error(0, QStringLiteral("Picture.Graphics: the picture is empty"));
    QImage &image = data_->images.front();
    auto painter = std::make_shared<QPainter>(&image);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    Graphics g(*painter, Width(), Height());
    // The Graphics and its copies share ownership of the painter, which lives until the last of
    // them is gone.
    g.owned_ = painter;
    return g;
}

Color Picture::pixelAt(int x, int y) const
{
    // Outside the bitmap, or for an empty picture, the answer is a fixed colour and no error, so a
    // caller that must tell the two apart checks the range first.
    if (isNull() || !data_->images.front().valid(x, y))
        return Color(0xFF000000u);
    return Color::fromQColor(data_->images.front().pixelColor(x, y));
}

void Picture::setPixelAt(int x, int y, Color color)
{
    // Positions outside the bitmap are ignored. Copies of this Picture see the change; a QImage
    // taken earlier from image() does not, as QImage copies its pixels on writing.
    if (isNull() || !data_->images.front().valid(x, y))
        return;
    data_->images.front().setPixelColor(x, y, color.toQColor());
}

void Picture::readDouble(Data &data)
{
    if (data.unreadDouble.isEmpty())
        return;
    QImage two(data.unreadDouble);
    // As in readSingle, one attempt only; a failed one leaves the bitmaps already there as they
    // are.
    data.unreadDouble.clear();
    if (two.isNull())
        return;
    two.setDevicePixelRatio(2);
    data.images.push_back(std::move(two));
    std::sort(data.images.begin(), data.images.end(), [](const QImage &a, const QImage &b) {
        return a.devicePixelRatio() < b.devicePixelRatio();
    });
}

Picture Picture::copy() const
{
    Picture p;
    if (!data_)
        return p;
    // Both files are read first, because the copy takes over only bitmaps and the template flag,
    // not the paths of unread files.
    readSingle(*data_);
    readDouble(*data_);
    p.data_ = std::make_shared<Data>();
    p.data_->isTemplate = data_->isTemplate;
    for (const QImage &i : data_->images)
        p.data_->images.push_back(i.copy());
    return p;
}

QImage Picture::image() const
{
    return isNull() ? QImage() : data_->images.front();
}

QImage Picture::imageForScreen() const
{
    if (isNull())
        return QImage();
    // Without an application object or a screen, the scale counts as 1.
    const qreal scale
        = qGuiApp && qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1.0;
    // The @2x file is read only if 2 is strictly closer to the scale than 1: at 1.75 it is, at 1.5
    // both are 0.5 away and the file stays unread.
    if (!data_->unreadDouble.isEmpty() && std::abs(2 - scale) < std::abs(1 - scale))
        readDouble(*data_);
    const QImage *best = &data_->images.front();
    for (const QImage &i : data_->images) {
        // Strictly closer again, so a tie keeps the lower ratio, which comes first in the list.
        if (std::abs(i.devicePixelRatio() - scale) < std::abs(best->devicePixelRatio() - scale))
            best = &i;
    }
    return *best;
}

QPixmap Picture::pixmap() const
{
    return isNull() ? QPixmap() : QPixmap::fromImage(imageForScreen());
}

const std::vector<QImage> &Picture::representations() const
{
    // Static, so that the reference returned for an empty picture stays valid.
    static const std::vector<QImage> none;
    if (!data_)
        return none;
    readSingle(*data_);
    readDouble(*data_);
    return data_->images;
}

QPixmap tinted(const QPixmap &source, const QColor &colour)
{
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // SourceIn paints the colour multiplied by the alpha already in the image, so transparent
    // pixels stay transparent and soft edges stay soft.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), colour);
    // Painting must be finished before the image is turned into a pixmap.
    p.end();
    QPixmap out = QPixmap::fromImage(image);
    out.setDevicePixelRatio(source.devicePixelRatio());
    return out;
}

// ---------------------------------------------------------------------------------------------
// Graphics

Graphics::Graphics(QPainter &painter, double width, double height)
    : painter_(&painter)
    , width_(width)
    , height_(height)
{
    // Font and pen are kept twice, in the fields and in the painter. This brings the painter in
    // line with the fields' defaults, and each setter then updates both.
    painter_->setFont(font());
    applyPen();
}

Graphics::~Graphics() = default;
// A copy has its own fields but the same painter: a font set through one copy is drawn by both,
// while the other goes on measuring with its own.
Graphics::Graphics(const Graphics &) = default;

QFont Graphics::font() const
{
    return makeFont(fontName_, fontSize_, bold_, italic_);
}

void Graphics::setFontName(const QString &name)
{
    fontName_ = name;
    painter_->setFont(font());
}

void Graphics::setFontSize(double size)
{
    fontSize_ = size;
    painter_->setFont(font());
}

void Graphics::setBold(bool bold)
{
    bold_ = bold;
    painter_->setFont(font());
}

void Graphics::setItalic(bool italic)
{
    italic_ = italic;
    painter_->setFont(font());
}

void Graphics::setDrawingColor(Color color)
{
    color_ = color;
    applyPen();
}

void Graphics::setPenSize(double size)
{
    penSize_ = size;
    applyPen();
}

void Graphics::applyPen()
{
    // Colour and width go into one pen, so a change of either rebuilds it. Text is drawn with the
    // pen's colour too.
    QPen pen(color_.toQColor());
    pen.setWidthF(penSize_);
    painter_->setPen(pen);
}

double Graphics::TextWidth(const QString &text) const
{
    return TextMetrics::width(text, font());
}

double Graphics::TextHeight() const
{
    return TextMetrics::height(font());
}

double Graphics::TextAscent() const
{
    return TextMetrics::ascent(font());
}

void Graphics::FillRectangle(double x, double y, double width, double height)
{
    painter_->fillRect(QRectF(x, y, width, height), color_.toQColor());
}

void Graphics::DrawRectangle(double x, double y, double width, double height)
{
    // QPainter centres the line on the outline, so the outline moves in by half the pen. With pen
    // 2, a 10 × 10 box at 0 is drawn as 8 × 8 at 1, and its line stays within 0 to 10.
    const double half = penSize_ / 2;
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(QRectF(x + half, y + half, width - penSize_, height - penSize_));
}

void Graphics::FillRoundRectangle(double x, double y, double width, double height, double corner)
{
    // Saved and restored because the missing pen would otherwise stay set, and later lines and
    // text would not show.
    painter_->save();
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(color_.toQColor());
    // corner is the full width of the rounding, while QPainter takes radii: 8 gives a radius of 4.
    painter_->drawRoundedRect(QRectF(x, y, width, height), corner / 2, corner / 2);
    painter_->restore();
}

void Graphics::DrawRoundRectangle(double x, double y, double width, double height, double corner)
{
    const double half = penSize_ / 2;
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRoundedRect(
        QRectF(x + half, y + half, width - penSize_, height - penSize_), corner / 2, corner / 2);
}

void Graphics::FillOval(double x, double y, double width, double height)
{
    painter_->save();
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(color_.toQColor());
    painter_->drawEllipse(QRectF(x, y, width, height));
    painter_->restore();
}

void Graphics::DrawLine(double x1, double y1, double x2, double y2)
{
    // Not moved in as the rectangles are: a horizontal line at y 5 with pen 2 covers 4 to 6.
    painter_->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void Graphics::ClearRectangle(double x, double y, double width, double height)
{
    painter_->save();
    // In the normal mode, painting with a transparent colour would change nothing; Clear wipes
    // what is there.
    painter_->setCompositionMode(QPainter::CompositionMode_Clear);
    painter_->fillRect(QRectF(x, y, width, height), Qt::transparent);
    painter_->restore();
}

void Graphics::DrawText(const QString &text, double x, double y)
{
    painter_->drawText(QPointF(x, y), text);
}

void Graphics::DrawPicture(const Picture &picture, double x, double y)
{
    if (picture.isNull())
        return;
    const QPixmap pm = picture.pixmap();
    // The target is in points and the source in the pixmap's pixels: on a screen of scale 2, all
    // 40 pixels of an @2x bitmap go into 20 points.
    painter_->drawPixmap(
        QRectF(x, y, picture.Width(), picture.Height()), pm, QRectF(QPointF(0, 0), pm.size()));
}

void Graphics::DrawPicture(const Picture &picture, double x, double y, double width, double height,
    double sourceX, double sourceY, double sourceWidth, double sourceHeight)
{
    if (picture.isNull())
        return;
    // Takes the first bitmap whatever the screen's scale, because the source rectangle is given in
    // that bitmap's pixels.
    painter_->drawImage(QRectF(x, y, width, height), picture.image(),
        QRectF(sourceX, sourceY, sourceWidth, sourceHeight));
}

}  // namespace fw
