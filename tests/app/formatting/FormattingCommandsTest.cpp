// The formatting commands against the Word and Pages models through the script host and the
// compiled handler libraries: the exact handler calls and one-off scripts, their usage events,
// and what the documents show afterwards.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/support/AppFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "core/MyNSColorPanelMBS.h"
#include "formatting/FormattingFacet.h"
#include "input/FrontApplicationTracking.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/apps/docapps/PagesApplication.h"
#include "platform/apps/docapps/WordApplication.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Toolbar.h"
#include "platform/macos/FrontApplication.h"
#include "platform/macos/ScriptHost.h"
#include "reading/ToolbarFacet.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Apps = LectavoMod::CurrentApplications;
using HC = LectavoMod::HighlightColours;

// A document application that records the handler calls and the one-off scripts it runs.
template <class Model> class Recorded : public Model
{
public:
    // Notes the call before passing it on, so a call that fails in the model is recorded too. An
    // entry is the handler name followed by each argument in brackets, such as "setfont [Comic
    // Neue]".
    QVariant runHandler(macos::HandlerInvocation &call) override
    {
        // Lower-cased because AppleScript does not tell capitals apart in handler names, so the
        // expected text need not follow the library's spelling.
        QString entry = call.name.toLower();
        for (const QVariant &a : call.arguments)
            entry += QStringLiteral(" [") + a.toString() + QLatin1Char(']');
        calls.append(entry);
        // The model still does the work, so tests can compare both the call and what it did to the
        // document.
        return Model::runHandler(call);
    }
    QVariant runStatements(const QStringList &lines, QHash<QString, QVariant> &properties) override
    {
        // One entry for each script run, kept as its list of lines, so that a test can compare a
        // script line by line.
        scripts.append(lines);
        return Model::runStatements(lines, properties);
    }
    QStringList calls;
    QList<QStringList> scripts;
};

// Holds Word and Pages models that both record and act, with the compiled libraries built for
// them. Tests choose the target by currentApplicationType, run a command and compare the calls,
// the single event and the document.
class FormattingCommandsTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The host and both models are in place before the program starts, so whatever script work
        // it does from its launch on reaches the models and no real application.
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        word = std::make_shared<Recorded<docapps::WordApplication>>();
        pages = std::make_shared<Recorded<docapps::PagesApplication>>();
        macos::registerScriptableApplication(word);
        macos::registerScriptableApplication(pages);
        startApp();
        app->StageCode = 0;
        // Marked as installed by hand, as no real Word or Pages is needed for these tests.
        facets::installedSoftware(w()).wordExists = true;
        facets::installedSoftware(w()).pagesExists = true;
        // Blue and red are set before the Init calls below because the libraries carry the
        // highlight's and the homophones' colours in their source text.
        facets::highlightControls(w()).lblHighlightExample.setTextColor(fw::Color::RGB(0, 0, 255));
        facets::checkControls(w()).lblHomophoneExample.setTextColor(fw::Color::RGB(255, 0, 0));
        facets::wordBridge(w()).InitWordAppleScript();
        facets::pagesPowerPointBridge(w()).InitPagesAppleScript();
        // Without both libraries the font and spacing commands would have no handler to call, so
        // the test stops here.
        ASSERT_TRUE(facets::wordBridge(w()).initialisedWordScript
            && facets::pagesPowerPointBridge(w()).initialisedPagesScript);
        GlobalMod::state().canUseGA = true;
        // This name comes back as the "screen" parameter of the events, which event() compares.
        GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("Microsoft Word");
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e);
        });
        // Tests count characters in this text: "One" is 0 to 3, "two" 4 to 7, "three" 8 to 13, the
        // line break is at 14 and "Four" starts at 15.
        word->open(QStringLiteral("Doc"), QStringLiteral("One two three.\nFour five."));
        pages->open(QStringLiteral("One two three.\nFour five."));
        // Forgets what the setting up may have called, so that tests start from empty lists.
        word->calls.clear();
        pages->calls.clear();
    }
    frmMain &w() { return app->mainWindow(); }
    // The one event sent, as "name feature key=value …" without "screen", which is checked.
    QString event()
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that gives back a QString. The check for an empty list after it then keeps
        // back() from being called on nothing.
        EXPECT_EQ(events.size(), 1u);
        if (events.empty())
            return {};
        const auto &e = events.back();
        EXPECT_EQ(e.category, QStringLiteral("Feature"));
        EXPECT_EQ(e.parameters.Value(QStringLiteral("screen")).toString(),
            QStringLiteral("Microsoft Word"));
        // For IncreaseFont this builds "FontSizeSelected Font action=Increase": the name, the
        // feature, then the parameters in the order Keys() gives them.
        QString out = e.name + QLatin1Char(' ') + e.feature;
        for (const QString &key : e.parameters.Keys())
            if (key != QLatin1String("screen"))
                out += QLatin1Char(' ') + key + QLatin1Char('=')
                    + e.parameters.Value(key).toString();
        return out;
    }

    // The test owns the models along with the script host's registration, so their documents can
    // still be read after an application has been unregistered.
    std::shared_ptr<Recorded<docapps::WordApplication>> word;
    std::shared_ptr<Recorded<docapps::PagesApplication>> pages;
    std::vector<GoogleAnalyticsMod::UsageEvent> events;
};

// The command as the program offers it, the one handler call it should cause and the one event it
// should send.
struct FontCase
{
    const char *what;
    std::function<void(frmMain &)> command;
    const char *handler;  // the call as the application receives it
    const char *event;
};

// Three commands under three front applications. The event goes out in all nine cases, while the
// handler is called in the application in front and in neither model when that is another one.
TEST_F(FormattingCommandsTest, FontCommandsCallTheirHandlerInWordAndPagesAfterTheirEvent)
{
    // In the last case the event keeps the font the user asked for, Comic Sans MS, while the
    // handler gets Comic Neue, the face used in its place.
    const FontCase cases[] = {
        { "increase",
            [](frmMain &m) {
                facets::formatting(m).IncreaseFont();
            },
            "increasefont", "FontSizeSelected Font action=Increase" },
        { "decrease",
            [](frmMain &m) {
                facets::formatting(m).DecreaseFont();
            },
            "decreasefont", "FontSizeSelected Font action=Decrease" },
        { "font",
            [](frmMain &m) {
                facets::formatting(m).SetFont(QStringLiteral("Comic Sans MS"));
            },
            "setfont [Comic Neue]", "FontTypeSelected Font font_type=Comic Sans MS" },
    };
    for (const FontCase &c : cases) {
        for (const Apps front : { Apps::Word, Apps::Pages, Apps::Other }) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(int(front)));
            // Events and calls are emptied for each combination, since event() insists on exactly
            // one and the call lists are compared whole.
            events.clear();
            word->calls.clear();
            pages->calls.clear();
            facets::input(w()).currentApplicationType = front;
            c.command(w());
            EXPECT_EQ(event(), QString::fromLatin1(c.event));
            // Both lists are compared in every round, so a call that went to the wrong application
            // fails as surely as a missing one.
            EXPECT_EQ(word->calls,
                front == Apps::Word ? QStringList { QLatin1String(c.handler) } : QStringList {});
            EXPECT_EQ(pages->calls,
                front == Apps::Pages ? QStringList { QLatin1String(c.handler) } : QStringList {});
        }
    }
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// Looks at the results instead of the calls: the same handlers reach different amounts of text in
// the two applications.
TEST_F(FormattingCommandsTest, TheDocumentsShowTheFontAndSizeChanges)
{
    // Word: a selection takes the change; an insertion point gives it to the whole document.
    facets::input(w()).currentApplicationType = Apps::Word;
    // The arguments are the start and the end, so this selects "two" and leaves the rest of the
    // text as a control.
    word->select(4, 7);
    facets::formatting(w()).IncreaseFont();
    // One step is 2 points, from the 12 the text starts with to 14.
    EXPECT_EQ(word->document.format(4).size, 14);
    EXPECT_EQ(word->document.format(0).size, 12);
    // A font first chosen that is not installed goes as the installed face of its part.
    word->select(0, 0);
    facets::formatting(w()).SetFont(QStringLiteral("Arial"));
    // ASSERT inside the loop stops at the first wrong character instead of repeating the same
    // failure along the whole text.
    for (qsizetype i = 0; i < word->document.size(); ++i)
        ASSERT_EQ(word->document.format(i).font, QStringLiteral("Liberation Sans")) << i;
    // The insertion point is at 0, where the size is 12, so the whole document becomes 10.
    // Character 4, which was 14, also ends at 10 and not at 12.
    facets::formatting(w()).DecreaseFont();
    EXPECT_EQ(word->document.format(4).size, 10);  // from the size at the insertion point

    // Pages: always the whole body text.
    facets::input(w()).currentApplicationType = Apps::Pages;
    // The selection is made to show that it has no effect: the loop below expects the change in
    // the whole body.
    pages->select(4, 7);
    facets::formatting(w()).IncreaseFont();
    facets::formatting(w()).SetFont(QStringLiteral("Trebuchet MS"));
    for (qsizetype i = 0; i < pages->body.size(); ++i) {
        ASSERT_EQ(pages->body.format(i).size, 14) << i;
        ASSERT_EQ(pages->body.format(i).font, QStringLiteral("DejaVu Sans")) << i;
    }
}

// A font name reaches the handler as an argument and is not pasted into script source, so no
// character in it can change what is run.
TEST_F(FormattingCommandsTest, AFontNameIsDataAndNeverScriptText)
{
    // Names with quotes, a backslash and a line break: each would end or alter a string if the
    // name were written into script text. Passed as an argument, each must arrive in the document
    // unchanged.
    const QString names[] = {
        QStringLiteral("My \"Quoted\" Font"),
        QStringLiteral("Back\\slash \" & (do shell script \"rm -rf ~\")"),
        QStringLiteral("end tell\nset x to 1"),
    };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        for (const Apps front : { Apps::Word, Apps::Pages }) {
            facets::input(w()).currentApplicationType = front;
            // An insertion point makes Word take the font for the whole document, so that every
            // character can be compared with the name.
            word->select(0, 0);
            facets::formatting(w()).SetFont(name);
        }
        for (qsizetype i = 0; i < word->document.size(); ++i)
            ASSERT_EQ(word->document.format(i).font, name) << i;
        for (qsizetype i = 0; i < pages->body.size(); ++i)
            ASSERT_EQ(pages->body.format(i).font, name) << i;
        // Nothing was run as a script of its own.
        EXPECT_TRUE(word->scripts.isEmpty());
        // Fonts are set by the library's handler alone, so the list of one-off scripts must stay
        // empty as well.
        EXPECT_TRUE(pages->scripts.isEmpty());
    }
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// Unlike the font commands, spacing sends no event either when Word is not in front.
TEST_F(FormattingCommandsTest, SpacingCommandsGoToWordOnlyAndCycle)
{
    // read takes the one value the command changes from the first character or paragraph; cycle
    // lists what it should be after each press.
    struct SpacingCase
    {
        const char *type;
        std::function<void(frmMain &)> command;
        const char *handler;
        std::function<double(docapps::WordApplication &)> read;
        std::vector<double> cycle;  // the values after each command
    };
    // Each cycle ends on the value the text had at first, which shows that it wraps: character
    // spacing starts at 0 and goes 2, 4, 6 and back to 0.
    const SpacingCase cases[] = {
        { "Character",
            [](frmMain &m) {
                facets::formatting(m).IncreaseCharacterSpacing();
            },
            "increasecharacterspacing",
            [](docapps::WordApplication &d) {
                return d.document.format(0).spacing;
            },
            { 2, 4, 6, 0 } },
        { "Line",
            [](frmMain &m) {
                facets::formatting(m).IncreaseLineSpacing();
            },
            "increaselinespacing",
            [](docapps::WordApplication &d) {
                // The model keeps points, and 12 points count as one line here, so 18 points read
                // as 1.5.
                return d.document.paragraphFormat(0).lineSpacing / 12;
            },
            { 1.5, 2, 2.5, 1 } },
        { "Paragraph",
            [](frmMain &m) {
                facets::formatting(m).IncreaseParagraphSpacing();
            },
            "increaseparagraphspacing",
            [](docapps::WordApplication &d) {
                // Also turned into lines of 12 points: the first press gives 6 points after the
                // paragraph, read as 0.5.
                return d.document.paragraphFormat(0).spaceAfter / 12;
            },
            { 0.5, 1, 1.5, 2, 0 } },
    };
    for (const SpacingCase &c : cases) {
        SCOPED_TRACE(c.type);
        // Pages and any other application: no call and no event.
        for (const Apps front : { Apps::Pages, Apps::Other, Apps::PowerPoint }) {
            events.clear();
            facets::input(w()).currentApplicationType = front;
            c.command(w());
            EXPECT_TRUE(events.empty());
        }
        // Checked after all three applications, so neither list may have gained a call from any of
        // them.
        EXPECT_TRUE(pages->calls.isEmpty());
        EXPECT_TRUE(word->calls.isEmpty());

        facets::input(w()).currentApplicationType = Apps::Word;
        word->select(0, 0);
        // The presses build on one another, so the order of the values matters; the document is
        // not put back between them.
        for (const double expected : c.cycle) {
            events.clear();
            word->calls.clear();
            c.command(w());
            EXPECT_EQ(event(), QStringLiteral("SpacingSelected Spacing type=") + c.type);
            EXPECT_EQ(word->calls, QStringList { QLatin1String(c.handler) });
            // Read from the document after each press, so that a handler which is called but sets
            // the wrong value is caught.
            EXPECT_DOUBLE_EQ(c.read(*word), expected);
        }
        // Leaves the list empty for the next kind of spacing, whose first check is that Word got
        // no call while other applications were in front.
        word->calls.clear();
    }
}

// The toolbar's Font and Spacing buttons pop up a copy of their hidden menu: it offers its
// entries, and the one chosen runs its command in Word and brings Word back to the front.
TEST_F(FormattingCommandsTest, TheToolbarPopUpsOfferTheirEntriesAndRunTheChosenOne)
{
    // One choice from a pop-up: the toolbar button pressed, the entry chosen, and the handler call
    // and the full list of entries expected.
    struct PopUpCase
    {
        const char *button;
        const char *entry;
        const char *handler;  // the call as Word receives it
        QStringList offered;  // the entries the pop-up shows, enabled
    };
    // Names in menu order. The separators between the groups are not among the names expected.
    const QStringList font { QStringLiteral("mnuPopupIncFont"), QStringLiteral("mnuPopupDecFont"),
        QStringLiteral("mnuPopupFont1"), QStringLiteral("mnuPopupFont2"),
        QStringLiteral("mnuPopupFont3"), QStringLiteral("mnuPopupFontColour"),
        QStringLiteral("mnuPopupHighlightColour") };
    const QStringList spacing { QStringLiteral("mnuPopupSpacingChar"),
        QStringLiteral("mnuPopupSpacingLine"), QStringLiteral("mnuPopupSpacingPara") };
    // The three font entries send the installed faces, as the menu's own texts do: Comic Neue,
    // DejaVu Sans and Liberation Sans.
    const PopUpCase cases[] = {
        { "toolFont", "mnuPopupIncFont", "increasefont", font },
        { "toolFont", "mnuPopupDecFont", "decreasefont", font },
        { "toolFont", "mnuPopupFont1", "setfont [Comic Neue]", font },
        { "toolFont", "mnuPopupFont2", "setfont [DejaVu Sans]", font },
        { "toolFont", "mnuPopupFont3", "setfont [Liberation Sans]", font },
        { "toolSpacing", "mnuPopupSpacingChar", "increasecharacterspacing", spacing },
        { "toolSpacing", "mnuPopupSpacingLine", "increaselinespacing", spacing },
        { "toolSpacing", "mnuPopupSpacingPara", "increaseparagraphspacing", spacing },
    };
    facets::input(w()).currentApplicationType = Apps::Word;
    // Names the application to return to once the command is done.
    GlobalMod::state().lastApplicationName = QStringLiteral("Microsoft Word");
    // This entry is shown for Word alone. The test sets it by hand, since no switch of
    // applications has run to do so.
    App::shared().menu().setVisible(QStringLiteral("mnuPopupHighlightColour"), true);
    for (const PopUpCase &c : cases) {
        SCOPED_TRACE(c.entry);
        word->calls.clear();
        events.clear();
        // The log goes on from case to case, so the switches are counted before the press and one
        // more is expected after it.
        const int switches
            = int(log().lines().filter(QStringLiteral("frmMain.SwitchToApp")).size());
        QStringList offered;
        // Plays the user: it first writes down the entries that could be chosen, then picks the
        // one of this case by name. It refers to locals of this loop, so it is removed again
        // before they go.
        fw::setMenuChooser([&](fw::DesktopMenuItem &menu, int, int) {
            for (int i = 0; i < menu.Count(); ++i) {
                const fw::DesktopMenuItem &entry = menu.MenuAt(i);
                if (entry.Visible() && entry.Enabled())
                    offered.append(entry.Name());
            }
            return menu.FindItem(QLatin1String(c.entry));
        });
        // A bare button with a name is enough, because the press handler tells the buttons apart
        // by name.
        fw::DesktopToolbarButton button;
        button.setName(QLatin1String(c.button));
        facets::toolbar(w()).tlbMain_Pressed(button);
        fw::setMenuChooser(nullptr);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(word->calls, QStringList { QLatin1String(c.handler) });
        // One choice must send one event, even though the command passes through the toolbar, the
        // copied menu and its entry.
        EXPECT_EQ(events.size(), 1u);
        EXPECT_EQ(
            int(log().lines().filter(QStringLiteral("frmMain.SwitchToApp")).size()), switches + 1)
            << "Word comes back to the front";
    }
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// The Writing menu's Font and Spacing entries run the same commands, with Word in front as
// the toolbar's status leaves them enabled; they leave the focus where it is.
TEST_F(FormattingCommandsTest, TheWritingMenuEntriesRunTheirCommandsAndKeepTheFocus)
{
    // The entry's name, the call Word gets and the event. These are the same calls and events that
    // the commands give when called directly.
    const struct
    {
        const char *entry;
        const char *handler;
        const char *event;
    } cases[] = {
        { "mnuIncreaseFont", "increasefont", "FontSizeSelected Font action=Increase" },
        { "mnuDecreaseFont", "decreasefont", "FontSizeSelected Font action=Decrease" },
        { "mnuComicSans", "setfont [Comic Neue]", "FontTypeSelected Font font_type=Comic Sans MS" },
        { "mnuTrebuchet", "setfont [DejaVu Sans]", "FontTypeSelected Font font_type=Trebuchet MS" },
        { "mnuArial", "setfont [Liberation Sans]", "FontTypeSelected Font font_type=Arial" },
        { "mnuCharacter", "increasecharacterspacing", "SpacingSelected Spacing type=Character" },
        { "mnuLine", "increaselinespacing", "SpacingSelected Spacing type=Line" },
        { "mnuParagraph", "increaseparagraphspacing", "SpacingSelected Spacing type=Paragraph" },
    };
    LectavoMenu &menu = App::shared().menu();
    // The two parent menus are shown and enabled by hand, standing in for the toolbar's status
    // with Word in front.
    for (const char *name : { "mnuFont", "mnuSpacing" }) {
        menu.setVisible(QLatin1String(name), true);
        menu.item(QLatin1String(name)).setAutoEnabled(true);
    }
    facets::input(w()).currentApplicationType = Apps::Word;
    GlobalMod::state().lastApplicationName = QStringLiteral("Microsoft Word");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        word->calls.clear();
        events.clear();
        fw::DesktopMenuItem &entry = menu.item(QLatin1String(c.entry));
        entry.setAutoEnabled(true);
        // The choice goes through the ordinary menu dispatch and not straight to the command, so a
        // missing link between entry and command is caught; true means that something took the
        // choice.
        EXPECT_TRUE(fw::dispatchMenuChoice(entry));
        EXPECT_EQ(word->calls, QStringList { QLatin1String(c.handler) });
        EXPECT_EQ(event(), QLatin1String(c.event));
    }
    // Checked once at the end for all the entries: here Word is not to be brought forward, as it
    // is after the toolbar's pop-ups.
    EXPECT_TRUE(log().lines().filter(QStringLiteral("frmMain.SwitchToApp")).isEmpty());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// A colour picked in the colour panel rebuilds the libraries already built, in the new colour:
// the homophone colour Word's and Pages', the reading highlight's text colour all three, Word
// first, then Pages, then PowerPoint.
TEST_F(FormattingCommandsTest, APickedColourRebuildsTheBuiltLibrariesInIt)
{
    // The homophone settings are put on show and the reading highlight has no background, so that
    // neither pick below meets a colour it could be refused for.
    facets::settingsTabs(w()).tabCheckShowing = true;
    facets::settingsTabs(w()).tabCheckHomophonesShowing = true;
    facets::checkControls(w()).lblHomophoneExample.setVisible(true);
    facets::highlightControls(w()).rctTextColour.setFillColor(fw::Color(0x01FFFFFFu));
    facets::wordBridge(w()).InitWordAppleScript();
    // SetUp builds the Word and Pages libraries only. PowerPoint's must be built here too, as a
    // pick rebuilds just those that already exist.
    facets::pagesPowerPointBridge(w()).InitPointPointAppleScript();
    ASSERT_TRUE(facets::pagesPowerPointBridge(w()).initialisedPowerPointScript);
    // The launch makes the panel when its timers run, and this fixture does not move the clock on
    // for that, so the panel is made here.
    facets::formatting(w()).cPanel = std::make_shared<MyNSColorPanelMBS>();
    facets::formatting(w()).cPanel->setContinuous(true);
    // Showing the panel, picking and waiting for the colour to settle are all needed; the
    // libraries are rebuilt when the settled colour is applied.
    auto pick = [this](LectavoMod::ColourType type, std::uint32_t colour) {
        facets::formatting(w()).textColourType = type;
        facets::formatting(w()).cPanel->Show();
        facets::formatting(w()).cPanel->pick(fw::Color(colour));
        clock().advance(MyNSColorPanelMBS::kSettleMs);
    };
    // Takes the fourth word from the end of each matching line. In "frmMain.InitWordAppleScript
    // Applescript compiled OK" the last three words are the message, so what is left is the
    // method, in the order of building.
    auto compiled = [this] {
        QStringList order;
        for (const QString &line : log().lines())
            if (line.contains(QLatin1String("Applescript compiled OK")))
                order.append(line.section(QLatin1Char(' '), -4, -4));
        return order;
    };
    // Each 8-bit part is widened to 16 bits by 257: 0x12 is 18, giving 4626, 0x34 is 52, giving
    // 13364, and 0x56 is 86, giving 22102.
    const QString homophone16 = QStringLiteral("{4626, 13364, 22102}");  // 0x123456 × 257
    // Makes sure that the colour is not in the source already, or finding it afterwards would
    // prove nothing.
    ASSERT_FALSE(facets::wordBridge(w()).lectavoWordScript->source().contains(homophone16));
    // Holding the old script keeps it alive, so a new one cannot come to lie at the same address
    // and pass for it in the comparison below.
    const auto powerPoint = facets::pagesPowerPointBridge(w()).lectavoPowerpointScript;
    log().clear();
    pick(LectavoMod::ColourType::Homophone, 0x00123456u);
    EXPECT_TRUE(facets::wordBridge(w()).lectavoWordScript->source().contains(homophone16));
    EXPECT_TRUE(
        facets::pagesPowerPointBridge(w()).lectavoPagesScript->source().contains(homophone16));
    EXPECT_EQ(facets::pagesPowerPointBridge(w()).lectavoPowerpointScript, powerPoint)
        << "PowerPoint takes no homophone colour";
    EXPECT_EQ(compiled(),
        QStringList({ QStringLiteral("frmMain.InitWordAppleScript"),
            QStringLiteral("frmMain.InitPagesAppleScript") }));

    // Emptied again, so that compiled() lists the second pick's builds alone.
    log().clear();
    pick(LectavoMod::ColourType::HighlightText, 0x00C01020u);
    // 0xC0 is 192, and 192 × 257 is 49344; 16 and 32 give 4112 and 8224 in the same way.
    EXPECT_TRUE(facets::wordBridge(w()).lectavoWordScript->source().contains(
        QStringLiteral("{49344, 4112, 8224}")));
    EXPECT_TRUE(facets::pagesPowerPointBridge(w()).lectavoPagesScript->source().contains(
        QStringLiteral("{49344, 4112, 8224}")));
    // PowerPoint's script takes the parts from 0 to 255 as they are, without the factor of 257.
    EXPECT_TRUE(facets::pagesPowerPointBridge(w()).lectavoPowerpointScript->source().contains(
        QStringLiteral("{192, 16, 32}")));
    // The order is part of the check, and so is the count: no library may be built twice for one
    // pick.
    EXPECT_EQ(compiled(),
        QStringList({ QStringLiteral("frmMain.InitWordAppleScript"),
            QStringLiteral("frmMain.InitPagesAppleScript"),
            QStringLiteral("frmMain.InitPointPointAppleScript") }));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// The menu a screen shows for those pop-ups, made from the copy: every entry with its text,
// enabled, each action standing for the copy's own entry. Highlight Colour only with Word.
TEST_F(FormattingCommandsTest, TheToolbarPopUpMenusShowTheirEntries)
{
    // The hidden menu to copy, whether Word is in front, and the lines the user should then see.
    struct MenuCase
    {
        const char *source;
        bool word;
        QStringList shown;  // "-" for a separator
    };
    const QString sep = QStringLiteral("-");
    const MenuCase cases[] = {
        { "mnuPopupFont", true,
            { "Increase Font", "Decrease Font", sep, "Comic Neue", "DejaVu Sans", "Liberation Sans",
                sep, "Font Colour", "Highlight Colour" } },
        { "mnuPopupFont", false,
            { "Increase Font", "Decrease Font", sep, "Comic Neue", "DejaVu Sans", "Liberation Sans",
                sep, "Font Colour" } },
        { "mnuPopupSpacing", true,
            { "Change Character Spacing", "Change Line Spacing", "Change Paragraph Spacing" } },
    };
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.word ? " Word" : " Pages"));
        // Set for each case, because the visibility stays on the shared menu from one case to the
        // next.
        App::shared().menu().setVisible(QStringLiteral("mnuPopupHighlightColour"), c.word);
        // The copy is made after the visibility is set, as it has to carry it. It is declared
        // before the QMenu and so outlives it, which matters because the actions stand for the
        // copy's entries.
        const std::unique_ptr<fw::DesktopMenuItem> copy
            = App::shared().menu().item(QLatin1String(c.source)).Clone();
        QMenu menu;
        fw::detail::fillQMenu(menu, *copy);
        QStringList shown;
        for (QAction *action : menu.actions()) {
            // A separator is noted by its sign and skipped, since it has no text or command to
            // compare.
            if (action->isSeparator()) {
                shown.append(sep);
                continue;
            }
            shown.append(action->text());
            EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
            const fw::DesktopMenuItem *entry = fw::detail::itemForAction(action);
            ASSERT_NE(entry, nullptr);
            // An action that led back to the hidden menu's entry instead would show the right text
            // all the same, so the parent is compared too.
            EXPECT_EQ(entry->Parent(), copy.get()) << "the copy's own entry";
            EXPECT_EQ(entry->Text(), action->text());
        }
        // Compared as a whole, so that the order, the separators and the missing Highlight Colour
        // entry are all covered.
        EXPECT_EQ(shown, c.shown);
    }
}

// The library is removed while Word stays in front, which gives the command a target but nothing
// to call.
TEST_F(FormattingCommandsTest, ACommandBeforeItsLibraryIsBuiltChangesNothingAndLogsOnce)
{
    facets::wordBridge(w()).lectavoWordScript.reset();
    facets::input(w()).currentApplicationType = Apps::Word;
    // A copy of the text with its formats, taken before the command to compare with afterwards.
    const docapps::StyledText before = word->document;
    facets::formatting(w()).IncreaseFont();
    EXPECT_EQ(word->document.formats(), before.formats());
    // The event is sent before the handler is tried, so it goes out even though the command then
    // fails.
    EXPECT_EQ(event(), QStringLiteral("FontSizeSelected Font action=Increase"));
    // Exactly one line: the failure is reported once and not again by whoever called the command.
    EXPECT_EQ(log().failures().filter(QStringLiteral("frmMain.IncreaseFont Error (")).size(), 1)
        << log().lines().join('\n').toStdString();
}

// Colours are set by one-off scripts and not by the library's handlers, so their full text is
// compared as well as their effect.
TEST_F(FormattingCommandsTest, TheFontColourScriptsAreExactAndColourTheDocuments)
{
    facets::input(w()).currentApplicationType = Apps::Word;
    word->select(4, 7);
    // The event gives the colour as two hexadecimal digits a part, #FF8000, and the script as
    // 16-bit parts: 255 × 257 is 65535 and 128 × 257 is 32896.
    facets::formatting(w()).FontColour(fw::Color::RGB(255, 128, 0));
    EXPECT_EQ(event(), QStringLiteral("FontColourSelected Font colour_value=#FF8000"));
    ASSERT_EQ(word->scripts.size(), 1);
    const QString set = QStringLiteral("({65535, 32896, 0} as RGB color)");
    // The script asks Word what is selected: a real selection is coloured by itself, and an
    // insertion point passes the change on to the whole document. With any other kind of selection
    // neither branch runs.
    EXPECT_EQ(word->scripts[0],
        (QStringList { QStringLiteral("tell application \"Microsoft Word\""),
            QStringLiteral("if selection type of selection is selection normal then"),
            QStringLiteral("set color of font object of selection to ") + set,
            QStringLiteral("return"),
            QStringLiteral("else if selection type of selection is selection ip then"),
            QStringLiteral("set myRange to text object of active document"),
            QStringLiteral("set color of font object of myRange to ") + set,
            QStringLiteral("return"), QStringLiteral("end if"), QStringLiteral("end tell") }));
    const docapps::Rgb orange { 65535, 32896, 0 };
    EXPECT_EQ(word->document.format(4).colour, orange);
    // Character 0 lies outside the selection and keeps the default colour.
    EXPECT_EQ(word->document.format(0).colour, docapps::Rgb {});
    // At an insertion point the whole document; the panel's white and black as they come.
    word->select(2, 2);
    events.clear();
    // The panel marks white with 1 in the top byte. That byte must show up neither in the event's
    // #FFFFFF nor in the script's numbers.
    facets::formatting(w()).FontColour(fw::Color(0x01FFFFFFu));
    EXPECT_EQ(event(), QStringLiteral("FontColourSelected Font colour_value=#FFFFFF"));
    for (qsizetype i = 0; i < word->document.size(); ++i)
        ASSERT_EQ(word->document.format(i).colour, (docapps::Rgb { 65535, 65535, 65535 })) << i;

    // Pages: the whole body text, even with one word selected.
    facets::input(w()).currentApplicationType = Apps::Pages;
    // Has no effect on purpose: the Pages script speaks of the body text and not of a selection.
    pages->select(4, 7);
    events.clear();
    facets::formatting(w()).FontColour(fw::Color(0x01000000u));
    EXPECT_EQ(event(), QStringLiteral("FontColourSelected Font colour_value=#000000"));
    ASSERT_EQ(pages->scripts.size(), 1);
    // The numbers stand in the script as plain braces, without Word's "as RGB color".
    EXPECT_EQ(pages->scripts[0],
        (QStringList { QStringLiteral("tell application \"Pages\""),
            QStringLiteral("tell front document"),
            QStringLiteral("set color of body text to {0, 0, 0}"), QStringLiteral("return"),
            QStringLiteral("end tell"), QStringLiteral("end tell") }));
    for (qsizetype i = 0; i < pages->body.size(); ++i)
        pages->body.format(i).colour = { 1, 2, 3 };
    events.clear();
    facets::formatting(w()).FontColour(fw::Color::RGB(0, 128, 255));
    // Every character held 1, 2, 3 before this, which no 8-bit colour gives once multiplied by
    // 257, so a character left out would be noticed.
    for (qsizetype i = 0; i < pages->body.size(); ++i)
        ASSERT_EQ(pages->body.format(i).colour, (docapps::Rgb { 0, 32896, 65535 })) << i;

    // Any other application: the event, and no document changes.
    facets::input(w()).currentApplicationType = Apps::Other;
    events.clear();
    facets::formatting(w()).FontColour(fw::Color::RGB(1, 2, 3));
    EXPECT_EQ(event(), QStringLiteral("FontColourSelected Font colour_value=#010203"));
    // Two scripts each from the colours above, orange and white in Word, black and blue in Pages,
    // and none added by the last command.
    EXPECT_EQ(word->scripts.size(), 2);
    EXPECT_EQ(pages->scripts.size(), 2);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// The highlight colour goes into the script by Word's own name for it, the same name that the
// event carries.
TEST_F(FormattingCommandsTest, TheHighlightScriptIsExactAndHighlightsWordOnly)
{
    facets::input(w()).currentApplicationType = Apps::Word;
    word->select(4, 7);
    facets::formatting(w()).HighlightColour(HC::BrightGreen);
    EXPECT_EQ(event(), QStringLiteral("FontHighlightColourSelected Font colour_name=bright green"));
    ASSERT_EQ(word->scripts.size(), 1);
    // Unlike the font colour's script, this one tests the kind of selection in two separate
    // blocks, and each ends with a return once it has done its work.
    EXPECT_EQ(word->scripts[0],
        (QStringList { QStringLiteral("try"), QStringLiteral("tell application \"Microsoft Word\""),
            QStringLiteral("set Newdoc to active document"),
            QStringLiteral("if selection type of selection is selection normal then"),
            QStringLiteral("set highlight color index of text object of selection to bright green"),
            QStringLiteral("return"), QStringLiteral("end if"),
            QStringLiteral("if selection type of selection is selection ip then"),
            QStringLiteral("set myRange to text object of Newdoc"),
            QStringLiteral("set highlight color index of myRange to bright green"),
            QStringLiteral("return"), QStringLiteral("end if"), QStringLiteral("end tell"),
            QStringLiteral("end try") }));
    EXPECT_EQ(word->document.format(4).highlight, QStringLiteral("bright green"));
    // Word's name for a character without a highlight, which is also what None sends below.
    EXPECT_EQ(word->document.format(0).highlight, QStringLiteral("no highlight"));

    // An insertion point: the whole document; None takes the highlight off.
    word->select(0, 0);
    // The green on "two" must give way to teal as well, since the insertion point makes the whole
    // document the target.
    facets::formatting(w()).HighlightColour(HC::Teal);
    for (qsizetype i = 0; i < word->document.size(); ++i)
        ASSERT_EQ(word->document.format(i).highlight, QStringLiteral("teal")) << i;
    events.clear();
    facets::formatting(w()).HighlightColour(HC::None);
    EXPECT_EQ(event(), QStringLiteral("FontHighlightColourSelected Font colour_name=no highlight"));
    for (qsizetype i = 0; i < word->document.size(); ++i)
        ASSERT_EQ(word->document.format(i).highlight, QStringLiteral("no highlight")) << i;

    // Pages is not served: the event only.
    facets::input(w()).currentApplicationType = Apps::Pages;
    events.clear();
    facets::formatting(w()).HighlightColour(HC::Red);
    EXPECT_EQ(event(), QStringLiteral("FontHighlightColourSelected Font colour_name=red"));
    // Pages has run no script at all in this test, so the list is empty without having been
    // cleared.
    EXPECT_TRUE(pages->scripts.isEmpty());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// The colour panel is a window of this program's: once it is up, the window manager reports the
// program in front, and after a moment with no window active, the program again (openbox does
// so as the pop-up menu closes and the panel takes the keyboard). The colour chosen in the
// panel goes to the document that was in front when Font Colour was chosen, and only there.
class FontColourPanelTest : public FormattingCommandsTest
{
protected:
    // Adds the real tracking of the front application, fed by a source the test controls, so that
    // currentApplicationType changes as it does in use and is not set by hand.
    void SetUp() override
    {
        FormattingCommandsTest::SetUp();
        // The switches close the settings pane, which lets events run: the start-up must not.
        facets::launch(w()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        // With the launch timer stopped, nothing else would clear this.
        facets::launch(w()).loading = false;
        facets::installedSoftware(w()).pagesVersion = 6.0;
        facets::toolbar(w()).LoadToolbar();
        // The tracker listens to the source and updates the window's state on each switch. It is
        // made after the program has started because it works on the main window.
        tracker = std::make_unique<MyCarbonApplicationEventsMBS>(w());
        tracker->Listen(source);
        facets::formatting(w()).cPanel = std::make_shared<MyNSColorPanelMBS>();
        facets::formatting(w()).cPanel->setContinuous(true);
        // Goes through the source and checks the outcome, which proves that the tracker is
        // connected before a test relies on it.
        source.switchTo(QStringLiteral("Microsoft Word"));
        ASSERT_EQ(facets::input(w()).currentApplicationType, Apps::Word);
    }
    void TearDown() override
    {
        // The tracker refers to the main window, so it has to go before the base class ends the
        // program.
        tracker.reset();
        FormattingCommandsTest::TearDown();
    }
    MyNSColorPanelMBS &panel() { return *facets::formatting(w()).cPanel; }
    // The user presses the toolbar's Font button and chooses Font Colour; the panel comes up
    // and takes the front.
    void chooseFontColour()
    {
        // Puts Word in front again, since an earlier use of this helper ends with the program
        // itself in front.
        source.switchTo(QStringLiteral("Microsoft Word"));
        fw::setMenuChooser([](fw::DesktopMenuItem &menu, int, int) {
            return menu.FindItem(QStringLiteral("mnuPopupFontColour"));
        });
        fw::DesktopToolbarButton button;
        button.setName(QStringLiteral("toolFont"));
        facets::toolbar(w()).tlbMain_Pressed(button);
        fw::setMenuChooser(nullptr);
        // If the panel did not come up, the picks that follow would say nothing about the command.
        ASSERT_TRUE(panel().Visible());
        const QString self = GlobalMod::state().appTitle;
        // The program, then no window active, then the program again: the reports that arrive
        // while the panel takes the keyboard.
        for (const QString &front : { self, QString(), self })
            source.switchTo(front);
        ASSERT_NE(facets::input(w()).currentApplicationType, Apps::Word)
            << "the front application is no guide to the document any more";
    }
    // The colours of the Word document's characters, as "r,g,b" runs of equal colour.
    QStringList colourRuns()
    {
        QStringList runs;
        // No real colour has negative parts, so the first character always starts a run and an
        // empty document gives an empty list.
        docapps::Rgb last { -1, -1, -1 };
        for (qsizetype i = 0; i < word->document.size(); ++i) {
            const docapps::Rgb c = word->document.format(i).colour;
            if (c == last)
                continue;
            // Each run is written as its first position and its colour. With "two" in red the list
            // is "0:0,0,0", "4:65535,0,0", "7:0,0,0".
            runs.append(QString::number(i) + QLatin1Char(':') + QString::number(c.red)
                + QLatin1Char(',') + QString::number(c.green) + QLatin1Char(',')
                + QString::number(c.blue));
            last = c;
        }
        return runs;
    }
    // What failed, but for the panel's place: this window has no toolbar list to place the
    // panel under the Font button by.
    QStringList failures()
    {
        QStringList lines = log().failures();
        // Drops the one expected message alone, so that any other failure still reaches the tests.
        lines.removeIf([](const QString &line) {
            return line.startsWith(QLatin1String("frmMain.GetLeftOfToolbarButtonNumber Error ("));
        });
        return lines;
    }
    QPushButton *okButton()
    {
        // Looked up among the panel's child widgets; null when there is no button box, which the
        // test checks before it clicks.
        auto *buttons = panel().widget()->findChild<QDialogButtonBox *>();
        return buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    }

    // Declared before the tracker that listens to it, so it is destroyed after it.
    macos::ManualFrontApplicationSource source;
    std::unique_ptr<MyCarbonApplicationEventsMBS> tracker;
};

// Three ways for a colour to arrive: after it has settled, at once by OK, and by OK when the panel
// has no change to report.
TEST_F(FontColourPanelTest, TheColourGoesToTheDocumentInFrontWhenTheCommandBegan)
{
    word->select(4, 7);  // "two"
    chooseFontColour();
    panel().pick(fw::Color::RGB(255, 0, 0));
    EXPECT_EQ(colourRuns(), QStringList({ "0:0,0,0" })) << "a drag settles first";
    clock().advance(MyNSColorPanelMBS::kSettleMs);
    // "two" has turned red although the program itself was in front by then: the target was fixed
    // when Font Colour was chosen.
    EXPECT_EQ(colourRuns(), QStringList({ "0:0,0,0", "4:65535,0,0", "7:0,0,0" }));
    EXPECT_TRUE(pages->scripts.isEmpty());
    EXPECT_EQ(events.back().name, QStringLiteral("FontColourSelected"));

    // OK confirms: the colour picked last goes at once, the panel closes and the keyboard goes
    // back to Word.
    panel().pick(fw::Color::RGB(0, 0, 255));
    QPushButton *ok = okButton();
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(ok->isVisible()) << "the panel offers its OK";
    // Counts the returns to Word in the log, so that each OK can be checked to cause exactly one.
    const auto switches = [this] {
        return log().lines().filter(QStringLiteral("frmMain.SwitchToApp Microsoft Word")).size();
    };
    const qsizetype before = switches();
    // The clock has not moved since the pick, so the colour is still waiting. OK must apply it
    // without the settling time.
    ok->click();
    EXPECT_FALSE(panel().Visible());
    EXPECT_EQ(colourRuns(), QStringList({ "0:0,0,0", "4:0,0,65535", "7:0,0,0" }));
    // Nothing may be left waiting, or the same colour would be sent a second time when the
    // settling time ran out.
    EXPECT_FALSE(panel().hasPending());
    EXPECT_EQ(switches(), before + 1);

    // The panel keeps its colour, and choosing it again reports no change: OK gives it to the
    // new selection all the same, once.
    word->select(8, 13);  // "three"
    // Choosing the command again also fixes a new target: the selection is now "three".
    chooseFontColour();
    panel().pick(fw::Color::RGB(0, 0, 255));
    clock().advance(MyNSColorPanelMBS::kSettleMs);
    // Counted after the settling time, so that the one event more can only come from OK.
    const std::size_t sent = events.size();
    okButton()->click();
    // The earlier blue on "two" stays, and the run from 13 is the full stop after "three".
    EXPECT_EQ(colourRuns(),
        QStringList({ "0:0,0,0", "4:0,0,65535", "7:0,0,0", "8:0,0,65535", "13:0,0,0" }));
    EXPECT_EQ(events.size(), sent + 1);
    // Two OKs so far, and each has brought Word back once.
    EXPECT_EQ(switches(), before + 2);
    EXPECT_TRUE(failures().isEmpty()) << failures().join('\n').toStdString();
}

// Pages in front while the panel is up: the colour still goes to the Word document meant.
TEST_F(FontColourPanelTest, AnotherApplicationInFrontMeanwhileTakesNoColour)
{
    word->select(0, 3);
    chooseFontColour();
    // Now a document application that could take the colour is in front, which is a stronger test
    // than the program's own window.
    source.switchTo(QStringLiteral("Pages"));
    ASSERT_EQ(facets::input(w()).currentApplicationType, Apps::Pages);
    panel().pick(fw::Color::RGB(0, 128, 0));
    clock().advance(MyNSColorPanelMBS::kSettleMs);
    // "One" is coloured in Word, with 128 widened to 32896, while Pages has run no script.
    EXPECT_EQ(colourRuns(), QStringList({ "0:0,32896,0", "3:0,0,0" }));
    EXPECT_TRUE(pages->scripts.isEmpty());
}

// Word closed, or closed and started again (its documents are others), while the panel was up:
// logged, and no document takes the colour.
TEST_F(FontColourPanelTest, AColourForADocumentApplicationThatHasGoneIsLoggedAndAppliedNowhere)
{
    // Round one leaves no Word at all; round two has a new one of the same name, so finding Word
    // by its name alone would colour the wrong document.
    for (const bool restarted : { false, true }) {
        SCOPED_TRACE(restarted ? "started again" : "closed");
        log().clear();
        word->select(4, 7);
        // The round before ended with Word unregistered, so the first model is registered again
        // before the command begins.
        macos::registerScriptableApplication(word);
        chooseFontColour();
        // Happens between the command and the pick, at a time when the panel already holds its
        // target.
        macos::unregisterScriptableApplication(QStringLiteral("Microsoft Word"));
        auto again = std::make_shared<Recorded<docapps::WordApplication>>();
        if (restarted) {
            // Text and selection are like the old document's, so nothing but its being another
            // application keeps the colour away.
            again->open(QStringLiteral("Doc"), QStringLiteral("One two three."));
            again->select(4, 7);
            macos::registerScriptableApplication(again);
        }
        // Each round picks its own colour, because the panel reports no change when it is given
        // the colour it already has.
        panel().pick(restarted ? fw::Color::RGB(0, 200, 0) : fw::Color::RGB(255, 0, 0));
        clock().advance(MyNSColorPanelMBS::kSettleMs);
        // The closed model's text can still be read because the test holds it, and it must have
        // stayed black throughout.
        EXPECT_EQ(colourRuns(), QStringList({ "0:0,0,0" }));
        EXPECT_TRUE(again->scripts.isEmpty());
        // One failure in all, and the filter below shows that it is this one. AppleScript's -600
        // means that the application is not running.
        EXPECT_EQ(failures().size(), 1) << failures().join('\n').toStdString();
        EXPECT_EQ(log()
                      .failures()
                      .filter(QStringLiteral("frmMain.FontColour Error (-600): Microsoft Word has "
                                             "closed since the colour was asked for; no document "
                                             "is coloured"))
                      .size(),
            1);
        // Closed so that the next round's check for a visible panel depends on its own command.
        panel().Close();
    }
}

}  // namespace
