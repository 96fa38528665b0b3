// Drops on a control, through an event filter on its widget and viewport.
#include "platform/framework/DropTarget.h"

#include "platform/framework/DesktopUIControl.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace fw {

DragItem dragItemOf(const QMimeData &data)
{
    DragItem item;
    // Only the first address counts: when it is not a local file, File stays null even if a later
    // one is.
    if (data.hasUrls()) {
        const QList<QUrl> urls = data.urls();
        if (!urls.isEmpty() && urls.front().isLocalFile())
            item.File = FolderItem(urls.front().toLocalFile());
    }
    if (data.hasText())
        item.Text = data.text();
    return item;
}

// Passing the widget to QObject as parent makes the widget delete this filter along with itself.
DropTarget::DropTarget(DesktopUIControl &control, bool acceptFiles, bool acceptText)
    : QObject(control.widget())
    , files_(acceptFiles)
    , text_(acceptText)
{
    QWidget *widget = control.widget();
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
    // A scrolling control gets its drops in its viewport.
    for (auto *area : widget->findChildren<QAbstractScrollArea *>()) {
        area->setAcceptDrops(true);
        area->viewport()->setAcceptDrops(true);
        area->viewport()->installEventFilter(this);
    }
    // findChildren lists only descendants, so a control whose own widget is the scrolling area
    // needs this separate step.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget)) {
        area->viewport()->setAcceptDrops(true);
        area->viewport()->installEventFilter(this);
    }
}

bool DropTarget::accepts(const DragItem &item) const
{
    return (files_ && item.hasFile()) || (text_ && item.hasText());
}

bool DropTarget::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *e = static_cast<QDragEnterEvent *>(event);
        const DragItem item = e->mimeData() ? dragItemOf(*e->mimeData()) : DragItem {};
        // Returning false lets the event go on to the widget, which can then handle the drag its
        // own way.
        if (!accepts(item))
            return false;
        // Naming a copy tells the drag's source that its item was not moved away, whatever action
        // it proposed.
        e->setDropAction(Qt::CopyAction);
        e->accept();
        entered_ = true;
        if (DragEnter)
            DragEnter(item);
        return true;
    }
    // The data is tested again on each move and the answer given anew, but no handler runs;
    // DragEnter alone reports the arrival.
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        const DragItem item = e->mimeData() ? dragItemOf(*e->mimeData()) : DragItem {};
        if (!accepts(item))
            return false;
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return true;
    }
    case QEvent::DragLeave:
        // The control ends its own drag feedback (a list's scrolling, its drop indicator) too.
        if (entered_) {
            // Cleared before the handler runs, so one reported entry leads to one DragExit at
            // most. A leave without an accepted entry is not reported.
            entered_ = false;
            if (DragExit)
                DragExit();
        }
        return false;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const DragItem item = e->mimeData() ? dragItemOf(*e->mimeData()) : DragItem {};
        if (!accepts(item))
            return false;
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // The drag is over: what the enter set up ends here too.
        if (entered_) {
            entered_ = false;
            if (DragExit)
                DragExit();
        }
        if (DropObject)
            DropObject(item);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace fw
