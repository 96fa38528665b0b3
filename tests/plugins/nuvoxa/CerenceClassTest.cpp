// CerenceClass as the real host sees it: every text of the shared table registered, the
// voice lists, results widened without sign (engine codes equal to the class's constants),
// the defaults without a folder, properties, instances and their events, saving, and the
// "eventType" notification.
#include "platform/framework/NotificationCentre.h"
#include "tests/plugins/nuvoxa/NuvoxaHostSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace nuvoxatest {
namespace {

using CerenceClassTest = CerenceHostTest;

// Looks the constant up in the host's registry by its text. A missing class or constant gives -1,
// which matches none of the positive codes compared here, so a wrong name shows as a failed
// comparison and not as a crash.
std::int64_t constant(const fw::PluginHost &host, const char *name)
{
    const fw::PluginClass *c = host.findClass(QStringLiteral("CerenceClass"));
    const fw::PluginConstant *k = c ? c->findConstant(QLatin1String(name)) : nullptr;
    return k ? k->integer : -1;
}

TEST_F(CerenceClassTest, EveryTextOfTheSharedTableIsRegistered)
{
    const fw::PluginClass *c = host.findClass(QStringLiteral("CerenceClass"));
    ASSERT_NE(c, nullptr);
    // The sizes must agree before the loop indexes both tables. With fewer registered methods than
    // texts, methods()[i] would run past the end.
    ASSERT_EQ(c->methods().size(), ct::kMethods.size());
    for (std::size_t i = 0; i < ct::kMethods.size(); ++i)
        EXPECT_EQ(c->methods()[i].declaration.toStdString(), ct::kMethods[i]);
    ASSERT_EQ(c->properties().size(), ct::kProperties.size());
    for (std::size_t i = 0; i < ct::kProperties.size(); ++i)
        EXPECT_EQ(c->properties()[i].name.toStdString(), ct::kProperties[i].name);
    // Comparing whole lists fixes the order of the events as well as their names.
    EXPECT_EQ(c->events(),
        (QStringList { QStringLiteral("didFinishSpeaking"), QStringLiteral("willSpeakWord") }));
    ASSERT_EQ(c->constants().size(), ct::kConstants.size());
    EXPECT_EQ(c->constants()[0].text, QStringLiteral("embedded-pro"));
    // This is 0x8000000A, 2^31 + 10. Read as a signed 32-bit number it would be -2147483638, so
    // the constant has to be held in 64 bits.
    EXPECT_EQ(constant(host, "NUAN_E_OUTOFMEMORY"), 2147483658);
    EXPECT_EQ(constant(host, "NUAN_E_VERSION"), 0x80000300);
}

TEST_F(CerenceClassTest, AnEmptyVoiceListsTheShippedVoices)
{
    // Opening without a voice is how the program lists voices at every start: the opening
    // cannot speak, the lists answer, and nothing is logged as a failure.
    EXPECT_EQ(open(QString()), constant(host, "NUAN_E_INVALIDPARAM"));
    EXPECT_EQ(log().failures().join(u'\n').toStdString(), "");
    ASSERT_EQ(call<std::int64_t()>(ct::kGetLanguageCount), 3);
    struct Voice
    {
        // A voice is addressed by its language's position and then by its position within that
        // language. Each language here has one voice, hence index 0 in every row.
        std::int64_t language, index;
        const char *name, *languageName;
    };
    const Voice voices[] = {
        { 0, 0, "Marlow-Ml", "American English" },
        { 1, 0, "Ashby", "British English" },
        { 2, 0, "Sixten", "Swedish" },
    };
    for (const Voice &v : voices) {
        EXPECT_EQ(call<std::int64_t(std::int64_t)>(ct::kGetVoiceCount, v.language), 1);
        EXPECT_EQ(call<QString(std::int64_t, std::int64_t)>(ct::kGetVoiceName, v.language, v.index),
            QLatin1String(v.name));
        EXPECT_EQ(
            call<QString(std::int64_t, std::int64_t)>(ct::kGetVoiceLanguage, v.language, v.index),
            QString::fromUtf8(v.languageName));
    }
    // Outside the lists: nothing, never a failure.
    EXPECT_EQ(call<std::int64_t(std::int64_t)>(ct::kGetVoiceCount, 3), 0);
    EXPECT_EQ(call<std::int64_t(std::int64_t)>(ct::kGetVoiceCount, -1), 0);
    // Language 1 exists but holds one voice, so index 1 is just past its end; language 7 below is
    // past the three languages. QString() equals both a null and an empty string, so either answer
    // passes.
    EXPECT_EQ(call<QString(std::int64_t, std::int64_t)>(ct::kGetVoiceName, 1, 1), QString());
    EXPECT_EQ(call<QString(std::int64_t, std::int64_t)>(ct::kGetVoiceName, 7, 0), QString());
}

TEST_F(CerenceClassTest, InitWithoutAFolderOpensTheProgramsOwnVoices)
{
    // Passes a voice and a quality but no folder, so the class must find the voices itself.
    const auto init = [&](const char *voice) {
        return call<std::int64_t(QString, QString)>(
            ct::kInit, QLatin1String(voice), QStringLiteral("embedded-high"));
    };
    // The system Speech folder of this test holds no voices yet.
    EXPECT_EQ(init("Sixten"), constant(host, "NUAN_E_NOTFOUND"));
    EXPECT_EQ(call<std::int64_t()>(ct::kGetLanguageCount), 0);

    // QFile::link does not create parent folders, so the path is made first. The link then puts
    // the shipped voices where the class looks, without copying them.
    const QString speech = path(QStringLiteral("system/Speech/Vantra Software"));
    ASSERT_TRUE(QDir().mkpath(speech));
    ASSERT_TRUE(QFile::link(shippedVoices(), speech + QStringLiteral("/Cerence Voices")));
    // The same call that failed above now succeeds, so the failure was not remembered: the folder
    // is looked for again at each opening.
    EXPECT_EQ(init("Sixten"), 0);
    EXPECT_EQ(call<std::int64_t()>(ct::kGetLanguageCount), 3);
}

TEST_F(CerenceClassTest, EngineCodesArriveWidenedAndEqualToTheConstants)
{
    struct Case
    {
        const char *voice, *quality, *code;
    };
    // An unknown voice, a known voice in a quality it lacks, and no voice at all. The first two
    // share one code; the empty voice has its own.
    const Case cases[] = {
        { "Nobody", "embedded-high", "NUAN_E_NOTFOUND" },
        { "Ashby", "embedded-premium", "NUAN_E_NOTFOUND" },
        { "", "embedded-high", "NUAN_E_INVALIDPARAM" },
    };
    for (const Case &c : cases) {
        const std::int64_t result = open(QLatin1String(c.voice), QLatin1String(c.quality));
        EXPECT_EQ(result, constant(host, c.code)) << c.voice << " " << c.quality;
        // 0x7FFFFFFF is the largest signed 32-bit value. A code with its top bit set that was
        // widened with its sign would arrive negative and fail here, while a correct one such as
        // 0x8000000A stays above the limit.
        EXPECT_GT(result, 0x7FFFFFFF) << "widened without sign";
    }
    // The quality is matched without regard to case: the capitals make no difference to the
    // opening.
    EXPECT_EQ(open(QStringLiteral("Ashby"), QStringLiteral("Embedded-High")), 0);
    EXPECT_EQ(call<std::int64_t()>(ct::kCloseCerence), 0);
    EXPECT_EQ(call<std::int64_t()>(ct::kCloseCerence), 0);  // nothing left to close
}

TEST_F(CerenceClassTest, WithoutAFolderTheDefaultsComeBack)
{
    // A default-constructed item stands for a folder the program did not supply.
    const fw::PluginFolderItem none;
    EXPECT_EQ(call<std::int64_t(QString, QString, fw::PluginFolderItem)>(ct::kInitWithPath,
                  QStringLiteral("Ashby"), QStringLiteral("embedded-high"), none),
        kMinusOne);
    EXPECT_EQ(call<std::int64_t()>(ct::kGetLanguageCount), 0);  // the engine was left closed
    EXPECT_EQ(call<std::int64_t(fw::PluginFolderItem, QString)>(
                  ct::kSpeakToFile, none, QStringLiteral("text")),
        kMinusOne);
    // Stopping gives this value whether or not anything was speaking, so callers cannot use it to
    // tell if speech was cut off.
    EXPECT_EQ(call<std::int64_t()>(ct::kStopSpeaking), kMinusOne);
    EXPECT_FALSE(call<bool()>(ct::kIsVoiceSpeaking));
    EXPECT_EQ(call<QString()>(ct::kGetLastDebugMessage), QString());
}

TEST_F(CerenceClassTest, PropertiesReadAsTheSlotsAndControllersSay)
{
    Heard otherHeard;
    others.push_back(makeObject(otherHeard));
    fw::PluginObject &other = *others.back();
    // Both objects must give the same answers before any voice is opened: empty texts, but handles
    // that already exist.
    for (fw::PluginObject *o : { object.get(), &other }) {
        EXPECT_EQ(o->stringProperty(QStringLiteral("Name")), QString());
        EXPECT_EQ(o->stringProperty(QStringLiteral("Quality")), QString());
        EXPECT_NE(o->integerProperty(QStringLiteral("CerenceHandle")), 0);
        EXPECT_NE(o->integerProperty(QStringLiteral("PlayBackHandle")), 0);
    }
    // One speech controller for the process; a delegate for each object.
    EXPECT_NE(object->integerProperty(QStringLiteral("Handle")), 0);
    EXPECT_EQ(object->integerProperty(QStringLiteral("Handle")),
        other.integerProperty(QStringLiteral("Handle")));
    EXPECT_NE(object->integerProperty(QStringLiteral("DelegateHandle")),
        other.integerProperty(QStringLiteral("DelegateHandle")));
    // The engine handle is shared like the speech controller, so opening or closing a voice
    // through one object affects the other.
    EXPECT_EQ(object->integerProperty(QStringLiteral("CerenceHandle")),
        other.integerProperty(QStringLiteral("CerenceHandle")));
}

TEST_F(CerenceClassTest, EventsGoToTheNewestObjectAndStopWhenAnyGoes)
{
    // Set before the voice is opened and held to the end of the test, so that playback does not
    // take real time.
    ScopedEnv quick("LECTAVO_AUDIO", "null-fast");
    ASSERT_EQ(open(QStringLiteral("Ashby")), 0);
    Heard secondHeard;
    others.push_back(makeObject(secondHeard));
    speak(QStringLiteral("One two three"));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return secondHeard.ends() == 1;
    }));
    // Three words give three word events, all to the object made last; the older one hears none of
    // them.
    EXPECT_EQ(secondHeard.words(), 3);
    EXPECT_TRUE(heard.events.empty());

    // The first object goes: nobody hears the next utterance.
    object.reset();
    fw::PluginObject &second = *others.back();
    method<bool(QString)>(ct::kSpeak)(second, QStringLiteral("Four five"));
    // No end event can arrive any more, so waiting for one would run into the time limit. The
    // speaking state is polled instead.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return !method<bool()>(ct::kIsVoiceSpeaking)(second);
    }));
    pumpFor(50);
    // Still the one end from the first utterance. The extra turns of the loop above give a stray
    // event time to arrive before this count.
    EXPECT_EQ(secondHeard.ends(), 1);
    method<std::int64_t()>(ct::kCloseCerence)(second);
}

TEST_F(CerenceClassTest, AnEventTypeNotificationIsOneWordEvent)
{
    Heard otherHeard;
    others.push_back(makeObject(otherHeard));  // observed once, however many objects
    // Posting from another thread checks the hand-over to the main loop. The join makes sure the
    // post is done before the loop is pumped.
    std::thread([] {
        fw::NotificationCentre::defaultCentre().post("eventType");
    }).join();
    pumpFor(50);
    EXPECT_EQ(otherHeard.words(), 1);
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(CerenceClassTest, SpeakToFileWritesAWaveFileAndRaisesNothing)
{
    ScopedEnv quick("LECTAVO_AUDIO", "null-fast");
    ASSERT_EQ(open(QStringLiteral("Sixten")), 0);
    // Spaces and a letter outside ASCII check that the file name survives its conversion on the
    // way to the engine.
    const QString file = path(QStringLiteral("home/Documents/Läsning med mellanslag.wav"));
    EXPECT_EQ(call<std::int64_t(fw::PluginFolderItem, QString)>(ct::kSpeakToFile,
                  fw::PluginFolderItem(file), QStringLiteral("Det här sparas som en ljudfil.")),
        0);
    // Speaking to a file is complete when the call returns, so the file can be read at once
    // without pumping the loop.
    EXPECT_FALSE(isSpeaking());
    QFile wav(file);
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QByteArray bytes = wav.readAll();
    // 44 bytes of header and more than 22050 bytes of sound. As an assertion it also guards the
    // fixed offsets read below.
    ASSERT_GT(bytes.size(), 44 + 22050);
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.mid(36, 4), "data");
    // Bytes 40 to 43 hold the length of the sound data, and it must equal what follows the header.
    // Reading it as little-endian keeps the check independent of the machine's byte order.
    const auto data = qFromLittleEndian<quint32>(bytes.constData() + 40);
    EXPECT_EQ(data, static_cast<quint32>(bytes.size() - 44));
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 24), 22050u);
    pumpFor(50);
    EXPECT_TRUE(heard.events.empty());
    // Live speech works again afterwards.
    speak(QStringLiteral("Ett två tre"));
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(heard.words(), 3);
}

TEST_F(CerenceClassTest, TheRateIsScaledTwiceOnItsWay)
{
    ScopedEnv quick("LECTAVO_AUDIO", "null-fast");
    ASSERT_EQ(open(QStringLiteral("Ashby")), 0);
    // Speaks one fixed sentence to a file and gives the size of its sound without the 44-byte
    // header. With the same format each time, that size is a measure of how long the speech lasts.
    const auto length = [&](const char *name) {
        const QString file = path(QLatin1String(name));
        EXPECT_EQ(call<std::int64_t(fw::PluginFolderItem, QString)>(ct::kSpeakToFile,
                      fw::PluginFolderItem(file),
                      QStringLiteral("How fast this is said depends on the rate.")),
            0);
        return static_cast<double>(QFileInfo(file).size() - 44);
    };
    // Measured before any rate is set, since a rate stays in force for later utterances.
    const double own = length("own.wav");
    // Each step divides by 1.8: 324 / 1.8 = 180 and 180 / 1.8 = 100. Likewise 648 gives 360 and
    // then 200.
    call<void(std::int64_t)>(ct::kSetRate, 324);  // 180, then 100: the voice's own pace
    const double same = length("same.wav");
    call<void(std::int64_t)>(ct::kSetRate, 648);  // 360, then 200: twice as fast
    const double fast = length("fast.wav");
    EXPECT_NEAR(same / own, 1.0, 0.05);
    // Twice the pace should halve the length, a ratio near 0.5. The wide band allows for speech
    // that does not shrink exactly in proportion, yet a rate without effect, near 1.0, still
    // fails.
    EXPECT_GT(fast / own, 0.4);
    EXPECT_LT(fast / own, 0.7);
}

}  // namespace
}  // namespace nuvoxatest
