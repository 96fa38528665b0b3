// The localised-string lookup: a translation or the caller's default, the development language
// and base-language fallback, and the interface language resolved from the stored preference,
// else the system's language variables, kept for the run once resolved.
#include "platform/framework/Localization.h"

#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Each test starts with none of the four language variables set and with the localisation state
// cleared, then installs tables, finders, a preference provider or variables and reads back what
// the lookup makes of them. That state is global to the process, so it is reset on both sides of a
// test and the variables are put back as they were.
class LocalizationTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        fw::resetLocalization();
        for (const char *name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" }) {
            // The optional keeps an unset variable apart from one set to nothing: qgetenv gives an
            // empty array for both, and TearDown has to tell them apart.
            saved_[name]
                = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
            qunsetenv(name);
        }
    }
    void TearDown() override
    {
        // A variable that was set to "" is put back as "", and one that was unset is unset again,
        // even if the test gave it a value.
        for (const auto &[name, value] : saved_) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
        // Providers and finders installed by a test may capture its locals by reference. Those
        // locals are gone by now, so the callbacks have to be dropped before another lookup could
        // run them.
        fw::resetLocalization();
        LectavoTest::TearDown();
    }
    // Needs a non-null value: a null pointer would set the variable to an empty string instead of
    // unsetting it.
    static void setEnv(const char *name, const char *value) { qputenv(name, value); }

    // The German table holds nothing but its own language code, so App.strPlay in "de" meets a
    // table without the key, which is a different case from having no table.
    static void installSwedishAndGerman()
    {
        fw::setTranslations(
            "sv", { { "App.strPlay", "Läs upp" }, { "GlobalMod.strLanguage", "sv" } });
        fw::setTranslations("de", { { "GlobalMod.strLanguage", "de" } });
    }

private:
    // Filled in SetUp and read in TearDown; nullopt stands for a variable that was not set.
    std::map<std::string, std::optional<QByteArray>> saved_;
};

TEST_F(LocalizationTest, ReturnsTheTranslationOrTheDefaultUnchanged)
{
    installSwedishAndGerman();
    // With an "en" table present, "en-US" falls back to it and gives "en", while "en-GB" has to
    // skip it and give the caller's default, "en-GB".
    fw::setTranslations("en", { { "GlobalMod.strLanguage", "en" } });
    struct Case
    {
        const char *key;
        QString language;
        QString expected;
    };
    // "SV", "sv-SE" and "sv_FI" all end at the "sv" table: case is ignored, underscore and hyphen
    // count the same, and a region without a table of its own falls back to the base language.
    const Case cases[] = {
        { "App.strPlay", "sv", QString::fromUtf8("Läs upp") },
        { "App.strPlay", "SV", QString::fromUtf8("Läs upp") },
        { "App.strPlay", "sv-SE", QString::fromUtf8("Läs upp") },
        { "App.strPlay", "sv_FI", QString::fromUtf8("Läs upp") },
        { "App.strPlay", "de", "Play" },  // the table lacks the key
        { "App.strPlay", "fi", "Play" },  // no table for the language
        { "App.strStop", "sv", "Stop" },
        // The development language gives the defaults even where its base has a table.
        { "GlobalMod.strLanguage", "en-GB", "en-GB" },
        { "GlobalMod.strLanguage", "en_gb", "en-GB" },
        { "GlobalMod.strLanguage", "en", "en" },
        { "GlobalMod.strLanguage", "en-US", "en" },
    };
    // A new key among the cases needs its default here, since at() throws for a key it does not
    // hold.
    const std::map<std::string, QString> defaults = { { "App.strPlay", "Play" },
        { "App.strStop", "Stop" }, { "GlobalMod.strLanguage", "en-GB" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in " + c.language.toStdString());
        EXPECT_EQ(fw::GetLocalizedString(c.key, defaults.at(c.key), c.language), c.expected);
    }
}

TEST_F(LocalizationTest, TextsComeBackByteForByte)
{
    // The blank line, quotes, placeholders and two trailing spaces are what trimming, unescaping
    // or formatting would change.
    const QString stored = QString::fromUtf8("Rad ett\n\nRad två med \"citat\", {0} och %NAMN%  ");
    fw::setTranslations("sv", { { "App.strX", stored } });
    EXPECT_EQ(fw::GetLocalizedString("App.strX", "x", "sv").toUtf8(), stored.toUtf8());
    const QString english = QString::fromUtf8("Norwegian Bokmål\n");
    // The "sv" table lacks this key, so it is the default that has to come back whole, final
    // newline included.
    EXPECT_EQ(fw::GetLocalizedString("App.strY", english, "sv").toUtf8(), english.toUtf8());
}

TEST_F(LocalizationTest, EmptyLanguageMeansTheInterfaceLanguageInForce)
{
    installSwedishAndGerman();
    fw::setInterfaceLanguage("sv");
    // Leaving out the third argument asks for the language in force, here "sv"; the next two
    // lookups name a language, which outranks it.
    EXPECT_EQ(fw::GetLocalizedString("App.strPlay", "Play"), QString::fromUtf8("Läs upp"));
    EXPECT_EQ(fw::GetLocalizedString("App.strPlay", "Play", "en-GB"), "Play");
    EXPECT_EQ(fw::GetLocalizedString("GlobalMod.strLanguage", "en-GB", "en-GB"), "en-GB");
    fw::setInterfaceLanguage("en-GB");
    EXPECT_EQ(fw::GetLocalizedString("App.strPlay", "Play"), "Play");
    EXPECT_EQ(fw::GetLocalizedString("App.strPlay", "Play", "sv"), QString::fromUtf8("Läs upp"));
}

TEST_F(LocalizationTest, OffersTheDevelopmentLanguageAndEveryInstalledOne)
{
    // The development language is offered without any table.
    EXPECT_EQ(fw::interfaceLanguages(), QStringList { "en-GB" });
    installSwedishAndGerman();
    fw::setTranslations("sv", { { "GlobalMod.strLanguage", "sv" } });  // replaced, not added
    // The development language comes first and the others in the order they were installed, so
    // "sv" stands before "de", and installing "sv" again neither moves nor doubles it.
    EXPECT_EQ(fw::interfaceLanguages(), (QStringList { "en-GB", "sv", "de" }));
    EXPECT_EQ(fw::GetLocalizedString("App.strPlay", "Play", "sv"), "Play");
}

TEST_F(LocalizationTest, AFinderIsAskedForEachTextOfItsLanguageAndNothingElse)
{
    QStringList asked;
    // Makes one finder per language. The language and text pointers outlive the call because
    // string literals are passed; the list is captured by reference and lives as long as the test.
    const auto finder = [&asked](const char *language, const char *text) {
        return [&asked, language, text](const char *key) -> std::optional<QString> {
            asked << QString::fromLatin1(language) + u' ' + QString::fromLatin1(key);
            // nullopt means no translation, which sends the lookup back to the caller's default.
            if (std::strcmp(key, "App.strPlay") != 0)
                return std::nullopt;
            return QString::fromUtf8(text);
        };
    };
    fw::setTranslationFinder("sv", finder("sv", "Läs upp"));
    fw::setTranslationFinder("de", finder("de", "Vorlesen"));
    fw::setInterfaceLanguage("en-GB");
    // Offered, and the interface language resolved, without a question.
    EXPECT_EQ(fw::interfaceLanguages(), (QStringList { "en-GB", "sv", "de" }));
    EXPECT_EQ(fw::GetLocalizedString("App.strPlay", "Play"), "Play");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(fw::GetLocalizedString("App.strPlay", "Play", "sv-SE"), QString::fromUtf8("Läs upp"));
    EXPECT_EQ(fw::GetLocalizedString("App.strStop", "Stop", "sv"), "Stop");
    EXPECT_EQ(fw::GetLocalizedString("App.strPlay", "Play", "DE"), "Vorlesen");
    // One question per lookup: "sv-SE" asks the "sv" finder once, with no first try for the
    // region. The language in each entry is the finder's own label, so "DE" is recorded as "de".
    EXPECT_EQ(asked, (QStringList { "sv App.strPlay", "sv App.strStop", "de App.strPlay" }));
    // A table installed later for the language replaces the finder.
    fw::setTranslations("de", { { "App.strPlay", "Abspielen" } });
    EXPECT_EQ(fw::GetLocalizedString("App.strPlay", "Play", "de"), "Abspielen");
    // Still three, so the last lookup was answered by the table without asking the finder.
    EXPECT_EQ(asked.size(), 3);
    // A finder that fails gives the default, logged.
    fw::setTranslationFinder("fr", [](const char *) -> std::optional<QString> {
        throw std::runtime_error("no table");
    });
    EXPECT_EQ(fw::GetLocalizedString("App.strPlay", "Play", "fr"), "Play");
    EXPECT_EQ(log().failures().size(), 1);
}

TEST_F(LocalizationTest, ChoosesTheFirstPreferredLanguageThatIsServed)
{
    // Holds both "en" and "en-GB", and "nb" and "nn" but no "no", so the cases show which of two
    // near matches is taken.
    const QStringList offered = { "en-GB", "sv", "en", "nb", "nn", "cy", "de" };
    struct Case
    {
        QStringList preferred;
        QString expected;
    };
    // The order of preference decides: in "fi", "sv-FI", "de" the first is not offered and the
    // second reduces to "sv", so "de" is never reached. "no" is taken as "nb", an empty entry is
    // skipped, and no match gives an empty string.
    const Case cases[] = {
        { { "sv" }, "sv" },
        { { "SV-se" }, "sv" },
        { { "fi", "sv-FI", "de" }, "sv" },
        { { "en-GB" }, "en-GB" },
        { { "en-US" }, "en" },
        { { "en" }, "en" },
        { { "no" }, "nb" },
        { { "no-NO" }, "nb" },
        { { "nn-NO" }, "nn" },
        { { "cy-GB" }, "cy" },
        { { "de-AT" }, "de" },
        { { "", "fr", "cy" }, "cy" },
        { { "fi", "fr" }, "" },
        { {}, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preferred.join(',').toStdString());
        EXPECT_EQ(fw::chooseInterfaceLanguage(c.preferred, offered), c.expected);
    }
    // Another region of a served language when its base is not served itself.
    EXPECT_EQ(fw::chooseInterfaceLanguage({ "en-AU" }, { "en-GB", "sv" }), "en-GB");
}

TEST_F(LocalizationTest, ReadsTheSystemLanguagesAsGettextDoes)
{
    struct Case
    {
        // A null pointer means the variable is unset for that case.
        const char *language, *lcAll, *lcMessages, *lang;
        QStringList expected;
    };
    // The locale comes from LC_ALL, else LC_MESSAGES, else LANG, and loses its codeset and
    // modifier: "de_DE.UTF-8@euro" becomes "de-DE". The entries of LANGUAGE go in front of it, and
    // the empty one in "cy::de" is dropped. With no locale set at all, LANGUAGE is ignored just as
    // under "C".
    const Case cases[] = {
        { nullptr, nullptr, nullptr, "sv_SE.UTF-8", { "sv-SE" } },
        { nullptr, nullptr, "de_DE.UTF-8@euro", "sv_SE.UTF-8", { "de-DE" } },
        { nullptr, "nb_NO.UTF-8", "de_DE.UTF-8", "sv_SE.UTF-8", { "nb-NO" } },
        { "cy:en_GB", nullptr, nullptr, "sv_SE.UTF-8", { "cy", "en-GB", "sv-SE" } },
        { "cy::de", nullptr, "en_US.UTF-8", nullptr, { "cy", "de", "en-US" } },
        // A "C" locale turns the language list off, as in every gettext program.
        { "sv", nullptr, nullptr, "C.UTF-8", {} },
        { "sv", nullptr, nullptr, "POSIX", {} },
        { "sv", nullptr, nullptr, nullptr, {} },
        { nullptr, nullptr, nullptr, nullptr, {} },
    };
    for (const Case &c : cases) {
        // All four variables are set or unset in each round, so nothing is left over from the case
        // before.
        const std::pair<const char *, const char *> vars[] = { { "LANGUAGE", c.language },
            { "LC_ALL", c.lcAll }, { "LC_MESSAGES", c.lcMessages }, { "LANG", c.lang } };
        std::string trace;
        for (const auto &[name, value] : vars) {
            if (value) {
                setEnv(name, value);
                trace += std::string(name) + "=" + value + " ";
            } else {
                qunsetenv(name);
            }
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(fw::systemLanguages(), c.expected);
    }
}

TEST_F(LocalizationTest, ResolvesTheStoredPreferenceBeforeTheSystemLanguage)
{
    installSwedishAndGerman();
    setEnv("LANG", "de_DE.UTF-8");
    QStringList stored = { "sv" };
    fw::setPreferredLanguagesProvider([&] {
        return stored;
    });
    EXPECT_EQ(fw::interfaceLanguage(), "sv");
    EXPECT_EQ(fw::GetLocalizedString("App.strPlay", "Play"), QString::fromUtf8("Läs upp"));

    // A preference that no table serves falls through to the system's language.
    stored = { "fi" };
    // Installing a provider again discards the language already resolved; changing the list alone
    // would leave the answer at "sv".
    fw::setPreferredLanguagesProvider([&] {
        return stored;
    });
    EXPECT_EQ(fw::interfaceLanguage(), "de");

    // No preference at all, and a system language without a table: the development language.
    stored = {};
    setEnv("LANG", "fi_FI.UTF-8");
    fw::setPreferredLanguagesProvider([&] {
        return stored;
    });
    EXPECT_EQ(fw::interfaceLanguage(), "en-GB");
}

TEST_F(LocalizationTest, TheSystemLanguageDecidesWithoutAProvider)
{
    installSwedishAndGerman();
    setEnv("LANGUAGE", "fi:de");
    // LANG has to name a real locale, or LANGUAGE would be ignored. The list is then "fi", "de",
    // "sv-SE", and "de" is the first with a table.
    setEnv("LANG", "sv_SE.UTF-8");
    EXPECT_EQ(fw::interfaceLanguage(), "de");
}

TEST_F(LocalizationTest, TheLanguageStaysFixedForTheRunOnceResolved)
{
    installSwedishAndGerman();
    QStringList stored = { "sv" };
    int reads = 0;
    fw::setPreferredLanguagesProvider([&] {
        ++reads;
        return stored;
    });
    EXPECT_EQ(fw::GetLocalizedString("App.strPlay", "Play"), QString::fromUtf8("Läs upp"));
    // The user picks German: stored now, shown from the next start on.
    stored = { "de" };
    EXPECT_EQ(fw::GetLocalizedString("App.strPlay", "Play"), QString::fromUtf8("Läs upp"));
    EXPECT_EQ(fw::interfaceLanguage(), "sv");
    // Three calls needed the language, but the provider was read once, by the first of them.
    EXPECT_EQ(reads, 1);
}

TEST_F(LocalizationTest, AFailingPreferenceIsLoggedAndCountsAsNone)
{
    installSwedishAndGerman();
    // Gives the fallback an answer, "de", that differs from the development language, so the test
    // can tell that the system was asked after the failure.
    setEnv("LANG", "de_DE.UTF-8");
    fw::setPreferredLanguagesProvider([]() -> QStringList {
        throw std::runtime_error("preferences unreadable");
    });
    EXPECT_EQ(fw::interfaceLanguage(), "de");
    EXPECT_EQ(log().failures(),
        QStringList { "Localization.PreferredLanguages Error (0): preferences unreadable" });
}

TEST_F(LocalizationTest, ATextReadWhileResolvingGetsTheDevelopmentLanguage)
{
    installSwedishAndGerman();
    QString readInside;
    fw::setPreferredLanguagesProvider([&] {
        // This runs inside interfaceLanguage(), before there is an answer. The lookup must not
        // start resolving again, or the two would call each other without end.
        readInside = fw::GetLocalizedString("App.strPlay", "Play");
        return QStringList { "sv" };
    });
    // The inner read, answered in the development language, must not fix that language for the
    // run.
    EXPECT_EQ(fw::interfaceLanguage(), "sv");
    EXPECT_EQ(readInside, "Play");
}

TEST_F(LocalizationTest, ASetLanguageWinsUntilCleared)
{
    installSwedishAndGerman();
    fw::setPreferredLanguagesProvider([] {
        return QStringList { "de" };
    });
    fw::setInterfaceLanguage("sv");
    EXPECT_EQ(fw::interfaceLanguage(), "sv");
    // An empty language clears the set one, and the next read resolves afresh through the
    // provider.
    fw::setInterfaceLanguage({});
    EXPECT_EQ(fw::interfaceLanguage(), "de");
}

}  // namespace
