// Where the prediction window stands and when it shows: the one-time set-up of its launch
// timer, bringing it back to its remembered left edge (or below the caret of the application
// typed into, where the accessibility service tells it) and parking it past every display, its
// colours, and remembering its place and size when the user moves, resizes or closes it. While
// it shows, the suggestion keys F1 to F5 are held for the program.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "input/HotKeysFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Screens.h"
#include "platform/macos/AccessibilityMBS.h"
#include "prediction/CaretPlacement.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionWindowFacet.h"
#include "prediction/frmPrediction.h"

#include <cmath>

namespace {

// Real bounds are remembered with the fraction dropped.
std::int64_t whole(double value)
{
    return std::int64_t(std::trunc(value));
}

}  // namespace

bool frmPrediction::PicturesOn()
{
    const fw::DesktopCheckBox &box = facets::predictControls().chkPredictShowPictures;
    return box.Visible() && box.Value();
}

void frmPrediction::ApplyPictureVisibility()
{
    const bool on = PicturesOn();
    for (int i = 0; i < kRows; ++i)
        cnvSuggestionPicture(i).setVisible(on);
}

void frmPrediction::ApplyColours()
{
    const frmMain &m = facets::mainWindow();
    for (int i = 0; i < kRows; ++i) {
        const bool dark = fw::isDarkMode();
        const fw::ColorGroup fill(dark ? facets::predictionSettings(m).predictionBackgroundColourDM
                                       : facets::predictionSettings(m).predictionBackgroundColour);
        const fw::ColorGroup text(dark ? facets::predictionSettings(m).predictionForegroundColourDM
                                       : facets::predictionSettings(m).predictionForegroundColour);
        rctPrediction(i).setFillColor(fill);
        lblF(i).setTextColor(text);
        lblFSuggestion(i).setTextColor(text);
    }
    const bool dark = fw::isDarkMode();
    lblMore().setTextColor(
        fw::ColorGroup(dark ? facets::predictionSettings(m).predictionForegroundColourDM
                            : facets::predictionSettings(m).predictionForegroundColour));
    setBackgroundColor(
        fw::ColorGroup(dark ? facets::predictionSettings(m).predictionBackgroundColourDM
                            : facets::predictionSettings(m).predictionBackgroundColour));
}

void frmPrediction::placeByCode(const fw::Rect &bounds)
{
    struct Placing
    {
        bool &flag;
        explicit Placing(bool &f)
            : flag(f)
        {
            flag = true;
        }
        ~Placing() { flag = false; }
    } placing(placingByCode_);
    setBounds(bounds);
}

std::optional<fw::Rect> frmPrediction::besideTheCaret(double width, double height)
{
    const std::optional<QRect> caret = macos::AccessibilityMBS::backend()->focusedCaretRect();
    if (!caret)
        return std::nullopt;
    std::vector<fw::DesktopDisplay> displays;
    for (int i = 0; i < fw::DesktopDisplay::DisplayCount(); ++i)
        displays.push_back(fw::DesktopDisplay::DisplayAt(i));
    const prediction::CaretOnDisplay at = prediction::CaretInPoints(*caret, displays);
    const fw::DesktopDisplay &d = displays[std::size_t(at.display)];
    return prediction::BesideCaret(at.caret, width, height,
        QRect(d.AvailableLeft, d.AvailableTop, d.AvailableWidth, d.AvailableHeight));
}

void frmPrediction::Event_Opening()
{
    fw::guard("frmPrediction.Opening", [&] {
        tmrLaunch().setRunMode(fw::Timer::RunModes::Single);
    });
}

void frmPrediction::tmrLaunch_Action()
{
    fw::guard("frmPrediction.tmrLaunch.Action", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmPrediction.tmrLaunch.Action"));
        loading = true;
        const frmMain &m = facets::mainWindow();
        placeByCode(fw::Rect { double(facets::predictionSettings(m).frmPredictLeft),
            double(facets::predictionSettings(m).frmPredictTop),
            double(facets::predictionSettings(m).frmPredictWidth),
            double(facets::predictionSettings(m).frmPredictHeight) });
        // The window floats above the windows of every application by its kind; its frame
        // is the window manager's, so the rows start below the strip at the top of the
        // content as they would under a see-through title bar.
        ApplyColours();
        ApplyPictureVisibility();
        ResizeForm();
        setVisible(true);
        shownOnce_ = true;
        // The frame's margins are known only once the window shows: the remembered bounds
        // are the outer ones, so they are applied again with the frame.
        const fw::Rect remembered { double(facets::predictionSettings(m).frmPredictLeft),
            double(facets::predictionSettings(m).frmPredictTop),
            double(facets::predictionSettings(m).frmPredictWidth),
            double(facets::predictionSettings(m).frmPredictHeight) };
        if (!(Bounds() == remembered)) {
            placeByCode(remembered);
            ResizeForm();
        }
        HideFromUser();
        loading = false;
    });
}

void frmPrediction::ShowToUser()
{
    fw::guard("frmPrediction.ShowToUser", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmPrediction.ShowToUser"));
        frmMain &m = facets::mainWindow();
        if (facets::predictionWindow(m).predictionColourChanged)
            ApplyColours();
        facets::predictionWindow(m).predictionColourChanged = false;
        ApplyPictureVisibility();
        fw::Rect bounds = Bounds();
        bounds.Left = double(facets::predictionSettings(m).frmPredictLeft);
        if (const std::optional<fw::Rect> beside = besideTheCaret(bounds.Width, bounds.Height)) {
            bounds = *beside;
            followingCaret_ = true;
        } else if (followingCaret_) {
            // Back at the user's place, top included, which the caret's place had changed.
            bounds.Top = double(facets::predictionSettings(m).frmPredictTop);
            followingCaret_ = false;
        }
        placeByCode(bounds);
        // Back from parking: shown again where it now stands, without being activated. Before
        // the launch has shown it, it stays invisible.
        if (shownOnce_ && !Visible())
            Show();
        ResizeForm();
        hiddenFromUser = false;
        // While suggestions show, F1 to F5 are the program's in every application: one that
        // acts on a function key itself (Help on F1) would otherwise take it first.
        facets::hotKeys(m).GrabSuggestionKeys(Visible());
        GlobalMod::DebugPrint(QStringLiteral("SHOW Predict window left = %1 Visible = %2")
                                  .arg(whole(Bounds().Left))
                                  .arg(QLatin1String(Visible() ? "True" : "False")));
    });
}

void frmPrediction::HideFromUser()
{
    fw::guard("frmPrediction.HideFromUser", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmPrediction.HideFromUser"));
        hiddenFromUser = true;
        // With nothing to pick, the function keys go back to the applications.
        facets::hotKeys().GrabSuggestionKeys(false);
        fw::Rect bounds = Bounds();
        bounds.Left = double(facets::prediction().screenWidth + 100);
        // A window manager keeps part of a window it manages on the screen however far the
        // window is sent, and reports that place back. So the window leaves the screen first
        // and is then parked, where nothing moves it.
        if (Visible())
            Hide();
        placeByCode(bounds);
        GlobalMod::DebugPrint(
            QStringLiteral("HIDE Predict window left = %1").arg(whole(Bounds().Left)));
    });
}

bool frmPrediction::Event_CancelClosing(bool applicationQuitting)
{
    return fw::guard(
        "frmPrediction.CancelClosing",
        [&] {
            if (applicationQuitting || appClosing)
                return false;
            frmMain &m = facets::mainWindow();
            const fw::Rect bounds = Bounds();
            // Where it stands by the caret is no place the user chose.
            if (!followingCaret_) {
                if (bounds.Left < double(facets::prediction(m).screenWidth))
                    facets::predictionSettings(m).frmPredictLeft = whole(bounds.Left);
                facets::predictionSettings(m).frmPredictTop = whole(bounds.Top);
            }
            facets::predictionSettings(m).frmPredictWidth = whole(bounds.Width);
            facets::predictionSettings(m).frmPredictHeight = whole(bounds.Height);
            HideFromUser();
            return true;
        },
        false);
}

void frmPrediction::Event_Moved()
{
    // The program's own placing (the launch, ShowToUser, HideFromUser) is not a move by the
    // user: it must neither mark a local move, which swallows the user's next click
    // elsewhere, nor overwrite the remembered place.
    if (placingByCode_)
        return;
    fw::guard("frmPrediction.Moved", [&] {
        frmMain &m = facets::mainWindow();
        fw::Rect bounds = Bounds();
        // No one moves a parked window off the screen: this is the window system reporting,
        // late, where it showed the window before it was parked. The window goes back to its
        // parked place, and nothing is remembered.
        if (hiddenFromUser && !Visible()) {
            if (bounds.Left != double(facets::prediction(m).screenWidth + 100)) {
                bounds.Left = double(facets::prediction(m).screenWidth + 100);
                placeByCode(bounds);
            }
            return;
        }
        if (loading || bounds.Left >= double(facets::prediction(m).screenWidth))
            return;
        App::shared().localWindowMoved = true;
        facets::predictionSettings(m).frmPredictLeft = whole(bounds.Left);
        facets::predictionSettings(m).frmPredictTop = whole(bounds.Top);
    });
}

void frmPrediction::Event_Resized()
{
    fw::guard("frmPrediction.Resized", [&] {
        frmMain &m = facets::mainWindow();
        if (facets::prediction(m).currentScreenCount != fw::DesktopDisplay::DisplayCount()) {
            facets::prediction(m).SetScreenProperties();
            HideFromUser();
            return;
        }
        ResizeForm();
        const fw::Rect bounds = Bounds();
        if (!loading && bounds.Left < double(facets::prediction(m).screenWidth)) {
            facets::predictionSettings(m).frmPredictWidth = whole(bounds.Width);
            facets::predictionSettings(m).frmPredictHeight = whole(bounds.Height);
        }
    });
}
