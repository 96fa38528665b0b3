// The picture of a word, for the prediction window's rows and the Check window: a PNG of the
// program's resources, composed on a 100 × 100 picture as the canvas's backdrop.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace {

// A picture name is a file name in the picture folder: a word with a folder separator or a
// leading dot (typed by the user, or read from a damaged map) could reach a file elsewhere.
bool plainName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/')
        && !name.contains(u'\\') && !name.contains(QChar(0));
}

// The picture file of word, or "" when it has none.
QString pictureFile(const QString &word, const WordPictureMap &map)
{
    const QDir folder(fw::Picture::resourceFolder());
    if (!folder.exists())
        return {};
    const QString language = GlobalMod::state().appLanguage;
    if ((fw::textEquals(language, QStringLiteral("en-GB"))
            || fw::textEquals(language, QStringLiteral("en")))
        && plainName(word)) {
        const QString own = folder.filePath(word + QStringLiteral(".png"));
        if (QFileInfo(own).isFile())
            return own;
    }
    // The first entry of the word decides, whether its file exists or not: the map's index
    // finds it without a walk through the map.
    const MapItem *item = map.find(word);
    if (!item || !plainName(item->mapsTo))
        return {};
    const QString mapped = folder.filePath(item->mapsTo + QStringLiteral(".png"));
    return QFileInfo(mapped).isFile() ? mapped : QString();
}

}  // namespace

void PredictionFacet::ShowPicture(const QString &word, fw::DesktopCanvas &canvas, bool keepColours)
{
    fw::guard("frmMain.ShowPicture", [&] {
        const QString file = pictureFile(word, self().picturesArray);
        if (file.isEmpty()) {
            canvas.setBackdrop({});
            canvas.setVisible(false);
            return;
        }
        // A file that cannot be read is a failure: logged, the canvas left as it was.
        QImage copy = fw::Picture::Open(file).image().convertToFormat(QImage::Format_ARGB32);
        if (!keepColours && fw::isDarkMode()) {
            // Black line drawings would vanish on a dark background: near-black turns light.
            for (int y = 0; y < copy.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(copy.scanLine(y));
                for (int x = 0; x < copy.width(); ++x) {
                    const QRgb p = line[x];
                    if (qRed(p) < 10 && qGreen(p) < 10 && qBlue(p) < 10)
                        line[x] = qRgba(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p), qAlpha(p));
                }
            }
        }
        QImage composed(100, 100, QImage::Format_ARGB32_Premultiplied);
        composed.fill(Qt::transparent);
        {
            QPainter painter(&composed);
            const double dx = 100.0 - copy.width();
            const double dy = 100.0 - copy.height();
            painter.drawImage(QPointF(dx / 2, keepColours ? dy : dy / 2), copy);
        }
        canvas.setBackdrop(fw::Picture(std::move(composed)));
        canvas.setVisible(true);
    });
}
