// The native toolbar, its views and the native window, as far as the program's toolbar code
// needs them. The views are read from the framework's toolbar layout: one view of the class
// "NSToolbarItemViewer" a toolbar item, inside the toolbar's own view, with the item's place in
// points. The window reports its frame (title bar and toolbar included) and the content area
// that a frame encloses. Main thread only.
#pragma once

#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Toolbar.h"

#include <QString>

#include <memory>
#include <vector>

namespace macos {

class NSViewMBS
{
public:
    NSViewMBS(QString className, double left, double width, bool hidden);

    QString className() const { return className_; }
    double frameLeft() const { return left_; }
    double frameWidth() const { return width_; }
    bool isHidden() const { return hidden_; }
    // The views inside, in tree order; with recursive set, those inside them as well.
    std::vector<std::shared_ptr<NSViewMBS>> subviews(bool recursive = false) const;
    void addSubview(std::shared_ptr<NSViewMBS> view) { children_.push_back(std::move(view)); }

private:
    QString className_;
    double left_ = 0;
    double width_ = 0;
    bool hidden_ = false;
    std::vector<std::shared_ptr<NSViewMBS>> children_;
};

class NSToolbarMBS
{
public:
    // 1 icon and label, 2 icon only.
    enum DisplayModes { IconAndLabel = 1, IconOnly = 2 };
    // 1 regular, 2 small.
    enum SizeModes { Regular = 1, Small = 2 };

    explicit NSToolbarMBS(fw::DesktopToolbar &toolbar);
    // The native toolbar of a window; raises fw::NilObjectError when the window has none.
    static std::shared_ptr<NSToolbarMBS> ofWindow(fw::DesktopWindow &window);

    int displayMode() const;
    void setDisplayMode(int mode);
    int sizeMode() const;
    void setSizeMode(int mode);
    // The toolbar's own view, built from the current layout of its items.
    std::shared_ptr<NSViewMBS> toolbarView() const;

private:
    fw::DesktopToolbar &toolbar_;
};

class NSWindowMBS
{
public:
    explicit NSWindowMBS(fw::DesktopWindow &window)
        : window_(window)
    { }

    // 0 automatic, 1 expanded (the toolbar below the title bar); kept, the layout is fixed.
    int toolbarStyle() const { return style_; }
    void setToolbarStyle(int style) { style_ = style; }
    // The frame: the whole window in global points.
    fw::Rect frame() const { return window_.Bounds(); }
    // The content area that frame encloses: the frame less the title bar and the toolbar.
    fw::Rect contentRectForFrameRect(const fw::Rect &frame) const;

private:
    fw::DesktopWindow &window_;
    int style_ = 0;
};

}  // namespace macos
