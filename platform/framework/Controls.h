// The simple controls: buttons, check boxes, radio buttons, labels, sliders, progress bar and
// wheel, rectangle, canvas, segmented button, text field, text area and HTML viewer.
// Event rules: a value set by code raises the control's change event only when the value
// really changes (a check box set to the value it has raises nothing); Press() raises
// Pressed as a click does. Main thread only.
#pragma once

#include "platform/framework/Color.h"
#include "platform/framework/DesktopUIControl.h"
#include "platform/framework/Graphics.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTextCharFormat;

namespace fw {

enum class TextAlignments { Default, Left, Center, Right };

class DesktopButton : public DesktopUIControl
{
public:
    DesktopButton();
    QString Caption() const;
    void setCaption(const QString &caption);
    // Return presses the default button, Escape the cancel button, unless the focused
    // control takes the key itself. One button may be both.
    bool Default() const { return default_; }
    void setDefault(bool on);
    bool Cancel() const { return cancel_; }
    void setCancel(bool on) { cancel_ = on; }
    // Presses the button as a click does: raises Pressed when it is enabled.
    void Press();

    std::function<void()> Pressed;

private:
    bool default_ = false;
    bool cancel_ = false;
};

class DesktopCheckBox : public DesktopUIControl
{
public:
    enum class VisualStates { Unchecked = 0, Checked = 1, Indeterminate = 2 };
    DesktopCheckBox();
    QString Caption() const;
    void setCaption(const QString &caption);
    bool Value() const;
    // Raises ValueChanged when the value changes, whoever changes it.
    void setValue(bool value);
    VisualStates VisualState() const;
    void setVisualState(VisualStates state);

    std::function<void()> ValueChanged;
};

// Radio buttons with the same parent form one group: selecting one clears the others. Each
// button whose value changes raises ValueChanged, the one cleared first.
class DesktopRadioButton : public DesktopUIControl
{
public:
    DesktopRadioButton();
    QString Caption() const;
    void setCaption(const QString &caption);
    bool Value() const;
    void setValue(bool value);

    std::function<void()> ValueChanged;
};

class DesktopLabel : public DesktopUIControl
{
public:
    DesktopLabel();
    ~DesktopLabel() override;
    QString Text() const;
    void setText(const QString &text);
    ColorGroup TextColor() const { return textColor_; }
    void setTextColor(const ColorGroup &color);
    TextAlignments TextAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignments alignment);
    bool Multiline() const { return multiline_; }
    void setMultiline(bool on);
    bool Selectable() const { return selectable_; }
    void setSelectable(bool on);
    // The height, in points, the text needs in the label's font at that width: wrapped into
    // lines when the label is multi-line, else one line. Windows lay texts out by it.
    std::int64_t TextHeight(std::int64_t width) const;

private:
    void applyStyle();
    ColorGroup textColor_ = ColorGroup(Color::Black());
    TextAlignments alignment_ = TextAlignments::Left;
    bool multiline_ = false;
    bool selectable_ = false;
    int appearanceListener_ = 0;
};

class DesktopSlider : public DesktopUIControl
{
public:
    enum class TickMarkStyles { None, BottomRight, TopLeft, Both };

    DesktopSlider();
    int Value() const;
    void setValue(int value);  // clamped to the range; raises ValueChanged on a change
    int MinimumValue() const;
    int MaximumValue() const;
    void setMinimumValue(int v);
    void setMaximumValue(int v);
    // Steps of the arrow keys and of a click beside the thumb.
    int LineStep() const;
    int PageStep() const;
    void setLineStep(int step);
    void setPageStep(int step);
    TickMarkStyles TickMarkStyle() const { return ticks_; }
    void setTickMarkStyle(TickMarkStyles style);
    // On: the value follows the thumb while it is dragged (ValueChanged at every step); off:
    // the value changes once, when the thumb is let go.
    bool AllowLiveScrolling() const;
    void setAllowLiveScrolling(bool on);

    std::function<void()> ValueChanged;

    // Drags the thumb to the place of value with the mouse button held, and lets it go (tests;
    // the mouse takes the same path).
    void dragThumbTo(int value);
    void releaseThumb();

private:
    TickMarkStyles ticks_ = TickMarkStyles::None;
};

class DesktopProgressBar : public DesktopUIControl
{
public:
    DesktopProgressBar();
    double Value() const { return value_; }
    void setValue(double value);
    double MaximumValue() const { return maximum_; }
    void setMaximumValue(double maximum);
    // Without a known end, the bar runs back and forth.
    bool Indeterminate() const { return indeterminate_; }
    void setIndeterminate(bool on);

private:
    void apply();
    double value_ = 0;
    double maximum_ = 100;
    bool indeterminate_ = false;
};

// A spinning wheel that shows that work goes on; it turns while visible.
class DesktopProgressWheel : public DesktopUIControl
{
public:
    DesktopProgressWheel();
};

// A box with a border and a fill colour; it may hold other controls.
class DesktopRectangle : public DesktopUIControl
{
public:
    DesktopRectangle();
    ColorGroup FillColor() const { return fill_; }
    void setFillColor(const ColorGroup &color);
    ColorGroup BorderColor() const { return border_; }
    void setBorderColor(const ColorGroup &color);
    double BorderThickness() const { return borderThickness_; }
    void setBorderThickness(double thickness);
    double CornerSize() const { return cornerSize_; }
    void setCornerSize(double size);

    QWidget *containerWidget(int panelIndex) const override;

private:
    friend class RectangleWidget;
    ColorGroup fill_ = ColorGroup(Color::White());
    ColorGroup border_ = ColorGroup(Color::Black());
    double borderThickness_ = 1;
    double cornerSize_ = 0;
};

// A surface the program draws: the backdrop picture, then the Paint event.
class DesktopCanvas : public DesktopUIControl
{
public:
    DesktopCanvas();
    Picture Backdrop() const { return backdrop_; }
    void setBackdrop(const Picture &picture);  // a null picture: none
    bool Transparent() const { return transparent_; }
    void setTransparent(bool on);

    std::function<void(Graphics &g)> Paint;

private:
    friend class CanvasWidget;
    void paintNow(Graphics &g);
    Picture backdrop_;
    bool transparent_ = true;
};

// A row of segments; with the momentary style a press selects nothing and raises Pressed.
class DesktopSegmentedButton : public DesktopUIControl
{
public:
    struct Segment
    {
        QString Caption;
        Picture Icon;
        bool Enabled = true;
        bool Selected = false;
        int Width = 28;  // points; ResizeSegmentsToFit sets it from the caption and icon
    };
    enum class SelectionStyles { Single, Multiple, None };

    DesktopSegmentedButton();
    int SegmentCount() const { return int(segments_.size()); }
    // The segment at index (0 = leftmost); an index out of range raises fw::Error.
    Segment &SegmentAt(int index);
    const Segment &SegmentAt(int index) const;
    void AddSegment(const Segment &segment);
    void RemoveSegmentAt(int index);
    SelectionStyles SelectionStyle() const { return style_; }
    void setSelectionStyle(SelectionStyles style) { style_ = style; }
    // Segment widths from captions and icons, then the control's width from the segments.
    void ResizeSegmentsToFit();
    // Applies changed segment fields to the screen.
    void Update();
    // Presses a segment as a click does (ignored when it or the control is disabled).
    void PressSegment(int index);
    // A tip of one segment, shown while the pointer rests on it; empty: the control's own.
    // An index out of range raises fw::Error.
    QString SegmentTooltipAt(int index) const;
    void setSegmentTooltipAt(int index, const QString &tip);
    // The segment at x (control coordinates), or -1; and the tip the pointer shows there.
    int SegmentAtX(int x) const;
    QString TooltipAtX(int x) const;

    std::function<void(int segmentIndex)> Pressed;

private:
    friend class SegmentsWidget;
    std::vector<Segment> segments_;
    std::vector<QString> tips_;  // one a segment
    SelectionStyles style_ = SelectionStyles::None;
};

// What the text field and the text area share: their text and background colours, which
// follow the appearance.
class DesktopTextControl : public DesktopUIControl
{
public:
    ~DesktopTextControl() override;
    ColorGroup TextColor() const { return textColor_; }
    void setTextColor(const ColorGroup &color);
    ColorGroup BackgroundColor() const { return background_; }
    void setBackgroundColor(const ColorGroup &color);
    bool HasBackgroundColor() const { return hasBackground_; }
    void setHasBackgroundColor(bool on);

protected:
    explicit DesktopTextControl(QWidget *widget);

private:
    void applyColors();
    ColorGroup textColor_ = ColorGroup(Color::Black());
    ColorGroup background_ = ColorGroup(Color::White());
    bool hasBackground_ = false;
    int appearanceListener_ = 0;
};

class DesktopTextField : public DesktopTextControl
{
public:
    DesktopTextField();
    QString Text() const;
    void setText(const QString &text);  // raises TextChanged on a change
    bool ReadOnly() const;
    void setReadOnly(bool on);
    bool HasBorder() const;
    void setHasBorder(bool on);
    QString Hint() const;
    void setHint(const QString &hint);
    TextAlignments TextAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignments alignment);
    int SelectionStart() const;
    int SelectionLength() const;
    void setSelectionStart(int start);
    void setSelectionLength(int length);
    QString SelectedText() const;
    void SelectAll();
    void Copy();
    void Paste();
    void Cut();

    std::function<void()> TextChanged;
    // A key typed into the field; true consumes it (the field does not get it).
    std::function<bool(const QString &key)> KeyDown;

private:
    TextAlignments alignment_ = TextAlignments::Left;
    bool filterKeys(const QString &key);
    friend class TextFieldWidget;
};

// Multi-line text with styles. Positions and lengths count UTF-16 units; a line break is one
// character ("\n", as read back from Text).
class DesktopTextArea : public DesktopTextControl
{
public:
    DesktopTextArea();
    QString Text() const;
    // Raises TextChanged, also for text set by code.
    void setText(const QString &text);
    void AddText(const QString &text);
    bool ReadOnly() const;
    void setReadOnly(bool on);
    bool HasVerticalScrollbar() const;
    void setHasVerticalScrollbar(bool on);
    int VerticalScrollPosition() const;
    void setVerticalScrollPosition(int position);
    int SelectionStart() const;
    int SelectionLength() const;
    void setSelectionStart(int start);
    void setSelectionLength(int length);
    QString SelectedText() const;
    // Styles of a range of the text (whole text: 0, Text().size()).
    void SetBold(int start, int length, bool on = true);
    void SetItalic(int start, int length, bool on = true);
    void SetTextColor(int start, int length, Color color);
    bool IsBoldAt(int position) const;
    bool IsItalicAt(int position) const;
    // Space between the border and the text, in points.
    void setTextInset(int horizontal, int vertical);
    void SelectAll();
    void Copy();
    void Paste();

    std::function<void()> TextChanged;
    std::function<void()> SelectionChanged;
    std::function<bool(const QString &key)> KeyDown;
    // A wheel turn over the text; true swallows it (no scrolling).
    std::function<bool(int x, int y, int deltaX, int deltaY)> MouseWheel;

protected:
    QWidget *mouseWidget() const override;

private:
    void mergeFormat(int start, int length, const QTextCharFormat &format);
    int styling_ = 0;  // > 0 while a style is applied: no TextChanged
    friend class TextAreaWidget;
};

// Shows HTML (QTextBrowser: no scripts, no network). Links are reported, not followed.
class DesktopHTMLViewer : public DesktopUIControl
{
public:
    DesktopHTMLViewer();
    void LoadPage(const QString &html);
    QString Html() const;
    QString PlainText() const;
    void SelectAll();
    void Copy();

    std::function<void(const QString &url)> LinkClicked;

protected:
    QWidget *mouseWidget() const override;
};

}  // namespace fw
