// Installing the monitors and connecting the front-application listener.
#include "input/InputFacet.h"

#include "input/DictationFacet.h"
#include "input/FrontApplicationTracking.h"
#include "input/KeystrokesFacet.h"
#include "input/MyNSEventMonitor.h"
#include "input/SpeechOptionsFacet.h"
#include "platform/framework/MessageDialog.h"
#include "prediction/PredictionFacet.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/SpeakingFacet.h"

// The prediction window's part (prediction/PredictionWindowNeeds.cpp) and the partner
// suggestion window's (partner/PartnerWindowNeeds.cpp).
void installPredictionWindowNeeds(InputFacet::Needs &needs);
void installPartnerWindowNeeds(InputFacet::Needs &needs);

// Fills needs in two steps: the window owners' installers run first, then the assignments below,
// which win wherever both set the same member. The lambdas here hold the facet's address and reach
// a linked facet when the need is called, not while the facet is being made.
InputFacet::InputFacet(const Links &uses)
    : links(uses)
{
    installPredictionWindowNeeds(needs);
    installPartnerWindowNeeds(needs);
    needs.TellUser = [](const QString &message) {
        fw::MessageBox(message);
    };
    needs.RefreshPredictWindow = [this](const QString &typed) {
        links.prediction.RefreshPredictWindow(typed);
    };
    needs.UpdatePredictedWordData = [this](const QString &word) {
        links.prediction.UpdatePredictedWordData(word);
    };
    needs.PredictNextWord = [this](const QString &word) {
        links.prediction.PredictNextWord(word);
    };
    needs.CompletePrediction = [this](std::int64_t row) {
        links.prediction.CompletePrediction(row);
    };
    needs.SpeakIt = [this](const QString &text, LectavoMod::VoiceStatus status,
                        bool applyPronunciation, const QString &caller) {
        links.speaking.SpeakIt(text, status, applyPronunciation, caller);
    };
    needs.PressCopy = [this] {
        return links.readingClipboard.PressCopy();
    };
    needs.GetCalcResult = [this] {
        links.speechOptions.GetCalcResult();
    };
}

InputFacet::~InputFacet() = default;

void InputFacet::InstallInputMonitors()
{
    frmMain &w = self();
    // Kept in the member before the two masks are added, so the facet already owns the monitor
    // when events are first asked for.
    eventMonitor = std::make_shared<MyNSEventMonitor>(w);
    if (eventMonitor)
        eventMonitor->addLocalMonitorForEventsMatchingMask(MyNSEventMonitor::LocalMask);
    if (eventMonitor)
        eventMonitor->addGlobalMonitorForEventsMatchingMask(MyNSEventMonitor::GlobalMask);
    // The launch connects the listener to the front-application source it chooses.
    aEvents = std::make_shared<MyCarbonApplicationEventsMBS>(w);
    // The callbacks are set before the listener is given a source, so its first switch already
    // finds them.
    ConnectApplicationEvents(*aEvents);
}

// The callbacks keep a plain pointer to this facet, so events must not report a switch after the
// facet is gone.
void InputFacet::ConnectApplicationEvents(MyCarbonApplicationEventsMBS &events)
{
    // While dictationSettling is set, a switch does not end the dictation's text a second time.
    events.DictateEndSetText = [this] {
        if (!links.dictation.dictationSettling)
            links.dictation.DictateEndSetText();
    };
    events.CheckKeyboardLayout = [this] {
        links.keystrokes.CheckKeyboardLayout();
    };
    // Goes through needs and not straight to the prediction facet, so a routine put in its place
    // later is used here too.
    events.RefreshPredictWindow = [this](const QString &typed) {
        needs.RefreshPredictWindow(typed);
    };
}
