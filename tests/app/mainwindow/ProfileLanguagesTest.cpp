// A profile of each language the program ships resources for, loaded by the settings loading
// from the resources the build made: it predicts from its own basic dictionary and checks
// spelling in its own language, with the spelling database of its language open.
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "checking/SpellingMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/frmLanguageProfiles.h"
#include "platform/framework/Controls.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionEngine.h"

namespace {

using loadtest::SettingsLoadingTest;

struct ProfileCase
{
    const char *code;
    const char *prefix;  // typed
    const char *predicted;  // a word of the language's prose the prefix must offer
    const char *misspelt;
    const char *guess;  // the checker's right guess for it
    const char *homophone;  // a word of a homophone group of the language, or nullptr
};

// Words no other of the languages spells so: a suggestion or verdict in the wrong language
// shows.
constexpr ProfileCase kProfiles[] = {
    { "en", "becau", "because", "becuase", "because", "there" },
    { "da", "dokum", "dokument", "dokumnet", "dokument", nullptr },
    { "de", "Tabel", "Tabelle", "Tabele", "Tabelle", "dass" },
    { "es", "documen", "documento", "documneto", "documento", nullptr },
    { "fr", "docum", "document", "documnet", "document", "verre" },
    { "it", "documen", "documento", "documneto", "documento", nullptr },
    { "nb", "dokum", "dokument", "dokumnet", "dokument", nullptr },
    { "nn", "dokumen", "dokument", "dokumnet", "dokument", nullptr },
    { "nl", "docum", "document", "documnet", "document", nullptr },
};

// One case a language, so that the languages run side by side.
class ProfileLanguagesTest : public SettingsLoadingTest,
                             public ::testing::WithParamInterface<ProfileCase>
{
protected:
    void SetUp() override
    {
        SettingsLoadingTest::SetUp();
        setEnv("LECTAVO_RESOURCES", QStringLiteral(LECTAVO_BUILD_DIR "/share/lectavo/Resources"));
        app->StageCode = 0;
    }
    // A start with the profiles stored and code the active one.
    void startIn(const QString &code)
    {
        store().setStringArrayValue(
            QStringLiteral("languageProfileList"), { QStringLiteral("en-GB"), code });
        store().setStringValue(QStringLiteral("languageProfile"), code);
        store().setDictionaryValue(code, {});
        load();
        facets::launch(main()).loading = false;
    }
    // The suggestions for a typed word, from the dictionaries the loading opened.
    std::vector<QString> suggestions(const QString &typed)
    {
        std::vector<QString> list;
        std::vector<QString> basicList;
        const prediction::SuggestOutcome outcome
            = prediction::Suggest(facets::predictionDictionaries(main()).predictDBSubject.get(),
                facets::predictionDictionaries(main()).predictDBBase.get(), typed,
                prediction::CaseTypeOf(typed), facets::predictionSettings(main()).phoneticRules, {},
                {}, list, basicList);
        EXPECT_EQ(outcome.failure, prediction::QueryFailure::None) << outcome.message.toStdString();
        return list;
    }
};

TEST_P(ProfileLanguagesTest, AProfileOfTheLanguagePredictsAndChecksSpellingInItsLanguage)
{
    const ProfileCase &c = GetParam();
    const QString code = QLatin1String(c.code);
    startApp(LectavoType::Main);
    startIn(code);
    ASSERT_EQ(GlobalMod::state().appLanguage, code);

    // The profile's own copy of the language's basic dictionary serves the prediction.
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
    EXPECT_TRUE(facets::predictionDictionaries(main())
                    .predictDBSubject->DatabaseFile()
                    .NativePath()
                    .startsWith(profile(QStringLiteral("Prediction"), code)))
        << facets::predictionDictionaries(main())
               .predictDBSubject->DatabaseFile()
               .NativePath()
               .toStdString();
    const std::vector<QString> offered = suggestions(QString::fromUtf8(c.prefix));
    ASSERT_FALSE(offered.empty());
    EXPECT_NE(
        std::find(offered.begin(), offered.end(), QString::fromUtf8(c.predicted)), offered.end())
        << QStringList(offered.begin(), offered.end()).join(u',').toStdString();
    for (const QString &word : offered)
        EXPECT_TRUE(word.startsWith(QString::fromUtf8(c.prefix), Qt::CaseInsensitive))
            << word.toStdString();

    // The checker works in the profile's language: its word is right, the misspelling
    // gets the word as a guess.
    SpellingMod::SetupSpeller(true);
    const std::optional<QStringList> right
        = SpellingMod::GetSpellingSuggestionList(QString::fromUtf8(c.guess));
    ASSERT_TRUE(right);
    EXPECT_EQ(right->last(), QStringLiteral("@correct@"));
    const std::optional<QStringList> wrong
        = SpellingMod::GetSpellingSuggestionList(QString::fromUtf8(c.misspelt));
    ASSERT_TRUE(wrong);
    EXPECT_NE(wrong->last(), QStringLiteral("@correct@"));
    EXPECT_TRUE(wrong->contains(QString::fromUtf8(c.guess))) << wrong->join(u',').toStdString();

    // The language's spelling database is the profile's.
    ASSERT_TRUE(facets::settingsLoading(main()).spellingDB);
    if (c.homophone) {
        fw::RowSet rows = facets::settingsLoading(main()).spellingDB->SelectSQL(
            QStringLiteral("SELECT related FROM tbl_HPhones WHERE key = ?"),
            { QString::fromUtf8(c.homophone) });
        ASSERT_FALSE(rows.AfterLastRow()) << c.homophone;
        EXPECT_TRUE(rows.ColumnAt(0).StringValue().contains(u','));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ProfileLanguagesTest, ::testing::ValuesIn(kProfiles),
    [](const ::testing::TestParamInfo<ProfileCase> &c) {
        return std::string(c.param.code);
    });

}  // namespace
