// Switching word prediction on and off with every indicator of it: the toolbar button, the
// menu bar's and the status menu's Predict items; off also hides the prediction window. Each
// switch is a usage event, but not the ones the settings make while loading. On, the
// dictionaries' rows for the suggestions are read once the program is idle, and the profile's
// spelling dictionary is made ready.
#include "analytics/GoogleAnalyticsMod.h"
#include "checking/SpellingMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Toolbar.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionFacet.h"
#include "reading/ToolbarButtonsFacet.h"
#include "reading/ToolbarPictures.h"

void PredictionFacet::PressPrediction(bool on)
{
    fw::guard("frmMain.PressPrediction", [&] {
        if (!links.launch.loading && !links.languages.switchingLanguageProfiles) {
            if (on) {
                fw::Dictionary parameters;
                parameters.setValue(QStringLiteral("screen"),
                    GlobalMod::state().currentApplicationNameNotOurselves);
                GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("PredictionOn"),
                    QStringLiteral("Feature"), QStringLiteral("Prediction"), parameters);
            } else {
                GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("PredictionOff"),
                    QStringLiteral("Feature"), QStringLiteral("Prediction"));
            }
        }
        GlobalMod::DebugPrint(QStringLiteral("frmMain.PressPrediction ")
            + (on ? QStringLiteral("True") : QStringLiteral("False")));
        if (links.toolbarChoices.toolPredictShowing && links.toolbarButtons.toolPredict)
            links.toolbarButtons.toolPredict->setPressed(on);
        App &app = App::shared();
        app.menu().item(QStringLiteral("mnuPredict")).setHasCheckMark(on);
        bPredicting = on;
        if (!on) {
            hidePredictionWindow();
        } else {
            links.predictionDictionaries.PrimeSuggestionsWhenIdle();
            WarmUpFirstKeys();
            // Every key typed asks the spell checker about its word: the profile's dictionary
            // loads on its own thread now, not at the first key. The start-up asks once it has
            // read the profile.
            if (!links.launch.loading)
                SpellingMod::PrepareSpeller();
        }
        if (links.toolbarButtons.toolPredict)
            links.toolbarButtons.toolPredict->setIcon(toolbar::picture(
                bPredicting ? QStringLiteral("predict_on") : QStringLiteral("predict_off")));
        if (app.mainStatusItem && app.predictStatusMenuItem) {
            app.predictStatusMenuItem->setIcon(
                LectavoMenu::picture(bPredicting ? QStringLiteral("predict_on_small")
                                                 : QStringLiteral("predict_off_small")));
            app.predictStatusMenuItem->setHasCheckMark(bPredicting);
        }
    });
}
