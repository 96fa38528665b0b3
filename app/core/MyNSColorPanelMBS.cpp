#include "core/MyNSColorPanelMBS.h"

#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Guard.h"

MyNSColorPanelMBS::MyNSColorPanelMBS()
{
    Changed = [this] {
        onChanged();
    };
}

fw::Color MyNSColorPanelMBS::normalise(fw::Color picked)
{
    switch (picked.value()) {
    case 0x00000000u:
        return fw::Color(0x01000000u);
    case 0x00FFFFFFu:
    case 0x00FEFEFEu:
        return fw::Color(0x01FFFFFFu);
    default:
        return picked;
    }
}

void MyNSColorPanelMBS::onChanged()
{
    fw::guard("MyNSColorPanelMBS.Changed", [&] {
        // The opener sets the start colour while the panel may still be hidden.
        App *app = App::existing();
        if (!Visible() || !app)
            return;
        const fw::Color picked = normalise(color());
        frmMain &w = app->mainWindow();
        using Type = LectavoMod::ColourType;
        switch (w.textColourType) {
        case Type::DocumentFont:
            w.FontColour(picked);
            break;
        case Type::HighlightText: {
            // Text and background of the reading highlight never become the same colour.
            if (picked == w.rctTextColour.FillColor().value())
                return;
            w.lblHighlightExample.setTextColor(picked);
            fw::Dictionary parameters;
            parameters.setValue(QStringLiteral("colour_value"),
                QString(QLatin1Char('#') + picked.toText().right(6)));
            GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("TextFontColourChanged"),
                QStringLiteral("Feature"), QStringLiteral("Colour"), parameters);
            if (w.initialisedWordScript)
                w.InitWordAppleScript();
            if (w.initialisedPagesScript)
                w.InitPagesAppleScript();
            if (w.initialisedPowerPointScript)
                w.InitPointPointAppleScript();
            break;
        }
        case Type::HomophoneMarking:
            // White marks nothing.
            if (picked == fw::Color(0x01FFFFFFu))
                return;
            w.lblHomophoneExample.setTextColor(picked);
            if (w.initialisedWordScript)
                w.InitWordAppleScript();
            if (w.initialisedPagesScript)
                w.InitPagesAppleScript();
            break;
        case Type::PredictionText: {
            const bool dark = fw::isDarkMode();
            if (picked == (dark ? w.predictionBackgroundColourDM : w.predictionBackgroundColour))
                return;
            w.predictionColourChanged = true;
            (dark ? w.predictionForegroundColourDM : w.predictionForegroundColour) = picked;
            w.lblPredictExample.setTextColor(picked);
            break;
        }
        case Type::PredictionBackground: {
            const bool dark = fw::isDarkMode();
            if (picked == (dark ? w.predictionForegroundColourDM : w.predictionForegroundColour))
                return;
            w.predictionColourChanged = true;
            (dark ? w.predictionBackgroundColourDM : w.predictionBackgroundColour) = picked;
            w.rctPredictColour.setFillColor(picked);
            break;
        }
        }
    });
}
