// The shipped translation tables: the Swedish one complete and translated, every table naming
// its own language, keeping the placeholders of the defaults and free of characters that would
// break the lists and tab panels they are joined into, and the texts that the program
// recognises things by kept apart in every interface language.
#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Localization.h"
#include "platform/framework/Text.h"
#include "scanning/OcravoMod.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Accessor = QString (*)(const QString &);

class TextsTranslationTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        texts::installTranslations();  // so that every shipped language is offered
    }

    static const texts::TranslationTable *table(const char *language)
    {
        for (const texts::TranslationTable &t : texts::translationTables()) {
            if (qstrcmp(t.language, language) == 0)
                return &t;
        }
        return nullptr;
    }

    static QSet<QString> placeholders(const QString &text)
    {
        static const QRegularExpression pattern(QStringLiteral("\\{\\d+\\}|%[A-Z]+%"));
        QSet<QString> found;
        for (const auto &m : pattern.globalMatch(text))
            found.insert(m.captured());
        return found;
    }

    static QString defaultOf(const QString &key)
    {
        for (const texts::TextConstant &c : texts::allConstants()) {
            if (key == QLatin1String(c.key))
                return QString::fromUtf8(c.englishDefault);
        }
        return {};
    }

    // Every text of every table, with the table's language.
    static std::vector<std::pair<std::string, texts::Translation>> everyTranslation()
    {
        std::vector<std::pair<std::string, texts::Translation>> all;
        for (const texts::TranslationTable &t : texts::translationTables()) {
            for (const texts::Translation &e : t.entries)
                all.emplace_back(t.language, e);
        }
        return all;
    }
};

TEST_F(TextsTranslationTest, TheSwedishTableHasExactlyTheKeysOfTheDefaults)
{
    const texts::TranslationTable *swedish = table("sv");
    ASSERT_NE(swedish, nullptr);
    QSet<QString> defaults, translated;
    for (const texts::TextConstant &c : texts::allConstants())
        defaults.insert(QString::fromLatin1(c.key));
    for (const texts::Translation &e : swedish->entries)
        translated.insert(QString::fromLatin1(e.key));
    EXPECT_EQ(QSet<QString>(defaults).subtract(translated), QSet<QString> {}) << "untranslated";
    EXPECT_EQ(QSet<QString>(translated).subtract(defaults), QSet<QString> {}) << "unknown";
}

// A table of a translated interface language gives every constant, none unknown, and keeps
// each placeholder of the English default, naming the language and key of each gap. English
// tables hold only the texts whose spelling differs from the defaults, so they are left out.
TEST_F(TextsTranslationTest, EveryTranslatedLanguageHasEveryTextWithItsPlaceholders)
{
    QStringList checked;
    for (const texts::TranslationTable &t : texts::translationTables()) {
        const QString language = QString::fromLatin1(t.language);
        if (language.startsWith(QLatin1String("en")))
            continue;
        checked.append(language);
        QHash<QString, QString> translated;
        for (const texts::Translation &e : t.entries)
            translated.insert(QString::fromLatin1(e.key), QString::fromUtf8(e.text));
        QStringList gaps;
        for (const texts::TextConstant &c : texts::allConstants()) {
            const QString key = QString::fromLatin1(c.key);
            const auto found = translated.constFind(key);
            if (found == translated.cend()) {
                gaps.append(key + QStringLiteral(" missing"));
                continue;
            }
            for (const QString &p : placeholders(QString::fromUtf8(c.englishDefault))) {
                if (!found->contains(p))
                    gaps.append(key + QStringLiteral(" lacks ") + p);
            }
        }
        for (auto it = translated.cbegin(); it != translated.cend(); ++it) {
            if (defaultOf(it.key()).isNull())
                gaps.append(it.key() + QStringLiteral(" unknown"));
        }
        gaps.sort();
        EXPECT_TRUE(gaps.isEmpty())
            << t.language << ": " << gaps.join(QStringLiteral(", ")).toStdString();
    }
    // Every translated interface language the program offers is among those checked.
    EXPECT_EQ(
        checked, (QStringList { "da", "de", "es", "fr", "it", "nb", "nn", "nl", "sv", "cy" }));
}

TEST_F(TextsTranslationTest, NoTableGivesAKeyTwiceOrAKeyWithoutADefault)
{
    for (const texts::TranslationTable &t : texts::translationTables()) {
        QSet<QString> seen;
        for (const texts::Translation &e : t.entries) {
            const QString key = QString::fromLatin1(e.key);
            EXPECT_FALSE(seen.contains(key)) << t.language << ": " << e.key << " twice";
            EXPECT_FALSE(defaultOf(key).isNull()) << t.language << ": " << e.key;
            seen.insert(key);
        }
    }
}

TEST_F(TextsTranslationTest, EverySwedishTextDiffersFromItsEnglishDefaultExceptReviewedOnes)
{
    // The same in both languages: a number, two operator words and language names that
    // Swedish writes as English does.
    const QSet<QString> reviewed
        = { "App.widthSettings", "App.strCalcPlus", "App.strCalcMinus", "App.strVoiceLanguage_be",
              "App.strVoiceLanguage_bh", "App.strVoiceLanguage_hi", "App.strVoiceLanguage_ka",
              "App.strVoiceLanguage_ma", "App.strVoiceLanguage_ta", "App.strVoiceLanguage_te",
              "App.strVoiceLanguage_af", "App.strVoiceLanguage_eo", "App.strVoiceLanguage_gu",
              "App.strVoiceLanguage_ia", "App.strVoiceLanguage_io", "App.strVoiceLanguage_kok",
              "App.strVoiceLanguage_la", "App.strVoiceLanguage_ml", "App.strVoiceLanguage_ne",
              "App.strVoiceLanguage_nog", "App.strVoiceLanguage_om", "App.strVoiceLanguage_pa",
              "App.strVoiceLanguage_pap", "App.strVoiceLanguage_qu", "App.strVoiceLanguage_sd",
              "App.strVoiceLanguage_shn", "App.strVoiceLanguage_sw", "App.strVoiceLanguage_ur" };
    const texts::TranslationTable *swedish = table("sv");
    ASSERT_NE(swedish, nullptr);
    QSet<QString> same;
    for (const texts::Translation &e : swedish->entries) {
        const QString key = QString::fromLatin1(e.key);
        if (QString::fromUtf8(e.text) == defaultOf(key))
            same.insert(key);
    }
    EXPECT_EQ(same, reviewed);
}

TEST_F(TextsTranslationTest, EveryTranslationKeepsThePlaceholdersOfItsDefault)
{
    for (const auto &[language, e] : everyTranslation()) {
        const QString key = QString::fromLatin1(e.key);
        EXPECT_EQ(placeholders(QString::fromUtf8(e.text)), placeholders(defaultOf(key)))
            << language << ": " << e.key;
    }
}

TEST_F(TextsTranslationTest, OnlyTheTextsThatAreFilledInHoldPlaceholders)
{
    QHash<QString, QSet<QString>> found;
    for (const texts::TextConstant &c : texts::allConstants()) {
        const QSet<QString> p = placeholders(QString::fromUtf8(c.englishDefault));
        if (!p.isEmpty())
            found.insert(QString::fromLatin1(c.key), p);
    }
    const QHash<QString, QSet<QString>> expected = {
        { "App.strComplete", { "%PERCENTAGE%" } },
        { "App.strDocked", { "{0}" } },
        { "App.strLegacyVoices1", { "{0}" } },
        { "App.strLoading", { "{0}" } },
        { "App.strLookupX", { "{0}" } },
        { "App.strNoDefinition", { "{0}" } },
        { "App.strPredictionMoved", { "{0}" } },
        { "App.strPredictionReadOnly", { "{0}" } },
        { "App.strSaveAudioExists", { "{0}" } },
        { "App.strWordListLinesLeftOut", { "%COUNT%" } },
        { "App.strVoicesNeedAdministrator", { "{0}" } },
        { "App.strVoicesRemoveFailed", { "{0}" } },
        { "GlobalMod.strQuitApp", { "{0}" } },
        { "GlobalMod.strAppHelp", { "{0}" } },
        { "GlobalMod.strHelpAddress", { "{0}" } },
        { "OcravoMod.strUnableToScreenshot1", { "{0}" } },
        { "OcravoMod.strUnableToScreenshot2", { "{0}" } },
        { "OcravoMod.strUnableToScreenshot2Legacy", { "{0}" } },
        { "OcravoMod.strUnableToScreenshotWayland", { "{0}" } },
        { "OcravoMod.strScanNotOpened2", { "{0}" } },
        { "OcravoMod.strScanNotStarted2", { "{0}" } },
        { "AddVoicesTexts.strDownloading", { "%VOICENAME%" } },
    };
    EXPECT_EQ(found, expected);
}

TEST_F(TextsTranslationTest, EachTableNamesItsOwnLanguage)
{
    QStringList languages;
    for (const texts::TranslationTable &t : texts::translationTables()) {
        languages.append(QString::fromLatin1(t.language));
        QString code;
        for (const texts::Translation &e : t.entries) {
            if (qstrcmp(e.key, "GlobalMod.strLanguage") == 0)
                code = QString::fromUtf8(e.text);
        }
        EXPECT_EQ(code, QString::fromLatin1(t.language));
    }
    // The interface languages the language-profile window lists, English (UK) being the defaults.
    EXPECT_EQ(languages,
        (QStringList { "en", "da", "de", "es", "fr", "it", "nb", "nn", "nl", "sv", "cy" }));
}

TEST_F(TextsTranslationTest, TranslationsAreCleanSingleTexts)
{
    for (const auto &[language, e] : everyTranslation()) {
        const QByteArray bytes(e.text);
        const QString text = QString::fromUtf8(bytes);
        SCOPED_TRACE(language + ": " + e.key);
        EXPECT_EQ(text.toUtf8(), bytes) << "not UTF-8";
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(fw::trim(text), text) << "white space at an end";
        // Headings are joined with tabs and tab titles with carriage returns.
        EXPECT_FALSE(text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\r')));
        // Only the online voice's messages have paragraphs.
        if (qstrcmp(e.key, "App.strOnlineVoiceOffline") != 0
            && qstrcmp(e.key, "App.strOnlineVoiceUnreachable") != 0) {
            EXPECT_FALSE(text.contains(QLatin1Char('\n')));
        }
    }
}

TEST_F(TextsTranslationTest, TheSettingsPaneWidthIsAWholeNumberInEveryLanguage)
{
    for (const QString &language : fw::interfaceLanguages()) {
        bool ok = false;
        const int width = App::widthSettings(language).toInt(&ok);
        EXPECT_TRUE(ok && width >= 550) << language.toStdString();
    }
}

TEST_F(TextsTranslationTest, TextsThatIdentifyStayDistinctInEveryLanguage)
{
    struct Set
    {
        const char *what;
        std::vector<Accessor> texts;
        QStringList fixed;  // other texts the same comparison meets
    };
    const Set sets[] = {
        { "toolbar-button rows",
            { &App::strPlay, &App::strStop, &App::strScan, &App::strDictate, &App::strFont,
                &App::strSpacing, &App::strHomophones, &App::strCheck, &App::strPredict,
                &App::strSaveAudio, &App::strExtras },
            {} },
        { "settings tab titles",
            { &App::strSpeech, &App::strVoice, &App::strPronounce, &App::strHighlight,
                &App::strView, &App::strCheckSettings, &App::strHomophones, &App::strSpelling,
                &App::strPredict, &App::strWriting, &App::strGeneral, &App::strWindow,
                &App::strTraining, &App::strScan },
            {} },
        { "voice pop-up action rows",
            { &App::strGetOnlineVoices, &App::strDownloadMoreAppleVoices,
                &App::strDownloadMoreVoices },
            {} },
        { "training sources", { &App::strClipboard }, { "Microsoft Word", "Pages" } },
        { "spelling change button", { &App::strChange, &App::strDelete }, {} },
        { "older-voices buttons", { &GlobalMod::strYes, &GlobalMod::strNo, &App::strNever }, {} },
        // Spoken in place of the calculator's operator characters: the listener tells the
        // operators apart by them alone.
        { "calculator operator words",
            { &App::strCalcDividedBy, &App::strCalcPlus, &App::strCalcMinus,
                &App::strCalcMultipliedBy, &App::strCalcDecimalPoint },
            {} },
    };
    for (const QString &language : fw::interfaceLanguages()) {
        for (const Set &set : sets) {
            SCOPED_TRACE(language.toStdString() + ", " + set.what);
            QStringList shown = set.fixed;
            for (Accessor text : set.texts)
                shown.append(text(language));
            for (qsizetype i = 0; i < shown.size(); ++i) {
                for (qsizetype j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(fw::textEquals(shown[i], shown[j])) << shown[i].toStdString();
            }
        }
    }
}

TEST_F(TextsTranslationTest, LanguageNamesStayDistinctInEveryLanguage)
{
    std::vector<Accessor> names;
    for (const texts::TextConstant &c : texts::appConstants()) {
        if (QByteArray(c.key).startsWith("App.strVoiceLanguage_"))
            names.push_back(c.read);
    }
    // 76 of the engines' voices and the profiles, 76 more of the system's voices.
    ASSERT_EQ(names.size(), 152u);
    for (const QString &language : fw::interfaceLanguages()) {
        SCOPED_TRACE(language.toStdString());
        QStringList shown;
        for (Accessor name : names)
            shown.append(name(language));
        const QString swedish = App::strVoiceLanguage_sv(language);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(fw::textEquals(shown[i], shown[j])) << shown[i].toStdString();
            // A voice row is recognised as Swedish by how it ends.
            if (shown[i] != swedish) {
                EXPECT_FALSE(fw::textEndsWith(shown[i], swedish)) << shown[i].toStdString();
            }
        }
    }
}

TEST_F(TextsTranslationTest, PronunciationHeadingsCannotLookLikeANewRow)
{
    // A pronunciation row still holding "<" or ">" counts as unfilled and is dropped.
    for (const QString &language : fw::interfaceLanguages()) {
        for (Accessor heading : { &App::strOldPronunciation, &App::strNewPronunciation }) {
            const QString text = heading(language);
            EXPECT_FALSE(text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('>')))
                << language.toStdString() << ": " << text.toStdString();
        }
    }
}

// On this desktop there is no Safari, no Apple voice, no Pages, Word or PowerPoint (the office's
// Writer and Impress stand for them) and no system settings application: captions say what
// the option or command does here, in every interface language. Only texts that no user of
// this desktop meets keep the original platform's names.
TEST_F(TextsTranslationTest, NoCaptionNamesTheOriginalPlatformsThings)
{
    // Word boundaries by Unicode letters, so that "Macédonien" is no "Mac".
    static const QRegularExpression platformWords(
        QStringLiteral("\\b(Safari|Apple|Mac|macOS|Finder|Siri|Pages|Microsoft|PowerPoint|Keynote|"
                       "TextEdit|iWork|Preview)\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    // The system's settings application, as each interface language names it.
    static const QRegularExpression settingsApplication(
        QString::fromUtf8("System Settings|System Preferences|Systeminställningar|"
                          "Systemindstillinger|Systemeinstellungen|Ajustes del Sistema|"
                          "Preferencias del Sistema|Réglages Système|Préférences Système|"
                          "Impostazioni di Sistema|Preferenze di Sistema|Systeminnstillinger|"
                          "Systeminnstillingar|Systemvalg|Systemval|Systeeminstellingen|"
                          "Systeemvoorkeuren|osodiadau'r System|Dewisiadau'r System"));
    // Never shown here: the older system's screen-recording message and the settings buttons,
    // which the failed capture no longer offers, and the partner's start-up wizard, whose
    // menu item every edition hides.
    const QSet<QString> neverShown = { "OcravoMod.strUnableToScreenshot2Legacy",
        "OcravoMod.strOpenSysPrefs", "OcravoMod.strOpenSysPrefsLegacy",
        "NeridaMod.strNRWizardOpenSysPrefs", "NeridaMod.strNRWizardSpellCheckIntro" };
    for (const QString &language : fw::interfaceLanguages()) {
        for (const texts::TextConstant &c : texts::allConstants()) {
            if (neverShown.contains(QString::fromLatin1(c.key)))
                continue;
            const QString text = c.read(language);
            EXPECT_FALSE(platformWords.match(text).hasMatch())
                << language.toStdString() << ": " << c.key << " = " << text.toStdString();
            EXPECT_FALSE(settingsApplication.match(text).hasMatch())
                << language.toStdString() << ": " << c.key << " = " << text.toStdString();
        }
    }
    struct Case
    {
        Accessor text;
        const char *english;
        const char *swedish;
    };
    for (const Case &c :
        { Case { &App::strOnlySafari, "Only in web browsers", "Bara i webbläsare" },
            Case { &App::strManageAppleVoices, "Manage system voices", "Hantera systemröster" },
            Case { &App::strDownloadMoreAppleVoices, "Download more system voices",
                "Ladda ned fler systemröster" },
            Case { &App::strHighlightAdvice,
                "Note: Synchronised highlighting works in LibreOffice Writer and Impress",
                "Obs! Synkroniserad markering fungerar i LibreOffice Writer och Impress" },
            Case { &OcravoMod::strUnableToScreenshot2,
                "{0} reads the screen through X11. Please make sure you are logged in to an X11 "
                "(Xorg) session.",
                "{0} läser skärmen via X11. Se till att du är inloggad i en X11-session "
                "(Xorg)." } }) {
        EXPECT_EQ(c.text(QStringLiteral("en-GB")), QString::fromUtf8(c.english));
        EXPECT_EQ(c.text(QStringLiteral("sv")), QString::fromUtf8(c.swedish));
    }
}

}  // namespace
