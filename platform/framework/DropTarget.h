// Dropping files and text on a control: the control accepts drags that carry a file (a local
// file address) or text, as chosen, and reports a drag entering, leaving and dropped, each
// with the drag's first item. A drag that carries both a file and text is offered as both;
// the handlers choose. DragExit follows only a drag that DragEnter reported. Attaches to the
// control's widget and, for a scrolling control such as a list, its viewport; drags it does not
// take (a list's own row moves) and every drag's leaving go on to the control. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;
class QWidget;

namespace fw {

class DesktopUIControl;

// The first item of a drag.
struct DragItem
{
    FolderItem File;  // null when the drag carries no local file
    QString Text;  // empty when it carries no text
    bool hasFile() const { return !File.isNull(); }
    bool hasText() const { return !Text.isEmpty(); }
};
// What a drag's data offers.
DragItem dragItemOf(const QMimeData &data);

class DropTarget : public QObject
{
public:
    // Stays with the control's widget, which owns it.
    DropTarget(DesktopUIControl &control, bool acceptFiles, bool acceptText);

    std::function<void(const DragItem &item)> DragEnter;
    std::function<void()> DragExit;
    std::function<void(const DragItem &item)> DropObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool accepts(const DragItem &item) const;
    bool files_;
    bool text_;
    bool entered_ = false;  // a drag this target took is over the control
};

}  // namespace fw
