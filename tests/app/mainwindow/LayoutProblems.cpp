/*
 * Turns a window's layout faults into lines of text: one function judges boxes by area and
 * overlap, the other judges texts by the room their Qt widgets ask for. Both walk the window's
 * controls in order and drop those that do not stand visibly, which is found by climbing the chain
 * of parents. Nothing is stored between calls and no control is changed, so a test can move a
 * control and ask again.
 */
#include "app/mainwindow/LayoutProblems.h"

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopUIControl.h"
#include "platform/framework/TabPanel.h"

#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <map>
#include <utility>
#include <vector>

namespace layoutcheck {

namespace {

// Climbs from the control through its parents, so a control inside a tab panel that itself stands
// on a removed panel is dropped too. The parent's class is looked at because -1 is also the normal
// panel number of a control in a rectangle, a list or the window.
bool standsVisibly(const fw::DesktopUIControl &c)
{
    for (const fw::DesktopUIControl *at = &c; at; at = at->Parent()) {
        if (!at->Visible())
            return false;
        // On a tab panel, panel -1 is a removed panel: shown nowhere.
        if (dynamic_cast<const fw::DesktopTabPanel *>(at->Parent()) && at->PanelIndex() < 0)
            return false;
    }
    return true;
}

QString box(const fw::DesktopUIControl &c)
{
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(c.Left())
        .arg(c.Top())
        .arg(c.Width())
        .arg(c.Height());
}

// The comparisons are strict, so boxes that only touch do not overlap: one with top 73 and height
// 27 ends at 100, and a neighbour with top 100 is clear of it.
bool overlap(const fw::DesktopUIControl &a, const fw::DesktopUIControl &b)
{
    return a.Left() < b.Left() + b.Width() && b.Left() < a.Left() + a.Width()
        && a.Top() < b.Top() + b.Height() && b.Top() < a.Top() + a.Height();
}

}  // namespace

QString nameOf(const fw::DesktopUIControl &control)
{
    return control.Index() >= 0
        ? control.Name() + QLatin1Char('(') + QString::number(control.Index()) + QLatin1Char(')')
        : control.Name();
}

QStringList problems(const fw::DesktopWindow &window)
{
    QStringList found;
    // Siblings: the same container and the same panel of it.
    std::map<std::pair<const fw::DesktopUIControl *, int>,
        std::vector<const fw::DesktopUIControl *>>
        siblings;
    for (int i = 0; i < window.ControlCount(); ++i) {
        const fw::DesktopUIControl &c = *window.ControlAt(i);
        if (c.isToolbar() || !standsVisibly(c))
            continue;
        // An empty control is reported and still joins its siblings below, so it can appear in an
        // overlap line as well.
        if (c.Width() <= 0 || c.Height() <= 0)
            found.append(nameOf(c) + QStringLiteral(" has no area: ") + box(c));
        siblings[{ c.Parent(), c.PanelIndex() }].push_back(&c);
    }
    // The map is ordered by parent address, so the order of the groups can differ between runs;
    // within a group the lines follow the window's control order.
    for (const auto &[where, controls] : siblings) {
        for (std::size_t i = 0; i < controls.size(); ++i) {
            // Starting at i + 1 reports each pair once, with the control that comes first in the
            // window named first.
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                if (overlap(*controls[i], *controls[j]))
                    found.append(nameOf(*controls[i]) + QLatin1Char(' ') + box(*controls[i])
                        + QStringLiteral(" overlaps ") + nameOf(*controls[j]) + QLatin1Char(' ')
                        + box(*controls[j]));
            }
        }
    }
    return found;
}

QStringList clippedTexts(const fw::DesktopWindow &window)
{
    QStringList found;
    for (int i = 0; i < window.ControlCount(); ++i) {
        const fw::DesktopUIControl &c = *window.ControlAt(i);
        if (!standsVisibly(c))
            continue;
        if (dynamic_cast<const fw::DesktopTabPanel *>(&c)) {
            // A tab row shows every title whole only when all its tabs fit side by side;
            // otherwise the style scrolls or cuts them.
            const auto *tabs = qobject_cast<const QTabWidget *>(c.widget());
            if (tabs && tabs->count() > 0 && tabs->tabBar()->sizeHint().width() > c.Width())
                found.append(nameOf(c)
                    + QStringLiteral(" tabs need %1 wide, has %2")
                          .arg(tabs->tabBar()->sizeHint().width())
                          .arg(c.Width()));
            continue;
        }
        const auto *label = dynamic_cast<const fw::DesktopLabel *>(&c);
        const bool showsText = label || dynamic_cast<const fw::DesktopButton *>(&c)
            || dynamic_cast<const fw::DesktopCheckBox *>(&c)
            || dynamic_cast<const fw::DesktopRadioButton *>(&c);
        if (!showsText)
            continue;
        const QWidget *w = c.widget();
        // A wrapped label is judged by its height at the width it has, since a narrower box makes
        // more lines rather than cutting them.
        if (label && label->Multiline()) {
            const int needed = w->heightForWidth(int(c.Width()));
            if (needed > c.Height())
                found.append(nameOf(c)
                    + QStringLiteral(" needs %1 high, has %2").arg(needed).arg(c.Height()));
        } else if (w->sizeHint().width() > c.Width()) {
            found.append(nameOf(c)
                + QStringLiteral(" needs %1 wide, has %2")
                      .arg(w->sizeHint().width())
                      .arg(c.Width()));
        }
    }
    return found;
}

}  // namespace layoutcheck
