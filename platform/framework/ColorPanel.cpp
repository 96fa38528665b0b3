// The colour panel over Qt's colour dialog, kept as one non-modal window for the program, with
// OK and Cancel. Continuous reporting is the dialog whose every colour counts at once: OK
// confirms and closes, Cancel lets the owner put its colour back; otherwise the colour counts
// on OK. The dialog is made when the panel is first used beyond its title and kind: the program
// makes its panel at the start and the user may never open it (the dialog's controls, pictures
// and colour-name check cost some hundred KB that would stay).
#include "platform/framework/ColorPanel.h"

#include "platform/framework/Guard.h"
#include "platform/framework/Screens.h"

#include <QColorDialog>
#include <QLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace fw {

class ColorPanel::Dialog
{
public:
    explicit Dialog(ColorPanel &panel)
        : panel_(panel)
    { }

    QColorDialog *ifMade() const { return dialog_.get(); }
    QColorDialog &made()
    {
        if (!dialog_)
            make();
        return *dialog_;
    }

    std::optional<QString> title;  // set before the dialog was made

private:
    void make()
    {
        dialog_ = std::make_unique<QColorDialog>();
        QColorDialog *d = dialog_.get();
        d->setOption(QColorDialog::DontUseNativeDialog);
        d->setWindowFlag(Qt::WindowStaysOnTopHint);
        // The dialog's own layout fixes its size; the program sizes the panel to its main
        // window, so the controls only set the least size.
        if (QLayout *l = d->layout())
            l->setSizeConstraint(QLayout::SetMinimumSize);
        if (title)
            d->setWindowTitle(*std::exchange(title, std::nullopt));
        ColorPanel &panel = panel_;
        QObject::connect(d, &QColorDialog::currentColorChanged, d, [&panel] {
            if (panel.continuous_ && panel.Changed)
                guard("ColorPanel.Changed", panel.Changed);
        });
        QObject::connect(d, &QColorDialog::colorSelected, d, [&panel] {
            if (!panel.continuous_ && panel.Changed)
                guard("ColorPanel.Changed", panel.Changed);
        });
        QObject::connect(d, &QDialog::accepted, d, [&panel] {
            if (panel.Confirmed)
                guard("ColorPanel.Confirmed", panel.Confirmed);
        });
        // Cancel, Esc and the window's close button all reject the dialog.
        QObject::connect(d, &QDialog::rejected, d, [&panel] {
            if (panel.Cancelled)
                guard("ColorPanel.Cancelled", panel.Cancelled);
        });
        d->setOption(QColorDialog::NoButtons, false);
    }

    ColorPanel &panel_;
    std::unique_ptr<QColorDialog> dialog_;
};

ColorPanel::ColorPanel()
    : dialog_(std::make_unique<Dialog>(*this))
{ }

ColorPanel::~ColorPanel() = default;

QString ColorPanel::Title() const
{
    if (!dialog_->ifMade() && dialog_->title)
        return *dialog_->title;
    return dialog_->made().windowTitle();
}

void ColorPanel::setTitle(const QString &title)
{
    if (QColorDialog *d = dialog_->ifMade())
        d->setWindowTitle(title);
    else
        dialog_->title = title;
}

Color ColorPanel::color() const
{
    return Color::fromQColor(dialog_->made().currentColor());
}

void ColorPanel::setColor(Color c)
{
    const QColor q = c.toQColor();
    QColorDialog &d = dialog_->made();
    if (d.currentColor() == q)
        return;
    d.setCurrentColor(q);
    if (!continuous_ && Changed)
        guard("ColorPanel.Changed", Changed);
}

void ColorPanel::setContinuous(bool on)
{
    continuous_ = on;
}

bool ColorPanel::Visible() const
{
    return dialog_->ifMade() && dialog_->ifMade()->isVisible();
}

void ColorPanel::Show()
{
    QColorDialog &d = dialog_->made();
    d.show();
    d.raise();
}

void ColorPanel::Close()
{
    if (QColorDialog *d = dialog_->ifMade())
        d->hide();
}

void ColorPanel::setPosition(int left, int top)
{
    dialog_->made().move(left, top);
}

int ColorPanel::Left() const
{
    return dialog_->made().x();
}

int ColorPanel::Top() const
{
    return dialog_->made().y();
}

void ColorPanel::setLeft(int left)
{
    QColorDialog &d = dialog_->made();
    d.move(left, d.y());
}

namespace {
// The dialog's layout sets its least size; before the first showing it has not been applied
// yet.
void settleSize(QWidget &dialog)
{
    if (QLayout *layout = dialog.layout())
        layout->activate();
}
}  // namespace

int ColorPanel::Width() const
{
    QColorDialog &d = dialog_->made();
    settleSize(d);
    return d.width();
}

int ColorPanel::Height() const
{
    QColorDialog &d = dialog_->made();
    settleSize(d);
    return d.height();
}

void ColorPanel::setHeight(int height)
{
    QColorDialog &d = dialog_->made();
    d.resize(d.width(), std::max(height, d.minimumSizeHint().height()));
}

void ColorPanel::setTopFromBottom(int top)
{
    const int screenHeight = DesktopDisplay::DisplayAt(0).Height;
    QColorDialog &d = dialog_->made();
    d.move(d.x(), screenHeight - top - Height());
}

QWidget *ColorPanel::widget() const
{
    return &dialog_->made();
}

void ColorPanel::pick(Color c)
{
    QColorDialog &d = dialog_->made();
    d.setCurrentColor(c.toQColor());
    if (!continuous_)
        emit d.colorSelected(c.toQColor());
}

}  // namespace fw
