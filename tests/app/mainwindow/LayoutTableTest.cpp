// A sample of the main window's controls, each with the class, place, size, tab order and
// text the window's design gives it, written out here from that design rather than read from
// the layout code. The texts are compared with the interface texts of their keys, so the same
// table holds in every interface language.
#include "app/mainwindow/LayoutFixture.h"
#include "core/AppTexts.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Controls.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/TabPanel.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using layouttest::LayoutTest;
using layouttest::text;

// The control classes the table can name. A new entry needs its own case in isKind, which
// otherwise answers false for it.
enum class Kind {
    PushButton,
    CheckBox,
    RadioButton,
    Label,
    ListBox,
    PopupMenu,
    TabPanel,
    SegmentedButton,
    Slider,
    Rectangle,
    ProgressWheel,
    ProgressBar,
};

// What the window's design says of one control. Positions are counted from the window's corner and
// not from the container's: lblHighlightExample has left 264 and top 201 inside rctTextColour,
// which itself has left 264 and top 200.
struct Row
{
    const char *name;
    int index;  // -1 unless a control-set member
    Kind kind;
    const char *container;  // "" for the window
    int panel;  // -1 for the window, a rectangle or a list
    std::int64_t left, top, width, height;
    int tab;  // the keyboard order within the parent; -1: not a tab stop
    const char *key;  // the interface text shown, or "" for none
};

// Each row is looked up by name and index, so the order of the rows plays no part, and a control
// set takes one row for each sampled member. Tab numbers need not follow the members' numbers:
// optOpenScan(1) comes before optOpenScan(0). A row may also lie outside what the window shows, as
// lstKeycodes does with its top at 514 in a window 440 high.
const Row rows[] = {
    // The window as a whole.
    { "btnClose", -1, Kind::PushButton, "", -1, 413, 397, 117, 20, 1, "GlobalMod.strClose" },
    { "lstKeycodes", -1, Kind::ListBox, "", -1, 149, 514, 295, 109, 4, "" },
    { "lblUILanguage", -1, Kind::Label, "", -1, 12, 400, 113, 20, 2, "App.strUILanguage" },
    { "cboUILanguage", -1, Kind::PopupMenu, "", -1, 137, 400, 182, 20, 3, "" },
    { "tpSettings", -1, Kind::TabPanel, "", -1, 12, 7, 529, 378, 0, "" },
    // Highlight panel.
    { "optHighlight", 0, Kind::RadioButton, "tpSettings", 1, 261, 52, 174, 20, 1, "App.strWord" },
    { "optHighlight", 1, Kind::RadioButton, "tpSettings", 1, 261, 79, 174, 20, 2,
        "App.strWordTrail" },
    { "optHighlight", 2, Kind::RadioButton, "tpSettings", 1, 261, 106, 174, 20, 3,
        "App.strSentence" },
    { "optHighlight", 3, Kind::RadioButton, "tpSettings", 1, 261, 133, 174, 20, 4,
        "App.strParagraph" },
    { "btnChangeBackColour", -1, Kind::PushButton, "tpSettings", 1, 265, 270, 225, 20, 9,
        "App.strChangeBackColour" },
    { "lblWordHighlightColour", -1, Kind::Label, "tpSettings", 1, 21, 203, 232, 59, 6,
        "App.strWordHighlightColour" },
    { "rctTextColour", -1, Kind::Rectangle, "tpSettings", 1, 264, 200, 225, 27, 7, "" },
    { "lblHighlightExample", -1, Kind::Label, "rctTextColour", -1, 264, 201, 225, 25, 0,
        "App.strHighlightExample" },
    { "chkFocus", -1, Kind::CheckBox, "tpSettings", 1, 261, 160, 198, 20, 5,
        "App.strFocusSentence" },
    { "chkShowBackground", -1, Kind::CheckBox, "tpSettings", 1, 261, 302, 229, 20, 10,
        "App.strShowBackground" },
    { "lblHighlightAdvice", -1, Kind::Label, "tpSettings", 1, 21, 365, 475, 13, 11,
        "App.strHighlightAdvice" },
    // Check panel.
    { "tpCheck", -1, Kind::TabPanel, "tpSettings", 3, 23, 37, 502, 298, 0, "" },
    { "lstHomophones", -1, Kind::ListBox, "tpCheck", 0, 35, 65, 486, 226, 0, "" },
    { "waitHomophones", -1, Kind::ProgressWheel, "lstHomophones", -1, 264, 170, 16, 16, -1, "" },
    { "lblHomophoneExample", -1, Kind::Label, "rctHomophoneExample", -1, 349, 300, 168, 18, 0,
        "App.strHomophoneExample" },
    { "btnReport", -1, Kind::PushButton, "tpCheck", 2, 343, 298, 171, 20, 11,
        "App.strSpellingReport" },
    { "lstUserWordLists", -1, Kind::ListBox, "tpCheck", 1, 43, 75, 166, 209, 4, "" },
    { "chkCorrectDialect", -1, Kind::CheckBox, "tpCheck", 3, 105, 85, 347, 20, 1,
        "NeridaMod.strNRCorrectDialect" },
    { "lstDictionaries", -1, Kind::ListBox, "tpCheck", 4, 83, 86, 383, 220, 0, "" },
    { "segAddRemoveUserWords", -1, Kind::SegmentedButton, "tpCheck", 1, 221, 298, 84, 20, 7, "" },
    { "segAddRemoveDialect", -1, Kind::SegmentedButton, "tpCheck", 3, 103, 257, 56, 20, 4, "" },
    // Predict panel.
    { "tpPredict", -1, Kind::TabPanel, "tpSettings", 4, 21, 41, 509, 328, 0, "" },
    { "cboDictionaryName", -1, Kind::PopupMenu, "tpPredict", 0, 274, 79, 244, 23, 1, "" },
    { "chkSavePredictOnExit", -1, Kind::CheckBox, "tpPredict", 0, 278, 325, 232, 32, 10,
        "App.strSavePredict" },
    { "btnEditPrediction", -1, Kind::PushButton, "tpPredict", 0, 395, 112, 123, 20, 3,
        "GlobalMod.strEdit" },
    { "chkLearnFreq", -1, Kind::CheckBox, "tpPredict", 0, 278, 253, 232, 32, 8,
        "App.strLearnWordFrequency" },
    { "chkLearnWordOrder", -1, Kind::CheckBox, "tpPredict", 0, 278, 289, 232, 32, 9,
        "App.strLearnWordOrder" },
    { "optListWords", 1, Kind::RadioButton, "tpPredict", 1, 272, 104, 225, 32, 2,
        "App.strListLikely" },
    { "lblPredictExample", -1, Kind::Label, "rctPredictColour", -1, 281, 255, 216, 25, 0,
        "App.strPredictExample" },
    { "chkGrammarCheck", -1, Kind::CheckBox, "tpPredict", 1, 41, 189, 224, 32, 8,
        "NeridaMod.strNRGrammarCheck" },
    { "lblPredictionTraining", -1, Kind::Label, "tpPredict", 2, 35, 92, 211, 73, 0,
        "App.strTrainFrom" },
    { "prgTraining", -1, Kind::ProgressBar, "tpPredict", 2, 258, 256, 263, 22, 6, "" },
    { "btnCancelTraining", -1, Kind::PushButton, "tpPredict", 2, 342, 292, 179, 20, 7,
        "App.strCancelTraining" },
    // Speech panel.
    { "tpSpeech", -1, Kind::TabPanel, "tpSettings", 0, 32, 37, 483, 336, 0, "" },
    { "sldSpeed", -1, Kind::Slider, "tpSpeech", 0, 177, 103, 209, 26, 4, "" },
    { "btnTest", -1, Kind::PushButton, "tpSpeech", 0, 398, 70, 90, 20, 2, "App.strPlay" },
    { "chkSelects", -1, Kind::CheckBox, "tpSpeech", 0, 291, 301, 200, 20, 17,
        "App.strMouseSelects" },
    { "chkHover", -1, Kind::CheckBox, "tpSpeech", 0, 291, 323, 200, 20, 18, "App.strMouseHover" },
    { "chkHoverSafari", -1, Kind::CheckBox, "tpSpeech", 0, 312, 345, 192, 20, 19,
        "App.strOnlySafari" },
    { "lblReading", -1, Kind::Label, "tpSpeech", 0, 133, 228, 142, 32, 12, "App.strReadingColon" },
    { "btnEditCharacters", -1, Kind::PushButton, "tpSpeech", 0, 420, 132, 84, 20, 8,
        "GlobalMod.strEdit" },
    { "lstPronounce", -1, Kind::ListBox, "tpSpeech", 1, 61, 106, 435, 207, 2, "" },
    { "btnTestNew", -1, Kind::PushButton, "tpSpeech", 1, 291, 70, 205, 20, 1,
        "App.strTestNewPronunciation" },
    { "segAddRemovePronounce", -1, Kind::SegmentedButton, "tpSpeech", 1, 62, 328, 56, 20, 6, "" },
    // View panel.
    { "lstToolbarButtons", -1, Kind::ListBox, "tpSettings", 2, 262, 58, 259, 195, 1, "" },
    { "lblButtonSize", -1, Kind::Label, "tpSettings", 2, 32, 315, 218, 64, 3, "App.strButtonSize" },
    { "optButtonSize", 1, Kind::RadioButton, "tpSettings", 2, 262, 338, 259, 20, 5,
        "App.strSmall" },
    { "chkShowCaptions", -1, Kind::CheckBox, "tpSettings", 2, 262, 265, 256, 31, 2,
        "App.strShowCaptions" },
    // Scan panel.
    { "optOpenScan", 0, Kind::RadioButton, "tpSettings", 5, 244, 200, 260, 20, 1,
        "App.strInDefaultApp" },
    { "optOpenScan", 1, Kind::RadioButton, "tpSettings", 5, 244, 232, 260, 20, 0,
        "App.strInVantraApp" },
    { "lblScanResult", -1, Kind::Label, "tpSettings", 5, 62, 154, 170, 38, 4, "App.strScanResult" },
    { "cboOmnipageLanguage", -1, Kind::PopupMenu, "tpSettings", 5, 243, 108, 278, 21, 5, "" },
};

// Tells whether the control is of the class a row names. The cast yields a null pointer, and so
// false, for another class; it also accepts a class derived from the named one.
bool isKind(const fw::DesktopUIControl &c, Kind kind)
{
    // There is no default case, so a compiler that checks switches over enums can point out a Kind
    // left out here.
    switch (kind) {
    case Kind::PushButton:
        return dynamic_cast<const fw::DesktopButton *>(&c);
    case Kind::CheckBox:
        return dynamic_cast<const fw::DesktopCheckBox *>(&c);
    case Kind::RadioButton:
        return dynamic_cast<const fw::DesktopRadioButton *>(&c);
    case Kind::Label:
        return dynamic_cast<const fw::DesktopLabel *>(&c);
    case Kind::ListBox:
        return dynamic_cast<const fw::DesktopListBox *>(&c);
    case Kind::PopupMenu:
        return dynamic_cast<const fw::DesktopPopupMenu *>(&c);
    case Kind::TabPanel:
        return dynamic_cast<const fw::DesktopTabPanel *>(&c);
    case Kind::SegmentedButton:
        return dynamic_cast<const fw::DesktopSegmentedButton *>(&c);
    case Kind::Slider:
        return dynamic_cast<const fw::DesktopSlider *>(&c);
    case Kind::Rectangle:
        return dynamic_cast<const fw::DesktopRectangle *>(&c);
    case Kind::ProgressWheel:
        return dynamic_cast<const fw::DesktopProgressWheel *>(&c);
    case Kind::ProgressBar:
        return dynamic_cast<const fw::DesktopProgressBar *>(&c);
    }
    // Reached only for a value that has no case above; the row then fails its class check.
    return false;
}

// What the control shows as its text: a caption, or a label's text.
QString shownText(const fw::DesktopUIControl &c)
{
    // The classes are tried in turn because the caption and text getters are called on the
    // concrete classes, not on the common base.
    if (auto *b = dynamic_cast<const fw::DesktopButton *>(&c))
        return b->Caption();
    if (auto *b = dynamic_cast<const fw::DesktopCheckBox *>(&c))
        return b->Caption();
    if (auto *b = dynamic_cast<const fw::DesktopRadioButton *>(&c))
        return b->Caption();
    if (auto *l = dynamic_cast<const fw::DesktopLabel *>(&c))
        return l->Text();
    // A control of another class gives an empty text, so a row for a list or a slider leaves its
    // key empty.
    return {};
}

// Finds the text of a row's key by searching all the text constants. The text is read at the
// moment of the call, in the interface language then in force, so it matches the captions only
// while the language is still the one the window was made in.
QString textOfKey(const char *key)
{
    for (const texts::TextConstant &c : texts::allConstants()) {
        // Compares the characters; == would compare the two pointers, which can differ for equal
        // keys.
        if (std::strcmp(c.key, key) == 0)
            return c.read({});
    }
    // Records a failure without ending the test, since a function that returns a value cannot use
    // ASSERT. A mistyped key is thus reported by name and not only as a text that differs.
    ADD_FAILURE() << "no text constant " << key;
    return {};
}

// Holds each row against the control of that name in the window. A wrong value is recorded and the
// check goes on, but a missing control ends the function, because everything after it reads
// through the pointer. The function returns void, as ASSERT requires, and its caller carries on
// after such an end.
void checkRows(frmMain &window)
{
    for (const Row &r : rows) {
        // Appended piece by piece: GCC 12's optimiser warns of an overlapping copy in
        // "(" + a temporary (-Wrestrict), which fails a Release build with warnings as errors.
        std::string trace = r.name;
        // A set member is traced with its number, as in "optHighlight(2)", and a single control by
        // its bare name.
        if (r.index >= 0) {
            trace += '(';
            trace += std::to_string(r.index);
            trace += ')';
        }
        // Every failure up to the end of this round carries the control's name; without it the
        // messages would show two numbers and not say whose they are.
        SCOPED_TRACE(trace);
        // The name alone is not enough, as the members of a set share it; for a single control the
        // row passes -1.
        const fw::DesktopUIControl *c
            = facets::window(window).ControlByName(QLatin1String(r.name), r.index);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(isKind(*c, r.kind));
        EXPECT_EQ(c->Index(), r.index);
        // A control that stands on the window itself has no parent; it is given the empty name
        // that such rows carry as their container.
        const QString container = c->Parent() ? c->Parent()->Name() : QString();
        EXPECT_EQ(text(container), r.container);
        // Tells apart two controls of one container that stand on different pages: lstHomophones
        // is on panel 0 of tpCheck and lstUserWordLists on panel 1.
        EXPECT_EQ(c->PanelIndex(), r.panel);
        EXPECT_EQ(c->Left(), r.left);
        EXPECT_EQ(c->Top(), r.top);
        EXPECT_EQ(c->Width(), r.width);
        EXPECT_EQ(c->Height(), r.height);
        // With -1 in the row the control must refuse to be a tab stop, and its tab number is not
        // compared. waitHomophones is such a row.
        if (r.tab >= 0)
            EXPECT_EQ(c->TabIndex(), r.tab);
        else
            EXPECT_FALSE(c->AllowTabStop());
        // An empty key ends at its first character, so the text comparison is skipped. Whatever
        // text such a control might show is not checked.
        if (*r.key) {
            EXPECT_EQ(text(shownText(*c)), text(textOfKey(r.key)));
        }
    }
}

// Runs the table for the edition built, in English (UK), the defaults of start().
TEST_F(LayoutTest, SampledControlsHaveTheirDesignedClassPlaceSizeAndText)
{
    start();
    checkRows(main());
    // The English defaults themselves, for a few.
    EXPECT_EQ(text(facets::highlightControls(main()).optHighlight(2).Caption()), "Sentence");
    // The table takes both sides of its comparison from the program's own texts, so a changed
    // English wording would still agree with itself. Written out here, the wording is checked for
    // its own sake.
    EXPECT_EQ(text(facets::predictControls(main()).chkGrammarCheck.Caption()), "Grammar check");
    EXPECT_EQ(text(facets::windowControls(main()).btnClose.Caption()), "Close");
}

// Shows that the same table holds in a second language, and that the language counts only while
// the controls are being made.
TEST_F(LayoutTest, TextsAreReadInTheInterfaceLanguageOfTheMomentOfCreation)
{
    // The language is handed to start(), which sets it before it makes the App; set afterwards it
    // would come too late for the captions.
    start(LectavoType::Pomerel, QStringLiteral("sv"));
    // Must run before the language is changed back below, since the expected texts are read in the
    // language in force at that moment.
    checkRows(main());
    EXPECT_EQ(text(facets::windowControls(main()).btnClose.Caption()), "Stäng");
    EXPECT_EQ(text(facets::windowControls(main()).tpSettings.CaptionAt(0)),
        text(AppTexts::strSpeech(QStringLiteral("sv"))));
    // Makes sure that the two languages differ in this text; if they were equal, the comparison
    // above would prove nothing about the language.
    EXPECT_NE(facets::windowControls(main()).tpSettings.CaptionAt(0),
        AppTexts::strSpeech(QStringLiteral("en-GB")));
    // Made once: a later change of language leaves the captions as they are.
    fw::setInterfaceLanguage(QStringLiteral("en-GB"));
    // The language in force is English by now, so Swedish here can only be the text stored when
    // the button was made.
    EXPECT_EQ(text(facets::windowControls(main()).btnClose.Caption()), "Stäng");
}

}  // namespace
