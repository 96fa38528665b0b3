// What the main window's creation code shares: one scheme for every control (made, added to
// the window under its name, placed on its parent's panel at its window coordinates, given
// its tab order, then its texts and state), the panel numbers of the tab panels, and the
// typed look-up by name through which the facet binds the controls once they exist.
// Main thread only.
#pragma once

#include "platform/framework/Color.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Error.h"
#include "platform/framework/ListBox.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>

namespace layout {

// Panels of tpSettings, in the order the tab panel is made with.
enum SettingsPanel : int {
    SpeechPanel = 0,
    HighlightPanel = 1,
    ViewPanel = 2,
    CheckPanel = 3,
    PredictPanel = 4,
    ScanPanel = 5,
};
// Panels of tpCheck, tpPredict and tpSpeech.
enum CheckPanel : int {
    HomophonesPanel = 0,
    UserWordsPanel = 1,
    SpellingPanel = 2,
    DialectPanel = 3,
    DictionariesPanel = 4,
};
enum PredictPanel : int { GeneralPanel = 0, WindowPanel = 1, TrainingPanel = 2 };
enum SpeechPanel : int { VoicePanel = 0, PronouncePanel = 1 };

// Which stretch of a tab's controls a creation group makes: a tab's first controls are made
// in one group and the rest in the next.
enum class Stretch { First, Rest };

// Where a control stands: on the window (no container), or on a panel of a tab panel, or
// on a container control such as a rectangle or a list (panel -1).
struct Place
{
    fw::DesktopUIControl *container = nullptr;
    int panel = -1;
};

// Left, top, width and height in window coordinates, whatever the parent.
struct Box
{
    std::int64_t left;
    std::int64_t top;
    std::int64_t width;
    std::int64_t height;
};

inline const fw::Color kBlack = fw::Color::RGB(0, 0, 0);
inline const fw::Color kGrey = fw::Color::RGB(128, 128, 128);
inline const fw::Color kWhite = fw::Color::RGB(255, 255, 255);

// Makes a control of class T, adds it to window under name (with index, for a member of a
// control set), and places it: parent and panel, position and size, tab order.
template <typename T>
T &make(fw::DesktopWindow &window, const char *name, Place at, Box box, int tab, int index = -1)
{
    T &c = window.AddControl<T>(QLatin1String(name));
    if (index >= 0)
        c.setIndex(index);
    if (at.container)
        c.setParent(at.container, at.panel);
    c.setBounds(box.left, box.top, box.width, box.height);
    c.setTabIndex(tab);
    return c;
}

// The control the layout made under name (and index), as class T. A missing control or one
// of another class is a fault of the layout: fw::Error.
template <typename T> T &find(const fw::DesktopWindow &window, const char *name, int index = -1)
{
    auto *c = dynamic_cast<T *>(window.ControlByName(QLatin1String(name), index));
    if (!c)
        throw fw::Error(0,
            QStringLiteral("frmMain has no control ") + QLatin1String(name)
                + (index >= 0 ? QStringLiteral("(") + QString::number(index) + QLatin1Char(')')
                              : QString())
                + QStringLiteral(" of the class its layout gives"));
    return *c;
}

// A label beside its controls: multi-line, right-aligned, black text.
fw::DesktopLabel &captionLabel(
    fw::DesktopWindow &window, const char *name, Place at, Box box, int tab, const QString &text);
// A label of one line in the given alignment and colour.
fw::DesktopLabel &lineLabel(fw::DesktopWindow &window, const char *name, Place at, Box box, int tab,
    const QString &text, fw::TextAlignments alignment, fw::Color colour);
fw::DesktopButton &pushButton(fw::DesktopWindow &window, const char *name, Place at, Box box,
    int tab, const QString &caption);
fw::DesktopCheckBox &checkBox(fw::DesktopWindow &window, const char *name, Place at, Box box,
    int tab, const QString &caption);
fw::DesktopRadioButton &radioButton(fw::DesktopWindow &window, const char *name, int index,
    Place at, Box box, int tab, const QString &caption, bool selected);
// An example box: black border, white fill, border 1, corner 8.
fw::DesktopRectangle &exampleBox(
    fw::DesktopWindow &window, const char *name, Place at, Box box, int tab);
// A list box with the common values: border, a vertical scroll bar that hides when not
// needed, one row selectable, no rows.
fw::DesktopListBox &listBox(
    fw::DesktopWindow &window, const char *name, Place at, Box box, int tab, int columns);

// Gives a segmented button its icon-only segments, 28 points each, momentary (no segment
// stays selected), then sizes the segments to fit. The icons are pictures of the program's
// resources by name.
void addIconSegments(fw::DesktopSegmentedButton &button, std::initializer_list<const char *> icons);

// Column headings from one text, cells separated by tabs.
QString headings(const QStringList &cells);

}  // namespace layout
