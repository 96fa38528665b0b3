// The text constants read through their accessors: English defaults byte for byte under an
// English interface, the Swedish texts under a Swedish one, English tab titles read with
// "en-GB" under any interface, placeholders filled first-only or all, and the interface
// language chosen among the shipped tables from the stored preference.
#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Localization.h"
#include "platform/framework/Text.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Reads the text constants under various interface languages and compares them with the
// translation tables and with texts written out here. The tests that go over all constants take
// their expectations from the same tables the program uses, so they prove the look-up and its
// fallback; the tests with literal texts prove the wording. An accessor called with an empty
// language follows the interface language, which is global, so each test sets the one it needs
// before reading. The last tests cover which languages are offered and how one is chosen from a
// preference list.
class TextsTest : public apptest::AppTest
{
protected:
    // Collects the entries for one language into a hash. The code must match exactly, so "sv"
    // finds the table and "sv-SE" does not; with no match the hash is empty. Should a key occur
    // twice, the later entry wins.
    static QHash<QString, QString> table(const char *language)
    {
        QHash<QString, QString> entries;
        for (const texts::TranslationTable &t : texts::translationTables()) {
            if (qstrcmp(t.language, language) == 0) {
                for (const texts::Translation &e : t.entries)
                    entries.insert(QString::fromLatin1(e.key), QString::fromUtf8(e.text));
            }
        }
        return entries;
    }
};

// Both ways of asking are checked, through the interface language and by naming "en-GB". Comparing
// UTF-8 bytes catches a text that was decoded with the wrong encoding.
TEST_F(TextsTest, EveryConstantGivesItsEnglishDefaultUnderAnEnglishInterface)
{
    fw::setInterfaceLanguage("en-GB");
    for (const texts::TextConstant &c : texts::allConstants()) {
        // Names the constant in a failure message; in a loop over all of them the line number
        // alone would not tell which one failed.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.read({}).toUtf8(), QByteArray(c.englishDefault));
        EXPECT_EQ(c.read("en-GB").toUtf8(), QByteArray(c.englishDefault));
    }
}

TEST_F(TextsTest, KeysAreTheOwnerAPointAndTheNameAndUnique)
{
    // Accepts, for example, "App.strVoiceLanguage_nbno", whose suffix may hold small letters and
    // underscores, and "App.widthSettings", the one name without the str prefix. The anchors
    // reject anything before or after the key.
    const QRegularExpression form(
        QStringLiteral("^(App\\.(str[A-Z][A-Za-z0-9]*(_[a-z_]+)?|widthSettings)"
                       "|GlobalMod\\.str[A-Z][A-Za-z0-9]*|NeridaMod\\.strNR[A-Z][A-Za-z0-9]*"
                       "|OcravoMod\\.str[A-Z][A-Za-z0-9]*|MathsMod\\.str[A-Z][A-Za-z0-9]*"
                       "|(AddVoices|Voices|OnlineVoices)Texts\\.str[A-Z][A-Za-z0-9]*)$"));
    // A repeated key would make two constants share one translation, as the tables are looked up
    // by key alone.
    QSet<QString> seen;
    for (const texts::TextConstant &c : texts::allConstants()) {
        const QString key = QString::fromLatin1(c.key);
        EXPECT_TRUE(form.match(key).hasMatch()) << c.key;
        EXPECT_FALSE(seen.contains(key)) << c.key << " twice";
        seen.insert(key);
    }
}

TEST_F(TextsTest, DefaultsAreExactlyAsShown)
{
    // Must come before the array, because its texts are read while it is being built, not when
    // they are compared.
    fw::setInterfaceLanguage("en-GB");
    struct Case
    {
        QString actual;
        const char *expected;  // UTF-8
    };
    const Case cases[] = {
        { App::strOnlineVoiceOffline(),
            "No internet connection has been found and you currently have an online voice "
            "selected.\n\nPlease either reconnect to the internet or select a voice which is not "
            "marked as \"(Online)\" in Settings" },
        { App::strVoiceLanguage_nbno(), "Norwegian Bokm\xC3\xA5l" },
        { App::strLoading(), "Loading {0}" },
        { App::strNoDefinition(), "No definition found for \"{0}\"" },
        { App::strComplete(), "%PERCENTAGE% complete" },
        { App::strHphones(), "H'phones" },
        { App::strCheckSettings(), "Check" },
        { App::strCheck(), "Check" },
        { App::strVoice(), "Voice" },
        { App::strVoiceColon(), "Voice:" },
        { App::strEditDots(), "Edit..." },
        { App::strBasicDictionary(), "(Basic dictionary only)" },
        { App::strHighlightAdvice(),
            "Note: Synchronised highlighting works in LibreOffice Writer and Impress" },
        { App::strDownloadMoreVoices(), "Download more Vantra voices" },
        { App::strMathpixError(), "Error: no math was found. Please try again!" },
        { App::strVoiceLanguage_ensc(), "English (Scottish Standard English)" },
        { App::strVoiceLanguage_zhhk(), "Chinese (Hong Kong SAR China)" },
        { App::widthSettings(), "550" },
        { GlobalMod::strQuitApp(), "Quit {0}" },
        { GlobalMod::strAppHelp(), "{0} Help" },
        { GlobalMod::strSelectAll(), "Select All" },
        { GlobalMod::strLanguage(), "en-GB" },
        { GlobalMod::strAllowGA(),
            "Help us improve our products and services by automatically sending anonymous usage "
            "statistics" },
        { GlobalMod::strPrivacyPolicy(), "Privacy Policy" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual.toUtf8(), QByteArray(c.expected));
    // The name has 16 characters, but the å takes two bytes in UTF-8, which makes 17. A wrongly
    // decoded text would give other lengths.
    EXPECT_EQ(App::strVoiceLanguage_nbno().size(), 16);
    EXPECT_EQ(App::strVoiceLanguage_nbno().toUtf8().size(), 17);
    // The width is kept as a text like the others, so it must also convert cleanly to a number.
    EXPECT_EQ(App::widthSettings().toInt(), 550);
}

TEST_F(TextsTest, EveryConstantGivesItsSwedishTextUnderASwedishInterface)
{
    // Read straight from the tables, so that the expected texts do not pass through the accessors
    // under test.
    const QHash<QString, QString> swedish = table("sv");
    fw::setInterfaceLanguage("sv");
    for (const texts::TextConstant &c : texts::allConstants()) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        // A missing key stops the test here; otherwise the look-ups below would compare against an
        // empty text. This makes a Swedish entry compulsory for a new constant.
        ASSERT_TRUE(swedish.contains(key));
        EXPECT_EQ(c.read({}), swedish.value(key));
        // A code with a region must lead to the table of the plain language.
        EXPECT_EQ(c.read("sv-SE"), swedish.value(key));
        // English stays reachable: the usage reports carry English titles.
        EXPECT_EQ(c.read("en-GB").toUtf8(), QByteArray(c.englishDefault));
    }
    // The other way round: a language named in the call takes precedence over the interface
    // language.
    fw::setInterfaceLanguage("en-GB");
    for (const texts::TextConstant &c : texts::allConstants())
        EXPECT_EQ(c.read("sv"), swedish.value(QString::fromLatin1(c.key))) << c.key;
}

TEST_F(TextsTest, SwedishTextsAreTheOnesWritten)
{
    fw::setInterfaceLanguage("sv");
    EXPECT_EQ(GlobalMod::strLanguage(), "sv");
    EXPECT_EQ(App::strPlay(), QString::fromUtf8("Läs upp"));
    EXPECT_EQ(App::strVoiceLanguage_sv(), "Svenska (Sverige)");
    EXPECT_EQ(App::strVoiceLanguage_nbno(), QString::fromUtf8("Norska (bokmål)"));
    EXPECT_EQ(GlobalMod::strClose(), QString::fromUtf8("Stäng"));
    // The paragraph break has to survive translation, exactly once.
    EXPECT_EQ(App::strOnlineVoiceOffline().count(QStringLiteral("\n\n")), 1);
    EXPECT_EQ(GlobalMod::strLanguage("en-GB"), "en-GB");
}

TEST_F(TextsTest, ATabTitleShownInSwedishIsReportedInEnglish)
{
    using Accessor = QString (*)(const QString &);
    // The tab titles of the settings pane in the order the usage report compares them.
    const Accessor titles[] = { &App::strSpeech, &App::strVoice, &App::strPronounce,
        &App::strHighlight, &App::strView, &App::strCheckSettings, &App::strHomophones,
        &App::strSpelling, &App::strPredict, &App::strWriting, &App::strGeneral, &App::strWindow,
        &App::strTraining, &App::strScan };
    // Turns a shown title back into English by comparing it with each title in the current
    // language and reading the match again as "en-GB". The first match wins, so the order of the
    // array decides if two titles share a translation.
    const auto reported = [&](const QString &shown) {
        for (Accessor title : titles) {
            // The comparison ignores letter case, which is why "training" is found and comes back
            // as "Training".
            if (fw::textEquals(shown, title({})))
                return title("en-GB");
        }
        // A text that is no known title is reported unchanged, as "Ordbok" shows.
        return shown;
    };
    fw::setInterfaceLanguage("sv");
    EXPECT_EQ(reported(App::strHomophones()), "Homophones");
    EXPECT_EQ(reported(App::strCheckSettings()), "Check");
    EXPECT_EQ(reported(App::strScan()), "Scan");
    EXPECT_EQ(reported("Ordbok"), "Ordbok");
    fw::setInterfaceLanguage("en-GB");
    EXPECT_EQ(reported("training"), "Training");
}

TEST_F(TextsTest, EachInterfaceLanguageNamesItselfAndFallsBackToEnglish)
{
    for (const texts::TranslationTable &t : texts::translationTables()) {
        SCOPED_TRACE(t.language);
        fw::setInterfaceLanguage(QString::fromLatin1(t.language));
        // The language code is itself one of the translated constants, so each table has to carry
        // its own.
        EXPECT_EQ(GlobalMod::strLanguage(), QString::fromLatin1(t.language));
        const QHash<QString, QString> entries = table(t.language);
        for (const texts::TextConstant &c : texts::allConstants()) {
            const QString key = QString::fromLatin1(c.key);
            // The fallback works key by key: an entry missing from a table gives the English
            // default, while the rest stay translated.
            const QString expected = entries.value(key, QString::fromUtf8(c.englishDefault));
            EXPECT_EQ(c.read({}), expected) << c.key;
        }
    }
    fw::setInterfaceLanguage("fi");  // no table at all
    EXPECT_EQ(App::strPlay(), "Play");
    // With no table the language constant falls back like any other text, so it says "en-GB"
    // although "fi" was set.
    EXPECT_EQ(GlobalMod::strLanguage(), "en-GB");
}

TEST_F(TextsTest, PlaceholdersAreFilledAsEachTextWants)
{
    using texts::Occurrences;
    using Accessor = QString (*)(const QString &);
    struct Case
    {
        // The accessor is stored, not its text, because each case is read twice under different
        // languages.
        Accessor text;
        const char *placeholder, *value;
        Occurrences which;
        const char *english, *swedish;
    };
    const Case cases[] = {
        { &App::strComplete, "%PERCENTAGE%", "25%", Occurrences::All, "25% complete", "25% klart" },
        { &App::strDocked, "{0}", "Lectavo", Occurrences::All, "Lectavo is docked here",
            "Lectavo är dockat här" },
        { &App::strLegacyVoices1, "{0}", "Lectavo", Occurrences::All,
            "Lectavo has detected some older voices which no longer work",
            "Lectavo har hittat några äldre röster som inte längre fungerar" },
        { &App::strLoading, "{0}", "Microsoft Word", Occurrences::First, "Loading Microsoft Word",
            "Läser in Microsoft Word" },
        { &App::strLookupX, "{0}", "\"house\"", Occurrences::All, "Lookup \"house\"",
            "Slå upp \"house\"" },
        { &App::strNoDefinition, "{0}", "house", Occurrences::First,
            "No definition found for \"house\"", "Ingen förklaring hittades för \"house\"" },
        { &GlobalMod::strQuitApp, "{0}", "Lectavo", Occurrences::First, "Quit Lectavo",
            "Avsluta Lectavo" },
        { &GlobalMod::strAppHelp, "{0}", "Lectavo", Occurrences::All, "Lectavo Help",
            "Hjälp för Lectavo" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.english);
        for (const auto &[language, expected] :
            { std::pair("en-GB", c.english), std::pair("sv", c.swedish) }) {
            fw::setInterfaceLanguage(language);
            // In the first case "%PERCENTAGE% complete" with "25%" becomes "25% complete"; in
            // Swedish the same call has to give "25% klart".
            EXPECT_EQ(texts::fillPlaceholder(c.text({}), c.placeholder, c.value, c.which),
                QString::fromUtf8(expected));
        }
    }
}

// Tests the filling on plain texts, apart from the tables, to pin down its edge cases: repeated,
// missing and empty placeholders, letter case, and a value that contains the placeholder.
TEST_F(TextsTest, FillingReplacesTheFirstOrEveryOccurrenceExactly)
{
    using texts::Occurrences;
    struct Case
    {
        const char *text, *placeholder, *value;
        Occurrences which;
        const char *expected;
    };
    const Case cases[] = {
        // A translation holding the placeholder twice.
        { "{0} laddar {0}", "{0}", "X", Occurrences::First, "X laddar {0}" },
        { "{0} laddar {0}", "{0}", "X", Occurrences::All, "X laddar X" },
        // Without the placeholder the text stays as it is.
        { "Loading", "{0}", "X", Occurrences::First, "Loading" },
        { "Loading", "{0}", "X", Occurrences::All, "Loading" },
        // A value that holds the placeholder is not filled again.
        { "Loading {0} {0}", "{0}", "{0}!", Occurrences::All, "Loading {0}! {0}!" },
        // Letter case counts; an empty placeholder changes nothing.
        { "%percentage% complete", "%PERCENTAGE%", "5%", Occurrences::All,
            "%percentage% complete" },
        { "Loading {0}", "", "X", Occurrences::All, "Loading {0}" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // For "Loading {0} {0}" and the value "{0}!" the result is "Loading {0}! {0}!": each
        // original placeholder is replaced once and the inserted text is not searched again.
        EXPECT_EQ(texts::fillPlaceholder(c.text, c.placeholder, c.value, c.which), c.expected);
    }
}

TEST_F(TextsTest, TheShippedLanguagesAreTheOnesOffered)
{
    // The list of languages is read right after this call, so the tables have to be registered
    // first.
    texts::installTranslations();
    // The order is compared too, and "en-GB" and "en" count as two separate languages.
    EXPECT_EQ(fw::interfaceLanguages(),
        (QStringList {
            "en-GB", "en", "da", "de", "es", "fr", "it", "nb", "nn", "nl", "sv", "cy" }));
}

TEST_F(TextsTest, TheStoredPreferenceChoosesAmongTheShippedLanguages)
{
    texts::installTranslations();
    struct Case
    {
        // In order of preference. With "fi" and "nn" the first is not shipped, so the second is
        // taken.
        QStringList stored;
        const char *language;
    };
    const Case cases[] = {
        { { "sv" }, "sv" },
        { { "sv-SE" }, "sv" },
        { { "cy" }, "cy" },
        { { "nb-NO" }, "nb" },
        { { "en-US" }, "en" },
        { { "en-GB" }, "en-GB" },
        { { "fi", "nn" }, "nn" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.join(',').toStdString());
        // The function refers to the case of this round, so it may be used only until the round
        // ends. The next round or the provider set after the loop replaces it.
        fw::setPreferredLanguagesProvider([&] {
            return c.stored;
        });
        // A region without its own table leads to the plain language: "nb-NO" gives "nb" and
        // "en-US" gives "en", while "en-GB" is matched exactly.
        EXPECT_EQ(fw::interfaceLanguage(), c.language);
        EXPECT_EQ(GlobalMod::strLanguage(), c.language);
    }
    fw::setPreferredLanguagesProvider([] {
        return QStringList { "sv" };
    });
    EXPECT_EQ(App::strStop(), "Stopp");
    // A system language is chosen the same way when nothing is stored.
    EXPECT_EQ(fw::chooseInterfaceLanguage({ "sv-FI" }, fw::interfaceLanguages()), "sv");
    // When no wanted language is shipped the choice is an empty text, not English; the caller has
    // to deal with that.
    EXPECT_EQ(fw::chooseInterfaceLanguage({ "fi-FI" }, fw::interfaceLanguages()), "");
}

}  // namespace
