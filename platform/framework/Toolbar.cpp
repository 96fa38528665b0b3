// The toolbar: one QToolButton per shown item, placed by the toolbar's own layout so that each
// item's geometry is known. It draws in the colours of the light or dark appearance, whatever
// the widget style's palette says, and a template picture in the colour of the captions.
#include "platform/framework/Toolbar.h"

#include "platform/framework/Appearance.h"
#include "platform/framework/Error.h"

#include <QHash>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace fw {

namespace {
constexpr int margin = 4;  // before the first item and around each
constexpr int spacing = 4;  // between items

// A caption's width in a font, measured once: the layout asks for every item's width at each
// button added, removed or changed, and shaping the text is most of its cost. Main thread only.
double captionWidth(const QString &caption, const QFont &font)
{
    static QHash<QString, double> widths;
    const QString key = (TextMetrics::isFixed() ? QStringLiteral("fixed ") : QString()) + font.key()
        + u'\n' + caption;
    const auto found = widths.constFind(key);
    if (found != widths.constEnd())
        return *found;
    const double width = TextMetrics::width(caption, font);
    widths.insert(key, width);
    return width;
}

// The bar's colours by appearance. Captions and template pictures keep a contrast of well
// over 4.5:1 against the bar, disabled ones included, so that every button stays readable.
struct BarColours
{
    QColor bar;
    QColor line;
    QColor text;
    QColor disabledText;
    QColor pressed;
};

BarColours barColours()
{
    if (isDarkMode())
        return { QColor(0x2C, 0x2C, 0x2E), QColor(0x48, 0x48, 0x4A), QColor(0xF2, 0xF2, 0xF7),
            QColor(0xA8, 0xA8, 0xAE), QColor(0x3F, 0x3F, 0x44) };
    return { QColor(0xEC, 0xEC, 0xEC), QColor(0xC4, 0xC4, 0xC4), QColor(0x1C, 0x1C, 0x1E),
        QColor(0x5A, 0x5A, 0x5F), QColor(0xD6, 0xD6, 0xDA) };
}

// The bar: its appearance's colour and a line at the bottom.
class ToolbarWidget : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const BarColours c = barColours();
        QPainter p(this);
        p.fillRect(rect(), c.bar);
        p.setPen(c.line);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Buttons

DesktopToolbarButton::DesktopToolbarButton() = default;

DesktopToolbarButton::~DesktopToolbarButton()
{
    if (toolbar_) {
        for (int i = 0; i < toolbar_->Count(); ++i) {
            if (&toolbar_->ButtonAt(i) == this) {
                toolbar_->RemoveAt(i);
                break;
            }
        }
    }
}

void DesktopToolbarButton::changed()
{
    if (!toolbar_)
        return;
    const auto &items = toolbar_->items_;
    const auto it = std::find(items.begin(), items.end(), this);
    if (it != items.end())
        toolbar_->refresh(int(it - items.begin()));
}

void DesktopToolbarButton::setCaption(const QString &caption)
{
    caption_ = caption;
    changed();
}

void DesktopToolbarButton::setTooltip(const QString &tooltip)
{
    tooltip_ = tooltip;
    changed();
}

void DesktopToolbarButton::setIcon(const Picture &icon)
{
    icon_ = icon;
    changed();
}

void DesktopToolbarButton::setEnabled(bool on)
{
    enabled_ = on;
    changed();
}

void DesktopToolbarButton::setPressed(bool on)
{
    pressed_ = on;
    changed();
}

// ---------------------------------------------------------------------------------------------
// The toolbar

DesktopToolbar::DesktopToolbar()
    : DesktopUIControl(new ToolbarWidget)
{
    setLockRight(true);
}

DesktopToolbar::~DesktopToolbar()
{
    for (DesktopToolbarButton *item : items_)
        item->toolbar_ = nullptr;
}

DesktopToolbarButton &DesktopToolbar::ButtonAt(int index) const
{
    if (index < 0 || index >= Count())
        throw Error(0, QStringLiteral("Toolbar.ButtonAt: no button ") + QString::number(index));
    return *items_[std::size_t(index)];
}

void DesktopToolbar::AddButton(DesktopToolbarButton *button)
{
    if (!button)
        throw Error(0, QStringLiteral("Toolbar.AddButton: no button"));
    if (button->toolbar_)
        throw Error(0,
            QStringLiteral("Toolbar.AddButton: ") + button->Name()
                + QStringLiteral(" is on a toolbar already"));
    button->toolbar_ = this;
    items_.push_back(button);
    auto *b = new QToolButton(widget());
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QToolButton::clicked, context(), [this, b] {
        const auto it = std::find(buttons_.begin(), buttons_.end(), b);
        if (it != buttons_.end())
            PressButton(int(it - buttons_.begin()));
    });
    buttons_.push_back(b);
    b->show();
    refresh(Count() - 1);
    relayout();
}

void DesktopToolbar::RemoveAt(int index)
{
    if (index < 0 || index >= Count())
        throw Error(0, QStringLiteral("Toolbar.RemoveAt: no button ") + QString::number(index));
    items_[std::size_t(index)]->toolbar_ = nullptr;
    items_.erase(items_.begin() + index);
    delete buttons_[std::size_t(index)];
    buttons_.erase(buttons_.begin() + index);
    relayout();
}

void DesktopToolbar::Invalidate()
{
    // The appearance may have changed since the last drawing: colours and tints follow it.
    for (int i = 0; i < Count(); ++i)
        refresh(i);
    widget()->update();
}

void DesktopToolbar::setDisplayMode(DisplayModes mode)
{
    if (mode == displayMode_)
        return;
    displayMode_ = mode;
    for (int i = 0; i < Count(); ++i)
        refresh(i);
    relayout();
}

void DesktopToolbar::setSizeMode(SizeModes mode)
{
    if (mode == sizeMode_)
        return;
    sizeMode_ = mode;
    for (int i = 0; i < Count(); ++i)
        refresh(i);
    relayout();
}

int DesktopToolbar::iconSize() const
{
    return sizeMode_ == SizeModes::Regular ? 32 : 24;
}

QFont DesktopToolbar::captionFont() const
{
    QFont f = systemFont(sizeMode_ == SizeModes::Regular ? 11 : 10);
    return f;
}

int DesktopToolbar::itemWidth(const DesktopToolbarButton &item) const
{
    const int icon = iconSize() + 2 * margin;
    if (displayMode_ == DisplayModes::IconOnly || item.Caption().isEmpty())
        return icon;
    const double text = captionWidth(item.Caption(), captionFont());
    return std::max(icon, int(std::ceil(text)) + 3 * margin);
}

int DesktopToolbar::BarHeight() const
{
    const int icon = iconSize() + 2 * margin + 2;
    if (displayMode_ == DisplayModes::IconOnly)
        return icon;
    return icon + int(std::ceil(TextMetrics::height(captionFont())));
}

std::vector<ToolbarItemFrame> DesktopToolbar::ItemFrames() const
{
    std::vector<ToolbarItemFrame> frames;
    double x = margin;
    for (const DesktopToolbarButton *item : items_) {
        const int w = itemWidth(*item);
        frames.push_back(ToolbarItemFrame { x, double(w), !Visible() });
        x += w + spacing;
    }
    return frames;
}

void DesktopToolbar::refresh(int index)
{
    const DesktopToolbarButton &item = *items_[std::size_t(index)];
    QToolButton *b = buttons_[std::size_t(index)];
    b->setText(item.Caption());
    b->setToolTip(item.Tooltip());
    const BarColours colours = barColours();
    QPalette palette = b->palette();
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::ButtonText, colours.text);
        palette.setColor(group, QPalette::WindowText, colours.text);
    }
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, colours.disabledText);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colours.disabledText);
    palette.setColor(QPalette::Button, colours.pressed);
    palette.setColor(QPalette::Window, colours.bar);
    b->setPalette(palette);
    QIcon icon;
    if (!item.Icon().isNull()) {
        const QPixmap pixmap = item.Icon().pixmap();
        if (item.Icon().isTemplate()) {
            icon.addPixmap(tinted(pixmap, colours.text), QIcon::Normal);
            icon.addPixmap(tinted(pixmap, colours.disabledText), QIcon::Disabled);
        } else {
            icon.addPixmap(pixmap, QIcon::Normal);
            // The style's own disabled form fades the picture too far; a disabled picture
            // keeps its shape in the disabled caption colour.
            icon.addPixmap(tinted(pixmap, colours.disabledText), QIcon::Disabled);
        }
    }
    b->setIcon(icon);
    b->setIconSize(QSize(iconSize(), iconSize()));
    b->setFont(captionFont());
    b->setToolButtonStyle(displayMode_ == DisplayModes::IconOnly || item.Caption().isEmpty()
            ? Qt::ToolButtonIconOnly
            : Qt::ToolButtonTextUnderIcon);
    b->setEnabled(item.Enabled());
    b->setCheckable(item.Pressed());
    b->setChecked(item.Pressed());
    if (b->width() != itemWidth(item))
        relayout();
}

void DesktopToolbar::relayout()
{
    const auto frames = ItemFrames();
    const int h = BarHeight();
    for (std::size_t i = 0; i < frames.size(); ++i)
        buttons_[i]->setGeometry(int(frames[i].Left), 1, int(frames[i].Width), h - 3);
    widget()->update();
    if (Window() && widget()->height() != h)
        Window()->toolbarChanged();
}

QWidget *DesktopToolbar::containerWidget(int panelIndex) const
{
    (void)panelIndex;
    return widget();
}

void DesktopToolbar::PressButton(int index)
{
    if (index < 0 || index >= Count())
        return;
    DesktopToolbarButton &item = *items_[std::size_t(index)];
    // A click flips a checkable button; the pressed look belongs to the program.
    buttons_[std::size_t(index)]->setChecked(item.Pressed());
    if (!item.Enabled() || !Enabled())
        return;
    raise("Pressed", Pressed, item);
}

}  // namespace fw
