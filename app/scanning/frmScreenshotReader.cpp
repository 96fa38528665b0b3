// The screenshot reader window as an object: its controls, its place over the captured area,
// the painting of the highlight boxes, and its opening, closing and buttons.
#include "scanning/frmScreenshotReader.h"

#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Guard.h"
#include "platform/framework/WindowInstance.h"
#include "scanning/OcravoMod.h"
#include "scanning/ScreenshotReaderFacet.h"
#include "scanning/ScreenshotReaderItems.h"

#include <QHash>
#include <QScreen>
#include <QWidget>

namespace {

// Holds a button 20 high with 2 free above and below. The canvas starts right under it, so the
// window's first height is 24 + 102 = 126.
constexpr int stripHeight = 24;

QString strClose()
{
    return texts::lookup("GlobalMod.strClose", "Close", {});
}
QString strCopy()
{
    return texts::lookup("GlobalMod.strCopy", "Copy", {});
}

// The button pictures, each loaded by name once and kept.
const fw::Picture &buttonPicture(const QString &name)
{
    // Shared by all buttons and kept between windows, so a name is loaded once and its first
    // result stays. A later insertion may move the entries: use the returned reference at once, as
    // paintButton does, and don't store it.
    static QHash<QString, fw::Picture> loaded;
    auto it = loaded.find(name);
    if (it == loaded.end())
        it = loaded.insert(name, fw::Picture::Named(name));
    return *it;
}

// The main window, whose speech reads the items and which keeps the natural-end flag; none
// once the program is going away.
frmMain *mainWindow()
{
    App *app = App::existing();
    return app ? &app->mainWindow() : nullptr;
}

}  // namespace

frmScreenshotReader::frmScreenshotReader()
    : fw::DesktopWindow(Kinds::FramelessFloating)
    , playButton(PlaceControl<fw::DesktopCanvas>(QStringLiteral("playButton"), 46, 2, 20, 20))
    , cnvScreenshot(PlaceControl<fw::DesktopCanvas>(
          QStringLiteral("cnvScreenshot"), 0, stripHeight, 384, 102))
    , rectScreenshot(PlaceControl<fw::DesktopRectangle>(
          QStringLiteral("rectScreenshot"), 0, stripHeight, 384, 102))
    , closeButton(PlaceControl<fw::DesktopCanvas>(QStringLiteral("closeButton"), 2, 2, 20, 20))
    , copyButton(PlaceControl<fw::DesktopCanvas>(QStringLiteral("copyButton"), 24, 2, 20, 20))
{
    setTitle(QString());
    setWidth(384);
    setHeight(126);
    // Just wide enough for the three buttons, the last of which starts at 46: 46 + 20 + 2 = 68.
    // The height leaves 2 below the strip of 24.
    setMinimumWidth(68);
    setMinimumHeight(26);
    setMaximumWidth(32000);
    setMaximumHeight(32000);
    setResizeable(false);
    setHasBackgroundColor(true);
    setBackgroundColor(fw::ColorGroup(fw::Color::RGB(255, 255, 255, 255)));
    setMenuBar(GlobalMod::programMenuBar());

    for (fw::DesktopUIControl *c : { static_cast<fw::DesktopUIControl *>(&cnvScreenshot),
             static_cast<fw::DesktopUIControl *>(&rectScreenshot) }) {
        c->setLockLeft(true);
        c->setLockTop(true);
        c->setLockRight(true);
        c->setLockBottom(true);
        c->setAllowTabStop(false);
    }
    cnvScreenshot.setTransparent(true);
    cnvScreenshot.Paint = [this](fw::Graphics &g) {
        cnvScreenshot_Paint(g);
    };
    rectScreenshot.setBorderThickness(1);
    rectScreenshot.setCornerSize(0);
    // The last 255 makes the fill fully transparent, so this rectangle adds only its border and
    // doesn't hide the captured picture.
    rectScreenshot.setFillColor(fw::ColorGroup(fw::Color::RGB(255, 255, 255, 255)));
    rectScreenshot.setBorderColor(fw::ColorGroup(fw::Color::RGB(0, 0, 0)));

    // The buttons are pictures that act on a click.
    const auto button
        = [this](fw::DesktopCanvas &b, const QString &tip, std::function<QString()> picture,
              void (frmScreenshotReader::*action)()) {
              b.setTooltip(tip);
              // The name is asked for at each paint, not fixed here, so the play button changes
              // its face once UpdatePlayButton has set playPicture_ and refreshed it.
              b.Paint = [this, picture](fw::Graphics &g) {
                  paintButton(g, picture());
              };
              b.MouseDown = [](int, int) {
                  return true;
              };
              // The action runs on release, and only inside the button: x and y from 0 to 19 count
              // for a width and height of 20. Sliding off before letting go cancels the press.
              b.MouseUp = [this, &b, action](int x, int y) {
                  if (x >= 0 && y >= 0 && x < b.Width() && y < b.Height())
                      (this->*action)();
              };
          };
    button(
        playButton, OcravoMod::strPlay(),
        [this] {
            return playPicture_;
        },
        &frmScreenshotReader::playButton_Action);
    button(
        closeButton, strClose(),
        [] {
            return QStringLiteral("close_ssr");
        },
        &frmScreenshotReader::closeButton_Action);
    button(
        copyButton, strCopy(),
        [] {
            return QStringLiteral("copy_ssr");
        },
        &frmScreenshotReader::copyButton_Action);
    playButton.setTabIndex(0);
    closeButton.setTabIndex(1);
    cnvScreenshot.setTabIndex(2);
    rectScreenshot.setTabIndex(3);
    copyButton.setTabIndex(4);
    // The window starts with the main window's flag standing for a natural end.
    setVoiceNaturalStop(true);
}

frmScreenshotReader::~frmScreenshotReader() = default;

frmScreenshotReader &frmScreenshotReader::shared()
{
    return fw::WindowInstance<frmScreenshotReader>::get();
}

frmScreenshotReader *frmScreenshotReader::existing()
{
    return fw::WindowInstance<frmScreenshotReader>::existing();
}

bool frmScreenshotReader::voiceNaturalStop() const
{
    const frmMain *w = mainWindow();
    // Without a main window this gives true, and setVoiceNaturalStop drops its value, so code that
    // sets the flag can't count on reading the same value back while the program is going away.
    return w ? facets::screenshotReader(*w).screenshotReaderVoiceNaturalStop : true;
}

void frmScreenshotReader::setVoiceNaturalStop(bool natural)
{
    if (frmMain *w = mainWindow())
        facets::screenshotReader(*w).screenshotReaderVoiceNaturalStop = natural;
}

void frmScreenshotReader::paintButton(fw::Graphics &g, const QString &picture)
{
    fw::guard("frmScreenshotReader.paintButton", [&] {
        const fw::Picture &p = buttonPicture(picture);
        g.DrawPicture(p, 0, 0, 20, 20, 0, 0, p.image().width(), p.image().height());
    });
}

// ---------------------------------------------------------------------------------------------
// Placing and painting

void frmScreenshotReader::LoadImage()
{
    fw::guard("frmScreenshotReader.LoadImage", [&] {
        const OcravoMod::State &scan = OcravoMod::state();
        cnvScreenshot.setBackdrop(scan.ssrImage);
        // The rectangle is in global points. For left 100, top 300, width 400 and height 200 the
        // window goes to (100, 276) at 400 × 224; the canvas, locked to all sides and 24 down,
        // then covers exactly the 400 × 200 at (100, 300).
        const fw::Rect &r = scan.ssrRect;
        // The picture lies over the area it was taken from; the button strip just above it.
        setBounds(r.Left, r.Top - stripHeight, r.Width, r.Height + stripHeight);
    });
}

const std::vector<OCRTextItem> &frmScreenshotReader::readingList() const
{
    // Word highlighting reads by sentences too; only option 4 reads by paragraphs. The option is
    // looked up on each call, so changing it in mid-reading makes currentTextItemIndex count in
    // the other list.
    return OcravoMod::state().ssrHighlightOption == 4 ? paragraphItemArray : sentenceItemArray;
}

std::vector<QRectF> frmScreenshotReader::currentHighlightRects() const
{
    const auto at
        = [](const std::vector<OCRTextItem> &list, std::int64_t i) -> const OCRTextItem * {
        // Positions outside the list are normal here: -1 after a stop, and one past the last word
        // or more when the voice reports more words than were recognised. Both give no item and so
        // no boxes.
        return i >= 0 && i < std::int64_t(list.size()) ? &list[std::size_t(i)] : nullptr;
    };
    const OCRTextItem *item = nullptr;
    switch (OcravoMod::state().ssrHighlightOption) {
    case 1:
        item = at(wordItemArray, currentWordItemIndex);
        break;
    case 2:
        // The trail is taken by the word's own position, and drawn only if that position lies in
        // both lists.
        if (at(wordItemArray, currentWordItemIndex))
            item = at(wordTrailItemArray, currentWordItemIndex);
        break;
    case 3:
        item = at(sentenceItemArray, currentTextItemIndex);
        break;
    case 4:
        item = at(paragraphItemArray, currentTextItemIndex);
        break;
    default:
        break;
    }
    return item ? item->rects() : std::vector<QRectF> {};
}

void frmScreenshotReader::cnvScreenshot_Paint(fw::Graphics &g)
{
    fw::guard("frmScreenshotReader.cnvScreenshot.Paint", [&] {
        g.setDrawingColor(OcravoMod::state().ssrHighlightColour);
        for (const QRectF &r : currentHighlightRects())
            g.FillRectangle(r.left(), r.top(), r.width(), r.height());
    });
}

void frmScreenshotReader::requestRepaint()
{
    // Counts requests, not paints, so several requests may end in one paint. Refresh the canvas
    // through this method, or repaintRequests falls short.
    ++repaints_;
    cnvScreenshot.Refresh();
}

// ---------------------------------------------------------------------------------------------
// The data

void frmScreenshotReader::ReadXML()
{
    fw::guard("frmScreenshotReader.ReadXML", [&] {
        const OcravoMod::State &ocr = OcravoMod::state();
        // The screen the window stands on gives the points of the picture's pixels.
        QScreen *screen = widget()->screen();
        // Depends on LoadImage having run first, as InitialiseData does: it moves the window onto
        // the captured area, and so onto the screen whose scale is wanted. With no screen, 0.0 is
        // handed on.
        const double scale = screen ? screen->devicePixelRatio() : 0.0;
        ScreenshotReaderItems::WordList list = ScreenshotReaderItems::ReadXML(
            ocr.ssrXMLCoordinates.get(), ocr.ssrHighlightOption, ocr.ssrCurrentVoiceType, scale);
        wordItemArray = std::move(list.words);
        // The words are taken over even from an incomplete reading. InitialiseData calls
        // SetupTextItemArrays again afterwards, so the other lists are then still built from
        // whatever words came.
        if (list.complete)
            SetupTextItemArrays();
    });
}

void frmScreenshotReader::SetupTextItemArrays()
{
    // Needs wordItemArray filled first. All three lists come from one call that finishes before a
    // member is touched, so if it throws, the former lists stay together as a matching set.
    ScreenshotReaderItems::TextItems items
        = ScreenshotReaderItems::SetupTextItemArrays(OcravoMod::state().ssrText, wordItemArray);
    paragraphItemArray = std::move(items.paragraphItemArray);
    sentenceItemArray = std::move(items.sentenceItemArray);
    wordTrailItemArray = std::move(items.wordTrailItemArray);
}

// ---------------------------------------------------------------------------------------------
// Events

void frmScreenshotReader::Opening()
{
    fw::guard("frmScreenshotReader.Opening", [&] {
        OcravoMod::state().screenshotReaderWindowShowing = true;
        // The status level: the kind of window already floats above every application's.
        rectScreenshot.setBorderColor(fw::ColorGroup(
            fw::isDarkMode() ? fw::Color::RGB(170, 170, 170) : fw::Color::RGB(85, 85, 85)));
        // Must come before ScreenshotReaderPlay, which speaks the first item of the list built
        // here. With nothing in the list, playing ends at once and the button goes back to its
        // play face.
        InitialiseData();
        ScreenshotReaderPlay();
    });
}

void frmScreenshotReader::Closing()
{
    fw::guard("frmScreenshotReader.Closing", [&] {
        // Speech is stopped while the window still counts as showing; the flag falls only
        // afterwards. The App is asked directly, so the reading positions and the play button are
        // left as they are.
        if (App *app = App::existing())
            app->ScanFromScreenStop();
        OcravoMod::state().screenshotReaderWindowShowing = false;
    });
}

bool frmScreenshotReader::KeyDown(const QString &key)
{
    // Escape is the close button's key.
    if (key == QLatin1String("Escape")) {
        closeButton_Action();
        return true;
    }
    return false;
}

void frmScreenshotReader::playButton_Action()
{
    fw::guard("frmScreenshotReader.playButton.Action", [&] {
        // There is no pause: stopping sets the position to -1, and the next press starts again
        // from the first item. UpdatePlayButton keeps this flag in step with the button's face.
        if (voiceIsSpeaking)
            ScreenshotReaderStop();
        else
            ScreenshotReaderPlay();
    });
}

void frmScreenshotReader::closeButton_Action()
{
    fw::guard("frmScreenshotReader.closeButton.Action", [&] {
        Close();
    });
}

void frmScreenshotReader::copyButton_Action()
{
    fw::guard("frmScreenshotReader.copyButton.Action", [&] {
        fw::Clipboard board;
        // Copies the whole recognised text, whatever item is being read or highlighted, and
        // doesn't interrupt the reading.
        board.setText(OcravoMod::state().ssrText);
    });
}
