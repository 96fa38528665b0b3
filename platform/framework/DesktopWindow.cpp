#include "platform/framework/DesktopWindow.h"

#include "platform/framework/Application.h"
#include "platform/framework/Guard.h"

#include <QCloseEvent>
#include <QWidget>

#include <algorithm>

namespace fw {

namespace {
std::vector<DesktopWindow *> &registry()
{
    static std::vector<DesktopWindow *> windows;
    return windows;
}

Qt::WindowFlags flagsFor(DesktopWindow::Kinds kind)
{
    const Qt::WindowFlags titled
        = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    switch (kind) {
    case DesktopWindow::Kinds::Document:
        return titled;
    case DesktopWindow::Kinds::Floating:
        return titled | Qt::WindowStaysOnTopHint;
    case DesktopWindow::Kinds::FloatingNoFocus:
        return titled | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    case DesktopWindow::Kinds::ModalDialog:
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    case DesktopWindow::Kinds::FramelessBox:
        return Qt::Window | Qt::FramelessWindowHint;
    }
    return titled;
}
}  // namespace

// The Qt widget of a window: forwards the window system's close and move to the owner.
class DesktopWindow::Widget : public QWidget
{
public:
    explicit Widget(DesktopWindow &owner)
        : owner_(owner)
    { }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The owner decides; a close from the window system is the same as Close().
        event->ignore();
        owner_.Close();
    }
    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        if (owner_.isOpen())
            owner_.Moved();
    }

private:
    DesktopWindow &owner_;
};

DesktopWindow::DesktopWindow(Kinds kind)
    : kind_(kind)
    , widget_(std::make_unique<Widget>(*this))
{
    widget_->setWindowFlags(flagsFor(kind));
    if (kind == Kinds::FloatingNoFocus)
        widget_->setAttribute(Qt::WA_ShowWithoutActivating);
    if (kind == Kinds::FramelessBox)
        widget_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (kind == Kinds::ModalDialog)
        widget_->setWindowModality(Qt::ApplicationModal);
}

DesktopWindow::~DesktopWindow()
{
    auto &windows = registry();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

void DesktopWindow::Open()
{
    if (opened_)
        return;
    opened_ = true;
    registry().push_back(this);
    Opening();
}

QString DesktopWindow::Title() const
{
    return widget_->windowTitle();
}

void DesktopWindow::setTitle(const QString &title)
{
    widget_->setWindowTitle(title);
}

double DesktopWindow::Left() const
{
    return widget_->geometry().x();
}

double DesktopWindow::Top() const
{
    return widget_->geometry().y();
}

double DesktopWindow::Width() const
{
    return widget_->geometry().width();
}

double DesktopWindow::Height() const
{
    return widget_->geometry().height();
}

void DesktopWindow::setLeft(double left)
{
    setBounds(left, Top(), Width(), Height());
}

void DesktopWindow::setTop(double top)
{
    setBounds(Left(), top, Width(), Height());
}

void DesktopWindow::setWidth(double width)
{
    setBounds(Left(), Top(), width, Height());
}

void DesktopWindow::setHeight(double height)
{
    setBounds(Left(), Top(), Width(), height);
}

void DesktopWindow::setBounds(double left, double top, double width, double height)
{
    widget_->setGeometry(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
        static_cast<int>(height));
}

bool DesktopWindow::Visible() const
{
    return widget_->isVisible();
}

void DesktopWindow::setVisible(bool visible)
{
    if (visible)
        Show();
    else
        Hide();
}

void DesktopWindow::Show()
{
    if (closed_)
        return;
    Open();
    widget_->show();
}

void DesktopWindow::Hide()
{
    widget_->hide();
}

void DesktopWindow::Close()
{
    if (closed_)
        return;
    closed_ = true;
    if (opened_)
        Closing();
    widget_->hide();
    auto &windows = registry();
    const bool wasOpen = std::find(windows.begin(), windows.end(), this) != windows.end();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    if (wasOpen)
        detail::windowClosed();
}

QWidget *DesktopWindow::widget() const
{
    return widget_.get();
}

std::vector<DesktopWindow *> DesktopWindow::openWindows()
{
    return registry();
}

}  // namespace fw
