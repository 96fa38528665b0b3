#include "scanning/ScreenshotReaderFacet.h"

#include "core/GlobalMod.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "reading/SegmentationFacet.h"
#include "scanning/OcravoMod.h"
#include "scanning/frmScreenCapture.h"
#include "scanning/frmScreenshotReader.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {

// When the reader window last closed; the windows it covered take a moment to paint again.
QElapsedTimer &readerClosed()
{
    static QElapsedTimer clock;
    return clock;
}
constexpr qint64 repaintMs = 200;
// While the reader closes, its speech stops and events run: a second scan command then (the
// scan key reaches the menu bar as well as the key watch) must leave the capture window to
// the scan that is closing the reader.
bool readerClosing = false;

}  // namespace

void ScreenshotReaderFacet::connectScreenCapture()
{
    OcravoMod::showScreenCapture() = [] {
        // The capture window shows the screens as they are when it opens: a reader just
        // closed by this scan must not linger in that picture.
        if (readerClosing)
            return;
        QElapsedTimer &closed = readerClosed();
        if (closed.isValid() && closed.elapsed() < repaintMs) {
            // A round trip first, so that the close has reached the display server and the
            // windows beneath have been told to paint; until they do, the screen still holds
            // the reader's pixels.
            if (QScreen *screen = QGuiApplication::primaryScreen())
                screen->grabWindow(0, 0, 0, 1, 1);
            fw::doEventsFor(repaintMs - closed.elapsed());
        }
        // Showing is all: the window's release starts the scan, and its completion comes back
        // to the reader.
        frmScreenCapture::shared();
    };
}

void ScreenshotReaderFacet::ShowScreenshotReader()
{
    fw::guard("frmScreenshotReader.Show", [&] {
        // The word splitting takes the item being read from the reader's lists.
        links.segmentation.screenshotReaderFeed = [] {
            const frmScreenshotReader *reader = frmScreenshotReader::existing();
            if (!reader)
                throw fw::NilObjectError(QStringLiteral("There is no screenshot reader"));
            ScreenshotReaderText text;
            text.sentenceItemArray = reader->sentenceItemArray;
            text.paragraphItemArray = reader->paragraphItemArray;
            text.currentTextItemIndex = reader->currentTextItemIndex;
            text.wordItemArray = reader->wordItemArray;
            return text;
        };
        frmScreenshotReader::shared();
    });
}

void ScreenshotReaderFacet::CloseScreenshotReader()
{
    fw::guard("frmScreenshotReader.Close", [&] {
        if (!OcravoMod::state().screenshotReaderWindowShowing)
            return;
        if (frmScreenshotReader *reader = frmScreenshotReader::existing()) {
            readerClosing = true;
            struct Done
            {
                ~Done() { readerClosing = false; }
            } done;
            reader->Close();
            readerClosed().start();
        }
        OcravoMod::state().screenshotReaderWindowShowing = false;
    });
}
