// The partner dictionary window: its layout as made and as resized, the look-up after opening
// and from the search field, definitions from the system dictionary, the bounds it keeps,
// the speech switch and the speech on hover.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/input/InputTestSupport.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/SpellingDataFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "partner/PartnerWindowsFacet.h"
#include "partner/frmNeridaDictionary.h"
#include "platform/framework/WindowInstance.h"
#include "support/Screenshots.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using frmNeridaDictionary::Window;

// Drives the dictionary window from outside: state goes into the main window's facets, the window
// is opened, its handlers are called directly, and the results are read back from its controls,
// the facets and the module's list of look-ups. Time is moved by hand through clock(), so a
// timer's work shows up once a test has advanced far enough. The fixture also collects usage
// events, and it picks the speech requests out of the recorded calls. Tests that set a definition
// or count look-ups first let the look-up made on opening run.
class DictionaryWindowTest : public inputtest::InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        GlobalMod::state().appLanguage = QStringLiteral("en-GB");
        GlobalMod::state().canUseGA = true;
        // The poster captures this fixture, so TearDown has to take it out again. An event is kept
        // as one string of name, category and feature, as in "DictionaryClosed Feature
        // Dictionary".
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e.name + u' ' + e.category + u' ' + e.feature);
        });
    }
    void TearDown() override
    {
        // Taken out before the base class tears down, so nothing posted during that step reaches
        // the events list.
        GoogleAnalyticsMod::setEventPoster(nullptr);
        InputTest::TearDown();
    }
    // Opens the window as the program does, through Show. The reference must not be used after
    // frmNeridaDictionary::Close, when existing() gives null.
    Window &open()
    {
        frmNeridaDictionary::Show();
        Window *w = frmNeridaDictionary::existing();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Keeps the recorded calls that start with "speak", in their order, so other recorded calls do
    // not disturb a comparison.
    QStringList speeches() const
    {
        QStringList out;
        for (const QString &c : calls)
            if (c.startsWith(u"speak"_qs))
                out.append(c);
        return out;
    }
    QStringList events;
};

TEST_F(DictionaryWindowTest, TheLayoutFollowsTheWindowsSize)
{
    // Made directly and not through open(), so the first checks see the layout and the idle timers
    // as the constructor leaves them.
    Window w;
    EXPECT_EQ(w.Title(), QStringLiteral("Dictionary"));
    EXPECT_EQ(w.Width(), 404);
    EXPECT_EQ(w.Height(), 346);
    EXPECT_EQ(w.txtSearch.Hint(), QStringLiteral("Search..."));
    EXPECT_TRUE(w.txtSearch.Text().isEmpty());
    EXPECT_FALSE(w.pgwWaiting.Visible());
    EXPECT_EQ(w.tmrSpeak.RunMode(), fw::Timer::RunModes::Off);
    EXPECT_EQ(w.tmrLoadDefinition.RunMode(), fw::Timer::RunModes::Off);
    EXPECT_EQ(w.htmlDefinition.Width(), 404);
    // The view is 35 lower than the window: 346 gives 311, and below 200 gives 165 and 396 gives
    // 361.
    EXPECT_EQ(w.htmlDefinition.Height(), 311);

    // The search row keeps fixed distances from the right edge: the field is 83 narrower than the
    // window, and the two buttons start 66 and 27 before its edge. At 504 that makes 421, 438 and
    // 477.
    const struct
    {
        std::int64_t width, height;
        std::int64_t view, viewHeight, field, search, mute;
    } sizes[] = {
        { 250, 200, 250, 165, 167, 184, 223 },
        { 504, 396, 504, 361, 421, 438, 477 },
        // Smaller than the least size: the least size.
        { 100, 100, 250, 165, 167, 184, 223 },
    };
    for (const auto &s : sizes) {
        // The same window goes through all the rows, so the last one shrinks from 504 by 396 and
        // must stop at 250 by 200 instead of keeping its old size.
        w.setWidth(s.width);
        w.setHeight(s.height);
        EXPECT_EQ(w.htmlDefinition.Width(), s.view) << s.width;
        EXPECT_EQ(w.htmlDefinition.Height(), s.viewHeight) << s.width;
        EXPECT_EQ(w.txtSearch.Width(), s.field) << s.width;
        EXPECT_EQ(w.cnvSearch.Left(), s.search) << s.width;
        EXPECT_EQ(w.cnvMute.Left(), s.mute) << s.width;
        EXPECT_EQ(w.txtSearch.Top(), 8);
    }
}

TEST_F(DictionaryWindowTest, TheWordOfTheCommandIsLookedUpOnceTheWindowHasOpened)
{
    // A decoy: if the word were read on opening, "first" would turn up in the look-ups.
    facets::checkCommands(w()).lookupWord = QStringLiteral("first");
    Window &window = open();
    EXPECT_TRUE(facets::partnerWindows(w()).frmNeridaDictionaryShown);
    EXPECT_TRUE(frmNeridaDictionary::lookups.isEmpty());
    // The word the main window holds when the timer fires is the one looked up.
    clock().advance(100);
    facets::checkCommands(w()).lookupWord = QStringLiteral("house");
    // 200 in all since opening. Had the timer fired within the first 100, the list would hold
    // "first", so the look-up falls in this second step.
    clock().advance(100);
    EXPECT_EQ(frmNeridaDictionary::lookups, QStringList { QStringLiteral("house") });
    // The definition's wording is not fixed by the test, so it asks just for the word, in upper or
    // lower case.
    EXPECT_TRUE(window.htmlDefinition.PlainText().contains(u"house"_qs, Qt::CaseInsensitive));
    EXPECT_FALSE(window.definitionPlainText.isEmpty());
    testsupport::writeScreenshot(window.widget(), QStringLiteral("partner-dictionary.png"));

    // A word without a definition says so, and that is what hover speech reads.
    window.LookupDefinition(QStringLiteral("qzxvwq"));
    EXPECT_EQ(
        window.htmlDefinition.PlainText(), QStringLiteral("No definition found for \"qzxvwq\""));
    EXPECT_EQ(window.definitionPlainText, window.htmlDefinition.PlainText());
    // An empty word empties the view.
    window.LookupDefinition(QString());
    // The view's text is trimmed because blank space in it does not matter here, while the text
    // kept for speech must be truly empty.
    EXPECT_TRUE(window.htmlDefinition.PlainText().trimmed().isEmpty());
    EXPECT_TRUE(window.definitionPlainText.isEmpty());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(DictionaryWindowTest, TheOwnDictionaryComesFirstAndOnlyALongerDefinitionHasAHeadword)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile xml(folder.filePath(QStringLiteral("TooltipDictionary.xml")));
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    // The file has no entries of its own; the definitions expected below are those put into the
    // list in memory.
    xml.write("<dictionary/>");
    xml.close();
    // Each entry pairs a word with a text that begins with that word. The first text is a single
    // line, the second has a line break, and that difference decides about the headword.
    facets::spellingData(w()).tooltipDictionaryList = {
        { QStringLiteral("hus"), QStringLiteral("hus subst. en byggnad att bo i") },
        { QStringLiteral("kråka"), QStringLiteral("kråka subst. en fågel\nKONSTR.: x") },
    };
    facets::spellingData(w()).dictionaryFile = fw::FolderItem(xml.fileName());
    // The system dictionary has no Swedish: what shows is the list's own.
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    Window &window = open();
    // How bold text appears in the view's HTML, used here as the sign of a headword.
    const QString bold = QStringLiteral("font-weight:700");
    window.LookupDefinition(QStringLiteral("hus"));
    EXPECT_EQ(window.htmlDefinition.PlainText(), QStringLiteral("hus subst. en byggnad att bo i"));
    EXPECT_FALSE(window.htmlDefinition.Html().contains(bold)) << "one line is no headword";
    window.LookupDefinition(QStringLiteral("kråka"));
    EXPECT_TRUE(window.htmlDefinition.PlainText().startsWith(u"kråka subst. en fågel"_qs));
    EXPECT_TRUE(window.htmlDefinition.Html().contains(bold));
    // The temporary folder goes away with its file when the test ends, so the facet must not keep
    // naming it.
    facets::spellingData(w()).tooltipDictionaryList.clear();
    facets::spellingData(w()).dictionaryFile = fw::FolderItem();
}

TEST_F(DictionaryWindowTest, ReturnAndTheSearchButtonLookUpTheFieldAsTyped)
{
    Window &window = open();
    // Lets the look-up made on opening happen now, so that clearing the list leaves room for those
    // of the search field alone.
    clock().advance(200);
    frmNeridaDictionary::lookups.clear();
    // The blanks on both sides must reach the look-up untouched.
    window.txtSearch.setText(QStringLiteral(" tree "));
    EXPECT_FALSE(window.txtSearch_KeyDown(QString(QChar(13)))) << "Return is not consumed";
    EXPECT_FALSE(window.txtSearch_KeyDown(QStringLiteral("a")));
    EXPECT_FALSE(window.cnvSearch_MouseDown(3, 3));
    window.txtSearch.setText(QString());
    window.txtSearch_KeyDown(QString(QChar(13)));
    // Three entries from four actions: Return, the button, then Return on the empty field. The key
    // "a" adds none.
    EXPECT_EQ(
        frmNeridaDictionary::lookups, (QStringList { u" tree "_qs, u" tree "_qs, QString() }));
    EXPECT_TRUE(window.htmlDefinition.PlainText().trimmed().isEmpty());
}

TEST_F(DictionaryWindowTest, TheBoundsGoRoundThroughTheMainWindow)
{
    // The stored bounds are taken one by one: the height of 0 is passed over while the top of 150
    // and the width of 500 still apply.
    facets::settingsLoading(w()).frmNeridaDictionaryLeft = 0;
    facets::settingsLoading(w()).frmNeridaDictionaryTop = 150;
    facets::settingsLoading(w()).frmNeridaDictionaryWidth = 500;
    facets::settingsLoading(w()).frmNeridaDictionaryHeight = 0;
    Window &window = open();
    EXPECT_EQ(window.Top(), 150);
    EXPECT_EQ(window.Width(), 500);
    EXPECT_EQ(window.Height(), 346) << "a value of 0 keeps the layout's";
    // Two bounds change and two do not, so the values stored on closing show both the new 220 and
    // 260 and the kept 150 and 500.
    window.setLeft(220);
    window.setHeight(260);
    frmNeridaDictionary::Close();
    EXPECT_FALSE(facets::partnerWindows(w()).frmNeridaDictionaryShown);
    EXPECT_EQ(facets::settingsLoading(w()).frmNeridaDictionaryLeft, 220);
    EXPECT_EQ(facets::settingsLoading(w()).frmNeridaDictionaryTop, 150);
    EXPECT_EQ(facets::settingsLoading(w()).frmNeridaDictionaryWidth, 500);
    EXPECT_EQ(facets::settingsLoading(w()).frmNeridaDictionaryHeight, 260);
    // The list is compared whole, so opening the window must not have posted an event.
    EXPECT_EQ(events, QStringList { QStringLiteral("DictionaryClosed Feature Dictionary") });
    EXPECT_EQ(frmNeridaDictionary::existing(), nullptr);

    // The new window takes its bounds from what closing the first one stored: 260 high, not the
    // layout's 346.
    Window &again = open();
    EXPECT_EQ(again.Left(), 220);
    EXPECT_EQ(again.Height(), 260);
    // The count runs on across windows; closing the first does not reset it.
    EXPECT_EQ(frmNeridaDictionary::openings, 2);
}

TEST_F(DictionaryWindowTest, TheSpeechSwitchAndTheSpeechOnHover)
{
    Window &window = open();
    // The look-up made on opening has to be over first, because it would overwrite the text set
    // next.
    clock().advance(200);
    window.definitionPlainText = QStringLiteral("A tall plant.");
    EXPECT_EQ(window.mutePicture, QStringLiteral("unmute"));

    // Over the definition: spoken a second later.
    window.MouseMove(40);
    // 999 and then 1 pin the delay to exactly 1000: speech that came early would fail the first
    // check.
    clock().advance(999);
    EXPECT_TRUE(speeches().isEmpty());
    clock().advance(1);
    EXPECT_EQ(speeches(),
        QStringList {
            QStringLiteral("speak \"A tall plant.\" 5 true frmNeridaDictionary.tmrSpeak.Action") });

    // Muted: the timer still runs but nothing is spoken.
    calls.clear();
    EXPECT_FALSE(window.cnvMute_MouseDown(2, 2));
    EXPECT_FALSE(facets::settingsLoading(w()).speakCheckOnHover);
    EXPECT_EQ(window.mutePicture, QStringLiteral("mute"));
    window.MouseMove(200);
    // The timer is started even when muted, so the switch takes effect when the timer fires, not
    // when the mouse moves.
    EXPECT_EQ(window.tmrSpeak.RunMode(), fw::Timer::RunModes::Single);
    clock().advance(1000);
    EXPECT_TRUE(speeches().isEmpty());
    // A second click turns speech on again, so the steps below run with the switch on.
    window.cnvMute_MouseDown(2, 2);
    EXPECT_TRUE(facets::settingsLoading(w()).speakCheckOnHover);

    // The search row stops speech; so does leaving the window.
    log().clear();
    // 20 lies in the search row, whereas 40 and 200 above lay over the definition.
    window.MouseMove(20);
    window.MouseExit();
    QStringList stops;
    // Other log lines are passed over; each of the two events must leave exactly one stop, in this
    // order.
    for (const QString &line : log().lines())
        if (line.startsWith(u"frmMain.ShutUp called from "_qs))
            stops.append(line);
    EXPECT_EQ(stops,
        (QStringList { u"frmMain.ShutUp called from frmNeridaDictionary.MouseMove"_qs,
            u"frmMain.ShutUp called from frmNeridaDictionary.MouseExit"_qs }));
}

}  // namespace
