// The Check window's translation box along its bottom edge: one line high, with its text set
// in from the edges, and a scroll bar and the mouse wheel only for a translation too long for
// that one line. The window's widths and heights that follow the box are in frmCheck.cpp.
#include "checking/frmCheck.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"

namespace frmCheck {

namespace {

// The box's text inset, left and right, and top and bottom.
constexpr int kTranslationInsetX = 10;
constexpr int kTranslationInsetY = 2;
// What a one-line text leaves free of the box's width: the insets and a little air.
constexpr std::int64_t kOneLineAllowance = 20;

}  // namespace

void Window::connectSizeEvents()
{
    txtTranslation.Opening = [this] {
        txtTranslation_Opening();
    };
    txtTranslation.TextChanged = [this] {
        txtTranslation_TextChanged();
    };
    txtTranslation.MouseWheel = [this](int x, int y, int deltaX, int deltaY) {
        return txtTranslation_MouseWheel(x, y, deltaX, deltaY);
    };
}

bool Window::TranslationNeedsMoreThanOneLine() const
{
    // Unguarded: a failure of the measuring reaches the guard of the event that asks.
    const double width = GlobalMod::GetStringWidth(txtTranslation.Text(), txtTranslation.FontName(),
        float(txtTranslation.FontSize()), txtTranslation.Bold());
    return width > double(txtTranslation.Width() - kOneLineAllowance);
}

void Window::txtTranslation_Opening()
{
    fw::guard("frmCheck.txtTranslation.Opening", [&] {
        // The box keeps the system font at its size: only the text is set in from the edges.
        txtTranslation.setTextInset(kTranslationInsetX, kTranslationInsetY);
    });
}

void Window::txtTranslation_TextChanged()
{
    fw::guard("frmCheck.txtTranslation.TextChanged", [&] {
        if (TranslationNeedsMoreThanOneLine()) {
            txtTranslation.setVerticalScrollPosition(0);
            txtTranslation.setHasVerticalScrollbar(true);
        } else {
            txtTranslation.setHasVerticalScrollbar(false);
        }
    });
}

bool Window::txtTranslation_MouseWheel(int, int, int, int)
{
    // True keeps a text that fits on its line still; a failure lets the box scroll.
    return fw::guard(
        "frmCheck.txtTranslation.MouseWheel",
        [&] {
            return !TranslationNeedsMoreThanOneLine();
        },
        false);
}

}  // namespace frmCheck
