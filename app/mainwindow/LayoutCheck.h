// The Check panel of the settings pane: an inner tab panel, tpCheck, with the homophone list,
// the partner edition's user word lists, the spelling list, the dialect choice and the
// dictionary list. The text colour of lblHomophoneExample is the homophone marking colour.
#pragma once

#include "mainwindow/LayoutBuild.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/TabPanel.h"

class frmMain;

class LayoutCheckControls
{
public:
    // Homophones, User Words, Spelling, Dialect, Dictionaries.
    fw::DesktopTabPanel &tpCheck;
    fw::DesktopButton &btnHomophoneColour;
    fw::DesktopListBox &lstHomophones;
    fw::DesktopProgressWheel &waitHomophones;  // over lstHomophones while it fills
    fw::DesktopRectangle &rctHomophoneExample;
    fw::DesktopLabel &lblHomophoneExample;  // stands in rctHomophoneExample
    fw::DesktopListBox &lstSpellings;
    fw::DesktopProgressWheel &waitSpellings;  // over lstSpellings while it fills
    fw::DesktopButton &btnReport;
    fw::DesktopListBox &lstUserWords;
    fw::DesktopListBox &lstUserWordLists;
    fw::DesktopCheckBox &chkCorrectDialect;
    fw::DesktopListBox &lstDialect;
    fw::DesktopListBox &lstDictionaries;
    // Momentary segments, icons only: plus, minus (and the import icon between them).
    fw::DesktopSegmentedButton &segAddRemoveDialect;
    fw::DesktopSegmentedButton &segAddRemoveHomophones;
    fw::DesktopSegmentedButton &segAddRemoveSpellings;
    fw::DesktopSegmentedButton &segAddRemoveUserWordLists;
    fw::DesktopSegmentedButton &segAddRemoveUserWords;
    fw::DesktopSegmentedButton &segAddRemoveUserWordsSchool;

protected:
    explicit LayoutCheckControls(fw::DesktopWindow &window);
    ~LayoutCheckControls() = default;
};

namespace facets {
// The LayoutCheckControls of the one main window, or of w (for code outside the facets).
LayoutCheckControls &checkControls();
LayoutCheckControls &checkControls(frmMain &w);
const LayoutCheckControls &checkControls(const frmMain &w);
}  // namespace facets

namespace layout {
// First: tpCheck to rctHomophoneExample; Rest: lblHomophoneExample to
// segAddRemoveUserWordsSchool.
void createCheckControls(fw::DesktopWindow &window, Stretch stretch);
}  // namespace layout
