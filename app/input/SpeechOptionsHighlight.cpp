// The reading highlight type: the Highlight panel's four radio buttons set the unit the
// reading pass marks, and each choice the user makes is reported as a usage event. The
// stored setting holds the button's index, which is one less than the type.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/LaunchFacet.h"
#include "input/SpeechOptionsFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"
#include "reading/ReadingFacet.h"

void SpeechOptionsFacet::SetHighlightType(std::int64_t index)
{
    using HT = LectavoMod::HighlightTypes;
    switch (index) {
    case 0:
        links.reading.highlightType = HT::Word;
        break;
    case 1:
        links.reading.highlightType = HT::WordTrail;
        break;
    case 2:
        links.reading.highlightType = HT::Sentence;
        break;
    case 3:
        links.reading.highlightType = HT::Paragraph;
        break;
    default:
        links.reading.highlightType = HT::None;
        break;
    }
}

QString SpeechOptionsFacet::GetHighlightTypeString()
{
    using HT = LectavoMod::HighlightTypes;
    switch (links.reading.highlightType) {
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
        const int index = button.Index();
        // The settings reader and a profile switch select buttons by code and set the type
        // themselves.
        if (links.launch.loading || links.languages.switchingLanguageProfiles)
            return;
        // The group raises the event for the button turned off as well: only the selected one
        // acts, so one change of choice sends one event.
        if (!links.highlightControls.optHighlight(index).Value())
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
    links.highlightControls.optHighlight.ValueChanged = [this](fw::DesktopRadioButton &button) {
        optHighlight_ValueChanged(button);
    };
}
