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
    tmrSettle_.setRunMode(fw::Timer::RunModes::Off);
    tmrSettle_.Action = [this] {
        flushPending();
    };
}

void MyNSColorPanelMBS::flushPending()
{
    tmrSettle_.setRunMode(fw::Timer::RunModes::Off);
    if (!pending_)
        return;
    pending_ = false;
    fw::guard("MyNSColorPanelMBS.Changed", [&] {
        App *app = App::existing();
        if (!app)
            return;
        frmMain &w = app->mainWindow();
        using Type = LectavoMod::ColourType;
        switch (pendingType_) {
        case Type::DocumentFont:
            w.FontColour(pendingColour_);
            break;
        case Type::HighlightText: {
            fw::Dictionary parameters;
            parameters.setValue(QStringLiteral("colour_value"),
                QString(QLatin1Char('#') + pendingColour_.toText().right(6)));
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
        case Type::Homophone:
            if (w.initialisedWordScript)
                w.InitWordAppleScript();
            if (w.initialisedPagesScript)
                w.InitPagesAppleScript();
            break;
        default:
            break;
        }
    });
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
        // Work left from reports for another colour is done first.
        if (pending_ && pendingType_ != w.textColourType)
            flushPending();
        auto later = [&] {
            pending_ = true;
            pendingType_ = w.textColourType;
            pendingColour_ = picked;
            tmrSettle_.setRunMode(fw::Timer::RunModes::Single);
            tmrSettle_.Reset();
        };
        switch (w.textColourType) {
        case Type::DocumentFont:
            later();
            break;
        case Type::HighlightText:
            // Text and background of the reading highlight never become the same colour.
            if (picked == w.rctTextColour.FillColor().value())
                return;
            w.lblHighlightExample.setTextColor(picked);
            later();
            break;
        case Type::Homophone:
            // White marks nothing.
            if (picked == fw::Color(0x01FFFFFFu))
                return;
            w.lblHomophoneExample.setTextColor(picked);
            later();
            break;
        case Type::PredictText: {
            const bool dark = fw::isDarkMode();
            if (picked == (dark ? w.predictionBackgroundColourDM : w.predictionBackgroundColour))
                return;
            w.predictionColourChanged = true;
            (dark ? w.predictionForegroundColourDM : w.predictionForegroundColour) = picked;
            w.lblPredictExample.setTextColor(picked);
            break;
        }
        case Type::PredictBack: {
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
