// The Check window's frame, its controls and its life: the opening that fills a newly made
// window from the session's current check item, and the closing that keeps its place.
#include "checking/frmCheck.h"

#include "checking/CheckWindowFacet.h"
#include "checking/SpellingMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "prediction/PredictionFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"

#include <QFontMetricsF>
#include <QFrame>

#include <algorithm>
#include <cmath>

namespace frmCheck {

namespace {

// The small buttons' captions were drawn a point below the system size of the platform the
// layout was made for; here the desktop's system size is already that small, and "Ignorera
// alla" fits the 100-point buttons only at it.
constexpr double kButtonFontSize = 0;

// The controls of both passes are made in the member initialisers, in this order; each
// helper makes one control of its kind with the values its kind shares.

fw::DesktopTabPanel &makeTabPanel(fw::DesktopWindow &w)
{
    // The window's design size first, so that the controls' edge locks start from it.
    w.setWidth(689);
    w.setHeight(400);
    auto &tp = w.PlaceControl<fw::DesktopTabPanel>(QStringLiteral("tpCheck"), 14, 20, 366, 311, 0);
    // One caption for each panel, parted by carriage returns. Their order must agree with the
    // panel constants and with Opening, which removes panels by position and counts on homophones,
    // spelling, meanings.
    tp.setTabDefinition(
        App::strHomophones() + QChar(13) + App::strSpelling() + QChar(13) + App::strMeanings());
    tp.setTabSize(fw::DesktopTabPanel::TabSizes::Small);
    return tp;
}

template <typename T>
T &onPanel(fw::DesktopTabPanel &tp, int panel, const char *name, std::int64_t left,
    std::int64_t top, std::int64_t width, std::int64_t height, int focus)
{
    // The control is placed on the window first and then handed to its panel, so the name is
    // registered with the window whichever panel it sits on.
    T &c = tp.Window()->PlaceControl<T>(QLatin1String(name), left, top, width, height, focus);
    c.setParent(&tp, panel);
    return c;
}

fw::DesktopLabel &label(fw::DesktopTabPanel &tp, int panel, const char *name, const QString &text,
    std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height, int focus)
{
    auto &l = onPanel<fw::DesktopLabel>(tp, panel, name, left, top, width, height, focus);
    l.setText(text);
    l.setTextColor(fw::ColorGroup(fw::Color::Black()));
    return l;
}

// The two labels that take the place of a list that has nothing to show.
fw::DesktopLabel &noSuggestionsLabel(fw::DesktopTabPanel &tp, int panel, const char *name,
    std::int64_t left, std::int64_t top, int focus)
{
    // This size is provisional. Before the label is shown, Opening or DisplayNoMeanings gives it
    // the bounds of the list it stands in for.
    auto &l = label(tp, panel, name, App::strNoSuggestions(), left, top, 147, 26, focus);
    l.setVisible(false);
    l.setBold(true);
    l.setMultiline(true);
    l.setTextAlignment(fw::TextAlignments::Center);
    return l;
}

// The word sits at the same place on each of the three panels, so it does not jump when the user
// changes tabs. The field is read-only; its text is set from code.
fw::DesktopTextField &wordField(fw::DesktopTabPanel &tp, int panel, const char *name)
{
    auto &f = onPanel<fw::DesktopTextField>(tp, panel, name, 36, 74, 200, 25, 1);
    f.setBackgroundColor(fw::ColorGroup(fw::Color::White()));
    f.setHasBackgroundColor(true);
    f.setTextColor(fw::ColorGroup(fw::Color::Black()));
    f.setReadOnly(true);
    f.setHasBorder(true);
    return f;
}

// The lists' design height. The rows are fitted into it, so that no row shows cut off.
constexpr std::int64_t kListHeight = 77;
// Above and below a row's text, at the least.
constexpr int kRowPadding = 3;

// The list shows only whole rows: as many rows as fit into the design height at the row height
// of the program's lists (or the list's font, when that needs more), each row then sharing out
// what is left, and the list as high as those rows and its frame.
void fitWholeRows(fw::DesktopListBox &l)
{
    // A widget that is not a QFrame has no frame to allow for and counts as 0. The frame width is
    // for one side, hence the doubling.
    const auto *frame = qobject_cast<const QFrame *>(l.widget());
    const int frameHeight = frame ? 2 * frame->frameWidth() : 0;
    // With a frame of 1 the inside is 75. A font 15.2 high needs 16 + 6 = 22; if the default row
    // is lower, 75 / 22 gives 3 rows, each raised to 25, and the list is 3 * 25 + 2 = 77 high. At
    // a least height of 18, 4 rows of 18 fit and the list shrinks to 74.
    const int inside = int(kListHeight) - frameHeight;
    const int fontRow
        = int(std::ceil(QFontMetricsF(l.widget()->font()).height())) + 2 * kRowPadding;
    const int least = std::max(l.DefaultRowHeight(), fontRow);
    // At least one row is kept even when it is higher than the inside: a least height of 100 gives
    // one row of 100, and the list then grows beyond its design height rather than cut the row.
    const int rows = std::max(1, inside / least);
    const int rowHeight = std::max(least, inside / rows);
    l.setDefaultRowHeight(rowHeight);
    l.setHeight(rows * rowHeight + frameHeight);
}

fw::DesktopListBox &list(
    fw::DesktopTabPanel &tp, int panel, const char *name, std::int64_t top, int focus)
{
    auto &l = onPanel<fw::DesktopListBox>(tp, panel, name, 36, top, 200, kListHeight, focus);
    l.setColumnCount(1);
    l.setHasHeader(false);
    l.setHasHorizontalScrollbar(false);
    l.setHasVerticalScrollbar(true);
    l.setHasBorder(true);
    l.setColumnsResizable(false);
    // Comes after the settings above, because the calculation reads the widget's frame and leaves
    // no room for a header or a horizontal scrollbar. Turning either on would cut into the rows.
    fitWholeRows(l);
    return l;
}

// The buttons of a panel share one column and one size, so the top is what places them. Those on
// the same panel need tops more than 20 apart: 74, 104, 134 and 164 are in use.
fw::DesktopButton &tabButton(fw::DesktopTabPanel &tp, int panel, const char *name,
    const QString &caption, std::int64_t top, int focus)
{
    auto &b = onPanel<fw::DesktopButton>(tp, panel, name, 259, top, 100, 20, focus);
    b.setCaption(caption);
    b.setFontSize(kButtonFontSize);
    return b;
}

fw::DesktopCanvas &picture(fw::DesktopTabPanel &tp, int panel, const char *name, int focus)
{
    auto &c = onPanel<fw::DesktopCanvas>(tp, panel, name, 259, 217, 100, 100, focus);
    c.setAllowTabStop(false);
    return c;
}

// Unlike the pictures, these canvases take part in the tab order. Both belong to the spelling
// panel, so they go with it when Opening removes it.
fw::DesktopCanvas &plusCanvas(
    fw::DesktopTabPanel &tp, const char *name, std::int64_t top, int focus)
{
    auto &c = onPanel<fw::DesktopCanvas>(tp, Window::SpellingPanel, name, 240, top, 11, 11, focus);
    c.setAllowTabStop(true);
    return c;
}

fw::DesktopTextArea &textArea(fw::DesktopWindow &w, const char *name, std::int64_t left,
    std::int64_t top, std::int64_t width, std::int64_t height, int focus)
{
    auto &t
        = w.PlaceControl<fw::DesktopTextArea>(QLatin1String(name), left, top, width, height, focus);
    t.setBackgroundColor(fw::ColorGroup(fw::Color::White()));
    t.setHasBackgroundColor(true);
    t.setTextColor(fw::ColorGroup(fw::Color::Black()));
    t.setReadOnly(true);
    return t;
}

fw::DesktopButton &windowButton(fw::DesktopWindow &w, const char *name, const QString &caption,
    std::int64_t left, std::int64_t top, std::int64_t width, int focus, double fontSize)
{
    auto &b = w.PlaceControl<fw::DesktopButton>(QLatin1String(name), left, top, width, 20, focus);
    b.setCaption(caption);
    b.setFontSize(fontSize);
    return b;
}

// left and top count from the window's corner, not the box's: the panes at 430 lie 21 points
// inside the box that starts at 409. A control given positions relative to the box would land far
// to its left.
template <typename T>
T &inBox(fw::DesktopGroupBox &box, const char *name, std::int64_t left, std::int64_t top,
    std::int64_t width, std::int64_t height, int focus)
{
    T &c = box.Window()->PlaceControl<T>(QLatin1String(name), left, top, width, height, focus);
    c.setParent(&box);
    return c;
}

fw::DesktopLabel &paneLabel(
    fw::DesktopGroupBox &box, const char *name, const QString &text, std::int64_t top, int focus)
{
    auto &l = inBox<fw::DesktopLabel>(box, name, 430, top, 219, 18, focus);
    l.setText(text);
    l.setTextColor(fw::ColorGroup(fw::Color::Black()));
    return l;
}

// scrolls is set for the definition, which can be long, and not for the context below it.
fw::DesktopTextArea &paneArea(fw::DesktopGroupBox &box, const char *name, std::int64_t top,
    std::int64_t height, int focus, bool scrolls)
{
    auto &t = inBox<fw::DesktopTextArea>(box, name, 430, top, 219, height, focus);
    t.setBackgroundColor(fw::ColorGroup(fw::Color::White()));
    t.setHasBackgroundColor(true);
    t.setTextColor(fw::ColorGroup(fw::Color::Black()));
    t.setReadOnly(true);
    t.setHasVerticalScrollbar(scrolls);
    return t;
}

fw::DesktopCanvas &topCanvas(fw::DesktopWindow &w, const char *name, std::int64_t left,
    std::int64_t top, std::int64_t width, std::int64_t height, int focus)
{
    auto &c
        = w.PlaceControl<fw::DesktopCanvas>(QLatin1String(name), left, top, width, height, focus);
    c.setAllowTabStop(false);
    return c;
}

// The window's pictures, each read on first use and kept for the run.
fw::Picture windowPicture(const char *name, bool dark)
{
    struct Kept
    {
        QString name;
        bool dark;
        fw::Picture picture;
    };
    // Shared by the windows opened one after another. A name is kept separately for light and
    // dark, so a change of appearance finds or loads the other picture instead of getting the old
    // one.
    static std::vector<Kept> kept;
    const QString wanted = QLatin1String(name);
    for (const Kept &k : kept)
        if (k.dark == dark && k.name == wanted)
            return k.picture;
    fw::Picture p = fw::Picture::Named(wanted, dark);
    kept.push_back({ wanted, dark, p });
    return p;
}

}  // namespace

// C++ initialises members in the order of their declaration in the class, whatever order is
// written here. tpCheck must therefore be declared before the panel controls, and gbExtra before
// the panes placed in it, as their initialisers use them.
Window::Window()
    : fw::DesktopWindow(Kinds::Floating)
    , tpCheck(makeTabPanel(*this))
    , lblWordHp(
          label(tpCheck, HomophonesPanel, "lblWordHp", App::strOriginal(), 36, 52, 219, 18, 0))
    , txtWordHp(wordField(tpCheck, HomophonesPanel, "txtWordHp"))
    , lblAlternativesHp(label(tpCheck, HomophonesPanel, "lblAlternativesHp", App::strAlternatives(),
          36, 112, 219, 18, 3))
    , lstAlternativesHp(list(tpCheck, HomophonesPanel, "lstAlternativesHp", 134, 4))
    , lblDescriptionHp(label(
          tpCheck, HomophonesPanel, "lblDescriptionHp", App::strDescription(), 36, 219, 219, 18, 6))
    , txtDescriptionHp(onPanel<fw::DesktopTextArea>(
          tpCheck, HomophonesPanel, "txtDescriptionHp", 36, 240, 200, 77, 8))
    , btnNextHp(tabButton(tpCheck, HomophonesPanel, "btnNextHp", App::strNext(), 74, 2))
    , btnChangeHp(tabButton(tpCheck, HomophonesPanel, "btnChangeHp", App::strChange(), 134, 5))
    , imgWord(picture(tpCheck, HomophonesPanel, "imgWord", 7))
    , lstAlternativesSp(list(tpCheck, SpellingPanel, "lstAlternativesSp", 134, 5))
    , lstMeaningsDi(list(tpCheck, MeaningsPanel, "lstMeaningsDi", 134, 5))
    , lblNoSuggestionsDi(
          noSuggestionsLabel(tpCheck, MeaningsPanel, "lblNoSuggestionsDi", 216, 104, 3))
    , lblNoSuggestionsSp(
          noSuggestionsLabel(tpCheck, SpellingPanel, "lblNoSuggestionsSp", 100, 101, 11))
    , txtWordSp(wordField(tpCheck, SpellingPanel, "txtWordSp"))
    , lstSynonymsSp(list(tpCheck, SpellingPanel, "lstSynonymsSp", 240, 9))
    , txtWordDi(wordField(tpCheck, MeaningsPanel, "txtWordDi"))
    , lstSynonymsDi(list(tpCheck, MeaningsPanel, "lstSynonymsDi", 240, 9))
    , imgWordDi(picture(tpCheck, MeaningsPanel, "imgWordDi", 8))
    , btnChangeDi(tabButton(tpCheck, MeaningsPanel, "btnChangeDi", App::strChange(), 134, 6))
    , btnNextSp(tabButton(tpCheck, SpellingPanel, "btnNextSp", App::strIgnore(), 74, 3))
    , btnChangeSp(tabButton(tpCheck, SpellingPanel, "btnChangeSp", App::strChange(), 134, 7))
    , imgWordSp(picture(tpCheck, SpellingPanel, "imgWordSp", 10))
    , lblSynonymsSp(
          label(tpCheck, SpellingPanel, "lblSynonymsSp", App::strSynonyms(), 36, 219, 219, 18, 8))
    , lblAlternativesSp(label(
          tpCheck, SpellingPanel, "lblAlternativesSp", App::strSuggestions(), 36, 112, 219, 18, 4))
    , lblWordSp(
          label(tpCheck, SpellingPanel, "lblWordSp", App::strNotInDictionary(), 36, 52, 219, 18, 0))
    , lblWordDi(
          label(tpCheck, MeaningsPanel, "lblWordDi", App::strLookupWord(), 36, 52, 219, 18, 0))
    , lblMeaningsDi(
          label(tpCheck, MeaningsPanel, "lblMeaningsDi", App::strMeanings(), 36, 112, 219, 18, 4))
    , lblSynonymsDi(
          label(tpCheck, MeaningsPanel, "lblSynonymsDi", App::strSynonyms(), 36, 219, 219, 18, 7))
    , cnvAddSpellingSuggestion(plusCanvas(tpCheck, "cnvAddSpellingSuggestion", 139, 6))
    , cnvAddFalseMisspelling(plusCanvas(tpCheck, "cnvAddFalseMisspelling", 80, 2))
    , btnIgnoreAllSp(
          tabButton(tpCheck, SpellingPanel, "btnIgnoreAllSp", App::strIgnoreAll(), 104, 12))
    , btnChangeAllSp(
          tabButton(tpCheck, SpellingPanel, "btnChangeAllSp", App::strChangeAll(), 164, 13))
    , btnIgnoreAllHp(
          tabButton(tpCheck, HomophonesPanel, "btnIgnoreAllHp", App::strIgnoreAll(), 104, 9))
    , btnClose(
          windowButton(*this, "btnClose", GlobalMod::strClose(), 274, 344, 89, 6, kButtonFontSize))
    , btnDictionary(windowButton(*this, "btnDictionary", App::strLookupX(), 430, 344, 219, 4, 0))
    , gbExtra(PlaceControl<fw::DesktopGroupBox>(QStringLiteral("gbExtra"), 409, 16, 260, 314, 3))
    , txtContext(paneArea(gbExtra, "txtContext", 238, 77, 3, false))
    , LabelContext(paneLabel(gbExtra, "LabelContext", App::strContext(), 217, 2))
    , LabelDefinition(paneLabel(gbExtra, "LabelDefinition", App::strDefinition(), 50, 0))
    , txtDefinition(paneArea(gbExtra, "txtDefinition", 72, 137, 1, true))
    , progWheelDefWaiting(
          inBox<fw::DesktopProgressWheel>(gbExtra, "progWheelDefWaiting", 532, 92, 16, 16, 0))
    , tmrSpeak(1000)
    , cnvMute(topCanvas(*this, "cnvMute", 331, 5, 22, 22, 1))
    , cnvExpand(topCanvas(*this, "cnvExpand", 370, 6, 10, 20, 2))
    , btnSpellCheckAll(
          windowButton(*this, "btnSpellCheckAll", App::strSpellCheckAll(), 37, 343, 200, 5, 0))
    , txtTranslation(textArea(*this, "txtTranslation", 0, 373, 689, 22, 7))
{
    Layout();

    // This area is made by onPanel directly, without a helper for its kind, so the look that
    // textArea and paneArea give theirs is set here by hand.
    txtDescriptionHp.setBackgroundColor(fw::ColorGroup(fw::Color::White()));
    txtDescriptionHp.setHasBackgroundColor(true);
    txtDescriptionHp.setTextColor(fw::ColorGroup(fw::Color::Black()));
    txtDescriptionHp.setReadOnly(true);
    txtDescriptionHp.setHasVerticalScrollbar(true);
    btnChangeHp.setEnabled(false);
    // The button hands the word to the desktop's dictionary application; without one that
    // takes dict: addresses it could do nothing. It names its word once a lookup gives it one:
    // until then its caption would show the placeholder, and a press would open the word an
    // earlier window looked up.
    dictionaryHandler_ = DesktopHasDictionaryHandler();
    btnDictionary.setCaption(QString());
    btnDictionary.setEnabled(false);

    gbExtra.setCaption(QStringLiteral(" "));
    progWheelDefWaiting.setParent(&gbExtra);
    progWheelDefWaiting.setVisible(false);
    progWheelDefWaiting.setAllowTabStop(false);
    tmrSpeak.setRunMode(fw::Timer::RunModes::Off);
    btnClose.setCancel(true);
    // Hidden as long as it has no text; ChangeWindowHeight shows it and makes the room for it.
    txtTranslation.setVisible(false);
    txtTranslation.setHasVerticalScrollbar(true);
    // Ties the field's right edge to the window's, so that it follows when ChangeWindowWidth
    // collapses or expands the window. Both start at the design width of 689.
    txtTranslation.setLockRight(true);

    // The pictures are set at every paint of the plus canvases, so the appearance in force
    // then decides; the other canvases get theirs from the opening.
    cnvMute.setBackdrop(windowPicture("unmute", false));
    cnvExpand.setBackdrop(windowPicture("showmore", false));

    // Comes last, when the controls exist and have their first values: the setters above thus run
    // before the handlers are in place.
    connectEvents();
}

Window::~Window() = default;

// Holds the window's fixed properties. The largest size equals the design size set in
// makeTabPanel; the size in use is chosen later by ChangeWindowWidth and ChangeWindowHeight.
void Window::Layout()
{
    setTitle(App::strCheck());
    setMenuBar(GlobalMod::programMenuBar());
    setMinimumWidth(64);
    setMinimumHeight(64);
    setMaximumWidth(689);
    setMaximumHeight(400);
    // Without these buttons the regular way out is btnClose, which ends the whole checking session
    // and not just the window.
    setHasCloseButton(false);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setResizeable(false);
    setDefaultLocation(Locations::MainScreen);
    // Opening shows the window itself once it is filled; shown earlier, it would appear half empty
    // and at the wrong place.
    setVisibleOnOpen(false);
}

// Each handler captures this and passes the event on to a method of the window. The captures are
// valid for as long as the window lives, so a handler must not be copied to anything that outlives
// it.
void Window::connectEvents()
{
    connectHoverEvents();
    connectSizeEvents();
    btnNextHp.Pressed = [this] {
        btnNextHp_Pressed();
    };
    btnChangeHp.Pressed = [this] {
        btnChangeHp_Pressed();
    };
    btnChangeDi.Pressed = [this] {
        btnChangeDi_Pressed();
    };
    btnNextSp.Pressed = [this] {
        btnNextSp_Pressed();
    };
    btnChangeSp.Pressed = [this] {
        btnChangeSp_Pressed();
    };
    cnvAddSpellingSuggestion.MouseDown = [this](int x, int y) {
        return cnvAddSpellingSuggestion_MouseDown(x, y);
    };
    cnvAddSpellingSuggestion.Paint = [this](fw::Graphics &g) {
        paintPlus(cnvAddSpellingSuggestion, g);
    };
    cnvAddFalseMisspelling.MouseDown = [this](int x, int y) {
        return cnvAddFalseMisspelling_MouseDown(x, y);
    };
    cnvAddFalseMisspelling.Paint = [this](fw::Graphics &g) {
        paintPlus(cnvAddFalseMisspelling, g);
    };
    btnIgnoreAllSp.Pressed = [this] {
        btnIgnoreAllSp_Pressed();
    };
    btnChangeAllSp.Pressed = [this] {
        btnChangeAllSp_Pressed();
    };
    btnIgnoreAllHp.Pressed = [this] {
        btnIgnoreAllHp_Pressed();
    };
    // Goes through endSession and not straight to PressClose, so that a second press while the
    // first is still at work is ignored.
    btnClose.Pressed = [this] {
        endSession();
    };
    btnDictionary.Pressed = [this] {
        btnDictionary_Pressed();
    };
    btnSpellCheckAll.Pressed = [this] {
        btnSpellCheckAll_Pressed();
    };
    lstAlternativesHp.SelectionChanged = [this] {
        lstAlternativesHp_SelectionChanged();
    };
    lstAlternativesSp.SelectionChanged = [this] {
        lstAlternativesSp_SelectionChanged();
    };
    lstMeaningsDi.SelectionChanged = [this] {
        lstMeaningsDi_SelectionChanged();
    };
    lstSynonymsSp.SelectionChanged = [this] {
        lstSynonymsSp_SelectionChanged();
    };
    lstSynonymsDi.SelectionChanged = [this] {
        lstSynonymsDi_SelectionChanged();
    };
    txtWordDi.MouseDown = [this](int x, int y) {
        return txtWordDi_MouseDown(x, y);
    };
    cnvExpand.MouseDown = [this](int, int) {
        return fw::guard(
            "frmCheck.cnvExpand.MouseDown",
            [&] {
                // The present width is the toggle's only state: exactly kCollapsedWidth expands,
                // any other width collapses. A new width elsewhere would have to keep this in
                // mind.
                ChangeWindowWidth(Width() == kCollapsedWidth);
                return false;
            },
            false);
    };
}

// Serves both plus canvases; the canvas's own name makes the tag, such as
// "frmCheck.cnvAddFalseMisspelling.Paint". The byte array is a local because guard is given a bare
// pointer into it, which must stay valid during the call.
void Window::paintPlus(fw::DesktopCanvas &canvas, fw::Graphics &g)
{
    const QByteArray tag = QByteArrayLiteral("frmCheck.") + canvas.Name().toLatin1() + ".Paint";
    fw::guard(tag.constData(), [&] {
        // The program's plus picture is drawn for larger buttons; here it is fitted into the
        // canvas.
        const fw::Picture plus = windowPicture("plus", fw::isDarkMode());
        // The first four numbers are the target, the whole canvas of 11 by 11, and the last four
        // the source, the whole picture.
        g.DrawPicture(plus, 0, 0, double(canvas.Width()), double(canvas.Height()), 0, 0,
            plus.Width(), plus.Height());
    });
}

// Fills the panels in the order homophones, spelling, meanings, and removes those the item has no
// use for. Removal shifts the panels behind it, so each later step works out its index from what
// is left. Size and visibility come at the end, since they depend on the filled controls.
void Window::Opening()
{
    using namespace SpellingMod;
    fw::guard("frmCheck.Opening", [&] {
        // Stays set until the window is shown. The rows selected in between can reach the
        // SelectionChanged handlers that the constructor connected, and this marks those changes
        // as not the user's.
        checkLoading = true;
        setMouseCursor(fw::MouseCursors::Wait);
        // The window floats above other applications by its kind; it stays hidden until it
        // is filled, placed and sized.
        Hide();
        UpdateMuteButton();

        // Without an item there is nothing to show: the error leaves the guarded block before a
        // panel is touched, and the window stays hidden.
        if (!currentCheckItem)
            throw fw::Error(1, QStringLiteral("there is no current check item"));
        const CheckItem &item = *currentCheckItem;
        const CheckModes mode = currentCheckMode;
        // A check at the caret concerns a single word, so going on, ignoring all and changing all
        // are put away and the offer to check the whole text appears instead.
        const bool caret = mode == CheckModes::SpellingAtCaret;
        btnSpellCheckAll.setVisible(caret);
        btnNextHp.setVisible(!caret);
        // Not simply the opposite of caret: the button needs one of the two homophone modes, so
        // another mode that shows btnNextHp can still leave this one hidden.
        btnIgnoreAllHp.setVisible(
            mode == CheckModes::HomophonesAtCaret || mode == CheckModes::HomophonesAll);
        btnIgnoreAllSp.setVisible(!caret);
        btnChangeAllSp.setVisible(!caret);
        // In Swedish the button runs from 14 to 260, otherwise from 36 to 236. The wider one still
        // ends 14 points before btnClose at 274.
        if (caret) {
            if (fw::textEquals(GlobalMod::strLanguage(), QStringLiteral("sv"))) {
                btnSpellCheckAll.setLeft(14);
                btnSpellCheckAll.setWidth(246);
            } else {
                btnSpellCheckAll.setLeft(36);
                btnSpellCheckAll.setWidth(200);
            }
        }

        frmMain &m = facets::mainWindow();
        // The whole frame is read and just its corner replaced, so the size survives. The corner
        // is the one that Closing stored.
        fw::Rect frame = Bounds();
        frame.Top = double(facets::settingsLoading(m).frmCheckTop);
        frame.Left = double(facets::settingsLoading(m).frmCheckLeft);
        setBounds(frame);
        // Restores the width the user last chose. It also gives cnvExpand the picture that fits
        // the width and the appearance, in place of the one from the constructor.
        ChangeWindowWidth(facets::settingsLoading(m).frmCheckExpanded);

        if (item.isHomophone) {
            txtWordHp.setText(item.word);
            for (const QString &alternative : item.alternativesHp)
                lstAlternativesHp.AddRow(QStringList { alternative });
            lstAlternativesHp.setSelectedRowIndex(0);
            lstAlternativesHp.SetFocus();
            // The description, the picture and the lookup start from the word in the text,
            // although the first alternative is the selected row.
            txtDescriptionHp.setText(GetHomophoneDescription(txtWordHp.Text()));
            facets::prediction(m).ShowPicture(item.word, imgWord, true);
            UpdateLookup(item.word);
        } else {
            // Nothing has been removed yet, so the constant is still the panel's true index.
            tpCheck.RemovePanelAt(HomophonesPanel);
        }

        if (item.isSpelling) {
            txtWordSp.setText(item.word);
            lstAlternativesSp.RemoveAllRows();
            for (const QString &suggestion : item.alternativesSp)
                lstAlternativesSp.AddRow(QStringList { suggestion });
            lstSynonymsSp.RemoveAllRows();
            // Decides between the list and the notice in its place. The first suggestion stands
            // for the chosen one: its synonyms, picture and lookup are fetched here, not those of
            // the misspelt word.
            const bool hasSuggestions = !item.alternativesSp.isEmpty();
            if (hasSuggestions) {
                const QString first = item.alternativesSp.front();
                // No result from GetSynonyms is treated like an empty list, so the synonyms stay
                // blank without an error.
                for (const QString &synonym : GetSynonyms(first, 1).value_or(QStringList()))
                    lstSynonymsSp.AddRow(QStringList { synonym });
                facets::prediction(m).ShowPicture(first, imgWordSp, true);
                UpdateLookup(first);
            }
            // Takes the list's present bounds, since fitWholeRows may have made it higher or lower
            // than the design height.
            auto inPlaceOfSuggestions = [&](const QString &text) {
                lblNoSuggestionsSp.setBounds(lstAlternativesSp.Left(), lstAlternativesSp.Top(),
                    lstAlternativesSp.Width(), lstAlternativesSp.Height());
                lblNoSuggestionsSp.setText(text);
                lblNoSuggestionsSp.setVisible(true);
            };
            // The synonyms and the picture describe the chosen suggestion, so they come and go
            // together with the list of suggestions.
            auto suggestionsShown = [&](bool on) {
                lblAlternativesSp.setVisible(on);
                lstAlternativesSp.setVisible(on);
                lblSynonymsSp.setVisible(on);
                lstSynonymsSp.setVisible(on);
                imgWordSp.setVisible(on);
            };
            // Tested before the suggestions, because a repeated word may have some too. The offer
            // is then to delete the repetition, and what was filled in above stays hidden.
            if (isDuplicateError) {
                inPlaceOfSuggestions(App::strRepeatedWord());
                btnChangeSp.setCaption(App::strDelete());
                btnChangeSp.setVisible(true);
                btnChangeAllSp.setVisible(false);
                suggestionsShown(false);
                cnvAddFalseMisspelling.setVisible(false);
                cnvAddSpellingSuggestion.setVisible(false);
            } else if (hasSuggestions) {
                lblNoSuggestionsSp.setVisible(false);
                btnChangeSp.setCaption(App::strChange());
                btnChangeSp.setVisible(true);
                // Set again here because this branch decides the button's final state: changing
                // all makes no sense for the one word at the caret.
                btnChangeAllSp.setVisible(!caret);
                suggestionsShown(true);
                cnvAddFalseMisspelling.setVisible(true);
                cnvAddSpellingSuggestion.setVisible(true);
                // Row 0 is the suggestion whose synonyms, picture and lookup were loaded above;
                // selecting another row here would make them disagree.
                lstAlternativesSp.setSelectedRowIndex(0);
                lstAlternativesSp.SetFocus();
            } else {
                inPlaceOfSuggestions(App::strNoSuggestions());
                // With nothing to change the word to, both change buttons go. The plus canvases
                // stay, so the user can still add the word or a suggestion.
                btnChangeSp.setVisible(false);
                btnChangeAllSp.setVisible(false);
                suggestionsShown(false);
                cnvAddFalseMisspelling.setVisible(true);
                cnvAddSpellingSuggestion.setVisible(true);
            }
            // The two canvases are hidden for a repeated word and need no repaint then.
            if (!isDuplicateError) {
                cnvAddFalseMisspelling.Refresh();
                cnvAddSpellingSuggestion.Refresh();
            }
        } else {
            // Spelling is panel 1 behind homophones; if homophones was removed above, it has moved
            // up to 0.
            tpCheck.RemovePanelAt(item.isHomophone ? 1 : 0);
        }

        if (item.hasMeaning) {
            txtWordDi.setText(item.word);
            lstMeaningsDi.RemoveAllRows();
            for (const QString &meaning : item.alternativesDict)
                lstMeaningsDi.AddRow(QStringList { meaning });
            lstSynonymsDi.RemoveAllRows();
            // The synonyms belong to the first meaning, while the picture and the lookup below
            // follow the word itself.
            if (!item.alternativesDict.isEmpty())
                for (const QString &synonym :
                    GetSynonyms(item.alternativesDict.front(), 1).value_or(QStringList()))
                    lstSynonymsDi.AddRow(QStringList { synonym });
            facets::prediction(m).ShowPicture(item.word, imgWordDi, true);
            UpdateLookup(item.word);
        } else if (tpCheck.PanelCount() == 1) {
            // The other two panels are gone. Removing this one as well would leave the tab panel
            // empty, so it stays and says that there is nothing to show.
            txtWordDi.setText(item.word);
            UpdateLookup(item.word);
            DisplayNoMeanings();
        } else {
            // Meanings is the last panel whatever was removed before it: index 2 of three panels,
            // index 1 of two.
            tpCheck.RemovePanelAt(tpCheck.PanelCount() - 1);
        }

        // Depends on the text of txtTranslation, so it has to follow the lookups made while the
        // panels were filled.
        ChangeWindowHeight();
        setMouseCursor(fw::MouseCursors::Standard);
        Show();
        checkLoading = false;
        // Set last, so that other code does not take a half-filled window for an open one. Closing
        // clears it.
        frmCheckShowing = true;
    });
}

// Without the program object it returns before anything else, and neither the place nor the flags
// are touched.
void Window::Closing()
{
    fw::guard("frmCheck.Closing", [&] {
        // The session's reset may close the window after the program has gone.
        if (!App::existing())
            return;
        frmMain &m = facets::mainWindow();
        facets::speaking(m).ShutUp(QStringLiteral("frmCheck.Closing"));
        const fw::Rect frame = Bounds();
        // The fraction is cut toward zero: 120.8 is kept as 120 and -12.7 as -12. Opening reads
        // these two values for the next window.
        facets::settingsLoading(m).frmCheckTop = std::int64_t(std::trunc(frame.Top));
        facets::settingsLoading(m).frmCheckLeft = std::int64_t(std::trunc(frame.Left));
        GlobalMod::DebugPrint(QStringLiteral("Closing Check window"));
        SpellingMod::checkingAWord = false;
        SpellingMod::frmCheckShowing = false;
    });
}

// The result is true to keep the window and false to let it go. When the application quits, the
// window may close without the session being ended from here.
bool Window::CancelClosing(bool appQuitting)
{
    // The window has no close box, but the window manager may offer one: closed there, the
    // window would go and the session stay, and the corrections to copied text would never go
    // back. The session's end closes the window itself; should the end fail, the window stays.
    if (appQuitting)
        return false;
    endSession();
    // Also the answer when endSession returned at once because an end is already under way; the
    // close is then left to that one.
    return true;
}

void Window::endSession()
{
    // The end's paste lets events run while the other application reads the text: a second
    // Close or close box then would paste it twice. The window outlives the event that ends
    // the session, so the flag is still there to clear.
    if (endingSession_)
        return;
    endingSession_ = true;
    PressClose();
    endingSession_ = false;
}

void Window::UpdateMuteButton()
{
    fw::guard("frmCheck.UpdateMuteButton", [&] {
        // Without the program object the setting cannot be read, and the button shows "mute". The
        // picture names the present state: "unmute" while words are spoken.
        const bool speaks = App::existing() && facets::settingsLoading().speakCheckOnHover;
        // The appearance is read at this moment, so a later switch between light and dark shows on
        // the button at the next call.
        cnvMute.setBackdrop(windowPicture(speaks ? "unmute" : "mute", fw::isDarkMode()));
    });
}

// Leaves the panel with the word and the notice. Everything else on it is hidden and not shown
// again here, so this suits a window that keeps to one item, as Opening uses it.
void Window::DisplayNoMeanings()
{
    fw::guard("frmCheck.DisplayNoMeanings", [&] {
        // The list's bounds are read before it is hidden, so that the notice covers exactly the
        // space it leaves.
        lblNoSuggestionsDi.setLeft(lstMeaningsDi.Left());
        lblNoSuggestionsDi.setHeight(lstMeaningsDi.Height());
        lblNoSuggestionsDi.setWidth(lstMeaningsDi.Width());
        lblNoSuggestionsDi.setTop(lstMeaningsDi.Top());
        btnChangeDi.setVisible(false);
        imgWordDi.setVisible(false);
        lblMeaningsDi.setVisible(false);
        lstMeaningsDi.setVisible(false);
        lblSynonymsDi.setVisible(false);
        lstSynonymsDi.setVisible(false);
        lblNoSuggestionsDi.setVisible(true);
    });
}

// Called both by Opening with the stored choice and by a click on cnvExpand with the opposite of
// the present width.
void Window::ChangeWindowWidth(bool expand)
{
    fw::guard("frmCheck.ChangeWindowWidth", [&] {
        GlobalMod::DebugPrint(QStringLiteral("ShowExtended = ")
            + (expand ? QStringLiteral("True") : QStringLiteral("False")));
        const bool dark = fw::isDarkMode();
        setWidth(expand ? kExpandedWidth : kCollapsedWidth);
        cnvExpand.setBackdrop(windowPicture(expand ? "showless" : "showmore", dark));
        // Stored at once, not at closing, so the next window opens at this width however this one
        // ends.
        facets::settingsLoading().frmCheckExpanded = expand;
        // The field follows the window's width through its locked right edge, so its text is put
        // in afresh after the change. It passes through an empty text, and ChangeWindowHeight is
        // not called in between, so the window does not jump.
        const QString translation = txtTranslation.Text();
        if (!translation.isEmpty()) {
            txtTranslation.setText(QString());
            txtTranslation.setText(translation);
        }
    });
}

// Picks one of two fixed heights by whether there is a translation, so the text must be set before
// the call. The field spans 373 to 395, which fits within the largest height of 400.
void Window::ChangeWindowHeight()
{
    fw::guard("frmCheck.ChangeWindowHeight", [&] {
        const bool translated = !txtTranslation.Text().isEmpty();
        txtTranslation.setVisible(translated);
        setHeight(translated ? kHeightWithTranslation : kHeightWithoutTranslation);
    });
}

}  // namespace frmCheck
