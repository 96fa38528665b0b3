// The table of settings keys. Each row reads the main window through small functions of its
// own; the conditions say in words what the settings pane, the edition or the state must be for
// the default to be registered, for the save to write the key, or for its portable line.
#include "mainwindow/SettingsKeys.h"

#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "extras/ExtrasDefaults.h"
#include "formatting/FormattingFacet.h"
#include "input/SpeechOptionsFacet.h"
#include "input/UsageCountsFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/PortableSettings.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Color.h"
#include "platform/framework/DateTime.h"
#include "platform/framework/Error.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Screens.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "prediction/PredictionFacet.h"
#include "reading/ToolbarButtonListFacet.h"
#include "reading/ToolbarFacet.h"
#include "reading/VoicePlatform.h"
#include "reading/VoiceSelectionFacet.h"
#include "scanning/OcravoMod.h"

#include <algorithm>
#include <cmath>

namespace settingskeys {

namespace {

using W = frmMain;

// ---- Editions ----

LectavoType edition()
{
    // Asked anew at each call; the rows hold no copy of the edition, so their conditions follow
    // the target that App reports at that moment.
    return App::shared().currentTarget;
}
// The edition tests take the window only because a rule's condition has that signature. They do
// not read it, so they can be asked before any control of the window is ready.
bool notPomerel(W &)
{
    return edition() != LectavoType::Pomerel;
}
bool mainEdition(W &)
{
    return edition() == LectavoType::Main;
}
// Together with notPomerel this leaves the main edition and Nerida among the editions named here,
// which is how the ShowPredict row uses it.
bool notSE(W &)
{
    return edition() != LectavoType::SE;
}

// ---- The settings pane's tabs and pages ----

bool always(W &)
{
    // An unconditional rule has to name this function. A null condition does not mean "always":
    // registers() and rowsAreSound() take it to mean that the row has no such rule at all.
    return true;
}
// The tab and page tests read the settings pane's flags at the moment of the call. The flags
// therefore have to be set before defaults are registered or settings saved, and a row can get
// different answers at the two times.
bool highlightTab(W &w)
{
    return facets::settingsTabs(w).tabHighlightShowing;
}
bool checkTab(W &w)
{
    return facets::settingsTabs(w).tabCheckShowing;
}
// Asks for the page flag alone. The registration of the homophone keys uses this form, while their
// save uses checkTabHomophonesPage, which wants the tab as well; a change to one does not reach
// the other.
bool homophonesPage(W &w)
{
    return facets::settingsTabs(w).tabCheckHomophonesShowing;
}
bool spellingsPage(W &w)
{
    return facets::settingsTabs(w).tabCheckSpellingsShowing;
}
// The page flag is not derived from the tab's here, so the save asks for both before it reads a
// control that stands on the page.
bool checkTabHomophonesPage(W &w)
{
    return facets::settingsTabs(w).tabCheckShowing
        && facets::settingsTabs(w).tabCheckHomophonesShowing;
}
bool checkTabSpellingsPage(W &w)
{
    return facets::settingsTabs(w).tabCheckShowing
        && facets::settingsTabs(w).tabCheckSpellingsShowing;
}
bool predictTab(W &w)
{
    return facets::settingsTabs(w).tabPredictShowing;
}
// The registration test for keys of the General page. Not every key saved with that page uses it:
// predictdictionaryindex and predictincbasic are registered with the Predict tab alone.
bool generalPage(W &w)
{
    return facets::settingsTabs(w).tabPredictGeneralShowing;
}
bool windowPage(W &w)
{
    return facets::settingsTabs(w).tabPredictWindowShowing;
}
bool trainingPage(W &w)
{
    return facets::settingsTabs(w).tabPredictTrainingShowing;
}
// Serves the save of the General page's keys and also the portable lines of predictnextword and
// predictshowpictures, whose store rules ask for the Window page instead. A change here therefore
// moves those two lines as well.
bool predictTabGeneralPage(W &w)
{
    return facets::settingsTabs(w).tabPredictShowing
        && facets::settingsTabs(w).tabPredictGeneralShowing;
}
bool predictTabWindowPage(W &w)
{
    return facets::settingsTabs(w).tabPredictShowing
        && facets::settingsTabs(w).tabPredictWindowShowing;
}
bool predictTabTrainingPage(W &w)
{
    return facets::settingsTabs(w).tabPredictShowing
        && facets::settingsTabs(w).tabPredictTrainingShowing;
}
bool scanTab(W &w)
{
    return facets::settingsTabs(w).tabScanShowing;
}
// The scan-result options are kept by the main edition and the partner edition only.
bool scanTabMainOrPartner(W &w)
{
    return facets::settingsTabs(w).tabScanShowing
        && (edition() == LectavoType::Main || edition() == LectavoType::Nerida);
}
bool viewTab(W &w)
{
    return facets::settingsTabs(w).tabViewShowing;
}

// ---- Values ----

QVariant integer(std::int64_t value)
{
    // Integers go into the variant as qint64 whatever type they were computed in, so the integer
    // rows hand over one type, and toLongLong() in portableText reads it back without loss.
    return QVariant::fromValue<qint64>(value);
}
QString code()
{
    // SettingsStoringFacet::SetGlobals fills an empty code, except in the portable build, where it
    // leaves the code as it finds it. The defaults of languageProfile and voicename both depend on
    // this code, so it has to be set before they are registered.
    return GlobalMod::state().appLanguage;
}
// A folder's native path; nothing to write while the folder is not set.
QVariant pathOf(const fw::FolderItem &folder)
{
    // An invalid variant is how a value function says that there is nothing to write. The empty
    // text would not do, since it is a value like any other and would replace a stored path.
    return folder.isNull() ? QVariant() : QVariant(folder.NativePath());
}
QVariant colourText(fw::Color colour)
{
    // Gives text and not a number, so the colour rows are Kind::Text and portableText passes the
    // value on without converting it.
    return colour.toText();
}
// The index of the first radio button of a set that is on; nothing when none is.
template <typename Set> QVariant firstOn(Set &&member, int count)
{
    // Calls member with 0 up to count - 1 and stops at the first button that is on: with four
    // buttons and only number 2 on, the result is 2. The callers' lambdas are declared "-> auto &"
    // because a plain lambda would return the button by value instead of the control itself.
    for (int i = 0; i < count; ++i) {
        if (member(i).Value())
            return integer(i);
    }
    return {};
}
const fw::DesktopDisplay mainDisplay()
{
    // Display 0 is the main one. It is looked up at each call, so the default window places are
    // worked out from the display arrangement at the time of registration.
    return fw::DesktopDisplay::DisplayAt(0);
}
// An application in the applications folder: its path when it is there, else the empty text.
QVariant applicationPath(const QString &name)
{
    // Before the applications folder is known nothing counts as installed.
    const fw::FolderItem &folder = GlobalMod::state().applicationsDirectory;
    if (folder.isNull())
        return QString();
    const fw::FolderItem item = folder.Child(name);
    // A missing application gives the empty text and not an invalid variant, so wordlocation and
    // pageslocation get a default either way.
    return item.Exists() ? item.NativePath() : QString();
}
QStringList texts(const std::vector<QVariant> &values)
{
    // An element without a text form becomes the empty text and keeps its place, so the result has
    // as many elements as the input.
    QStringList out;
    for (const QVariant &v : values)
        out.append(v.toString());
    return out;
}
QVariantList variants(const std::vector<QVariant> &values)
{
    // Copies the elements into Qt's own list type, which the variant of a Kind::List row can hold;
    // the window's vector stays as it is.
    return QVariantList(values.begin(), values.end());
}
// The "url" or "title" of each Extras entry.
QStringList entryTexts(const QVariantList &entries, const QString &field)
{
    // An entry that lacks the field gives the empty text instead of being skipped. That keeps the
    // lists made for "url" and "title" equally long, so the third url and the third title belong
    // to the same entry.
    QStringList out;
    for (const QVariant &entry : entries)
        out.append(entry.toMap().value(field).toString());
    return out;
}
QString boolText(bool on)
{
    // The portable file's words for on and off. portableText and the rows that make their own line
    // both come here, so a Boolean is spelled the same whichever way its line is made.
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

QVariant defaultLanguageList(W &w)
{
    // These two editions register an empty text in place of a list, and the languages facet is not
    // asked.
    if (edition() == LectavoType::SE || edition() == LectavoType::Pomerel)
        return QString();
    // The facet gives one text with commas between the codes; the row's kind wants a list. The
    // language comes from strLanguage() and not from the active profile's code, so changing the
    // profile code does not by itself change this default.
    return fw::split(
        facets::languages(w).GetDefaultLanguageListFromLanguage(GlobalMod::strLanguage()),
        QStringLiteral(","));
}

// The toolbar's buttons in the order an edition shows them at first.
QVariant defaultToolbarOrder(W &)
{
    // There is no default label, so a compiler that warns about switches can point out an edition
    // that is added to the enumeration and forgotten here. The empty list after the switch covers
    // such a value at run time.
    switch (edition()) {
    case LectavoType::Main:
        return QStringList { "toolPlay", "toolStop", "toolScan", "toolDictate", "toolFont",
            "toolSpacing", "toolHomophones", "toolCheck", "toolPredict", "toolSaveAudio",
            "toolExtras" };
    case LectavoType::SE:
        return QStringList { "toolPlay", "toolStop", "toolScan", "toolDictate", "toolSaveAudio" };
    case LectavoType::Nerida:
        return QStringList { "toolPlay", "toolScan", "toolDictate", "toolCheck", "toolDictionary",
            "toolPredict", "toolSaveAudio" };
    case LectavoType::Pomerel:
        return QStringList { "toolHomophones", "toolCheck" };
    }
    return QStringList();
}

QVariant toolbarOrder(W &w)
{
    // Builds a list of variants, whereas defaultToolbarOrder gives a list of strings.
    // QVariant::toList(), which portableText uses for this kind, accepts both forms.
    QVariantList names;
    for (const QString &name : facets::toolbarButtonList(w).ToolbarOrderToSave())
        names.append(name);
    return names;
}

QVariant defaultExtras(W &)
{
    // This desktop's office, web browser, file manager and calculator, those installed here.
    return extras::defaultEntries(
        extras::desktopFolders(), GlobalMod::strLanguage(), App::strCalculator());
}

// System voices that are left out of the voice list unless the user lets them in: the voice
// loading's own list.
QVariant defaultExcludedVoices(W &)
{
    // The leading "::" is needed: inside this namespace the plain name finds the function being
    // defined, which hides the global one and wants a window, so the call would not compile.
    return ::defaultExcludedVoices();
}

QVariant dictateMenuVisible(W &)
{
    // The default of ShowDictate follows the menu: a hidden Dictate item gives a button that is
    // off. The menu bar has to exist before the defaults are registered, since a missing bar and a
    // missing item both end in the NilObjectError below.
    fw::DesktopMenuBar *bar = GlobalMod::programMenuBar();
    fw::DesktopMenuItem *item = bar ? bar->FindItem(QStringLiteral("mnuDictate")) : nullptr;
    if (!item)
        throw fw::NilObjectError(QStringLiteral("The menu bar has no Dictate item"));
    return item->Visible();
}

// The scan language goes to the OCR application's own preferences, which it reads at its
// start: through the store's domain of that application, not a command line. A write that
// fails is logged by the store; the program's own settings do not depend on it.
void passScanLanguageToOcr(W &w)
{
    // An empty pop-up (the OCR languages not read this run) is no choice of the user's.
    if (facets::scanControls(w).cboOmnipageLanguage.RowCount() == 0)
        return;
    // In the portable build SetPrefsDir sends the preferences domains to the folder beside the
    // program. It has to run before this step, or the value would go to the computer's own
    // configuration folder.
    const std::shared_ptr<macos::NSUserDefaultsMBS> ocr
        = macos::NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Ocravo"));
    // The same row index, under the same key name, that the "scanlanguage" row stores for this
    // program; the two should be changed together.
    ocr->setIntegerValue(QStringLiteral("scanlanguage"),
        facets::scanControls(w).cboOmnipageLanguage.SelectedRowIndex());
    // Asks for the value to be written out now and not at some later moment, because the other
    // application looks for it when it starts.
    ocr->synchronize();
}

// A positive window measure; nothing while it is still 0 (no place known yet).
QVariant positive(std::int64_t value)
{
    // Zero and negative measures alike give the invalid variant; 1 is the smallest value that is
    // written.
    return value > 0 ? integer(value) : QVariant();
}

// ---- The rows, in the order of the save ----

constexpr Scope P = Scope::Profile;
// Rows marked P belong to the settings of the current profile, rows marked T to the top level that
// the profiles share. Moving a row from one to the other changes where its value is kept, so a
// value stored earlier would no longer be found in its new place.
constexpr Scope T = Scope::Top;

// A row gives the key, its scope and kind, the rule for the default, the rule for the save, the
// form of its portable line, that line's own rule, an action and a section. A rule is a condition
// and a value function; empty braces mean that there is no rule, and trailing fields may be left
// out. The lambdas capture nothing, so they turn into plain function pointers and the whole table
// is a constant that the checks below can read while the program is built.
constexpr Row kRows[] = {
    // The profiles.
    { "languageProfile", T, Kind::Text,
        { always,
            [](W &) -> QVariant {
                // Default and save use the same code, so this key follows the language the program
                // runs with and not a control of the settings pane.
                return code();
            } },
        { always,
            [](W &) -> QVariant {
                return code();
            } },
        Line::AsStored },
    { "languageProfileList", T, Kind::TextList, { always, defaultLanguageList },
        { always,
            [](W &w) -> QVariant {
                // Copied from the facet's own container into a QStringList, the type that
                // portableText expects for Kind::TextList.
                return QStringList(facets::languages(w).languageProfileList.begin(),
                    facets::languages(w).languageProfileList.end());
            } },
        Line::AsStored },

    // Voice and speech. Every edition but Pomerel registers the speech options; the save
    // writes each one only while its control is visible.
    { "voicename", P, Kind::Text,
        { always,
            [](W &w) -> QVariant {
                // Looked up from the active language code, so the default voice can differ from
                // one language profile to the next.
                return facets::voiceSelection(w).GetDefaultVoiceFromLanguage(code());
            } },
        { [](W &w) {
             // The save asks the control and not the edition. A hidden pop-up makes it pass the
             // key over, so a selection the user cannot see is not written.
             return facets::speechControls(w).cboVoiceName.Visible();
         },
            [](W &w) -> QVariant {
                return facets::speechControls(w).cboVoiceName.SelectedRowText();
            } },
        Line::AsStored },
    { "voicespeed", P, Kind::Integer,
        { always,
            [](W &) {
                // This default and the one of voicename hold in every edition, whereas the
                // switches for hovering, echoing and pausing below are not registered in Pomerel.
                return integer(180);
            } },
        { [](W &w) {
             return facets::speechControls(w).sldSpeed.Visible();
         },
            [](W &w) {
                return integer(facets::speechControls(w).sldSpeed.Value());
            } },
        Line::AsStored },
    { "saveaudiodir", T, Kind::Text,
        { notPomerel,
            [](W &) -> QVariant {
                return fw::SpecialFolder::Music().NativePath();
            } },
        { [](W &w) {
             // Depends on the Save Audio button of the toolbar and not on a control among the
             // speech options. Even with the button showing nothing is written while the folder is
             // unset, because pathOf then gives the invalid variant.
             return facets::toolbarChoices(w).toolSaveAudioShowing;
         },
            [](W &w) {
                return pathOf(facets::settingsLoading(w).initialSaveAudioDir);
            } },
        Line::AsStored },
    { "hover", P, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                return true;
            } },
        { [](W &w) {
             return facets::speechControls(w).chkHover.Visible();
         },
            [](W &w) -> QVariant {
                return facets::speechControls(w).chkHover.Value();
            } },
        Line::AsStored },
    { "hoversafari", P, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                return true;
            } },
        { [](W &w) {
             return facets::speechControls(w).chkHoverSafari.Visible();
         },
            [](W &w) -> QVariant {
                return facets::speechControls(w).chkHoverSafari.Value();
            } },
        Line::AsStored },
    { "select", P, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                return true;
            } },
        { [](W &w) {
             return facets::speechControls(w).chkSelects.Visible();
         },
            [](W &w) -> QVariant {
                return facets::speechControls(w).chkSelects.Value();
            } },
        Line::AsStored },
    { "echocharacters", P, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                return false;
            } },
        { [](W &w) {
             return facets::speechControls(w).chkCharacters.Visible();
         },
            [](W &w) -> QVariant {
                return facets::speechControls(w).chkCharacters.Value();
            } },
        Line::AsStored },
    // The letter sounds are written while the button that opens their options is visible.
    { "characterwav", P, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                return false;
            } },
        { [](W &w) {
             return facets::speechControls(w).btnEditCharacters.Visible();
         },
            [](W &w) -> QVariant {
                // Taken from the loaded settings and not from a control: the visible button only
                // opens the options, and its state says nothing about the choice made there.
                return facets::settingsLoading(w).characterWav;
            } },
        Line::AsStored },
    { "characterwavmale", P, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                return true;
            } },
        { [](W &w) {
             return facets::speechControls(w).btnEditCharacters.Visible();
         },
            [](W &w) -> QVariant {
                return facets::settingsLoading(w).characterWavMale;
            } },
        Line::AsStored },
    { "echowords", P, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                return false;
            } },
        { [](W &w) {
             return facets::speechControls(w).chkWords.Visible();
         },
            [](W &w) -> QVariant {
                return facets::speechControls(w).chkWords.Value();
            } },
        Line::AsStored },
    { "echosentences", P, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                return false;
            } },
        { [](W &w) {
             return facets::speechControls(w).chkSentences.Visible();
         },
            [](W &w) -> QVariant {
                return facets::speechControls(w).chkSentences.Value();
            } },
        Line::AsStored },
    { "echodictation", P, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                return false;
            } },
        { [](W &w) {
             return facets::speechControls(w).chkEchoDictation.Visible();
         },
            [](W &w) -> QVariant {
                return facets::speechControls(w).chkEchoDictation.Value();
            } },
        Line::AsStored },
    { "pause", P, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                return false;
            } },
        { [](W &w) {
             return facets::speechControls(w).chkPause.Visible();
         },
            [](W &w) -> QVariant {
                return facets::speechControls(w).chkPause.Value();
            } },
        Line::AsStored },
    { "stopsentence", P, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                return false;
            } },
        { [](W &w) {
             return facets::speechControls(w).chkStopSentence.Visible();
         },
            [](W &w) -> QVariant {
                return facets::speechControls(w).chkStopSentence.Value();
            } },
        Line::AsStored },
    // Written and read, never registered.
    { "skipreferences", P, Kind::Boolean, {},
        { [](W &w) {
             // The empty braces before this rule leave the key without a default. It must
             // therefore stay out of kRegistrationOrder, or the check on that order stops the
             // build, while kPortableOrder has to name it.
             return facets::speechControls(w).chkSkipReferences.Visible();
         },
            [](W &w) -> QVariant {
                return facets::speechControls(w).chkSkipReferences.Value();
            } },
        Line::AsStored },

    // Highlighting and checking.
    { "highlightelement", T, Kind::Integer,
        { highlightTab,
            [](W &) {
                // Counted from 0 like the indexes that firstOn gives, so 2 is the third of the
                // four buttons tried by the save.
                return integer(2);
            } },
        { highlightTab,
            [](W &w) {
                // Tries the buttons 0 to 3. If none is on, the result is invalid and not some
                // number that would later select a wrong button.
                return firstOn(
                    [&](int i) -> auto & { return facets::highlightControls(w).optHighlight(i); },
                    4);
            } },
        Line::AsStored },
    { "focussentence", T, Kind::Boolean,
        { highlightTab,
            [](W &) -> QVariant {
                return false;
            } },
        { highlightTab,
            [](W &w) -> QVariant {
                return facets::highlightControls(w).chkFocus.Value();
            } },
        Line::AsStored },
    { "showbackground", T, Kind::Boolean,
        { highlightTab,
            [](W &) -> QVariant {
                return false;
            } },
        { highlightTab,
            [](W &w) -> QVariant {
                return facets::highlightControls(w).chkShowBackground.Value();
            } },
        Line::AsStored },
    { "highlightcolour", T, Kind::Text,
        { highlightTab,
            [](W &) {
                return colourText(fw::Color(0x000000FF));
            } },
        { highlightTab,
            [](W &w) {
                // The example label itself holds the chosen colour, so what the label shows at the
                // time of the save is what gets stored. Recolouring the label for another purpose
                // would change the setting.
                return colourText(
                    facets::highlightControls(w).lblHighlightExample.TextColor().value());
            } },
        Line::AsStored },
    { "highlightbackcolour", T, Kind::Text,
        { highlightTab,
            [](W &) -> QVariant {
                // A word and not a colour number. This key holds texts as
                // ConvertHighlightColourToString makes them, unlike highlightcolour beside it,
                // which holds the colour as colourText gives it.
                return QStringLiteral("no highlight");
            } },
        { highlightTab,
            [](W &w) -> QVariant {
                return facets::formatting(w).ConvertHighlightColourToString(
                    facets::settingsLoading(w).readingHighlightBackColour);
            } },
        Line::AsStored },
    // Registered with the Check tab, written in every edition.
    { "checkscreenexpanded", T, Kind::Boolean,
        { checkTab,
            [](W &) -> QVariant {
                return true;
            } },
        { always,
            [](W &w) -> QVariant {
                // Comes from the settings facet and needs no control of the Check tab, which is
                // why it can be written while that tab is hidden.
                return facets::settingsLoading(w).frmCheckExpanded;
            } },
        Line::AsStored },
    { "speakcheckonhover", T, Kind::Boolean,
        { checkTab,
            [](W &) -> QVariant {
                return true;
            } },
        { always,
            [](W &w) -> QVariant {
                return facets::settingsLoading(w).speakCheckOnHover;
            } },
        Line::AsStored },
    // The Check window's place: below the main display's free area, right of its whole left
    // edge.
    { "checkscreentop", T, Kind::Integer,
        { checkTab,
            [](W &) {
                // AvailableTop leaves out what the desktop keeps for itself at the top edge. With
                // a free area that starts at 25, the default is 25 + 150 = 175.
                return integer(mainDisplay().AvailableTop + 150);
            } },
        { checkTab,
            [](W &w) {
                // The place is read from the facet's fields and not from the window, so the save
                // does not need an open Check window, but the fields have to be kept up to date
                // when the window moves.
                return integer(facets::settingsLoading(w).frmCheckTop);
            } },
        Line::AsStored },
    { "checkscreenleft", T, Kind::Integer,
        { checkTab,
            [](W &) {
                // Counts from the display's left edge, which need not be 0: an edge at 0 gives
                // 100, one at 50 gives 150.
                return integer(mainDisplay().Left + 100);
            } },
        { checkTab,
            [](W &w) {
                return integer(facets::settingsLoading(w).frmCheckLeft);
            } },
        Line::AsStored },
    { "homophonecolour", T, Kind::Text,
        { homophonesPage,
            [](W &) {
                return colourText(fw::Color(0x000000FF));
            } },
        { [](W &w) {
             // Tab and page come first, and && stops there when one of them is hidden, so the
             // label is asked only while its page is on show. The registration is wider and asks
             // for the page flag alone.
             return checkTabHomophonesPage(w)
                 && facets::checkControls(w).lblHomophoneExample.Visible();
         },
            [](W &w) {
                return colourText(facets::checkControls(w).lblHomophoneExample.TextColor().value());
            } },
        Line::AsStored },
    { "homophonecolumnwidths", P, Kind::Text,
        { homophonesPage,
            [](W &) -> QVariant {
                // One width for each column, in the text form that ColumnWidths() gives back at
                // the save. A column added to the list needs a width added here.
                return QStringLiteral("5%,20%,40%,150%");
            } },
        { checkTabHomophonesPage,
            [](W &w) -> QVariant {
                // The column widths belong to the profile, while the homophone colour above is
                // shared at the top level.
                return facets::checkControls(w).lstHomophones.ColumnWidths();
            } },
        Line::AsStored },
    { "spellingscolumnwidths", P, Kind::Text,
        { spellingsPage,
            [](W &) -> QVariant {
                return QStringLiteral("50%,50%");
            } },
        { checkTabSpellingsPage,
            [](W &w) -> QVariant {
                return facets::checkControls(w).lstSpellings.ColumnWidths();
            } },
        Line::AsStored },

    // Prediction. The registration tests one flag per group of keys; the save tests the
    // Predict tab and, inside it, the page a key's control stands on.
    { "predict", T, Kind::Boolean,
        { generalPage,
            [](W &) -> QVariant {
                // Registered with the General page but saved whenever the Predict tab shows: the
                // value comes from the prediction facet, so no control of that page has to be
                // there.
                return false;
            } },
        { predictTab,
            [](W &w) -> QVariant {
                return facets::prediction(w).bPredicting;
            } },
        Line::AsStored },
    { "predictscreentop", T, Kind::Integer,
        { predictTab,
            [](W &) {
                // The same distance from the left as the Check window but 30 points higher, 120
                // against 150, so the two do not cover each other exactly at their default places.
                return integer(mainDisplay().AvailableTop + 120);
            } },
        { predictTab,
            [](W &w) {
                // The facet's four measures start at 0 and go through integer(), not positive(),
                // so a 0 would be written as it is. They have to be loaded before the first save.
                return integer(facets::predictionSettings(w).frmPredictTop);
            } },
        Line::AsStored },
    { "predictscreenleft", T, Kind::Integer,
        { predictTab,
            [](W &) {
                return integer(mainDisplay().Left + 100);
            } },
        { predictTab,
            [](W &w) {
                return integer(facets::predictionSettings(w).frmPredictLeft);
            } },
        Line::AsStored },
    { "predictscreenwidth", T, Kind::Integer,
        { predictTab,
            [](W &) {
                return integer(220);
            } },
        { predictTab,
            [](W &w) {
                return integer(facets::predictionSettings(w).frmPredictWidth);
            } },
        Line::AsStored },
    { "predictscreenheight", T, Kind::Integer,
        { predictTab,
            [](W &) {
                return integer(220);
            } },
        { predictTab,
            [](W &w) {
                return integer(facets::predictionSettings(w).frmPredictHeight);
            } },
        Line::AsStored },
    { "predictdictionaryindex", P, Kind::Integer,
        { predictTab,
            [](W &) {
                // Row 0, the first dictionary of the pop-up. The number means something only
                // together with the order of the rows at the time it was stored.
                return integer(0);
            } },
        { predictTabGeneralPage,
            [](W &w) {
                return integer(facets::predictControls(w).cboDictionaryName.SelectedRowIndex());
            } },
        Line::AsStored },
    // The chosen dictionary by its name as well, so that the loading finds it again when
    // dictionaries were added or removed since.
    { "predictdictionaryname", P, Kind::Text, {},
        { predictTabGeneralPage,
            [](W &w) -> QVariant {
                return facets::predictControls(w).cboDictionaryName.SelectedRowText();
            } },
        Line::AsStored },
    { "predictionfileinputdirectory", T, Kind::Text,
        { generalPage,
            [](W &) -> QVariant {
                return fw::SpecialFolder::Documents().NativePath();
            } },
        { predictTabGeneralPage,
            [](W &w) {
                // While no folder has been set this gives nothing to write, and the registered
                // Documents folder remains the value to be read.
                return pathOf(facets::predictionSettings(w).predictionFileInputDirectory);
            } },
        Line::AsStored },
    { "predictincbasic", P, Kind::Boolean,
        { predictTab,
            [](W &) -> QVariant {
                return false;
            } },
        { predictTabGeneralPage,
            [](W &w) -> QVariant {
                return facets::predictControls(w).chkIncludeBasicDictionary.Value();
            } },
        Line::AsStored },
    { "predictautoadd", T, Kind::Boolean,
        { generalPage,
            [](W &) -> QVariant {
                return true;
            } },
        { predictTabGeneralPage,
            [](W &w) -> QVariant {
                return facets::predictControls(w).chkAutoAdd.Value();
            } },
        Line::AsStored },
    { "predictspellcheck", T, Kind::Boolean,
        { generalPage,
            [](W &) -> QVariant {
                return true;
            } },
        { predictTabGeneralPage,
            [](W &w) -> QVariant {
                return facets::predictControls(w).chkSpellcheckPredict.Value();
            } },
        Line::AsStored },
    { "predictlearnorder", T, Kind::Boolean,
        { generalPage,
            [](W &) -> QVariant {
                return true;
            } },
        { predictTabGeneralPage,
            [](W &w) -> QVariant {
                return facets::predictControls(w).chkLearnWordOrder.Value();
            } },
        Line::AsStored },
    { "predictlearnfreq", T, Kind::Boolean,
        { generalPage,
            [](W &) -> QVariant {
                return true;
            } },
        { predictTabGeneralPage,
            [](W &w) -> QVariant {
                return facets::predictControls(w).chkLearnFreq.Value();
            } },
        Line::AsStored },
    { "predictsave", T, Kind::Boolean,
        { generalPage,
            [](W &) -> QVariant {
                return false;
            } },
        { predictTabGeneralPage,
            [](W &w) -> QVariant {
                return facets::predictControls(w).chkSavePredictOnExit.Value();
            } },
        Line::AsStored },
    // The list order is written while its first button is visible and one button is on.
    { "predictlistwords", T, Kind::Integer,
        { windowPage,
            [](W &) {
                // The second of the two buttons that the save goes through.
                return integer(1);
            } },
        { [](W &w) {
             // Button 0 stands for the pair: the second button's visibility is not tested, so the
             // two have to be shown and hidden together.
             return predictTabWindowPage(w) && facets::predictControls(w).optListWords(0).Visible();
         },
            [](W &w) {
                // Gives 0 or 1, or nothing when neither button is on.
                return firstOn(
                    [&](int i) -> auto & { return facets::predictControls(w).optListWords(i); }, 2);
            } },
        Line::AsStored },
    { "predictshowignored", T, Kind::Boolean,
        { windowPage,
            [](W &) -> QVariant {
                return true;
            } },
        { [](W &w) {
             return predictTabWindowPage(w) && facets::predictControls(w).chkShowIgnored.Visible();
         },
            [](W &w) -> QVariant {
                return facets::predictControls(w).chkShowIgnored.Value();
            } },
        Line::AsStored },
    // The portable file has these two under the General page, the next word without the
    // visibility test.
    { "predictnextword", T, Kind::Boolean,
        { windowPage,
            [](W &) -> QVariant {
                return true;
            } },
        { [](W &w) {
             return predictTabWindowPage(w)
                 && facets::predictControls(w).chkPredictNextWord.Visible();
         },
            [](W &w) -> QVariant {
                // The store gets a real Boolean. The portable line further down has a rule of its
                // own and has to turn the same check box into text itself.
                return facets::predictControls(w).chkPredictNextWord.Value();
            } },
        Line::Own,
        { predictTabGeneralPage,
            [](W &w) -> QVariant {
                // A row's own portable value is finished text, hence boolText and not the bare
                // Boolean. With the General page on and the Window page off, the portable file
                // gets this line while the store gets nothing for the key.
                return boolText(facets::predictControls(w).chkPredictNextWord.Value());
            } } },
    { "predictshowpictures", T, Kind::Boolean,
        { windowPage,
            [](W &) -> QVariant {
                return true;
            } },
        { [](W &w) {
             return predictTabWindowPage(w)
                 && facets::predictControls(w).chkPredictShowPictures.Visible();
         },
            [](W &w) -> QVariant {
                return facets::predictControls(w).chkPredictShowPictures.Value();
            } },
        Line::Own,
        { [](W &w) {
             return predictTabGeneralPage(w)
                 && facets::predictControls(w).chkPredictShowPictures.Visible();
         },
            [](W &w) -> QVariant {
                // Reads the same check box as the store's rule, so the two outputs differ in their
                // conditions and in the form of the value, not in the choice they record.
                return boolText(facets::predictControls(w).chkPredictShowPictures.Value());
            } } },
    // Partner-edition options: never registered, written only while their (always hidden)
    // check boxes are visible.
    { "spellasyoutype", T, Kind::Boolean, {},
        { [](W &w) {
             // The row ends after this rule, without a form for the portable line, so the key does
             // not appear in the portable file and kPortableOrder must not name it.
             return predictTabWindowPage(w)
                 && facets::predictControls(w).chkSpellcheckAsYouType.Visible();
         },
            [](W &w) -> QVariant {
                return facets::predictControls(w).chkSpellcheckAsYouType.Value();
            } } },
    { "grammarcheck", T, Kind::Boolean, {},
        { [](W &w) {
             return predictTabWindowPage(w) && facets::predictControls(w).chkGrammarCheck.Visible();
         },
            [](W &w) -> QVariant {
                return facets::predictControls(w).chkGrammarCheck.Value();
            } } },
    // Colours as the text of their number, the transparency byte included.
    { "predicttextcolour", T, Kind::Text,
        { predictTab,
            [](W &) {
                return colourText(fw::Color(0x01000000));
            } },
        { predictTabWindowPage,
            [](W &w) {
                // The facet's four colours all start as black, text and background alike. They
                // have to be loaded before a save, or black on black would be stored.
                return colourText(facets::predictionSettings(w).predictionForegroundColour);
            } },
        Line::AsStored },
    { "predictbackcolour", T, Kind::Text,
        { predictTab,
            [](W &) {
                return colourText(fw::Color(0x01FFFFFF));
            } },
        { predictTabWindowPage,
            [](W &w) {
                return colourText(facets::predictionSettings(w).predictionBackgroundColour);
            } },
        Line::AsStored },
    { "predicttextcolourdm", T, Kind::Text,
        { predictTab,
            [](W &) {
                // The same number as the default background of the light mode, so text in dark
                // mode starts in the colour that lies behind the text in light mode.
                return colourText(fw::Color(0x01FFFFFF));
            } },
        { predictTabWindowPage,
            [](W &w) {
                return colourText(facets::predictionSettings(w).predictionForegroundColourDM);
            } },
        Line::AsStored },
    { "predictbackcolourdm", T, Kind::Text,
        { predictTab,
            [](W &) {
                return colourText(fw::Color(0x00212121));
            } },
        { predictTabWindowPage,
            [](W &w) {
                return colourText(facets::predictionSettings(w).predictionBackgroundColourDM);
            } },
        Line::AsStored },
    { "predicttrainingsource", T, Kind::Integer,
        { trainingPage,
            [](W &) {
                // The first row of the pop-up, counted from 0 as in the save.
                return integer(0);
            } },
        { predictTabTrainingPage,
            [](W &w) {
                return integer(facets::predictControls(w).cboTrainingSource.SelectedRowIndex());
            } },
        Line::AsStored },
    { "predicttrainnewwords", T, Kind::Boolean,
        { trainingPage,
            [](W &) -> QVariant {
                return true;
            } },
        { predictTabTrainingPage,
            [](W &w) -> QVariant {
                return facets::predictControls(w).chkTrainNewWords.Value();
            } },
        Line::AsStored },
    { "predicttrainwordorder", T, Kind::Boolean,
        { trainingPage,
            [](W &) -> QVariant {
                return true;
            } },
        { predictTabTrainingPage,
            [](W &w) -> QVariant {
                return facets::predictControls(w).chkTrainWordOrder.Value();
            } },
        Line::AsStored },
    { "predicttrainwordfreq", T, Kind::Boolean,
        { trainingPage,
            [](W &) -> QVariant {
                return true;
            } },
        { predictTabTrainingPage,
            [](W &w) -> QVariant {
                return facets::predictControls(w).chkTrainWordFreq.Value();
            } },
        Line::AsStored },

    // Scanning.
    { "scanlanguage", P, Kind::Integer,
        { scanTab,
            [](W &) {
                // One below the first row index, so it can stand for "no language chosen" without
                // being taken for a row.
                return integer(-1);
            } },
        { scanTab,
            [](W &w) -> QVariant {
                if (facets::scanControls(w).cboOmnipageLanguage.RowCount() == 0)
                    return {};  // not read this run: the stored choice stays
                // Kept with the profile, so profiles for different languages can each have their
                // own scan language.
                return integer(facets::scanControls(w).cboOmnipageLanguage.SelectedRowIndex());
            } },
        Line::AsStored },
    { "scanviewresult", T, Kind::Boolean,
        { scanTab,
            [](W &) -> QVariant {
                return true;
            } },
        { scanTabMainOrPartner,
            [](W &w) -> QVariant {
                // In the editions that scanTabMainOrPartner leaves out, the save does not write
                // this key, so the registered default is what remains to be read.
                return facets::scanControls(w).chkViewResult.Value();
            } },
        Line::AsStored },
    { "scanviewresultoption", T, Kind::Text,
        { scanTab,
            [](W &) -> QVariant {
                return QStringLiteral("vantra");
            } },
        { scanTabMainOrPartner,
            [](W &w) -> QVariant {
                // Only button 0 is asked: on gives "default", off gives "vantra". There is no
                // third case that leaves the key unwritten, as there is with firstOn. The word
                // "default" here is one of the two choices and not the registered default, which
                // is "vantra".
                return facets::scanControls(w).optOpenScan(0).Value() ? QStringLiteral("default")
                                                                      : QStringLiteral("vantra");
            } },
        Line::AsStored },
    { "lastscanfiletype", T, Kind::Text,
        { scanTab,
            [](W &) -> QVariant {
                return QStringLiteral("pdf");
            } },
        { scanTabMainOrPartner,
            [](W &) -> QVariant {
                // Stored as text such as the registered "pdf", so the setting does not depend on
                // how the document types are numbered.
                return OcravoMod::GetTextForDocumentType(OcravoMod::state().lastSavedFileType);
            } },
        Line::AsStored },
    { "scanfileinputdirectory", T, Kind::Text,
        { scanTab,
            [](W &) -> QVariant {
                return fw::SpecialFolder::Documents().NativePath();
            } },
        { scanTabMainOrPartner,
            [](W &) {
                // The two scan folders are part of the OCR module's state and not of the window,
                // so the window parameter has no name. An unset folder again writes nothing.
                return pathOf(OcravoMod::state().scanFileInputDirectory);
            } },
        Line::AsStored },
    { "scanfileoutputdirectory", T, Kind::Text,
        { scanTab,
            [](W &) -> QVariant {
                return fw::SpecialFolder::Documents().NativePath();
            } },
        { scanTabMainOrPartner,
            [](W &) {
                return pathOf(OcravoMod::state().scanFileOutputDirectory);
            } },
        Line::AsStored },
    { "(scan language to the OCR application)", T, Kind::Step, {}, { scanTab }, Line::Own,
        { scanTab }, passScanLanguageToOcr },

    // The main window's place: available top of the main display plus 15, its left edge plus
    // 100. The store keeps whole points; the portable file the number as it is.
    { "top", T, Kind::Integer,
        { always,
            [](W &) {
                return integer(mainDisplay().AvailableTop + 15);
            } },
        { always,
            [](W &w) {
                // Cuts the fraction off towards zero: a top of 40.5 is stored as 40.
                return integer(std::int64_t(std::trunc(facets::window(w).Bounds().Top)));
            } },
        Line::Own,
        { always,
            [](W &w) -> QVariant {
                // Keeps the fraction that the store drops, so the same top of 40.5 is written as
                // "40.5". A reader of the portable file must accept a decimal number here although
                // the row is Kind::Integer.
                return QString::number(facets::window(w).Bounds().Top);
            } } },
    { "left", T, Kind::Integer,
        { always,
            [](W &) {
                return integer(mainDisplay().Left + 100);
            } },
        { always,
            [](W &w) {
                // Left of the main display the value can be negative. Truncation then goes up and
                // not down: -40.7 is stored as -40.
                return integer(std::int64_t(std::trunc(facets::window(w).Bounds().Left)));
            } },
        Line::Own,
        { always,
            [](W &w) -> QVariant {
                return QString::number(facets::window(w).Bounds().Left);
            } } },
    { "wordlocation", T, Kind::Text,
        { always,
            [](W &) {
                // Looked up when the defaults are registered, so the applications folder has to be
                // known by then for an installed copy to be found.
                return applicationPath(QStringLiteral("Microsoft Word.app"));
            } },
        { always,
            [](W &w) {
                // Differs from the default in the missing case: an unset location gives nothing to
                // write, where the default gives the empty text.
                return pathOf(facets::settingsLoading(w).msWordLocation);
            } },
        Line::AsStored, {}, nullptr, Section::TwoA },
    { "pageslocation", T, Kind::Text,
        { always,
            [](W &) {
                return applicationPath(QStringLiteral("Pages.app"));
            } },
        { always,
            [](W &w) {
                return pathOf(facets::settingsLoading(w).applePagesLocation);
            } },
        Line::AsStored, {}, nullptr, Section::TwoA },
    // The partner dictionary window's place: written while its button is on the toolbar,
    // each measure once it is known; never registered.
    { "dictionaryscreentop", T, Kind::Integer, {},
        { [](W &w) {
             return facets::toolbarChoices(w).toolDictionaryShowing;
         },
            [](W &w) {
                // The four measures of this window are tested one by one, so a measure that is
                // still 0 does not hold back the others.
                return positive(facets::settingsLoading(w).frmNeridaDictionaryTop);
            } } },
    { "dictionaryscreenleft", T, Kind::Integer, {},
        { [](W &w) {
             return facets::toolbarChoices(w).toolDictionaryShowing;
         },
            [](W &w) {
                return positive(facets::settingsLoading(w).frmNeridaDictionaryLeft);
            } } },
    { "dictionaryscreenwidth", T, Kind::Integer, {},
        { [](W &w) {
             return facets::toolbarChoices(w).toolDictionaryShowing;
         },
            [](W &w) {
                return positive(facets::settingsLoading(w).frmNeridaDictionaryWidth);
            } } },
    { "dictionaryscreenheight", T, Kind::Integer, {},
        { [](W &w) {
             return facets::toolbarChoices(w).toolDictionaryShowing;
         },
            [](W &w) {
                return positive(facets::settingsLoading(w).frmNeridaDictionaryHeight);
            } } },
    // Counted by the docking hint itself.
    { "TimesPopoverShownOnLaunch", T, Kind::Integer,
        { always,
            [](W &) {
                // Registered but without a save rule, so saving the settings cannot overwrite a
                // count with an older one.
                return integer(0);
            } } },
    { "TimesPopoverShownOnDock", T, Kind::Integer,
        { always,
            [](W &) {
                return integer(0);
            } } },

    // The toolbar. Its defaults begin by switching off the buttons the edition lacks.
    { "(toolbar buttons of the edition)", T, Kind::Step, { always }, {}, Line::None, {},
        [](W &w) {
            // The step has a condition but no value, since its action does the work. Its turn
            // comes from kRegistrationOrder, which puts it before the Show keys; moving this row
            // within the table would not change that.
            facets::toolbar(w).SetBuildToolShowing();
        } },
    { "ShowPlay", T, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                // Left out in Pomerel, whose default toolbar order holds just "toolHomophones" and
                // "toolCheck".
                return true;
            } },
        { notPomerel,
            [](W &w) -> QVariant {
                return facets::toolbarChoices(w).toolPlayShowing;
            } },
        Line::AsStored },
    { "ShowStop", T, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                return true;
            } },
        { notPomerel,
            [](W &w) -> QVariant {
                return facets::toolbarChoices(w).toolStopShowing;
            } },
        Line::AsStored },
    // Registered whatever the Scan tab; written only with it.
    { "ShowScan", T, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                return true;
            } },
        { [](W &w) {
             return notPomerel(w) && facets::settingsTabs(w).tabScanShowing;
         },
            [](W &w) -> QVariant {
                return facets::toolbarChoices(w).toolScanShowing;
            } },
        Line::AsStored },
    { "ShowDictate", T, Kind::Boolean, { notPomerel, dictateMenuVisible },
        { notPomerel,
            [](W &w) -> QVariant {
                // The menu item decides the default alone. From here on the toolbar's own flag is
                // what gets stored, whether or not the menu item is visible.
                return facets::toolbarChoices(w).toolDictateShowing;
            } },
        Line::AsStored },
    { "ShowFont", T, Kind::Boolean,
        { mainEdition,
            [](W &) -> QVariant {
                // Order and visibility are separate settings: the main edition's default order
                // already has a place for "toolFont" although the button starts switched off, so
                // it has its position once the user turns it on.
                return false;
            } },
        { mainEdition,
            [](W &w) -> QVariant {
                return facets::toolbarChoices(w).toolFontShowing;
            } },
        Line::AsStored },
    { "ShowSpacing", T, Kind::Boolean,
        { mainEdition,
            [](W &) -> QVariant {
                return false;
            } },
        { mainEdition,
            [](W &w) -> QVariant {
                return facets::toolbarChoices(w).toolSpacingShowing;
            } },
        Line::AsStored },
    // Registered in the main edition and Pomerel, written in every edition but SE.
    { "ShowHomophones", T, Kind::Boolean,
        { [](W &w) {
             return notSE(w) && edition() != LectavoType::Nerida;
         },
            [](W &) -> QVariant {
                // Matches the default orders: "toolHomophones" stands in the lists of the main
                // edition and Pomerel and is missing from those of SE and Nerida.
                return true;
            } },
        { notSE,
            [](W &w) -> QVariant {
                return facets::toolbarChoices(w).toolHomophonesShowing;
            } },
        Line::AsStored },
    { "ShowCheck", T, Kind::Boolean,
        { notSE,
            [](W &) -> QVariant {
                return true;
            } },
        { notSE,
            [](W &w) -> QVariant {
                return facets::toolbarChoices(w).toolCheckShowing;
            } },
        Line::AsStored },
    { "ShowPredict", T, Kind::Boolean,
        { [](W &w) {
             // The same test stands twice in this row, for the default and for the save. Change
             // both, or an edition could register the key without writing it, or the reverse.
             return notPomerel(w) && notSE(w);
         },
            [](W &) -> QVariant {
                return true;
            } },
        { [](W &w) {
             return notPomerel(w) && notSE(w);
         },
            [](W &w) -> QVariant {
                return facets::toolbarChoices(w).toolPredictShowing;
            } },
        Line::AsStored },
    { "ShowSaveAudio", T, Kind::Boolean,
        { notPomerel,
            [](W &) -> QVariant {
                return true;
            } },
        { notPomerel,
            [](W &w) -> QVariant {
                return facets::toolbarChoices(w).toolSaveAudioShowing;
            } },
        Line::AsStored },
    { "ShowExtras", T, Kind::Boolean,
        { mainEdition,
            [](W &) -> QVariant {
                return true;
            } },
        { mainEdition,
            [](W &w) -> QVariant {
                return facets::toolbarChoices(w).toolExtrasShowing;
            } },
        Line::AsStored },
    // The store has these two with the View tab only; the portable file always.
    { "ShowCaptions", T, Kind::Boolean,
        { viewTab,
            [](W &) -> QVariant {
                return true;
            } },
        { viewTab,
            [](W &w) -> QVariant {
                return facets::toolbarChoices(w).showCaptions;
            } },
        Line::Own,
        { always,
            [](W &w) -> QVariant {
                // With the View tab hidden, the store's value is left alone while the portable
                // file still receives the current flag.
                return boolText(facets::toolbarChoices(w).showCaptions);
            } } },
    { "ButtonSizeRegular", T, Kind::Boolean,
        { viewTab,
            [](W &) -> QVariant {
                return true;
            } },
        { viewTab,
            [](W &w) -> QVariant {
                return facets::toolbarChoices(w).toolbarButtonSizeRegular;
            } },
        Line::Own,
        { always,
            [](W &w) -> QVariant {
                return boolText(facets::toolbarChoices(w).toolbarButtonSizeRegular);
            } } },
    // Registered in every edition, written with the View tab.
    { "ToolbarOrder", T, Kind::List, { always, defaultToolbarOrder }, { viewTab, toolbarOrder },
        Line::AsStored },

    // The Extras list: the main edition's alone. The portable file keeps the entries as two
    // lists side by side, their urls and their titles.
    // Entries the list leaves out (an application not found now) are stored back with it.
    { "ExtrasFiles", T, Kind::List, { mainEdition, defaultExtras },
        { mainEdition,
            [](W &w) -> QVariant {
                // The store takes the entries whole, as maps with their fields. A line of text
                // cannot hold a map, which is why the portable file needs rules of its own.
                return facets::settingsLoading(w).extrasFilesToStore();
            } },
        Line::Own,
        { mainEdition,
            [](W &w) -> QVariant {
                // This line and the titles' line both start from extrasFilesToStore() and take one
                // text from each entry, so an entry's position is all that ties its url to its
                // title. Filtering or sorting one of them alone would give entries the wrong
                // titles.
                return portable::joinList(entryTexts(
                    facets::settingsLoading(w).extrasFilesToStore(), QStringLiteral("url")));
            } } },
    { "ExtrasFilesTitles", T, Kind::Text, {}, {}, Line::Own,
        { mainEdition,
            [](W &w) -> QVariant {
                // A key of the portable file alone: it is neither registered nor stored, because
                // the store already has the titles inside the entries of ExtrasFiles.
                return portable::joinList(entryTexts(
                    facets::settingsLoading(w).extrasFilesToStore(), QStringLiteral("title")));
            } } },
    // Registered as the empty Text, not a list.
    { "ExtrasFilesOnStartup", T, Kind::List,
        { mainEdition,
            [](W &) -> QVariant {
                return QString();
            } },
        { mainEdition,
            [](W &w) -> QVariant {
                // The store gets a list of variants; only the portable line below turns the
                // elements into text.
                return variants(facets::settingsLoading(w).extrasFilesOnStartup);
            } },
        Line::Own,
        { mainEdition,
            [](W &w) -> QVariant {
                // Two elements "a" and "b" give "a:-:b". joinList also escapes separators inside
                // an element, so a path may contain them.
                return portable::joinList(texts(facets::settingsLoading(w).extrasFilesOnStartup));
            } } },
    { "ExtrasFilesOnQuit", T, Kind::List,
        { mainEdition,
            [](W &) -> QVariant {
                return QString();
            } },
        { mainEdition,
            [](W &w) -> QVariant {
                return variants(facets::settingsLoading(w).extrasFilesOnQuit);
            } },
        Line::Own,
        { mainEdition,
            [](W &w) -> QVariant {
                return portable::joinList(texts(facets::settingsLoading(w).extrasFilesOnQuit));
            } } },

    // The voice list's filters, written back by the voice list itself.
    { "ExcludedVoices", T, Kind::TextList, { always, defaultExcludedVoices } },
    { "ShowCompactVoices", T, Kind::Boolean,
        { always,
            [](W &) -> QVariant {
                return true;
            } } },

    { "(profile dictionary)", P, Kind::StoreProfile },

    // The speech counters, kept only with the user's consent to usage statistics.
    { "SpeechEngagedCount", T, Kind::Integer,
        { always,
            [](W &) {
                return integer(0);
            } },
        { [](W &) {
             // Without consent the registered 0 is still there to be read, but the save does not
             // write the count. The counters have no portable line either.
             return GlobalMod::state().canUseGA;
         },
            [](W &w) {
                return integer(facets::usageCounts(w).speechEngagedCount);
            } } },
    { "SpeechCancelledCount", T, Kind::Integer,
        { always,
            [](W &) {
                return integer(0);
            } },
        { [](W &) {
             return GlobalMod::state().canUseGA;
         },
            [](W &w) {
                return integer(facets::usageCounts(w).speechCancelledCount);
            } } },
    // The next timed report of the counters, 8 hours after each registration until one is
    // stored.
    { "SpeechRecordTime", T, Kind::Text,
        { always,
            [](W &) -> QVariant {
                // The date is part of the text, so passing midnight does no harm: a default
                // registered at 20:00 names 04:00 on the next day.
                return fw::DateTime::Now().AddHours(8).SQLDateTime();
            } } },
};

// The order in which the defaults are registered, kept apart from the order of the rows, which is
// that of the save. Names must match the keys letter for letter. A row that gains or loses its
// rule for the default has to be entered or taken out here too.
constexpr std::string_view kRegistrationOrder[] = {
    "languageProfile",
    "languageProfileList",
    // The profile defaults.
    "voicename",
    "voicespeed",
    "hover",
    "hoversafari",
    "select",
    "echocharacters",
    "characterwav",
    "characterwavmale",
    "echowords",
    "echosentences",
    "echodictation",
    "pause",
    "stopsentence",
    "homophonecolumnwidths",
    "spellingscolumnwidths",
    "predictdictionaryindex",
    "predictincbasic",
    "scanlanguage",
    // The top-level defaults.
    "saveaudiodir",
    "highlightelement",
    "focussentence",
    "showbackground",
    "highlightcolour",
    "highlightbackcolour",
    "checkscreenexpanded",
    "speakcheckonhover",
    "homophonecolour",
    "checkscreentop",
    "checkscreenleft",
    "predict",
    "predictionfileinputdirectory",
    "predictautoadd",
    "predictspellcheck",
    "predictlearnorder",
    "predictlearnfreq",
    "predictsave",
    "predictlistwords",
    "predictshowignored",
    "predictnextword",
    "predictshowpictures",
    "predicttrainingsource",
    "predicttrainnewwords",
    "predicttrainwordorder",
    "predicttrainwordfreq",
    "top",
    "left",
    "wordlocation",
    "pageslocation",
    "predictscreentop",
    "predictscreenleft",
    "predictscreenwidth",
    "predictscreenheight",
    "predicttextcolour",
    "predictbackcolour",
    "predicttextcolourdm",
    "predictbackcolourdm",
    "scanviewresult",
    "scanviewresultoption",
    "lastscanfiletype",
    "scanfileinputdirectory",
    "scanfileoutputdirectory",
    "TimesPopoverShownOnLaunch",
    "TimesPopoverShownOnDock",
    "(toolbar buttons of the edition)",
    "ShowPlay",
    "ShowScan",
    "ShowSaveAudio",
    "ShowStop",
    "ShowDictate",
    "ShowPredict",
    "ShowFont",
    "ShowSpacing",
    "ShowExtras",
    "ShowCheck",
    "ShowHomophones",
    "ToolbarOrder",
    "ShowCaptions",
    "ButtonSizeRegular",
    "ExtrasFiles",
    "ExtrasFilesOnStartup",
    "ExtrasFilesOnQuit",
    "ExcludedVoices",
    "ShowCompactVoices",
    "SpeechEngagedCount",
    "SpeechCancelledCount",
    "SpeechRecordTime",
};

// The order of the lines in the portable file. It names keys without a default, such as
// skipreferences and ExtrasFilesTitles, and leaves out rows without a portable line, such as the
// voice filters and the speech counters. The OCR step has its place here as well, although it has
// an action and no text.
constexpr std::string_view kPortableOrder[] = {
    "languageProfile",
    "languageProfileList",
    "voicename",
    "voicespeed",
    "saveaudiodir",
    "hover",
    "hoversafari",
    "select",
    "echocharacters",
    "characterwav",
    "characterwavmale",
    "echowords",
    "echosentences",
    "echodictation",
    "pause",
    "stopsentence",
    "skipreferences",
    "highlightelement",
    "focussentence",
    "showbackground",
    "highlightcolour",
    "highlightbackcolour",
    "checkscreenexpanded",
    "speakcheckonhover",
    "checkscreentop",
    "checkscreenleft",
    "homophonecolour",
    "homophonecolumnwidths",
    "spellingscolumnwidths",
    "predict",
    "predictscreentop",
    "predictscreenleft",
    "predictscreenwidth",
    "predictscreenheight",
    "predictdictionaryindex",
    "predictdictionaryname",
    "predictionfileinputdirectory",
    "predictincbasic",
    "predictautoadd",
    "predictspellcheck",
    "predictlearnorder",
    "predictnextword",
    "predictshowpictures",
    "predictlearnfreq",
    "predictsave",
    "predictlistwords",
    "predictshowignored",
    "predicttextcolour",
    "predictbackcolour",
    "predicttextcolourdm",
    "predictbackcolourdm",
    "predicttrainingsource",
    "predicttrainnewwords",
    "predicttrainwordorder",
    "predicttrainwordfreq",
    "scanlanguage",
    "scanviewresult",
    "scanviewresultoption",
    "lastscanfiletype",
    "scanfileinputdirectory",
    "scanfileoutputdirectory",
    "(scan language to the OCR application)",
    "top",
    "left",
    "wordlocation",
    "pageslocation",
    "ShowPlay",
    "ShowStop",
    "ShowScan",
    "ShowDictate",
    "ShowFont",
    "ShowSpacing",
    "ShowHomophones",
    "ShowCheck",
    "ShowPredict",
    "ShowSaveAudio",
    "ShowExtras",
    "ShowCaptions",
    "ButtonSizeRegular",
    "ToolbarOrder",
    "ExtrasFiles",
    "ExtrasFilesTitles",
    "ExtrasFilesOnStartup",
    "ExtrasFilesOnQuit",
};

// ---- Checks made when the program is built ----

constexpr const Row *findRow(std::string_view key)
{
    // A plain search from the top, usable both in the checks made at build time and by find() at
    // run time. It returns the first match, and rowsAreSound() makes sure that there is no second
    // one.
    for (const Row &row : kRows) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

// The order is taken as a reference to an array, so N is its true number of names and cannot be
// passed wrongly. N different names that all belong, set against exactly N rows that belong, leave
// no room for a missing one.
template <std::size_t N>
constexpr bool isOrderOf(const std::string_view (&order)[N], bool (*belongs)(const Row &))
{
    // Every name names a row that belongs, once; every row that belongs is named.
    std::size_t belonging = 0;
    // Counts the rows that ought to be named. Were there three of them, an order of two names
    // would fail right after this loop.
    for (const Row &row : kRows)
        belonging += belongs(row) ? 1 : 0;
    if (belonging != N)
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        // A misspelled name finds no row and fails here, and so does the name of a row that has no
        // business in this order.
        const Row *row = findRow(order[i]);
        if (!row || !belongs(*row))
            return false;
        // Compares with the earlier names only, which is enough to find each pair once. Without
        // this, "a", "b", "b" would pass for the rows a, b and c, since the count is right and all
        // the names belong.
        for (std::size_t j = 0; j < i; ++j) {
            if (order[j] == order[i])
                return false;
        }
    }
    return true;
}

constexpr bool registers(const Row &row)
{
    // The condition alone decides, not the value: the toolbar step is registered too and has no
    // value function.
    return row.registered.when != nullptr;
}
constexpr bool hasPortableLine(const Row &row)
{
    // A step has no line text, so its portable condition tells whether it takes part. The OCR step
    // has one and counts; the toolbar step has none and stays out. Other rows are judged by the
    // form of their line.
    return row.kind == Kind::Step ? row.portable.when != nullptr : row.line != Line::None;
}

constexpr bool rowsAreSound()
{
    // Compares each row with all those before it. The cost does not matter at run time, as the
    // function is used in a static_assert alone.
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const Row &row = kRows[i];
        for (std::size_t j = 0; j < i; ++j) {
            if (kRows[j].key == row.key)
                return false;
        }
        // The two kinds that do something instead of holding a value; the tests for values below
        // pass them over.
        const bool step = row.kind == Kind::Step || row.kind == Kind::StoreProfile;
        // A key's rules have values; a step has an action (or is the profile's storing).
        if (!step
            && ((row.registered.when && !row.registered.value)
                || (row.stored.when && !row.stored.value)))
            return false;
        // A row that makes its own portable line needs both the condition and the text, as it
        // cannot fall back on the store's rule.
        if (row.line == Line::Own && !step && !(row.portable.when && row.portable.value))
            return false;
        // Such a line borrows the condition and value of the save, so a row without a rule for the
        // save would have nothing to borrow.
        if (row.line == Line::AsStored && !row.stored.when)
            return false;
        // The profile's row is exempt because it is recognised by its kind and carries no action.
        // A null action in any other step would be a call through a null pointer.
        if (row.kind == Kind::Step && !row.action)
            return false;
    }
    return true;
}

// A slip in the table stops the build here, so code that walks the rows can rely on a value
// function wherever a key's rule has a condition.
static_assert(rowsAreSound(), "each key once, each rule with a value, each step with an action");
// This fails when a row gets a default and kRegistrationOrder is not extended, because the count
// of rows no longer equals the count of names.
static_assert(isOrderOf(kRegistrationOrder, registers),
    "the registration names every row that registers a default, once");
static_assert(isOrderOf(kPortableOrder, hasPortableLine),
    "the portable order names every row with a portable line, once");

}  // namespace

// A view of the constant table in the order of the save. It stays valid for the whole run, and the
// caller can neither change a row nor has to free anything.
std::span<const Row> rows()
{
    return kRows;
}

// Null for a key that is not in the table, so a caller with a key from outside has to test the
// result. A pointer to a row stays valid for the whole run.
const Row *find(std::string_view key)
{
    return findRow(key);
}

// Gives names and not rows; find() leads from a name to its row. For these names it cannot return
// null, since the build has checked each one.
std::span<const std::string_view> registrationOrder()
{
    return kRegistrationOrder;
}

// One of the names is a step among the keys, so a caller has to look at the row's kind before it
// expects a value for a line.
std::span<const std::string_view> portableOrder()
{
    return kPortableOrder;
}

// Returns a reference to the one hook, so a caller installs a function by assigning to the result
// and removes it by assigning an empty one. The static is made at the first call, which keeps it
// clear of the order in which other global objects are set up.
std::function<void(const char *tag)> &sectionHook()
{
    static std::function<void(const char *tag)> hook;
    return hook;
}

void enterSection(const char *tag)
{
    // The test is needed because calling an empty std::function throws std::bad_function_call. The
    // tag is passed on as a bare pointer, so a hook that wants to keep it must copy the text.
    if (sectionHook())
        sectionHook()(tag);
}

// Converts by the row's kind and not by the type the variant happens to hold. An invalid variant
// would come out as "False", "0" or the empty text, so a value that means "nothing to write" has
// to be dropped before this call.
QString portableText(Kind kind, const QVariant &value)
{
    switch (kind) {
    case Kind::Boolean:
        return boolText(value.toBool());
    case Kind::Integer:
        // Read with 64 bits to match integer(), so large numbers are not cut short.
        return QString::number(value.toLongLong());
    case Kind::TextList:
        // Joined by bare commas without escapes, so an element must not contain a comma itself:
        // "en-GB" and "sv" give "en-GB,sv".
        return value.toStringList().join(u',');
    case Kind::List: {
        QStringList elements;
        for (const QVariant &element : value.toList())
            elements.append(element.toString());
        // Uses the ":-:" form with its own escapes, so these elements may hold any text, commas
        // included: "toolPlay" and "toolStop" give "toolPlay:-:toolStop".
        return portable::joinList(elements);
    }
    case Kind::Text:
    case Kind::Step:
    case Kind::StoreProfile:
        // Text goes out unchanged here; line breaks and backslashes are dealt with later by
        // encodeLine. The two step kinds have no text of their own and are named so that the
        // switch covers each kind without a default label.
        break;
    }
    return value.toString();
}

}  // namespace settingskeys
