// The shared system spell checker as the lookups use it, over the real Hunspell dictionaries:
// the profile's checker language, one checker made and its language set at each use, the
// title case of suggestions, the checker's answer for one word with its guesses re-cased, and
// the main window's word tests. A checker that cannot tell never makes a word correct.
#include "app/checking/LookupFixture.h"
#include "checking/CheckCommandsFacet.h"
#include "core/LaunchFacet.h"
#include "platform/framework/MessageDialog.h"
#include "platform/macos/NSSpellCheckerMBS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using lookuptest::LookupTest;
using macos::NSSpellCheckerMBS;
using macos::SpellingVerdict;

class SpellCheckerLookupTest : public LookupTest
{
protected:
    static void failEveryDictionary()
    {
        NSSpellCheckerMBS::setFaultHook([](const QString &) {
            return true;
        });
    }
    // The checker's own guesses, as it gives them.
    static QStringList rawGuesses(const QString &word)
    {
        SpellingMod::SetupSpeller(false);
        return SpellingMod::spellChecker->guessesForWord(
            { 0, word.size() }, word, SpellingMod::GetDictionaryLanguage());
    }
};

TEST_F(SpellCheckerLookupTest, TheCheckerLanguageComesFromTheProfileCode)
{
    const struct
    {
        const char *profile;
        const char *language;
    } cases[] = { { "nb", "nb" }, { "NB-NO", "nb" }, { "nb-no", "nb" }, { "nn", "nn_NO" },
        { "nn-NO", "nn_NO" }, { "en-GB", "en_GB" }, { "en-gb", "en_GB" }, { "en", "en" },
        { "sv", "sv" }, { "de", "de" }, { "en-US", "en-US" }, { "nb_NO", "nb_NO" }, { "", "" } };
    for (const auto &c : cases) {
        GlobalMod::state().appLanguage = QString::fromUtf8(c.profile);
        EXPECT_EQ(SpellingMod::GetDictionaryLanguage(), QString::fromUtf8(c.language)) << c.profile;
    }
}

TEST_F(SpellCheckerLookupTest, OneCheckerIsMadeAndItsLanguageFollowsEachCall)
{
    SpellingMod::SetupSpeller(false);
    const auto first = SpellingMod::spellChecker;
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->automaticallyIdentifiesLanguages());
    EXPECT_EQ(first->Language(), QStringLiteral("en_GB"));

    GlobalMod::state().appLanguage = QStringLiteral("sv");
    SpellingMod::SetupSpeller(false);
    EXPECT_EQ(SpellingMod::spellChecker, first) << "no new checker without force";
    EXPECT_EQ(first->Language(), QStringLiteral("sv"));
    const QStringList made = logged(QStringLiteral("SPELLER LANGS: "));
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made.first().contains(QStringLiteral("en_GB, "))) << made.first().toStdString();

    SpellingMod::SetupSpeller(true);
    EXPECT_NE(SpellingMod::spellChecker, first);
    EXPECT_EQ(SpellingMod::spellChecker->Language(), QStringLiteral("sv"));
    EXPECT_EQ(logged(QStringLiteral("SPELLER LANGS: ")).size(), 2);
}

TEST_F(SpellCheckerLookupTest, TitleCaseRaisesTheFirstCharacterAndLowersTheRestInNoLocale)
{
    const struct
    {
        const char16_t *text;
        const char16_t *titled;
    } cases[] = { { u"hELLO wORLD", u"Hello world" }, { u"a", u"A" }, { u"", u"" },
        { u"new YORK", u"New york" }, { u"mcDonald", u"Mcdonald" },
        { u"istanbul", u"Istanbul" },  // no Turkish dotted capital
        { u"IŞIK", u"Işik" },  // nor a Turkish dotless small letter
        { u"ßa", u"SSa" }, { u"\U0001D41Aa", u"\U0001D41Aa" }, { u"éCOLE", u"École" } };
    for (const auto &c : cases) {
        EXPECT_EQ(SpellingMod::TitlecaseFirstWord(QString::fromUtf16(c.text)),
            QString::fromUtf16(c.titled))
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST_F(SpellCheckerLookupTest, ASuggestionWithCapitalsOfItsOwnKeepsThem)
{
    const struct
    {
        const char *suggestion;
        const char *titled;
    } cases[] = { { "their", "Their" }, { "new york", "New york" }, { "they're", "They're" },
        { "McGregor", "McGregor" }, { "iPhone", "iPhone" }, { "YouTube", "YouTube" },
        { "New York", "New York" }, { "NATO", "NATO" }, { "Their", "Their" }, { "", "" } };
    for (const auto &c : cases) {
        EXPECT_EQ(SpellingMod::TitlecaseSuggestion(QString::fromUtf8(c.suggestion)),
            QString::fromUtf8(c.titled))
            << c.suggestion;
    }
}

TEST_F(SpellCheckerLookupTest, ACorrectWordGivesExactlyTheCorrectMarker)
{
    const struct
    {
        const char *profile;
        const char *word;
        bool correct;
    } cases[] = { { "en-GB", "colour", true }, { "en-GB", "color", false },
        { "en-US", "color", true }, { "en-US", "colour", false }, { "en-GB", "Colour", true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + c.word);
        GlobalMod::state().appLanguage = QString::fromUtf8(c.profile);
        const QString word = QString::fromUtf8(c.word);
        const std::optional<QStringList> list = SpellingMod::GetMacSpellingCorrections(word);
        ASSERT_TRUE(list);
        if (c.correct) {
            EXPECT_EQ(*list, QStringList { QStringLiteral("@correct@") });
        } else {
            EXPECT_FALSE(list->contains(QStringLiteral("@correct@")));
            EXPECT_FALSE(list->isEmpty());
            EXPECT_FALSE(list->contains(word)) << "a misspelling is never its own guess";
        }
        EXPECT_EQ(facets::checkCommands(main()).IsCorrectlySpelled(word), c.correct);
        EXPECT_EQ(facets::checkCommands(main()).IsWordCorrectlySpelled(word), c.correct);
    }
    GlobalMod::state().appLanguage = QStringLiteral("en-GB");
    EXPECT_TRUE(SpellingMod::GetMacSpellingCorrections(QStringLiteral("color"))
                    ->contains(QStringLiteral("colour")));
}

TEST_F(SpellCheckerLookupTest, AWordOnTheIgnoreListCountsAsCorrectInAnyCase)
{
    SpellingMod::spellCheckIgnoreList = { QStringLiteral("teh") };
    for (const char *word : { "teh", "Teh", "TEH" }) {
        EXPECT_TRUE(facets::checkCommands(main()).IsWordCorrectlySpelled(QString::fromUtf8(word)))
            << word;
        EXPECT_EQ(SpellingMod::GetMacSpellingCorrections(QString::fromUtf8(word)),
            QStringList { QStringLiteral("@correct@") })
            << word;
    }
    EXPECT_FALSE(facets::checkCommands(main()).IsWordCorrectlySpelled(QStringLiteral("tehh")));
}

TEST_F(SpellCheckerLookupTest, GuessesForACapitalisedWordAreTitleCasedButKeepTheirOwnCapitals)
{
    SpellingMod::checkCapitalisedWord = true;
    const std::optional<QStringList> their = SpellingMod::GetMacSpellingCorrections("Thier");
    ASSERT_TRUE(their && !their->isEmpty());
    EXPECT_EQ(their->first(), QStringLiteral("Their"));

    // A word in capitals: its guesses take the title case.
    const std::optional<QStringList> capitals = SpellingMod::GetMacSpellingCorrections("THIER");
    ASSERT_TRUE(capitals && capitals->size() >= 2);
    EXPECT_EQ(capitals->mid(0, 2), (QStringList { "Their", "There" }));

    // Names whose capitals are their own are offered as the dictionary spells them, never as
    // "Mcgregor" or "Youtube".
    for (const char *word : { "Mcgreggor", "Youtub" }) {
        const QStringList raw = rawGuesses(QString::fromUtf8(word));
        const std::optional<QStringList> list
            = SpellingMod::GetMacSpellingCorrections(QString::fromUtf8(word));
        ASSERT_TRUE(list);
        EXPECT_EQ(*list, raw) << word;
    }
    EXPECT_TRUE(SpellingMod::GetMacSpellingCorrections("Mcgreggor")->contains("McGregor"));
    EXPECT_TRUE(SpellingMod::GetMacSpellingCorrections("Youtub")->contains("YouTube"));

    // Without the flag every guess keeps the checker's own letter case.
    SpellingMod::checkCapitalisedWord = false;
    EXPECT_EQ(SpellingMod::GetMacSpellingCorrections("THIER"), rawGuesses("THIER"));
    EXPECT_EQ(rawGuesses("THIER").first(), QStringLiteral("THEIR"));
}

TEST_F(SpellCheckerLookupTest, GermanGuessesKeepTheCheckersLetterCase)
{
    GlobalMod::state().appLanguage = QStringLiteral("de");
    SpellingMod::checkCapitalisedWord = true;
    const QStringList raw = rawGuesses(QStringLiteral("HAUSS"));
    ASSERT_FALSE(raw.isEmpty());
    EXPECT_EQ(SpellingMod::GetMacSpellingCorrections(QStringLiteral("HAUSS")), raw);
}

TEST_F(SpellCheckerLookupTest, ACheckerThatCannotTellGivesNoAnswerAndNoCorrectWord)
{
    const struct
    {
        const char *what;
        const char *profile;
        bool failing;
    } cases[] = { { "a failing dictionary", "en-GB", true },
        { "a language without a dictionary", "cy", false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GlobalMod::state().appLanguage = QString::fromUtf8(c.profile);
        if (c.failing)
            failEveryDictionary();
        log().clear();
        for (const char *word : { "colour", "teh" }) {
            EXPECT_EQ(facets::checkCommands(main()).WordSpellingVerdict(QString::fromUtf8(word)),
                SpellingVerdict::Unknown);
            EXPECT_FALSE(
                facets::checkCommands(main()).IsWordCorrectlySpelled(QString::fromUtf8(word)))
                << word;
            EXPECT_FALSE(facets::checkCommands(main()).IsCorrectlySpelled(QString::fromUtf8(word)))
                << word;
            EXPECT_EQ(SpellingMod::GetMacSpellingCorrections(QString::fromUtf8(word)), std::nullopt)
                << word;
        }
        EXPECT_TRUE(log().failures().contains(
            QStringLiteral("SpellingMod.GetMacSpellingCorrections Error (1011): The spell checker "
                           "cannot tell whether the word is spelt correctly")));
        // An empty word holds nothing to check.
        EXPECT_TRUE(facets::checkCommands(main()).IsWordCorrectlySpelled(QString()));
        NSSpellCheckerMBS::setFaultHook(nullptr);
    }
}

TEST_F(SpellCheckerLookupTest, AMisspeltWordWithoutAGuessGivesAnEmptyList)
{
    const QString word = QStringLiteral("qxzqvkjwqz");
    ASSERT_TRUE(rawGuesses(word).isEmpty());
    EXPECT_EQ(SpellingMod::GetMacSpellingCorrections(word), QStringList());
    EXPECT_FALSE(facets::checkCommands(main()).IsCorrectlySpelled(word));
}

// The prediction asks whether each word it learns is spelt right: a misspelt one's guesses,
// Hunspell's own where the index has none (tens of milliseconds), are not made for it. The
// spell checker's calls of its dictionary are counted: the test makes as many as the verdict.
TEST_F(SpellCheckerLookupTest, TheTestBeforeLearningAWordMakesNoGuesses)
{
    int calls = 0;
    NSSpellCheckerMBS::setFaultHook([&](const QString &) {
        ++calls;
        return false;
    });
    // Two words of the same shape without a guess in the index, so that neither is a word the
    // checker has met before.
    ASSERT_EQ(facets::checkCommands(main()).WordSpellingVerdict(QStringLiteral("qxzqvkjwqz")),
        SpellingVerdict::Misspelt);
    const int verdict = calls;
    calls = 0;
    EXPECT_FALSE(facets::checkCommands(main()).IsCorrectlySpelled(QStringLiteral("qxzqvkjwqy")));
    EXPECT_EQ(calls, verdict);
    calls = 0;
    EXPECT_EQ(SpellingMod::GetMacSpellingCorrections(QStringLiteral("qxzqvkjwqx")), QStringList());
    EXPECT_GT(calls, verdict) << "the Check window's list makes the guesses";
    NSSpellCheckerMBS::setFaultHook(nullptr);
}

// A personal word list that is no text is set aside, and its words stop counting: the user is
// told once, after the start-up, with the name it is kept under.
TEST_F(SpellCheckerLookupTest, APersonalWordListThatIsNoTextIsToldOnce)
{
    std::vector<QString> told;
    fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *) {
        told.push_back(d.Message + u'|' + d.Explanation);
        return fw::MessageDialog::Buttons::Action;
    });
    const QString list = NSSpellCheckerMBS::defaultFolders().personal + QStringLiteral("/en_GB");
    QDir().mkpath(QFileInfo(list).path());
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("Lectavoish\n\xff\xfe broken\n"));
    }
    facets::launch(main()).loading = true;
    SpellingMod::SetupSpeller(true);
    EXPECT_TRUE(facets::checkCommands(main()).IsCorrectlySpelled(QStringLiteral("colour")));
    clock().advance(1000);
    EXPECT_TRUE(told.empty()) << "not above the start-up";
    facets::launch(main()).loading = false;
    clock().advance(1000);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told.at(0).contains(QStringLiteral("could not be read")))
        << told.at(0).toStdString();
    EXPECT_TRUE(told.at(0).endsWith(u'|' + list + QStringLiteral(".damaged")));
    // A new checker starts a new list: nothing more to tell.
    SpellingMod::SetupSpeller(true);
    EXPECT_FALSE(facets::checkCommands(main()).IsCorrectlySpelled(QStringLiteral("Lectavoish")));
    clock().advance(1000);
    EXPECT_EQ(told.size(), 1u);
}

}  // namespace
