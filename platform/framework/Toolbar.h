// The window's toolbar: a row of buttons above the content area. The window owns the
// buttons; the toolbar only shows them, so removing one keeps the object and its state.
// Each item's place is laid out here, not by a style, so its geometry is known and the same
// on every machine: ItemFrames() reports it, in points, in the toolbar's own coordinates.
// Main thread only.
#pragma once

#include "platform/framework/DesktopUIControl.h"
#include "platform/framework/Graphics.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QToolButton;

namespace fw {

class DesktopToolbar;

class DesktopToolbarButton
{
public:
    enum class ButtonStyles { PushButton = 0, ToggleButton = 1, DropDownMenu = 2, Separator = 3 };

    DesktopToolbarButton();
    ~DesktopToolbarButton();
    DesktopToolbarButton(const DesktopToolbarButton &) = delete;
    DesktopToolbarButton &operator=(const DesktopToolbarButton &) = delete;

    QString Name() const { return name_; }
    void setName(const QString &name) { name_ = name; }
    QString Caption() const { return caption_; }
    void setCaption(const QString &caption);
    QString Tooltip() const { return tooltip_; }
    void setTooltip(const QString &tooltip);
    Picture Icon() const { return icon_; }
    void setIcon(const Picture &icon);
    ButtonStyles ButtonStyle() const { return style_; }
    void setButtonStyle(ButtonStyles style) { style_ = style; }
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    // The pushed-in look.
    bool Pressed() const { return pressed_; }
    void setPressed(bool on);

    // The toolbar that shows it, or nullptr.
    DesktopToolbar *Toolbar() const { return toolbar_; }

private:
    friend class DesktopToolbar;
    void changed();
    QString name_;
    QString caption_;
    QString tooltip_;
    Picture icon_;
    ButtonStyles style_ = ButtonStyles::PushButton;
    bool enabled_ = true;
    bool pressed_ = false;
    DesktopToolbar *toolbar_ = nullptr;
};

// One item's place in the toolbar, in points.
struct ToolbarItemFrame
{
    double Left = 0;
    double Width = 0;
    bool Hidden = false;
};

class DesktopToolbar : public DesktopUIControl
{
public:
    enum class DisplayModes { IconAndLabel = 1, IconOnly = 2 };
    enum class SizeModes { Regular = 1, Small = 2 };

    DesktopToolbar();
    ~DesktopToolbar() override;

    int Count() const { return int(items_.size()); }
    // The button at index (0 = leftmost); out of range raises fw::Error.
    DesktopToolbarButton &ButtonAt(int index) const;
    // Adds at the end. A null button, or one already on a toolbar, raises fw::Error.
    void AddButton(DesktopToolbarButton *button);
    void RemoveAt(int index);
    // A redraw request: the toolbar repaints at the next turn of the event loop.
    void Invalidate();

    DisplayModes DisplayMode() const { return displayMode_; }
    void setDisplayMode(DisplayModes mode);
    SizeModes SizeMode() const { return sizeMode_; }
    void setSizeMode(SizeModes mode);

    // Each item's left edge and width, leftmost first, in toolbar coordinates. The width of
    // an item is that of its icon or of its caption, whichever is wider, plus a margin; it
    // does not depend on the window's width.
    std::vector<ToolbarItemFrame> ItemFrames() const;
    // The toolbar's height in the current modes; the window's content stands below it.
    int BarHeight() const;

    // Presses a button as a click does.
    void PressButton(int index);

    std::function<void(DesktopToolbarButton &item)> Pressed;

    bool isToolbar() const override { return true; }
    // The bar holds controls too (what other desktops put in the window's title row stands
    // here): placed in the bar's own coordinates, above the buttons, and following their locks
    // as the bar widens or narrows with the window.
    QWidget *containerWidget(int panelIndex) const override;

private:
    friend class DesktopToolbarButton;
    friend class ToolbarWidget;
    void relayout();
    int iconSize() const;
    QFont captionFont() const;
    void refresh(int index);
    int itemWidth(const DesktopToolbarButton &item) const;
    std::vector<DesktopToolbarButton *> items_;
    std::vector<QToolButton *> buttons_;  // one a shown item, same order
    DisplayModes displayMode_ = DisplayModes::IconAndLabel;
    SizeModes sizeMode_ = SizeModes::Regular;
};

}  // namespace fw
