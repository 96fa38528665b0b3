/*
 * Turns the colour panel's reports into changes of the colour that textColourType names. A pick is
 * normalised, shown in its example at once and, for the prediction colours, stored directly. For
 * the document font, the reading highlight and the homophones the costly part waits in the pending
 * fields until the settle timer calls flushPending. Confirming flushes that wait early, while
 * cancelling drops it and goes back to the colour noted by opened, which must therefore run after
 * the start colour is set and before the first pick.
 */
#include "core/MyNSColorPanelMBS.h"

#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "formatting/FormattingFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Guard.h"
#include "prediction/PredictionWindowFacet.h"
#include "reading/ReadingClipboardFacet.h"

// Wires the panel's own events to the members below. The timer starts switched off and runs only
// once apply has left something pending.
MyNSColorPanelMBS::MyNSColorPanelMBS()
{
    Changed = [this] {
        onChanged();
    };
    tmrSettle_.setRunMode(fw::Timer::RunModes::Off);
    tmrSettle_.Action = [this] {
        flushPending();
    };
    Confirmed = [this] {
        onConfirmed();
    };
    Cancelled = [this] {
        onCancelled();
    };
}

void MyNSColorPanelMBS::opened()
{
    // Tells whether this opening has sent a colour to the document yet; confirming and cancelling
    // both depend on it.
    documentColoured_ = false;
    // Stored in normalised form because onCancelled compares it with another normalised colour.
    openedColour_ = normalise(color());
}

// Reached from the timer and also directly from apply, onConfirmed and onCancelled. Switching the
// timer off first keeps it from firing again for work done here.
void MyNSColorPanelMBS::flushPending()
{
    tmrSettle_.setRunMode(fw::Timer::RunModes::Off);
    if (!pending_)
        return;
    // Cleared before the work, so a failure below is not repeated at the next flush.
    pending_ = false;
    fw::guard("MyNSColorPanelMBS.Changed", [&] {
        App *app = App::existing();
        if (!app)
            return;
        frmMain &w = app->mainWindow();
        using Type = LectavoMod::ColourType;
        // Uses the type noted with the pick, not the current one, which may already belong to
        // another colour.
        switch (pendingType_) {
        case Type::DocumentFont:
            // Set before the call, so even if colouring fails, confirming does not send the colour
            // again and cancelling still tries to put the old one back.
            documentColoured_ = true;
            facets::formatting(w).FontColour(
                pendingColour_, facets::formatting(w).fontColourApplication);
            break;
        case Type::HighlightText: {
            fw::Dictionary parameters;
            // Only the last six characters are kept: a text ending in FF8000 is sent as #FF8000.
            parameters.setValue(QStringLiteral("colour_value"),
                QString(QLatin1Char('#') + pendingColour_.toText().right(6)));
            GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("TextFontColourChanged"),
                QStringLiteral("Feature"), QStringLiteral("Colour"), parameters);
            // Only scripts already initialised are initialised again; one not used so far is not
            // started just for a colour change.
            if (facets::wordBridge(w).initialisedWordScript)
                facets::wordBridge(w).InitWordAppleScript();
            if (facets::pagesPowerPointBridge(w).initialisedPagesScript)
                facets::pagesPowerPointBridge(w).InitPagesAppleScript();
            if (facets::pagesPowerPointBridge(w).initialisedPowerPointScript)
                facets::pagesPowerPointBridge(w).InitPointPointAppleScript();
            break;
        }
        case Type::Homophone:
            if (facets::wordBridge(w).initialisedWordScript)
                facets::wordBridge(w).InitWordAppleScript();
            if (facets::pagesPowerPointBridge(w).initialisedPagesScript)
                facets::pagesPowerPointBridge(w).InitPagesAppleScript();
            break;
        // The prediction colours never wait, as apply stores them itself.
        default:
            break;
        }
    });
}

void MyNSColorPanelMBS::onConfirmed()
{
    fw::guard("MyNSColorPanelMBS.Confirmed", [&] {
        // Comes first so that the last pick counts even if the timer has not fired; it also
        // settles documentColoured_ for the test below.
        flushPending();
        App *app = App::existing();
        if (!app)
            return;
        frmMain &w = app->mainWindow();
        // The other colours are finished by the flush and have no document to return to.
        if (facets::formatting(w).textColourType != LectavoMod::ColourType::DocumentFont)
            return;
        const FormattingFacet::DocumentApplication &target
            = facets::formatting(w).fontColourApplication;
        // Confirming without a pick still applies the colour the panel shows. After a pick the
        // flush has already sent it, so it is not sent twice.
        if (!documentColoured_) {
            documentColoured_ = true;
            facets::formatting(w).FontColour(normalise(color()), target);
        }
        if (!target.name.isEmpty())
            facets::readingClipboard(w).SwitchToApp(target.name);
    });
}

// A document pick cancelled before the timer fires never touched the document, so nothing is sent.
// One cancelled afterwards is followed by the opening colour.
void MyNSColorPanelMBS::onCancelled()
{
    fw::guard("MyNSColorPanelMBS.Cancelled", [&] {
        // A pick still waiting never reaches its colour.
        tmrSettle_.setRunMode(fw::Timer::RunModes::Off);
        pending_ = false;
        App *app = App::existing();
        if (!app)
            return;
        frmMain &w = app->mainWindow();
        FormattingFacet &formatting = facets::formatting(w);
        // Must be worked out before setColor overwrites the panel's colour.
        const bool changed = normalise(color()) != openedColour_;
        // The panel shows the colour put back when it opens again; hidden, it applies nothing.
        setColor(openedColour_);
        if (formatting.textColourType != LectavoMod::ColourType::DocumentFont) {
            if (changed) {
                // The examples and prediction settings followed the picks at once, so the old
                // colour takes the same route back; the flush then finishes it without waiting for
                // the timer.
                apply(openedColour_);
                flushPending();
            }
            return;
        }
        const FormattingFacet::DocumentApplication &target = formatting.fontColourApplication;
        if (documentColoured_) {
            documentColoured_ = false;
            formatting.FontColour(openedColour_, target);
        }
        if (!target.name.isEmpty())
            facets::readingClipboard(w).SwitchToApp(target.name);
    });
}

// Gives black and white one form each, so that later comparisons match. For example, 0x00FEFEFE
// becomes 0x01FFFFFF, which the homophone case in apply then turns away as white. All other values
// pass unchanged.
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
    // The opener sets the start colour while the panel may still be hidden.
    if (Visible())
        apply(normalise(color()));
}

// Expects a normalised colour, since its comparisons are exact. A refused pick returns before
// anything is changed, so the previous colour and any pick still pending stand.
void MyNSColorPanelMBS::apply(fw::Color picked)
{
    fw::guard("MyNSColorPanelMBS.Changed", [&] {
        App *app = App::existing();
        if (!app)
            return;
        frmMain &w = app->mainWindow();
        using Type = LectavoMod::ColourType;
        // Work left from reports for another colour is done first.
        if (pending_ && pendingType_ != facets::formatting(w).textColourType)
            flushPending();
        // Keeps only the newest colour and restarts the timer, so a drag through many colours ends
        // in one flush once the reports pause.
        auto later = [&] {
            pending_ = true;
            pendingType_ = facets::formatting(w).textColourType;
            pendingColour_ = picked;
            tmrSettle_.setRunMode(fw::Timer::RunModes::Single);
            tmrSettle_.Reset();
        };
        switch (facets::formatting(w).textColourType) {
        case Type::DocumentFont:
            later();
            break;
        case Type::HighlightText:
            // Text and background of the reading highlight never become the same colour.
            if (picked == facets::highlightControls(w).rctTextColour.FillColor().value())
                return;
            facets::highlightControls(w).lblHighlightExample.setTextColor(picked);
            later();
            break;
        case Type::Homophone:
            // White marks nothing.
            if (picked == fw::Color(0x01FFFFFFu))
                return;
            facets::checkControls(w).lblHomophoneExample.setTextColor(picked);
            later();
            break;
        case Type::PredictText: {
            // The appearance at the moment of the pick chooses which pair is compared and written;
            // the other appearance keeps its colours.
            const bool dark = fw::isDarkMode();
            if (picked
                == (dark ? facets::predictionSettings(w).predictionBackgroundColourDM
                         : facets::predictionSettings(w).predictionBackgroundColour))
                return;
            // Raised only after the comparison, so a refused pick does not count as a change.
            facets::predictionWindow(w).predictionColourChanged = true;
            (dark ? facets::predictionSettings(w).predictionForegroundColourDM
                  : facets::predictionSettings(w).predictionForegroundColour)
                = picked;
            facets::predictControls(w).lblPredictExample.setTextColor(picked);
            break;
        }
        // Mirrors the text case: the background is checked against the foreground of the same
        // appearance, so neither can be picked to match the other.
        case Type::PredictBack: {
            const bool dark = fw::isDarkMode();
            if (picked
                == (dark ? facets::predictionSettings(w).predictionForegroundColourDM
                         : facets::predictionSettings(w).predictionForegroundColour))
                return;
            facets::predictionWindow(w).predictionColourChanged = true;
            (dark ? facets::predictionSettings(w).predictionBackgroundColourDM
                  : facets::predictionSettings(w).predictionBackgroundColour)
                = picked;
            facets::predictControls(w).rctPredictColour.setFillColor(picked);
            break;
        }
        }
    });
}
