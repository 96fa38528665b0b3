// Usage events from the sender to a loopback collector: the body's members and their order,
// the request's address and headers, the data stream, the identifiers of machine, run and
// session, the user properties, the consent and the one-time carry-over from the old shared
// file, all through the real preferences store where the store is the behaviour.
#include "analytics/AnalyticsSettings.h"
#include "analytics/UsageEventCollector.h"
#include "app/core/ServicesTestSupport.h"
#include "core/GlobalModTexts.h"
#include "extras/ExtrasFacet.h"
#include "extras/frmExtras.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Error.h"
#include "platform/framework/Menu.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "support/LoopbackHttpServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

using GoogleAnalyticsMod::UsageEvent;
using servicestest::MemoryDefaults;
using testsupport::LoopbackHttpServer;

// Fixture for events sent through the real sender to a collector on this machine. Both preference
// stores are in memory, and the clock and time zone offset are lambdas that read the fixture's
// members, so a test moves time by changing now and can state a request body byte for byte.
class UsageEventsTest : public servicestest::ServicesTest
{
protected:
    // The base set-up runs first, so the stores, clock, offset and collector address assigned here
    // are the ones in force when the test body starts. They must be in place before the first
    // event, because the module prepares its identifiers and user properties once and then keeps
    // them.
    void SetUp() override
    {
        ServicesTest::SetUp();
        GlobalMod::state().sharedDefaults = shared.domain();
        GlobalMod::state().userDefaults = own.domain();
        auto &ga = GoogleAnalyticsMod::state();
        // The lambda reads now at each call and not a copy of it, so adding 7 to now in the middle
        // of a test makes the next event report a session_time of 7.
        ga.clock = [this] {
            return now;
        };
        // 3600 seconds is one hour east and shows up in bodies as UTC+01:00. The counter lets a
        // test prove that the offset is asked for once in a run, which stands for the user
        // properties being built once.
        ga.utcOffsetSeconds = [this] {
            ++offsetAsked;
            return 3600;
        };
        ga.endpointBase = server.base();
        server.on("/mp/collect", [](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::ok("");
        });
    }

    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper:
    // the calling test carries on without the file. The file is closed, and so written out, when f
    // goes out of scope.
    static void writeText(const QString &file, const QByteArray &text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Consent given, online, events to the collector.
    void allowAndCollect()
    {
        // Consent and the online state are both needed before an event leaves; useCollector then
        // routes events over HTTP. A test that calls only useCollector and setOnline is the case
        // without consent.
        GlobalMod::state().canUseGA = true;
        setOnline(true);
        GoogleAnalyticsMod::useCollector();
    }
    // Runs the event loop until at least n requests have arrived since the test began, or the
    // limit is reached. The count is cumulative: a test that waited for 1 waits for 2 after its
    // second event. Callers assert the result, since reading server.requests after a timeout could
    // go past its end.
    bool waitForRequests(std::size_t n)
    {
        return testsupport::pumpUntil(
            [&] {
                return server.requests.size() >= n;
            },
            10000);
    }
    // A body that does not parse gives an empty object, so a later lookup yields empty values and
    // the comparison fails there and not here.
    static QJsonObject json(const QByteArray &body)
    {
        return QJsonDocument::fromJson(body).object();
    }
    // The members of an object in the order they were written.
    static QStringList memberOrder(const QByteArray &object)
    {
        // QJsonObject sorts its keys, so the written order has to be read from the text itself.
        // This is a small scanner that collects the strings standing in key position at depth 1.
        // For {"a":{"b":1},"c":2} it returns a and c: b is met at depth 2 and skipped, and the
        // comma after the inner object turns key position on again.
        QStringList keys;
        int depth = 0;
        bool inString = false;
        QString current;
        // True where the next string would be a member name: after an opening bracket or a comma.
        // A colon turns it off, so a string value at depth 1 is not taken for a key.
        bool key = true;
        const QString text = QString::fromUtf8(object);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (inString) {
                // The character after a backslash is taken as it is, so an escaped quote does not
                // end the string. Escapes are not decoded, which is enough for plain member names.
                // The step ahead relies on a character following the backslash, as it does in
                // valid JSON.
                if (c == QLatin1Char('\\')) {
                    current += text.at(++i);
                } else if (c == QLatin1Char('"')) {
                    inString = false;
                    if (depth == 1 && key)
                        keys << current;
                } else {
                    current += c;
                }
                // Nothing inside a string may reach the bracket, colon and comma tests below, or a
                // value such as "a:{b" would upset the depth.
                continue;
            }
            if (c == QLatin1Char('"')) {
                inString = true;
                current.clear();
            } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
                ++depth;
                key = true;
            } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
                --depth;
            } else if (c == QLatin1Char(':')) {
                key = false;
            } else if (c == QLatin1Char(',')) {
                key = true;
            }
        }
        return keys;
    }
    // The text of the "params" object of a body.
    static QByteArray paramsText(const QByteArray &body)
    {
        // The 9 is the length of the searched text, quotes and colon included, so start falls on
        // the opening brace of params. The last "}]}" begins at the brace that closes the event,
        // so the cut ends just after the brace that closes params. This holds only for a body with
        // one event and with events as its last member.
        const qsizetype start = body.indexOf("\"params\":") + 9;
        return body.mid(start, body.lastIndexOf("}]}") - start);
    }

    // Stands for the preferences shared between programs; own stands for this program's. Tests
    // read values directly to see what was stored, and writes to see that nothing was.
    MemoryDefaults shared;
    MemoryDefaults own;
    LoopbackHttpServer server;
    // Seconds. The first event of a run takes this as its session identifier, which is why the
    // expected bodies contain 1700000000.
    std::int64_t now = 1'700'000'000;
    int offsetAsked = 0;
};

TEST_F(UsageEventsTest, AnEventReachesTheCollectorWithItsBodyAndHeaders)
{
    // Consent, connection and collector come before the event; the language is set as well, so
    // that active_language_profile has a known value.
    allowAndCollect();
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("SelectedVoiceChanged"),
        QStringLiteral("Settings"), QStringLiteral("NA"),
        fw::Dictionary { { QStringLiteral("speech_voice"), QStringLiteral("Åsa") },
            { QStringLiteral("speech_voice_type"), QStringLiteral("Cerence") },
            { QStringLiteral("speech_rate"), 180 } });
    ASSERT_TRUE(waitForRequests(1));
    const auto &r = server.requests.front();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/mp/collect");
    // The target holds path and query together. Only what follows the question mark is parsed, so
    // the two parameters are compared by name and not by position.
    const QUrlQuery query(QString::fromUtf8(r.target.mid(r.target.indexOf('?') + 1)));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("measurement_id")),
        GoogleAnalyticsMod::state().measurementID);
    EXPECT_EQ(
        query.queryItemValue(QStringLiteral("api_secret")), GoogleAnalyticsMod::state().apiKey);
    // Guards the comparison above, which would also hold if neither the query nor the state had an
    // identifier.
    EXPECT_FALSE(GoogleAnalyticsMod::state().measurementID.isEmpty());
    EXPECT_EQ(r.headers.value("content-type"), "application/json");
    // The request goes to the loopback address, yet its Host header must name the real collection
    // host, so the header cannot simply follow from the address connected to.
    EXPECT_EQ(r.headers.value("host"), GoogleAnalyticsMod::collectionHost().toUtf8());
    // The length has to be counted in bytes of the UTF-8 body. Counting characters would come out
    // one short for each Å and cut the end off the JSON.
    EXPECT_EQ(r.headers.value("content-length"), QByteArray::number(r.body.size()));
    EXPECT_GT(r.body.size(), QString::fromUtf8(r.body).size()) << "Å counts as two bytes";

    const auto &ga = GoogleAnalyticsMod::state();
    // The identifiers are made at run time, so the start of the body is put together from the
    // state after sending. It stops after the first user property because the later ones depend on
    // the machine.
    const QByteArray expected = "{\"client_id\":\"" + ga.clientID.toUtf8() + "\",\"user_id\":\""
        + ga.userID.toUtf8() + "\",\"user_properties\":{\"timezone\":{\"value\":\"UTC+01:00\"}";
    EXPECT_TRUE(r.body.startsWith(expected)) << r.body.constData();
    EXPECT_EQ(memberOrder(r.body),
        (QStringList { QStringLiteral("client_id"), QStringLiteral("user_id"),
            QStringLiteral("user_properties"), QStringLiteral("events") }));
    // The fixed members come first, the extras follow in the order given, and session_time closes
    // the list. The clock has not moved since the session began, so it is 0. Å is written as its
    // two UTF-8 bytes; the s after them is not a hexadecimal digit, so the escape ends where it
    // should.
    EXPECT_TRUE(r.body.endsWith(
        "\"events\":[{\"name\":\"SelectedVoiceChanged\",\"params\":{\"category\":\"Settings\","
        "\"feature\":\"NA\",\"engagement_time_msec\":1,\"ga_session_id\":1700000000,"
        "\"active_language_profile\":\"sv\",\"speech_voice\":\"\xc3\x85sa\","
        "\"speech_voice_type\":\"Cerence\",\"speech_rate\":180,\"session_time\":0}}]}"))
        << r.body.constData();
    // The body must be compact JSON. A line break inside a value would appear as an escape, so a
    // raw one could only come from indented output.
    EXPECT_FALSE(r.body.contains('\n'));
}

TEST_F(UsageEventsTest, TheExtrasEventsOfTheProgramReachTheCollectorWithTheirBodies)
{
    // The events are raised by the program's own menu handlers here, so the whole program is
    // started first and the collector is switched on afterwards.
    App::Options options;
    options.edition = LectavoType::Main;
    startApp(options);
    allowAndCollect();
    GlobalMod::state().appLanguage = QStringLiteral("en-GB");
    frmMain &w = facets::mainWindow();
    // The list is replaced by a single site, so the menu has a known shape: that entry at index 0
    // and the editor's entry at index 1, which the count of 2 below confirms.
    facets::settingsLoading(w).extrasFiles
        = { QVariantMap { { QStringLiteral("url"), QStringLiteral("https://example.org") },
            { QStringLiteral("title"), QStringLiteral("Example") } } };
    facets::extras(w).LoadExtrasMenus();
    fw::DesktopMenuItem *menu = facets::window(w).MenuBar()->Child(QStringLiteral("mnuExtras"));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->Count(), 2);
    // The two entries are set off by different routes: the first by calling its handler directly,
    // the second through the dispatcher of menu choices, which must report that it handled the
    // choice.
    menu->MenuAt(0).MenuItemSelected();  // the web site
    ASSERT_TRUE(fw::dispatchMenuChoice(menu->MenuAt(1)));  // "Edit...": the editor opens
    ASSERT_TRUE(fw::WindowInstance<frmExtras>::existing());
    ASSERT_TRUE(waitForRequests(2));
    fw::WindowInstance<frmExtras>::reset();

    // Keyed by event name, because the two uploads may arrive in either order.
    QMap<QString, QByteArray> params;
    for (const auto &r : server.requests) {
        const QString name = json(r.body)
                                 .value(QStringLiteral("events"))
                                 .toArray()
                                 .at(0)
                                 .toObject()
                                 .value(QStringLiteral("name"))
                                 .toString();
        params.insert(name, paramsText(r.body));
        EXPECT_EQ(r.headers.value("content-type"), "application/json");
        EXPECT_EQ(r.headers.value("content-length"), QByteArray::number(r.body.size()));
    }
    // The whole text is compared, which also proves that neither the address nor the title of the
    // site is among the params: only the kind of extra, Website, goes out.
    EXPECT_EQ(params.value(QStringLiteral("ExtraLaunched")),
        "{\"category\":\"Feature\",\"feature\":\"Extras\",\"engagement_time_msec\":1,"
        "\"ga_session_id\":1700000000,\"active_language_profile\":\"en-GB\","
        "\"app_opened\":\"Website\",\"session_time\":0}");
    EXPECT_EQ(params.value(QStringLiteral("ExtrasEditorLaunched")),
        "{\"category\":\"Feature\",\"feature\":\"Extras\",\"engagement_time_msec\":1,"
        "\"ga_session_id\":1700000000,\"active_language_profile\":\"en-GB\","
        "\"session_time\":0}");
}

TEST_F(UsageEventsTest, WithoutConsentNothingReachesTheCollector)
{
    // Everything but the consent is in place. canUseGA is left at its starting value, so this also
    // checks that a program which has not asked yet sends nothing.
    GoogleAnalyticsMod::useCollector();
    setOnline(true);
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(
        QStringLiteral("PlayStopped"), QStringLiteral("Feature"), QStringLiteral("Speech"));
    // There is no arrival to wait for, so the event loop runs for a while to give a wrongly
    // started upload time to show. The counter below covers the case where a request was started
    // but had not arrived yet.
    testsupport::pumpFor(200);
    EXPECT_TRUE(server.requests.empty());
    EXPECT_EQ(GoogleAnalyticsMod::state().requestsStarted, 0);
    EXPECT_FALSE(GoogleAnalyticsMod::state().prepared) << "nothing is prepared without consent";
    // Without consent no machine identifier may be stored either, so the shared preferences must
    // still be empty.
    EXPECT_TRUE(shared.values.empty());
}

// An event sent before any profile was loaded carries the interface's language, and later
// events keep it.
TEST_F(UsageEventsTest, AnEventBeforeAnyProfileCarriesTheInterfaceLanguage)
{
    allowAndCollect();
    // An empty language stands for no profile loaded. The first of the two events must fill it in
    // from strLanguage; the second finds it filled, and both bodies must carry the same value.
    GlobalMod::state().appLanguage.clear();
    const QString language = GlobalMod::strLanguage();
    ASSERT_FALSE(language.isEmpty());
    for (int i = 0; i < 2; ++i)
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(
            QStringLiteral("PlayStopped"), QStringLiteral("Feature"), QStringLiteral("Speech"));
    ASSERT_TRUE(waitForRequests(2));
    // The trailing comma belongs to the search text. It ties the match to the complete value, and
    // it is there because session_time always follows this member.
    const QByteArray member = "\"active_language_profile\":\"" + language.toUtf8() + "\",";
    for (const auto &r : server.requests)
        EXPECT_TRUE(paramsText(r.body).contains(member)) << r.body.constData();
    EXPECT_EQ(GlobalMod::state().appLanguage, language);
}

// The params as the event's member rules make them, one case per rule.
struct ParamsCase
{
    // Label of the rule, printed when the case fails.
    const char *what;
    QString name;
    QString category;
    QString feature;
    fw::Dictionary extras;
    // The event name expected in the body, after blanks at the end and hyphens have been dealt
    // with.
    QByteArray sentName;
    // The exact text of the params object, so that order and escaping are checked as well as
    // values.
    QByteArray params;
};

TEST_F(UsageEventsTest, TheParamsFollowTheMemberRules)
{
    auto &ga = GoogleAnalyticsMod::state();
    // The session starts at 1000 and the bodies are made for the time 1005, which gives the
    // session_time of 5 in every row. Nothing is sent: eventBody is called directly, so neither
    // consent nor a collector is needed.
    ga.sessionID = 1000;
    ga.clientID = QStringLiteral("c");
    ga.userID = QStringLiteral("u");
    // A blank at the end of a name is dropped. A hyphen becomes one underscore together with the
    // blanks around it: "A - B-C" gives A_B_C. An empty feature is left out, while an empty
    // category stays as an empty string. An extra with the name of a fixed member replaces its
    // value in place, as Help does for category. session_time is set last: the 99 given as an
    // extra becomes 5 but keeps the place where the extra put it, ahead of feature.
    const std::vector<ParamsCase> cases = {
        { "no extras", QStringLiteral("PlayStopped"), QStringLiteral("Feature"),
            QStringLiteral("Speech"), {}, "PlayStopped",
            "{\"category\":\"Feature\",\"feature\":\"Speech\",\"engagement_time_msec\":1,"
            "\"ga_session_id\":1000,\"active_language_profile\":\"en-GB\",\"session_time\":5}" },
        { "trailing blank", QStringLiteral("SpellcheckAllSelected "), QStringLiteral("Feature"),
            QStringLiteral("Spellcheck"), {}, "SpellcheckAllSelected",
            "{\"category\":\"Feature\",\"feature\":\"Spellcheck\",\"engagement_time_msec\":1,"
            "\"ga_session_id\":1000,\"active_language_profile\":\"en-GB\",\"session_time\":5}" },
        { "hyphens", QStringLiteral("A - B-C"), QString(), QString(), {}, "A_B_C",
            "{\"category\":\"\",\"engagement_time_msec\":1,\"ga_session_id\":1000,"
            "\"active_language_profile\":\"en-GB\",\"session_time\":5}" },
        { "extras replace and add", QStringLiteral("X"), QStringLiteral("Feature"), QString(),
            fw::Dictionary { { QStringLiteral("category"), QStringLiteral("Help") },
                { QStringLiteral("session_time"), 99 },
                { QStringLiteral("feature"), QStringLiteral("Extras") },
                { QStringLiteral("enabled"), true },
                { QStringLiteral("exception"), QStringLiteral("a \"b\"\n\\") } },
            "X",
            "{\"category\":\"Help\",\"engagement_time_msec\":1,\"ga_session_id\":1000,"
            "\"active_language_profile\":\"en-GB\",\"session_time\":5,\"feature\":\"Extras\","
            "\"enabled\":true,\"exception\":\"a \\\"b\\\"\\n\\\\\"}" },
    };
    for (const ParamsCase &c : cases) {
        const UsageEvent event { c.name, c.category, c.feature, c.extras, QStringLiteral("en-GB") };
        const QByteArray body = GoogleAnalyticsMod::eventBody(event, 1005);
        EXPECT_TRUE(
            body.contains(QByteArray("\"events\":[{\"name\":\"" + c.sentName + "\",\"params\":")))
            << c.what << ": " << body.constData();
        EXPECT_EQ(paramsText(body), c.params) << c.what;
        // The comparisons are of text, so parsing the body checks separately that the escaped
        // quote, line break and backslash make valid JSON.
        EXPECT_FALSE(QJsonDocument::fromJson(body).isNull()) << c.what << ": valid JSON";
    }
}

// Every event of the program's vocabulary, with a typed extra where it has one.
struct VocabularyEvent
{
    const char *name;
    const char *category;
    const char *feature;
};

TEST_F(UsageEventsTest, EveryEventOfTheVocabularyReachesTheCollector)
{
    // After trimming, the names must differ from one another, because the received events are
    // looked up by name and a second one would replace the first. A name with a hyphen would also
    // need its underscore form in the check below, which only trims.
    static constexpr VocabularyEvent vocabulary[] = {
        { "ApplicationOpened", "Application", "NA" },
        { "SettingsLoaded", "Application", "NA" },
        { "ApplicationClosed", "Application", "NA" },
        { "Exception", "Application", "NA" },
        { "HelpOpened", "Help", "NA" },
        { "ToolbarDocked", "Controls", "View" },
        { "OptionVisibilityChanged", "Controls", "NA" },
        { "PlaySettingsSelected", "Settings", "NA" },
        { "PredictionSettingsSelected", "Settings", "NA" },
        { "SelectedVoiceChanged", "Settings", "NA" },
        { "SynchronisedHighlightChanged", "Settings", "NA" },
        { "FocusSentenceChanged", "Settings", "NA" },
        { "SpeakMouseSelectChanged", "Settings", "NA" },
        { "StopAfterSentenceChanged", "Settings", "NA" },
        { "PauseBetweenWordsChanged", "Settings", "NA" },
        { "EchoSentencesChanged", "Settings", "NA" },
        { "EchoWordsChanged", "Settings", "NA" },
        { "EchoLettersChanged", "Settings", "NA" },
        { "EchoDictationChanged", "Settings", "NA" },
        { "SkipReferencesChanged", "Settings", "NA" },
        { "LanguageChanged", "Settings", "NA" },
        { "SettingsTabSelected", "Settings", "NA" },
        { "SettingsOpened", "Settings", "NA" },
        { "CorrectDialectalErrorsChanged", "Settings", "NA" },
        { "PredictionDictionaryChanged", "Settings", "NA" },
        { "LearnAsYouTypeChanged", "Settings", "NA" },
        { "SpellcheckLearntWordsChanged", "Settings", "NA" },
        { "ShowImagesInPredictionChanged", "Settings", "NA" },
        { "CorrectVisualErrorsChanged", "Settings", "NA" },
        { "CorrectivePredictionChanged", "Settings", "NA" },
        { "NewPredictionDictionarySelected", "Settings", "NA" },
        { "PlayStarted", "Feature", "Speech" },
        { "PlayStopped", "Feature", "Speech" },
        { "TextToSpeechEngaged", "Feature", "Speech" },
        { "TextToSpeechCancelled", "Feature", "Speech" },
        { "SpeechSpeedSet", "Feature", "Speech" },
        { "SaveAudioSelected", "Feature", "Save Audio" },
        { "DictationStarted", "Feature", "Dictation" },
        { "DictationStopped", "Feature", "Dictation" },
        { "DocumentTemplatesOpened", "Feature", "Templates" },
        { "TextFontColourChanged", "Feature", "Colour" },
        { "TextHighlightColourChanged", "Feature", "Colour" },
        { "FontSizeSelected", "Feature", "Font" },
        { "FontColourSelected", "Feature", "Font" },
        { "FontHighlightColourSelected", "Feature", "Font" },
        { "FontTypeSelected", "Feature", "Font" },
        { "SpacingSelected", "Feature", "Spacing" },
        { "CheckSelected", "Feature", "Check" },
        { "SpellcheckExited", "Feature", "Spellcheck" },
        { "SpellcheckExceptionAdded", "Feature", "Spellcheck" },
        { "SpellcheckStarted", "Feature", "Spellcheck" },
        { "SpellcheckReplaced", "Feature", "Spellcheck" },
        { "SpellcheckAllSelected ", "Feature", "Spellcheck" },
        { "SpellcheckAsYouTypeSuggestionSelected ", "Feature", "Spellcheck" },
        { "HomophoneCheckStarted", "Feature", "Homophones" },
        { "HomophonesShown", "Feature", "Homophones" },
        { "HomophonesCleared", "Feature", "Homophones" },
        { "DictionaryOpened", "Feature", "Dictionary" },
        { "DictionaryClosed", "Feature", "Dictionary" },
        { "PredictionOn", "Feature", "Prediction" },
        { "PredictionOff", "Feature", "Prediction" },
        { "PredictionSuggestionSelected ", "Feature", "Prediction" },
        { "ScanFromScreenSelected", "Feature", "Scan or Screen Capture" },
        { "ScanFromPaperSelected", "Feature", "Scan or Screen Capture" },
        { "ScanFromFileSelected", "Feature", "Scan or Screen Capture" },
        { "ExtraLaunched", "Feature", "Extras" },
        { "ExtrasEditorLaunched", "Feature", "Extras" },
    };
    allowAndCollect();
    for (const VocabularyEvent &e : vocabulary)
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QString::fromLatin1(e.name),
            QString::fromLatin1(e.category), QString::fromLatin1(e.feature),
            fw::Dictionary { { QStringLiteral("screen"), QStringLiteral("TextEdit") } });
    // Taken from the table, so a new row needs no other change here.
    const std::size_t n = std::size(vocabulary);
    ASSERT_TRUE(waitForRequests(n));
    // Uploads may arrive in any order: match by name.
    QMap<QString, QJsonObject> received;
    for (const auto &r : server.requests) {
        const QJsonObject event
            = json(r.body).value(QStringLiteral("events")).toArray().at(0).toObject();
        received.insert(event.value(QStringLiteral("name")).toString(), event);
        EXPECT_EQ(r.headers.value("content-length"), QByteArray::number(r.body.size()));
    }
    for (const VocabularyEvent &e : vocabulary) {
        // Some names in the table end in a blank, which the sender removes before sending, so the
        // lookup uses the trimmed form.
        const QString sent = QString::fromLatin1(e.name).trimmed();
        ASSERT_TRUE(received.contains(sent)) << e.name;
        const QJsonObject params = received.value(sent).value(QStringLiteral("params")).toObject();
        EXPECT_EQ(
            params.value(QStringLiteral("category")).toString(), QString::fromLatin1(e.category))
            << e.name;
        EXPECT_EQ(
            params.value(QStringLiteral("feature")).toString(), QString::fromLatin1(e.feature))
            << e.name;
        EXPECT_EQ(params.value(QStringLiteral("screen")).toString(), QStringLiteral("TextEdit"));
    }
}

TEST_F(UsageEventsTest, TheModuleIsPreparedOnceARunAlsoForAStreamWithoutSecret)
{
    App::Options options;
    options.stage = App::StageFinal;
    app = std::make_unique<App>(options);
    // The application code decides the data stream when the first event prepares the module, so it
    // must be set before that event.
    GlobalMod::state().currentVantraAppName = 8;
    allowAndCollect();
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(
        QStringLiteral("PlayStarted"), QStringLiteral("Feature"), QStringLiteral("Speech"));
    ASSERT_TRUE(waitForRequests(1));
    // Seven seconds pass between the events. The session identifier must not follow the clock,
    // while session_time must: 0 for the first event and 7 for the second.
    now += 7;
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(
        QStringLiteral("PlayStopped"), QStringLiteral("Feature"), QStringLiteral("Speech"));
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_TRUE(server.requests[0].target.endsWith("&api_secret=")) << "no secret for code 8";
    // The identifier is compared in its percent-encoded form, because that is how it stands in a
    // request target.
    EXPECT_TRUE(server.requests[0].target.contains(
        QUrl::toPercentEncoding(QString::fromUtf8(analyticssettings::app8MeasurementID))));
    QStringList clients;
    QList<int> sessions;
    QList<int> times;
    for (const auto &r : server.requests) {
        const QJsonObject o = json(r.body);
        clients << o.value(QStringLiteral("client_id")).toString();
        const QJsonObject p = o.value(QStringLiteral("events"))
                                  .toArray()
                                  .at(0)
                                  .toObject()
                                  .value(QStringLiteral("params"))
                                  .toObject();
        sessions << p.value(QStringLiteral("ga_session_id")).toInt();
        times << p.value(QStringLiteral("session_time")).toInt();
    }
    // Sorted, so the comparison does not depend on the order of arrival.
    std::sort(times.begin(), times.end());
    EXPECT_EQ(clients.at(0), clients.at(1));
    EXPECT_EQ(sessions.at(0), sessions.at(1));
    EXPECT_EQ(times, (QList<int> { 0, 7 }));
    EXPECT_EQ(offsetAsked, 1) << "the user properties are built once";
}

// Which stream a build sends to.
struct StreamCase
{
    int stage;
    // An invalid value means that the shared preferences have no UseDev key at all. Text and
    // boolean forms are both tried, since a preferences file may hold either.
    QVariant useDev;
    int appCode;
    const char *measurementID;
    const char *apiSecret;
};

TEST_F(UsageEventsTest, TheDataStreamFollowsStageSharedSettingAndApplicationCode)
{
    using namespace analyticssettings;
    // Stages 0 and 2 use the development stream, even with code 8, which has a stream of its own
    // at stage 3. At stage 3 the code decides: 0, 3 and 10 share the release stream, 8 and 9 have
    // their own, and the unlisted 11 falls back to development. UseDev set to "1" or true forces
    // development at stage 3; "0" has the same result as a missing key.
    const std::vector<StreamCase> cases = {
        { 0, {}, 0, devMeasurementID, devAPISecret },
        { 2, {}, 8, devMeasurementID, devAPISecret },
        { 3, {}, 0, releaseMeasurementID, releaseAPISecret },
        { 3, {}, 3, releaseMeasurementID, releaseAPISecret },
        { 3, {}, 10, releaseMeasurementID, releaseAPISecret },
        { 3, {}, 8, app8MeasurementID, app8APISecret },
        { 3, {}, 9, app9MeasurementID, app9APISecret },
        { 3, {}, 11, devMeasurementID, devAPISecret },
        { 3, QStringLiteral("1"), 0, devMeasurementID, devAPISecret },
        { 3, true, 0, devMeasurementID, devAPISecret },
        { 3, QStringLiteral("0"), 0, releaseMeasurementID, releaseAPISecret },
    };
    for (const StreamCase &c : cases) {
        // Each row needs the conditions of a new run, since InitGoogle makes its choice once. The
        // old App goes before the state is reset and before the next one is built for the row's
        // stage.
        app.reset();
        GoogleAnalyticsMod::resetState();
        GlobalMod::state().sharedSettingsFileName.clear();
        App::Options options;
        options.stage = c.stage;
        app = std::make_unique<App>(options);
        GlobalMod::state().currentVantraAppName = c.appCode;
        // The in-memory store outlives the loop, so the setting of the previous row has to be
        // removed, or a row without one would inherit it.
        shared.values.erase(QStringLiteral("UseDev"));
        if (c.useDev.isValid())
            shared.values[QStringLiteral("UseDev")] = c.useDev;
        GoogleAnalyticsMod::InitGoogle();
        const auto &ga = GoogleAnalyticsMod::state();
        EXPECT_EQ(ga.measurementID, QString::fromUtf8(c.measurementID))
            << "stage " << c.stage << " code " << c.appCode;
        EXPECT_EQ(ga.apiKey, QString::fromUtf8(c.apiSecret))
            << "stage " << c.stage << " code " << c.appCode;
    }
}

TEST_F(UsageEventsTest, TheMachineIdentifierMovesOnceFromTheOldDefault)
{
    // The old key in the program's own preferences begins with a small letter, the shared one with
    // a capital. They are different keys in different stores, and the move must write the one and
    // remove the other.
    own.values[QStringLiteral("analyticsMachineIdentifier")] = QStringLiteral("old-id-1");
    GoogleAnalyticsMod::InitGoogle();
    EXPECT_EQ(GoogleAnalyticsMod::state().userID, QStringLiteral("old-id-1"));
    EXPECT_EQ(shared.values.at(QStringLiteral("AnalyticsMachineIdentifier")),
        QVariant(QStringLiteral("old-id-1")));
    EXPECT_FALSE(own.domain().read(QStringLiteral("analyticsMachineIdentifier")).isValid());

    // The next run reads it from the shared preferences, writing nothing.
    GoogleAnalyticsMod::resetState();
    // Compared after the second run: reading an identifier that is already shared must not cause
    // another write.
    const int writes = shared.writes;
    GoogleAnalyticsMod::InitGoogle();
    EXPECT_EQ(GoogleAnalyticsMod::state().userID, QStringLiteral("old-id-1"));
    EXPECT_EQ(shared.writes, writes);
}

TEST_F(UsageEventsTest, WithoutAnyIdentifierANewOneIsMadeAndKept)
{
    shared.values[QStringLiteral("UseDev")] = QStringLiteral("0");
    GoogleAnalyticsMod::InitGoogle();
    const QString id = GoogleAnalyticsMod::state().userID;
    // Five groups of 8, 4, 4, 4 and 12 lower-case hexadecimal digits, the usual text form of a
    // UUID without braces. Only the form can be checked, since the value differs from run to run.
    EXPECT_TRUE(QRegularExpression(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(id)
                    .hasMatch())
        << id.toStdString();
    EXPECT_EQ(shared.values.at(QStringLiteral("AnalyticsMachineIdentifier")), QVariant(id));
    EXPECT_NE(GoogleAnalyticsMod::state().clientID, id) << "the run's own identifier";

    // A shared identifier wins, and the old default goes all the same.
    GoogleAnalyticsMod::resetState();
    // Both stores now hold an identifier. The shared one must win, or this machine would change
    // its identity. The old key must still be removed, so that it cannot come back if the shared
    // one is ever missing.
    own.values[QStringLiteral("analyticsMachineIdentifier")] = QStringLiteral("stale");
    GoogleAnalyticsMod::InitGoogle();
    EXPECT_EQ(GoogleAnalyticsMod::state().userID, id);
    EXPECT_FALSE(own.domain().read(QStringLiteral("analyticsMachineIdentifier")).isValid());
}

TEST_F(UsageEventsTest, TheTimeZoneOffsetIsWrittenInHoursAndMinutes)
{
    // Negative offsets need care. -12600 seconds is three and a half hours west and gives -03:30;
    // rounding the hours down would give 4. -2700 gives -00:45, where the sign has to be written
    // separately because the hour part is zero and cannot carry it.
    const std::vector<std::pair<int, QString>> cases = {
        { 0, QStringLiteral("+00:00") },
        { 3600, QStringLiteral("+01:00") },
        { -18000, QStringLiteral("-05:00") },
        { 19800, QStringLiteral("+05:30") },
        { 20700, QStringLiteral("+05:45") },
        { -12600, QStringLiteral("-03:30") },
        { -2700, QStringLiteral("-00:45") },
        { 1200, QStringLiteral("+00:33") },
        { 45900, QStringLiteral("+12:45") },
        { 900, QStringLiteral("+00:15") },
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(GoogleAnalyticsMod::utcOffsetText(seconds), text) << seconds;
}

TEST_F(UsageEventsTest, TheUserPropertiesAreBuiltOnceWithTheirNamesInOrder)
{
    GlobalMod::state().appTitle = QStringLiteral("Lectavo for Schools");
    const QString release = path(QStringLiteral("os-release"));
    writeText(release,
        "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
        "VERSION_ID=\"12\"\nID=debian\n");
    // Must be set before the first call of GetUserProperties, since the list made there is kept
    // for the run. The file makes the system's name and version independent of the machine that
    // runs the test.
    GoogleAnalyticsMod::state().osReleaseFile = release;
    const auto first = GoogleAnalyticsMod::GetUserProperties();
    ASSERT_TRUE(first);
    QStringList names;
    for (const auto &[name, value] : *first)
        names << name;
    // The names are compared as a list because their order is part of the body. The map made below
    // is only for looking up values and loses that order.
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("timezone"), QStringLiteral("platform"),
            QStringLiteral("device_type"), QStringLiteral("app_name"),
            QStringLiteral("app_version"), QStringLiteral("os"), QStringLiteral("os_language"),
            QStringLiteral("os_version"), QStringLiteral("browser_version"),
            QStringLiteral("monitor_count"), QStringLiteral("screen_resolution"),
            QStringLiteral("dpi"), QStringLiteral("domain") }));
    const QMap<QString, QString> values = [&] {
        QMap<QString, QString> m;
        for (const auto &[name, value] : *first)
            m.insert(name, value);
        return m;
    }();
    EXPECT_EQ(values.value(QStringLiteral("timezone")), QStringLiteral("UTC+01:00"));
    // Blanks in the program's title become underscores, while the system's name further down keeps
    // its blank.
    EXPECT_EQ(values.value(QStringLiteral("app_name")), QStringLiteral("Lectavo_for_Schools"));
    EXPECT_EQ(values.value(QStringLiteral("app_version")),
        QStringLiteral("%1.%2.%3")
            .arg(GlobalMod::majorVersion)
            .arg(GlobalMod::minorVersion)
            .arg(GlobalMod::bugVersion));
    EXPECT_EQ(values.value(QStringLiteral("platform")), QStringLiteral("Linux"));
    // Taken from NAME and not from PRETTY_NAME, which comes first in the file and ends with NAME's
    // letters. A search for "NAME=" without regard to the start of the line would find the wrong
    // one.
    EXPECT_EQ(values.value(QStringLiteral("os")), QStringLiteral("Debian GNU/Linux"));
    EXPECT_EQ(values.value(QStringLiteral("os_version")), QStringLiteral("12"));
    // The size depends on the screen of the machine, so only the form, such as 1920x1080, is
    // checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+x\\d+$"))
                    .match(values.value(QStringLiteral("screen_resolution")))
                    .hasMatch());
    EXPECT_EQ(values.value(QStringLiteral("dpi")), QStringLiteral("100%"));

    // Both inputs change after the first build: a rebuilt list would say UTC-05:00 and Other, and
    // so differ from the first. This replacement does not count its calls, so the comparison, not
    // offsetAsked, shows that nothing was rebuilt after this point.
    GoogleAnalyticsMod::state().utcOffsetSeconds = [] {
        return -18000;
    };
    GlobalMod::state().appTitle = QStringLiteral("Other");
    EXPECT_EQ(GoogleAnalyticsMod::GetUserProperties(), first) << "kept for the run";
    EXPECT_EQ(offsetAsked, 1);
}

TEST_F(UsageEventsTest, TheSystemIsNamedAsItsOsReleaseFileNamesIt)
{
    struct Case
    {
        const char *text;  // nullptr: no file
        const char *os;
        const char *version;
    };
    // Values may be bare, in single quotes or in double quotes, where a backslash protects a quote
    // or a dollar sign: \"Distro\" \$1 is read as "Distro" $1. Some texts end without a line
    // break, so the last line must count without one. A missing version is reported as NA, and an
    // empty file gives the same result as no file.
    const Case cases[] = {
        { "NAME=\"Ubuntu\"\nVERSION_ID=\"24.04\"\n", "Ubuntu", "24.04" },
        { "NAME=Fedora\nVERSION_ID=40", "Fedora", "40" },
        { "# comment\nNAME='Linux Mint'\nVERSION_ID='21.3'\n", "Linux Mint", "21.3" },
        { "NAME=\"Quoted \\\"Distro\\\" \\$1\"\nVERSION_ID=1", "Quoted \"Distro\" $1", "1" },
        // A rolling release has no version; a file without a name is Linux.
        { "NAME=\"Arch Linux\"\nBUILD_ID=rolling\n", "Arch Linux", "NA" },
        { "ID=something\nVERSION_ID=3\n", "Linux", "3" },
        { "", "Linux", "NA" },
        { nullptr, "Linux", "NA" },
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        // A new file name for each row, so the row without a file does not find the one written
        // for an earlier row.
        const QString file = path(QStringLiteral("os-release-%1").arg(++n));
        if (c.text)
            writeText(file, c.text);
        GoogleAnalyticsMod::state().osReleaseFile = file;
        // Drops the kept list. Without this, each row after the first would be checked against the
        // first row's system.
        GoogleAnalyticsMod::state().userProperties.reset();
        const auto properties = GoogleAnalyticsMod::GetUserProperties();
        ASSERT_TRUE(properties);
        QMap<QString, QString> values;
        for (const auto &[name, value] : *properties)
            values.insert(name, value);
        EXPECT_EQ(values.value(QStringLiteral("platform")), QStringLiteral("Linux"));
        EXPECT_EQ(values.value(QStringLiteral("os")), QString::fromUtf8(c.os));
        EXPECT_EQ(values.value(QStringLiteral("os_version")), QString::fromUtf8(c.version));
    }
}

TEST_F(UsageEventsTest, TheSystemSynthesizersVoicesAreReportedAsThisSystems)
{
    // useCollector is not called, so the events are read from the base fixture's list and not from
    // HTTP requests.
    GlobalMod::state().canUseGA = true;
    setOnline(true);
    struct Case
    {
        QVariant given;
        QVariant sent;
    };
    // Only the exact text Apple becomes System. The row with a small a shows that case matters,
    // and the other kinds pass unchanged.
    const Case cases[] = {
        { QStringLiteral("Apple"), QStringLiteral("System") },
        { QStringLiteral("Cerence"), QStringLiteral("Cerence") },
        { QStringLiteral("Acapela"), QStringLiteral("Acapela") },
        { QStringLiteral("Other"), QStringLiteral("Other") },
        { QStringLiteral("apple"), QStringLiteral("apple") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given.toString().toStdString());
        // Emptied for each row, so the size of 1 below counts this row's event alone.
        events.clear();
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("PlayStarted"),
            QStringLiteral("Feature"), QStringLiteral("Speech"),
            fw::Dictionary { { QStringLiteral("speech_voice"), QStringLiteral("Apple") },
                { QStringLiteral("speech_voice_type"), c.given } });
        ASSERT_EQ(events.size(), 1u);
        const fw::Dictionary &p = events.front().event.parameters;
        // The event holds just the extras that were given, in their order. The fixed members are
        // added only when the body is made.
        EXPECT_EQ(p.Keys(),
            (QStringList { QStringLiteral("speech_voice"), QStringLiteral("speech_voice_type") }));
        EXPECT_EQ(p.Value(QStringLiteral("speech_voice_type")), c.sent);
        EXPECT_EQ(p.Value(QStringLiteral("speech_voice")), QStringLiteral("Apple"))
            << "only the voice's kind is this system's word";
    }
}

TEST_F(UsageEventsTest, AFailureInsideTheSenderSendsNoExceptionEvent)
{
    App::Options options;
    options.stage = App::StageFinal;
    app = std::make_unique<App>(options);
    GlobalMod::state().canUseGA = true;
    setOnline(true);
    int posted = 0;
    // Counts the attempt before it throws, so failed attempts are counted too. Every event posted
    // in this test fails, including an Exception event that reports a failure.
    GoogleAnalyticsMod::setEventPoster([&](const UsageEvent &) {
        ++posted;
        throw fw::Error(7, QStringLiteral("no session"));
    });
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(
        QStringLiteral("PlayStarted"), QStringLiteral("Feature"), QStringLiteral("Speech"));
    // A failure would normally be reported as an Exception event, which would go through the same
    // failing poster and fail again. Dropping the report made inside the sender is what stops this
    // from going round in circles.
    EXPECT_EQ(posted, 1) << "the failure's own Exception event is dropped";

    // An ordinary failure elsewhere still becomes one Exception event.
    GlobalMod::DebugPrint(QStringLiteral("frmMain.SpeakIt Error (3): gone"));
    // The second attempt is the Exception event made from the printed error text. It fails in the
    // poster as well, and the count staying at 2 shows that this failure starts no third event.
    EXPECT_EQ(posted, 2);
}

// ---- The consent and the shared preferences through the real store ----

template <typename Handle> GlobalMod::DefaultsDomain domainOf(Handle handle)
{
    // The handle is a function that is called for each read and write, so the domain holds no
    // store object of its own. A store that restart has made the process forget is therefore
    // looked up afresh and not used through an old pointer.
    return { [handle](const QString &key) {
                return handle()->objectForKey(key);
            },
        [handle](const QString &key, const QVariant &value) {
            handle()->setObject(key, value);
        } };
}

// Fixture for the consent and the carry-over on the real store, which writes preference files. A
// test acts out several runs of the program by calling restart between them, so what it reads
// afterwards has been through the disk.
class SharedPreferencesTest : public servicestest::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        GlobalMod::state().appID = apptest::kAppID;
        // The identifier decides which file the standard preferences use, so it is set before the
        // store is installed and first used.
        macos::NSUserDefaultsMBS::setStandardIdentifier(apptest::kAppID);
        installStore();
    }
    // What the program's opening installs: its own domain and the shared one.
    static void installStore()
    {
        GlobalMod::state().userDefaults = domainOf([] {
            return macos::NSUserDefaultsMBS::standardUserDefaults();
        });
        GlobalMod::state().sharedDefaults = domainOf([] {
            return macos::NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Shared"));
        });
    }
    // A new run: everything written goes to disk, the process forgets it.
    static void restart()
    {
        // The order matters: resetAll makes the process forget its stores, so values not yet on
        // disk would be lost. Resetting the two modules also clears the identifier and the
        // installed domains, which is why both are set again below. On failure the assertion
        // leaves only this helper, and the test goes on.
        ASSERT_TRUE(macos::NSUserDefaultsMBS::synchronizeAll());
        macos::NSUserDefaultsMBS::resetAll();
        GlobalMod::resetState();
        GoogleAnalyticsMod::resetState();
        GlobalMod::state().appID = apptest::kAppID;
        macos::NSUserDefaultsMBS::setStandardIdentifier(apptest::kAppID);
        installStore();
    }
    static fw::FolderItem preferences() { return macos::NSUserDefaultsMBS::preferencesFolder(); }
    // The old shared file of the maker's group folder, with its values.
    static fw::FolderItem writeOldSharedFile(const QVariantMap &values)
    {
        // The folder is created only when it is missing, so a test may put other files into it
        // before or after this call.
        const fw::FolderItem group = GlobalMod::groupContainerFolder();
        if (!group.Exists())
            group.CreateFolder();
        const fw::FolderItem file = group.Child(QStringLiteral("com.vantrasoftware.common.plist"));
        {
            // Opened by its path, as the file does not lie among the usual preferences. The block
            // ends the store's life before the file is returned, so no open store stands behind a
            // file that the carry-over is about to remove.
            macos::NSUserDefaultsMBS old(file.NativePath());
            for (auto it = values.begin(); it != values.end(); ++it)
                old.setObject(it.key(), it.value());
            // EXPECT and not ASSERT, since this helper returns a value and an ASSERT can only be
            // used in a function that returns nothing.
            EXPECT_TRUE(old.synchronize());
        }
        return file;
    }
    // The program ran here before: its own file holds the main window's place.
    static void usedBefore()
    {
        auto own = macos::NSUserDefaultsMBS::standardUserDefaults();
        // The key top is what the set-up probes for to tell an earlier use. Another key, as in the
        // test of the cases without a carry-over, does not count as one.
        own->setIntegerValue(QStringLiteral("top"), 120);
        ASSERT_TRUE(own->synchronize());
    }
    // Reads the store directly and not through the domain installed in GlobalMod, so a test sees
    // what was really stored. A key that is not there gives an invalid value, which is different
    // from a stored false.
    static QVariant sharedValue(const QString &key)
    {
        return macos::NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Shared"))
            ->objectForKey(key);
    }
};

TEST_F(SharedPreferencesTest, TheConsentSurvivesARestart)
{
    GlobalMod::state().canUseGA = true;
    GlobalMod::SaveCanUseGA();
    restart();
    // Checked before the consent is read back: the value must come from a file on disk and not
    // from something the process still remembers.
    EXPECT_TRUE(preferences().Child(QStringLiteral("com.vantrasoftware.Shared.plist")).Exists());
    GlobalMod::SetCanUseGA();
    EXPECT_TRUE(GlobalMod::state().canUseGA);

    // The second half starts with a stored true. Refusing must write false over it; if only a
    // given consent were stored, the next run would read the old true again.
    GlobalMod::state().canUseGA = false;
    GlobalMod::SaveCanUseGA();
    restart();
    GlobalMod::SetCanUseGA();
    EXPECT_FALSE(GlobalMod::state().canUseGA);
}

TEST_F(SharedPreferencesTest, WithoutAStoredConsentTheOldDefaultMovesOrFalseIsStored)
{
    // With neither a shared value nor an old one, the answer is false, and it is also written
    // down, so later runs find a stored decision.
    GlobalMod::SetCanUseGA();
    EXPECT_FALSE(GlobalMod::state().canUseGA);
    EXPECT_EQ(sharedValue(QStringLiteral("AllowAnonymousUsageTracking")), QVariant(false));

    restart();
    // The first part stored false under the shared key, and a stored value would win over the old
    // default. It has to go so that the move is reached.
    macos::NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Shared"))
        ->removeObjectForKey(QStringLiteral("AllowAnonymousUsageTracking"));
    // The old key is written all in small letters and lies in the program's own preferences. Its
    // true must end up under the shared key, and the old key must be gone afterwards.
    macos::NSUserDefaultsMBS::standardUserDefaults()->setBoolValue(
        QStringLiteral("allowanonymoususagetracking"), true);
    GlobalMod::SetCanUseGA();
    EXPECT_TRUE(GlobalMod::state().canUseGA);
    EXPECT_EQ(sharedValue(QStringLiteral("AllowAnonymousUsageTracking")), QVariant(true));
    EXPECT_FALSE(macos::NSUserDefaultsMBS::standardUserDefaults()
                     ->objectForKey(QStringLiteral("allowanonymoususagetracking"))
                     .isValid());
}

TEST_F(SharedPreferencesTest, TheOldSharedFileIsCarriedOverOnceAndOnlyItIsRemoved)
{
    // The carry-over runs only for a program that has been used before, so its own preferences
    // need the probed key first.
    usedBefore();
    const fw::FolderItem old
        = writeOldSharedFile({ { QStringLiteral("AllowAnonymousUsageTracking"), true },
            { QStringLiteral("AnalyticsMachineIdentifier"), QStringLiteral("id-from-old\n") } });
    // The partner speller's configuration lies in the same folder and stays.
    const fw::FolderItem neighbour
        = GlobalMod::groupContainerFolder().Child(QStringLiteral("WendrikConfig.plist"));
    {
        QFile f(neighbour.NativePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    GlobalMod::SetupSharedSettingsFile();
    EXPECT_EQ(
        GlobalMod::state().sharedSettingsFileName, QStringLiteral("com.vantrasoftware.Shared"));
    EXPECT_EQ(GlobalMod::state().groupContainersDirectory, GlobalMod::groupContainerFolder());
    EXPECT_EQ(sharedValue(QStringLiteral("AllowAnonymousUsageTracking")), QVariant(true));
    EXPECT_EQ(sharedValue(QStringLiteral("AnalyticsMachineIdentifier")),
        QVariant(QStringLiteral("id-from-old")));
    // Only the carried file may be deleted. The neighbour and the folder are checked as well,
    // because clearing away the whole folder would also satisfy this line.
    EXPECT_FALSE(old.Exists());
    EXPECT_TRUE(neighbour.Exists());
    EXPECT_TRUE(GlobalMod::groupContainerFolder().Exists());

    // The identifier the events carry is the carried one.
    restart();
    // After the restart the identifier can only come from the shared preferences on disk, since
    // the old file is gone. This joins the carry-over to what the events send as user_id.
    GoogleAnalyticsMod::InitGoogle();
    EXPECT_EQ(GoogleAnalyticsMod::state().userID, QStringLiteral("id-from-old"));
    GlobalMod::SetCanUseGA();
    EXPECT_TRUE(GlobalMod::state().canUseGA);
}

// When the carry-over does not run.
TEST_F(SharedPreferencesTest, NoCarryOverOnAFirstStartOrWithoutTheProbeOrAfterTheFirstCall)
{
    // A first start: no own preferences.
    const fw::FolderItem old
        = writeOldSharedFile({ { QStringLiteral("AllowAnonymousUsageTracking"), false } });
    // The old file is there but the program's own preferences are not, so the set-up must leave
    // the file alone, record no group folder and store no consent.
    GlobalMod::SetupSharedSettingsFile();
    EXPECT_TRUE(old.Exists());
    EXPECT_TRUE(GlobalMod::state().groupContainersDirectory.isNull());
    EXPECT_FALSE(sharedValue(QStringLiteral("AllowAnonymousUsageTracking")).isValid());

    // Own preferences without the probe key.
    restart();
    auto own = macos::NSUserDefaultsMBS::standardUserDefaults();
    // Own preferences now exist but lack the key top, so their mere presence must not start the
    // carry-over.
    own->setStringValue(QStringLiteral("something"), QStringLiteral("x"));
    ASSERT_TRUE(own->synchronize());
    GlobalMod::SetupSharedSettingsFile();
    EXPECT_TRUE(old.Exists());

    // Used before, but the set-up already ran in this run.
    usedBefore();
    GlobalMod::SetupSharedSettingsFile();
    EXPECT_TRUE(old.Exists());

    // The next run carries it over: "0" gives false.
    restart();
    // The same files as before the restart, now met by the first call of a new run: this time the
    // old file is carried over and removed. The stored false is a real value, unlike the invalid
    // one seen in the first part.
    GlobalMod::SetupSharedSettingsFile();
    EXPECT_FALSE(old.Exists());
    EXPECT_EQ(sharedValue(QStringLiteral("AllowAnonymousUsageTracking")), QVariant(false));
}

}  // namespace
