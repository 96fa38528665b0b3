// Row colours from the palette, and icons from the bundle's picture or drawn.
#include "platform/macos/AppKitMBS.h"

#include "platform/framework/Error.h"
#include "platform/macos/Bundles.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QStringList>

#include <cerrno>

namespace macos {

namespace {
// An empty function means that no replacement is set and the palette is used.
std::function<std::optional<std::vector<fw::Color>>()> &provider()
{
    static std::function<std::optional<std::vector<fw::Color>>()> p;
    return p;
}

// Sizes are fractions of the side, so the drawing scales. At 64 pixels the inset is 4, the face is
// 56 wide, the corner radius is 12.8 and the letter is 35 pixels high.
QImage genericIcon(const QString &name, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal inset = pixels / 16.0;
    const QRectF face(inset, inset, pixels - 2 * inset, pixels - 2 * inset);
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    fill.setColorAt(0, QColor(64, 140, 230));
    fill.setColorAt(1, QColor(22, 82, 170));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(face, pixels / 5.0, pixels / 5.0);
    const QString initial = name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
    QFont font = QGuiApplication::font();
    font.setBold(true);
    // At 1 pixel the product truncates to 0, which QFont does not accept as a pixel size, so 1 is
    // the least.
    font.setPixelSize(std::max(1, int(pixels * 0.55)));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(face, Qt::AlignCenter, initial);
    return image;
}
}  // namespace

std::optional<std::vector<fw::Color>> NSColorMBS::alternatingContentBackgroundColors()
{
    // The replacement's answer is passed on as it is, so nullopt from it reaches the caller as a
    // system without such colours.
    if (provider())
        return provider()();
    // Read at each call, so a changed palette shows in the next answer.
    const QPalette palette = QGuiApplication::palette();
    return std::vector<fw::Color> { fw::Color::fromQColor(palette.color(QPalette::Base)),
        fw::Color::fromQColor(palette.color(QPalette::AlternateBase)) };
}

void setAlternatingColorsProvider(std::function<std::optional<std::vector<fw::Color>>()> p)
{
    provider() = std::move(p);
}

QImage IconMBS(const fw::FolderItem &item, int pixels, int flags)
{
    (void)flags;
    if (item.isNull())
        throw fw::NilObjectError(QStringLiteral("There is no item to take an icon of"));
    if (pixels < 1)
        throw fw::Error(EINVAL, QStringLiteral("An icon needs a size of at least one pixel"));
    const QString base = item.NativePath();
    const QStringList candidates { base + QStringLiteral("/Contents/Resources/AppIcon.png"),
        base + QStringLiteral("/share/lectavo/Resources/Pictures/AppIcon.png") };
    for (const QString &candidate : candidates) {
        QImage picture(candidate);
        // A missing file and one that cannot be decoded both load as a null image, so either moves
        // on to the next candidate and at last to the drawn icon.
        if (!picture.isNull()) {
            // Ignoring the aspect ratio keeps the result square: a 200 by 100 picture asked for at
            // 64 is stretched to 64 by 64. The conversion gives it the same pixel format as a
            // drawn icon.
            return picture.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
    }
    // A bundle goes by its name; the tree of the running program by the program's name.
    QString name = item.NameWithoutExtension();
    // Both conditions must hold: the running executable has no bundle, and the item is that
    // program's own folder. Any other item keeps the name taken from its path.
    if (bundleOfExecutable(QCoreApplication::applicationFilePath()).isNull()
        && item == programBundleFolder(QCoreApplication::applicationFilePath()))
        name = QCoreApplication::applicationName();
    return genericIcon(name, pixels);
}

}  // namespace macos
