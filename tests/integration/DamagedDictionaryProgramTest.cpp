// The built program's main edition under a real window manager (Xvfb with openbox) when the
// user's chosen prediction dictionary has been damaged since the last run: the start sets it
// aside with one failure line, chooses the first dictionary of the chooser instead, and the
// first letter typed into another application brings that dictionary's suggestions, with no
// failure at any key. In a final build each failure line also goes out as an "Exception"
// usage event, so a loopback collector counts the lines.
// Qt's headers before X11's, whose macros (None, Bool) clash with Qt's names.
// clang-format off
#include "support/ThreadedLoopbackServer.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include "RunningProgram.h"
#include "Waiting.h"

#include <sqlite3.h>

#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <thread>
// clang-format on

namespace {

using integration::Desktop;
using integration::ProgramHome;
using integration::stop;
using integration::waitUntil;
using testsupport::LoopbackHttpServer;

// The typing client's last reported text.
QString clientText(QProcess &client, QString &buffer)
{
    client.waitForReadyRead(20);
    buffer += QString::fromUtf8(client.readAllStandardOutput());
    const QStringList lines = buffer.split(u'\n');
    for (qsizetype i = lines.size() - 2; i >= 0; --i) {
        if (lines[i].startsWith(QStringLiteral("text ")))
            return lines[i].mid(5);
    }
    return {};
}

// The usage events the collector has had: name and, for "Exception", what failed.
struct Event
{
    QString name;
    QString exception;
};

bool hasWord(const QString &dictionary, const QString &word)
{
    sqlite3 *db = nullptr;
    bool found = false;
    if (sqlite3_open_v2(dictionary.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM tbl_Prediction WHERE text = ?", -1, &st, nullptr)
            == SQLITE_OK) {
            const QByteArray utf8 = word.toUtf8();
            sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            found = sqlite3_step(st) == SQLITE_ROW;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return found;
}

class DamagedDictionaryProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A desktop that does not come up is a failure with its reason, never a skip.
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << "the desktop did not come up: " << problem.toStdString();
        ASSERT_TRUE(home.valid());
        // Prediction on, and consent to the usage statistics, which carry the failure lines.
        plist_t root = plist_new_dict();
        plist_dict_set_item(root, "predict", plist_new_bool(1));
        ASSERT_TRUE(home.writePreferences(root));
        plist_free(root);
        ASSERT_TRUE(home.allowUsageStatistics());
        home.setVariable(QStringLiteral("LECTAVO_ANALYTICS_COLLECTOR"), collector.base());
    }
    void TearDown() override
    {
        stop(client);
        stop(program);
    }

    // The events from the from-th on.
    std::vector<Event> events(std::size_t from = 0)
    {
        std::vector<Event> out;
        const std::vector<LoopbackHttpServer::Request> requests = collector.requests();
        for (std::size_t i = from; i < requests.size(); ++i) {
            const LoopbackHttpServer::Request &r = requests[i];
            const QJsonObject event = QJsonDocument::fromJson(r.body)
                                          .object()
                                          .value(QStringLiteral("events"))
                                          .toArray()
                                          .at(0)
                                          .toObject();
            out.push_back({ event.value(QStringLiteral("name")).toString(),
                event.value(QStringLiteral("params"))
                    .toObject()
                    .value(QStringLiteral("exception"))
                    .toString() });
        }
        return out;
    }
    QStringList exceptions(std::size_t from)
    {
        QStringList out;
        for (const Event &e : events(from)) {
            if (e.name == QStringLiteral("Exception"))
                out.append(e.exception);
        }
        return out;
    }

    // The profile's dictionary folder, as the first run made it.
    QString predictionFolder()
    {
        QDirIterator it(home.environment().value(QStringLiteral("XDG_DATA_HOME")),
            { QStringLiteral("base.db") }, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? QFileInfo(it.next()).absolutePath() : QString();
    }

    Window clientWindow()
    {
        const std::vector<Window> w = desktop.framedWindowsOf(client.processId());
        return w.empty() ? 0 : w.front();
    }
    // The program's shown prediction window: a viewable window of its own without a title.
    Window predictionWindow() { return desktop.untitledFramedWindowOf(program.processId()); }

    testsupport::ThreadedLoopbackServer collector { [](LoopbackHttpServer &s) {
        s.on("/mp/collect", [](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::ok("");
        });
    } };
    Desktop desktop;
    ProgramHome home;
    QProcess program;
    QProcess client;
};

TEST_F(DamagedDictionaryProgramTest, ADamagedChosenDictionaryGivesWayToTheFirstOneAtTheNextStart)
{
    // A first run makes the profile and its dictionaries.
    ASSERT_TRUE(home.start(program, {}, 60000, QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM)))
        << program.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_EQ(integration::cleanExit(program, 20000), QString());
    const QString folder = predictionFolder();
    ASSERT_FALSE(folder.isEmpty()) << "the first run made no basic dictionary";
    const QString profile = QFileInfo(QFileInfo(folder).absolutePath()).fileName();

    // The user's own dictionary is chosen, and damaged before the next start: bytes that are
    // no database at all.
    QRandomGenerator random(54);
    QByteArray damaged(20000, Qt::Uninitialized);
    for (char &b : damaged)
        b = char(random.bounded(256));
    QFile mine(folder + QStringLiteral("/Mine.db"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    ASSERT_EQ(mine.write(damaged), damaged.size());
    mine.close();
    plist_t root = home.preferences();
    ASSERT_TRUE(root);
    plist_t dict = plist_dict_get_item(root, profile.toUtf8().constData());
    if (!dict || plist_get_node_type(dict) != PLIST_DICT) {
        dict = plist_new_dict();
        plist_dict_set_item(root, profile.toUtf8().constData(), dict);
    }
    plist_dict_set_item(dict, "predictdictionaryname", plist_new_string("Mine"));
    ASSERT_TRUE(home.writePreferences(root));
    plist_free(root);
    const std::size_t firstRunEvents = collector.requests().size();

    ASSERT_TRUE(
        home.start(program, desktop.display(), 60000, QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM)))
        << program.readAllStandardError().toStdString();
    client.setProcessEnvironment(home.environment(desktop.display()));
    client.start(QStringLiteral(LECTAVO_TYPING_CLIENT), {});
    ASSERT_TRUE(client.waitForStarted(10000));
    Window field = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            field = clientWindow();
            return field != 0;
        },
        10000));
    ASSERT_TRUE(desktop.activate(field));
    // Typing starts the moment the client has the keyboard, as a person's first key after a
    // click does: whether the program has seen the switch yet is the program's business.
    ASSERT_TRUE(waitUntil(
        [&] {
            return desktop.hasKeyboard(field);
        },
        10000))
        << "the typing client did not get the keyboard";

    // The damaged file is kept aside as it was, and no longer in the dictionaries' folder.
    const QStringList copies
        = QDir(folder).entryList({ QStringLiteral("Mine.db.corrupt-*") }, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(folder + u'/' + copies.at(0));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Mine.db")));

    // The first letter of a word brings the suggestions of the chooser's first dictionary,
    // the basic one, and F1 types the first of them.
    QString buffer;
    desktop.press(XK_t);
    ASSERT_TRUE(waitUntil(
        [&] {
            return clientText(client, buffer) == QStringLiteral("t");
        },
        5000))
        << "the client has " << clientText(client, buffer).toStdString();
    ASSERT_TRUE(waitUntil(
        [&] {
            return predictionWindow() != 0;
        },
        10000))
        << "no suggestions came up; the program said:\n"
        << QString::fromUtf8(program.readAllStandardError()).toStdString();
    desktop.press(XK_F1);
    ASSERT_TRUE(waitUntil(
        [&] {
            const QString now = clientText(client, buffer);
            return now.size() > 2 && now.endsWith(u' ');
        },
        10000))
        << "the client has " << clientText(client, buffer).toStdString();
    const QString word = clientText(client, buffer).chopped(1);
    EXPECT_TRUE(word.startsWith(u't')) << word.toStdString();
    EXPECT_TRUE(hasWord(folder + QStringLiteral("/base.db"), word)) << word.toStdString();

    // One failure line in all, the setting aside; none at the keys. The pick's own event comes
    // after the keys' failures would have.
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const Event &e : events(firstRunEvents)) {
                if (e.name.startsWith(QStringLiteral("PredictionSuggestionSelected")))
                    return true;
            }
            return false;
        },
        10000))
        << "the pick sent no usage event";
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(integration::cleanExit(program, 20000), QString());
    const QStringList failures = exceptions(firstRunEvents);
    ASSERT_EQ(failures.size(), 1) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(failures.at(0).startsWith(QStringLiteral("frmMain.LoadPrediction Error (")))
        << failures.at(0).toStdString();
}

}  // namespace
