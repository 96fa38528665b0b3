// The picture of a word, for the prediction window's rows and the Check window: a PNG of the
// program's resources, composed on a 100 × 100 picture as the canvas's backdrop. Which file a
// word has is looked up on disk at every call, so a picture added, changed or removed while the
// program runs shows at the next call; the composed pictures are kept under their file's path,
// modification time and size (WordPictureCache), so a file as it was is not read and composed
// again at every keystroke.
#include "core/GlobalMod.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "prediction/PredictionFacet.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstring>

namespace {

// A picture name is a file name in the picture folder: a word with a folder separator or a
// leading dot (typed by the user, or read from a damaged map) could reach a file elsewhere.
bool plainName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/')
        && !name.contains(u'\\') && !name.contains(QChar(0));
}

bool englishProfile()
{
    const QString language = GlobalMod::state().appLanguage;
    return fw::textEquals(language, QStringLiteral("en-GB"))
        || fw::textEquals(language, QStringLiteral("en"));
}

// The picture file of word in folder, or one with an empty path when it has none. english: the
// profile looks for a file named after the word before it reads the map. The file's time and
// size come with it from the one look at the disk that found it.
QFileInfo pictureFile(
    const QString &word, bool english, const QString &folderPath, const WordPictureMap &map)
{
    const QDir folder(folderPath);
    if (!folder.exists())
        return {};
    if (english && plainName(word)) {
        QFileInfo own(folder.filePath(word + QStringLiteral(".png")));
        if (own.isFile())
            return own;
    }
    // The first entry of the word decides, whether its file exists or not.
    const MapItem *item = map.find(word);
    if (!item || !plainName(item->mapsTo))
        return {};
    QFileInfo mapped(folder.filePath(item->mapsTo + QStringLiteral(".png")));
    return mapped.isFile() ? mapped : QFileInfo();
}

// The picture on a new 100 × 100 picture: centred, or stood on the bottom edge (keepColours),
// its near-black turned light when inverted. A picture larger than that is cut to it.
QImage composed(const QImage &picture, bool inverted, bool keepColours)
{
    QImage copy = picture.convertToFormat(QImage::Format_ARGB32);
    if (inverted) {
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
    constexpr int kSide = 100;
    QImage out(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    // Pixels copied row by row onto the transparent picture, as a painter draws it at a whole
    // pixel (half a pixel rounds up) but without making one at each keystroke.
    copy.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int left = qRound((kSide - copy.width()) / 2.0);
    const int top = keepColours ? kSide - copy.height() : qRound((kSide - copy.height()) / 2.0);
    const int fromX = std::max(0, -left);
    const int toX = std::max(0, left);
    const int width = std::min(copy.width() - fromX, kSide - toX);
    for (int y = std::max(0, top); width > 0 && y < std::min(kSide, top + copy.height()); ++y)
        std::memcpy(reinterpret_cast<QRgb *>(out.scanLine(y)) + toX,
            reinterpret_cast<const QRgb *>(copy.constScanLine(y - top)) + fromX,
            std::size_t(width) * sizeof(QRgb));
    return out;
}

}  // namespace

void PredictionFacet::ShowPicture(const QString &word, fw::DesktopCanvas &canvas, bool keepColours)
{
    fw::guard("frmMain.ShowPicture", [&] {
        const QString folder = fw::Picture::resourceFolder();
        wordPictures.follow(links.predictionSettings.picturesArray.generation(), folder);
        const QFileInfo file
            = pictureFile(word, englishProfile(), folder, links.predictionSettings.picturesArray);
        if (file.filePath().isEmpty()) {
            canvas.setBackdrop({});
            canvas.setVisible(false);
            return;
        }
        const QString path = file.filePath();
        const prediction::PictureFileIdentity identity { file.lastModified().toMSecsSinceEpoch(),
            file.size() };
        const bool inverted = !keepColours && fw::isDarkMode();
        QImage picture = wordPictures.picture(path, identity, inverted, keepColours);
        if (picture.isNull()) {
            // A file that cannot be read is a failure: logged, the canvas left as it was, and
            // read again the next time. A file changed after its look-up is kept under its older
            // identity and so read again at the next call.
            picture = composed(fw::Picture::Open(path).image(), inverted, keepColours);
            wordPictures.rememberPicture(path, identity, inverted, keepColours, picture);
        }
        // The canvas gets a picture of its own; the pixels are shared until either is drawn on.
        canvas.setBackdrop(fw::Picture(std::move(picture)));
        canvas.setVisible(true);
    });
}
