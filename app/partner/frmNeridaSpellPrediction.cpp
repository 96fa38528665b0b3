// The partner suggestion window: its layout, place and size, its two looks, showing and
// parking, the filling by LoadUI, and the list's and buttons' handlers.
#include "partner/frmNeridaSpellPrediction.h"

#include "analytics/GoogleAnalyticsMod.h"
#include "checking/SpellingMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "input/HotKeysFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaModTexts.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/ControlLooks.h"
#include "platform/framework/Error.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Screens.h"
#include "platform/framework/SpecialFolder.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionWindowFacet.h"
#include "reading/SpeakingFacet.h"

#include <memory>

namespace frmNeridaSpellPrediction {

namespace {

using NeridaMod::HelperWindowTypes;

// Each pair serves both the band above the list and the hovered row, so changing a value here
// changes both. The spelling pair also fills the button strip.
const fw::Color kPredictionDark = fw::Color::RGB(0x54, 0x7A, 0x99);
const fw::Color kPredictionLight = fw::Color::RGB(0x78, 0xAC, 0xD6);
const fw::Color kSpellingDark = fw::Color::RGB(0x61, 0x83, 0x53);
const fw::Color kSpellingLight = fw::Color::RGB(0x8B, 0xBB, 0x75);

// Holds the one window of this namespace. The pointer is null until instance() first fills it and
// again after reset(), and it may also point to a window already closed, so callers test for both.
std::unique_ptr<Window> &slot()
{
    static std::unique_ptr<Window> window;
    return window;
}

// Runs inside the constructor's initialiser list, so it may touch only the base window part of w;
// members declared after the button being built do not exist yet. The top of 187 matches the
// strip's starting top, and ResizeForm later moves both together.
fw::DesktopCanvas &stripButton(
    Window &w, const char *name, std::int64_t left, const char *picture, const QString &tip)
{
    auto &c = w.PlaceControl<fw::DesktopCanvas>(QLatin1String(name), left, 187, 32, 32);
    c.setBackdrop(fw::Picture::Named(QLatin1String(picture)));
    c.setTooltip(tip);
    c.setTransparent(true);
    c.setAllowTabStop(false);
    c.setLockLeft(true);
    c.setLockTop(true);
    return c;
}

bool bothHoverOptions()
{
    frmMain &m = facets::mainWindow();
    return facets::speechControls(m).chkHover.Value()
        && facets::speechControls(m).chkHoverSafari.Value();
}

}  // namespace

// Members are initialised in the order the class declares them, not in the order of this list. The
// positions given here are starting values: ResizeForm recomputes the list's height and the places
// of the strip and buttons from the number of words.
Window::Window()
    : fw::DesktopWindow(Kinds::GlobalFloating)
    , lstSuggestions(
          PlaceControl<fw::DesktopListBox>(QStringLiteral("lstSuggestions"), 0, 0, kWidth, kHeight))
    , rctSpellControls(PlaceControl<fw::DesktopRectangle>(
          QStringLiteral("rctSpellControls"), 0, 187, kWidth, kStripHeight))
    , cnvSkip(stripButton(
          *this, "cnvSkip", 110, "nerida_spellcheck_skip", NeridaMod::strNRSpellingSkip()))
    , cnvReplace(stripButton(*this, "cnvReplace", 59, "nerida_spellcheck_replace",
          NeridaMod::strNRSpellingCreateRule()))
    , cnvAdd(
          stripButton(*this, "cnvAdd", 12, "nerida_spellcheck_add", NeridaMod::strNRSpellingAdd()))
{
    setTitle(QString());
    setWidth(kWidth);
    setHeight(kHeight);
    setMinimumWidth(150);
    setMinimumHeight(40);
    setMaximumWidth(32000);
    setMaximumHeight(32000);
    setResizeable(true);
    setHasCloseButton(true);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    // Opening the window leaves it unseen; it appears when ShowToUser calls Show.
    setVisibleOnOpen(false);
    setBackgroundColor(fw::ColorGroup(fw::Color::RGB(0xEA, 0xEA, 0xEA)));
    setHasBackgroundColor(true);
    setMenuBar(GlobalMod::programMenuBar());

    tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
    tmrLaunch.Action = [this] {
        tmrLaunch_Action();
    };
    tmrEcho.setRunMode(fw::Timer::RunModes::Off);
    tmrEcho.Action = [this] {
        tmrEcho_Action();
    };

    lstSuggestions.setColumnCount(2);
    lstSuggestions.setColumnWidths(QStringLiteral("40,*"));
    lstSuggestions.setHasHeader(false);
    lstSuggestions.setFontName(QStringLiteral("System"));
    lstSuggestions.setHasVerticalScrollbar(true);
    lstSuggestions.setHasHorizontalScrollbar(false);
    lstSuggestions.setHasBorder(true);
    lstSuggestions.setHasFocusRing(true);
    lstSuggestions.setLockLeft(true);
    lstSuggestions.setLockTop(true);
    lstSuggestions.setLockRight(true);
    // Called directly, so the font size and row height are in place before the list gets its first
    // row.
    lstSuggestions_Opening();
    lstSuggestions.MouseMove = [this](int x, int y) {
        lstSuggestions_MouseMove(x, y);
    };
    lstSuggestions.MouseExit = [this] {
        lstSuggestions_MouseExit();
    };
    lstSuggestions.PaintCellBackground = [this](fw::Graphics &g, int row, int column) {
        return lstSuggestions_PaintCellBackground(g, row, column);
    };
    fw::setCellTextColour(lstSuggestions, [this](int row, int) {
        return rowText(row);
    });
    lstSuggestions.CellPressed = [this](int row, int column, int x, int y) {
        return lstSuggestions_CellPressed(row, column, x, y);
    };

    rctSpellControls.setBorderThickness(0);
    rctSpellControls.setBorderColor(fw::ColorGroup(fw::Color::Black()));
    rctSpellControls.setCornerSize(0);
    rctSpellControls.setFillColor(fw::ColorGroup(fw::Color::RGB(0x8B, 0xDA, 0x73)));
    rctSpellControls.setLockLeft(true);
    rctSpellControls.setLockTop(true);
    rctSpellControls.setLockRight(true);
    // The buttons belong to the strip because ResizeForm switches the visibility of the strip
    // alone, not of each button.
    for (fw::DesktopCanvas *c : { &cnvSkip, &cnvReplace, &cnvAdd })
        c->setParent(&rctSpellControls);
    rctSpellControls.setVisible(false);
    cnvSkip.MouseDown = [this](int x, int y) {
        return cnvSkip_MouseDown(x, y);
    };
    cnvReplace.MouseDown = [this](int x, int y) {
        return cnvReplace_MouseDown(x, y);
    };
    cnvAdd.MouseDown = [this](int x, int y) {
        return cnvAdd_MouseDown(x, y);
    };
}

Window::~Window() = default;

// Leaves the first placing to a one-shot timer, so LaunchMethod runs from the timer's action and
// not inside the opening event.
void Window::Opening()
{
    fw::guard("frmNeridaSpellPrediction.Opening", [&] {
        tmrLaunch.setRunMode(fw::Timer::RunModes::Single);
    });
}

// Turns an ordinary close into parking: the place and size are saved, the window is hidden and the
// work it was showing is ended, while the object stays for the next LoadUI. The close goes through
// when the application quits or when CloseForGood or reset has set appClosing.
bool Window::CancelClosing(bool appQuitting)
{
    return fw::guard(
        "frmNeridaSpellPrediction.CancelClosing",
        [&] {
            if (appQuitting || appClosing)
                return false;
            frmMain &m = facets::mainWindow();
            // A left edge at or beyond screenWidth means the window is parked. With a screenWidth
            // of 1440, HideFromUser puts it at 1540; saving that would bring the window back off
            // screen. Parking leaves the other three values alone, so they need no test.
            if (Left() < facets::prediction(m).screenWidth)
                facets::predictionSettings(m).frmPredictLeft = Left();
            facets::predictionSettings(m).frmPredictTop = Top();
            facets::predictionSettings(m).frmPredictWidth = Width();
            facets::predictionSettings(m).frmPredictHeight = Height();
            // Has to follow the saving above, because it overwrites Left.
            HideFromUser();
            if (currentWindowType == HelperWindowTypes::Prediction
                && facets::prediction(m).bPredicting)
                facets::prediction(m).PressPrediction(false);
            // Closing during a check of existing text ends that check, so the word's highlight is
            // removed and the check recorded as complete. The other two window types have no such
            // check to end.
            if (currentWindowType == HelperWindowTypes::SpellingCheckItem) {
                SpellingMod::UnhighlightCurrentWord();
                SpellingMod::RecordSpellcheckComplete();
            }
            SpellingMod::checkingAWord = false;
            // True cancels the close and keeps the window alive.
            return true;
        },
        false);
}

// Saves where the user drags the window. Moves made by ShowToUser and LaunchMethod are left out
// through loading, and the move to the parking place through the test on Left.
void Window::Moved()
{
    fw::guard("frmNeridaSpellPrediction.Moved", [&] {
        frmMain &m = facets::mainWindow();
        if (loading || Left() >= facets::prediction(m).screenWidth)
            return;
        App::shared().localWindowMoved = true;
        facets::predictionSettings(m).frmPredictLeft = Left();
        facets::predictionSettings(m).frmPredictTop = Top();
    });
}

// Lays the window out while it is being dragged; the size is saved later, in Resized.
void Window::Resizing()
{
    fw::guard("frmNeridaSpellPrediction.Resizing", [&] {
        if (!loading)
            ResizeForm();
    });
}

void Window::Resized()
{
    fw::guard("frmNeridaSpellPrediction.Resized", [&] {
        frmMain &m = facets::mainWindow();
        // A display was added or removed. The screen properties are refreshed before parking,
        // since HideFromUser works out the parking place from screenWidth. Nothing is saved on
        // this path, and it is taken even while loading is set.
        if (facets::prediction(m).currentScreenCount != fw::DesktopDisplay::DisplayCount()) {
            facets::prediction(m).SetScreenProperties();
            HideFromUser();
            return;
        }
        if (loading)
            return;
        // The layout comes before the saving, so the stored height is the one ResizeForm settled
        // on, not the one the user dragged to.
        ResizeForm();
        if (Left() < facets::prediction(m).screenWidth) {
            facets::predictionSettings(m).frmPredictWidth = Width();
            facets::predictionSettings(m).frmPredictHeight = Height();
        }
    });
}

// Derives the window's height from the number of words, so a height set by the user or from the
// settings does not last; the width is kept and passed on to the list and the strip. From top to
// bottom the window holds the band, the list and, for both spelling types, the strip.
void Window::ResizeForm()
{
    fw::guard("frmNeridaSpellPrediction.ResizeForm", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmNeridaSpellPrediction.ResizeForm"));
        // An empty list still counts as one row, which keeps the window from shrinking to its band
        // and strip.
        const std::int64_t n = std::max<std::int64_t>(1, wordsToDisplay.size());
        lstSuggestions.setWidth(Width());
        lstSuggestions.setTop(kBand);
        std::int64_t listHeight = n * kRowHeight;
        // Five words fill five rows without a scrollbar; eight words also get five rows, and the
        // scrollbar reaches the other three.
        if (n > 5) {
            listHeight = 5 * kRowHeight;
            lstSuggestions.setHasVerticalScrollbar(true);
        } else {
            lstSuggestions.setHasVerticalScrollbar(false);
        }
        lstSuggestions.setHeight(listHeight);
        // Predictions have no buttons, so the window ends right below the list.
        if (currentWindowType == HelperWindowTypes::Prediction) {
            setHeight(listHeight + kBand);
            rctSpellControls.setVisible(false);
            return;
        }
        const std::int64_t stripWidth = Width();
        rctSpellControls.setTop(listHeight + kBand);
        rctSpellControls.setWidth(stripWidth);
        setHeight(listHeight + kStripHeight + kBand);
        rctSpellControls.setVisible(true);
        // The buttons keep their place within the strip.
        for (fw::DesktopCanvas *c : { &cnvSkip, &cnvReplace, &cnvAdd })
            c->setTop(rctSpellControls.Top());
        cnvAdd.setLeft(12);
        // Centres the button, dropping any fraction. With a strip 201 wide and a button 32 wide,
        // 100.5 - 16 gives 84.5 and so 84; the skip button then goes to 201 - 32 - 12 = 157.
        cnvReplace.setLeft(std::int64_t(double(stripWidth) / 2 - double(cnvReplace.Width()) / 2));
        cnvSkip.setLeft(stripWidth - cnvSkip.Width() - 12);
    });
}

// The band is simply the window's own background showing above the list, which starts at kBand.
// The strip's fill is left alone in the prediction look because ResizeForm hides the strip there.
void Window::SetTitlebarColour(bool predictionLook)
{
    fw::guard("frmNeridaSpellPrediction.SetTitlebarColour", [&] {
        const bool dark = fw::isDarkMode();
        const fw::Color band = predictionLook ? (dark ? kPredictionDark : kPredictionLight)
                                              : (dark ? kSpellingDark : kSpellingLight);
        setBackgroundColor(fw::ColorGroup(band));
        if (!predictionLook)
            rctSpellControls.setFillColor(fw::ColorGroup(band));
    });
}

void Window::HideFromUser()
{
    fw::guard("frmNeridaSpellPrediction.HideFromUser", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmNeridaSpellPrediction.HideFromUser"));
        hiddenFromUser = true;
        // With nothing to pick, the function keys go back to the applications.
        facets::hotKeys().GrabSuggestionKeys(false);
        // If this move raises Moved, the handler ignores it, because Left is now beyond
        // screenWidth; the saved place survives for ShowToUser to restore.
        setLeft(facets::prediction().screenWidth + 100);
        // A window manager may bring a window beyond the displays back on screen.
        Hide();
        GlobalMod::DebugPrint(
            QStringLiteral("HIDE Predict window left = ") + QString::number(Left()));
    });
}

// Rebuilds the list from wordsToDisplay and currentWindowType, so LoadUI sets both before calling
// it. While loading is true, Moved, Resizing and Resized do not treat the changes made here as the
// user's.
void Window::ShowToUser()
{
    try {
        loading = true;
        GlobalMod::DebugPrint(QStringLiteral("frmNeridaSpellPrediction.ShowToUser"));
        lstSuggestions.RemoveAllRows();
        GlobalMod::DebugPrint(
            QStringLiteral("NERIDA SUGGESTIONS: ") + wordsToDisplay.join(u", "_qs));
        const bool prediction = currentWindowType == HelperWindowTypes::Prediction;
        // The first five predictions are labelled F1 to F5, row 0 being F1 and row 4 F5, to match
        // the keys grabbed below. Later predictions and all spelling rows have an empty label. The
        // word itself goes in column 1, where the hover and press handlers read it back.
        for (qsizetype i = 0; i < wordsToDisplay.size(); ++i) {
            lstSuggestions.AddRow(QStringList {
                prediction && i <= 4 ? QStringLiteral(" F") + QString::number(i + 1) : QString(),
                QString() });
            lstSuggestions.setCellTextAt(
                lstSuggestions.LastAddedRowIndex(), 1, wordsToDisplay.at(i));
        }
        // Set for both spelling types, cleared for predictions.
        SpellingMod::checkingAWord = !prediction;
        // Spelling rows carry no key label, so their first column shrinks to a thin margin.
        lstSuggestions.setColumnWidths(prediction ? QStringLiteral("40,*") : QStringLiteral("5,*"));
        frmMain &m = facets::mainWindow();
        setBackgroundColor(fw::ColorGroup(fw::isDarkMode()
                ? facets::predictionSettings(m).predictionBackgroundColourDM
                : facets::predictionSettings(m).predictionBackgroundColour));
        facets::predictionWindow(m).predictionColourChanged = false;
        setTop(facets::predictionSettings(m).frmPredictTop);
        setLeft(facets::predictionSettings(m).frmPredictLeft);
        Show();
        ResizeForm();
        // Comes after the background set above, so the band colour is the one that stays.
        SetTitlebarColour(prediction);
        hiddenFromUser = false;
        // Predictions are picked with F1 to F5 in every application while they show.
        facets::hotKeys(m).GrabSuggestionKeys(prediction && Visible());
        GlobalMod::DebugPrint(QStringLiteral("SHOW Predict/spelling window left = ")
            + QString::number(Left()) + QStringLiteral(" Top = ") + QString::number(Top())
            + QStringLiteral(" Visible = ")
            + (Visible() ? QStringLiteral("True") : QStringLiteral("False")));
        loading = false;
    } catch (...) {
        // The flag is cleared on failure too; left true, it would stop later moves and sizes from
        // being saved and the layout from following a resize.
        fw::detail::reportCurrentException("frmNeridaSpellPrediction.ShowToUser");
        loading = false;
    }
}

// Gives the window its saved size and then parks it, ready for the first LoadUI. The flag keeps
// these programmatic changes from being written back as the user's.
void Window::LaunchMethod()
{
    fw::guard("frmNeridaSpellPrediction.LaunchMethod", [&] {
        loading = true;
        SetTitlebarColour(true);
        frmMain &m = facets::mainWindow();
        setLeft(facets::predictionSettings(m).frmPredictLeft);
        setTop(facets::predictionSettings(m).frmPredictTop);
        setWidth(facets::predictionSettings(m).frmPredictWidth);
        setHeight(facets::predictionSettings(m).frmPredictHeight);
        facets::predictionWindow(m).predictionColourChanged = true;
        HideFromUser();
        loading = false;
    });
}

// The way in for new words. An empty prediction list is stored but does not show the window; an
// empty spelling list does show it, since the strip's buttons are still of use without
// suggestions.
void Window::LoadUI(
    const QString &title, const QStringList &suggestions, NeridaMod::HelperWindowTypes type)
{
    fw::guard("frmNeridaSpellPrediction.LoadUI", [&] {
        setTitle(QString());
        GlobalMod::DebugPrint(
            QStringLiteral("frmNeridaSpellPrediction.LoadUI : ") + suggestions.join(u", "_qs));
        wordsToDisplay = suggestions;
        currentWindowType = type;
        // The checked word appears in quotes as the title only in this case; otherwise the title
        // stays empty.
        if (type == HelperWindowTypes::SpellingCheckItem
            && SpellingMod::currentAppFocused == LectavoMod::CurrentApplications::Other)
            setTitle(u'"' + title + u'"');
        if (type != HelperWindowTypes::Prediction || !suggestions.isEmpty())
            ShowToUser();
    });
}

void Window::tmrLaunch_Action()
{
    fw::guard("frmNeridaSpellPrediction.tmrLaunch.Action", [&] {
        LaunchMethod();
    });
}

// The option is read again here because it may have been switched off since the pointer reached
// the row. Empty text means forgetEcho has cancelled the echo.
void Window::tmrEcho_Action()
{
    fw::guard("frmNeridaSpellPrediction.tmrEcho.Action", [&] {
        frmMain &m = facets::mainWindow();
        if (facets::speechControls(m).chkHover.Value() && !textToEcho.isEmpty())
            facets::input(m).needs.SpeakIt(textToEcho, LectavoMod::VoiceStatus::HoverAndCaptions,
                true, QStringLiteral("frmNeridaSpellPrediction.tmrEcho.Action"));
    });
}

// ResizeForm multiplies the same kRowHeight to size the list, so the two must agree or rows would
// be cut off or leave a gap.
void Window::lstSuggestions_Opening()
{
    lstSuggestions.setFontSize(16);
    lstSuggestions.setDefaultRowHeight(int(kRowHeight));
}

// Acts when the pointer reaches a different row, not on each movement within one. A new row
// replaces the text waiting to be spoken, so passing quickly over several rows leaves the last one
// to be read. Row -1 clears hoverRow, so that coming back to the same row counts as new.
void Window::lstSuggestions_MouseMove(int x, int y)
{
    fw::guard("frmNeridaSpellPrediction.lstSuggestions.MouseMove", [&] {
        const int row = lstSuggestions.RowFromXY(x, y);
        if (row != hoverRow && row >= 0) {
            hoverRow = row;
            lstSuggestions.Refresh();
            frmMain &m = facets::mainWindow();
            if (facets::speechControls(m).chkHover.Visible()
                && facets::speechControls(m).chkHover.Value()) {
                textToEcho = lstSuggestions.CellTextAt(row, 1);
                facets::speaking(m).OpenVoiceAhead();  // within the rest before it is spoken
                tmrEcho.setRunMode(fw::Timer::RunModes::Single);
            }
        } else if (row == -1) {
            hoverRow = -1;
        }
    });
}

// Cancels a waiting echo twice over: the text is emptied, which tmrEcho_Action tests, and the
// timer is stopped. This happens when both hover options are on.
void Window::forgetEcho()
{
    if (!bothHoverOptions())
        return;
    textToEcho.clear();
    tmrEcho.setRunMode(fw::Timer::RunModes::Off);
}

void Window::lstSuggestions_MouseExit()
{
    fw::guard("frmNeridaSpellPrediction.lstSuggestions.MouseExit", [&] {
        hoverRow = -1;
        // The old highlight goes at once.
        lstSuggestions.Refresh();
        forgetEcho();
    });
}

// hoverRow rests at -1, so the test row >= 0 keeps a call with row -1 from being painted as
// hovered. Both spelling types share one pair of colours.
fw::Color Window::rowBackground(int row) const
{
    const bool dark = fw::isDarkMode();
    if (row == hoverRow && row >= 0) {
        if (currentWindowType == HelperWindowTypes::Prediction)
            return dark ? kPredictionDark : kPredictionLight;
        return dark ? kSpellingDark : kSpellingLight;
    }
    frmMain &m = facets::mainWindow();
    return dark ? facets::predictionSettings(m).predictionBackgroundColourDM
                : facets::predictionSettings(m).predictionBackgroundColour;
}

// Uses the same hover test as rowBackground; keep the two in step, or white text could land on the
// ordinary background.
fw::Color Window::rowText(int row) const
{
    if (row == hoverRow && row >= 0)
        return fw::Color::White();
    frmMain &m = facets::mainWindow();
    return fw::isDarkMode() ? facets::predictionSettings(m).predictionForegroundColourDM
                            : facets::predictionSettings(m).predictionForegroundColour;
}

bool Window::lstSuggestions_PaintCellBackground(fw::Graphics &g, int row, int column)
{
    (void)column;
    fw::guard("frmNeridaSpellPrediction.lstSuggestions.PaintCellBackground", [&] {
        g.setDrawingColor(rowBackground(row));
        g.FillRectangle(0, 0, g.Width(), g.Height());
    });
    // The list draws no background of its own over the one painted here.
    return true;
}

// Sends the picked word along one of two paths: a word from a check of existing text goes to
// ChangeWord, while a correction as you type or a prediction goes to CompletePrediction together
// with echoWordText.
bool Window::lstSuggestions_CellPressed(int row, int column, int x, int y)
{
    (void)column;
    (void)x;
    (void)y;
    return fw::guard(
        "frmNeridaSpellPrediction.lstSuggestions.CellPressed",
        [&] {
            GlobalMod::DebugPrint(QStringLiteral("frmNeridaSpellPrediction.lstSuggestions."
                                                 "CellPressed : ")
                + QString::number(row));
            frmMain &m = facets::mainWindow();
            // Copied out first, before the window is hidden or anything called below can refill
            // the list.
            const QString chosen = lstSuggestions.CellTextAt(row, 1);
            // Called in the spelling branches alone, so a prediction can be picked when there is
            // no check item. A missing item raises an error instead of being dereferenced.
            const auto checkItem = [] {
                if (!SpellingMod::currentCheckItem)
                    throw fw::NilObjectError(QStringLiteral("There is no check item"));
                return SpellingMod::currentCheckItem;
            };
            bool complete = true;
            switch (currentWindowType) {
            case HelperWindowTypes::SpellingCheckItem:
                HideFromUser();
                SpellingMod::ChangeWord(
                    checkItem()->word, chosen, SpellingMod::CheckItemTypes::Spelling);
                // ChangeWord has been given the word, so it must not be sent to CompletePrediction
                // as well.
                complete = false;
                break;
            case HelperWindowTypes::SpellcheckAsYouType:
                GoogleAnalyticsMod::SendGoogleAnalytics4Event(
                    QStringLiteral("SpellcheckAsYouTypeSuggestionSelected "),
                    QStringLiteral("Feature"), QStringLiteral("Spellcheck"));
                // The misspelt word plus one space is handed on as the text being completed: for
                // "teh" that is "teh ", four characters. A prediction uses echoWordText as it
                // already stands.
                facets::input(m).echoWordText = checkItem()->word + u' ';
                break;
            case HelperWindowTypes::Prediction:
                GoogleAnalyticsMod::SendGoogleAnalytics4Event(
                    QStringLiteral("PredictionSuggestionSelected"), QStringLiteral("Feature"),
                    QStringLiteral("Prediction"));
                break;
            }
            // The word chosen here is typed, whatever the prediction window holds.
            if (complete && !chosen.isEmpty())
                facets::prediction(m).CompletePrediction(chosen, facets::input(m).echoWordText);
            // Keeps the picked row from being read out after the press.
            forgetEcho();
            return true;
        },
        false);
}

bool Window::cnvSkip_MouseDown(int, int)
{
    fw::guard("frmNeridaSpellPrediction.cnvSkip.MouseDown", [&] {
        // Hiding comes before moving on, so a window shown for the next error would not be parked
        // again. It leaves currentWindowType unchanged, so the test below still holds.
        HideFromUser();
        if (currentWindowType == HelperWindowTypes::SpellingCheckItem)
            SpellingMod::MoveToNextError(true);
    });
    return false;
}

// Unlike the other two buttons, this one does not park the window itself.
bool Window::cnvReplace_MouseDown(int, int)
{
    fw::guard("frmNeridaSpellPrediction.cnvReplace.MouseDown", [&] {
        SpellingMod::AddSpellingSuggestion();
    });
    return false;
}

bool Window::cnvAdd_MouseDown(int, int)
{
    fw::guard("frmNeridaSpellPrediction.cnvAdd.MouseDown", [&] {
        HideFromUser();
        if (!SpellingMod::currentCheckItem)
            throw fw::NilObjectError(QStringLiteral("There is no check item"));
        // Done before the sound, so a missing or unplayable file costs no more than the sound.
        SpellingMod::AddFalseMisspelling(SpellingMod::currentCheckItem->word);
        const fw::FolderItem sound = fw::SpecialFolder::Library()
                                         .Child(QStringLiteral("Sounds"))
                                         .Child(QStringLiteral("Glass.aiff"));
        // PlaySound is tested before it is called because the hook may not be set.
        if (sound.Exists() && facets::input().needs.PlaySound
            && !facets::input().needs.PlaySound(sound.NativePath()))
            GlobalMod::DebugPrint(
                QStringLiteral("The sound file could not be opened. Error: ") + sound.NativePath());
    });
    return false;
}

// Creates the window on first use and replaces one that has closed. The closed window is handed
// over for later destruction, so a call coming from one of its own handlers does not delete the
// object under it.
Window &instance()
{
    auto &w = slot();
    if (!w || w->isClosed()) {
        if (w)
            fw::destroyWindowLater(std::move(w));
        w = std::make_unique<Window>();
        w->Open();
    }
    return *w;
}

// Looks without creating: null when there is no window or it has closed, where instance() would
// make a new one.
Window *existing()
{
    auto &w = slot();
    return w && !w->isClosed() ? w.get() : nullptr;
}

// Without appClosing, CancelClosing would merely park the window. The closed object stays in the
// slot, where existing() passes over it and instance() replaces it.
void CloseForGood()
{
    if (Window *w = existing()) {
        w->appClosing = true;
        w->Close();
    }
}

// Goes further than CloseForGood by emptying the slot, even if the window had closed already, so
// the next instance() starts afresh.
void reset()
{
    auto &w = slot();
    if (!w)
        return;
    w->appClosing = true;
    w->Close();
    fw::destroyWindowLater(std::move(w));
}

// Goes through instance(), so a call made before any window exists creates one and parks it.
void HideFromUser()
{
    ++hideFromUserCalls;
    instance().HideFromUser();
}

}  // namespace frmNeridaSpellPrediction
