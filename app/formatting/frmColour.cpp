// The highlight palette window: its layout, the mode-dependent opening and closing, and what a
// pick does in each mode.
#include "formatting/frmColour.h"

#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "formatting/FormattingFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/framework/WindowInstance.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"
#include "scanning/OcravoMod.h"

namespace {

using HC = LectavoMod::HighlightColours;
using Mode = LectavoMod::HighlightLocations;

// The size follows from the layout. Columns start 34 apart, so the fifth swatch ends at 143 + 32 =
// 175, and a margin of 7 gives 182. Downwards, Cancel ends at 141 + 20 = 161, and the same margin
// gives 168. Moving a control means working these out again.
constexpr int kWidth = 182;
constexpr int kHeight = 168;

// Hands back the window it was given, so the constructor can set the size inside its initialiser
// list, ahead of the first AddControl.
frmColour &sized(frmColour &w)
{
    w.setWidth(kWidth);
    w.setHeight(kHeight);
    return w;
}

}  // namespace

// The table's length is also the length of rects, so a new swatch changes both array types and
// needs a free place in the five by three grid.
const std::array<frmColour::Swatch, 15> &frmColour::swatches()
{
    // Being static, the table is built on the first call and its entries never move. The press
    // handlers rely on this, as they keep references into it.
    static const std::array<Swatch, 15> table { {
        { "RectYellow", HC::Yellow, 7, 7, 0xFBFC00, 0xB1AE01 },
        { "RectBrightGreen", HC::BrightGreen, 41, 7, 0x0DFE00, 0x08B101 },
        { "RectTurquoise", HC::Turquoise, 75, 7, 0x00FFFF, 0x00B2B3 },
        { "RectPink", HC::Pink, 109, 7, 0xFE00FE, 0xB12CB2 },
        { "RectBlue", HC::Blue, 143, 7, 0x0000FF, 0x0001AE },
        { "RectRed", HC::Red, 7, 41, 0xFF0000, 0xAF0002 },
        { "RectDarkBlue", HC::DarkBlue, 41, 41, 0x000080, 0x000056 },
        { "RectTeal", HC::Teal, 75, 41, 0x007F7E, 0x004D4D },
        { "RectGreen", HC::Green, 109, 41, 0x007E03, 0x004E02 },
        { "RectViolet", HC::Violet, 143, 41, 0x7F0080, 0x4D004E },
        { "RectDarkRed", HC::DarkRed, 7, 75, 0x800000, 0x4F0001 },
        { "RectDarkYellow", HC::DarkYellow, 41, 75, 0x7F7F01, 0x545401 },
        { "RectGray50", HC::Gray50, 75, 75, 0x7F807F, 0x545454 },
        { "RectGray25", HC::Gray25, 109, 75, 0xBFC0BF, 0x989A9A },
        { "RectBlack", HC::Black, 143, 75, 0x000000, 0x000000 },
    } };
    return table;
}

frmColour::frmColour()
    : fw::DesktopWindow(Kinds::Floating)
    , btnNone(sized(*this).AddControl<fw::DesktopButton>(QStringLiteral("btnNone")))
    , btnCancel(AddControl<fw::DesktopButton>(QStringLiteral("btnCancel")))
{
    setTitle(App::strColour());
    setMenuBar(GlobalMod::programMenuBar());
    setHasCloseButton(true);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setResizeable(false);
    // Minimum and maximum are both pinned to the size, so a later change of height has to move
    // these limits as well, as Opening does.
    setMinimumWidth(kWidth);
    setMinimumHeight(kHeight);
    setMaximumWidth(kWidth);
    setMaximumHeight(kHeight);
    setBackgroundColor(fw::ColorGroup(fw::Color::White()));
    setHasBackgroundColor(false);
    // The opener places the window before it shows it, so it never shows where it was made.
    setVisibleOnOpen(false);

    for (std::size_t i = 0; i < swatches().size(); ++i) {
        const Swatch &s = swatches()[i];
        auto &r = AddControl<fw::DesktopRectangle>(QLatin1String(s.control));
        // With 32 wide swatches at a pitch of 34, a gap of 2 stays between neighbours: the first
        // ends at 39 and the next starts at 41.
        r.setBounds(s.left, s.top, 32, 32);
        r.setCornerSize(0);
        r.setBorderThickness(1);
        r.setFillColor(fw::ColorGroup(fw::Color(s.fill)));
        r.setBorderColor(fw::ColorGroup(fw::Color(s.border)));
        // The reference s names an entry of the static table, not a loop copy, so it is still
        // valid when the press comes long after the constructor has ended.
        r.MouseDown = [this, &s](int, int) {
            return Swatch_MouseDown(s);
        };
        rects[i] = &r;
    }

    btnNone.setBounds(7, 114, 168, 20);
    btnNone.setCaption(App::strNone());
    btnNone.setDefault(false);
    btnNone.setTabIndex(1);
    btnNone.Pressed = [this] {
        btnNone_Pressed();
    };
    btnCancel.setBounds(7, 141, 168, 20);
    btnCancel.setCaption(GlobalMod::strCancel());
    btnCancel.setDefault(false);
    btnCancel.setCancel(true);
    btnCancel.setTabIndex(0);
    btnCancel.Pressed = [this] {
        btnCancel_Pressed();
    };
    tmrClose.setRunMode(fw::Timer::RunModes::Off);
    tmrClose.Action = [this] {
        tmrClose_Action();
    };
}

frmColour &frmColour::get()
{
    return fw::WindowInstance<frmColour>::get();
}

frmColour *frmColour::existing()
{
    return fw::WindowInstance<frmColour>::existing();
}

// Adapts the layout to the mode, so the opener must have set highlightLocation before the window
// is made. In the other modes the constructor's layout stays as it is.
void frmColour::Opening()
{
    fw::guard("frmColour.Opening", [&] {
        // The reading highlight always has a background to choose: None is not offered.
        if (facets::formatting().highlightLocation == Mode::ReadingHighlight) {
            btnNone.setVisible(false);
            btnCancel.setTop(btnNone.Top());
            // Cancel has moved up to 114 and is 20 high, so the window becomes 168 - (20 + 7) =
            // 141 high, which leaves the usual margin of 7 below the button.
            const std::int64_t height = kHeight - (btnCancel.Height() + 7);
            // The minimum goes down first: lowering the maximum to 141 while the minimum was still
            // 168 would leave the two limits crossed.
            setMinimumHeight(height);
            setMaximumHeight(height);
            setHeight(height);
        }
        // The floating kind is the toolbar's level: above the document applications' windows.
    });
}

void frmColour::Closing()
{
    fw::guard("frmColour.Closing", [&] {
        // Stops a close that is still pending, since the window may be closed by its own close
        // button before the timer has run.
        tmrClose.setRunMode(fw::Timer::RunModes::Off);
        // Closed with the program, after its main window: nothing to give back.
        App *app = App::existing();
        if (!app)
            return;
        frmMain &w = app->mainWindow();
        if (facets::formatting(w).highlightLocation == Mode::DocumentHighlight) {
            // The user goes on in the document.
            facets::readingClipboard(w).PressCommandTab();
        } else if (facets::formatting(w).highlightLocation == Mode::ReadingHighlight) {
            // Ticking "Show background colour" opened the palette; closing it without a
            // background ticks it off again.
            if (facets::highlightControls(w).rctTextColour.FillColor().value()
                == fw::Color(0x01FFFFFFu))
                facets::highlightControls(w).chkShowBackground.setValue(false);
        }
    });
}

bool frmColour::Swatch_MouseDown(const Swatch &swatch)
{
    // Builds the name from the table, for example "frmColour.RectYellow.MouseDown", so the one
    // shared handler still tells the swatches apart.
    const QString tag = QStringLiteral("frmColour.") + QLatin1String(swatch.control)
        + QStringLiteral(".MouseDown");
    // The temporary byte array behind constData() lives until the whole guard call has ended.
    // Keeping the pointer in a variable first would leave it dangling.
    fw::guard(tag.toUtf8().constData(), [&] {
        SetColour(swatch.member);
        CloseWindow();
    });
    return false;
}

void frmColour::btnNone_Pressed()
{
    fw::guard("frmColour.btnNone.Pressed", [&] {
        SetColour(HC::None);
        CloseWindow();
    });
}

// Applies no colour. In the reading mode, Closing then decides from the toolbar's current colour
// whether the background box stays ticked.
void frmColour::btnCancel_Pressed()
{
    CloseWindow();
}

void frmColour::tmrClose_Action()
{
    fw::guard("frmColour.tmrClose.Action", [&] {
        Close();
    });
}

void frmColour::CloseWindow()
{
    fw::guard("frmColour.CloseWindow", [&] {
        tmrClose.setRunMode(fw::Timer::RunModes::Single);
    });
}

// Reads the mode anew at each pick. A document pick goes straight to the formatting facet and
// leaves the reading settings alone; a reading pick is stored, shown on the toolbar, reported, and
// passed on to the handler libraries and the scanning state.
void frmColour::SetColour(LectavoMod::HighlightColours colour)
{
    fw::guard("frmColour.SetColour", [&] {
        frmMain &w = facets::mainWindow();
        if (facets::formatting(w).highlightLocation == Mode::DocumentHighlight) {
            facets::formatting(w).HighlightColour(colour);
            return;
        }
        // In a mode other than these two a pick changes nothing, yet the palette still closes,
        // because the caller goes on to CloseWindow.
        if (facets::formatting(w).highlightLocation != Mode::ReadingHighlight)
            return;
        // The palette may still be open after "Show background colour" was unticked: with
        // the box off the reading highlight has no background to take.
        if (!facets::highlightControls(w).chkShowBackground.Value())
            return;
        facets::settingsLoading(w).readingHighlightBackColour = colour;
        const fw::Color value = facets::formatting(w).ConvertHighlightColourToColourValue(
            facets::settingsLoading(w).readingHighlightBackColour);
        // Closing looks at this fill to decide whether to untick the background box, so it has to
        // be set before the close timer runs.
        facets::highlightControls(w).rctTextColour.setFillColor(fw::ColorGroup(value));
        fw::Dictionary parameters;
        // The mask drops the top byte, which holds the transparency, and the padding keeps six
        // digits: 0x0000FF is reported as "#0000FF".
        parameters.setValue(QStringLiteral("colour_value"),
            QStringLiteral("#%1")
                .arg(value.value() & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
                .toUpper());
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("TextHighlightColourChanged"),
            QStringLiteral("Feature"), QStringLiteral("Colour"), parameters);
        // A library not built yet takes the colour when it is first built.
        if (facets::wordBridge(w).initialisedWordScript)
            facets::wordBridge(w).InitWordAppleScript();
        // A Pages library that is already built still holds the former colour, so it is built
        // again, as the Word one is.
        if (facets::pagesPowerPointBridge(w).initialisedPagesScript)
            facets::pagesPowerPointBridge(w).InitPagesAppleScript();
        // The reader's boxes let the picture show through: transparency 204.
        OcravoMod::state().ssrHighlightColour
            = facets::settingsLoading(w).readingHighlightBackColour == HC::None
            ? fw::Color(0xCCFFFF00u)
            : fw::Color(0xCC000000u | (value.value() & 0xFFFFFFu));
    });
}
