// The start-up's usage events: the start of the program, a snapshot of the user's main
// settings, and the speech counts stored by earlier runs with the scheduling of their report.
// The analytics module decides whether anything leaves the machine; this routine does not ask.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "core/LaunchFacet.h"
#include "input/SpeechOptionsFacet.h"
#include "input/UsageCountsFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/DateTime.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "prediction/PredictionFacet.h"
#include "reading/VoiceSelectionFacet.h"

namespace {

constexpr const char *tag = "frmMain.SendGAStartupEvents";

// A member of a radio set that exists, has its own visibility on and is selected.
bool shownAndSelected(const fw::ControlSet<fw::DesktopRadioButton> &set, int index)
{
    for (const fw::DesktopRadioButton *member : set.members()) {
        if (member->Index() == index)
            return member->Visible() && member->Value();
    }
    return false;
}

fw::Dictionary settingsSnapshot(frmMain &w)
{
    fw::Dictionary d;
    d.setValue(QStringLiteral("prediction_enabled"), facets::prediction(w).bPredicting);
    if (facets::predictControls(w).chkPredictNextWord.Visible())
        d.setValue(QStringLiteral("predict_next_word"),
            facets::predictControls(w).chkPredictNextWord.Value());
    d.setValue(QStringLiteral("ui_language"), GlobalMod::strLanguage());
    if (facets::voiceSelection(w).currentVoice) {
        d.setValue(
            QStringLiteral("speech_voice"), facets::voiceSelection(w).currentVoice->voiceName);
        d.setValue(QStringLiteral("speech_voice_type"),
            facets::voiceSelection(w).currentVoice->GetVoiceTypeString());
    }
    if (facets::speechControls(w).sldSpeed.Visible())
        d.setValue(QStringLiteral("speech_rate"),
            QVariant::fromValue<qint64>(facets::speechControls(w).sldSpeed.Value()));
    if (facets::speechControls(w).chkHover.Visible())
        d.setValue(
            QStringLiteral("speech_speak_on_hover"), facets::speechControls(w).chkHover.Value());
    if (facets::speechControls(w).chkSelects.Visible())
        d.setValue(
            QStringLiteral("speech_speak_on_select"), facets::speechControls(w).chkSelects.Value());
    d.setValue(
        QStringLiteral("speech_highlight_type"), facets::speechOptions(w).GetHighlightTypeString());
    if (shownAndSelected(facets::viewControls(w).optButtonSize, 0))
        d.setValue(QStringLiteral("toolbar_size"), QStringLiteral("Regular"));
    else if (shownAndSelected(facets::viewControls(w).optButtonSize, 1))
        d.setValue(QStringLiteral("toolbar_size"), QStringLiteral("Small"));
    return d;
}

}  // namespace

void LaunchFacet::SendGAStartupEvents()
{
    fw::guard(tag, [&] {
        frmMain &w = self();
        GoogleAnalyticsMod::SendVantraGAStartupEvents();
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("SettingsLoaded"),
            QStringLiteral("Application"), QStringLiteral("NA"), settingsSnapshot(w));

        if (!links.settingsLoading.userPrefs) {
            // The portable build keeps no preferences store: its speech counts are not
            // reported, and that is no failure to log at every start.
            GlobalMod::DebugPrint(QStringLiteral(
                "frmMain.SendGAStartupEvents: no preferences store, the speech counts are not "
                "reported"));
            return;
        }
        macos::NSUserDefaultsMBS &prefs = *links.settingsLoading.userPrefs;
        links.usageCounts.speechEngagedCount
            = prefs.integerForKey(QStringLiteral("SpeechEngagedCount"));
        links.usageCounts.speechCancelledCount
            = prefs.integerForKey(QStringLiteral("SpeechCancelledCount"));

        const QString stored = prefs.stringForKey(QStringLiteral("SpeechRecordTime"));
        std::optional<fw::DateTime> due;
        try {
            due = fw::DateTime::FromSQLDateTime(stored);
        } catch (const fw::InvalidDateError &failure) {
            // A damaged time would fail at every start and the counts would never be reported:
            // the next report is put one period ahead instead.
            fw::reportFailure(tag, failure.number(), failure.message());
            due = fw::DateTime::Now().AddHours(UsageCountsFacet::TimedEventCountsPeriodHours);
        }
        prefs.setStringValue(QStringLiteral("SpeechRecordTime"), due->SQLDateTime());
        prefs.synchronize();

        const fw::DateTime now = fw::DateTime::Now();
        if (now > *due)
            links.usageCounts.RecordTimedEventCounts();
        else
            links.usageCounts.ScheduleTimedEventCounts(
                UsageCountsFacet::TimedEventCountsDelay(now, *due));
    });
}
