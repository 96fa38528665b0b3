// The partner suggestion window, filled through LoadUI (nothing in the program fills it yet):
// its rows and sizes for each purpose, parking and showing at the shared place, the close
// box, the hover echo, the row colours, and what a press and the picture buttons do.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/input/InputTestSupport.h"
#include "checking/SpellingMod.h"
#include "input/InputFacet.h"
#include "input/KeystrokesFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "partner/frmNeridaSpellPrediction.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionWindowFacet.h"
#include "support/Screenshots.h"

namespace {

using frmNeridaSpellPrediction::Window;
using Type = NeridaMod::HelperWindowTypes;

// Drives the suggestion window through a simulated keyboard and a clock the cases advance by hand.
// A case takes the window through launched(), fills it with LoadUI, then calls its event handlers
// directly. What follows is read from the window's own fields, the stored prediction settings, the
// recorded key presses, speech calls, usage events and the failure log. The window is parked
// rather than closed: hiddenFromUser and a left edge beyond the screen stand for hidden. The
// stored place must survive that parking, so many checks compare the two.
class SuggestionWindowTest : public inputtest::InputTest
{
protected:
    // The base set-up comes first because the keyboard and the settings filled here belong to what
    // it builds. The stored place 400, 300 and the screen width 1280 are the numbers the later
    // checks of Left and Top rest on.
    void SetUp() override
    {
        InputTest::SetUp();
        // Each entry lists what one key gives plain, with Shift, with Option, with both, and with
        // Control. Control-H gives character 8, the Backspace that typedText() shows as "<".
        keyboard->keys[4] = { "h", "H", "˙", "Ó", "\x08" };
        keyboard->keys[31] = { "o", "O", "ø", "Ø", "\x0f" };
        keyboard->keys[32] = { "u", "U", "¨", "¨", "\x15" };
        keyboard->keys[1] = { "s", "S", "ß", "Í", "\x13" };
        // Runs after the key table is filled, since the mapping is built from that table; keys
        // added later would not be in it.
        facets::keystrokes(w()).MapKeycodes();
        facets::prediction(w()).screenWidth = 1280;
        facets::predictionSettings(w()).frmPredictLeft = 400;
        facets::predictionSettings(w()).frmPredictTop = 300;
        facets::predictionSettings(w()).frmPredictWidth = 150;
        facets::predictionSettings(w()).frmPredictHeight = 186;
        facets::predictionSettings(w()).predictionBackgroundColour = fw::Color::RGB(255, 255, 230);
        facets::predictionSettings(w()).predictionForegroundColour = fw::Color::Black();
        GlobalMod::state().canUseGA = true;
        // The poster keeps a pointer to this case and collects event names in order, so
        // events.front() is the first one posted since the last clear.
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e.name);
        });
        SpellingMod::currentCheckItem = std::make_shared<SpellingMod::CheckItem>();
        // The misspelt word comes from this shared check item. Its five letters decide how many
        // Backspaces the as-you-type case expects.
        SpellingMod::currentCheckItem->word = QStringLiteral("hoose");
    }
    void TearDown() override
    {
        // The poster is global and captures this case, so it is cleared before the case goes away;
        // a later event would otherwise write into a destroyed object.
        GoogleAnalyticsMod::setEventPoster(nullptr);
        InputTest::TearDown();
    }
    // The window after its launch set-up.
    Window &launched()
    {
        Window &window = frmNeridaSpellPrediction::instance();
        // The launch set-up ends on a timer. Without these 200 ms the window would still be
        // loading and not yet parked.
        clock().advance(200);
        return window;
    }
    // Reads one column top to bottom. Column 0 holds the function key labels and column 1 the
    // suggested words.
    static QStringList column(const Window &window, int c)
    {
        QStringList out;
        for (int r = 0; r < window.lstSuggestions.RowCount(); ++r)
            out.append(window.lstSuggestions.CellTextAt(r, c));
        return out;
    }
    // The characters the presses typed, a Backspace as "<".
    QString typedText() const
    {
        QString out;
        for (const QString &p : keyboard->presses) {
            if (!p.startsWith(QStringLiteral("key ")))
                continue;
            // A press is recorded as "key ", the character code, a slash and more. The text after
            // the first four characters and up to the slash is the code, so "key 8/..." gives 8
            // and becomes "<".
            const int charCode = p.mid(4).section(u'/', 0, 0).toInt();
            out += charCode == 8 ? QStringLiteral("<") : QString(QChar(charCode));
        }
        return out;
    }
    QStringList events;
};

TEST_F(SuggestionWindowTest, TheLaunchParksTheWindowBeyondTheDisplays)
{
    Window &window = frmNeridaSpellPrediction::instance();
    // Right after creation the window is still loading and not parked; both flags turn once the
    // clock has moved on.
    EXPECT_TRUE(window.loading);
    EXPECT_FALSE(window.hiddenFromUser);
    clock().advance(200);
    EXPECT_FALSE(window.loading);
    EXPECT_TRUE(window.hiddenFromUser);
    // Parked means 100 beyond the screen width: 1280 + 100 = 1380.
    EXPECT_EQ(window.Left(), 1380);
    EXPECT_FALSE(window.Visible());
    EXPECT_TRUE(facets::predictionWindow(w()).predictionColourChanged);
    EXPECT_EQ(facets::predictionSettings(w()).frmPredictLeft, 400)
        << "the parking move is not stored";
}

TEST_F(SuggestionWindowTest, EachPurposeHasItsRowsAndSize)
{
    // The list takes 34 for a row and shows at most five: 5 x 34 = 170, 3 x 34 = 102, and an empty
    // spelling list still keeps one row, 34. The window adds the 20 above the list and, for the
    // spelling purposes, 32 for the button strip: 102 + 20 + 32 = 154. Seven predictions keep the
    // height of five and scroll instead, and rows six and seven have no key label.
    const struct
    {
        const char *what;
        Type type;
        QStringList words;
        QStringList labels;
        const char *widths;
        std::int64_t listHeight;
        std::int64_t height;
        bool strip;
        bool scrolls;
    } cases[] = {
        { "seven predictions", Type::Prediction, { "a", "b", "c", "d", "e", "f", "g" },
            { " F1", " F2", " F3", " F4", " F5", "", "" }, "40,*", 170, 190, false, true },
        { "five predictions", Type::Prediction, { "a", "b", "c", "d", "e" },
            { " F1", " F2", " F3", " F4", " F5" }, "40,*", 170, 190, false, false },
        { "three spellings", Type::SpellingCheckItem, { "house", "horse", "hose" }, { "", "", "" },
            "5,*", 102, 154, true, false },
        { "no spelling suggestion", Type::SpellcheckAsYouType, {}, {}, "5,*", 34, 86, true, false },
    };
    Window &window = launched();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        window.LoadUI(QStringLiteral("hoose"), c.words, c.type);
        EXPECT_FALSE(window.hiddenFromUser);
        EXPECT_TRUE(window.Visible());
        // LoadUI brings the window back from its parked place to the stored one, which shows that
        // parking did not overwrite 400 and 300.
        EXPECT_EQ(window.Left(), 400);
        EXPECT_EQ(window.Top(), 300);
        EXPECT_EQ(column(window, 1), c.words);
        EXPECT_EQ(column(window, 0), c.labels);
        EXPECT_EQ(window.lstSuggestions.ColumnWidths(), QString::fromUtf8(c.widths));
        EXPECT_EQ(window.lstSuggestions.Top(), 20);
        EXPECT_EQ(window.lstSuggestions.Height(), c.listHeight);
        EXPECT_EQ(window.lstSuggestions.HasVerticalScrollbar(), c.scrolls);
        EXPECT_EQ(window.Height(), c.height);
        EXPECT_EQ(window.rctSpellControls.Visible(), c.strip);
        // Both spelling purposes set this shared flag and prediction clears it, so it follows the
        // latest LoadUI.
        EXPECT_EQ(SpellingMod::checkingAWord, c.type != Type::Prediction);
        testsupport::writeScreenshot(
            window.widget(), QStringLiteral("partner-suggestions-%1.png").arg(int(c.type)));
        if (c.strip) {
            // The strip sits directly under the list, for instance at 102 + 20 = 122 for three
            // spellings. Its three buttons stand 47 apart.
            EXPECT_EQ(window.rctSpellControls.Top(), c.listHeight + 20);
            EXPECT_EQ(window.cnvAdd.Left(), 12);
            EXPECT_EQ(window.cnvReplace.Left(), 59);
            EXPECT_EQ(window.cnvSkip.Left(), 106);
        }
        // Parked again so that the next case proves its own LoadUI shows the window.
        window.HideFromUser();
        EXPECT_TRUE(window.hiddenFromUser);
        EXPECT_EQ(window.Left(), 1380);
    }
    // Prediction without suggestions neither fills nor shows the window.
    window.LoadUI(QString(), {}, Type::Prediction);
    // The loop left the window parked, so this flag stays true only because the empty prediction
    // did not bring it back.
    EXPECT_TRUE(window.hiddenFromUser);
    EXPECT_EQ(window.wordsToDisplay, QStringList());
}

TEST_F(SuggestionWindowTest, ASpellingItemOfCopiedTextHasTheWordAsTitle)
{
    Window &window = launched();
    // The title depends on the focused application and on the purpose. The word is shown in quotes
    // for a check item outside Word; the same item in Word, and an as-you-type list there, leave
    // the title empty.
    SpellingMod::currentAppFocused = LectavoMod::CurrentApplications::Other;
    window.LoadUI(QStringLiteral("hoose"), { QStringLiteral("house") }, Type::SpellingCheckItem);
    EXPECT_EQ(window.Title(), QStringLiteral("\"hoose\""));
    SpellingMod::currentAppFocused = LectavoMod::CurrentApplications::Word;
    window.LoadUI(QStringLiteral("hoose"), { QStringLiteral("house") }, Type::SpellingCheckItem);
    EXPECT_TRUE(window.Title().isEmpty());
    window.LoadUI(QStringLiteral("hoose"), { QStringLiteral("house") }, Type::SpellcheckAsYouType);
    EXPECT_TRUE(window.Title().isEmpty());
}

TEST_F(SuggestionWindowTest, TheCloseBoxParksTheWindowAndSwitchesPredictionOff)
{
    Window &window = launched();
    window.LoadUI(QString(), { QStringLiteral("house") }, Type::Prediction);
    facets::prediction(w()).PressPrediction(true);
    window.setLeft(420);
    window.setWidth(180);
    // While the window is shown, moving it stores the new left edge at once.
    EXPECT_EQ(facets::predictionSettings(w()).frmPredictLeft, 420);
    // True means the closing is refused. Instead the window is parked, prediction is switched off,
    // the size is stored and the word check flag is cleared.
    EXPECT_TRUE(window.CancelClosing(false)) << "the window stays";
    EXPECT_TRUE(window.hiddenFromUser);
    EXPECT_FALSE(facets::prediction(w()).bPredicting);
    EXPECT_EQ(facets::predictionSettings(w()).frmPredictWidth, 180);
    EXPECT_FALSE(SpellingMod::checkingAWord);
    // Parked, its left edge is not stored.
    EXPECT_TRUE(window.CancelClosing(false));
    // The window now stands at 1380. Had the second closing stored its left edge, the 420 the user
    // chose would be lost and the window would next open off the screen.
    EXPECT_EQ(facets::predictionSettings(w()).frmPredictLeft, 420);
    // Quitting, or after the main window's closing, it closes.
    EXPECT_FALSE(window.CancelClosing(true));
    window.appClosing = true;
    EXPECT_FALSE(window.CancelClosing(false));
}

TEST_F(SuggestionWindowTest, HoverHighlightsTheRowAndEchoesItOnce)
{
    Window &window = launched();
    facets::speechControls(w()).chkHover.setVisible(true);
    // The echo needs the hover box switched on, so it is made visible and ticked before the mouse
    // moves.
    facets::speechControls(w()).chkHover.setValue(true);
    facets::predictionSettings(w()).predictionBackgroundColour = fw::Color::RGB(250, 250, 250);
    facets::predictionSettings(w()).predictionForegroundColour = fw::Color::RGB(10, 10, 10);
    window.LoadUI(
        QString(), { QStringLiteral("house"), QStringLiteral("horse") }, Type::Prediction);
    // One row height plus 5 falls inside the second row, index 1, which is "horse".
    const int y = int(window.lstSuggestions.DefaultRowHeight()) + 5;
    window.lstSuggestions_MouseMove(10, y);
    EXPECT_EQ(window.hoverRow, 1);
    // The hovered prediction row has its own blue with white text, while the other row keeps the
    // two colours from the settings.
    EXPECT_EQ(window.rowBackground(1), fw::Color::RGB(0x78, 0xAC, 0xD6));
    EXPECT_EQ(window.rowText(1), fw::Color::White());
    EXPECT_EQ(window.rowBackground(0), fw::Color::RGB(250, 250, 250));
    EXPECT_EQ(window.rowText(0), fw::Color::RGB(10, 10, 10));
    window.lstSuggestions_MouseMove(12, y + 1);  // the same row: no new echo
    // The echo waits on a timer. Both moves lie in the same row, so by the time it runs out there
    // is a single speak call.
    clock().advance(600);
    EXPECT_EQ(calls.filter(u"speak"_qs),
        QStringList {
            QStringLiteral("speak \"horse\" 5 true frmNeridaSpellPrediction.tmrEcho.Action") });
    // Leaving with "Only in Safari" off: a pending echo is still spoken.
    calls.clear();
    window.lstSuggestions_MouseMove(10, 5);
    // Leaving clears the highlight at once but does not stop the echo started by the move just
    // before, so one word is still spoken.
    window.lstSuggestions_MouseExit();
    EXPECT_EQ(window.hoverRow, -1);
    clock().advance(600);
    EXPECT_EQ(calls.filter(u"speak"_qs).size(), 1);
    // The spelling look's hovered row.
    window.LoadUI(QString(), { QStringLiteral("house") }, Type::SpellingCheckItem);
    window.lstSuggestions_MouseMove(10, 5);
    // The same hover in a spelling list uses a green instead of the prediction blue.
    EXPECT_EQ(window.rowBackground(0), fw::Color::RGB(0x8B, 0xBB, 0x75));
}

TEST_F(SuggestionWindowTest, APressTypesTheChosenSuggestionOfThisList)
{
    Window &window = launched();
    // A sixth prediction: the prediction window holds only five, this list's word is typed.
    window.LoadUI(QString(),
        { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
            QStringLiteral("e"), QStringLiteral("house") },
        Type::Prediction);
    // Three letters of "house" count as typed already, so the press adds just the rest, "se", and
    // a blank.
    facets::input(w()).echoWordText = QStringLiteral("hou");
    EXPECT_TRUE(window.lstSuggestions_CellPressed(5, 1, 0, 0));
    EXPECT_EQ(typedText(), QStringLiteral("se "));
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.front(), QStringLiteral("PredictionSuggestionSelected"));
    EXPECT_FALSE(window.hiddenFromUser) << "the window stays";

    // As you type: the misspelt word and its blank are replaced by the suggestion.
    keyboard->presses.clear();
    events.clear();
    window.LoadUI(QString(), { QStringLiteral("house") }, Type::SpellcheckAsYouType);
    EXPECT_TRUE(window.lstSuggestions_CellPressed(0, 1, 0, 0));
    // Six Backspaces remove the five letters of "hoose" and the blank after it, then "house" and a
    // new blank are typed.
    EXPECT_EQ(typedText(), QStringLiteral("<<<<<<house "));
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.front(), QStringLiteral("SpellcheckAsYouTypeSuggestionSelected "))
        << "the name as the program gives it; the sender takes the blank off";

    // Without a check item the press fails after its event, before anything is typed.
    keyboard->presses.clear();
    // The as-you-type press needs the check item to know how much to delete. Without it the
    // handler returns false and logs one failure.
    SpellingMod::currentCheckItem.reset();
    EXPECT_FALSE(window.lstSuggestions_CellPressed(0, 1, 0, 0));
    EXPECT_TRUE(typedText().isEmpty());
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(log().failures().front().startsWith(
        u"frmNeridaSpellPrediction.lstSuggestions.CellPressed Error ("_qs));
}

TEST_F(SuggestionWindowTest, SkipParksTheWindow)
{
    Window &window = launched();
    window.LoadUI(QString(), { QStringLiteral("house") }, Type::SpellcheckAsYouType);
    EXPECT_FALSE(window.cnvSkip_MouseDown(1, 1));
    // The button handler parks the window itself and returns false.
    EXPECT_TRUE(window.hiddenFromUser);
    // Add word without a check item: parked, and the failure logged.
    window.LoadUI(QString(), { QStringLiteral("house") }, Type::SpellcheckAsYouType);
    SpellingMod::currentCheckItem.reset();
    EXPECT_FALSE(window.cnvAdd_MouseDown(1, 1));
    EXPECT_TRUE(window.hiddenFromUser);
    EXPECT_EQ(log().failures().size(), 1);
}

}  // namespace
