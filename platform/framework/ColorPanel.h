// The colour panel: one non-modal window in which the user picks a colour. With continuous
// reporting on, every colour passed while dragging raises Changed; a colour set by code
// raises it too when it differs, as the system panel does (handlers test Visible to tell).
// Its OK button confirms the colour and closes the panel (Confirmed); Cancel, Esc and the
// window's close button close it as cancelled (Cancelled), for a continuous panel too, whose
// owner puts back what its picks changed; the other kind reports its colour on OK alone.
// Close() from code is neither. Main thread only.
#pragma once

#include "platform/framework/Color.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace fw {

class ColorPanel
{
public:
    ColorPanel();
    ~ColorPanel();
    ColorPanel(const ColorPanel &) = delete;
    ColorPanel &operator=(const ColorPanel &) = delete;

    QString Title() const;
    void setTitle(const QString &title);
    Color color() const;
    void setColor(Color color);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool on);
    // Which picker the panel opens with; kept, the panel has one picker.
    int PickerMode() const { return pickerMode_; }
    void setPickerMode(int mode) { pickerMode_ = mode; }

    bool Visible() const;
    void Show();
    void Close();  // hides it; the panel keeps its colour and can be shown again
    // The panel's top left, in global points.
    void setPosition(int left, int top);
    int Left() const;
    int Top() const;
    void setLeft(int left);
    // The panel's size in points.
    int Width() const;
    int Height() const;
    void setHeight(int height);
    // The vertical place as the system counts it: upwards from the bottom of the main display,
    // to the panel's lower edge.
    void setTopFromBottom(int top);

    std::function<void()> Changed;
    // Raised when the user has confirmed the colour with OK, once the panel has closed.
    std::function<void()> Confirmed;
    // Raised when the user has cancelled the panel, once it has closed.
    std::function<void()> Cancelled;

    // Picks a colour as the user does in the panel (tests).
    void pick(Color color);
    // The panel's window (tests picture it).
    QWidget *widget() const;

private:
    class Dialog;
    std::unique_ptr<Dialog> dialog_;
    bool continuous_ = true;
    int pickerMode_ = 0;
};

}  // namespace fw
