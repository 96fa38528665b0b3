// Speak on hover over a scripted accessibility tree: each branch of the look, the text not
// spoken twice, the busy and status gates, and the options hidden in the Swedish edition.
#include "input/SpeechOptionsHover.h"

#include "InputTestSupport.h"
#include "input/HoverSpeechFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/framework/Screens.h"
#include "platform/macos/AccessibilityFake.h"
#include "reading/SpeakingFacet.h"

#include <gtest/gtest.h>

namespace {

using macos::AccessibilityMBS;
using macos::CFValue;
using Status = LectavoMod::VoiceStatus;

const QString Title = AccessibilityMBS::kAXTitleAttribute;
const QString TitleElement = AccessibilityMBS::kAXTitleUIElementAttribute;
const QString Value = AccessibilityMBS::kAXValueAttribute;
const QString Role = AccessibilityMBS::kAXRoleDescriptionAttribute;

QString speak(const QString &text, const char *tag)
{
    return QStringLiteral("speak \"%1\" 5 true %2").arg(text, QLatin1String(tag));
}

class HoverTest : public inputtest::InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        fake = std::make_shared<macos::FakeAccessibility>();
        AccessibilityMBS::setBackendForTesting(fake);
        tick(facets::speechControls(w()).chkHover);
        tick(facets::speechControls(w()).chkHoverSafari, false);
        pointAt(50, 50);
    }
    // The pointer at a point with the origin at the main screen's top left.
    void pointAt(double x, double y)
    {
        const double height = fw::DesktopDisplay::DisplayAt(0).Height;
        macos::NSEventMBS::setMouseLocationForTesting(macos::NSPointMBS { x, height - y });
    }
    // One element under the pointer, alone on the screen.
    std::shared_ptr<macos::FakeAccessibility::Element> only(std::map<QString, CFValue> attributes)
    {
        fake->elements.clear();
        return fake->add(QRect(0, 0, 400, 400), std::move(attributes));
    }
    // One look as the timer runs it.
    void look()
    {
        facets::windowControls(w()).tmrHover.setRunMode(fw::Timer::RunModes::Single);
        clock().advance(500);
    }
    std::shared_ptr<macos::FakeAccessibility> fake;
};

TEST_F(HoverTest, TheTimerLooksOnceAtTheElementUnderThePointerAndWritesItsPosition)
{
    only({ { Title, QStringLiteral("Save") } });
    pointAt(120.6, 75.2);
    look();
    EXPECT_EQ(calls, QStringList { speak("Save", "frmMain.tmrHover.Action[2]") });
    EXPECT_EQ(facets::hoverSpeech(w()).HoverMouseX, 120);
    EXPECT_EQ(facets::hoverSpeech(w()).HoverMouseY, 75);
    EXPECT_EQ(fake->asked.first(), QStringLiteral("at 120,75"));
    EXPECT_EQ(facets::windowControls(w()).tmrHover.RunMode(), fw::Timer::RunModes::Off);
    // Moving within the button, or away over nothing and back, does not say it again.
    look();
    fake->elements.clear();
    look();
    only({ { Title, QStringLiteral("SAVE") } });
    look();
    EXPECT_EQ(calls.size(), 1);
}

// Each branch of the look: what is under the pointer, what is spoken, what is remembered
// (seen through a second element with the same text after it).
TEST_F(HoverTest, EachAttributeBranchSpeaksTheFirstThatApplies)
{
    const QString a101 = QString(99, QLatin1Char('x')) + QStringLiteral("àx");
    struct Case
    {
        const char *name;
        std::map<QString, CFValue> attributes;
        QStringList spoken;
    };
    const std::vector<Case> cases = {
        { "title element's text after an empty title",
            { { Title, QString() }, { TitleElement, QStringLiteral("Name") },
                { Value, QStringLiteral("not this") } },
            { speak("Name", "frmMain.tmrHover.Action [1]") } },
        { "an empty title element's text is handed over once",
            { { Title, QString() }, { TitleElement, QString() } },
            { speak("", "frmMain.tmrHover.Action [1]") } },
        { "a missing title skips the title element",
            { { TitleElement, QStringLiteral("Label") }, { Value, QStringLiteral("typed") } },
            { speak("typed", "frmMain.tmrHover.Action [3]") } },
        { "a title element that is an element goes on to the value",
            { { Title, QString() }, { Value, QStringLiteral("field text") } },
            { speak("field text", "frmMain.tmrHover.Action [3]") } },
        { "an empty value is a single blank", { { Value, QString() } },
            { speak(" ", "frmMain.tmrHover.Action [3]") } },
        { "a long value with the byte A0 is left alone", { { Value, a101 } }, {} },
        { "the same value of 100 characters is spoken", { { Value, a101.left(100) } },
            { speak(a101.left(100), "frmMain.tmrHover.Action [3]") } },
        { "a number value goes on to the role description",
            { { Value, 42.0 }, { Role, QStringLiteral("pop up button") } },
            { speak("pop up button", "frmMain.tmrHover.Action [4]") } },
        { "a role description without a blank is not spoken",
            { { Role, QStringLiteral("button") } }, {} },
        { "scroll areas are not spoken, in any letter case",
            { { Role, QStringLiteral("scroll AREA") } }, {} },
        { "floating windows are not spoken", { { Role, QStringLiteral("System Floating Window") } },
            {} },
        { "nothing at all", {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // A different text first, so that nothing remembered stands in the way.
        only({ { Title, QStringLiteral("reset %1").arg(QLatin1String(c.name)) } });
        look();
        calls.clear();
        only(c.attributes);
        look();
        EXPECT_EQ(calls, c.spoken);
    }
}

TEST_F(HoverTest, TheTitleElementThatIsAnElementIsNotSpoken)
{
    auto label = fake->add(QRect(500, 500, 10, 10), { { Title, QStringLiteral("Label") } });
    const CFValue labelValue = fake->elementValue(label);
    only({ { Title, QString() }, { TitleElement, labelValue }, { Role, QStringLiteral("text") } });
    look();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(fake->asked.contains(Value)) << fake->asked.join(QLatin1Char(',')).toStdString();
}

TEST_F(HoverTest, WhatIsRememberedDecidesTheNextLook)
{
    // A role description without a blank is remembered: a title "button" that follows is
    // not spoken.
    only({ { Role, QStringLiteral("button") } });
    look();
    only({ { Title, QStringLiteral("Button") } });
    look();
    EXPECT_TRUE(calls.isEmpty());
    // An empty field is spoken once; a second look at an empty field says nothing.
    only({ { Value, QString() } });
    look();
    look();
    EXPECT_EQ(calls.size(), 1);
    // An element with nothing to say empties the memory: the same title is spoken again.
    only({ { Title, QStringLiteral("Print") } });
    look();
    only({});
    look();
    only({ { Title, QStringLiteral("Print") } });
    look();
    EXPECT_EQ(calls.filter(QStringLiteral("\"Print\"")).size(), 2);
    // A long value that is left alone is not remembered either.
    calls.clear();
    only({ { Title, QStringLiteral("Open") } });
    look();
    only({ { Value, QString(120, QChar(0xE0)) } });
    look();
    only({ { Title, QStringLiteral("Open") } });
    look();
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(HoverTest, AValueIndicatorTellsItsCaptionAndNumberWhenBothAreFound)
{
    pointAt(200, 300);
    const auto indicator = [this](bool withCaption) {
        fake->elements.clear();
        if (withCaption)
            fake->add(QRect(150, 180, 100, 10), { { Title, QStringLiteral("Volume") } });
        fake->add(QRect(170, 280, 15, 40), { { Value, 40.0 } });  // 20 points left
        fake->add(QRect(195, 295, 10, 10), { { Role, QStringLiteral("value indicator") } });
    };
    indicator(true);
    look();
    EXPECT_EQ(
        calls, QStringList { speak("value indicator, Volume 40", "frmMain.tmrHover.Action [4]") });
    EXPECT_TRUE(fake->asked.contains(QStringLiteral("at 200,195")));
    EXPECT_TRUE(fake->asked.contains(QStringLiteral("at 200,188")));
    // Without a caption above it is the role description alone.
    calls.clear();
    indicator(false);
    look();
    EXPECT_EQ(calls, QStringList { speak("value indicator", "frmMain.tmrHover.Action [4]") });
}

TEST_F(HoverTest, ReadingADocumentOrTheClipboardStopsTheLookBeforeItStarts)
{
    only({ { Title, QStringLiteral("Save") } });
    pointAt(80, 90);
    for (const Status status : { Status::ReadingDocument, Status::ClipboardText }) {
        facets::speaking(w()).currentVoiceStatus = status;
        look();
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_EQ(facets::hoverSpeech(w()).HoverMouseX, 0) << "the position is not even written";
        EXPECT_TRUE(fake->asked.isEmpty());
    }
    // Echo, a voice test or a save in progress do not stop it.
    for (const Status status : { Status::TypingEchoWord, Status::TypingEchoLetter,
             Status::VoiceTest, Status::SavingAudio }) {
        facets::speaking(w()).currentVoiceStatus = status;
        only({ { Title, QStringLiteral("Title %1").arg(int(status)) } });
        look();
    }
    EXPECT_EQ(calls.size(), 4);
}

TEST_F(HoverTest, ALookInProgressIsNotStartedAgainFromWithinSpeech)
{
    only({ { Title, QStringLiteral("Save") } });
    int inner = 0;
    facets::input(w()).needs.SpeakIt = [&](const QString &text, Status, bool, const QString &) {
        calls << text;
        // Speaking lets queued events run: a tick meanwhile does nothing.
        ++inner;
        facets::hoverSpeech(w()).tmrHover_Action();
    };
    look();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(calls, QStringList { QStringLiteral("Save") });
    // The next look runs: busy was cleared.
    only({ { Title, QStringLiteral("Open") } });
    look();
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(HoverTest, AFailureIsLoggedAndTheNextLookRunsAgain)
{
    only({ { Title, QStringLiteral("Save") } });
    facets::input(w()).needs.SpeakIt = [&](const QString &text, Status, bool, const QString &) {
        if (text == QLatin1String("Save"))
            throw std::runtime_error("speech failed");
        calls << text;
    };
    look();
    EXPECT_EQ(logged(QStringLiteral("frmMain.tmrHover.Action Error (0): speech failed")), 1);
    only({ { Title, QStringLiteral("Open") } });
    look();
    EXPECT_EQ(calls, QStringList { QStringLiteral("Open") });
}

TEST_F(HoverTest, NoLookRunsWhileTheHoverBoxIsHiddenOrOff)
{
    only({ { Title, QStringLiteral("Save") } });
    tick(facets::speechControls(w()).chkHover, true, false);
    look();
    tick(facets::speechControls(w()).chkHover, false, true);
    look();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(fake->asked.isEmpty());
    EXPECT_EQ(facets::hoverSpeech(w()).HoverMouseX, 0);
}

// Each edition's settings pane as it is laid out: the Swedish one hides the hover box.
class HoverEditionTest : public HoverTest, public ::testing::WithParamInterface<LectavoType>
{ };

TEST_P(HoverEditionTest, OnlyTheSwedishEditionHidesTheBoxAndSoNoLookRuns)
{
    app->currentTarget = GetParam();
    facets::settingsTabs(w()).LoadSettingsTabs();
    const bool swedish = GetParam() == LectavoType::Pomerel;
    EXPECT_EQ(facets::speechControls(w()).chkHover.Visible(), !swedish);
    facets::speechControls(w()).chkHover.setValue(true);
    only({ { Title, QStringLiteral("Save") } });
    look();
    EXPECT_EQ(calls.size(), swedish ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Editions, HoverEditionTest,
    ::testing::Values(
        LectavoType::Main, LectavoType::SE, LectavoType::Nerida, LectavoType::Pomerel));

TEST_F(HoverTest, TheLogCarriesTheLengthOfTheLastTextNotTheText)
{
    only({ { Title, QStringLiteral("secret") } });
    look();
    look();
    EXPECT_EQ(logged(QStringLiteral("Last speech is 6 characters long")), 1);
    EXPECT_EQ(logged(QStringLiteral("Last speech is secret")), 0);
}

TEST(CFUtilTest, TheConversionsShareTheReferenceAndTestNoType)
{
    EXPECT_EQ(CFUtil::CFStringMBS(nullptr), nullptr);
    EXPECT_EQ(CFUtil::CFNumberMBS(std::make_shared<macos::CFObjectMBS>()), nullptr);
    const auto text = std::make_shared<macos::CFObjectMBS>(
        std::make_shared<const CFValue>(QStringLiteral("Save")));
    const auto asString = CFUtil::CFStringMBS(text);
    ASSERT_TRUE(asString);
    EXPECT_EQ(asString->str(), QStringLiteral("Save"));
    EXPECT_EQ(asString->reference(), text->reference());
    // A number taken as a string: no type test, an empty text.
    const auto number = std::make_shared<macos::CFObjectMBS>(std::make_shared<const CFValue>(2.5));
    EXPECT_EQ(CFUtil::CFNumberMBS(number)->doubleValue(), 2.5);
    EXPECT_EQ(CFUtil::CFStringMBS(number)->str(), QString());
    EXPECT_EQ(number->Type(), macos::CFGlobalsMBS::kCFNumberMBSTypeID());
    EXPECT_NE(text->Type(), number->Type());
}

}  // namespace
