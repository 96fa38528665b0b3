// The reading highlight type: the Highlight panel's four radio buttons set the unit the
// reading pass marks, and each choice the user makes is reported as a usage event. The
// stored setting holds the button's index, which is one less than the type.
#include "analytics/GoogleAnalyticsMod.h"
#include "input/SpeechOptionsFacet.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"

void SpeechOptionsFacet::SetHighlightType(std::int64_t index)
{
    using HT = LectavoMod::HighlightTypes;
    switch (index) {
    case 0:
        self().highlightType = HT::Word;
        break;
    case 1:
        self().highlightType = HT::WordTrail;
        break;
    case 2:
        self().highlightType = HT::Sentence;
        break;
    case 3:
        self().highlightType = HT::Paragraph;
        break;
    default:
        self().highlightType = HT::None;
        break;
    }
}

QString SpeechOptionsFacet::GetHighlightTypeString()
{
    using HT = LectavoMod::HighlightTypes;
    switch (self().highlightType) {
    case HT::None:
        return QStringLiteral("None");
    case HT::Word:
        return QStringLiteral("Word");
    case HT::WordTrail:
        return QStringLiteral("Word trail");
    case HT::Sentence:
        return QStringLiteral("Sentence");
    case HT::Paragraph:
        return QStringLiteral("Paragraph");
    }
    return {};
}

void SpeechOptionsFacet::optHighlight_ValueChanged(fw::DesktopRadioButton &button)
{
    fw::guard("frmMain.optHighlight.ValueChanged", [&] {
        frmMain &w = self();
        const int index = button.Index();
        // The settings reader and a profile switch select buttons by code and set the type
        // themselves.
        if (w.loading || w.switchingLanguageProfiles)
            return;
        // The group raises the event for the button turned off as well: only the selected one
        // acts, so one change of choice sends one event.
        if (!w.optHighlight(index).Value())
            return;
        SetHighlightType(index);
        fw::Dictionary parameters;
        parameters.setValue(QStringLiteral("highlight_type"), GetHighlightTypeString());
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(
            QStringLiteral("SynchronisedHighlightChanged"), QStringLiteral("Settings"),
            QStringLiteral("NA"), parameters);
    });
}

void SpeechOptionsFacet::connectHighlightControls()
{
    self().optHighlight.ValueChanged = [this](fw::DesktopRadioButton &button) {
        optHighlight_ValueChanged(button);
    };
}
