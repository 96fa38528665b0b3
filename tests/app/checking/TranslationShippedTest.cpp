// The translation files the program ships, as the build tree has them: English to Swedish
// with an English profile under a Swedish interface, Swedish to English the other way round,
// and a pair without a table.
#include "app/support/AppFixture.h"
#include "checking/TranslationMod.h"
#include "core/GlobalMod.h"
#include "platform/framework/Localization.h"

#include <gtest/gtest.h>

namespace {

// Runs the program's own translation tables through TranslationMod and checks what single words
// come back as. The fixture starts the app on the build tree's resources; load then picks a
// language pair and fills the shared TranslationMod state, which GetTranslation and isKey go on to
// consult. Table sizes are checked first, so a table that loads nearly empty fails there and not
// word by word. The word cases tell a key of the table from a form reached through a rule or an
// irregular form, and each test ends by requiring a log free of failures.
class ShippedTranslationTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Set before startApp, so the app finds the build tree's resources from its first moment.
        setEnv("LECTAVO_RESOURCES", QStringLiteral(LECTAVO_BUILD_DIR "/share/lectavo/Resources"));
        App::Options options;
        options.edition = LectavoType::Pomerel;
        startApp(options);
    }

    void load(const QString &writing, const QString &interface)
    {
        // Both languages have to be in place before LoadXML, since the pair decides what the state
        // holds afterwards.
        GlobalMod::state().appLanguage = writing;
        fw::setInterfaceLanguage(interface);
        TranslationMod::LoadXML();
    }

    // Looks through the keys alone, with no rule applied and case ignored, so "Houses" counts as
    // absent because "houses" is no key either.
    bool isKey(const QString &word) const
    {
        for (const TranslationMod::TranslationItem &item :
            TranslationMod::state().translationDictionary) {
            if (item.key.compare(word, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
};

TEST_F(ShippedTranslationTest, EnglishWordsTranslateIntoSwedish)
{
    load(QStringLiteral("en-GB"), QStringLiteral("sv"));
    ASSERT_TRUE(TranslationMod::state().translationsEnabled);
    // Lower bounds, not exact counts, leave room for the tables to grow.
    ASSERT_GT(TranslationMod::state().translationDictionary.size(), 4000u);
    ASSERT_GT(TranslationMod::state().wordRules.size(), 20u);
    ASSERT_GT(TranslationMod::state().irregularWords.size(), 4000u);

    struct Case
    {
        const char *word;
        const char *expected;
        bool direct;  // the word is a key of the table itself
    };
    const Case cases[] = {
        { "house", "hus", true },
        // Through a root rule.
        { "houses", "hus", false },
        { "Houses", "hus", false },
        { "walked", "gå, löpa, promenad, spatsertur", false },
        { "cities", "världsstad, stad", false },
        // Through an irregular form.
        { "went", "gå, fara, åka", false },
        { "children", "telning, unge, barn", false },
        { "mice", "mus, råtta", false },
        // A direct entry wins over an irregular form ("better" → "good") and a rule.
        { "better", "bättre", true },
        { "saw", "såga, såg", true },
        { "glasses", "glasögon", true },
        { "qwzx", "", false },
        { "houses.", "", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        const QString word = QString::fromUtf8(c.word);
        EXPECT_EQ(TranslationMod::GetTranslation(word), QString::fromUtf8(c.expected));
        // The translation alone can't show its route: "house" and "houses" both give "hus", but
        // the first alone is a key.
        EXPECT_EQ(isKey(word), c.direct);
    }
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(ShippedTranslationTest, SwedishWordsTranslateIntoEnglish)
{
    load(QStringLiteral("sv"), QStringLiteral("en-GB"));
    ASSERT_TRUE(TranslationMod::state().translationsEnabled);
    ASSERT_GT(TranslationMod::state().translationDictionary.size(), 4000u);
    // English irregular forms are no Swedish ones.
    EXPECT_TRUE(TranslationMod::state().irregularWords.empty());

    // "children" translates in the other direction through an irregular form; here it must come
    // back empty.
    const std::pair<const char *, const char *> cases[] = {
        { "hus", "house" },
        { "huset", "house" },
        { "bilar", "car" },
        { "bilarna", "car" },
        { "flickorna", "mend, patch, patch up, girl, lass" },
        { "children", "" },
    };
    for (const auto &[word, expected] : cases) {
        SCOPED_TRACE(word);
        EXPECT_EQ(
            TranslationMod::GetTranslation(QString::fromUtf8(word)), QString::fromUtf8(expected));
    }
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(ShippedTranslationTest, APairWithoutATableIsOff)
{
    load(QStringLiteral("en-GB"), QStringLiteral("de"));
    EXPECT_FALSE(TranslationMod::state().translationsEnabled);
    EXPECT_TRUE(TranslationMod::state().translationDictionary.empty());
    EXPECT_TRUE(TranslationMod::state().wordRules.empty());
    // A word the English to Swedish table knows, so the empty answer comes from the pair being
    // off.
    EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("house")), QString());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

}  // namespace
