// The colour panel over Qt's colour dialog, kept as one non-modal window for the program.
// Continuous reporting is the dialog with OK alone, where every colour counts at once and OK
// only confirms and closes; otherwise it has OK and Cancel, and the colour counts on OK.
#include "platform/framework/ColorPanel.h"

#include "platform/framework/Guard.h"
#include "platform/framework/Screens.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>

#include <algorithm>

namespace fw {

class ColorPanel::Dialog : public QColorDialog
{
public:
    Dialog()
    {
        setOption(QColorDialog::DontUseNativeDialog);
        setWindowFlag(Qt::WindowStaysOnTopHint);
        // The dialog's own layout fixes its size; the program sizes the panel to its main
        // window, so the controls only set the least size.
        if (QLayout *l = layout())
            l->setSizeConstraint(QLayout::SetMinimumSize);
    }
};

ColorPanel::ColorPanel()
    : dialog_(std::make_unique<Dialog>())
{
    setContinuous(true);
    QObject::connect(dialog_.get(), &QColorDialog::currentColorChanged, dialog_.get(), [this] {
        if (continuous_ && Changed)
            guard("ColorPanel.Changed", Changed);
    });
    QObject::connect(dialog_.get(), &QColorDialog::colorSelected, dialog_.get(), [this] {
        if (!continuous_ && Changed)
            guard("ColorPanel.Changed", Changed);
    });
    QObject::connect(dialog_.get(), &QDialog::accepted, dialog_.get(), [this] {
        if (Confirmed)
            guard("ColorPanel.Confirmed", Confirmed);
    });
}

ColorPanel::~ColorPanel() = default;

QString ColorPanel::Title() const
{
    return dialog_->windowTitle();
}

void ColorPanel::setTitle(const QString &title)
{
    dialog_->setWindowTitle(title);
}

Color ColorPanel::color() const
{
    return Color::fromQColor(dialog_->currentColor());
}

void ColorPanel::setColor(Color c)
{
    const QColor q = c.toQColor();
    if (dialog_->currentColor() == q)
        return;
    dialog_->setCurrentColor(q);
    if (!continuous_ && Changed)
        guard("ColorPanel.Changed", Changed);
}

void ColorPanel::setContinuous(bool on)
{
    continuous_ = on;
    // Continuous: every colour counts at once, so there is nothing to cancel; OK confirms.
    dialog_->setOption(QColorDialog::NoButtons, false);
    auto *buttons = dialog_->findChild<QDialogButtonBox *>();
    if (QPushButton *cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr)
        cancel->setVisible(!on);
}

bool ColorPanel::Visible() const
{
    return dialog_->isVisible();
}

void ColorPanel::Show()
{
    dialog_->show();
    dialog_->raise();
}

void ColorPanel::Close()
{
    dialog_->hide();
}

void ColorPanel::setPosition(int left, int top)
{
    dialog_->move(left, top);
}

int ColorPanel::Left() const
{
    return dialog_->x();
}

int ColorPanel::Top() const
{
    return dialog_->y();
}

void ColorPanel::setLeft(int left)
{
    dialog_->move(left, dialog_->y());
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
    settleSize(*dialog_);
    return dialog_->width();
}

int ColorPanel::Height() const
{
    settleSize(*dialog_);
    return dialog_->height();
}

void ColorPanel::setHeight(int height)
{
    dialog_->resize(dialog_->width(), std::max(height, dialog_->minimumSizeHint().height()));
}

void ColorPanel::setTopFromBottom(int top)
{
    const int screenHeight = DesktopDisplay::DisplayAt(0).Height;
    dialog_->move(dialog_->x(), screenHeight - top - Height());
}

QWidget *ColorPanel::widget() const
{
    return dialog_.get();
}

void ColorPanel::pick(Color c)
{
    dialog_->setCurrentColor(c.toQColor());
    if (!continuous_)
        emit dialog_->colorSelected(c.toQColor());
}

}  // namespace fw
