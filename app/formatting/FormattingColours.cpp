// The colour settings: the settings pane's colour buttons and example boxes, the colour panel's
// placement beside the main window (under the toolbar's Font button for the document's font
// colour), and the palette's placement for the reading highlight's background. The panel's
// reports are applied by MyNSColorPanelMBS to the colour textColourType names. Main thread
// only.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LectavoMenu.h"
#include "core/MyNSColorPanelMBS.h"
#include "formatting/FormattingFacet.h"
#include "formatting/frmColour.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Screens.h"
#include "reading/ToolbarFacet.h"

#include <QCursor>

namespace {

using Type = LectavoMod::ColourType;

// The screen that holds the main window's top-left corner.
fw::DesktopDisplay mainScreen(frmMain &w)
{
    const fw::Rect b = facets::window(w).Bounds();
    return fw::DesktopDisplay::DisplayAt(
        int(GlobalMod::WhichScreen(std::int64_t(b.Left), std::int64_t(b.Top))));
}

// Beside the main window: to its right, or to its left when a window of width would pass the
// right edge of the main window's screen.
std::int64_t besideMainWindow(frmMain &w, std::int64_t width)
{
    const fw::Rect b = facets::window(w).Bounds();
    const fw::DesktopDisplay screen = mainScreen(w);
    const double mainRight = b.Left + b.Width;
    if (screen.Left + screen.Width < mainRight + double(width))
        return std::int64_t(b.Left) - width - 1;
    return std::int64_t(mainRight) + 1;
}

}  // namespace

void FormattingFacet::ShowColourPicker(
    LectavoMod::ColourType type, const QString &title, fw::Color startColour)
{
    fw::guard("frmMain.ShowColourPicker", [&] {
        frmMain &w = self();
        if (!cPanel)
            throw fw::NilObjectError(QStringLiteral("no colour panel"));
        const fw::Rect main = links.window.Bounds();
        // What the panel's last reports left waiting belongs to the colour it was open for.
        cPanel->flushPending();
        textColourType = type;
        // The panel is about to take the front: the document meant is the one in front now.
        if (type == Type::DocumentFont)
            fontColourApplication = FrontDocumentApplication();
        if (type == Type::DocumentFont)
            cPanel->setLeft(int(links.toolbar.GetLeftOfToolbarButtonNumber(FontButtonNumber())));
        else
            cPanel->setLeft(int(besideMainWindow(w, cPanel->Width())));
        cPanel->setHeight(int(main.Height));
        cPanel->setTitle(title);
        // Counted upwards from the main display's bottom to the panel's lower edge, so the
        // panel's top stands level with the main window's (10 points lower for the font).
        const int firstScreenHeight = fw::DesktopDisplay::DisplayAt(0).Height;
        int top = firstScreenHeight - int(main.Top) - cPanel->Height();
        if (type == Type::DocumentFont)
            top -= 10;
        cPanel->setTopFromBottom(top);
        // The start colour set on a panel still showing would count as the user's pick.
        if (cPanel->Visible())
            cPanel->Close();
        cPanel->setColor(type == Type::DocumentFont ? lastFontColour : startColour);
        cPanel->opened();
        cPanel->Show();
    });
}

void FormattingFacet::ShowFontColour()
{
    fw::guard("frmMain.ShowFontColour", [&] {
        ShowColourPicker(Type::DocumentFont, App::strColour(), fw::Color(0));
    });
}

void FormattingFacet::ChangeHighlightTextColour()
{
    fw::guard("frmMain.ChangeHighlightTextColour", [&] {
        ShowColourPicker(Type::HighlightText, App::strTextColour(),
            links.highlightControls.lblHighlightExample.TextColor().value());
    });
}

void FormattingFacet::ChangeHomophoneColour()
{
    fw::guard("frmMain.ChangeHomophoneColour", [&] {
        ShowColourPicker(Type::Homophone, App::strTextColour(),
            links.checkControls.lblHomophoneExample.TextColor().value());
    });
}

void FormattingFacet::ChangePredictTextColour()
{
    fw::guard("frmMain.ChangePredictTextColour", [&] {
        ShowColourPicker(Type::PredictText, App::strTextColour(),
            fw::isDarkMode() ? links.predictionSettings.predictionForegroundColourDM
                             : links.predictionSettings.predictionForegroundColour);
    });
}

void FormattingFacet::ChangePredictBackColour()
{
    fw::guard("frmMain.ChangePredictBackColour", [&] {
        ShowColourPicker(Type::PredictBack, App::strBackColour(),
            fw::isDarkMode() ? links.predictionSettings.predictionBackgroundColourDM
                             : links.predictionSettings.predictionBackgroundColour);
    });
}

void FormattingFacet::ChangeHighlightBackColour()
{
    fw::guard("frmMain.ChangeHighlightBackColour", [&] {
        frmMain &w = self();
        // Before the palette is touched: its opening reads the mode.
        highlightLocation = LectavoMod::HighlightLocations::ReadingHighlight;
        frmColour &palette = frmColour::get();
        // Placed again once shown: the window's frame is known only then.
        for (int pass = 0; pass < 2; ++pass) {
            fw::Rect bounds = palette.Bounds();
            bounds.Left = double(besideMainWindow(w, std::int64_t(bounds.Width)));
            // Level with the settings pane's highlight example.
            bounds.Top
                = links.window.Bounds().Top + double(links.highlightControls.rctTextColour.Top());
            palette.setBounds(bounds);
            palette.Show();
        }
    });
}

void FormattingFacet::popUpExampleMenu(LectavoMod::ExampleBoxType box)
{
    exampleBoxClicked = box;
    const bool highlight = box == LectavoMod::ExampleBoxType::HighlightExample;
    fw::DesktopMenuItem *foreground
        = App::shared().menu().FindItem(QStringLiteral("mnuChangeForeground"));
    fw::DesktopMenuItem *background
        = App::shared().menu().FindItem(QStringLiteral("mnuChangeBackground"));
    fw::DesktopMenuItem *source
        = App::shared().menu().FindItem(QStringLiteral("mnuPopupForeBackColours"));
    if (!foreground || !background || !source)
        throw fw::NilObjectError(QStringLiteral("no colour pop-up menu"));
    foreground->setText(highlight ? links.highlightControls.btnChangeTextColour.Caption()
                                  : links.predictControls.btnChangePredictTextColour.Caption());
    background->setText(highlight ? links.highlightControls.btnChangeBackColour.Caption()
                                  : links.predictControls.btnChangePredictBackColour.Caption());
    // The reading highlight's background is offered only while it is shown.
    background->setVisible(
        highlight ? links.highlightControls.btnChangeBackColour.Enabled() : true);
    const std::unique_ptr<fw::DesktopMenuItem> copy = source->Clone();
    copy->setVisible(true);  // the source stays hidden in the menu bar; its copy shows
    const QPoint at = QCursor::pos();
    copy->PopUp(at.x(), at.y());
}

bool FormattingFacet::rctTextColour_MouseDown()
{
    fw::guard("frmMain.rctTextColour.MouseDown", [&] {
        popUpExampleMenu(LectavoMod::ExampleBoxType::HighlightExample);
    });
    return false;
}

bool FormattingFacet::rctPredictColour_MouseDown()
{
    fw::guard("frmMain.rctPredictColour.MouseDown", [&] {
        popUpExampleMenu(LectavoMod::ExampleBoxType::PredictExample);
    });
    return false;
}

void FormattingFacet::connectColourControls()
{
    links.highlightControls.btnChangeTextColour.Pressed = [this] {
        ChangeHighlightTextColour();
    };
    links.highlightControls.btnChangeBackColour.Pressed = [this] {
        ChangeHighlightBackColour();
    };
    links.checkControls.btnHomophoneColour.Pressed = [this] {
        ChangeHomophoneColour();
    };
    links.predictControls.btnChangePredictTextColour.Pressed = [this] {
        ChangePredictTextColour();
    };
    links.predictControls.btnChangePredictBackColour.Pressed = [this] {
        ChangePredictBackColour();
    };
    links.checkControls.rctHomophoneExample.MouseDown = [this](int, int) {
        ChangeHomophoneColour();
        return false;
    };
    links.highlightControls.rctTextColour.MouseDown = [this](int, int) {
        return rctTextColour_MouseDown();
    };
    links.predictControls.rctPredictColour.MouseDown = [this](int, int) {
        return rctPredictColour_MouseDown();
    };
}
