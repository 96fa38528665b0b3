// The partner grammar window: its layout, opening, place, closing, the hover over the
// correction, its sizing and the step from one grammar problem to the next.
#include "partner/frmNeridaGrammar.h"

#include "bridges/HandlerLibraries.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/SpellingMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaMod.h"
#include "partner/NeridaModTexts.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/ControlLooks.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"

#include <cmath>

namespace frmNeridaGrammar {

namespace {

// These are the panel's background in light and dark mode, and also the correction's background
// while hovered, so that the hovered text area takes on the panel's colour.
const fw::Color kLight = fw::Color::RGB(0x8B, 0xBB, 0x75);
const fw::Color kDark = fw::Color::RGB(0x61, 0x83, 0x53);

// The buttons must be tab stops, since KeyDown acts on whichever of them has the focus; their tab
// indexes 1 and 2 follow the correction's 0. They sit on the bottom edge of the layout: 44 + 32 =
// 76, which is kHeight.
fw::DesktopCanvas &pictureButton(
    Window &w, const char *name, std::int64_t left, int tabIndex, const char *picture)
{
    auto &c = w.PlaceControl<fw::DesktopCanvas>(QLatin1String(name), left, 44, 32, 32, tabIndex);
    c.setBackdrop(fw::Picture::Named(QLatin1String(picture)));
    c.setTransparent(true);
    c.setAllowTabStop(true);
    return c;
}

// Returns a reference so that ShowModal can set and clear the pointer. It does not own the window;
// ShowModal's unique_ptr does.
Window *&current()
{
    static Window *shown = nullptr;
    return shown;
}

// Character 13 is Return and character 3 is Enter on the keypad.
bool isReturn(const QString &key)
{
    return key == QString(QChar(13)) || key == QString(QChar(3));
}

}  // namespace

Window::Window()
    : fw::DesktopWindow(Kinds::Floating)
    , cnvChange(pictureButton(*this, "cnvChange", 120, 1, "nerida_spellcheck_accept"))
    , cnvIgnore(pictureButton(*this, "cnvIgnore", 164, 2, "nerida_spellcheck_skip"))
    , txtCorrection(
          PlaceControl<fw::DesktopTextArea>(QStringLiteral("txtCorrection"), 0, 0, kWidth, 39, 0))
{
    setTitle(NeridaMod::strNRGrammarCheck());
    setWidth(kWidth);
    setHeight(kHeight);
    setMinimumWidth(200);
    setMinimumHeight(50);
    // The sizing asks for up to 40 points more than the widest correction line.
    setMaximumWidth(std::int64_t(kWidest) + 40);
    setMaximumHeight(800);
    setHasCloseButton(true);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setResizeable(false);
    setDefaultLocation(Locations::MainScreen);
    setVisibleOnOpen(true);
    setBackgroundColor(fw::ColorGroup(kLight, kDark));
    setHasBackgroundColor(true);
    setMenuBar(GlobalMod::programMenuBar());

    // Edges are locked once the window has its size, so that they keep the laid-out distances.
    for (fw::DesktopCanvas *c : { &cnvChange, &cnvIgnore }) {
        // Tied to the right and bottom edges only, the buttons move along when ResizeForm changes
        // the window's size for a longer or shorter correction.
        c->setLockLeft(false);
        c->setLockTop(false);
        c->setLockRight(true);
        c->setLockBottom(true);
    }
    cnvIgnore.setTooltip(NeridaMod::strNRSpellingSkip());

    txtCorrection.setReadOnly(true);
    fw::setTextAreaBorder(txtCorrection, false);
    txtCorrection.setHasVerticalScrollbar(false);
    fw::setTextAreaAlignment(txtCorrection, fw::TextAlignments::Center);
    txtCorrection.setTextColor(fw::ColorGroup(fw::Color::Black()));
    txtCorrection.setBackgroundColor(fw::ColorGroup(fw::Color::White()));
    txtCorrection.setHasBackgroundColor(true);
    txtCorrection.setLockLeft(true);
    txtCorrection.setLockTop(true);
    txtCorrection.setLockRight(true);
    txtCorrection.setLockBottom(true);

    tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
    tmrLaunch.Action = [this] {
        tmrLaunch_Action();
    };
    // A press is taken, so that the release follows wherever the pointer goes.
    for (fw::DesktopUIControl *c : { static_cast<fw::DesktopUIControl *>(&cnvChange),
             static_cast<fw::DesktopUIControl *>(&cnvIgnore),
             static_cast<fw::DesktopUIControl *>(&txtCorrection) })
        c->MouseDown = [](int, int) {
            return true;
        };
    cnvChange.MouseUp = [this](int, int) {
        ChangeSentence();
    };
    cnvIgnore.MouseUp = [this](int, int) {
        IgnoreSentence();
    };
    txtCorrection.MouseUp = [this](int, int) {
        txtCorrection_MouseUp();
    };
    txtCorrection.MouseEnter = [this] {
        txtCorrection_MouseEnter();
    };
    txtCorrection.MouseExit = [this] {
        txtCorrection_MouseExit();
    };
}

Window::~Window() = default;

// The KeyUp methods are called from here, on the press. Only Return and Enter count as taken;
// other keys, and keys pressed while something else has the focus, are passed on with false.
bool Window::KeyDown(const QString &key)
{
    if (Focus() == &cnvChange) {
        cnvChange_KeyUp(key);
        return isReturn(key);
    }
    if (Focus() == &cnvIgnore) {
        cnvIgnore_KeyUp(key);
        return isReturn(key);
    }
    return false;
}

void Window::Opening()
{
    fw::guard("frmNeridaGrammar.Opening", [&] {
        // While this is set, Moved stores nothing and ResizeForm does not size. Without it, a move
        // event after setTop could write the window's old Left into frmPredictLeft before the next
        // line reads the stored value.
        grammarloading = true;
        fw::scheduler().pumpFor(20);
        // Presumes the user will close the window early. Only finish sets this to false, so after
        // any other way of closing it still reads true.
        SpellingMod::frmNeridaGrammarCloseButtonPressed = true;
        frmMain &m = facets::mainWindow();
        setTop(facets::predictionSettings(m).frmPredictTop);
        setLeft(facets::predictionSettings(m).frmPredictLeft);
        // The results are optional; a missing list is recorded as an empty one.
        const auto &results = NeridaMod::state().neridaGrammarCheckDictionaries;
        openings.push_back({ results.value_or(std::vector<fw::Dictionary> {}),
            SpellingMod::grammarCheckClipboard, SpellingMod::checkAnywhereText });
        txtCorrection.setMouseCursor(fw::MouseCursors::Pointer);
        colourCorrection(false);
        ResizeForm();
        if (!SpellingMod::grammarCheckClipboard)
            caretIndex = 0;
        currentIndex = 0;
        sentenceRangeStartAdjustment = bodyOffset();
        // The first problem is loaded by the timer, after grammarloading is false again. Loaded
        // directly from here, its correction would not have the window fitted to it, because
        // ResizeForm skips the sizing while the flag is set.
        tmrLaunch.setRunMode(fw::Timer::RunModes::Single);
        grammarloading = false;
    });
}

std::int64_t Window::bodyOffset() const
{
    if (SpellingMod::grammarCheckClipboard
        || SpellingMod::currentAppFocused != LectavoMod::CurrentApplications::Word)
        return 0;
    return fw::guard(
        "frmNeridaGrammar.Opening",
        [] {
            // Word's body was checked without the white space before it; the document still
            // holds it, so every range lies that much further on.
            macos::NSAppleScriptMBS *library = facets::wordBridge().lectavoWordScript.get();
            // The handler has to run first, as the text is then read from the library's strtext
            // property. For a body that starts with two line breaks and a space the result is 3;
            // an empty body or one of white space alone gives 0.
            bridges::callHandler(library, QStringLiteral("getalltext"), {});
            const QString body = bridges::libraryProperty(library, QStringLiteral("strtext"));
            std::int64_t leading = 0;
            while (leading < body.size() && body.at(leading).isSpace())
                ++leading;
            return leading == body.size() ? std::int64_t(0) : leading;
        },
        std::int64_t(0));
}

// The colours are picked for the appearance at the time of the call, so a change between light and
// dark shows at the next call.
void Window::colourCorrection(bool hovered)
{
    frmMain &m = facets::mainWindow();
    const bool dark = fw::isDarkMode();
    const fw::Color back = hovered ? (dark ? kDark : kLight)
        : dark                     ? facets::predictionSettings(m).predictionBackgroundColourDM
                                   : facets::predictionSettings(m).predictionBackgroundColour;
    const fw::Color text = hovered ? fw::Color::White()
        : dark                     ? facets::predictionSettings(m).predictionForegroundColourDM
                                   : facets::predictionSettings(m).predictionForegroundColour;
    txtCorrection.setBackgroundColor(fw::ColorGroup(back));
    // This colours just the characters now in the area, which is why LoadNextSentence calls the
    // method again after each setText. The line below sets the area's own text colour.
    txtCorrection.SetTextColor(0, int(txtCorrection.Text().size()), text);
    txtCorrection.setTextColor(fw::ColorGroup(text));
}

void Window::Moved()
{
    fw::guard("frmNeridaGrammar.Moved", [&] {
        if (grammarloading)
            return;
        frmMain &m = facets::mainWindow();
        // The place is kept in the prediction settings, from which Opening takes it for the next
        // grammar window.
        facets::predictionSettings(m).frmPredictTop = Top();
        facets::predictionSettings(m).frmPredictLeft = Left();
    });
}

void Window::Resized()
{
    fw::guard("frmNeridaGrammar.Resized", [&] {
        ResizeForm();
    });
}

void Window::Closing()
{
    fw::guard("frmNeridaGrammar.Closing", [&] {
        // When the application quits, the marking is not taken back, the place is not stored and
        // the check is not recorded as complete.
        if (App::shared().isQuitting)
            return;
        // undoOnClose is still true when the user closes the window early, so the marking of the
        // current sentence is taken back. Copied text has no marking in a document.
        if (undoOnClose && !SpellingMod::grammarCheckClipboard)
            UndoHighlight();
        frmMain &m = facets::mainWindow();
        facets::predictionSettings(m).frmPredictTop = Top();
        facets::predictionSettings(m).frmPredictLeft = Left();
        SpellingMod::RecordSpellcheckComplete();
    });
}

void Window::ResizeForm()
{
    fw::guard("frmNeridaGrammar.ResizeForm", [&] {
        const QString text = txtCorrection.Text();
        // A text 900 wide needs ceil(900 / 400) = 3 lines and gives a window 40 + 400 = 440 wide,
        // the maximum set in the constructor; one 120 wide is raised to 200 and gives 240. The
        // sizes depend on the text and not on the present window, so a repeated call through
        // Resized arrives at the same values.
        if (!grammarloading && !text.isEmpty()) {
            double w = GlobalMod::GetStringWidth(text);
            double lines = 1;
            if (w < kNarrowest) {
                w = kNarrowest;
            } else if (w > kWidest) {
                lines = std::ceil(w / kWidest);
                w = kWidest;
            }
            const auto width = std::int64_t(40 + w);
            setWidth(width);
            txtCorrection.setWidth(width);
            txtCorrection.setHeight(std::int64_t(GlobalMod::GetStringHeight() * lines + 10));
            // The 40 covers the 30 points above the text area and leaves 10 between it and the
            // buttons. With a string height of 17 and three lines, the area is 17 * 3 + 10 = 61
            // high and the window 61 + 32 + 40 = 133.
            setHeight(txtCorrection.Height() + cnvChange.Height() + 40);
        }
        txtCorrection.setTop(30);
        txtCorrection.setLeft(0);
    });
}

void Window::txtCorrection_MouseEnter()
{
    fw::guard("frmNeridaGrammar.txtCorrection.MouseEnter", [&] {
        txtCorrection.setMouseCursor(fw::MouseCursors::Pointer);
        colourCorrection(true);
        frmMain &m = facets::mainWindow();
        if (facets::speechControls(m).chkHover.Value())
            facets::input(m).needs.SpeakIt(txtCorrection.Text(),
                LectavoMod::VoiceStatus::HoverAndCaptions, true,
                QStringLiteral("frmNeridaGrammar.txtCorrection.MouseEnter"));
    });
}

void Window::txtCorrection_MouseExit()
{
    fw::guard("frmNeridaGrammar.txtCorrection.MouseExit", [&] {
        colourCorrection(false);
        frmMain &m = facets::mainWindow();
        // Speech is stopped only when hover speech is on, so that with it off, leaving the
        // correction does not cut off speech started elsewhere.
        if (facets::speechControls(m).chkHover.Value())
            facets::speaking(m).ShutUp(QStringLiteral("frmNeridaGrammar.txtCorrection.MouseExit"));
    });
}

void Window::txtCorrection_MouseUp()
{
    fw::guard("frmNeridaGrammar.txtCorrection.MouseUp", [&] {
        ChangeSentence();
    });
}

void Window::cnvChange_KeyUp(const QString &key)
{
    if (isReturn(key))
        ChangeSentence();
}

void Window::cnvIgnore_KeyUp(const QString &key)
{
    if (isReturn(key))
        IgnoreSentence();
}

void Window::tmrLaunch_Action()
{
    fw::guard("frmNeridaGrammar.tmrLaunch.Action", [&] {
        LoadNextSentence();
    });
}

// For "Han gå hjem." with a range length of 12, kept is 11 and the text becomes "Han gå hjem". A
// problem at 4 with length 2 and the first correction "går" gives "Han går hjem", with start 4 and
// length 3. The problem's location counts from the start of the sentence, not of the checked text.
QString Window::CorrectionFor(
    const fw::Dictionary &result, qsizetype *problemStart, qsizetype *problemLength)
{
    const QString sentence = result.Value(QStringLiteral("SentenceText")).toString();
    const auto range = result.Value(QStringLiteral("SentenceRange")).value<macos::TextRange>();
    // The last character of the range (the sentence's end, or the full stop added for the
    // check) is never written over.
    const qsizetype kept = std::clamp<qsizetype>(range.length - 1, 0, sentence.size());
    QString text = sentence.left(kept);
    qsizetype start = 0;
    qsizetype length = 0;
    const QVariant problemValue = result.Lookup(QStringLiteral("NSGrammarRange"));
    if (problemValue.canConvert<macos::TextRange>()) {
        const auto problem = problemValue.value<macos::TextRange>();
        // start is limited first, so kept - start cannot be negative and the second clamp has a
        // valid range. A problem that begins at or after kept ends up with length 0 and changes
        // nothing.
        start = std::clamp<qsizetype>(problem.location, 0, kept);
        length = std::clamp<qsizetype>(problem.length, 0, kept - start);
        const QStringList corrections
            = result.Lookup(QStringLiteral("NSGrammarCorrections")).toStringList();
        // Without a correction the text stays as checked and length still covers the problem's
        // words, so they are shown in bold all the same.
        if (!corrections.isEmpty() && length > 0) {
            text.replace(start, length, corrections.first());
            length = corrections.first().size();
        }
    }
    if (problemStart)
        *problemStart = start;
    if (problemLength)
        *problemLength = length;
    return text;
}

void Window::LoadNextSentence()
{
    // A missing list counts as 0 results, so the first call already closes the window.
    const auto &results = NeridaMod::state().neridaGrammarCheckDictionaries;
    const std::int64_t count = results ? std::int64_t(results->size()) : 0;
    if (currentIndex >= count) {
        // Nothing (more) to show: the check has come to its end.
        finish();
        return;
    }
    const fw::Dictionary &result = (*results)[std::size_t(currentIndex)];
    const auto range = result.Value(QStringLiteral("SentenceRange")).value<macos::TextRange>();
    sentenceRange = SentenceRange { range.location, range.length };
    // Compared before the increment, while currentIndex is still the index of the problem being
    // shown; afterwards it points to the next one. With three results the last has index 2, which
    // equals 3 - 1, and the call after it finds 3 >= 3 and finishes.
    showingLastError = currentIndex == count - 1;
    ++currentIndex;

    qsizetype problemStart = 0;
    qsizetype problemLength = 0;
    const QString correction = CorrectionFor(result, &problemStart, &problemLength);
    // The text goes in first: the bold range, the colouring and the sizing below all work on the
    // characters now in the area.
    txtCorrection.setText(correction);
    if (problemLength > 0)
        txtCorrection.SetBold(int(problemStart), int(problemLength));
    txtCorrection.setTooltip(result.Lookup(QStringLiteral("NSGrammarUserDescription")).toString());
    colourCorrection(false);
    ResizeForm();
    // sentenceRange has to be set by now, as the marking is for the current sentence. Copied text
    // has no document to mark.
    if (!SpellingMod::grammarCheckClipboard)
        HighlightSentenceRange();
    if (sentenceShown)
        sentenceShown(*this);
}

void Window::finish()
{
    // Both flags must be set before Close, because Closing reads undoOnClose and would otherwise
    // take the marking back as after an early close.
    undoOnClose = false;
    SpellingMod::frmNeridaGrammarCloseButtonPressed = false;
    Close();
}

Window *existing()
{
    Window *w = current();
    // A window that has closed may still be in current until ShowModal clears it, so isClosed is
    // checked as well.
    return w && !w->isClosed() ? w : nullptr;
}

void ShowModal()
{
    auto window = std::make_unique<Window>();
    Window &w = *window;
    // Set before Open, so that existing finds the window while its opening events run.
    current() = &w;
    w.Open();
    // The window may already have closed while it was opening; it is then not shown modally.
    if (!w.isClosed())
        w.fw::DesktopWindow::ShowModal();
    // Cleared before the window is handed over for destruction, so that existing cannot reach a
    // destroyed window.
    current() = nullptr;
    // The window may still be inside one of its own events' callers: it goes later.
    fw::destroyWindowLater(std::move(window));
}

}  // namespace frmNeridaGrammar
