// The online voice against a loopback server: the speak request and its SSML, word events at
// the bookmark times on the manual clock and the end after the audio, the answers that fail,
// Stop cancelling a request in flight and its word calls, the audio-file order polling to the
// file, and a failed download that keeps the user's file.
#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/MessageDialog.h"
#include "reading/ReadingFacet.h"
#include "reading/SonwellMod.h"
#include "reading/SpeechEventsFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "support/LoopbackHttpServer.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <lame/lame.h>
#include <string>
#include <vector>

namespace {

using Server = testsupport::LoopbackHttpServer;
using Event = SpeechEventsFacet::SpeechEvent;

// Makes a mono MP3 of a quiet tone, not of true silence. 300 ms at 22050 Hz gives 6615 samples.
// The product is worked out in an int, so the length must stay below about 97 seconds.
QByteArray silenceMp3(int milliseconds)
{
    const int rate = 22050;
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(rate * milliseconds / 1000));
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(3000 * std::sin(double(i) * 0.05));
    lame_global_flags *lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 32);
    // With the tag on, LAME puts a frame at the start that has to be filled in after encoding,
    // which nothing here does.
    lame_set_bWriteVbrTag(lame, 0);
    lame_init_params(lame);
    // LAME may need a quarter more bytes than there are samples plus 7200 for the encoding, and up
    // to 7200 more for the flush; 14400 covers both.
    std::vector<unsigned char> out(pcm.size() * 5 / 4 + 14400);
    const int written = lame_encode_buffer(lame, pcm.data(), pcm.data(),
        static_cast<int>(pcm.size()), out.data(), static_cast<int>(out.size()));
    // The encoder holds samples back until it has whole frames. The flush writes them right behind
    // the first part, and without it the end of the sound would be missing.
    const int flushed
        = lame_encode_flush(lame, out.data() + written, static_cast<int>(out.size()) - written);
    lame_close(lame);
    return QByteArray(reinterpret_cast<const char *>(out.data()), written + flushed);
}

// A speak answer: the JSON part, then the MP3, with the JSON part's length in TH-TIME.
Server::Response speakAnswer(const QByteArray &json, const QByteArray &mp3)
{
    return Server::ok(json + mp3, { { "TH-TIME", QByteArray::number(json.size()) } });
}

// Each test runs the application against its own loopback server. What the voice reports gathers
// in events and the text of the dialogs in messages, so a test acts on the voice and then reads
// those two.
class OnlineVoiceTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // With this output a sound ends at once. A test that has to catch the voice while it is
        // playing switches to "null", which keeps the pace of sound.
        setEnv("LECTAVO_AUDIO", QStringLiteral("null-fast"));
        startApp();
        // The cases advance the clock past the start-up, which would load the settings and
        // choose a voice of its own: it does not run.
        facets::launch(main()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        // Requests go to the loopback server from here on; tests that need an address nobody
        // answers put their own here.
        SonwellMod::state().baseAddress = server.base();
        facets::speechEvents(main()).speechEventObserver = [this](const Event &e) {
            events.push_back(e);
        };
        // Answers a dialog with its main button, so that none waits for a user, and keeps its text
        // for the test to compare.
        fw::setMessageDialogResponder([this](const fw::MessageDialog &d, fw::DesktopWindow *) {
            messages.push_back(d.Message);
            return fw::MessageDialog::Buttons::Action;
        });
        // The values are chosen to show in the requests: the slash in the ID must be sent as %2F,
        // the language becomes the document's xml:lang, and "Neural" among the engines must come
        // out as "neural".
        auto v = std::make_shared<TTSVoice>();
        v->voiceType = VoiceTypes::Sonwell;
        v->voiceID = QStringLiteral("Amy/uk");
        v->languageCode = QStringLiteral("en-GB");
        v->engines = QStringLiteral("standard,Neural");
        facets::voiceSelection(main()).currentVoice = v;
        voice = SonwellMod::MySonwellClass::create();
        voice->SetRate(49);
    }
    void TearDown() override
    {
        // The voice is released while the application it works with is still there.
        voice.reset();
        settle(20);  // the network's replies are deleted on a later turn of the loop
        AppTest::TearDown();
    }

    // Replaces the units being read. A unit's index in this list is the number its mark gets in
    // the document, so the order matters.
    void setUnits(
        const QStringList &texts, LectavoMod::HighlightTypes h = LectavoMod::HighlightTypes::Word)
    {
        WordItemList units;
        for (const QString &t : texts) {
            auto u = std::make_shared<WordItem>();
            u->contentString = t;
            units.push_back(u);
        }
        facets::reading(main()).wordsToSpeak = units;
        facets::reading(main()).highlightType = h;
    }
    std::size_t count(Event::Kind k) const
    {
        std::size_t n = 0;
        for (const Event &e : events)
            n += e.kind == k ? 1 : 0;
        return n;
    }
    // Runs the event loop in real time until the condition holds or the time is up. It does not
    // move the manual clock, so word calls that are due later stay pending until a test advances
    // it.
    bool waitFor(const std::function<bool()> &p, int ms = 10000)
    {
        return testsupport::pumpUntil(p, ms);
    }
    static void settle(int ms) { testsupport::pumpFor(ms); }

    Server server;
    std::shared_ptr<SonwellMod::MySonwellClass> voice;
    std::vector<Event> events;
    QStringList messages;
};

// The expected start of the document, compared character for character. The language at its end is
// that of the voice made in SetUp.
const QString kFrame = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><speak version=\"1.1\" "
    "xmlns=\"http://www.w3.org/2001/10/synthesis\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.w3.org/2001/10/synthesis "
    "http://www.w3.org/TR/speech-synthesis11/synthesis.xsd\" xmlns:xml=\"\" xml:lang=\"en-GB\">");

TEST_F(OnlineVoiceTest, TheSpeakRequestCarriesTheFormAndTheMarkedDocument)
{
    setUnits({ QStringLiteral("Hello"), QStringLiteral("world") });
    server.on("/Generator/voice/Amy%2Fuk", [](const Server::Request &) {
        Server::Response r;
        // The request is left hanging, so the voice is still busy while the test looks at it.
        r.answer = false;
        return r;
    });
    voice->Speak(QStringLiteral("Hello world"), false);
    // Both hold as soon as Speak returns, before the server has seen the request.
    EXPECT_TRUE(voice->isProcessing);
    EXPECT_TRUE(voice->isSpeaking());
    ASSERT_TRUE(waitFor([&] {
        return !server.requests.empty();
    }));
    const Server::Request &r = server.requests.front();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/Generator/voice/Amy%2Fuk");
    EXPECT_EQ(r.headers.value("content-type"), "application/x-www-form-urlencoded; charset=UTF-8");
    const QString document
        = kFrame + QStringLiteral("<mark name=\"0\"/>Hello <mark name=\"1\"/>world</speak>");
    // The document is percent-encoded as a whole; otherwise an & or = inside it would be read as
    // part of the form. The speed is the rate given in SetUp.
    EXPECT_EQ(QString::fromLatin1(r.body),
        QStringLiteral("username=lectavo&requestType=ssml&speed=49&awsPollyEngine=neural&text=")
            + QString::fromLatin1(QUrl::toPercentEncoding(document)));
    // Ends the request that the server never answers.
    voice->StopSpeaking();
}

TEST_F(OnlineVoiceTest, TheDocumentsMarksFollowTheUnitsAndTheOptions)
{
    using H = LectavoMod::HighlightTypes;
    // One call of SpeechDocument. The counts go to the units by index and may not outnumber them;
    // word selects Word as the current application, pause sets the pause box, and join is the
    // call's second argument.
    struct Case
    {
        const char *what;
        QStringList units;
        std::vector<std::int64_t> counts;
        H highlight;
        bool word;
        bool pause;
        bool join;
        QString content;
    };
    const QString text = QStringLiteral("whole & <text>");
    // In sentence mode the passed text stands behind a single mark, the units are not used and the
    // pause box adds no break. Otherwise the text is built from the units, with a space after each
    // but the last unless they are joined. A mark carries the unit's index and not a running
    // number: with "a", "", "b", "" the empty second unit is skipped and "b" gets mark 2. It also
    // keeps its space, because it is not the last unit.
    const std::vector<Case> cases {
        { "sentence mode", { "a", "b" }, { 1, 1 }, H::Sentence, false, true, false,
            QStringLiteral("<mark name=\"0\"/>whole &amp; &lt;text&gt;") },
        { "joined", { "Hello", "world" }, { 1, 1 }, H::Word, false, false, true,
            QStringLiteral("<mark name=\"0\"/>Hello<mark name=\"1\"/>world") },
        { "pauses", { "Hello", "world" }, { 1, 1 }, H::WordTrail, false, true, false,
            QStringLiteral("<mark name=\"0\"/>Hello <break/><mark name=\"1\"/>world<break/>") },
        { "empty unit skipped", { "a", "", "b", "" }, { 1, 1, 1, 1 }, H::Word, false, false, false,
            QStringLiteral("<mark name=\"0\"/>a <mark name=\"2\"/>b ") },
        { "word: hyphen", { "well", "-", "known" }, { 0, 0, 1 }, H::Word, true, false, true,
            QStringLiteral("<mark name=\"0\"/>well-known") },
        { "word: after slash", { "a", "/", "b" }, { 1, 0, 1 }, H::Word, true, false, true,
            QStringLiteral("<mark name=\"0\"/>a/b") },
        { "other app: no count", { "x", "y" }, { 0, 1 }, H::Word, false, false, false,
            QStringLiteral("x <mark name=\"1\"/>y") },
        { "escaped", { "A&B", "<c>" }, { 1, 1 }, H::Word, false, false, false,
            QStringLiteral("<mark name=\"0\"/>A&amp;B <mark name=\"1\"/>&lt;c&gt;") },
    };
    for (const Case &c : cases) {
        setUnits(c.units, c.highlight);
        for (std::size_t i = 0; i < c.counts.size(); ++i)
            (*facets::reading(main()).wordsToSpeak)[i]->highlightWordCount = c.counts[i];
        // The application changes what a count of 0 means. In Word "well" has count 0 and is still
        // marked, while "known" after the hyphen has count 1 and is not, so the compound gets one
        // mark. Elsewhere a unit with count 0 gets no mark, as "x" shows.
        facets::input(main()).currentApplicationType = c.word
            ? LectavoMod::CurrentApplications::Word
            : LectavoMod::CurrentApplications::Other;
        facets::speechControls(main()).chkPause.setValue(c.pause);
        EXPECT_EQ(
            voice->SpeechDocument(text, c.join), kFrame + c.content + QStringLiteral("</speak>"))
            << c.what;
    }
}

TEST_F(OnlineVoiceTest, WordEventsComeAtTheBookmarkTimesThenTheEndAfterTheAudio)
{
    setUnits({ QStringLiteral("One"), QStringLiteral("two"), QStringLiteral("three") });
    server.on("/Generator/voice/Amy%2Fuk", [](const Server::Request &) {
        // The last bookmark lies at 900 ms, beyond the 300 ms of sound, so the word calls must
        // follow the bookmarks and not the length of the audio.
        return speakAnswer(
            R"({"bookmarks":[{"time":0},{"time":400},{"time":900}]})", silenceMp3(300));
    });
    voice->Speak(QStringLiteral("One two three"), false);
    ASSERT_TRUE(waitFor([&] {
        return voice->wordSpeakTimers.size() == 3;
    }));
    EXPECT_EQ(voice->bookmarks, (std::vector<std::int64_t> { 0, 400, 900 }));
    // The steps add up to 0, 399, 400 and 900. At 399 the second word must not have come yet, and
    // one millisecond later it must, so a bookmark time is met exactly.
    clock().advance(0);
    EXPECT_EQ(count(Event::Kind::Word), 1u);
    clock().advance(399);
    EXPECT_EQ(count(Event::Kind::Word), 1u);
    clock().advance(1);
    EXPECT_EQ(count(Event::Kind::Word), 2u);
    clock().advance(500);
    EXPECT_EQ(count(Event::Kind::Word), 3u);
    EXPECT_TRUE(voice->wordSpeakTimers.empty());
    for (const Event &e : events) {
        if (e.kind == Event::Kind::Word) {
            // A word event from this voice only says that the next word is due; it carries no
            // place in the text.
            EXPECT_TRUE(e.position == 0 && e.length == 0 && e.text.isEmpty());
        }
    }
    // The end comes from the audio and needs no further step of the manual clock.
    ASSERT_TRUE(waitFor([&] {
        return count(Event::Kind::Finish) == 1;
    }));
    EXPECT_FALSE(voice->isProcessing);
    EXPECT_FALSE(voice->isSpeaking());
    EXPECT_EQ(count(Event::Kind::Stop), 0u);
}

TEST_F(OnlineVoiceTest, APartialContentAnswerIsPlayedLikeAWholeOne)
{
    setUnits({ QStringLiteral("One"), QStringLiteral("two") });
    server.on("/Generator/voice/Amy%2Fuk", [](const Server::Request &) {
        // There are two units but one bookmark, and one word call is expected: the calls follow
        // the bookmarks in the answer, not the units.
        Server::Response r = speakAnswer(R"({"bookmarks":[{"time":0}]})", silenceMp3(100));
        r.status = 206;
        return r;
    });
    voice->Speak(QStringLiteral("One two"), false);
    ASSERT_TRUE(waitFor([&] {
        return voice->wordSpeakTimers.size() == 1;
    }));
    clock().advance(0);
    EXPECT_EQ(count(Event::Kind::Word), 1u);
    ASSERT_TRUE(waitFor([&] {
        return count(Event::Kind::Finish) == 1;
    }));
    EXPECT_EQ(count(Event::Kind::Stop), 0u);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(OnlineVoiceTest, FailedAnswersStopTheReadingWithTheirMessages)
{
    struct Case
    {
        Server::Response answer;
        QString message;  // empty: none shown
        // Part of a line that the log must contain; when it is empty the log is not searched for
        // one.
        QString logged;
    };
    // A server error is shown to the user, while a refused request is only logged. The last answer
    // announces a JSON part of 99999 bytes in a body of two, so the length in the header has to be
    // checked against the body before the answer is cut in two.
    const std::vector<Case> cases {
        { Server::status(500), QStringLiteral("Online voice server error 500"), {} },
        { Server::status(400, "bad text: secret words"), {},
            QStringLiteral("SonwellMod.MySonwellConnection.ContentReceived Error (400): ") },
        { Server::ok("no header, no json"), {}, {} },
        { speakAnswer("{\"bookmarks\":[]}", "not an mp3 at all"), {}, QStringLiteral("") },
        { Server::ok("{}", { { "TH-TIME", "99999" } }), {},
            QStringLiteral("SonwellMod.MySonwellClass.PlayMP3Data Error (1): ") },
    };
    // The same voice goes through all the cases, so each failure must also leave it able to speak
    // again.
    for (const Case &c : cases) {
        events.clear();
        messages.clear();
        log().clear();
        server.on("/Generator/voice/Amy%2Fuk", [&c](const Server::Request &) {
            return c.answer;
        });
        voice->Speak(QStringLiteral("Text"), false);
        // A failure arrives as one Stop event marked as the user's, and never as a Finish.
        ASSERT_TRUE(waitFor([&] {
            return count(Event::Kind::Stop) == 1;
        })) << c.answer.status;
        EXPECT_EQ(count(Event::Kind::Finish), 0u);
        EXPECT_TRUE(events.back().userStopped);
        EXPECT_FALSE(voice->isProcessing);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_EQ(messages, QStringList { c.message });
        }
        if (!c.logged.isEmpty()) {
            bool found = false;
            for (const QString &l : log().lines())
                found = found || l.contains(c.logged);
            EXPECT_TRUE(found) << c.logged.toStdString() << " in "
                               << log().lines().join(QLatin1Char('|')).toStdString();
        }
        // The 400 answer carries this word in its body, so the log may name the status but not
        // repeat the body.
        for (const QString &l : log().lines())
            EXPECT_FALSE(l.contains(QStringLiteral("secret")))
                << "the service's answer is not logged";
    }
}

TEST_F(OnlineVoiceTest, AConnectionErrorShowsTheErrorNumber)
{
    // A port nobody listens on.
    quint16 closed = 0;
    {
        // The server takes a port and gives it up at the end of this block, which leaves a valid
        // port number where a connection is refused.
        Server gone;
        closed = gone.port();
    }
    SonwellMod::state().baseAddress = QStringLiteral("http://127.0.0.1:") + QString::number(closed);
    voice->Speak(QStringLiteral("Text"), false);
    ASSERT_TRUE(waitFor([&] {
        return count(Event::Kind::Stop) == 1;
    }));
    ASSERT_EQ(messages.size(), 1);
    // Only the beginning is compared: the number and the blank line after it.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Error (-1004)\n\n")))
        << messages[0].toStdString();
}

// Offline the service's address is the loopback address, where nobody answers: the message says
// in plain words that the online voice needs the internet and offers a system voice, which the
// user gets with one press. A failure of another kind keeps its own message and offers nothing.
TEST_F(OnlineVoiceTest, AServiceNobodyAnswersSaysTheInternetIsNeededAndOffersASystemVoice)
{
    // Found as in the test before: the port is taken by a server that is gone when the block ends.
    quint16 closed = 0;
    {
        Server gone;
        closed = gone.port();
    }
    const QString port = QString::number(closed);
    const struct
    {
        const char *what;
        QString base;
        QString message;  // the whole message, or its beginning when it names the address
        bool whole;
        bool offered;
    } cases[] = {
        { "nobody answers", QStringLiteral("http://127.0.0.1:") + port,
            QStringLiteral("Error (-1004)\n\n") + App::strOnlineVoiceUnreachable(), true, true },
        { "an address that cannot be fetched", QStringLiteral("ftp://127.0.0.1:") + port,
            QStringLiteral("Error (-1002)\n\nThe address is not supported: ftp://"), false, false },
    };
    for (const auto &c : cases) {
        SonwellMod::state().baseAddress = c.base;
        std::vector<fw::MessageDialog::Button> offers;
        messages.clear();
        // The responder refers to variables of this round, so each round sets its own before it
        // speaks, and so does the part after the loop.
        fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *) {
            messages.push_back(d.Message);
            // An error under the information sign would contradict itself.
            EXPECT_EQ(d.IconType, fw::MessageDialog::IconTypes::Caution) << c.what;
            if (d.AlternateActionButton.Visible)
                offers.push_back(d.AlternateActionButton);
            // The main button turns the offer down, which keeps the online voice current for the
            // next round.
            return fw::MessageDialog::Buttons::Action;
        });
        events.clear();
        voice->Speak(QStringLiteral("Text"), false);
        ASSERT_TRUE(waitFor([&] {
            return count(Event::Kind::Stop) == 1;
        })) << c.what;
        ASSERT_EQ(messages.size(), 1) << c.what;
        if (c.whole) {
            EXPECT_EQ(messages[0].toStdString(), c.message.toStdString()) << c.what;
        } else {
            EXPECT_TRUE(messages[0].startsWith(c.message)) << c.what << messages[0].toStdString();
        }
        ASSERT_EQ(offers.size(), c.offered ? 1u : 0u) << c.what;
        if (c.offered) {
            EXPECT_EQ(offers[0].Caption, App::strUseSystemVoice()) << c.what;
        }
    }
    EXPECT_TRUE(App::strOnlineVoiceUnreachable().contains(QStringLiteral("internet")));

    // The offer taken: the system's voice of the language speaks from now on.
    VoiceSelectionFacet &voices = facets::voiceSelection(main());
    // Loading the voices may choose another current voice. The online one is kept here and put
    // back below, because Speak does nothing unless the current voice is an online one.
    const auto online = voices.currentVoice;
    voices.LoadVoices(QString());
    // The voice the loading gives a user who chose none.
    const fw::DesktopPopupMenu &popup = facets::speechControls(main()).cboVoiceName;
    ASSERT_GE(popup.SelectedRowIndex(), 0);
    // A row's tag is the index of its voice in ttsVoiceList, which need not be the row's own
    // number; it is checked against the list's size before it is used.
    const qlonglong row = popup.RowTagAt(popup.SelectedRowIndex()).toLongLong();
    ASSERT_LT(row, static_cast<qlonglong>(voices.ttsVoiceList.size()));
    const auto expected = voices.ttsVoiceList[static_cast<std::size_t>(row)];
    voices.currentVoice = online;
    SonwellMod::state().baseAddress = QStringLiteral("http://127.0.0.1:") + port;
    // Presses the second button where there is one, which takes the offer.
    fw::setMessageDialogResponder([](const fw::MessageDialog &d, fw::DesktopWindow *) {
        return d.AlternateActionButton.Visible ? fw::MessageDialog::Buttons::Alternate
                                               : fw::MessageDialog::Buttons::Action;
    });
    events.clear();
    voice->Speak(QStringLiteral("Text"), false);
    // The online reading ends with a Stop even when the offer is taken; the new voice is looked at
    // after that.
    ASSERT_TRUE(waitFor([&] {
        return count(Event::Kind::Stop) == 1;
    }));
    const auto now = voices.currentVoice;
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->voiceType == VoiceTypes::Apple || now->voiceType == VoiceTypes::Other)
        << now->voiceName.toStdString();
    EXPECT_EQ(now->voiceID, expected->voiceID);
}

TEST_F(OnlineVoiceTest, StopCancelsTheRequestInFlightAndThePendingWords)
{
    std::vector<Server::Request> held;
    // False leaves a request unanswered, for a Stop before the answer; true sends sound and
    // bookmarks, for a Stop while playing.
    bool answerNow = false;
    server.on("/Generator/voice/Amy%2Fuk", [&](const Server::Request &) {
        // Long, and played at the pace of sound (below): still playing at the Stop however slow
        // the machine. Played at once, it ended by itself on a loaded machine before the Stop.
        if (answerNow)
            return speakAnswer(R"({"bookmarks":[{"time":100},{"time":200}]})", silenceMp3(30000));
        Server::Response r;
        r.answer = false;
        return r;
    });
    setUnits({ QStringLiteral("a"), QStringLiteral("b") });
    voice->Speak(QStringLiteral("a b"), false);
    ASSERT_TRUE(waitFor([&] {
        return server.requests.size() == 1;
    }));
    voice->StopSpeaking();
    EXPECT_FALSE(voice->isProcessing);
    EXPECT_FALSE(voice->isSpeaking());
    // Gives the network real time and then the clock a second, so that a late answer or word call
    // would show. A Stop through StopSpeaking reports no event of its own either.
    settle(100);
    clock().advance(1000);
    EXPECT_TRUE(events.empty());

    // A playing answer: Stop silences it and cancels its word calls.
    setEnv("LECTAVO_AUDIO", QStringLiteral("null"));
    answerNow = true;
    voice->Speak(QStringLiteral("a b"), false);
    ASSERT_TRUE(waitFor([&] {
        return voice->wordSpeakTimers.size() == 2;
    }));
    // 150 lies between the bookmarks at 100 and 200, so one word has come and one is pending when
    // the Stop arrives. The second that follows would bring the other if it were not cancelled.
    clock().advance(150);
    EXPECT_EQ(count(Event::Kind::Word), 1u);
    voice->StopSpeaking();
    EXPECT_TRUE(voice->wordSpeakTimers.empty());
    clock().advance(1000);
    settle(100);
    EXPECT_EQ(count(Event::Kind::Word), 1u);
    // Sound cut off by a Stop must not be reported as having reached its end.
    EXPECT_EQ(count(Event::Kind::Finish), 0u);
    EXPECT_FALSE(voice->isSpeaking());
}

TEST_F(OnlineVoiceTest, ANewAnswerCancelsTheWordsOfTheOldOne)
{
    // The first answer sets words at 500 and 600, the later one a single word at 50.
    int n = 0;
    server.on("/Generator/voice/Amy%2Fuk", [&](const Server::Request &) {
        ++n;
        return speakAnswer(n == 1 ? R"({"bookmarks":[{"time":500},{"time":600}]})"
                                  : R"({"bookmarks":[{"time":50}]})",
            silenceMp3(2000));
    });
    setUnits({ QStringLiteral("a"), QStringLiteral("b") });
    voice->Speak(QStringLiteral("a b"), false);
    ASSERT_TRUE(waitFor([&] {
        return voice->wordSpeakTimers.size() == 2;
    }));
    voice->Speak(QStringLiteral("c"), false);
    // The size alone could not tell the old calls from the new one, but it falls from two to one
    // when the later answer has replaced them.
    ASSERT_TRUE(waitFor([&] {
        return server.requests.size() == 2 && voice->wordSpeakTimers.size() == 1;
    }));
    // The clock has not moved until now, so all three times fall inside this step; with the old
    // calls still there the count would be 3.
    clock().advance(1000);
    EXPECT_EQ(count(Event::Kind::Word), 1u);
    voice->StopSpeaking();
}

TEST_F(OnlineVoiceTest, TheAudioFileOrderPollsToTheFile)
{
    const QByteArray mp3 = silenceMp3(200);
    const QString target = path(QStringLiteral("speech.mp3"));
    {
        // The target already exists, so the download must replace its content and not add to it.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old audio");
    }
    const QByteArray base = server.base().toLatin1();
    // An error text of nothing but spaces counts as no error, and the ending of the audio address
    // may be in capitals.
    server.on("/Mp3Maker/", [&](const Server::Request &) {
        return Server::ok("{\"errorText\":\"  \",\"mp3Location\":\"" + base
            + "/files/out.MP3\",\"statusFileLocation\":\"" + base + "/status/7\"}");
    });
    int polls = 0;
    // An answer without progress neither ends nor fails the order, and 99.5 must not be rounded up
    // to done. So the first three answers each lead to another poll and the fourth, with 100, to
    // the download.
    server.on("/status/7", [&](const Server::Request &) {
        ++polls;
        return Server::ok(polls == 1 ? "{\"progress\":40}"
                : polls == 2         ? "{}"
                : polls == 3         ? "{\"progress\":99.5}"
                                     : "{\"progress\":100}");
    });
    server.on("/files/out.MP3", [&](const Server::Request &) {
        return Server::ok(mp3);
    });
    voice->SaveAudio(target, QStringLiteral("Save & keep"));
    EXPECT_TRUE(voice->isSpeaking());
    ASSERT_TRUE(waitFor([&] {
        return !voice->isProcessing;
    }));
    EXPECT_EQ(polls, 4);
    ASSERT_FALSE(server.requests.empty());
    // The order has field names of its own and sends plain text, not a marked document: the &
    // becomes %26 for the form and is not turned into an XML entity first.
    EXPECT_EQ(QString::fromLatin1(server.requests.front().body),
        QStringLiteral("userName=lectavo&voiceName=Amy%2Fuk&speedValue=49&awsPollyEngine=neural&"
                       "text=Save%20%26%20keep"));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), mp3);
    // A saved file is reported with the same event as a text spoken to its end.
    EXPECT_EQ(count(Event::Kind::Finish), 1u);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OnlineVoiceTest, AFailedDownloadKeepsTheOldFileAndSaysSo)
{
    const QString target = path(QStringLiteral("speech.mp3"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old audio");
    }
    const QByteArray base = server.base().toLatin1();
    server.on("/Mp3Maker/", [&](const Server::Request &) {
        return Server::ok("{\"mp3Location\":\"" + base
            + "/files/out.mp3\",\"statusFileLocation\":\"" + base + "/status/1\"}");
    });
    server.on("/status/1", [](const Server::Request &) {
        return Server::ok("{\"progress\":100}");
    });
    // The order itself succeeds and the download fails, with a page in the body that must reach
    // neither the file nor the message.
    server.on("/files/out.mp3", [](const Server::Request &) {
        return Server::status(404, "<html>Not here</html>");
    });
    voice->SaveAudio(target, QStringLiteral("text"));
    ASSERT_TRUE(waitFor([&] {
        return !voice->isProcessing;
    }));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old audio"));
    EXPECT_EQ(messages, QStringList { QStringLiteral("Online voice server error 404") });
    // The pattern and the hidden files take in a partial download left beside the target under a
    // name such as speech.mp3 with something added.
    EXPECT_EQ(QDir(root()).entryList(
                  QStringList { QStringLiteral("*.mp3*") }, QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("speech.mp3") });
}

TEST_F(OnlineVoiceTest, AnOrderEndsWithoutFetchingAddressesOutsideTheService)
{
    struct Case
    {
        QByteArray mp3;
        QByteArray status;
    };
    const QByteArray base = server.base().toLatin1();
    // Each case has one address that must not be fetched: audio on another host, audio on the
    // service without an .mp3 ending, a status address that is a local file, and a status address
    // on another host.
    const std::vector<Case> cases {
        { "https://elsewhere.example/out.mp3", base + "/status/1" },
        { base + "/out.wav", base + "/status/1" },
        { base + "/out.mp3", "file:///etc/passwd" },
        { base + "/out.mp3", "http://10.0.0.1/status" },
    };
    server.on("/status/1", [](const Server::Request &) {
        return Server::ok("{\"progress\":100}");
    });
    for (const Case &c : cases) {
        // Emptied so that the paths checked below belong to this case alone.
        server.requests.clear();
        server.on("/Mp3Maker/", [&](const Server::Request &) {
            return Server::ok(
                "{\"mp3Location\":\"" + c.mp3 + "\",\"statusFileLocation\":\"" + c.status + "\"}");
        });
        voice->SaveAudio(path(QStringLiteral("x.mp3")), QStringLiteral("text"));
        ASSERT_TRUE(waitFor([&] {
            return !voice->isProcessing;
        })) << c.mp3.toStdString();
        // The polling address may or may not have been asked, depending on the case, but the audio
        // path must not appear. Requests to other hosts could not show up here.
        for (const auto &r : server.requests)
            EXPECT_TRUE(r.path == "/Mp3Maker/" || r.path == "/status/1") << r.path.toStdString();
        // Not even an empty file may be left at the target.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.mp3"))));
    }
}

TEST_F(OnlineVoiceTest, ARefusalEndsTheOrderWithTheServicesText)
{
    server.on("/Mp3Maker/", [](const Server::Request &) {
        return Server::ok(R"({"errorText":" Too long "})");
    });
    voice->SaveAudio(path(QStringLiteral("x.mp3")), QStringLiteral("text"));
    ASSERT_TRUE(waitFor([&] {
        return !voice->isProcessing;
    }));
    // The service's text is shown trimmed, behind a fixed beginning.
    EXPECT_EQ(messages, QStringList { QStringLiteral("Error: Too long") });
    // A refused order ends with Finish, unlike a failed Speak, which ends with Stop.
    EXPECT_EQ(count(Event::Kind::Finish), 1u);
}

TEST_F(OnlineVoiceTest, OnlyAnOnlineVoiceSpeaksOrSaves)
{
    // The type is changed on the current voice itself, which both calls look at before they start
    // anything.
    facets::voiceSelection(main()).currentVoice->voiceType = VoiceTypes::Apple;
    voice->Speak(QStringLiteral("x"), false);
    voice->SaveAudio(path(QStringLiteral("x.mp3")), QStringLiteral("x"));
    EXPECT_FALSE(voice->isProcessing);
    // Gives a request that was sent after all the time to arrive; checked at once, the list would
    // be empty in either case.
    settle(50);
    EXPECT_TRUE(server.requests.empty());
}

}  // namespace
