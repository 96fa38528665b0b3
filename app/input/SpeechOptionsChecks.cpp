// The speech option check boxes of the settings pane. A box's value is the option itself, so
// the handlers store nothing: they keep the controls that depend on the box in step, always,
// and report the user's change as a usage event, never while the settings are being loaded.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "input/SpeechOptionsFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Menu.h"
#include "reading/ReadingFacet.h"

namespace {

// Looks the item up by its name in the app's menu. With no App object yet, the call does nothing
// and the mark stays as it was.
void setMenuCheckMark(const char *item, bool on)
{
    if (App *app = App::existing())
        app->menu().item(QLatin1String(item)).setHasCheckMark(on);
}

}  // namespace

// Handlers call this for the event alone. Its early return ends only this function, so whatever a
// handler does to other controls still happens during loading.
void SpeechOptionsFacet::checkBoxChanged(const fw::DesktopCheckBox &box, const char *event)
{
    // Both flags mark changes made by code, not by the user: settings being read in, or a language
    // profile being switched. Either one suppresses the event.
    if (links.launch.loading || links.languages.switchingLanguageProfiles)
        return;
    fw::Dictionary parameters;
    // The box already holds its new value here: ticking chkPause sends PauseBetweenWordsChanged
    // with enabled set to true.
    parameters.setValue(QStringLiteral("enabled"), box.Value());
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(
        QLatin1String(event), QStringLiteral("Settings"), QStringLiteral("NA"), parameters);
}

void SpeechOptionsFacet::chkFocus_ValueChanged()
{
    fw::guard("frmMain.chkFocus.ValueChanged", [&] {
        checkBoxChanged(links.highlightControls.chkFocus, "FocusSentenceChanged");
    });
}

void SpeechOptionsFacet::chkHover_ValueChanged()
{
    fw::guard("frmMain.chkHover.ValueChanged", [&] {
        // No loading test comes first, so the menu mark also follows a value set by code.
        setMenuCheckMark("mnuHover", links.speechControls.chkHover.Value());
        if (links.speechControls.chkHover.Value()) {
            links.speechControls.chkHoverSafari.setEnabled(true);
        } else {
            // Cleared before it is disabled, so the dependent box can't stay ticked where the user
            // can't reach it. Turning chkHover on again only enables it; the earlier tick isn't
            // restored.
            links.speechControls.chkHoverSafari.setValue(false);
            links.speechControls.chkHoverSafari.setEnabled(false);
        }
    });
}

void SpeechOptionsFacet::chkSelects_ValueChanged()
{
    fw::guard("frmMain.chkSelects.ValueChanged", [&] {
        setMenuCheckMark("mnuSelect", links.speechControls.chkSelects.Value());
        checkBoxChanged(links.speechControls.chkSelects, "SpeakMouseSelectChanged");
    });
}

void SpeechOptionsFacet::chkStopSentence_ValueChanged()
{
    fw::guard("frmMain.chkStopSentence.ValueChanged", [&] {
        if (links.speechControls.chkStopSentence.Value()) {
            if (links.reading.highlightType == LectavoMod::HighlightTypes::Paragraph) {
                links.highlightControls.optHighlight(3).setEnabled(false);
                // Button 2 is Sentence in SetHighlightType. This handler leaves highlightType
                // itself alone: optHighlight_ValueChanged sets it from the selected button, except
                // while settings load or a profile switches.
                links.highlightControls.optHighlight(2).setValue(true);
            }
        } else {
            // Makes Paragraph available again without selecting it, so a choice moved to Sentence
            // stays there.
            links.highlightControls.optHighlight(3).setEnabled(true);
        }
        checkBoxChanged(links.speechControls.chkStopSentence, "StopAfterSentenceChanged");
    });
}

void SpeechOptionsFacet::chkPause_ValueChanged()
{
    fw::guard("frmMain.chkPause.ValueChanged", [&] {
        checkBoxChanged(links.speechControls.chkPause, "PauseBetweenWordsChanged");
    });
}

void SpeechOptionsFacet::chkSentences_ValueChanged()
{
    fw::guard("frmMain.chkSentences.ValueChanged", [&] {
        checkBoxChanged(links.speechControls.chkSentences, "EchoSentencesChanged");
    });
}

void SpeechOptionsFacet::chkWords_ValueChanged()
{
    fw::guard("frmMain.chkWords.ValueChanged", [&] {
        checkBoxChanged(links.speechControls.chkWords, "EchoWordsChanged");
    });
}

void SpeechOptionsFacet::chkCharacters_ValueChanged()
{
    fw::guard("frmMain.chkCharacters.ValueChanged", [&] {
        // Set outside checkBoxChanged, so the Edit button matches the box after loading too.
        links.speechControls.btnEditCharacters.setEnabled(
            links.speechControls.chkCharacters.Value());
        checkBoxChanged(links.speechControls.chkCharacters, "EchoLettersChanged");
    });
}

void SpeechOptionsFacet::chkEchoDictation_ValueChanged()
{
    fw::guard("frmMain.chkEchoDictation.ValueChanged", [&] {
        checkBoxChanged(links.speechControls.chkEchoDictation, "EchoDictationChanged");
    });
}

// No other control is touched here, so a change made during loading or a profile switch has no
// effect in this handler.
void SpeechOptionsFacet::chkSkipReferences_ValueChanged()
{
    fw::guard("frmMain.chkSkipReferences.ValueChanged", [&] {
        checkBoxChanged(links.speechControls.chkSkipReferences, "SkipReferencesChanged");
    });
}
