// The voice record's type word and sort, the language names of the voice list, the online voice
// list read from "OnlineVoices.xml", and the system voice's events reaching the main window.
#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "platform/framework/SpecialFolder.h"
#include "reading/EngineClasses.h"
#include "reading/SonwellMod.h"
#include "reading/SpeechEventsFacet.h"
#include "reading/VoiceSelectionFacet.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Event = SpeechEventsFacet::SpeechEvent;

TEST(VoiceRecord, TypeWords)
{
    // Values 0 to 5 each have a word. 7 and -1 lie outside them and must fall back to "Not set"
    // instead of failing.
    const std::vector<std::pair<std::int64_t, const char *>> cases { { 0, "Apple" },
        { 1, "Acapela" }, { 2, "Cerence" }, { 3, "CereProc" }, { 4, "Sonwell" }, { 5, "Other" },
        { 7, "Not set" }, { -1, "Not set" } };
    for (const auto &[value, word] : cases) {
        TTSVoice v;
        v.voiceType = static_cast<VoiceTypes>(value);
        EXPECT_EQ(v.GetVoiceTypeString(), QString::fromLatin1(word)) << value;
    }
    // A record that nobody has filled in reads as type 0, not as "Not set".
    EXPECT_EQ(TTSVoice {}.GetVoiceTypeString(), QStringLiteral("Apple"));
}

TEST(VoiceRecord, SortByLanguageThenNameIgnoringCase)
{
    const auto voice = [](const char *language, const char *name) {
        TTSVoice v;
        v.languageName = QString::fromUtf8(language);
        v.voiceName = QString::fromUtf8(name);
        return v;
    };
    // "english" and "English" count as equal, so the names decide between a and b: "Zed" comes
    // after "amy", hence a positive result. A comparison by language alone would give 0 here.
    const TTSVoice a = voice("english", "Zed");
    const TTSVoice b = voice("English", "amy");
    const TTSVoice c = voice("", "Zz");
    const TTSVoice d = voice("Swedish", "Alva");
    EXPECT_GT(TTSVoice::SortByLanguage(&a, &b), 0);
    EXPECT_LT(TTSVoice::SortByLanguage(&b, &a), 0);
    // An empty language sorts before the others, although the name "Zz" would come last: the
    // language outranks the name.
    EXPECT_LT(TTSVoice::SortByLanguage(&c, &a), 0);
    EXPECT_LT(TTSVoice::SortByLanguage(&a, &d), 0);
    EXPECT_EQ(TTSVoice::SortByLanguage(&a, &a), 0);
}

// Starts the program for each test, collects the main window's speech events, and can place a
// voice list where the program looks for one.
class VoiceRecordAppTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        startApp();
        // Can be attached only after startApp(), since it belongs to the main window. The events
        // are copied, so they can be examined after the callback has returned.
        facets::speechEvents(main()).speechEventObserver = [this](const Event &e) {
            events.push_back(e);
        };
    }
    // "OnlineVoices.xml" of a bundle in the test's root.
    void writeVoices(const QByteArray &xml)
    {
        const QString resources = path(QStringLiteral("Apps/Lectavo.app/Contents/Resources"));
        ASSERT_TRUE(QDir().mkpath(resources));
        // Opening with WriteOnly replaces an earlier list, and the file is flushed and closed when
        // f goes out of scope, before the caller creates a voice object.
        QFile f(resources + QStringLiteral("/OnlineVoices.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        // Folder and name together lead the program to the bundle made above; without them the
        // file would not be found there.
        GlobalMod::state().appFolder = fw::FolderItem(path(QStringLiteral("Apps")));
        GlobalMod::state().appName = QStringLiteral("Lectavo.app");
    }
    std::vector<Event> events;
};

TEST_F(VoiceRecordAppTest, LanguageNamesByCodeOrEnglishName)
{
    // A code matches with its hyphen or without it, but not with an underscore. What matches
    // neither a code nor a name comes back unchanged, so an unknown language still has something
    // to show.
    const std::vector<std::pair<const char *, const char *>> cases {
        { "en-GB", "English (United Kingdom)" }, { "engb", "English (United Kingdom)" },
        { "en_gb", "en_gb" }, { "German", "German" }, { "de", "German" }, { "ja", "Japanese" },
        { "xx-yy", "xx-yy" }
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(facets::voiceSelection(main()).GetLocalisedLanguageName(QString::fromUtf8(in)),
            QString::fromUtf8(out))
            << in;
}

TEST_F(VoiceRecordAppTest, TheOnlineVoiceListComesFromTheFile)
{
    // Five elements stand directly under the root and four voices come out. The first of two names
    // wins, attributes are not read, a voice inside a group is skipped, and the repeated code B1
    // is kept as a voice of its own.
    writeVoices(R"(<voices>
  <voice><code>B1</code><language>en-gb</language><name>Bea</name><engines>neural</engines></voice>
  <voice><name>First</name><name>Second</name><code></code></voice>
  <voice code="X" language="sv" name="Attr"/>
  <group><voice><code>deep</code></voice></group>
  <voice><code>B1</code><language>zz</language><name>Twin</name></voice>
</voices>)");
    const auto voice = SonwellMod::MySonwellClass::create();
    const auto &list = voice->GetVoiceList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->voiceID, QStringLiteral("B1"));
    EXPECT_EQ(list[0]->languageName, QStringLiteral("English (United Kingdom)"));
    EXPECT_EQ(list[0]->displayName, QStringLiteral("Bea (Online) - English (United Kingdom)"));
    EXPECT_EQ(list[0]->engines, QStringLiteral("neural"));
    EXPECT_EQ(list[1]->voiceName, QStringLiteral("First"));
    EXPECT_TRUE(list[1]->voiceID.isEmpty());
    // The label is put together even without a language, which leaves the separator at its end.
    EXPECT_EQ(list[1]->displayName, QStringLiteral("First (Online) - "));
    EXPECT_TRUE(list[2]->voiceID.isEmpty() && list[2]->voiceName.isEmpty());
    EXPECT_EQ(list[3]->languageName, QStringLiteral("zz"));
    for (const auto &v : list)
        EXPECT_EQ(v->voiceType, VoiceTypes::Sonwell);
    // Compares addresses: the call hands out the object's own list, not a copy.
    EXPECT_EQ(&voice->GetVoiceList(), &voice->voiceList);
}

// The list shipped in the program's Resources folder, read where no bundle holds one.
TEST_F(VoiceRecordAppTest, TheShippedOnlineVoiceListIsReadAndComplete)
{
    // Removes the override of the resources folder, so the lookup has to find the folder by
    // itself. The next line makes sure the file is really there before its content is judged.
    qunsetenv("LECTAVO_RESOURCES");
    ASSERT_TRUE(fw::SpecialFolder::Resources().Child(QStringLiteral("OnlineVoices.xml")).Exists());
    const auto voice = SonwellMod::MySonwellClass::create();
    const auto &list = voice->GetVoiceList();
    ASSERT_GE(list.size(), 2u);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
    QStringList ids;
    bool british = false;
    bool swedish = false;
    for (const auto &v : list) {
        SCOPED_TRACE(v->voiceID.toStdString());
        EXPECT_FALSE(v->voiceID.isEmpty());
        EXPECT_FALSE(v->voiceName.isEmpty());
        EXPECT_FALSE(v->engines.isEmpty());
        // Every language is one the language names know.
        EXPECT_NE(v->languageName, v->languageCode);
        EXPECT_EQ(v->displayName, v->voiceName + QStringLiteral(" (Online) - ") + v->languageName);
        // Voice codes must be unique in the shipped list, although the reader itself would keep
        // duplicates.
        EXPECT_FALSE(ids.contains(v->voiceID));
        ids << v->voiceID;
        british |= v->languageCode == QStringLiteral("en-gb");
        swedish |= v->languageCode == QStringLiteral("sv");
    }
    // The two interface languages the program ships have online voices.
    EXPECT_TRUE(british);
    EXPECT_TRUE(swedish);
    // A bundle with a Resources folder of its own is read instead.
    writeVoices("<voices><voice><code>Only</code></voice></voices>");
    // A new object is needed, because the list of the earlier one was read before the bundle
    // existed.
    const auto bundled = SonwellMod::MySonwellClass::create();
    ASSERT_EQ(bundled->GetVoiceList().size(), 1u);
    EXPECT_EQ(bundled->GetVoiceList()[0]->voiceID, QStringLiteral("Only"));
}

TEST_F(VoiceRecordAppTest, ABrokenOrMissingListGivesNoVoices)
{
    // The closing tag of the root is missing. The voice before the error is complete, yet it must
    // not be returned: a broken file gives an empty list and not a partial one.
    writeVoices("<voices><voice><code>A</code></voice>");
    EXPECT_TRUE(SonwellMod::MySonwellClass::create()->GetVoiceList().empty());
    bool logged = false;
    for (const QString &l : log().lines())
        logged = logged
            || l.startsWith(QStringLiteral("SonwellMod.MySonwellClass.SetVoiceList Error ("));
    EXPECT_TRUE(logged);
    QFile::remove(path(QStringLiteral("Apps/Lectavo.app/Contents/Resources/OnlineVoices.xml")));
    // Removes the parse error logged above, so the last check concerns the missing file alone. A
    // missing list counts as normal and logs no failure.
    log().clear();
    EXPECT_TRUE(SonwellMod::MySonwellClass::create()->GetVoiceList().empty());
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(VoiceRecordAppTest, TheSystemVoiceSpeaksWordByWordToTheMainWindow)
{
    setEnv("LECTAVO_AUDIO", QStringLiteral("null"));
    MyNSSpeechSynthesizerMBS synth;
    ASSERT_TRUE(synth.startSpeakingString(QStringLiteral("Hello world")));
    // The events arrive while the event loop runs, so the test pumps it until the finish. The
    // emptiness check has to come first, because back() on an empty vector is undefined.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return !events.empty() && events.back().kind == Event::Kind::Finish;
    }));
    // Two words and the finish. "Hello" covers positions 0 to 4, and the space at 5 puts "world"
    // at 6.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Event::Kind::Word);
    EXPECT_EQ(events[0].position, 0);
    EXPECT_EQ(events[0].length, 5);
    EXPECT_EQ(events[1].position, 6);
    EXPECT_EQ(events[1].length, 5);
    // Each word event carries the whole spoken text; position and length pick the word out of it.
    EXPECT_EQ(events[1].text, QStringLiteral("Hello world"));
    // Counts word events alone; the finish is not included.
    EXPECT_EQ(facets::speechEvents(main()).wordEventCount, 2);
}

}  // namespace
