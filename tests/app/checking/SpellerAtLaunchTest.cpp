// When the profile's dictionary loads, always off the main thread and never while the first
// answer is wrong: with prediction on (it asks at every key) once the settings are read, during
// the rest of the start-up, so that the first word typed finds it loaded; with prediction off
// not at all until the Check command or the prediction switch asks, so that the idle program
// does not hold it. The Check command starts it before the pauses of its copy.
#include "app/core/ShellTestSupport.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/CheckWindowFacet.h"
#include "checking/SpellingMod.h"
#include "checking/frmCheck.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/MessageDialog.h"
#include "platform/macos/AccessibilityMBS.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/X11Selection.h"
#include "prediction/PredictionFacet.h"
#include "reading/ReadingClipboardFacet.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

using macos::NSSpellCheckerMBS;

// Whether the shared checker holds the profile's dictionary, loaded or loading.
bool dictionaryHeld()
{
    return SpellingMod::spellChecker && SpellingMod::spellChecker->holdsDictionary();
}

// The selection of the application in front, as the X server gives it; notes whether the
// dictionary was held when the copy read it.
class FrontSelection : public macos::SelectionSource
{
public:
    QString primarySelection() override
    {
        heldAtCopy = dictionaryHeld();
        return text;
    }
    QString frontWindowClass() override { return QStringLiteral("mousepad mousepad"); }
    bool sendControlC() override { return false; }
    QString text;
    bool heldAtCopy = false;
};

class SpellerAtLaunchTest : public shelltest::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        NSSpellCheckerMBS::setLoadHook([this](const QString &name) {
            std::lock_guard lock(mutex_);
            loads_ << name + (std::this_thread::get_id() == main_ ? " (main)" : "");
        });
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        NSSpellCheckerMBS::setLoadHook(nullptr);
        macos::AccessibilityMBS::setAnswerForTesting(nullptr);
        fw::setMessageDialogResponder(nullptr);
    }
    // The dictionaries loaded, in order, those on the main thread marked so.
    QStringList loads()
    {
        std::lock_guard lock(mutex_);
        return loads_;
    }
    // The main edition, started with prediction stored on or off.
    void startWithPrediction(bool on)
    {
        start(LectavoType::Main);
        macos::NSUserDefaultsMBS::standardUserDefaults()->setBoolValue(
            QStringLiteral("predict"), on);
    }
    // The dictionary of the profile's language.
    static QString profileDictionary()
    {
        const QString dictionary = NSSpellCheckerMBS::dictionaryFor(
            SpellingMod::GetDictionaryLanguage(), SpellingMod::spellChecker->availableLanguages());
        EXPECT_FALSE(dictionary.isEmpty()) << SpellingMod::GetDictionaryLanguage().toStdString();
        return dictionary;
    }
    bool loaded()
    {
        return testsupport::pumpEventsUntil(
            [&] {
                return !loads().isEmpty();
            },
            testsupport::kHangMs);
    }

private:
    const std::thread::id main_ = std::this_thread::get_id();
    std::mutex mutex_;
    QStringList loads_;
};

TEST_F(SpellerAtLaunchTest,
    WithPredictionOnTheDictionaryLoadsOffTheMainThreadAndTheFirstWordLoadsNothing)
{
    startWithPrediction(true);
    EXPECT_TRUE(loads().isEmpty());
    launch();
    ASSERT_TRUE(facets::launch(main()).programLoaded);
    ASSERT_TRUE(facets::prediction(main()).bPredicting);
    ASSERT_TRUE(SpellingMod::spellChecker);
    EXPECT_TRUE(dictionaryHeld());
    const QString dictionary = profileDictionary();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(loads(), QStringList { dictionary });

    // The first word typed: its answer, and no loading of its own.
    EXPECT_FALSE(facets::checkCommands(main()).IsWordCorrectlySpelled(QStringLiteral("qwrtzx")));
    EXPECT_TRUE(facets::checkCommands(main()).IsWordCorrectlySpelled(QStringLiteral("sentence")));
    EXPECT_EQ(loads(), QStringList { dictionary });
}

TEST_F(SpellerAtLaunchTest, WithPredictionOffTheCheckCommandLoadsTheDictionaryOffTheMainThread)
{
    startWithPrediction(false);
    launch();
    ASSERT_TRUE(facets::launch(main()).programLoaded);
    ASSERT_FALSE(facets::prediction(main()).bPredicting);
    clock().advance(5000);
    EXPECT_FALSE(dictionaryHeld()) << "the idle program holds no dictionary";

    fw::setMessageDialogResponder([](const fw::MessageDialog &, fw::DesktopWindow *) {
        return fw::MessageDialog::Buttons::Action;
    });
    auto selection = std::make_shared<FrontSelection>();
    selection->text = QStringLiteral("She writes a sentence with one mispelt word.");
    facets::readingClipboard(main()).selectionSource = selection;
    facets::input(main()).lectavoHasFocus = true;
    facets::checkCommands(main()).PressCheck(false);
    EXPECT_TRUE(selection->heldAtCopy) << "the loading starts before the copy";
    // The first check's answer is the one every later check gives: the misspelt word, with
    // its guesses, found by the dictionary loaded off the main thread.
    ASSERT_TRUE(SpellingMod::spellChecker);
    const QString dictionary = profileDictionary();
    EXPECT_EQ(loads(), QStringList { dictionary });
    frmCheck::Window *window = frmCheck::existing();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->txtWordSp.Text(), QStringLiteral("mispelt"));
    QStringList guesses;
    for (int i = 0; i < window->lstAlternativesSp.RowCount(); ++i)
        guesses << window->lstAlternativesSp.CellTextAt(i, 0);
    EXPECT_TRUE(guesses.contains(QStringLiteral("misspelt"))) << guesses.join(u' ').toStdString();
    SpellingMod::StopCheck(false);
}

TEST_F(SpellerAtLaunchTest, SwitchingPredictionOnLoadsTheDictionaryOffTheMainThread)
{
    startWithPrediction(false);
    launch();
    ASSERT_TRUE(facets::launch(main()).programLoaded);
    clock().advance(5000);
    EXPECT_FALSE(dictionaryHeld());
    facets::prediction(main()).PressPrediction(true);
    EXPECT_TRUE(dictionaryHeld());
    ASSERT_TRUE(SpellingMod::spellChecker);
    const QString dictionary = profileDictionary();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(loads(), QStringList { dictionary });
    EXPECT_FALSE(facets::checkCommands(main()).IsWordCorrectlySpelled(QStringLiteral("qwrtzx")));
    EXPECT_EQ(loads(), QStringList { dictionary });
}

TEST_F(SpellerAtLaunchTest, TheDictionaryLoadsWhileTheRestOfTheStartUpRuns)
{
    // An administrator is asked for the accessibility trust after the settings are read, and
    // the start-up waits there, unfinished, while the trust is not given.
    macos::AccessibilityMBS::setAnswerForTesting([](bool) {
        return false;
    });
    startWithPrediction(true);
    launch();
    if (!GlobalMod::IsAdminAccount())
        GTEST_SKIP() << "the trust is asked only of an administrator";
    ASSERT_FALSE(facets::launch(main()).programLoaded);
    ASSERT_TRUE(facets::launch(main()).settingsLoaded);
    ASSERT_TRUE(SpellingMod::spellChecker);
    const QString dictionary = profileDictionary();
    EXPECT_TRUE(loaded());
    EXPECT_FALSE(facets::launch(main()).programLoaded);
    // The trust is not given: the start-up ends after its sixty tries, and loads nothing again.
    clock().advance(61'000);
    ASSERT_TRUE(facets::launch(main()).programLoaded);
    EXPECT_EQ(loads(), QStringList { dictionary });
}

}  // namespace
