// The system's voices in the voice pop-up of a real run: the rows the voice loading makes of
// the system synthesizer's own voices (espeak-ng's, through the platform layer), in English and
// in Swedish, the profiles' languages first, the default voice of each profile language, and a
// voice stored under the row text of an earlier build still found. The pop-up's rows are
// written to the screenshots folder, as a picture and as text.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/LanguageTable.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/Localization.h"
#include "reading/VoiceSelectionFacet.h"
#include "support/Fixture.h"
#include "support/Screenshots.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTextStream>

#include <gtest/gtest.h>

#include <map>

namespace {

// The platform of the running program, with the engines' voice folders missing: only the
// system's voices (and none of the online ones, none being chosen) are listed.
class SystemVoiceNamesTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        GlobalMod::resetState();
        app = std::make_unique<App>();
        app->Start();
        facets::voiceSelection(main()).voicePlatform = std::make_unique<VoicePlatform>();
        facets::languages(main()).languageProfileList = { QStringLiteral("en-GB") };
        GlobalMod::state().appLanguage = QStringLiteral("en-GB");
    }
    void TearDown() override
    {
        app.reset();
        fw::setInterfaceLanguage({});
        GlobalMod::resetState();
        LectavoTest::TearDown();
    }
    frmMain &main() { return app->mainWindow(); }
    fw::DesktopPopupMenu &popup() { return facets::speechControls(main()).cboVoiceName; }

    // Loads the voices with the interface in language.
    void loadIn(const char *language, const QString &requested = {})
    {
        fw::setInterfaceLanguage(QString::fromLatin1(language));
        facets::voiceSelection(main()).LoadVoices(requested);
    }
    // The voice of a pop-up row; nullptr for a row without one.
    const TTSVoice *voiceAt(int row)
    {
        bool ok = false;
        const qlonglong i = popup().RowTagAt(row).toLongLong(&ok);
        const auto &list = facets::voiceSelection(main()).ttsVoiceList;
        return ok && i >= 0 && i < qlonglong(list.size()) ? list[std::size_t(i)].get() : nullptr;
    }
    const TTSVoice *selectedVoice() { return voiceAt(popup().SelectedRowIndex()); }
    // The row text of every system voice, by identifier.
    std::map<QString, QString> rowsByIdentifier()
    {
        std::map<QString, QString> out;
        for (int i = 0; i < popup().RowCount(); ++i)
            if (const TTSVoice *v = voiceAt(i))
                out[v->voiceID] = popup().RowTextAt(i);
        return out;
    }
    QStringList voiceRows()
    {
        QStringList out;
        for (int i = 0; i < popup().RowCount(); ++i)
            if (voiceAt(i))
                out << popup().RowTextAt(i);
        return out;
    }
    QString languageOf(const TTSVoice &v)
    {
        const auto a = facets::voiceSelection(main()).voicePlatform->attributesForVoice(v.voiceID);
        return a ? a->Language : QString();
    }
    // The rows as the pop-up shows them: a picture of its top and the whole list as text.
    void writeRows(const QString &name)
    {
        const QString folder = QStringLiteral(LECTAVO_BUILD_DIR "/screenshots");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/voice-popup-") + name + QStringLiteral(".txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        QTextStream out(&file);
        for (int i = 0; i < popup().RowCount(); ++i)
            out << (popup().isSeparatorAt(i) ? QStringLiteral("----") : popup().RowTextAt(i))
                << '\n';
        // The open pop-up's list: the combo box's rows drawn by its own delegate, which draws
        // the separators.
        auto *box = static_cast<QComboBox *>(popup().widget());
        QListView view;
        view.setModel(box->model());
        view.setItemDelegate(box->itemDelegate());
        view.setFont(box->font());
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int rowHeight = std::max(view.sizeHintForRow(0), 16);
        view.resize(std::max(box->sizeHint().width(), 320), rowHeight * 40);
        testsupport::writeScreenshot(&view, QStringLiteral("voice-popup-") + name + ".png");
    }

    std::unique_ptr<App> app;
};

// Identifiers as earlier versions stored them: the shown names change, these do not.
TEST_F(SystemVoiceNamesTest, TheSystemsVoicesAreNamedInWordsInTheInterfaceLanguage)
{
    struct Case
    {
        const char *identifier;
        const char *english;
        const char *swedish;
    };
    const Case cases[] = {
        { "com.apple.voice.premium.en-GB.gmw_en", "English (United Kingdom)",
            "Engelska (Storbritannien)" },
        { "com.apple.voice.premium.en-US.gmw_en-US", "English (United States)", "Engelska (USA)" },
        { "com.apple.voice.premium.en-029.gmw_en-029", "English (Caribbean)",
            "Engelska (Karibien)" },
        { "com.apple.voice.premium.en-GB-scotland.gmw_en-GB-scotland",
            "English (Scottish Standard English)", "Engelska (skotsk standardengelska)" },
        { "com.apple.voice.premium.en-GB-x-rp.gmw_en-GB-x-rp", "English (Received Pronunciation)",
            "Engelska (brittiskt standarduttal)" },
        { "com.apple.voice.premium.en-US-nyc.gmw_en-US-nyc", "English (New York City)",
            "Engelska (New York)" },
        { "com.apple.voice.premium.sv.gmq_sv", "Swedish (Sweden)", "Svenska (Sverige)" },
        { "com.apple.voice.premium.nb.gmq_nb", "Norwegian Bokmål", "Norska (bokmål)" },
        { "com.apple.voice.premium.cy.cel_cy", "Welsh", "Walesiska" },
        { "com.apple.voice.premium.es.roa_es", "Spanish (Spain)", "Spanska (Spanien)" },
        { "com.apple.voice.premium.es-419.roa_es-419", "Spanish (Latin America)",
            "Spanska (Latinamerika)" },
        { "com.apple.voice.premium.fr-FR.roa_fr", "French (France)", "Franska (Frankrike)" },
        { "com.apple.voice.premium.sd.inc_sd", "Sindhi", "Sindhi" },
        // espeak-ng's "ka" and "be" are Georgian and Belarusian, not the engines' Kannada and
        // Bengali.
        { "com.apple.voice.premium.ka.ccs_ka", "Georgian", "Georgiska" },
        { "com.apple.voice.premium.be.zle_be", "Belarusian", "Belarusiska" },
        { "com.apple.voice.premium.bn.inc_bn", "Bengali", "Bengali" },
        { "com.apple.voice.premium.yue.sit_yue", "Chinese (Hong Kong SAR China)",
            "Kinesiska (Hongkong)" },
        { "com.apple.voice.premium.cmn-latn-pinyin.sit_cmn-Latn-pinyin", "Chinese (China, Pinyin)",
            "Kinesiska (Kina, pinyin)" },
        { "com.apple.voice.premium.eo.art_eo", "Esperanto", "Esperanto" },
        { "com.apple.voice.premium.ia.art_ia", "Interlingua", "Interlingua" },
    };
    loadIn("en-GB");
    const std::map<QString, QString> english = rowsByIdentifier();
    loadIn("sv");
    const std::map<QString, QString> swedish = rowsByIdentifier();
    for (const Case &c : cases) {
        const QString id = QString::fromUtf8(c.identifier);
        SCOPED_TRACE(c.identifier);
        ASSERT_EQ(english.count(id), 1u);
        EXPECT_EQ(english.at(id), QString::fromUtf8(c.english));
        ASSERT_EQ(swedish.count(id), 1u);
        EXPECT_EQ(swedish.at(id), QString::fromUtf8(c.swedish));
    }
}

TEST_F(SystemVoiceNamesTest, NoRowShowsACodeOrALanguageOfFiction)
{
    for (const char *language : { "en-GB", "sv" }) {
        SCOPED_TRACE(language);
        loadIn(language);
        const QStringList rows = voiceRows();
        ASSERT_GT(rows.size(), 100);
        for (const auto &v : facets::voiceSelection(main()).ttsVoiceList) {
            SCOPED_TRACE(v->voiceID.toStdString());
            // The locale is a language the table names, and the voice, named after it, is
            // shown by that name alone.
            const QString locale = facets::voiceSelection(main())
                                       .voicePlatform->attributesForVoice(v->voiceID)
                                       ->LocaleIdentifier.toLower()
                                       .remove(QLatin1Char('_'));
            bool known = false;
            EXPECT_EQ(languages::nameOf(locale, known), v->languageName);
            EXPECT_TRUE(known) << locale.toStdString();
            EXPECT_EQ(v->displayName, v->languageName);
        }
        for (const QString &row : rows) {
            for (const char *fiction :
                { "Quenya", "Sindarin", "Klingon", "Belta", "Lojban", "Pyash", "Lingua Franca" })
                EXPECT_FALSE(row.contains(QLatin1String(fiction))) << row.toStdString();
        }
        // A stored row is found again as the first row that begins with it: none before it may
        // begin with its text ("Malay" comes before "Malayalam").
        for (int i = 0; i < popup().RowCount(); ++i) {
            if (!voiceAt(i))
                continue;
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(
                    popup().RowTextAt(j).startsWith(popup().RowTextAt(i), Qt::CaseInsensitive))
                    << popup().RowTextAt(j).toStdString() << " / "
                    << popup().RowTextAt(i).toStdString();
        }
    }
}

TEST_F(SystemVoiceNamesTest, TheProfilesLanguagesComeFirstInTheProfileMenusOrder)
{
    facets::languages(main()).languageProfileList
        = { QStringLiteral("sv"), QStringLiteral("en-GB"), QStringLiteral("nb") };
    for (const char *language : { "en-GB", "sv" }) {
        SCOPED_TRACE(language);
        loadIn(language);
        const QStringList rows = voiceRows();
        ASSERT_GT(rows.size(), 3);
        EXPECT_EQ(rows[0], App::strVoiceLanguage_sv());
        EXPECT_EQ(rows[1], App::strVoiceLanguage_engb());
        EXPECT_EQ(rows[2], App::strVoiceLanguage_nbno());
        // Each profile's language is a group of its own.
        for (int row : { 1, 3, 5 })
            EXPECT_TRUE(popup().isSeparatorAt(row)) << row;
        // The rest by language name.
        for (qsizetype i = 4; i < rows.size(); ++i)
            EXPECT_LE(rows[i - 1].compare(rows[i], Qt::CaseInsensitive), 0)
                << rows[i - 1].toStdString() << " / " << rows[i].toStdString();
        writeRows(QString::fromLatin1(language));
    }
    // The Swedish-market edition keeps no profile list: its one language comes first.
    facets::languages(main()).languageProfileList.clear();
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    loadIn("en-GB");
    ASSERT_FALSE(voiceRows().isEmpty());
    EXPECT_EQ(voiceRows().front(), App::strVoiceLanguage_sv());
}

TEST_F(SystemVoiceNamesTest, TheDefaultVoiceOfEachProfileLanguageIsOneOfThatLanguage)
{
    const std::pair<const char *, const char *> cases[]
        = { { "en-GB", "en-GB" }, { "en", "en-US" }, { "en-us", "en-US" }, { "sv", "sv-SE" },
              { "nl", "nl-NL" }, { "it", "it-IT" }, { "nb", "nb-NO" }, { "no", "nb-NO" },
              // No Nynorsk voice: the default, as the table's, is the Bokmål one.
              { "nn", "nb-NO" }, { "da", "da-DK" }, { "fr", "fr-FR" }, { "de", "de-DE" },
              { "es", "es-ES" }, { "cy", "cy-GB" },
              // Outside the table: a voice of the language still, the last of the system's order.
              { "pt", "pt-PT" }, { "fi", "fi-FI" } };
    for (const char *interface : { "en-GB", "sv" }) {
        for (const auto &[code, expected] : cases) {
            SCOPED_TRACE(std::string(interface) + " " + code);
            GlobalMod::state().appLanguage = QString::fromLatin1(code);
            // As at a first start: the stored name is the engines' default, not installed.
            loadIn(interface, VoiceSelectionFacet::GetDefaultVoiceFromLanguage(code));
            const TTSVoice *v = selectedVoice();
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(languageOf(*v), QString::fromLatin1(expected));
        }
    }
}

TEST_F(SystemVoiceNamesTest, AVoiceStoredUnderAnEarlierRowTextIsStillFound)
{
    struct Case
    {
        const char *stored;
        const char *identifier;
    };
    const Case cases[] = {
        // Rows of the build that showed the system's own names and codes.
        { "English (Great Britain) - English (United Kingdom)",
            "com.apple.voice.premium.en-GB.gmw_en" },
        { "English (Caribbean) - en029", "com.apple.voice.premium.en-029.gmw_en-029" },
        { "Sindhi - sd", "com.apple.voice.premium.sd.inc_sd" },
        { "Cherokee  - chrusqaaaxwest", "com.apple.voice.premium.chr-US-Qaaa-x-west.iro_chr" },
        // Rows of a run in the other interface language.
        { "Engelska (Storbritannien)", "com.apple.voice.premium.en-GB.gmw_en" },
        { "Engelska (USA)", "com.apple.voice.premium.en-US.gmw_en-US" },
        { "Svenska (Sverige)", "com.apple.voice.premium.sv.gmq_sv" },
        // Whole rows: neither is the voice whose row begins it ("Vietnamesiska", "Ryska").
        { "Vietnamesiska (centrala)",
            "com.apple.voice.premium.vi-VN-x-central.aav_vi-VN-x-central" },
        { "Ryska (Lettland)", "com.apple.voice.premium.ru-LV.zle_ru-LV" },
        // Today's row.
        { "English (Scottish Standard English)",
            "com.apple.voice.premium.en-GB-scotland.gmw_en-GB-scotland" },
    };
    // A profile whose default would select another voice.
    GlobalMod::state().appLanguage = QStringLiteral("de");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        loadIn("en-GB", QString::fromUtf8(c.stored));
        const TTSVoice *v = selectedVoice();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->voiceID, QString::fromUtf8(c.identifier));
    }
    // A name that was never a row still falls to the language's default.
    loadIn("en-GB", QStringLiteral("Vantra Anna"));
    ASSERT_NE(selectedVoice(), nullptr);
    EXPECT_EQ(languageOf(*selectedVoice()), QStringLiteral("de-DE"));
}

}  // namespace
