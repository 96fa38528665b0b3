// The program's start installs the user defaults: GlobalMod's two preference seams and the
// interface language's stored preference, all reading the files of the Preferences folder.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "platform/framework/Localization.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/macos/NSUserDefaultsMBS.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using macos::NSUserDefaultsMBS;

const QString appId = QStringLiteral("com.vantrasoftware.Lectavo");

class PreferencesStoreTest : public apptest::AppTest
{
protected:
    void start()
    {
        // The identifier goes into the state first, so that it is already there when the start
        // installs the preferences.
        GlobalMod::state().appID = appId;
        startApp();
    }
    static QString prefsFile(const QString &domain)
    {
        return fw::SpecialFolder::Preferences().NativePath() + QLatin1Char('/') + domain
            + QStringLiteral(".plist");
    }
    // What an earlier run left in the application's domain.
    static void storedByAnEarlierRun(const QString &key, const QVariant &value)
    {
        // The value goes through the standard defaults to the file, and resetAll then drops what
        // is held in memory, so a later read has to come from the file. A failed ASSERT leaves
        // only this helper, not the test that called it.
        NSUserDefaultsMBS::setStandardIdentifier(appId);
        auto prefs = NSUserDefaultsMBS::standardUserDefaults();
        prefs->setObject(key, value);
        ASSERT_TRUE(prefs->synchronize());
        NSUserDefaultsMBS::resetAll();
    }
};

TEST_F(PreferencesStoreTest, TheSeamsReadAndWriteTheApplicationsAndTheSharedDomain)
{
    storedByAnEarlierRun(
        QStringLiteral("LastUpdateCheck"), QVariantMap { { QStringLiteral("year"), 2026 } });
    start();
    const auto &s = GlobalMod::state();
    ASSERT_TRUE(s.userDefaults);
    ASSERT_TRUE(s.sharedDefaults);
    EXPECT_EQ(s.userDefaults.read(QStringLiteral("LastUpdateCheck"))
                  .toMap()
                  .value(QStringLiteral("year")),
        QVariant(qint64(2026)));

    s.userDefaults.write(QStringLiteral("ShowPlay"), false);
    GlobalMod::state().canUseGA = true;
    GlobalMod::SaveCanUseGA();
    // Writes wait for flushDelayMs on the test clock, so the shared domain has no file yet;
    // advancing by that delay puts both domains on disk.
    EXPECT_FALSE(QFile::exists(prefsFile(QStringLiteral("com.vantrasoftware.Shared"))));
    clock().advance(NSUserDefaultsMBS::flushDelayMs);

    NSUserDefaultsMBS::resetAll();  // as the next run finds it
    EXPECT_EQ(NSUserDefaultsMBS::forDomain(appId)->objectForKey(QStringLiteral("ShowPlay")),
        QVariant(false));
    // The flag is cleared by hand, so only the true that SaveCanUseGA stored can set it again.
    GlobalMod::state().canUseGA = false;
    GlobalMod::SetCanUseGA();
    EXPECT_TRUE(GlobalMod::state().canUseGA);
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(PreferencesStoreTest, SeamsATestInstalledAreKept)
{
    int reads = 0;
    // Both functions are in place before the start, which fills only seams that are still empty.
    // The count of one then shows that the read below reached this function and that the start
    // itself read nothing through it.
    GlobalMod::state().userDefaults = { [&](const QString &) {
                                           ++reads;
                                           return QVariant(true);
                                       },
        [](const QString &, const QVariant &) {} };
    start();
    EXPECT_EQ(GlobalMod::state().userDefaults.read(QStringLiteral("x")), QVariant(true));
    EXPECT_EQ(reads, 1);
}

TEST_F(PreferencesStoreTest, TheStoredInterfaceLanguageIsTheOneInForce)
{
    // The language is stored as a list, as macOS keeps it, and has to be on disk before the start
    // reads it.
    storedByAnEarlierRun(QStringLiteral("AppleLanguages"), QStringList { QStringLiteral("sv") });
    texts::installTranslations();
    start();
    EXPECT_EQ(fw::interfaceLanguage(), QStringLiteral("sv"));
}

}  // namespace
