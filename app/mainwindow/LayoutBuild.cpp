/*
 * Builds the main window's common controls with one set of looks per kind. Each control function
 * lets make() add the control to the window, place it and give it its tab order, and only then
 * sets texts and state. The reference returned is to the control in the window, so a caller can go
 * on adjusting it. The last two functions fill a segmented button with icons and join column
 * headings into one text.
 */
#include "mainwindow/LayoutBuild.h"

#include "platform/framework/Graphics.h"
#include "platform/framework/ListBox.h"

namespace layout {

fw::DesktopLabel &captionLabel(
    fw::DesktopWindow &window, const char *name, Place at, Box box, int tab, const QString &text)
{
    auto &l = make<fw::DesktopLabel>(window, name, at, box, tab);
    l.setText(text);
    l.setTextColor(kBlack);
    l.setMultiline(true);
    l.setTextAlignment(fw::TextAlignments::Right);
    return l;
}

fw::DesktopLabel &lineLabel(fw::DesktopWindow &window, const char *name, Place at, Box box, int tab,
    const QString &text, fw::TextAlignments alignment, fw::Color colour)
{
    auto &l = make<fw::DesktopLabel>(window, name, at, box, tab);
    l.setText(text);
    l.setTextColor(colour);
    l.setMultiline(false);
    l.setTextAlignment(alignment);
    return l;
}

fw::DesktopButton &pushButton(
    fw::DesktopWindow &window, const char *name, Place at, Box box, int tab, const QString &caption)
{
    auto &b = make<fw::DesktopButton>(window, name, at, box, tab);
    b.setCaption(caption);
    return b;
}

fw::DesktopCheckBox &checkBox(
    fw::DesktopWindow &window, const char *name, Place at, Box box, int tab, const QString &caption)
{
    auto &c = make<fw::DesktopCheckBox>(window, name, at, box, tab);
    c.setCaption(caption);
    return c;
}

fw::DesktopRadioButton &radioButton(fw::DesktopWindow &window, const char *name, int index,
    Place at, Box box, int tab, const QString &caption, bool selected)
{
    // Placed before it is selected: a radio group is the buttons of one panel.
    auto &r = make<fw::DesktopRadioButton>(window, name, at, box, tab, index);
    r.setCaption(caption);
    // Set after the caption and, above all, after make() has given the button its parent panel,
    // which decides the group it is selected in.
    r.setValue(selected);
    return r;
}

fw::DesktopRectangle &exampleBox(
    fw::DesktopWindow &window, const char *name, Place at, Box box, int tab)
{
    auto &r = make<fw::DesktopRectangle>(window, name, at, box, tab);
    r.setBorderColor(kBlack);
    r.setFillColor(kWhite);
    r.setBorderThickness(1.0);
    r.setCornerSize(8.0);
    return r;
}

fw::DesktopListBox &listBox(
    fw::DesktopWindow &window, const char *name, Place at, Box box, int tab, int columns)
{
    auto &l = make<fw::DesktopListBox>(window, name, at, box, tab);
    // The caller's column count should match the number of cells it passes to headings().
    l.setColumnCount(columns);
    l.setHasBorder(true);
    l.setHasVerticalScrollbar(true);
    return l;
}

void addIconSegments(fw::DesktopSegmentedButton &button, std::initializer_list<const char *> icons)
{
    button.setSelectionStyle(fw::DesktopSegmentedButton::SelectionStyles::None);
    for (const char *icon : icons) {
        // A new segment for each icon, so nothing set for one carries over to the next.
        fw::DesktopSegmentedButton::Segment segment;
        segment.Icon = fw::Picture::Named(QLatin1String(icon));
        segment.Width = 28;
        button.AddSegment(segment);
    }
    // Has to follow the loop, as it sizes the segments the button holds by then.
    button.ResizeSegmentsToFit();
}

QString headings(const QStringList &cells)
{
    // { "Word", "Sound" } gives "Word", a tab and "Sound"; an empty list gives an empty text. A
    // cell must not contain a tab itself, or it would read as two columns.
    return cells.join(QLatin1Char('\t'));
}

}  // namespace layout
