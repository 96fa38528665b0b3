// The speech option check boxes of the settings pane. A box's value is the option itself, so
// the handlers store nothing: they keep the controls that depend on the box in step, always,
// and report the user's change as a usage event, never while the settings are being loaded.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/LectavoMenu.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Menu.h"

namespace {

void setMenuCheckMark(const char *item, bool on)
{
    if (App *app = App::existing())
        app->menu().item(QLatin1String(item)).setHasCheckMark(on);
}

}  // namespace

void SpeechOptionsFacet::checkBoxChanged(const fw::DesktopCheckBox &box, const char *event)
{
    frmMain &w = self();
    if (w.loading || w.switchingLanguageProfiles)
        return;
    fw::Dictionary parameters;
    parameters.setValue(QStringLiteral("enabled"), box.Value());
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(
        QLatin1String(event), QStringLiteral("Settings"), QStringLiteral("NA"), parameters);
}

void SpeechOptionsFacet::chkFocus_ValueChanged()
{
    fw::guard("frmMain.chkFocus.ValueChanged", [&] {
        checkBoxChanged(self().chkFocus, "FocusSentenceChanged");
    });
}

void SpeechOptionsFacet::chkHover_ValueChanged()
{
    fw::guard("frmMain.chkHover.ValueChanged", [&] {
        frmMain &w = self();
        setMenuCheckMark("mnuHover", w.chkHover.Value());
        if (w.chkHover.Value()) {
            w.chkHoverSafari.setEnabled(true);
        } else {
            w.chkHoverSafari.setValue(false);
            w.chkHoverSafari.setEnabled(false);
        }
    });
}

void SpeechOptionsFacet::chkSelects_ValueChanged()
{
    fw::guard("frmMain.chkSelects.ValueChanged", [&] {
        frmMain &w = self();
        setMenuCheckMark("mnuSelect", w.chkSelects.Value());
        checkBoxChanged(w.chkSelects, "SpeakMouseSelectChanged");
    });
}

void SpeechOptionsFacet::chkStopSentence_ValueChanged()
{
    fw::guard("frmMain.chkStopSentence.ValueChanged", [&] {
        frmMain &w = self();
        if (w.chkStopSentence.Value()) {
            if (w.highlightType == LectavoMod::HighlightTypes::Paragraph) {
                w.optHighlight(3).setEnabled(false);
                w.optHighlight(2).setValue(true);
            }
        } else {
            w.optHighlight(3).setEnabled(true);
        }
        checkBoxChanged(w.chkStopSentence, "StopAfterSentenceChanged");
    });
}

void SpeechOptionsFacet::chkPause_ValueChanged()
{
    fw::guard("frmMain.chkPause.ValueChanged", [&] {
        checkBoxChanged(self().chkPause, "PauseBetweenWordsChanged");
    });
}

void SpeechOptionsFacet::chkSentences_ValueChanged()
{
    fw::guard("frmMain.chkSentences.ValueChanged", [&] {
        checkBoxChanged(self().chkSentences, "EchoSentencesChanged");
    });
}

void SpeechOptionsFacet::chkWords_ValueChanged()
{
    fw::guard("frmMain.chkWords.ValueChanged", [&] {
        checkBoxChanged(self().chkWords, "EchoWordsChanged");
    });
}

void SpeechOptionsFacet::chkCharacters_ValueChanged()
{
    fw::guard("frmMain.chkCharacters.ValueChanged", [&] {
        frmMain &w = self();
        w.btnEditCharacters.setEnabled(w.chkCharacters.Value());
        checkBoxChanged(w.chkCharacters, "EchoLettersChanged");
    });
}

void SpeechOptionsFacet::chkEchoDictation_ValueChanged()
{
    fw::guard("frmMain.chkEchoDictation.ValueChanged", [&] {
        checkBoxChanged(self().chkEchoDictation, "EchoDictationChanged");
    });
}

void SpeechOptionsFacet::chkSkipReferences_ValueChanged()
{
    fw::guard("frmMain.chkSkipReferences.ValueChanged", [&] {
        checkBoxChanged(self().chkSkipReferences, "SkipReferencesChanged");
    });
}
