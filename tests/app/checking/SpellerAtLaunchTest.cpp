// The program makes the spell checker of the profile's language ready once its settings are
// read: the dictionary loads off the main thread during the rest of the start-up, so that the
// first check after the start finds it loaded, as every later check does, and loads nothing
// itself.
#include "app/core/ShellTestSupport.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/macos/AccessibilityMBS.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

using macos::NSSpellCheckerMBS;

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
    }
    // The dictionaries loaded, in order, those on the main thread marked so.
    QStringList loads()
    {
        std::lock_guard lock(mutex_);
        return loads_;
    }

private:
    const std::thread::id main_ = std::this_thread::get_id();
    std::mutex mutex_;
    QStringList loads_;
};

TEST_F(SpellerAtLaunchTest, TheProfilesDictionaryLoadsOffTheMainThreadAndTheFirstCheckLoadsNothing)
{
    start(LectavoType::Main);
    EXPECT_TRUE(loads().isEmpty());
    launch();
    ASSERT_TRUE(facets::launch(main()).programLoaded);
    ASSERT_TRUE(SpellingMod::spellChecker);
    const QString dictionary = NSSpellCheckerMBS::dictionaryFor(
        SpellingMod::GetDictionaryLanguage(), SpellingMod::spellChecker->availableLanguages());
    ASSERT_FALSE(dictionary.isEmpty()) << SpellingMod::GetDictionaryLanguage().toStdString();
    ASSERT_TRUE(testsupport::pumpEventsUntil(
        [&] {
            return !loads().isEmpty();
        },
        testsupport::kHangMs));
    EXPECT_EQ(loads(), QStringList { dictionary });

    // The first check of the run: its answer, and no loading of its own.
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
    start(LectavoType::Main);
    launch();
    if (!GlobalMod::IsAdminAccount())
        GTEST_SKIP() << "the trust is asked only of an administrator";
    ASSERT_FALSE(facets::launch(main()).programLoaded);
    ASSERT_TRUE(facets::launch(main()).settingsLoaded);
    ASSERT_TRUE(SpellingMod::spellChecker);
    const QString dictionary = NSSpellCheckerMBS::dictionaryFor(
        SpellingMod::GetDictionaryLanguage(), SpellingMod::spellChecker->availableLanguages());
    ASSERT_FALSE(dictionary.isEmpty()) << SpellingMod::GetDictionaryLanguage().toStdString();
    EXPECT_TRUE(testsupport::pumpEventsUntil(
        [&] {
            return !loads().isEmpty();
        },
        testsupport::kHangMs));
    EXPECT_FALSE(facets::launch(main()).programLoaded);
    // The trust is not given: the start-up ends after its sixty tries, and loads nothing again.
    clock().advance(61'000);
    ASSERT_TRUE(facets::launch(main()).programLoaded);
    EXPECT_EQ(loads(), QStringList { dictionary });
}

}  // namespace
