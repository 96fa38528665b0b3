// A check of a window's layout that any test can run, at creation or after the settings pane
// has hidden, moved and removed controls for an edition: no visible control without width or
// height, and no two visible controls overlapping that stand on the same parent and panel.
// A control counts as visible when it and every container it stands in are visible; controls
// of a removed panel stand nowhere and do not count. The toolbar lies outside the content.
#pragma once

#include "platform/framework/DesktopWindow.h"

#include <QString>
#include <QStringList>

namespace layoutcheck {

// One line per problem, naming the controls ("optHighlight(2)") and their boxes; empty when
// the layout is sound.
QStringList problems(const fw::DesktopWindow &window);

// One line per visible label, button, check box or radio button whose text the widget cannot
// show whole in its box: wider than a one-line control, or taller than a multi-line label once
// wrapped; and per tab panel whose row of titles is wider than the panel. Heights of one-line
// controls are not judged (styles draw them well in less than they ask for). Measured in the
// fonts in force, so it tells what this machine shows.
QStringList clippedTexts(const fw::DesktopWindow &window);

// How a control is named in those lines: its name, and its index for a control-set member.
QString nameOf(const fw::DesktopUIControl &control);

}  // namespace layoutcheck
