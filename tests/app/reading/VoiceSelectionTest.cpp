// Voice loading and selection against a recording stand-in of the engines and the system: the
// voice list and pop-up built from engine and system voices, the row chosen at load, and the
// engine calls, qualities and rates of making a voice current.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "platform/framework/Controls.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/RecordingScriptHost.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "reading/EngineClasses.h"
#include "reading/ReadingFacet.h"
#include "reading/SonwellMod.h"
#include "reading/SpeakingFacet.h"
#include "reading/SpeechEnginesFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "scanning/OcravoMod.h"
#include "support/ThreadedLoopbackServer.h"
#include "voices/VoiceList.h"
#include "voices/frmAddVoices.h"
#include "voices/frmVoices.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// One shape serves the configured voices of three engines. Cerence and CereProc voices leave the
// last member empty with {} because those engines are asked for a voice by name, while Acapela is
// asked by id.
struct FakeEngineVoice
{
    QString name;  // the identifier too, for Cerence and CereProc
    QString language;
    QString id;  // Acapela only
};

// Answers as configured and writes down every engine call as one line.
class RecordingPlatform : public VoicePlatform
{
public:
    // The outer index is the engine's language and the inner one the voice within it, and both
    // counts are read from the vector sizes. With { { Serena-Ml }, { Alva } } there are two
    // languages of one voice each, and Alva is voice 0 of language 1.
    std::vector<std::vector<FakeEngineVoice>> cerenceLanguages;
    std::vector<FakeEngineVoice> acapelaVoices;
    std::vector<FakeEngineVoice> cereprocVoices;
    // Handed back unchanged by acapelaInit. Zero lets the engine list its voices; a test sets -1
    // to have the loading drop the engine again.
    std::int64_t acapelaInitResult = 0;
    std::vector<SystemVoiceAttributes> systemVoices;
    // An identifier such as "com.apple.voice.compact.sv-SE.Klara", not a display name. Left empty,
    // the system names no default voice and the choice at load falls through to the first row.
    QString systemDefault;
    bool ventura = true;
    bool online = true;
    // No value means the setting does not exist, which is not the same as an empty list: the
    // loading logs a failure line for a missing list and hides compact voices as well.
    std::optional<QStringList> excluded = defaultExcludedVoices();
    bool showCompact = true;
    bool speaking = false;
    // Tests clear this just before the step they examine and often compare the whole list, so both
    // the order and the absence of extra calls count. Writing down one more kind of call in an
    // override changes those expectations.
    QStringList calls;
    // Weak on purpose: a shared pointer here would keep the old engine alive by itself, and the
    // check for a living predecessor would then hold at every second creation.
    std::weak_ptr<MyCerenceClass> lastCerence;
    std::weak_ptr<MyCereProcClass> lastCereProc;
    // Only ever switched on, through |=, so one overlap at any creation stays visible however many
    // later creations were in order.
    bool oldEngineAliveAtCreation = false;

    // The predecessor is looked at before lastCerence is overwritten. After the assignment the
    // pointer would refer to the new engine, which is alive, and the flag would be raised at every
    // call.
    std::shared_ptr<MyCerenceClass> newCerence() override
    {
        calls << QStringLiteral("new Cerence");
        oldEngineAliveAtCreation |= !lastCerence.expired();
        auto made = std::make_shared<MyCerenceClass>(host);
        lastCerence = made;
        return made;
    }
    // Unlike the other two engines this one is not watched for overlapping lifetimes; only its
    // creation is written down.
    std::shared_ptr<MyAcapelaClass> newAcapela() override
    {
        calls << QStringLiteral("new Acapela");
        return std::make_shared<MyAcapelaClass>(host);
    }
    std::shared_ptr<MyCereProcClass> newCereProc() override
    {
        calls << QStringLiteral("new CereProc");
        oldEngineAliveAtCreation |= !lastCereProc.expired();
        auto made = std::make_shared<MyCereProcClass>(host);
        lastCereProc = made;
        return made;
    }
    // A kept object wins even over online being false, which lets a test fill its voice list and
    // find the same object at the next load. Otherwise each call makes a new one, or gives null
    // when offline. Nothing is written to calls, so lists compared in full do not have to name it.
    std::shared_ptr<SonwellMod::MySonwellClass> newSonwell() override
    {
        if (keptSonwell)
            return keptSonwell;
        return online ? SonwellMod::MySonwellClass::create() : nullptr;
    }
    std::shared_ptr<MyNSSpeechSynthesizerMBS> newSynthesizer() override
    {
        calls << QStringLiteral("new synthesizer");
        return std::make_shared<MyNSSpeechSynthesizerMBS>();
    }

    std::int64_t cerenceInit(MyCerenceClass &, const QString &voice, const QString &quality,
        const fw::FolderItem &folder) override
    {
        // The three texts go into one arg call, so a percent sign inside a voice name cannot be
        // taken for a later place marker. An empty voice leaves two spaces in a row, and a null
        // folder leaves the line ending in a space; both matter when a test compares the line.
        calls << QStringLiteral("Cerence Init %1 %2 %3")
                     .arg(voice, quality, folder.isNull() ? QString() : folder.Name());
        return 0;
    }
    std::int64_t cerenceClose(MyCerenceClass &) override
    {
        calls << QStringLiteral("Cerence Close");
        return 0;
    }
    std::int64_t cerenceLanguageCount(MyCerenceClass &) override
    {
        return static_cast<std::int64_t>(cerenceLanguages.size());
    }
    std::int64_t cerenceVoiceCount(MyCerenceClass &, std::int64_t l) override
    {
        return static_cast<std::int64_t>(cerenceLanguages.at(l).size());
    }
    QString cerenceVoiceName(MyCerenceClass &, std::int64_t l, std::int64_t i) override
    {
        // at() throws on an index outside the configured voices, so a loop in the loading that
        // runs past the reported counts fails the test instead of reading stray memory. The other
        // name, language and id answers work the same way.
        return cerenceLanguages.at(l).at(i).name;
    }
    QString cerenceVoiceLanguage(MyCerenceClass &, std::int64_t l, std::int64_t i) override
    {
        return cerenceLanguages.at(l).at(i).language;
    }
    void cerenceSetRate(MyCerenceClass &, std::int64_t rate) override
    {
        // The rate arrives here after conversion to the engine's own scale. A slider at 180 is
        // written down as 306 for Cerence, so expectations must use the converted number.
        calls << QStringLiteral("Cerence SetRate %1").arg(rate);
    }

    std::int64_t acapelaInit(MyAcapelaClass &, const fw::FolderItem &folder) override
    {
        // Only the folder's last name is kept, so the expected line does not depend on where the
        // test's directory lies on disk.
        calls << QStringLiteral("Acapela Init ") + folder.Name();
        return acapelaInitResult;
    }
    std::int64_t acapelaVoiceCount(MyAcapelaClass &) override
    {
        return static_cast<std::int64_t>(acapelaVoices.size());
    }
    QString acapelaVoiceID(MyAcapelaClass &, std::int64_t i) override
    {
        return acapelaVoices.at(i).id;
    }
    QString acapelaVoiceName(MyAcapelaClass &, std::int64_t i) override
    {
        return acapelaVoices.at(i).name;
    }
    QString acapelaVoiceLanguage(MyAcapelaClass &, std::int64_t i) override
    {
        return acapelaVoices.at(i).language;
    }
    std::int64_t acapelaSetVoiceUsingID(MyAcapelaClass &, const QString &id) override
    {
        calls << QStringLiteral("Acapela SetVoiceUsingID ") + id;
        return 0;
    }
    void acapelaSetRate(MyAcapelaClass &, std::int64_t rate) override
    {
        calls << QStringLiteral("Acapela SetRate %1").arg(rate);
    }

    std::int64_t cereprocInit(MyCereProcClass &) override
    {
        calls << QStringLiteral("CereProc Init");
        return 0;
    }
    std::int64_t cereprocVoiceCount(MyCereProcClass &) override
    {
        return static_cast<std::int64_t>(cereprocVoices.size());
    }
    QString cereprocVoiceName(MyCereProcClass &, std::int64_t i) override
    {
        return cereprocVoices.at(i).name;
    }
    QString cereprocVoiceLanguage(MyCereProcClass &, std::int64_t i) override
    {
        return cereprocVoices.at(i).language;
    }
    void cereprocSetVoice(MyCereProcClass &, const QString &voice) override
    {
        calls << QStringLiteral("CereProc SetVoice ") + voice;
    }
    void cereprocSetRate(MyCereProcClass &, std::int64_t rate) override
    {
        calls << QStringLiteral("CereProc SetRate %1").arg(rate);
    }
    void sonwellSetRate(SonwellMod::MySonwellClass &, std::int64_t rate) override
    {
        calls << QStringLiteral("Sonwell SetRate %1").arg(rate);
    }

    std::int64_t availableVoicesCount() override
    {
        return static_cast<std::int64_t>(systemVoices.size());
    }
    // Gives just the identifier. The name and locale come from a second question,
    // attributesForVoice, so both answers must draw on the same systemVoices.
    QString availableVoice(std::int64_t i) override { return systemVoices.at(i).Identifier; }
    std::optional<SystemVoiceAttributes> attributesForVoice(const QString &id) override
    {
        // A linear search that stops at the first match: of two configured voices with the same
        // identifier, the later one's attributes are never returned. An unknown identifier gives
        // no value.
        for (const auto &v : systemVoices)
            if (v.Identifier == id)
                return v;
        return std::nullopt;
    }
    QString defaultVoice() override { return systemDefault; }
    bool synthesizerSetVoice(MyNSSpeechSynthesizerMBS &, const QString &id) override
    {
        // The voice is accepted whatever the identifier is, so tests judge the choice by this line
        // and not by the result.
        calls << QStringLiteral("System setVoice ") + id;
        return true;
    }
    void synthesizerSetRate(MyNSSpeechSynthesizerMBS &, double rate) override
    {
        // Fixed notation with one decimal makes 180 read "180.0" and avoids an exponent or a
        // changing number of digits. Tests rely on that spelling.
        calls << QStringLiteral("System Rate %1").arg(rate, 0, 'f', 1);
    }
    bool synthesizerIsSpeaking(MyNSSpeechSynthesizerMBS &) override { return speaking; }
    void synthesizerStop(MyNSSpeechSynthesizerMBS &) override
    {
        calls << QStringLiteral("System stop");
    }
    bool isVentura() override { return ventura; }
    // No test here sets the member behind this, so the loading runs with false throughout; the
    // Ventura answer is the one that is varied.
    bool isSequoia() override { return sequoia; }
    bool sequoia = false;
    std::optional<QStringList> excludedVoices() override { return excluded; }
    bool showCompactVoices() override { return showCompact; }
    // The written names go to a member of their own and do not change what excludedVoices answers,
    // so a load after a write still sees the list the test configured.
    void setExcludedVoices(const QStringList &names) override { writtenExcluded = names; }
    void setShowCompactVoices(bool) override { }
    std::optional<QStringList> writtenExcluded;
    std::optional<QStringList> selectedOnlineVoices() override { return chosenOnline; }
    std::optional<QStringList> chosenOnline;
    std::shared_ptr<SonwellMod::MySonwellClass> keptSonwell;

    fw::PluginHost host;  // without plug-ins: the engine objects are only stand-ins
};

// Fills the locale in twice, once as given and once with hyphens: "en_GB" becomes "en-GB" as well,
// while "sv" stays the same in both. The inner copy is needed because replace changes the string
// it is called on and l is const.
SystemVoiceAttributes systemVoice(const char *id, const char *name, const char *locale)
{
    const QString l = QString::fromUtf8(locale);
    return { QString::fromUtf8(id), QString::fromUtf8(name), l,
        QString(l).replace(QLatin1Char('_'), QLatin1Char('-')) };
}

// Each test gets a started app whose voice facet talks to a fresh recorder in place of real
// engines. A test sets the recorder's answers first and calls LoadVoices afterwards, since the
// loading reads them while it runs.
class VoiceSelectionTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        startApp();
        // The plain pointer is taken before ownership moves into the facet, because p is null
        // after the move. It stays valid only as long as the facet keeps this platform.
        auto p = std::make_unique<RecordingPlatform>();
        fake = p.get();
        facets::voiceSelection(main()).voicePlatform = std::move(p);
        // The range 55 to 305 with the value 180 is the common starting point. Making most voices
        // current narrows it to 90 to 270, and expected lines such as "System Rate 180.0" build on
        // the 180.
        slider().setMinimumValue(55);
        slider().setMaximumValue(305);
        slider().setValue(180);
    }
    // Creates the directories the loading looks for before it starts an engine. A test that skips
    // this call still gets Cerence and CereProc objects but no Init, and no Acapela object. A
    // failed assertion in here leaves only this helper, not the calling test.
    void makeVoiceFolders()
    {
        for (const char *f : { "Cerence Voices", "CereProc Voices", "Acapela Voices" })
            ASSERT_TRUE(QDir().mkpath(
                path(QStringLiteral("system/Speech/Vantra Software/") + QString::fromUtf8(f))));
        // The last directory of this path is what the recorder reports as "Acapela Init engines".
        // It is found through the application folder and name set below, so all three have to
        // agree.
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Apps/Lectavo/lib/lectavo/engines"))));
        GlobalMod::state().appFolder = fw::FolderItem(path(QStringLiteral("Apps")));
        GlobalMod::state().appName = QStringLiteral("Lectavo");
    }
    // Flattens the pop-up into texts that one comparison can check: "-" for a separator, the bare
    // text for a row without a tag, and "text #3" for a row tagged 3. The tag is the voice's index
    // in ttsVoiceList.
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < popup().RowCount(); ++i) {
            if (popup().isSeparatorAt(i)) {
                out << QStringLiteral("-");
                continue;
            }
            const QVariant tag = popup().RowTagAt(i);
            out << popup().RowTextAt(i)
                    + (tag.isValid() ? QStringLiteral(" #") + tag.toString() : QString());
        }
        return out;
    }
    // Selects the pop-up row that shows text and makes its voice current.
    void makeCurrent(const QString &text)
    {
        // The search needs an exact match of the whole row text, language included, and the test
        // on row in the loop condition ends it at the first hit. A text that no row shows leaves
        // -1 and fails the assertion with the text as its message.
        int row = -1;
        for (int i = 0; i < popup().RowCount() && row < 0; ++i)
            if (popup().RowTextAt(i) == text)
                row = i;
        ASSERT_GE(row, 0) << text.toStdString();
        popup().setSelectedRowIndex(row);
        // Cleared after the selection and not before it: selecting a row can already make its
        // voice current through the pop-up's handler, and those calls would be mixed with the ones
        // SetNewVoice makes next.
        fake->calls.clear();
        facets::voiceSelection(main()).SetNewVoice();
    }

    // Owned by the voice facet, not by the fixture; it must not be deleted here.
    RecordingPlatform *fake = nullptr;
    fw::DesktopPopupMenu &popup() const
    {
        return facets::speechControls(app->mainWindow()).cboVoiceName;
    }
    fw::DesktopSlider &slider() const { return facets::speechControls(app->mainWindow()).sldSpeed; }
    fw::DesktopRadioButton &option(int i)
    {
        return facets::highlightControls(main()).optHighlight(i);
    }
};

TEST_F(VoiceSelectionTest, PopupRowsFromEngineAndSystemVoices)
{
    // Nine voices are configured and eight are expected. Zarvox is the missing one, being on the
    // default exclusion list. The "-Ml" ending of Serena must vanish from the row while her
    // voiceID keeps it.
    makeVoiceFolders();
    fake->cerenceLanguages = { { { QStringLiteral("Serena-Ml"), QStringLiteral("en-GB"), {} } },
        { { QStringLiteral("Alva"), QStringLiteral("sv"), {} } } };
    fake->acapelaVoices
        = { { QStringLiteral("Rosie"), QStringLiteral("en-GB"), QStringLiteral("enu_rosie_22k") } };
    fake->cereprocVoices = { { QStringLiteral("Heather"), QStringLiteral("en-GB"), {} } };
    fake->systemVoices = {
        systemVoice("com.apple.voice.compact.en-GB.Daniel", "Daniel", "en_GB"),
        systemVoice("com.apple.voice.premium.en-GB.Daniel", "Daniel (Premium)", "en_GB"),
        systemVoice("com.apple.speech.synthesis.voice.Zarvox", "Zarvox", "en_US"),
        systemVoice("com.apple.eloquence.en-US.Rocko", "Eddie", "en_US"),
        systemVoice("org.espeak.voice.sv", "Klara", "sv"),
    };
    facets::voiceSelection(main()).LoadVoices(QString());

    // The language names come from the facet itself, so the expected rows do not repeat its
    // wording. The spellings "engb" and "en-GB" have to give one name, and so do "sv" and "Swedish
    // (Sweden)"; otherwise the voices of one language would fall into separate groups.
    const QString gb
        = facets::voiceSelection(main()).GetLocalisedLanguageName(QStringLiteral("engb"));
    const QString us
        = facets::voiceSelection(main()).GetLocalisedLanguageName(QStringLiteral("enus"));
    const QString sv
        = facets::voiceSelection(main()).GetLocalisedLanguageName(QStringLiteral("sv"));
    const QString svSystem = facets::voiceSelection(main()).GetLocalisedLanguageName(
        QStringLiteral("Swedish (Sweden)"));
    ASSERT_EQ(gb, facets::voiceSelection(main()).GetLocalisedLanguageName(QStringLiteral("en-GB")));
    ASSERT_EQ(sv, svSystem);
    // Sorted by language, then voice name; one separator between language groups, one before
    // the action rows; tags index the sorted list.
    const QStringList expected {
        QStringLiteral("Daniel - ") + gb + QStringLiteral(" #0"),
        QStringLiteral("Daniel (Premium) - ") + gb + QStringLiteral(" #1"),
        QStringLiteral("Vantra Heather - ") + gb + QStringLiteral(" #2"),
        QStringLiteral("Vantra Rosie - ") + gb + QStringLiteral(" #3"),
        QStringLiteral("Vantra Serena - ") + gb + QStringLiteral(" #4"),
        QStringLiteral("-"),
        QStringLiteral("Eddie - ") + us + QStringLiteral(" #5"),
        QStringLiteral("-"),
        QStringLiteral("Vantra Alva - ") + sv + QStringLiteral(" #6"),
        QStringLiteral("Klara - ") + sv + QStringLiteral(" #7"),
        QStringLiteral("-"),
        QStringLiteral("Get more online voices"),
    };
    // The expected list is written with the British group first, then the American and then the
    // Swedish one. That holds only if the names sort this way, so a different wording is reported
    // here and not as a puzzling difference between rows.
    ASSERT_LT(gb.compare(us, Qt::CaseInsensitive), 0);
    ASSERT_LT(us.compare(sv, Qt::CaseInsensitive), 0);
    // The Swedish group shows that the sort uses the voice name and not the row text: Vantra Alva
    // comes before Klara because Alva sorts before Klara, although V follows K.
    EXPECT_EQ(rows(), expected);

    const auto &list = facets::voiceSelection(main()).ttsVoiceList;
    ASSERT_EQ(list.size(), 8u);
    // Checks that each tag leads back to the voice whose text the row shows, which SetNewVoice
    // depends on. Separators and the action row have no valid tag and are passed over.
    for (int i = 0; i < popup().RowCount(); ++i) {
        if (popup().RowTagAt(i).isValid()) {
            EXPECT_EQ(list.at(popup().RowTagAt(i).toUInt())->displayName, popup().RowTextAt(i));
        }
    }
    // Keyed by row text, with the identifier and type each voice must have. Daniel (Premium) and
    // Alva are left out and skipped in the loop below. The Eddie entry shows that a com.apple
    // identifier alone does not make a voice type Apple.
    const std::map<QString, std::pair<QString, VoiceTypes>> records {
        { QStringLiteral("Vantra Serena - ") + gb,
            { QStringLiteral("Serena-Ml"), VoiceTypes::Cerence } },
        { QStringLiteral("Vantra Rosie - ") + gb,
            { QStringLiteral("enu_rosie_22k"), VoiceTypes::Acapela } },
        { QStringLiteral("Vantra Heather - ") + gb,
            { QStringLiteral("Heather"), VoiceTypes::CereProc } },
        { QStringLiteral("Daniel - ") + gb,
            { QStringLiteral("com.apple.voice.compact.en-GB.Daniel"), VoiceTypes::Apple } },
        { QStringLiteral("Eddie - ") + us,
            { QStringLiteral("com.apple.eloquence.en-US.Rocko"), VoiceTypes::Other } },
        { QStringLiteral("Klara - ") + sv,
            { QStringLiteral("org.espeak.voice.sv"), VoiceTypes::Other } },
    };
    for (const auto &v : list) {
        const auto it = records.find(v->displayName);
        if (it == records.end())
            continue;
        EXPECT_EQ(v->voiceID, it->second.first) << v->displayName.toStdString();
        EXPECT_EQ(v->voiceType, it->second.second) << v->displayName.toStdString();
    }
    ASSERT_TRUE(facets::voiceSelection(main()).currentVoice);
    // The double space is the empty voice name: at load the engine is started without a voice,
    // only to be asked for its list.
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("Cerence Init  embedded-high Cerence Voices")));
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("Acapela Init engines")));
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("CereProc Init")));
}

TEST_F(VoiceSelectionTest, TheEngineSuffixGoesInAnyCaseAndLanguagesDifferingInCaseShareAGroup)
{
    makeVoiceFolders();
    fake->online = false;
    // Names the language lookup does not know are shown as the engine gives them.
    fake->cerenceLanguages = { { { QStringLiteral("Tessa-ml"), QStringLiteral("Klingon"), {} } },
        { { QStringLiteral("Zeta-ML-Ml"), QStringLiteral("KLINGON"), {} } } };
    facets::voiceSelection(main()).LoadVoices(QString());
    // Tessa and Zeta stand next to each other without a separator because Klingon and KLINGON
    // count as one language, though each row keeps its own spelling. The single separator belongs
    // to the action rows, of which there are none while offline.
    EXPECT_EQ(rows(),
        (QStringList { QStringLiteral("Vantra Tessa - Klingon #0"),
            QStringLiteral("Vantra Zeta - KLINGON #1"), QStringLiteral("-") }));
    const auto &list = facets::voiceSelection(main()).ttsVoiceList;
    ASSERT_EQ(list.size(), 2u);
    // Shortening affects only what is shown. The identifier keeps its ending since the engine
    // knows the voice by it, while "Zeta-ML-Ml" loses both endings in the name and becomes "Zeta".
    EXPECT_EQ(list[0]->voiceID, QStringLiteral("Tessa-ml"));
    EXPECT_EQ(list[1]->voiceName, QStringLiteral("Zeta"));
}

TEST_F(VoiceSelectionTest, PopupWithoutVoicesOrActionRows)
{
    // No voices are configured, no folders are made and the online service is away, so the
    // separator is all that can be left in the pop-up.
    fake->online = false;
    GlobalMod::state().currentVantraAppName = 2;
    facets::voiceSelection(main()).LoadVoices(QString());
    EXPECT_EQ(rows(), QStringList { QStringLiteral("-") });
    // Nothing to choose: the first row, the separator, is selected.
    EXPECT_EQ(popup().SelectedRowIndex(), 0);
    // Without voice folders the engines are made but never started; Acapela not at all.
    EXPECT_TRUE(facets::voiceSelection(main()).cerence);
    EXPECT_TRUE(facets::voiceSelection(main()).cereproc);
    EXPECT_FALSE(facets::voiceSelection(main()).acapela);
    EXPECT_FALSE(fake->calls.contains(QStringLiteral("CereProc Init")));
    // The folder's path is worked out although this test creates no such folder; the missing Init
    // is therefore not due to an unset path.
    EXPECT_TRUE(facets::voiceSelection(main()).cerenceFolder.NativePath().endsWith(
        QStringLiteral("Cerence Voices")));
}

TEST_F(VoiceSelectionTest, CompactAndExcludedSystemVoices)
{
    // Each case loads exactly one system voice under one pair of settings. When listed is false,
    // the type and name are placeholders that are never compared.
    struct Case
    {
        bool ventura;
        bool showCompact;
        const char *id;
        const char *name;
        bool listed;
        VoiceTypes type;
        const char *voiceName;
    };
    // The first two cases differ only in showCompact and show that it decides about a compact
    // voice. On Ventura "Kate (Enhanced)" keeps her brackets while "Reeda (English)" becomes
    // "Reeda"; before Ventura "Daniel (Premium)" is shortened to "Daniel". Each pair pins down one
    // such difference, so a change to the rules should show in a single case.
    const Case cases[] = {
        { true, false, "com.apple.voice.compact.en-GB.Daniel", "Daniel", false, {}, "" },
        { true, true, "com.apple.voice.compact.en-GB.Daniel", "Daniel", true, VoiceTypes::Apple,
            "Daniel" },
        { true, false, "com.apple.voice.enhanced.en-GB.Kate", "Kate (Enhanced)", true,
            VoiceTypes::Apple, "Kate (Enhanced)" },
        { true, false, "com.apple.eloquence.en-GB.Reed", "Reeda (English)", true, VoiceTypes::Other,
            "Reeda" },
        { true, false, "com.apple.voice.compact.en-GB.Fred", "Fred", false, {}, "" },
        { true, true, "com.apple.speech.synthesis.voice.Whisper", "Whisper", false, {}, "" },
        // An excluded name leaves out its variants with a bracketed word too.
        { true, true, "com.apple.voice.enhanced.en-US.Whisper", "Whisper (Enhanced)", false, {},
            "" },
        { false, true, "com.apple.speech.synthesis.voice.daniel.premium", "Daniel", true,
            VoiceTypes::Other, "Daniel" },
        { false, false, "com.apple.speech.synthesis.voice.daniel", "Daniel", false, {}, "" },
        { false, false, "com.apple.speech.synthesis.voice.Daniel", "Daniel (Premium)", true,
            VoiceTypes::Apple, "Daniel" },
        { true, false, "org.example.voice", "Other", true, VoiceTypes::Other, "Other" },
    };
    for (const Case &c : cases) {
        fake->ventura = c.ventura;
        fake->showCompact = c.showCompact;
        fake->systemVoices = { systemVoice(c.id, c.name, "en_GB") };
        facets::voiceSelection(main()).LoadVoices(QString());
        const auto &list = facets::voiceSelection(main()).ttsVoiceList;
        // The size is checked exactly, so a voice left over from the case before would fail as
        // well: every load has to replace the list, not add to it.
        ASSERT_EQ(list.size(), c.listed ? 1u : 0u) << c.id;
        if (!c.listed)
            continue;
        EXPECT_EQ(list[0]->voiceType, c.type) << c.id;
        EXPECT_EQ(list[0]->voiceName, QString::fromUtf8(c.voiceName)) << c.id;
    }
}

TEST_F(VoiceSelectionTest, MissingExclusionListExcludesNothingAndHidesCompactVoices)
{
    // The recorder still answers that compact voices are shown, yet Fred has to stay away, because
    // a missing exclusion list makes the loading hide them too. Zarvox, which the default list
    // excludes, appears here because nothing is excluded by name.
    fake->excluded = std::nullopt;
    fake->systemVoices = { systemVoice("com.apple.voice.compact.en-GB.Fred", "Fred", "en_GB"),
        systemVoice("com.apple.voice.premium.en-GB.Zarvox", "Zarvox", "en_GB") };
    facets::voiceSelection(main()).LoadVoices(QString());
    ASSERT_EQ(facets::voiceSelection(main()).ttsVoiceList.size(), 1u);
    EXPECT_EQ(facets::voiceSelection(main()).ttsVoiceList[0]->voiceName, QStringLiteral("Zarvox"));
    EXPECT_TRUE(log()
                    .lines()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("frmMain.LoadVoices (Sys Ex) Error (")));
}

TEST_F(VoiceSelectionTest, DefaultVoicesOfLanguages)
{
    // Each row gives a language code, the engine voice and the system voice. Codes match in any
    // case, as "EN-us" shows. A code without an entry falls back to Daniel, and "es-mx" does so
    // although "es" has a voice, so a region is not cut off to find its language.
    const std::vector<std::tuple<const char *, const char *, const char *>> cases {
        { "en", "Vantra Tom", "Tom" }, { "EN-us", "Vantra Tom", "Tom" },
        { "en-GB", "Vantra Daniel", "Daniel" }, { "nb", "Vantra Henrik", "Henrik" },
        { "nn", "Vantra Henrik", "Henrik" }, { "cy", "Gwyneth", "Gwyneth" },
        { "es", "Vantra Monica", "Mónica" }, { "pt", "Vantra Daniel", "Daniel" },
        { "es-mx", "Vantra Daniel", "Daniel" }, { "sv", "Vantra Alva", "Alva" }
    };
    for (const auto &[code, engine, system] : cases) {
        // The source text is UTF-8 and has to be decoded as such, or the accent in "Mónica" would
        // come out as two wrong characters and the comparison would fail.
        const QString c = QString::fromUtf8(code);
        EXPECT_EQ(VoiceSelectionFacet::GetDefaultVoiceFromLanguage(c), QString::fromUtf8(engine))
            << code;
        EXPECT_EQ(
            VoiceSelectionFacet::GetDefaultSystemVoiceFromLanguage(c), QString::fromUtf8(system))
            << code;
    }
}

// The cascade: the requested name, the language's default system voice, the last system voice
// of the language with a row, the system's default voice, the first row.
TEST_F(VoiceSelectionTest, VoiceChosenAtLoad)
{
    makeVoiceFolders();
    fake->cerenceLanguages = { { { QStringLiteral("Tom"), QStringLiteral("en-US"), {} } } };
    // Tom is offered by the engine only. With no system voice of that name, an English load
    // without a usable request must look further among the English system voices, where both Kate
    // and Karen qualify.
    fake->systemVoices = {
        systemVoice("com.apple.voice.compact.en-GB.Kate", "Kate", "en_GB"),
        systemVoice("com.apple.voice.compact.en-AU.Karen", "Karen (Enhanced)", "en_AU"),
        systemVoice("com.apple.voice.compact.es-ES.Diego", "Diego", "es_ES"),
        systemVoice("com.apple.voice.compact.es-MX.Paulina", "Paulina", "es_MX"),
        systemVoice("com.apple.voice.compact.sv-SE.Klara", "Klara", "sv_SE"),
    };
    fake->systemDefault = QStringLiteral("com.apple.voice.compact.sv-SE.Klara");
    struct Case
    {
        const char *language;
        const char *requested;
        const char *selectedPrefix;
    };
    // Each case fails the earlier steps of the cascade on purpose so that the next one decides.
    // For "de" no voice has the language at all, and Klara is chosen only because systemDefault
    // names her identifier.
    const Case cases[] = {
        { "en", "vantra TOM", "Vantra Tom" },  // by name, letter case ignored
        // "Tom" begins no row; every English voice qualifies and the later one stays selected.
        { "en", "Nobody", "Karen" },
        { "en-GB", "", "Kate" },  // only British voices
        { "es", "", "Klara" },  // Diego passed over, Mexican voices not of "es-es": default voice
        { "de", "", "Klara" },
    };
    for (const Case &c : cases) {
        GlobalMod::state().appLanguage = QString::fromUtf8(c.language);
        facets::voiceSelection(main()).LoadVoices(QString::fromUtf8(c.requested));
        ASSERT_GE(popup().SelectedRowIndex(), 0) << c.language << " " << c.requested;
        const QString selected = popup().SelectedRowText();
        EXPECT_TRUE(selected.startsWith(QString::fromUtf8(c.selectedPrefix)))
            << c.language << " " << c.requested << ": " << selected.toStdString();
    }
    // The row of the last English voice is selected once, not every matching row in turn.
    int selections = 0;
    // Counts selections during the next load. The handler refers to a local variable, so it is
    // taken off again before the test ends; left in place, a later selection would write to a
    // variable that no longer exists.
    popup().SelectionChanged = [&](int) {
        ++selections;
    };
    GlobalMod::state().appLanguage = QStringLiteral("en");
    facets::voiceSelection(main()).LoadVoices(QString());
    EXPECT_TRUE(popup().SelectedRowText().startsWith(QStringLiteral("Karen")));
    EXPECT_EQ(selections, 1);
    popup().SelectionChanged = nullptr;
    // Nothing matches at all: the first row.
    fake->systemDefault.clear();
    GlobalMod::state().appLanguage = QStringLiteral("de");
    // Takes away Klara, the last voice in the list. Together with the cleared default and a
    // language no voice has, this leaves no step of the cascade but the first row.
    fake->systemVoices.pop_back();
    facets::voiceSelection(main()).LoadVoices(QString());
    EXPECT_EQ(popup().SelectedRowIndex(), 0);
}

// The settings loading ends by making the voice it chose current (the Swedish profile's here).
TEST_F(VoiceSelectionTest, TheSettingsLoadingMakesTheChosenVoiceCurrent)
{
    makeVoiceFolders();
    fake->systemVoices = {
        systemVoice("com.apple.voice.compact.en-GB.Kate", "Kate", "en_GB"),
        systemVoice("com.apple.voice.compact.sv-SE.Klara", "Klara", "sv_SE"),
    };
    // A precondition: because no voice is current yet, the one found at the end can only come from
    // the loading of the settings.
    ASSERT_EQ(facets::voiceSelection(main()).currentVoice, nullptr);
    // As at the start, when the pop-up's selection makes no voice current by itself.
    facets::launch(main()).loading = true;
    facets::settingsLoading(main()).LoadSettings();
    facets::launch(main()).loading = false;
    // The language comes from the loaded settings and not from the test, so this check comes
    // first: the expected voice below would mean nothing for another language.
    ASSERT_EQ(GlobalMod::state().appLanguage, QStringLiteral("sv"));
    ASSERT_TRUE(popup().SelectedRowText().startsWith(QStringLiteral("Klara")));
    ASSERT_NE(facets::voiceSelection(main()).currentVoice, nullptr);
    EXPECT_EQ(facets::voiceSelection(main()).currentVoice->voiceName, QStringLiteral("Klara"));
}

TEST_F(VoiceSelectionTest, AcapelaWithoutItsFoldersListsNothing)
{
    makeVoiceFolders();
    fake->acapelaVoices
        = { { QStringLiteral("Rosie"), QStringLiteral("en-GB"), QStringLiteral("enu_rosie_22k") } };
    // This first load with all folders present is the baseline. Without it, the empty lists
    // further down could as well come from Rosie never having been listed.
    facets::voiceSelection(main()).LoadVoices(QString());
    ASSERT_TRUE(facets::voiceSelection(main()).acapela);
    ASSERT_EQ(facets::voiceSelection(main()).ttsVoiceList.size(), 1u);
    ASSERT_TRUE(QDir(path(QStringLiteral("system/Speech/Vantra Software/Acapela Voices")))
                    .removeRecursively());
    facets::voiceSelection(main()).LoadVoices(QString());
    // The engine object of the earlier load must go too, not just its voices; a kept one would
    // still be used as if Acapela were installed.
    EXPECT_FALSE(facets::voiceSelection(main()).acapela);
    EXPECT_TRUE(facets::voiceSelection(main()).ttsVoiceList.empty());
    // Init refusing: no engine, no voice.
    makeVoiceFolders();
    // The folders are back, so the refusal of Init is the one thing that can empty the list this
    // time.
    fake->acapelaInitResult = -1;
    facets::voiceSelection(main()).LoadVoices(QString());
    EXPECT_FALSE(facets::voiceSelection(main()).acapela);
    EXPECT_TRUE(facets::voiceSelection(main()).ttsVoiceList.empty());
}

TEST_F(VoiceSelectionTest, OnlyTheChosenOnlineVoicesAreListed)
{
    // The first load is needed just to have an online object, since it is made during the loading.
    // Its list is then filled by hand through a reference into that object.
    facets::voiceSelection(main()).LoadVoices(QString());
    ASSERT_TRUE(facets::speechEngines(main()).sonwell);
    auto &online = facets::speechEngines(main()).sonwell->GetVoiceList();
    online.clear();
    // The same identifier appears twice, so the test also settles what happens to duplicates: both
    // entries are kept, in the order of the online list.
    for (const char *id : { "en-GB-a", "sv-b", "en-GB-a" }) {
        auto v = std::make_shared<TTSVoice>();
        v->voiceID = QString::fromUtf8(id);
        v->voiceType = VoiceTypes::Sonwell;
        online.push_back(v);
    }
    // The platform makes a new online object at every load: keep this one.
    const auto kept = facets::speechEngines(main()).sonwell;
    fake->keptSonwell = kept;
    // "EN-gb-A" differs from "en-GB-a" in letter case and must still match. "nobody" matches
    // nothing and adds nothing, and "sv-b" was not chosen. That leaves entries 0 and 2.
    fake->chosenOnline = QStringList { QStringLiteral("EN-gb-A"), QStringLiteral("nobody") };
    facets::voiceSelection(main()).LoadVoices(QString());
    ASSERT_EQ(facets::voiceSelection(main()).ttsVoiceList.size(), 2u);
    // Compares the pointers: the voice list shares the online objects and does not copy them.
    EXPECT_EQ(facets::voiceSelection(main()).ttsVoiceList[0], online[0]);
    EXPECT_EQ(facets::voiceSelection(main()).ttsVoiceList[1], online[2]);
    // Nothing stored (a first run): no online voice and no failure line.
    fake->chosenOnline = std::nullopt;
    facets::voiceSelection(main()).LoadVoices(QString());
    EXPECT_TRUE(facets::voiceSelection(main()).ttsVoiceList.empty());
    EXPECT_FALSE(log().lines().join(QLatin1Char('\n')).contains(QStringLiteral("(Sonwell) Error")));
}

// Offered when the online voice cannot reach its service: the system's voice of the language
// (the voice the loading gives a user who chose none), never an online voice whose row begins
// with that voice's name; with no system voice listed the online voice stays and it is logged.
TEST_F(VoiceSelectionTest, UseSystemVoiceLeavesTheOnlineVoiceForTheLanguagesSystemVoice)
{
    // The reference serves all cases, as the facet outlives the loop. Each case loads twice: once
    // without online voices to learn which system voice is right, then with the online voice
    // listed and made current.
    VoiceSelectionFacet &voices = facets::voiceSelection(main());
    const QString gb = voices.GetLocalisedLanguageName(QStringLiteral("engb"));
    const struct
    {
        const char *what;
        std::vector<SystemVoiceAttributes> system;
        const char *onlineName;
    } cases[] = {
        { "the language's own system voice",
            { systemVoice("com.apple.voice.compact.en-GB.Kate", "Kate", "en_GB"),
                systemVoice("com.apple.voice.compact.en-GB.Daniel", "Daniel", "en_GB") },
            "Ellis" },
        { "an online voice with the system voice's name",
            { systemVoice("com.apple.voice.compact.en-GB.Kate", "Kate", "en_GB") }, "Daniel" },
        { "no system voice", {}, "Ellis" },
    };
    for (const auto &c : cases) {
        // What the loading gives a first run, without online voices: the oracle.
        fake->systemVoices = c.system;
        // Undoes what the previous case set up. Without this the kept online object and the chosen
        // identifier would still be there, and the load meant to show only system voices would
        // list the online voice.
        fake->chosenOnline = std::nullopt;
        fake->keptSonwell = nullptr;
        voices.LoadVoices(QString());
        QString expected;
        if (!c.system.empty()) {
            const int row = popup().SelectedRowIndex();
            ASSERT_GE(row, 0) << c.what;
            // Follows the row's tag into the voice list, since the position of a row is not the
            // index of its voice once separators are in between. Without system voices the
            // expected identifier stays empty and is not compared.
            expected = voices.ttsVoiceList[popup().RowTagAt(row).toULongLong()]->voiceID;
        }
        // The online voice listed and current.
        ASSERT_TRUE(facets::speechEngines(main()).sonwell) << c.what;
        auto &online = facets::speechEngines(main()).sonwell->GetVoiceList();
        online.clear();
        // Built by hand with every member the row needs. makeCurrent finds the row by displayName,
        // so the pop-up has to show this very text.
        auto v = std::make_shared<TTSVoice>();
        v->voiceID = QStringLiteral("en-GB-online");
        v->voiceName = QString::fromUtf8(c.onlineName);
        v->voiceType = VoiceTypes::Sonwell;
        v->languageName = gb;
        v->displayName = v->voiceName + QStringLiteral(" (Online) - ") + gb;
        online.push_back(v);
        fake->keptSonwell = facets::speechEngines(main()).sonwell;
        fake->chosenOnline = QStringList { v->voiceID };
        voices.LoadVoices(QString());
        makeCurrent(v->displayName);
        // Shows that the starting point is reached: the online voice is in use, so what follows is
        // UseSystemVoice moving away from it.
        ASSERT_EQ(voices.currentVoice, v) << c.what;
        // Earlier loads may have logged lines of their own; after this, a failure line can only
        // come from UseSystemVoice.
        log().clear();

        voices.UseSystemVoice();
        ASSERT_TRUE(voices.currentVoice) << c.what;
        if (c.system.empty()) {
            EXPECT_EQ(voices.currentVoice, v) << c.what;
            EXPECT_TRUE(log()
                            .lines()
                            .join(QLatin1Char('\n'))
                            .contains(QStringLiteral("frmMain.UseSystemVoice Error (")))
                << c.what;
            continue;
        }
        // Type, identifier and selected row are checked together, because a voice made current
        // without moving the pop-up would leave the two telling the user different things.
        EXPECT_EQ(voices.currentVoice->voiceType, VoiceTypes::Apple) << c.what;
        EXPECT_EQ(voices.currentVoice->voiceID, expected) << c.what;
        EXPECT_EQ(popup().SelectedRowText(), voices.currentVoice->displayName) << c.what;
    }
}

TEST_F(VoiceSelectionTest, ProfileSwitchOnlySelects)
{
    fake->systemVoices = { systemVoice("com.apple.voice.compact.en-GB.Kate", "Kate", "en_GB"),
        systemVoice("com.apple.voice.compact.en-GB.Daniel", "Daniel", "en_GB") };
    facets::voiceSelection(main()).LoadVoices(QStringLiteral("Kate"));
    const QStringList before = rows();
    // With no system voices left, a load that rebuilt the list would come out empty. Unchanged
    // rows therefore prove that switching the profile only moves the selection within the list
    // already there.
    fake->systemVoices.clear();
    fake->calls.clear();
    facets::languages(main()).switchingLanguageProfiles = true;
    facets::voiceSelection(main()).LoadVoices(QStringLiteral("Daniel"));
    // Put back right after the load, since the flag changes how the following loads and selections
    // behave.
    facets::languages(main()).switchingLanguageProfiles = false;
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(facets::voiceSelection(main()).ttsVoiceList.size(), 2u);
    EXPECT_TRUE(popup().SelectedRowText().startsWith(QStringLiteral("Daniel")));
    EXPECT_FALSE(fake->calls.contains(QStringLiteral("new Cerence")));
}

// The plug-in's shared controller follows the newest object: a new engine object made while
// the old one still lives would lose its events when the old one goes.
TEST_F(VoiceSelectionTest, TheEngineIsReleasedBeforeItsReplacementIsMade)
{
    facets::voiceSelection(main()).LoadVoices(QString());
    // Weak pointers watch the first engines without extending their lives; a shared pointer held
    // by the test would itself keep them from being released.
    const std::weak_ptr<MyCerenceClass> first = facets::voiceSelection(main()).cerence;
    const std::weak_ptr<MyCereProcClass> firstCereProc = facets::voiceSelection(main()).cereproc;
    // If the engine had never been stored, the checks for expiry below would pass without proving
    // anything.
    ASSERT_FALSE(first.expired());
    facets::voiceSelection(main()).LoadVoices(QString());
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(firstCereProc.expired());
    // That the old engines are gone afterwards does not tell whether they went before or after the
    // new ones were made. The recorder looks at the moment of creation, and that settles the
    // order.
    EXPECT_FALSE(fake->oldEngineAliveAtCreation);
    EXPECT_TRUE(facets::voiceSelection(main()).cerence);
}

TEST_F(VoiceSelectionTest, MakingAVoiceCurrentCallsItsEngine)
{
    makeVoiceFolders();
    fake->cerenceLanguages = { { { QStringLiteral("Isabela"), QStringLiteral("pt-BR"), {} },
        { QStringLiteral("Karen"), QStringLiteral("en-AU"), {} },
        { QStringLiteral("Tom"), QStringLiteral("en-US"), {} } } };
    fake->acapelaVoices
        = { { QStringLiteral("Rosie"), QStringLiteral("en-GB"), QStringLiteral("enu_rosie_22k") } };
    fake->cereprocVoices = { { QStringLiteral("Heather"), QStringLiteral("en-GB"), {} } };
    fake->systemVoices = { systemVoice("com.apple.voice.compact.en-GB.Kate", "Kate", "en_GB"),
        systemVoice("org.example.Other", "Other", "en_GB") };
    facets::voiceSelection(main()).LoadVoices(QString());
    // Finds the row text by voice name, so the cases need not spell out localised languages. An
    // unknown name gives an empty text, which makeCurrent then reports as a missing row.
    const auto display = [&](const char *name) {
        for (const auto &v : facets::voiceSelection(main()).ttsVoiceList)
            if (v->voiceName == QString::fromUtf8(name))
                return v->displayName;
        return QString();
    };
    const QString folder = QStringLiteral("Cerence Voices");
    struct Case
    {
        const char *voice;
        QStringList calls;
        int minimum;
        int maximum;
    };
    // The three Cerence voices differ in the quality passed to Init: pro, premium and high. The
    // engine is closed before it is started with another voice, and the rate comes last because it
    // applies to the voice just set. The rate is 306 since 180 * 17 / 10 = 306, while Acapela
    // receives 100 for the same slider. Only the system voice of type Other leaves the slider its
    // wide range.
    const Case cases[] = {
        { "Isabela",
            { QStringLiteral("Cerence Close"),
                QStringLiteral("Cerence Init Isabela embedded-pro ") + folder,
                QStringLiteral("Cerence SetRate 306") },
            90, 270 },
        { "Karen",
            { QStringLiteral("Cerence Close"),
                QStringLiteral("Cerence Init Karen embedded-premium ") + folder,
                QStringLiteral("Cerence SetRate 306") },
            90, 270 },
        { "Tom",
            { QStringLiteral("Cerence Close"),
                QStringLiteral("Cerence Init Tom embedded-high ") + folder,
                QStringLiteral("Cerence SetRate 306") },
            90, 270 },
        { "Rosie",
            { QStringLiteral("Acapela SetVoiceUsingID enu_rosie_22k"),
                QStringLiteral("Acapela SetRate 100") },
            90, 270 },
        { "Heather",
            { QStringLiteral("CereProc SetVoice Heather"), QStringLiteral("CereProc SetRate 180") },
            90, 270 },
        { "Kate",
            { QStringLiteral("System setVoice com.apple.voice.compact.en-GB.Kate"),
                QStringLiteral("System Rate 180.0") },
            90, 270 },
        { "Other",
            { QStringLiteral("System setVoice org.example.Other"),
                QStringLiteral("System Rate 180.0") },
            55, 305 },
    };
    for (const Case &c : cases) {
        // The voice of the previous case may have narrowed the range, so each case has to begin
        // again from 55 to 305; otherwise the wide range expected for Other could not be seen.
        slider().setMinimumValue(55);
        slider().setMaximumValue(305);
        slider().setValue(180);
        makeCurrent(display(c.voice));
        // The whole list is compared, so a second Init, a call to another engine or a wrong order
        // fails the case.
        EXPECT_EQ(fake->calls, c.calls) << c.voice;
        EXPECT_EQ(slider().MinimumValue(), c.minimum) << c.voice;
        EXPECT_EQ(slider().MaximumValue(), c.maximum) << c.voice;
        ASSERT_TRUE(facets::voiceSelection(main()).currentVoice);
        EXPECT_EQ(
            facets::voiceSelection(main()).currentVoice->voiceName, QString::fromUtf8(c.voice));
        EXPECT_EQ(facets::voiceSelection(main()).currentVoiceNameIndex, popup().SelectedRowIndex());
    }
    // The synthesizer was made once, at load, and is reused.
    EXPECT_FALSE(fake->calls.contains(QStringLiteral("new synthesizer")));
}

TEST_F(VoiceSelectionTest, RateConversionPerEngine)
{
    struct Case
    {
        VoiceTypes type;
        std::int64_t rate;
        const char *call;
    };
    // The speeds are the ends and the middle of the slider's narrow range. Sonwell's scale runs
    // from 0 to 99 over 90 to 270; at 180, halfway, the result is 49.5 cut to 49. CereProc and the
    // system synthesizer take the rate as it is.
    const Case cases[] = { { VoiceTypes::Cerence, 90, "Cerence SetRate 153" },
        { VoiceTypes::Cerence, 270, "Cerence SetRate 459" },
        { VoiceTypes::Acapela, 90, "Acapela SetRate 50" },
        { VoiceTypes::Acapela, 270, "Acapela SetRate 150" },
        { VoiceTypes::CereProc, 270, "CereProc SetRate 270" },
        { VoiceTypes::Sonwell, 90, "Sonwell SetRate 0" },
        { VoiceTypes::Sonwell, 180, "Sonwell SetRate 49" },
        { VoiceTypes::Sonwell, 270, "Sonwell SetRate 99" },
        { VoiceTypes::Apple, 180, "System Rate 180.0" },
        { VoiceTypes::Other, 55, "System Rate 55.0" },
        { VoiceTypes::Other, 305, "System Rate 305.0" } };
    fake->online = true;
    facets::voiceSelection(main()).LoadVoices(QString());
    // No voice folders were made, so the load creates no Acapela object. It is put in by hand
    // because the Acapela cases need an engine to call.
    facets::voiceSelection(main()).acapela = std::make_shared<MyAcapelaClass>(fake->host);
    ASSERT_TRUE(facets::speechEngines(main()).sonwell);
    for (const Case &c : cases) {
        // A bare voice with just its type is enough here, which shows that the conversion depends
        // on the type and not on a name or identifier.
        facets::voiceSelection(main()).currentVoice = std::make_shared<TTSVoice>();
        facets::voiceSelection(main()).currentVoice->voiceType = c.type;
        fake->calls.clear();
        facets::voiceSelection(main()).SetVoiceRate(c.rate);
        EXPECT_EQ(fake->calls, QStringList { QString::fromUtf8(c.call) }) << c.call;
    }
    // Exact for every rate of the slider's widest range.
    for (std::int64_t r = 0; r <= 400; ++r) {
        facets::voiceSelection(main()).currentVoice->voiceType = VoiceTypes::Cerence;
        fake->calls.clear();
        facets::voiceSelection(main()).SetVoiceRate(r);
        // The expected value uses whole-number division: 91 gives 1547 / 10 = 154. Multiplying by
        // 1.7 in floating point may land just below a whole number and lose one when cut. value(0)
        // gives an empty text if nothing was called, so a missing call fails the comparison
        // without an invalid access.
        EXPECT_EQ(fake->calls.value(0), QStringLiteral("Cerence SetRate %1").arg(r * 17 / 10));
    }
    // No synthesizer yet: the failure line, and no rate set.
    facets::voiceSelection(main()).nssp.reset();
    facets::voiceSelection(main()).currentVoice->voiceType = VoiceTypes::Apple;
    fake->calls.clear();
    facets::voiceSelection(main()).SetVoiceRate(180);
    EXPECT_TRUE(fake->calls.isEmpty());
    EXPECT_TRUE(log()
                    .lines()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("frmMain.SetVoiceRate Error (")));
}

TEST_F(VoiceSelectionTest, SpeedSliderShowsAndAppliesTheRate)
{
    fake->systemVoices = { systemVoice("com.apple.voice.compact.en-GB.Kate", "Kate", "en_GB") };
    facets::voiceSelection(main()).LoadVoices(QString());
    makeCurrent(
        QStringLiteral("Kate - ") + facets::voiceSelection(main()).ttsVoiceList[0]->languageName);
    struct Case
    {
        bool loading;
        bool switching;
        int value;
        bool applied;
    };
    // Loading stops the rate from reaching the synthesizer, switching profiles does not, and the
    // label follows the slider in all three cases. The values differ from each other and from the
    // starting 180, so each assignment is a real change that raises the slider's event.
    const Case cases[]
        = { { true, false, 200, false }, { false, true, 210, true }, { false, false, 220, true } };
    for (const Case &c : cases) {
        facets::launch(main()).loading = c.loading;
        facets::languages(main()).switchingLanguageProfiles = c.switching;
        fake->calls.clear();
        // The slider's own event reaches the handler.
        slider().setValue(c.value);
        EXPECT_EQ(facets::speechControls(main()).lblSpeedValue.Text(),
            QStringLiteral("%1 wpm").arg(c.value));
        EXPECT_EQ(fake->calls.contains(QStringLiteral("System Rate %1.0").arg(c.value)), c.applied)
            << c.value;
    }
    facets::launch(main()).loading = false;
    facets::languages(main()).switchingLanguageProfiles = false;
}

TEST_F(VoiceSelectionTest, CerenceVoiceWithoutWordPositionsMovesTheHighlightToSentences)
{
    makeVoiceFolders();
    fake->cerenceLanguages = { { { QStringLiteral("Kyoko"), QStringLiteral("ja"), {} },
        { QStringLiteral("Tom"), QStringLiteral("en-US"), {} } } };
    facets::voiceSelection(main()).LoadVoices(QString());
    // The row is looked up by the literal text "Japanese" further down, so this name is checked
    // first to make a different wording easy to recognise.
    ASSERT_EQ(facets::voiceSelection(main()).GetLocalisedLanguageName(QStringLiteral("ja")),
        QStringLiteral("Japanese"));
    // Both the stored highlight type and the chosen button are set to words, so that the change to
    // option 2 has something to move away from.
    facets::reading(main()).highlightType = LectavoMod::HighlightTypes::Word;
    option(0).setValue(true);
    makeCurrent(QStringLiteral("Vantra Kyoko - Japanese"));
    EXPECT_FALSE(option(0).Value());
    EXPECT_FALSE(option(1).Value());
    EXPECT_TRUE(option(2).Value());
    EXPECT_FALSE(option(0).Enabled());
    EXPECT_FALSE(option(1).Enabled());
    // The two voices are sorted by language name, so Tom is at one end of the list or the other.
    // Looking at both ends avoids relying on how the languages sort.
    makeCurrent(
        facets::voiceSelection(main()).ttsVoiceList.back()->voiceName == QStringLiteral("Tom")
            ? facets::voiceSelection(main()).ttsVoiceList.back()->displayName
            : facets::voiceSelection(main()).ttsVoiceList.front()->displayName);
    // Only the availability of the two buttons is expected to return; the test makes no claim
    // about which of them is chosen afterwards.
    EXPECT_TRUE(option(0).Enabled());
    EXPECT_TRUE(option(1).Enabled());
}

TEST_F(VoiceSelectionTest, TagOutsideTheListLeavesAnEmptyVoiceAndTheSlider)
{
    fake->systemVoices = { systemVoice("com.apple.voice.compact.en-GB.Kate", "Kate", "en_GB") };
    facets::voiceSelection(main()).LoadVoices(QString());
    // One voice is listed, so index 0 is the only valid tag and 7 points outside the list.
    popup().setRowTagAt(0, QVariant::fromValue(qlonglong(7)));
    popup().setSelectedRowIndex(0);
    // The load selected Kate and may have raised the minimum to 90. Setting it back to 55 makes
    // visible that the failing call leaves the slider alone, as a voice made current properly
    // would raise it again.
    slider().setMinimumValue(55);
    facets::voiceSelection(main()).SetNewVoice();
    // A voice object exists but is empty: the former voice is not kept when the tag leads nowhere,
    // so code reading currentVoice afterwards finds no identifier in it.
    ASSERT_TRUE(facets::voiceSelection(main()).currentVoice);
    EXPECT_TRUE(facets::voiceSelection(main()).currentVoice->voiceID.isEmpty());
    EXPECT_EQ(slider().MinimumValue(), 55);
    EXPECT_TRUE(log()
                    .lines()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("frmMain.SetNewVoice Error (")));
}

TEST_F(VoiceSelectionTest, ResetEverySixthLetterEcho)
{
    fake->systemVoices = { systemVoice("com.apple.voice.compact.en-GB.Kate", "Kate", "en_GB") };
    facets::voiceSelection(main()).LoadVoices(QString());
    makeCurrent(
        QStringLiteral("Kate - ") + facets::voiceSelection(main()).ttsVoiceList[0]->languageName);
    // The status of echoing single typed letters is what makes the calls below count towards a
    // reset.
    facets::speaking(main()).currentVoiceStatus = LectavoMod::VoiceStatus::TypingEchoLetter;
    fake->calls.clear();
    // Five calls only raise the counter; the sixth does the work and sets it back to 0. The empty
    // call list shows that nothing reaches the synthesizer before then.
    for (int i = 0; i < 5; ++i)
        facets::voiceSelection(main()).ResetVoice();
    EXPECT_EQ(facets::voiceSelection(main()).voiceResetCount, 5);
    EXPECT_TRUE(fake->calls.isEmpty());
    // Needed for the "System stop" line at the head of the expected list; the recorder otherwise
    // answers that nothing is being spoken.
    fake->speaking = true;
    // Holding on to the old synthesizer makes the comparison reliable: if it were freed, the new
    // object could be given the same address and look unchanged.
    const auto old = facets::voiceSelection(main()).nssp;
    facets::voiceSelection(main()).ResetVoice();
    EXPECT_EQ(facets::voiceSelection(main()).voiceResetCount, 0);
    EXPECT_NE(facets::voiceSelection(main()).nssp, old);
    const QStringList expected { QStringLiteral("System stop"),
        QStringLiteral("System setVoice com.apple.ttsbundle.siri_Aaron_en-US_compact"),
        QStringLiteral("new synthesizer"),
        QStringLiteral("System setVoice com.apple.voice.compact.en-GB.Kate"),
        QStringLiteral("System Rate 180.0") };
    // The order is the point: the old synthesizer is stopped and moved to another voice first,
    // then the new one is made and given Kate and the rate. A new synthesizer does not know
    // either, so both must be set again.
    EXPECT_EQ(fake->calls, expected);
    // Any other voice: nothing, the count kept.
    facets::voiceSelection(main()).voiceResetCount = 3;
    facets::voiceSelection(main()).currentVoice->voiceType = VoiceTypes::Other;
    fake->calls.clear();
    facets::voiceSelection(main()).ResetVoice();
    EXPECT_EQ(facets::voiceSelection(main()).voiceResetCount, 3);
    EXPECT_TRUE(fake->calls.isEmpty());
}

}  // namespace

namespace {

// The program's own form reads the user defaults: nothing of its own registered, then the
// exclusions and compact flag the settings register until the user changes them, and no
// chosen online voices until some are stored.
TEST_F(VoiceSelectionTest, UserDefaultsOfTheVoiceList)
{
    // Clears stored preferences first, so that the two checks below see a state in which nothing
    // was registered or saved.
    macos::NSUserDefaultsMBS::resetAll();
    // The program's own platform and not the recorder: its answers come from the user defaults,
    // which the rest of this test writes.
    VoicePlatform real;
    EXPECT_FALSE(real.excludedVoices());
    EXPECT_FALSE(real.showCompactVoices());
    // The settings facet must have its preferences before it can register the defaults in them, so
    // this comes before LoadDefaultSettings.
    facets::settingsLoading(main()).userPrefs = macos::NSUserDefaultsMBS::standardUserDefaults();
    GlobalMod::state().appLanguage = QStringLiteral("en-GB");
    facets::settingsStoring(main()).LoadDefaultSettings();
    const std::optional<QStringList> names = real.excludedVoices();
    ASSERT_TRUE(names);
    // The size and both ends are checked, 32 being the last index of 33 names, so a name lost or
    // added at either end is noticed.
    EXPECT_EQ(names->size(), 33);
    EXPECT_EQ(names->value(0), QStringLiteral("Albert"));
    EXPECT_EQ(names->value(32), QStringLiteral("Wobble"));
    EXPECT_TRUE(real.showCompactVoices());
    EXPECT_FALSE(real.selectedOnlineVoices());
    // A stored value has to win over the registered default from here on, for the names as well as
    // for the compact flag.
    real.setExcludedVoices({ QStringLiteral("Daniel") });
    real.setShowCompactVoices(false);
    macos::NSUserDefaultsMBS::standardUserDefaults()->setStringArrayValue(
        QStringLiteral("SelectedOnlineVoices"), { QStringLiteral("en-GB-x") });
    // Comparing the optional directly with a list also covers a missing value, which is unequal to
    // any list, so there is no need to unwrap it first.
    EXPECT_EQ(real.excludedVoices(), QStringList { QStringLiteral("Daniel") });
    EXPECT_FALSE(real.showCompactVoices());
    EXPECT_EQ(real.selectedOnlineVoices(), QStringList { QStringLiteral("en-GB-x") });
}

// The pop-up's selection and the voice-management commands, with the usage events, the voice
// windows' openings (their log lines) and the script host recorded.
class VoicePopupSelectionTest : public VoiceSelectionTest
{
protected:
    void SetUp() override
    {
        // The base fixture must run first, since it starts the app and puts in the recorder that
        // the lines below configure.
        VoiceSelectionTest::SetUp();
        // A development build logs every line, the voice windows' openings among them.
        app->StageCode = 0;
        GlobalMod::state().canUseGA = true;
        // Every usage event is kept in memory along with the number of log lines at that moment.
        // This count lets a test tell whether an event was sent before or after a window opened,
        // as the two are recorded in different places.
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back({ e, static_cast<int>(log().lines().size()) });
        });
        auto host = std::make_unique<macos::RecordingScriptHost>();
        // The shared record is fetched before the host is handed over below; afterwards host is
        // empty, and the record is the test's only way to see what scripts were compiled or run.
        scripts = host->sharedRecord();
        // Answers 0 to every request and writes down whose permission was asked, so a test can
        // require that nobody was asked.
        scripts->permission = [this](const QString &bundleIdentifier) {
            permissions << bundleIdentifier;
            return 0;
        };
        macos::setScriptHost(std::move(host));
        fake->systemVoices = {
            systemVoice("com.apple.voice.premium.en-GB.Kate", "Kate", "en_GB"),
            systemVoice("com.apple.voice.premium.en-GB.Oliver", "Oliver", "en_GB"),
        };
        // While the flag is set, the pop-up's selection neither makes a voice current nor sends an
        // event, so Kate is made current by the explicit call. Tests thus begin with Kate in use
        // and an empty event list, and the first event they see is their own.
        facets::launch(main()).loading = true;
        facets::voiceSelection(main()).LoadVoices(QStringLiteral("Kate"));
        facets::voiceSelection(main()).SetNewVoice();
        facets::launch(main()).loading = false;
        ASSERT_EQ(facets::voiceSelection(main()).currentVoice->voiceName, QStringLiteral("Kate"));
        // The preparation called the synthesizer and wrote log lines of its own; with both
        // cleared, what a test finds later was caused by its own steps.
        fake->calls.clear();
        log().clear();
    }
    // Matches by the beginning of the row, so a test can say "Oliver" without the language. A miss
    // uses ADD_FAILURE because the ASSERT macros can only return from a function without a result;
    // the caller gets -1.
    int rowOf(const QString &start) const
    {
        for (int i = 0; i < popup().RowCount(); ++i)
            if (popup().RowTextAt(i).startsWith(start))
                return i;
        ADD_FAILURE() << "no row " << start.toStdString();
        return -1;
    }
    // Looks for the complete line, not a part of it, and gives -1 when it was never logged. Tests
    // use the index to compare the order of happenings.
    int logIndexOf(const QString &line) { return static_cast<int>(log().lines().indexOf(line)); }
    void setOnline(bool online)
    {
        GlobalMod::state().onlineAnswer.reset();  // no answer kept from before
        // The flag is captured by value because the responder is called long after this function
        // has returned. Offline is expressed as no answer at all, not as an answer with no flags.
        macos::setReachabilityResponder([online](const QString &) {
            return online ? std::optional<std::uint32_t>(macos::ReachabilityFlags::Reachable)
                          : std::nullopt;
        });
    }

    struct Sent
    {
        GoogleAnalyticsMod::UsageEvent event;
        int logLines;  // lines logged before it was sent
    };
    std::vector<Sent> events;
    std::shared_ptr<macos::RecordingScriptHost::Record> scripts;
    QStringList permissions;
};

TEST_F(VoicePopupSelectionTest, AVoiceRowMakesItsVoiceCurrentAndReportsIt)
{
    // chooseRow acts like the user and goes through the pop-up's handler, which is the road tested
    // here; makeCurrent would call SetNewVoice directly.
    popup().chooseRow(rowOf(QStringLiteral("Oliver")));
    EXPECT_EQ(facets::voiceSelection(main()).currentVoice->voiceName, QStringLiteral("Oliver"));
    EXPECT_TRUE(fake->calls.contains(
        QStringLiteral("System setVoice com.apple.voice.premium.en-GB.Oliver")));
    EXPECT_EQ(
        facets::voiceSelection(main()).currentVoiceNameIndex, rowOf(QStringLiteral("Oliver")));
    ASSERT_EQ(events.size(), 1u);
    const GoogleAnalyticsMod::UsageEvent &e = events[0].event;
    EXPECT_EQ(e.name, QStringLiteral("SelectedVoiceChanged"));
    EXPECT_EQ(e.category, QStringLiteral("Settings"));
    EXPECT_EQ(e.feature, QStringLiteral("NA"));
    // The keys are compared as a list, so their order and the absence of further parameters are
    // part of the expectation.
    EXPECT_EQ(e.parameters.Keys(),
        (QStringList { QStringLiteral("speech_voice"), QStringLiteral("speech_voice_type"),
            QStringLiteral("speech_rate") }));
    EXPECT_EQ(
        e.parameters.Value(QStringLiteral("speech_voice")).toString(), QStringLiteral("Oliver"));
    // The system synthesizer's voices are reported as this system's.
    EXPECT_EQ(e.parameters.Value(QStringLiteral("speech_voice_type")).toString(),
        QStringLiteral("System"));
    EXPECT_EQ(e.parameters.Value(QStringLiteral("speech_rate")).toInt(), 180);

    // A hidden slider leaves the rate out.
    slider().setVisible(false);
    popup().chooseRow(rowOf(QStringLiteral("Kate")));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].event.parameters.Keys(),
        (QStringList { QStringLiteral("speech_voice"), QStringLiteral("speech_voice_type") }));
    EXPECT_EQ(events[1].event.parameters.Value(QStringLiteral("speech_voice")).toString(),
        QStringLiteral("Kate"));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// After the voice windows changed the voices, the loading's selection of the row makes its
// voice current through the pop-up's handler.
TEST_F(VoicePopupSelectionTest, AReloadOutsideTheStartMakesTheSelectedVoiceCurrent)
{
    facets::voiceSelection(main()).LoadVoices(QStringLiteral("Oliver"));
    EXPECT_EQ(popup().SelectedRowIndex(), rowOf(QStringLiteral("Oliver")));
    EXPECT_EQ(facets::voiceSelection(main()).currentVoice->voiceName, QStringLiteral("Oliver"));
    EXPECT_TRUE(fake->calls.contains(
        QStringLiteral("System setVoice com.apple.voice.premium.en-GB.Oliver")));
    // Exactly one event, although the load both rebuilds the rows and selects one: filling the
    // pop-up must not be reported as a change of voice.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event.parameters.Value(QStringLiteral("speech_voice")).toString(),
        QStringLiteral("Oliver"));
}

TEST_F(VoicePopupSelectionTest, NothingHappensWhileLoadingOrSwitchingProfiles)
{
    for (const bool switching : { false, true }) {
        SCOPED_TRACE(switching ? "switching" : "loading");
        // Just one of the two flags is set in each pass, so each has to suffice alone.
        facets::launch(main()).loading = !switching;
        facets::languages(main()).switchingLanguageProfiles = switching;
        // The first pass moves from Kate to Oliver and the second back again, so both are real
        // changes of the selection. The pop-up follows, while the voice in use stays Kate.
        const int row = rowOf(switching ? QStringLiteral("Kate") : QStringLiteral("Oliver"));
        popup().chooseRow(row);
        EXPECT_EQ(popup().SelectedRowIndex(), row);
        EXPECT_EQ(facets::voiceSelection(main()).currentVoice->voiceName, QStringLiteral("Kate"));
        EXPECT_TRUE(fake->calls.isEmpty()) << fake->calls.join('\n').toStdString();
        EXPECT_TRUE(events.empty());
    }
    // A management row is not acted on either.
    popup().chooseRow(rowOf(QStringLiteral("Get more online voices")));
    EXPECT_EQ(logIndexOf(QStringLiteral("frmOnlineVoices opened")), -1);
    facets::launch(main()).loading = false;
    facets::languages(main()).switchingLanguageProfiles = false;
}

TEST_F(VoicePopupSelectionTest, TheOnlineVoicesRowGoesBackToTheVoiceAndOpensTheWindow)
{
    // Set so that the check at the end can see the command hide the settings.
    facets::settingsWindow(main()).settingsShown = true;
    popup().chooseRow(rowOf(QStringLiteral("Get more online voices")));
    EXPECT_EQ(popup().SelectedRowIndex(), rowOf(QStringLiteral("Kate")));
    EXPECT_EQ(facets::voiceSelection(main()).currentVoice->voiceName, QStringLiteral("Kate"));
    // The pop-up's return to the voice in use makes it current again and reports it, before
    // the window opens.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event.parameters.Value(QStringLiteral("speech_voice")).toString(),
        QStringLiteral("Kate"));
    const int opened = logIndexOf(QStringLiteral("frmOnlineVoices opened"));
    ASSERT_GE(opened, 0);
    // An event sent after three log lines has logLines 3, and a line written later has index 3 or
    // more. The comparison therefore holds only if the event went out before the window opened.
    EXPECT_GE(opened, events[0].logLines);
    EXPECT_FALSE(facets::settingsWindow(main()).settingsShown);
    EXPECT_TRUE(scripts->compiled.isEmpty());
}

// The desktop has no settings for espeak-ng's voices: nothing offers more system voices, and
// the command, reached by any road, runs no script and opens nothing.
TEST_F(VoicePopupSelectionTest, NothingOffersToManageTheSystemVoices)
{
    for (int i = 0; i < popup().RowCount(); ++i)
        EXPECT_NE(popup().RowTextAt(i), App::strDownloadMoreAppleVoices());
    facets::settingsWindow(main()).settingsShown = true;
    // Called directly because no row leads to it; the command has to hold back by itself and not
    // rely on being unreachable.
    facets::voiceSelection(main()).ManageAppleVoices();
    EXPECT_TRUE(scripts->compiled.isEmpty());
    EXPECT_EQ(scripts->runs, 0);
    EXPECT_TRUE(permissions.isEmpty());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(facets::settingsWindow(main()).settingsShown);
    // The whole log is compared: one line explaining why nothing happened, and no failure beside
    // it.
    EXPECT_EQ(log().lines(),
        QStringList { QStringLiteral(
            "frmMain.ManageAppleVoices: the desktop has no settings for the system voices") });
}

TEST_F(VoicePopupSelectionTest, AManagementTextWhoseMenuItemIsHiddenIsNoManagementRow)
{
    // Whether a row counts as a management row depends on the menu item being visible and not on
    // its text alone. The row itself is still there, since the pop-up is not rebuilt.
    App::shared().menu().setVisible(QStringLiteral("mnuManageOnlineVoices"), false);
    log().clear();
    popup().chooseRow(rowOf(QStringLiteral("Get more online voices")));
    // Taken for a voice row: it has no voice, so making it current fails.
    EXPECT_EQ(popup().SelectedRowIndex(), rowOf(QStringLiteral("Get more online voices")));
    ASSERT_FALSE(log().failures().isEmpty());
    EXPECT_TRUE(log().failures()[0].startsWith(QStringLiteral("frmMain.SetNewVoice Error (")))
        << log().failures()[0].toStdString();
    EXPECT_EQ(logIndexOf(QStringLiteral("frmOnlineVoices opened")), -1);
    EXPECT_TRUE(scripts->compiled.isEmpty());
}

TEST_F(VoicePopupSelectionTest, ManagingVoicesOpensTheWindowsItShould)
{
    // Stands for an installed engine voice. The fixture itself has only system voices, which do
    // not count for the installed-voices window.
    auto engineVoice = std::make_shared<TTSVoice>();
    engineVoice->voiceType = VoiceTypes::Cerence;
    struct Case
    {
        bool addVoices;
        bool online;
        bool engineVoices;
        bool downloads;  // the download window opens
    };
    // Downloads open when they were asked for and the computer is online, or when the
    // installed-voices window has nothing to list. Without engine voices and online, even a call
    // with addVoices false therefore opens them.
    const Case cases[] = {
        { true, false, true, false },
        { true, false, false, false },
        { true, true, true, true },
        { false, true, true, false },
        // The installed-voices window opens the downloads itself when it lists nothing.
        { false, true, false, true },
    };
    // A copy, not a reference: the loop adds the engine voice to the facet's list, and each case
    // starts again from this one.
    const auto systemVoices = facets::voiceSelection(main()).ttsVoiceList;
    // The download window asks its list of a server on this computer.
    testsupport::ThreadedLoopbackServer server([](testsupport::LoopbackHttpServer &s) {
        // The answer is a valid but empty list, enough for the window to open without depending on
        // any download being offered.
        s.on("/partner/external/voice_downloader_cerence_mac.php", [](const auto &) {
            return testsupport::LoopbackHttpServer::ok("<voices/>");
        });
    });
    // Has to happen before the first case opens the download window, which would otherwise ask the
    // address the program normally uses.
    voices::setDownloadServerForTesting(server.base());
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.addVoices << c.online << c.engineVoices);
        // Each case opens the windows afresh.
        fw::WindowInstance<frmAddVoices>::reset();
        fw::WindowInstance<frmVoices>::reset();
        setOnline(c.online);
        facets::voiceSelection(main()).ttsVoiceList = systemVoices;
        if (c.engineVoices)
            facets::voiceSelection(main()).ttsVoiceList.push_back(engineVoice);
        facets::settingsWindow(main()).settingsShown = true;
        log().clear();
        facets::voiceSelection(main()).ManageVoices(c.addVoices);
        EXPECT_FALSE(facets::settingsWindow(main()).settingsShown);
        // Exactly one line, so a window opened twice fails as much as one not opened at all.
        EXPECT_EQ(log().lines().filter(QStringLiteral("frmVoices opened")).size(), 1);
        EXPECT_EQ(log().lines().contains(QStringLiteral("frmAddVoices opened")), c.downloads);
        // Offline the download window is not even tried: it would only say it cannot work.
        EXPECT_FALSE(log().lines().contains(QStringLiteral("frmAddVoices closed: offline")));
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
    }
}

TEST_F(VoicePopupSelectionTest, MakingAVoiceCurrentClosesTheScreenshotReader)
{
    OcravoMod::state().screenshotReaderWindowShowing = true;
    // A voice that cannot be made current leaves the reader open.
    popup().setRowTagAt(rowOf(QStringLiteral("Oliver")), QVariant::fromValue(qlonglong(99)));
    popup().chooseRow(rowOf(QStringLiteral("Oliver")));
    EXPECT_TRUE(OcravoMod::state().screenshotReaderWindowShowing);
    // The previous choice left an empty voice current, so this also shows that a valid row
    // restores normal use afterwards.
    popup().chooseRow(rowOf(QStringLiteral("Kate")));
    EXPECT_FALSE(OcravoMod::state().screenshotReaderWindowShowing);
    EXPECT_EQ(facets::voiceSelection(main()).currentVoice->voiceName, QStringLiteral("Kate"));
}

}  // namespace
