// The least of the word prediction engine that the settings loading needs:
// switching prediction on and off.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "prediction/PredictionFacet.h"

// Sends a usage event for the switch, logs the new state and then stores it in bPredicting. No
// comparison with the old value is made, so a repeated call with the same state sends its event
// again.
void PredictionFacet::PressPrediction(bool on)
{
    fw::guard("frmMain.PressPrediction", [&] {
        frmMain &m = self();
        // Switches made during loading or a language profile change send no event, yet they still
        // reach the log line and bPredicting below.
        if (!m.loading && !m.switchingLanguageProfiles) {
            if (on) {
                fw::Dictionary parameters;
                parameters.setValue(
                    QStringLiteral("screen"), GlobalMod::state().currentApplicationName);
                GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("PredictionOn"),
                    QStringLiteral("Feature"), QStringLiteral("Prediction"), parameters);
            } else {
                GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("PredictionOff"),
                    QStringLiteral("Feature"), QStringLiteral("Prediction"), std::nullopt);
            }
        }
        GlobalMod::DebugPrint(QStringLiteral("frmMain.PressPrediction ")
            + (on ? QStringLiteral("True") : QStringLiteral("False")));
        bPredicting = on;
    });
}
