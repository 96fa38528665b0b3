/*
 * Presents a framework window and its toolbar in the shape of native Cocoa objects. The toolbar
 * wrapper is found by scanning a window's controls, hands mode changes straight to the framework
 * control and builds a tree of plain view records on request. That tree is a snapshot, so callers
 * ask for it again after the layout changes. The window wrapper works out content areas from the
 * difference between the window's outer and inner sizes.
 */
#include "platform/macos/NSToolbarMBS.h"

#include "platform/framework/Error.h"

#include <algorithm>

namespace macos {

NSViewMBS::NSViewMBS(QString className, double left, double width, bool hidden)
    : className_(std::move(className))
    , left_(left)
    , width_(width)
    , hidden_(hidden)
{ }

std::vector<std::shared_ptr<NSViewMBS>> NSViewMBS::subviews(bool recursive) const
{
    std::vector<std::shared_ptr<NSViewMBS>> out;
    for (const auto &child : children_) {
        out.push_back(child);
        if (recursive) {
            // Depth first: a child's own descendants come before its next sibling, so the
            // toolbar's view yields clip view, item viewer, button, item viewer, button.
            const auto inner = child->subviews(true);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

NSToolbarMBS::NSToolbarMBS(fw::DesktopToolbar &toolbar)
    : toolbar_(toolbar)
{ }

std::shared_ptr<NSToolbarMBS> NSToolbarMBS::ofWindow(fw::DesktopWindow &window)
{
    // The first toolbar found wins. The wrapper keeps a reference to it, so the control must
    // outlive the wrapper.
    for (int i = 0; i < window.ControlCount(); ++i) {
        if (auto *bar = dynamic_cast<fw::DesktopToolbar *>(window.ControlAt(i)))
            return std::make_shared<NSToolbarMBS>(*bar);
    }
    throw fw::NilObjectError(QStringLiteral("NSToolbarMBS: the window has no toolbar"));
}

int NSToolbarMBS::displayMode() const
{
    return int(toolbar_.DisplayMode());
}

void NSToolbarMBS::setDisplayMode(int mode)
{
    // Any mode other than IconOnly selects icon and label, so an unknown number raises nothing.
    toolbar_.setDisplayMode(mode == IconOnly ? fw::DesktopToolbar::DisplayModes::IconOnly
                                             : fw::DesktopToolbar::DisplayModes::IconAndLabel);
}

int NSToolbarMBS::sizeMode() const
{
    return int(toolbar_.SizeMode());
}

void NSToolbarMBS::setSizeMode(int mode)
{
    toolbar_.setSizeMode(mode == Small ? fw::DesktopToolbar::SizeModes::Small
                                       : fw::DesktopToolbar::SizeModes::Regular);
}

std::shared_ptr<NSViewMBS> NSToolbarMBS::toolbarView() const
{
    auto root = std::make_shared<NSViewMBS>(QStringLiteral("NSToolbarView"), 0.0,
        double(toolbar_.Window() ? toolbar_.Window()->Width() : 0), !toolbar_.Visible());
    // Each item sits in a clip view, as the native toolbar nests them; only the item viewers
    // carry the item's place.
    auto clip = std::make_shared<NSViewMBS>(QStringLiteral("NSClipView"), 0.0, 0.0, false);
    for (const fw::ToolbarItemFrame &f : toolbar_.ItemFrames()) {
        auto item = std::make_shared<NSViewMBS>(
            QStringLiteral("NSToolbarItemViewer"), f.Left, f.Width, f.Hidden);
        item->addSubview(
            std::make_shared<NSViewMBS>(QStringLiteral("NSButton"), 0.0, f.Width, f.Hidden));
        clip->addSubview(std::move(item));
    }
    root->addSubview(std::move(clip));
    return root;
}

fw::Rect NSWindowMBS::contentRectForFrameRect(const fw::Rect &frame) const
{
    // The window's own frame tells how much of it is title bar and toolbar.
    const fw::Rect own = window_.Bounds();
    // A window 600 high outside and 520 inside has 80 of chrome; a frame at top 100 and 400 high
    // then encloses content at top 180, 320 high.
    const double chrome = std::max(0.0, own.Height - double(window_.Height()));
    const double sides = std::max(0.0, own.Width - double(window_.Width()));
    return fw::Rect { frame.Left + sides / 2, frame.Top + chrome,
        std::max(0.0, frame.Width - sides), std::max(0.0, frame.Height - chrome) };
}

}  // namespace macos
