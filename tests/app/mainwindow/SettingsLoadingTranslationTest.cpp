// The translations at the end of every settings load: set up for the profile's language at
// start, and worked out anew at a change of profile.
#include "app/mainwindow/SettingsLoadingFixture.h"

namespace {

using loadtest::SettingsLoadingTest;

class SettingsLoadingTranslationTest : public SettingsLoadingTest
{
protected:
    void SetUp() override
    {
        SettingsLoadingTest::SetUp();
        writeBytes(resources(QStringLiteral("Translations/words/Translations_en_sv.xml")),
            "<t><entry><key>house</key><definition>hus</definition></entry></t>");
        writeBytes(resources(QStringLiteral("Translations/rules/roots/en.xml")),
            "<r><roots><remove>s</remove><add/></roots></r>");
        // The Swedish-market edition's English product: English documents under a Swedish
        // interface.
        startApp(LectavoType::Pomerel, false, QStringLiteral("sv"));
        app->currentPomerelTarget = PomerelType::English;
    }
};

TEST_F(SettingsLoadingTranslationTest, TheLoadSetsUpTheTranslationsOfTheProfilesLanguage)
{
    load();
    ASSERT_EQ(GlobalMod::state().appLanguage, QStringLiteral("en-GB"));
    EXPECT_TRUE(TranslationMod::state().translationsEnabled);
    EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("houses")), QStringLiteral("hus"));

    // Swedish documents under the Swedish interface: nothing to translate.
    app->currentPomerelTarget = PomerelType::Swedish;
    switchTo(QStringLiteral("sv"));
    ASSERT_EQ(GlobalMod::state().appLanguage, QStringLiteral("sv"));
    EXPECT_FALSE(TranslationMod::state().translationsEnabled);
    EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("house")), QString());

    app->currentPomerelTarget = PomerelType::English;
    switchTo(QStringLiteral("en-GB"));
    EXPECT_TRUE(TranslationMod::state().translationsEnabled);
    EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("house")), QStringLiteral("hus"));
    EXPECT_TRUE(failuresOf("TranslationMod.LoadXML").isEmpty());
    EXPECT_TRUE(failuresOf("TranslationMod.LoadTranslationXML").isEmpty());
}

}  // namespace
