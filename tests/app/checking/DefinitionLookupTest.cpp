// A word's meanings and synonyms asked of the Word model's thesaurus through the program's
// script host, and its definitions from the language's own list and the system dictionary.
#include "app/checking/LookupFixture.h"
#include "checking/SpellingDataFacet.h"
#include "checking/TooltipDictionaryItem.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "platform/apps/docapps/WordApplication.h"
#include "platform/framework/Process.h"
#include "platform/macos/DictionaryServiceMBS.h"
#include "platform/macos/Thesaurus.h"

namespace {

using LectavoMod::CurrentApplications;
using lookuptest::LookupTest;

class DefinitionLookupTest : public LookupTest
{
protected:
    void TearDown() override
    {
        macos::DictionaryServiceMBS::setAnswersForTesting(nullptr);
        macos::unregisterAllScriptableApplications();
        macos::setScriptHost(nullptr);
        LookupTest::TearDown();
    }
    // The Word model with a document, in the program's script host; running (registered
    // there, as the office connection registers Writer) when running is true.
    docapps::WordApplication &runWordModel(bool running = true)
    {
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        model_ = std::make_shared<docapps::WordApplication>();
        model_->open(QStringLiteral("Document1"), QStringLiteral("I am happy today."));
        if (running)
            macos::registerScriptableApplication(model_);
        facets::installedSoftware(main()).wordExists = true;
        return *model_;
    }
    std::shared_ptr<docapps::WordApplication> model() const { return model_; }
    // The thesaurus's meanings of word in language, as the model answers from it.
    static std::vector<macos::ThesaurusMeaning> thesaurus(const char *language, const char *word)
    {
        const macos::Thesaurus *t = macos::Thesaurus::forLanguage(QLatin1String(language));
        return t ? t->meanings(QLatin1String(word)) : std::vector<macos::ThesaurusMeaning> {};
    }

private:
    std::shared_ptr<docapps::WordApplication> model_;
};

TEST_F(DefinitionLookupTest, MeaningsComeFromWordsThesaurusOnlyInACheckInWord)
{
    runWordModel();
    const auto expected = thesaurus("en-US", "happy");
    ASSERT_FALSE(expected.empty());

    SpellingMod::currentAppFocused = CurrentApplications::Word;
    SpellingMod::LoadDictionaryInfo(QStringLiteral("happy"));
    ASSERT_TRUE(item().hasMeaning);
    ASSERT_EQ(item().alternativesDict.size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(item().alternativesDict.at(qsizetype(i)), expected[i].text);

    // A word the thesaurus lacks empties what the item held.
    SpellingMod::LoadDictionaryInfo(QStringLiteral("qzxv"));
    EXPECT_FALSE(item().hasMeaning);
    EXPECT_TRUE(item().alternativesDict.isEmpty());

    // In Pages or copied text Word is not asked.
    item().alternativesDict = QStringList { QStringLiteral("kept") };
    item().hasMeaning = true;
    for (CurrentApplications elsewhere :
        { CurrentApplications::Pages, CurrentApplications::Other }) {
        SpellingMod::currentAppFocused = elsewhere;
        SpellingMod::LoadDictionaryInfo(QStringLiteral("happy"));
        EXPECT_FALSE(item().hasMeaning);
        EXPECT_TRUE(item().alternativesDict.isEmpty());
    }
}

TEST_F(DefinitionLookupTest, SynonymsOfEachMeaningInTheDocumentsLanguage)
{
    docapps::WordApplication &word = runWordModel();
    const auto english = thesaurus("en-US", "happy");
    ASSERT_FALSE(english.empty());
    for (std::size_t i = 0; i < english.size(); ++i) {
        const auto got = SpellingMod::GetSynonyms(QStringLiteral("happy"), std::int64_t(i + 1));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, english[i].synonyms);
    }
    EXPECT_TRUE(SpellingMod::GetSynonyms(QStringLiteral("happy"), 1)->contains(u"glad"_qs));
    // A meaning beyond the word's count: none.
    const auto beyond = SpellingMod::GetSynonyms(QStringLiteral("happy"), 99);
    ASSERT_TRUE(beyond.has_value());
    EXPECT_TRUE(beyond->isEmpty());

    // A Swedish document answers from the Swedish thesaurus, in Swedish.
    word.documentLanguage = QStringLiteral("sv-SE");
    const auto swedish = thesaurus("sv-SE", "glad");
    ASSERT_FALSE(swedish.empty());
    const auto got = SpellingMod::GetSynonyms(QStringLiteral("glad"), 1);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, swedish.front().synonyms);
    EXPECT_NE(*got, SpellingMod::GetSynonyms(QStringLiteral("happy"), 1).value_or(QStringList()));
}

TEST_F(DefinitionLookupTest, WordThatIsNotRunningIsNeverAskedForSynonyms)
{
    runWordModel(false);
    const auto got = SpellingMod::GetSynonyms(QStringLiteral("happy"), 1);
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->isEmpty());
}

TEST_F(DefinitionLookupTest, WordStartedOrEndedIsKnownWithoutReadingTheProcesses)
{
    runWordModel();
    const std::uint64_t walks = fw::Process::TableWalks();
    EXPECT_TRUE(GlobalMod::IsProcessIDRunning(QStringLiteral("COM.MICROSOFT.WORD")));
    ASSERT_FALSE(
        SpellingMod::GetSynonyms(QStringLiteral("happy"), 1).value_or(QStringList()).isEmpty());

    // Word ends (the office quits): no synonyms, and it is not asked.
    macos::unregisterScriptableApplication(QStringLiteral("Microsoft Word"));
    EXPECT_FALSE(GlobalMod::IsProcessIDRunning(QStringLiteral("com.microsoft.Word")));
    const auto ended = SpellingMod::GetSynonyms(QStringLiteral("happy"), 1);
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(ended->isEmpty());

    // And starts again.
    macos::registerScriptableApplication(model());
    EXPECT_TRUE(SpellingMod::GetSynonyms(QStringLiteral("happy"), 1)->contains(u"glad"_qs));
    EXPECT_EQ(fw::Process::TableWalks(), walks) << "the process table was read";

    // Another bundle's program is still looked for among the processes.
    EXPECT_FALSE(GlobalMod::IsProcessIDRunning(QStringLiteral("com.example.NoSuchProgram")));
    EXPECT_EQ(fw::Process::TableWalks(), walks + 1);
}

TEST_F(DefinitionLookupTest, AWordWithQuotesAndBackslashesMakesScriptsThatCompile)
{
    macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
    const QString word = QStringLiteral("a\"b\\c");
    for (const QStringList &lines :
        { SpellingMod::MeaningsScript(word), SpellingMod::SynonymsScript(word, 2) }) {
        QStringList script = lines;
        script.insert(0, QStringLiteral("property strtext : \"\""));
        macos::NSAppleScriptMBS compiled(script);
        fw::Dictionary errors;
        EXPECT_TRUE(compiled.compile(errors)) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.at(3).contains(QStringLiteral("\"a\\\"b\\\\c\"")));
    }
    EXPECT_TRUE(SpellingMod::SynonymsScript(word, 2).at(5).endsWith(u">= 2 then"_qs));
    EXPECT_TRUE(SpellingMod::SynonymsScript(word, 2).at(6).endsWith(u"meaning index 2"_qs));
}

TEST_F(DefinitionLookupTest, OwnDefinitionsByWordInAnyCaseTheFirstWins)
{
    facets::spellingData(main()).tooltipDictionaryList = {
        { QStringLiteral("colour"), QStringLiteral("what light does") },
        { QStringLiteral("Colour"), QStringLiteral("second") },
        { QStringLiteral("blank "), QStringLiteral("trailing blank") },
    };
    EXPECT_EQ(SpellingMod::GetDefinition(QStringLiteral("COLOUR")), u"what light does"_qs);
    EXPECT_EQ(SpellingMod::GetDefinition(QStringLiteral("blank")), QString());
    EXPECT_EQ(SpellingMod::GetDefinition(QStringLiteral("other")), QString());
}

TEST_F(DefinitionLookupTest, SystemDefinitionsAskTheLowerCaseFormFirst)
{
    EXPECT_TRUE(SpellingMod::GetAppleDefinition(QString()).isEmpty());
    // "Bank" is found as "bank"; WordNet's answer starts with its headword and word class.
    const QString bank = SpellingMod::GetAppleDefinition(QStringLiteral("Bank"));
    EXPECT_TRUE(bank.startsWith(u"bank noun 1 "_qs)) << bank.toStdString();
    EXPECT_TRUE(SpellingMod::GetAppleDefinition(QStringLiteral("qzxv")).isEmpty());

    // A dictionary that holds both forms gives the lower-case one; a name it holds only as
    // written is still found.
    QStringList asked;
    macos::DictionaryServiceMBS::setAnswersForTesting(
        [&](const QString &word) {
            asked << word;
            if (word == u"turkey"_qs)
                return u"a large bird"_qs;
            if (word == u"Turkey"_qs)
                return u"a country"_qs;
            return word == u"Paris"_qs ? u"a city"_qs : QString();
        },
        { GlobalMod::state().appLanguage });
    EXPECT_EQ(SpellingMod::GetAppleDefinition(QStringLiteral("Turkey")), u"a large bird"_qs);
    EXPECT_EQ(SpellingMod::GetAppleDefinition(QStringLiteral("Paris")), u"a city"_qs);
    EXPECT_EQ(asked, (QStringList { "turkey", "paris", "Paris" }));
}

}  // namespace
