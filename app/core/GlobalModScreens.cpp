// Screens, text metrics, list rows and the program's icon. The row colours are asked of the
// system only in QueryRowColours; painting a cell reads the stored pair.
#include "core/GlobalMod.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Guard.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/Menu.h"
#include "platform/macos/AppKitMBS.h"
#include "platform/macos/Bundles.h"

#include <QCoreApplication>

namespace GlobalMod {

// Gives the index of the display that holds the point, as a pure function of its arguments, so
// WhichScreen only has to gather the list. With displays at Left 0 and Left 1920, the first 1920
// wide, x = 1920 answers 0 and x = 1921 answers 1.
std::int64_t WhichScreenAmong(
    const std::vector<fw::DesktopDisplay> &displays, std::int64_t x, std::int64_t y)
{
    // With no display or just one the point is never looked at. An empty list therefore also gives
    // 0, which is then no valid index into it.
    if (displays.size() <= 1)
        return 0;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const fw::DesktopDisplay &d = displays[i];
        // Every edge counts as inside, so a shared edge goes to the lower index.
        if (x >= d.Left && x <= std::int64_t(d.Left) + d.Width && y >= d.Top
            && y <= std::int64_t(d.Top) + d.Height)
            return std::int64_t(i);
    }
    // A point outside every display counts as the first one, so a caller cannot tell a miss from a
    // hit on display 0.
    return 0;
}

std::int64_t WhichScreen(std::int64_t x, std::int64_t y)
{
    return fw::guard(
        "GlobalMod.WhichScreen",
        [&] {
            std::vector<fw::DesktopDisplay> displays;
            const int count = fw::DesktopDisplay::DisplayCount();
            for (int i = 0; i < count; ++i)
                displays.push_back(fw::DesktopDisplay::DisplayAt(i));
            return WhichScreenAmong(displays, x, y);
        },
        std::int64_t(0));
}

double GetStringWidth(const QString &text)
{
    fw::Picture picture(200, 100);
    return picture.graphics().TextWidth(text);
}

// The picture only supplies a Graphics to measure with and nothing is drawn, so one pixel is
// enough. The font settings must come before TextWidth, which measures with what is set at that
// moment.
double GetStringWidth(const QString &text, const QString &fontName, float fontSize, bool bold)
{
    fw::Picture picture(1, 1);
    fw::Graphics g = picture.graphics();
    g.setFontName(fontName);
    g.setFontSize(fontSize);
    g.setBold(bold);
    return g.TextWidth(text);
}

double GetStringHeight()
{
    fw::Picture picture(200, 100);
    return picture.graphics().TextHeight();
}

void PaintListboxCellColour(fw::DesktopListBox &list, fw::Graphics &g, std::int64_t row)
{
    fw::guard("GlobalMod.PaintListboxCellColour", [&] {
        if (row == list.SelectedRowIndex())
            return;  // the selection keeps the list's own background
        const auto &s = state();
        // Rows count from 0, so rows 0 and 2 take the even colour and row 1 the odd one.
        g.setDrawingColor(row % 2 == 0 ? s.rowColourEven : s.rowColourOdd);
        g.FillRectangle(0, 0, g.Width(), g.Height());
    });
}

void QueryRowColours()
{
    fw::guard("GlobalMod.QueryRowColours", [] {
        auto &s = state();
        // The fallback pair is stored first, so leaving early below still gives painting two
        // usable colours.
        s.rowColourEven = fw::Color::White();
        s.rowColourOdd = fw::Color::RGB(244, 245, 245);
        const auto colours = macos::NSColorMBS::alternatingContentBackgroundColors();
        // Only an answer of exactly two colours can be split into even and odd.
        if (!colours || colours->size() != 2)
            return;
        s.rowColourEven = (*colours)[0];
        s.rowColourOdd = (*colours)[1];
    });
}

fw::Picture GetAppIcon(std::int64_t size)
{
    return fw::guard(
        "GlobalMod.GetAppIcon",
        [&] {
            const fw::FolderItem bundle
                = macos::programBundleFolder(QCoreApplication::applicationFilePath());
            QImage standard = macos::IconMBS(bundle, int(size), 0);
            QImage doubled = macos::IconMBS(bundle, int(size * 2), 0);
            // For size 32 this image has 64 pixels a side. The ratio of 2 makes it cover the same
            // 32 logical units as the standard one, as its high-density form.
            doubled.setDevicePixelRatio(2.0);
            return fw::Picture::fromRepresentations({ standard, doubled });
        },
        fw::Picture());
}

// The first open window that has a menu bar decides; the result is null when none has one, so
// callers must test it.
fw::DesktopMenuBar *programMenuBar()
{
    for (fw::DesktopWindow *w : fw::DesktopWindow::openWindows()) {
        if (w->MenuBar())
            return w->MenuBar();
    }
    return nullptr;
}

}  // namespace GlobalMod
