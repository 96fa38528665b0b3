// Windows over a top-level QWidget holding a toolbar strip and the content area. Closed
// windows wait in a graveyard until no event of theirs runs, then go from a posted call.
#include "platform/framework/DesktopWindow.h"

#include "platform/framework/Application.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DialogPlacement.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Menu.h"
#include "platform/framework/PaletteWindow.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SystemLog.h"
#include "platform/framework/Toolbar.h"
#include "platform/framework/WindowWithdrawal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>

namespace fw {

namespace {
std::vector<DesktopWindow *> &registry()
{
    static std::vector<DesktopWindow *> windows;
    return windows;
}

// Closed windows waiting until no event of theirs runs.
struct Graveyard
{
    std::vector<std::unique_ptr<DesktopWindow>> windows;
    bool flushPosted = false;
    bool quitHooked = false;
};

Graveyard &graveyard()
{
    static Graveyard g;
    return g;
}

void flushGraveyard(bool all)
{
    Graveyard &g = graveyard();
    // Deleting a window may close or release others; take them out first.
    std::vector<std::unique_ptr<DesktopWindow>> ready;
    for (auto it = g.windows.begin(); it != g.windows.end();) {
        if (all || !(*it)->isBusy()) {
            ready.push_back(std::move(*it));
            it = g.windows.erase(it);
        } else {
            ++it;
        }
    }
    ready.clear();
}

void postFlush()
{
    Graveyard &g = graveyard();
    if (g.flushPosted)
        return;
    g.flushPosted = true;
    post([] {
        Graveyard &gy = graveyard();
        gy.flushPosted = false;
        // Windows still busy are flushed when their last event ends (~EventScope).
        flushGraveyard(false);
    });
}

constexpr std::int64_t modalBudgetMs = 60 * 60 * 1000;  // virtual time a test modal may use

// The widget's limits from the window's own, which are of the content: a toolbar adds its
// height.
QSize minimumWidgetSize(const DesktopWindow &w, int bar)
{
    return QSize(int(std::clamp<std::int64_t>(w.MinimumWidth(), 0, QWIDGETSIZE_MAX)),
        int(std::clamp<std::int64_t>(w.MinimumHeight() + bar, 0, QWIDGETSIZE_MAX)));
}

QSize maximumWidgetSize(const DesktopWindow &w, int bar)
{
    return QSize(int(std::clamp<std::int64_t>(w.MaximumWidth(), 0, QWIDGETSIZE_MAX)),
        int(std::clamp<std::int64_t>(w.MaximumHeight() + bar, 0, QWIDGETSIZE_MAX)));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The widgets

// The top-level widget: forwards the window system's close, move, resize, activation and
// keys to the owner.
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
        owner_.requestClose(false);
    }
    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        owner_.reportMoveIfChanged();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        owner_.layoutFrame();
        if (event->spontaneous() && owner_.isOpen()) {
            EventScope scope(&owner_);
            guard("DesktopWindow.Resizing", [&] {
                owner_.Resizing();
            });
        }
        owner_.syncContentSize();
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && owner_.isOpen()) {
            EventScope scope(&owner_);
            if (isActiveWindow())
                guard("DesktopWindow.Activated", [&] {
                    owner_.Activated();
                });
            else
                guard("DesktopWindow.Deactivated", [&] {
                    owner_.Deactivated();
                });
        }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && owner_.pressRoleButton(false))
            return;
        if (key == Qt::Key_Escape && owner_.pressRoleButton(true))
            return;
        EventScope scope(&owner_);
        const QString text = detail::keyText(key, event->text());
        const bool taken = guard(
            "DesktopWindow.KeyDown",
            [&] {
                return owner_.KeyDown(text);
            },
            false);
        if (!taken)
            QWidget::keyPressEvent(event);
    }

private:
    DesktopWindow &owner_;
};

// The content area: paints the background colour, the backdrop and the window's Paint.
class DesktopWindow::Content : public QWidget
{
public:
    Content(DesktopWindow &owner, QWidget *parent)
        : QWidget(parent)
        , owner_(owner)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (owner_.hasBackground_)
            painter.fillRect(rect(), owner_.background_.value().toQColor());
        // Drawn as it is: a pixmap made of it at every repaint (the splash repaints at each of
        // its texts) would convert the whole picture each time.
        if (!owner_.backdrop_.isNull())
            painter.drawImage(QPointF(0, 0), owner_.backdrop_.imageForScreen());
        Graphics g(painter, width(), height());
        EventScope scope(&owner_);
        guard("DesktopWindow.Paint", [&] {
            owner_.Paint(g);
        });
    }

private:
    DesktopWindow &owner_;
};

// ---------------------------------------------------------------------------------------------
// Event scopes and deferred destruction

EventScope::EventScope(DesktopWindow *window)
    : window_(window)
{
    if (window_)
        ++window_->busy_;
}

EventScope::~EventScope()
{
    if (window_ && --window_->busy_ == 0 && window_->closed_ && !graveyard().windows.empty())
        postFlush();
}

void destroyWindowLater(std::unique_ptr<DesktopWindow> window)
{
    if (!window)
        return;
    Graveyard &g = graveyard();
    if (!g.quitHooked && qApp) {
        g.quitHooked = true;
        // When the event loop has ended, no event of any window runs any more.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            flushGraveyard(true);
        });
    }
    g.windows.push_back(std::move(window));
    postFlush();
}

namespace detail {
void destroyClosedWindows()
{
    flushGraveyard(false);
}

bool closeForQuit(DesktopWindow &window)
{
    return window.requestClose(true);
}
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// The window

DesktopWindow::DesktopWindow(Kinds kind)
    : kind_(kind)
    , widget_(std::make_unique<Widget>(*this))
{
    content_ = new Content(*this, widget_.get());
    if (kind == Kinds::GlobalFloating || kind == Kinds::FramelessBox)
        widget_->setAttribute(Qt::WA_ShowWithoutActivating);
    if (kind == Kinds::GlobalFloating)
        hasMinimize_ = hasMaximize_ = false;
    if (kind == Kinds::FramelessBox) {
        widget_->setAttribute(Qt::WA_TransparentForMouseEvents);
        hasClose_ = hasMinimize_ = hasMaximize_ = false;
    }
    if (kind == Kinds::FramelessFloating) {
        widget_->setAttribute(Qt::WA_TranslucentBackground);
        hasClose_ = hasMinimize_ = hasMaximize_ = false;
    }
    if (kind == Kinds::ModalDialog) {
        hasMinimize_ = hasMaximize_ = false;
        location_ = Locations::ParentWindow;
    }
    applyFlags();
    applySizeLimits();
    layoutFrame();
}

DesktopWindow::~DesktopWindow()
{
    auto &windows = registry();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    endModalLoops();
    menuHost_.reset();
    // Newest first: children are made after their containers.
    while (!controls_.empty())
        controls_.pop_back();
}

void DesktopWindow::Open()
{
    if (opened_)
        return;
    opened_ = true;
    registry().push_back(this);
    // By index and counted first: a handler may add controls, which open with nothing.
    const std::size_t count = controls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        DesktopUIControl *c = controls_[i].get();
        c->raise("Opening", c->Opening);
    }
    Opening();
}

QString DesktopWindow::Title() const
{
    return widget_->windowTitle();
}

void DesktopWindow::setTitle(const QString &title)
{
    widget_->setWindowTitle(title);
    keepTitleEmpty();
}

void DesktopWindow::keepTitleEmpty()
{
    // Qt names a window without a title after the program. A document window keeps that name,
    // where a window manager would show a name of its own ("Unnamed Window"); a palette shows
    // none.
    if (kind_ == Kinds::GlobalFloating && widget_->windowTitle().isEmpty())
        detail::showNoTitle(*widget_);
}

int DesktopWindow::toolbarHeight() const
{
    return (toolbar_ && toolbar_->Visible()) ? toolbar_->BarHeight() : 0;
}

std::int64_t DesktopWindow::Left() const
{
    return widget_->geometry().x();
}

std::int64_t DesktopWindow::Top() const
{
    return widget_->geometry().y() + toolbarHeight();
}

std::int64_t DesktopWindow::Width() const
{
    return widget_->geometry().width();
}

std::int64_t DesktopWindow::Height() const
{
    return widget_->geometry().height() - toolbarHeight();
}

void DesktopWindow::setLeft(std::int64_t left)
{
    const QRect g = widget_->geometry();
    notePlacedByCode();
    widget_->setGeometry(int(left), g.y(), g.width(), g.height());
    reportMoveIfChanged();
}

void DesktopWindow::setTop(std::int64_t top)
{
    const QRect g = widget_->geometry();
    notePlacedByCode();
    widget_->setGeometry(g.x(), int(top) - toolbarHeight(), g.width(), g.height());
    reportMoveIfChanged();
}

// Sizes change through resize, never setGeometry: that would turn a frame place given before
// the first showing (setBounds) into a content place.
void DesktopWindow::setWidth(std::int64_t width)
{
    resizeWidget(QSize(int(width), widget_->height()));
    layoutFrame();
    syncContentSize();
}

void DesktopWindow::setHeight(std::int64_t height)
{
    resizeWidget(QSize(widget_->width(), int(height) + toolbarHeight()));
    layoutFrame();
    syncContentSize();
}

QMargins DesktopWindow::frameMarginsNow() const
{
    // Withdrawn, the window has no frame that the window system knows of (Qt then takes a
    // place given with the frame for the content's), but the window manager frames it again as
    // before when it shows.
    if (!widget_->isVisible() && shownOnce_ && !frameMargins_.isNull())
        return frameMargins_;
    const QRect frame = widget_->frameGeometry();
    const QRect inner = widget_->geometry();
    return QMargins(inner.x() - frame.x(), inner.y() - frame.y(), frame.right() - inner.right(),
        frame.bottom() - inner.bottom());
}

void DesktopWindow::noteFrameMargins()
{
    if (!widget_->isVisible())
        return;
    const QRect frame = widget_->frameGeometry();
    const QRect inner = widget_->geometry();
    const QMargins m(inner.x() - frame.x(), inner.y() - frame.y(), frame.right() - inner.right(),
        frame.bottom() - inner.bottom());
    if (!m.isNull())
        frameMargins_ = m;
}

Rect DesktopWindow::Bounds() const
{
    const QRect f = widget_->geometry().marginsAdded(frameMarginsNow());
    return Rect { double(f.x()), double(f.y()), double(f.width()), double(f.height()) };
}

void DesktopWindow::setBounds(const Rect &bounds)
{
    const QMargins m = frameMarginsNow();
    const bool withdrawn = !widget_->isVisible() && shownOnce_ && !frameMargins_.isNull();
    notePlacedByCode();
    // A move places the frame: with its margins once the window system has reported them, and
    // before the first showing by asking the window manager to put the frame there (the
    // margins are not known yet, so adding them here would be adding nothing). A withdrawn
    // window's content goes where its frame's margins put it.
    resizeWidget(
        QSize(int(bounds.Width) - m.left() - m.right(), int(bounds.Height) - m.top() - m.bottom()));
    if (withdrawn)
        widget_->setGeometry(
            QRect(QPoint(int(bounds.Left) + m.left(), int(bounds.Top) + m.top()), widget_->size()));
    else
        widget_->move(int(bounds.Left), int(bounds.Top));
    layoutFrame();
    syncContentSize();
    reportMoveIfChanged();
}

void DesktopWindow::notePlacedByCode()
{
    // Bounds given while the window is built are its design: the default location still
    // places it at its first showing. A move once it is open is the program's own place.
    if (opened_)
        placed_ = true;
}

void DesktopWindow::setBounds(double left, double top, double width, double height)
{
    setBounds(Rect { left, top, width, height });
}

void DesktopWindow::setMinimumWidth(std::int64_t w)
{
    minWidth_ = w;
    applySizeLimits();
}

void DesktopWindow::setMinimumHeight(std::int64_t h)
{
    minHeight_ = h;
    applySizeLimits();
}

void DesktopWindow::setMaximumWidth(std::int64_t w)
{
    maxWidth_ = w;
    applySizeLimits();
}

void DesktopWindow::setMaximumHeight(std::int64_t h)
{
    maxHeight_ = h;
    applySizeLimits();
}

void DesktopWindow::applySizeLimits()
{
    if (!resizeable_) {
        resizeWidget(widget_->size());
        return;
    }
    const int bar = toolbarHeight();
    widget_->setMinimumSize(minimumWidgetSize(*this, bar));
    widget_->setMaximumSize(maximumWidgetSize(*this, bar));
}

// A window the user may not resize has equal minimum and maximum sizes, its own: only these
// keep an X11 window manager from resizing it when its frame is dragged (the fixed-size flag
// is read on other platforms alone). Its size then changes by code only, here, so the limits
// follow the new size before the widget takes it; the window's own limits bound it, as a
// resizeable window's bound a resize.
void DesktopWindow::resizeWidget(QSize size)
{
    if (resizeable_) {
        widget_->resize(size);
        return;
    }
    const int bar = toolbarHeight();
    const QSize held
        = size.boundedTo(maximumWidgetSize(*this, bar)).expandedTo(minimumWidgetSize(*this, bar));
    widget_->setFixedSize(held);
    // setFixedSize leaves a widget alone whose limits were already these.
    widget_->resize(held);
}

void DesktopWindow::setHasCloseButton(bool on)
{
    hasClose_ = on;
    applyFlags();
}

void DesktopWindow::setHasMinimizeButton(bool on)
{
    hasMinimize_ = on;
    applyFlags();
}

void DesktopWindow::setHasMaximizeButton(bool on)
{
    hasMaximize_ = on;
    applyFlags();
}

void DesktopWindow::setResizeable(bool on)
{
    resizeable_ = on;
    applyFlags();
    applySizeLimits();
}

void DesktopWindow::applyFlags()
{
    Qt::WindowFlags f;
    switch (kind_) {
    case Kinds::Document:
    case Kinds::Floating:
        f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
    case Kinds::GlobalFloating:
        // A utility window, kept with the program's other windows; it shows as a toolbar
        // (PaletteWindow.h), whose frame has no minimise and maximise buttons.
        f = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
    case Kinds::ModalDialog:
        f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
    case Kinds::FramelessBox:
        f = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;
        break;
    case Kinds::FramelessFloating:
        f = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
        break;
    }
    if (kind_ != Kinds::FramelessBox && kind_ != Kinds::FramelessFloating) {
        if (hasClose_)
            f |= Qt::WindowCloseButtonHint;
        if (hasMinimize_)
            f |= Qt::WindowMinimizeButtonHint;
        if (hasMaximize_ && resizeable_)
            f |= Qt::WindowMaximizeButtonHint;
    }
    if (kind_ == Kinds::Floating || kind_ == Kinds::GlobalFloating)
        f |= Qt::WindowStaysOnTopHint;
    if (kind_ == Kinds::GlobalFloating)
        f |= Qt::WindowDoesNotAcceptFocus;
    if (!resizeable_)
        f |= Qt::MSWindowsFixedSizeDialogHint;
    const bool wasVisible = widget_->isVisible();
    widget_->setWindowFlags(f);
    if (wasVisible)
        widget_->show();
}

void DesktopWindow::setBackgroundColor(const ColorGroup &color)
{
    background_ = color;
    content_->update();
}

void DesktopWindow::setHasBackgroundColor(bool on)
{
    hasBackground_ = on;
    content_->update();
}

void DesktopWindow::setBackdrop(const Picture &picture)
{
    backdrop_ = picture;
    content_->update();
}

void DesktopWindow::setMouseCursor(MouseCursors cursor)
{
    cursor_ = cursor;
    widget_->setCursor(detail::cursorShape(cursor));
}

void DesktopWindow::setMouseCursor(const PictureCursor &cursor)
{
    cursor_ = MouseCursors::Standard;
    // The picture's own scale goes with it: the hot spot is in its points.
    widget_->setCursor(QCursor(cursor.picture().pixmap(), cursor.HotSpotX(), cursor.HotSpotY()));
}

void DesktopWindow::layoutFrame()
{
    const int bar = toolbarHeight();
    const QSize size = widget_->size();
    if (toolbar_) {
        toolbar_->widget()->setGeometry(0, 0, size.width(), bar);
        toolbar_->widget()->setVisible(toolbar_->Visible());
        // Controls standing in the bar follow its width.
        if (toolbarWidth_ >= 0 && size.width() != toolbarWidth_)
            toolbar_->resizeChildren(size.width() - toolbarWidth_, 0);
        toolbarWidth_ = size.width();
    }
    content_->setGeometry(0, bar, size.width(), std::max(0, size.height() - bar));
}

void DesktopWindow::toolbarChanged()
{
    // The content keeps its size; the window grows or shrinks by the toolbar.
    const std::int64_t contentHeight = contentHeight_ >= 0 ? contentHeight_ : Height();
    // A fixed-size window's limits come with its new size.
    if (resizeable_)
        applySizeLimits();
    resizeWidget(QSize(widget_->width(), int(contentHeight) + toolbarHeight()));
    layoutFrame();
    syncContentSize();
}

void DesktopWindow::syncContentSize()
{
    const std::int64_t w = Width();
    const std::int64_t h = Height();
    if (contentWidth_ < 0) {
        contentWidth_ = w;
        contentHeight_ = h;
        return;
    }
    if (w == contentWidth_ && h == contentHeight_)
        return;
    const std::int64_t dw = w - contentWidth_;
    const std::int64_t dh = h - contentHeight_;
    contentWidth_ = w;
    contentHeight_ = h;
    for (const auto &c : controls_) {
        if (!c->parent_ && !c->isToolbar())
            c->parentResized(dw, dh);
    }
    if (isOpen()) {
        EventScope scope(this);
        guard("DesktopWindow.Resized", [&] {
            Resized();
        });
    }
}

void DesktopWindow::reportMoveIfChanged()
{
    noteFrameMargins();
    const int l = int(Left());
    const int t = int(Top());
    if (positionKnown_ && l == lastLeft_ && t == lastTop_)
        return;
    const bool report = positionKnown_ && isOpen();
    positionKnown_ = true;
    lastLeft_ = l;
    lastTop_ = t;
    if (report) {
        EventScope scope(this);
        guard("DesktopWindow.Moved", [&] {
            Moved();
        });
    }
}

void DesktopWindow::placeOnFirstShow()
{
    if (placed_)
        return;
    placed_ = true;
    if (location_ == Locations::Default)
        return;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QRect g = widget_->geometry();
    widget_->setGeometry(free.x() + (free.width() - g.width()) / 2,
        free.y() + (free.height() - g.height()) / 2, g.width(), g.height());
    if (kind_ == Kinds::ModalDialog)
        detail::placeDialogInView(*widget_);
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
    if (closed_)
        return;
    placeOnFirstShow();
    if (!shownOnce_) {
        shownOnce_ = true;
        applyTabOrder();
    }
    if (kind_ == Kinds::ModalDialog && !widget_->isVisible())
        detail::standAboveFloatingWindow(*widget_);
    if (!widget_->isVisible())
        detail::waitUntilWithdrawn(*widget_);
    const bool wasHidden = !widget_->isVisible();
    if (wasHidden && kind_ == Kinds::GlobalFloating) {
        // The window manager reads the window's type and name when the window maps.
        detail::presentAsPalette(*widget_);
        keepTitleEmpty();
    }
    widget_->show();
    widget_->raise();
    if (kind_ != Kinds::GlobalFloating && kind_ != Kinds::FramelessBox)
        widget_->activateWindow();
    if (wasHidden && (kind_ == Kinds::Floating || kind_ == Kinds::GlobalFloating))
        detail::floatingWindowShown();
    reportMoveIfChanged();
}

void DesktopWindow::Hide()
{
    noteFrameMargins();
    widget_->hide();
    endModalLoops();
}

void DesktopWindow::Close()
{
    if (closed_)
        return;
    closed_ = true;
    EventScope scope(this);
    if (opened_)
        Closing();
    widget_->hide();
    endModalLoops();
    auto &windows = registry();
    const bool wasOpen = std::find(windows.begin(), windows.end(), this) != windows.end();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    if (closedHook_) {
        auto hook = std::move(closedHook_);
        closedHook_ = nullptr;
        hook();
    }
    if (wasOpen)
        detail::windowClosed();
}

bool DesktopWindow::requestClose(bool appQuitting)
{
    if (closed_)
        return true;
    if (isOpen()) {
        EventScope scope(this);
        const bool keep = guard(
            "DesktopWindow.CancelClosing",
            [&] {
                return CancelClosing(appQuitting);
            },
            false);
        if (keep)
            return false;
    }
    Close();
    return true;
}

void DesktopWindow::ShowModal()
{
    runModal(nullptr);
}

void DesktopWindow::ShowModalWithin(DesktopWindow &parent)
{
    runModal(&parent);
}

void DesktopWindow::runModal(DesktopWindow *parent)
{
    if (closed_)
        return;
    EventScope scope(this);
    if (widget_->isVisible())
        widget_->hide();  // modality takes effect at the next showing
    widget_->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (parent && parent->widget_->isVisible()) {
        widget_->winId();
        if (widget_->windowHandle())
            widget_->windowHandle()->setTransientParent(parent->widget_->windowHandle());
    }
    if (parent && !placed_ && location_ == Locations::ParentWindow) {
        const QRect pg = parent->widget_->geometry();
        const QRect g = widget_->geometry();
        placed_ = true;
        widget_->setGeometry(pg.x() + (pg.width() - g.width()) / 2,
            pg.y() + (pg.height() - g.height()) / 2, g.width(), g.height());
        // Over the toolbar strip that centring would hide the dialog's face under it.
        detail::placeDialogInView(*widget_);
    }
    Show();
    ++modalDepth_;
    auto done = [this] {
        return closed_ || !widget_->isVisible();
    };
    if (auto *manual = dynamic_cast<ManualScheduler *>(&scheduler())) {
        const std::int64_t start = manual->now();
        while (!done()) {
            manual->pumpOnce();
            if (done())
                break;
            const std::int64_t next = manual->nextDueMs();
            if (next < 0 || next - start > modalBudgetMs) {
                systemLog(
                    QStringLiteral("DesktopWindow.ShowModal: nothing left that could close \"")
                    + Title() + QStringLiteral("\"; closing it"));
                Close();
                break;
            }
            manual->advance(std::max<std::int64_t>(0, next - manual->now()));
        }
    } else if (!done()) {
        QEventLoop loop;
        modalLoops_.push_back(&loop);
        loop.exec(QEventLoop::DialogExec);
        modalLoops_.erase(
            std::remove(modalLoops_.begin(), modalLoops_.end(), &loop), modalLoops_.end());
    }
    --modalDepth_;
    if (modalDepth_ == 0 && !closed_)
        widget_->setWindowModality(Qt::NonModal);
}

void DesktopWindow::endModalLoops()
{
    for (QEventLoop *loop : modalLoops_)
        loop->quit();
}

void DesktopWindow::setMenuBar(DesktopMenuBar *bar)
{
    if (bar == menuBar_)
        return;
    menuHost_.reset();
    menuBar_ = bar;
    if (bar)
        menuHost_ = detail::createMenuHost(*this, *bar);
}

void DesktopWindow::adopt(std::unique_ptr<DesktopUIControl> control, const QString &name)
{
    DesktopUIControl *c = control.get();
    controls_.push_back(std::move(control));
    if (c->isToolbar()) {
        toolbar_ = static_cast<DesktopToolbar *>(c);
        c->attach(*this, name);
        toolbarChanged();
    } else {
        c->attach(*this, name);
    }
    tabOrderChanged();
}

DesktopUIControl *DesktopWindow::ControlByName(const QString &name, int index) const
{
    for (const auto &c : controls_) {
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0 && (index < 0 || c->Index() == index))
            return c.get();
    }
    return nullptr;
}

DesktopUIControl *DesktopWindow::ControlAt(int i) const
{
    return (i >= 0 && i < int(controls_.size())) ? controls_[std::size_t(i)].get() : nullptr;
}

DesktopUIControl *DesktopWindow::Focus() const
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return nullptr;
    for (const auto &c : controls_) {
        if (c->widget() == focused || c->widget()->isAncestorOf(focused))
            return c.get();
    }
    return nullptr;
}

void DesktopWindow::tabOrderChanged()
{
    if (shownOnce_)
        applyTabOrder();
}

void DesktopWindow::applyTabOrder()
{
    // Per container widget, in TabIndex order (creation order among equals).
    std::map<QWidget *, std::vector<DesktopUIControl *>> groups;
    for (const auto &c : controls_) {
        if (!c->isToolbar())
            groups[c->widget()->parentWidget()].push_back(c.get());
    }
    for (auto &[holder, list] : groups) {
        std::stable_sort(list.begin(), list.end(), [](auto *a, auto *b) {
            return a->TabIndex() < b->TabIndex();
        });
        for (std::size_t i = 1; i < list.size(); ++i)
            QWidget::setTabOrder(list[i - 1]->widget(), list[i]->widget());
    }
}

DesktopButton *DesktopWindow::findRoleButton(bool cancel) const
{
    for (const auto &c : controls_) {
        auto *b = dynamic_cast<DesktopButton *>(c.get());
        if (b && (cancel ? b->Cancel() : b->Default()) && b->Enabled() && b->isShowing())
            return b;
    }
    return nullptr;
}

bool DesktopWindow::pressRoleButton(bool cancel)
{
    DesktopButton *b = findRoleButton(cancel);
    if (!b)
        return false;
    b->Press();
    return true;
}

QWidget *DesktopWindow::widget() const
{
    return widget_.get();
}

QWidget *DesktopWindow::contentWidget() const
{
    return content_;
}

std::vector<DesktopWindow *> DesktopWindow::openWindows()
{
    return registry();
}

}  // namespace fw
