// Dialogs above and clear of the floating windows. The window manager reads a window's
// WM_TRANSIENT_FOR when the window maps and again whenever the property changes; Qt writes it
// only at the mapping, so a dialog whose window goes while it shows has the property rewritten
// here. Without it the manager takes the dialog for an ordinary window, which the floating
// window covers: a modal box nobody can see.
#include "platform/framework/DialogPlacement.h"

#include "platform/framework/DesktopWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <vector>

// After Qt's headers: Xlib's macros would rename Qt's own names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace fw::detail {

namespace {

constexpr int kGap = 8;  // points between a dialog and the floating window it keeps clear of

bool isFloating(const DesktopWindow &w)
{
    return w.kind() == DesktopWindow::Kinds::Floating
        || w.kind() == DesktopWindow::Kinds::GlobalFloating;
}

// The floating window a dialog stands above: one that takes the focus (the toolbar) before one
// that never does (a word list that comes and goes), the last opened of its kind. leaving is a
// window on its way out, never chosen.
QWindow *floatingOwner(const QWidget &dialog, const QWindow *leaving)
{
    const std::vector<DesktopWindow *> windows = DesktopWindow::openWindows();
    const auto lastShown = [&](DesktopWindow::Kinds kind) -> QWindow * {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            const DesktopWindow *w = *it;
            if (w->kind() != kind || w->widget() == &dialog || !w->Visible())
                continue;
            QWindow *handle = w->widget()->windowHandle();
            if (handle && handle != leaving && handle->isVisible())
                return handle;
        }
        return nullptr;
    };
    QWindow *owner = lastShown(DesktopWindow::Kinds::Floating);
    return owner ? owner : lastShown(DesktopWindow::Kinds::GlobalFloating);
}

// Tells the window manager of a new owner of a dialog that already shows.
void rewriteTransientFor(const QWidget &dialog, QWindow &owner)
{
    const auto *x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display() || !dialog.testAttribute(Qt::WA_WState_Created))
        return;
    Display *display = x11->display();
    const ::Window id = ::Window(dialog.winId());
    const ::Window to = ::Window(owner.winId());
    XChangeProperty(display, id, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
        reinterpret_cast<const unsigned char *>(&to), 1);
    XFlush(display);
}

class TransientKeeper;

std::vector<TransientKeeper *> &keepers()
{
    static std::vector<TransientKeeper *> list;
    return list;
}

// Keeps one dialog transient for a window that shows, for as long as the dialog lives.
class TransientKeeper : public QObject
{
public:
    explicit TransientKeeper(QWidget &dialog)
        : QObject(&dialog)
        , dialog_(dialog)
    {
        setObjectName(QStringLiteral("fw_transient_keeper"));
        dialog.installEventFilter(this);
        keepers().push_back(this);
    }
    ~TransientKeeper() override
    {
        auto &list = keepers();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }

    // Gives the dialog an owner that shows when it has none (leaving never counts), and follows
    // the owner it has. shown: the dialog has mapped, so the window manager is told at once.
    void keep(bool shown, const QWindow *leaving = nullptr)
    {
        QWindow *handle = dialog_.windowHandle();
        if (!handle)
            return;
        QWindow *current = handle->transientParent();
        if (current && current != leaving && current->isVisible()) {
            follow(current);
            return;
        }
        QWindow *owner = floatingOwner(dialog_, leaving);
        if (!owner)
            return;
        handle->setTransientParent(owner);
        follow(owner);
        if (shown)
            rewriteTransientFor(dialog_, *owner);
    }

    bool dialogShows() const { return dialog_.isVisible(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Before the dialog maps: Qt writes the owner it finds then.
        if (watched == &dialog_ && event->type() == QEvent::Show && !event->spontaneous())
            keep(false);
        return false;
    }

private:
    void follow(QWindow *owner)
    {
        if (owner == followed_)
            return;
        disconnect(hidden_);
        disconnect(gone_);
        followed_ = owner;
        hidden_ = connect(owner, &QWindow::visibleChanged, this, [this, owner](bool visible) {
            if (!visible && dialog_.isVisible())
                keep(true, owner);
        });
        gone_ = connect(owner, &QObject::destroyed, this, [this, owner] {
            followed_ = nullptr;
            if (dialog_.isVisible())
                keep(true, owner);
        });
    }

    QWidget &dialog_;
    const QWindow *followed_ = nullptr;
    QMetaObject::Connection hidden_;
    QMetaObject::Connection gone_;
};

QRect keptInside(QRect r, const QRect &area)
{
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

QRect centredIn(const QSize &size, const QRect &band)
{
    return QRect(band.left() + (band.width() - size.width()) / 2,
        band.top() + (band.height() - size.height()) / 2, size.width(), size.height());
}

}  // namespace

void standAboveFloatingWindow(QWidget &dialog)
{
    dialog.winId();
    if (dialog.findChild<QObject *>(
            QStringLiteral("fw_transient_keeper"), Qt::FindDirectChildrenOnly))
        return;
    auto *keeper = new TransientKeeper(dialog);
    keeper->keep(dialog.isVisible());
}

void floatingWindowShown()
{
    // A copy: keeping may show nothing, but a list changed under the loop is not worth a doubt.
    const std::vector<TransientKeeper *> list = keepers();
    for (TransientKeeper *k : list) {
        if (k->dialogShows())
            k->keep(true);
    }
}

QRect frameClearOfFloatingWindows(const QRect &frame, const QWidget *self)
{
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return frame;
    const QRect area = screen->availableGeometry();
    const QWindow *owner
        = self && self->windowHandle() ? self->windowHandle()->transientParent() : nullptr;
    std::vector<QRect> floating;
    QRect ownFrame;  // of the floating window the dialog stands above
    for (const DesktopWindow *w : DesktopWindow::openWindows()) {
        if (!isFloating(*w) || w->widget() == self || !w->Visible())
            continue;
        const QRect f = w->widget()->frameGeometry() & area;
        if (f.isEmpty())
            continue;
        floating.push_back(f);
        if (owner && w->widget()->windowHandle() == owner)
            ownFrame = f;
    }
    const auto clear = [&](const QRect &r, bool overOwnWindow) {
        return area.contains(r)
            && std::none_of(floating.begin(), floating.end(), [&](const QRect &f) {
                   return f.intersects(r) && !(overOwnWindow && f == ownFrame);
               });
    };
    // A dialog centred over the larger window it stands above hides only that window, as
    // dialogs do; over the toolbar strip it cannot be, and covers it.
    if (clear(frame, !ownFrame.isEmpty() && ownFrame.contains(frame)))
        return frame;
    const QSize size = frame.size();
    const QRect centred = centredIn(size, area);
    if (clear(centred, false))
        return centred;
    // The free bands beside each floating window, the largest first.
    std::vector<QRect> bands;
    for (const QRect &f : floating) {
        bands.emplace_back(QPoint(area.left(), f.bottom() + 1 + kGap), area.bottomRight());
        bands.emplace_back(area.topLeft(), QPoint(area.right(), f.top() - 1 - kGap));
        bands.emplace_back(area.topLeft(), QPoint(f.left() - 1 - kGap, area.bottom()));
        bands.emplace_back(QPoint(f.right() + 1 + kGap, area.top()), area.bottomRight());
    }
    bands.erase(std::remove_if(bands.begin(), bands.end(),
                    [](const QRect &b) {
                        return !b.isValid();
                    }),
        bands.end());
    std::stable_sort(bands.begin(), bands.end(), [](const QRect &a, const QRect &b) {
        return qint64(a.width()) * a.height() > qint64(b.width()) * b.height();
    });
    for (const QRect &band : bands) {
        if (size.width() > band.width() || size.height() > band.height())
            continue;
        const QRect r = centredIn(size, band);
        if (clear(r, false))
            return r;
    }
    if (bands.empty())
        return keptInside(centred, area);
    // Too large for every band: at the start of the largest, over the floating window only as
    // far as the area leaves no other room.
    const QRect &largest = bands.front();
    QRect r = centredIn(size, largest);
    if (size.width() > largest.width())
        r.moveLeft(largest.left());
    if (size.height() > largest.height())
        r.moveTop(largest.top());
    return keptInside(r, area);
}

QMargins expectedFrameMargins(const QWidget *self)
{
    const auto marginsOf = [](const QWidget &w) {
        const QRect f = w.frameGeometry();
        const QRect g = w.geometry();
        return QMargins(
            g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    if (self && self->testAttribute(Qt::WA_WState_Created) && marginsOf(*self).top() > 0)
        return marginsOf(*self);
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w == self || !w->isVisible() || w->windowFlags().testFlag(Qt::FramelessWindowHint))
            continue;
        const QMargins m = marginsOf(*w);
        if (m.top() > 0)
            return m;
    }
    return QMargins(4, 28, 4, 4);
}

void placeDialogInView(QWidget &dialog)
{
    if (!dialog.isWindow())
        return;
    const QMargins m = expectedFrameMargins(&dialog);
    const QRect content = dialog.geometry();
    const QRect placed = frameClearOfFloatingWindows(content.marginsAdded(m), &dialog);
    // Set even when unchanged: a place given is a place the window manager keeps, where one
    // left to it may be anywhere (under the floating window, at the screen's corner).
    dialog.setGeometry(QRect(placed.topLeft() + QPoint(m.left(), m.top()), content.size()));
}

}  // namespace fw::detail
