/*
 * Sets looks of text areas and list boxes from outside their classes. Alignment and border go
 * straight to the QTextEdit behind a text area, while cell text colours wait in one map until
 * cellTextColour looks them up. The map is keyed by the list's address and does not own the list,
 * so forgetCellTextColour has to run when a list goes away, or a new list at that address would
 * take over its entry.
 */
#include "platform/framework/ControlLooks.h"

#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

#include <map>

namespace fw {

namespace {

std::map<const DesktopListBox *, CellTextColour> &textColours()
{
    static std::map<const DesktopListBox *, CellTextColour> colours;
    return colours;
}

QTextEdit *editOf(DesktopTextArea &area)
{
    // Null when the widget is not a QTextEdit; the callers then change nothing.
    return qobject_cast<QTextEdit *>(area.widget());
}

}  // namespace

void setTextAreaAlignment(DesktopTextArea &area, TextAlignments alignment)
{
    QTextEdit *edit = editOf(area);
    if (!edit)
        return;
    const Qt::Alignment a = alignment == TextAlignments::Center ? Qt::AlignHCenter
        : alignment == TextAlignments::Right                    ? Qt::AlignRight
                                                                : Qt::AlignLeft;
    // The document's default option outlives setPlainText, which drops block formats.
    QTextOption option = edit->document()->defaultTextOption();
    // The option is a copy with only its alignment changed, so wrapping and tab settings survive.
    option.setAlignment(a);
    edit->document()->setDefaultTextOption(option);
}

void setTextAreaBorder(DesktopTextArea &area, bool on)
{
    if (QTextEdit *edit = editOf(area))
        edit->setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
}

void setCellTextColour(DesktopListBox &list, CellTextColour colour)
{
    // An empty colour erases the entry, so lookups again give the empty default.
    if (colour)
        textColours()[&list] = std::move(colour);
    else
        textColours().erase(&list);
    list.Refresh();
}

void forgetCellTextColour(const DesktopListBox &list)
{
    // Uses only the address and skips Refresh, so it suits a list being destroyed.
    textColours().erase(&list);
}

CellTextColour cellTextColour(const DesktopListBox &list)
{
    const auto it = textColours().find(&list);
    return it == textColours().end() ? CellTextColour() : it->second;
}

}  // namespace fw
