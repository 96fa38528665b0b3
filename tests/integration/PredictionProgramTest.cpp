// The built program's main edition under a real window manager (Xvfb with openbox), with word
// prediction on: typing into another application shows the prediction window with suggestions
// for the word being typed, the keyboard stays with that application, and F1 or a click on a
// row completes the word there; while suggestions show, F1 is the program's alone, afterwards
// the application's again.
#include "RunningProgram.h"
#include "Waiting.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>

namespace {

using integration::Desktop;
using integration::ProgramHome;

using integration::stop;
using integration::waitUntil;

// The typing client's last reported text.
class ClientText
{
public:
    explicit ClientText(QProcess &client)
        : client_(client)
    { }
    QString now()
    {
        // Without an event loop the output arrives only while the process is waited on.
        client_.waitForReadyRead(20);
        buffer_ += QString::fromUtf8(client_.readAllStandardOutput());
        const QStringList lines = buffer_.split(u'\n');
        for (qsizetype i = lines.size() - 2; i >= 0; --i) {
            if (lines[i].startsWith(QStringLiteral("text ")))
                return lines[i].mid(5);
        }
        return {};
    }
    // How many presses of the function key (F1 to F5) the client has reported.
    int functionKeys(const char *name)
    {
        now();
        return int(buffer_.split(u'\n').count(QStringLiteral("key ") + QLatin1String(name)));
    }

private:
    QProcess &client_;
    QString buffer_;
};

class PredictionProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A desktop that does not come up is a failure with its reason, never a skip.
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << "the desktop did not come up: " << problem.toStdString();
        ASSERT_TRUE(home.valid());
        // Prediction on, as the user left it.
        plist_t root = plist_new_dict();
        plist_dict_set_item(root, "predict", plist_new_bool(1));
        ASSERT_TRUE(home.writePreferences(root));
        plist_free(root);
    }
    void TearDown() override
    {
        stop(client);
        stop(program);
    }

    Window clientWindow()
    {
        const std::vector<Window> w = desktop.framedWindowsOf(client.processId());
        return w.empty() ? 0 : w.front();
    }
    // The program's shown prediction window: a viewable window of its own other than the
    // toolbar window, on the screen.
    Window predictionWindow() { return desktop.untitledFramedWindowOf(program.processId()); }
    Window activeWindow()
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        Window active = 0;
        Display *x = desktop.x();
        if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_ACTIVE_WINDOW", False),
                0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data)
                == Success
            && data) {
            if (items == 1)
                active = *reinterpret_cast<Window *>(data);
            XFree(data);
        }
        return active;
    }
    // Types the letters one by one, as a person does: each key once the client shows the one
    // before it (the program hears the keys in the X server's order, whatever their pace).
    void type(ClientText &text, const char *letters)
    {
        QString expected = text.now();
        for (const char *c = letters; *c; ++c) {
            desktop.press(*c == ' ' ? XK_space
                    : *c == '.'     ? XK_period
                                    : XStringToKeysym(std::string(1, *c).c_str()));
            expected += QLatin1Char(*c);
            ASSERT_TRUE(waitUntil([&] {
                return text.now() == expected;
            })) << "the client has "
                << text.now().toStdString() << " after typing " << *c;
        }
    }

    // Starts the main edition and the typing client, and brings the client to the front.
    void startWithTypingClient()
    {
        ASSERT_TRUE(home.start(
            program, desktop.display(), 60000, QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM)))
            << program.readAllStandardError().toStdString();
        client.setProcessEnvironment(home.environment(desktop.display()));
        client.start(QStringLiteral(LECTAVO_TYPING_CLIENT), {});
        ASSERT_TRUE(client.waitForStarted(10000));
        ASSERT_TRUE(waitUntil(
            [&] {
                field = clientWindow();
                return field != 0;
            },
            10000));
        ASSERT_TRUE(desktop.activate(field));
        // Typing starts the moment the client has the keyboard, as a person's first key after
        // a click does: whether the program has seen the switch yet is the program's business.
        ASSERT_TRUE(waitUntil(
            [&] {
                return desktop.hasKeyboard(field);
            },
            10000))
            << "the typing client did not get the keyboard";
    }
    // A text property of w as UTF-8 (_NET_WM_NAME, WM_NAME); nothing when w has none.
    std::optional<QByteArray> textProperty(Window w, const char *name)
    {
        Display *x = desktop.x();
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 1024, False, AnyPropertyType,
                &type, &format, &items, &after, &data)
                != Success
            || type == None) {
            if (data)
                XFree(data);
            return std::nullopt;
        }
        QByteArray out(reinterpret_cast<const char *>(data), int(items));
        if (data)
            XFree(data);
        return out;
    }
    // Whether the window manager offers the action on w (_NET_WM_ALLOWED_ACTIONS).
    bool allows(Window w, const char *action)
    {
        Display *x = desktop.x();
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        bool found = false;
        if (XGetWindowProperty(x, w, XInternAtom(x, "_NET_WM_ALLOWED_ACTIONS", False), 0, 64, False,
                XA_ATOM, &type, &format, &items, &after, &data)
                == Success
            && data && format == 32) {
            const auto *atoms = reinterpret_cast<const unsigned long *>(data);
            found = std::find(atoms, atoms + items, XInternAtom(x, action, False)) != atoms + items;
        }
        if (data)
            XFree(data);
        return found;
    }
    // The window's content as the screen shows it; empty while it is not wholly on the screen
    // (parked, say).
    QImage grab(Window w) { return desktop.shown(w); }
    // The bands of rows of the image holding dark pixels (the key captions and the words),
    // each as its first and last row.
    static std::vector<std::pair<int, int>> inkBands(const QImage &image)
    {
        std::vector<std::pair<int, int>> bands;
        int first = -1;
        for (int y = 0; y <= image.height(); ++y) {
            bool ink = false;
            for (int x = 0; y < image.height() && x < image.width() / 2 && !ink; ++x)
                ink = qGray(image.pixel(x, y)) < 128;
            if (ink && first < 0)
                first = y;
            if (!ink && first >= 0) {
                bands.emplace_back(first, y - 1);
                first = -1;
            }
        }
        return bands;
    }

    Window field = 0;  // the typing client's window
    Desktop desktop;
    ProgramHome home;
    QProcess program;
    QProcess client;
};

TEST_F(PredictionProgramTest, TypingInAnotherApplicationShowsSuggestionsAndF1CompletesTheWord)
{
    ASSERT_NO_FATAL_FAILURE(startWithTypingClient());
    EXPECT_EQ(predictionWindow(), 0u) << "nothing typed yet, nothing suggested";

    ClientText text(client);
    ASSERT_NO_FATAL_FAILURE(type(text, "th"));
    ASSERT_TRUE(waitUntil(
        [&] {
            return text.now() == QStringLiteral("th");
        },
        5000))
        << "the client has " << text.now().toStdString();
    ASSERT_TRUE(waitUntil(
        [&] {
            return predictionWindow() != 0;
        },
        10000))
        << "no prediction window came up";
    EXPECT_EQ(activeWindow(), field) << "the prediction window took the focus";

    const Window suggestions = predictionWindow();
    // The rows fill the content from its top: the first row's caption and word lie no further
    // below the top than the rows lie apart, with no empty strip above them.
    std::vector<std::pair<int, int>> bands;
    QImage shown;
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = grab(suggestions);
            bands = inkBands(shown);
            return bands.size() == 5;
        },
        5000))
        << bands.size() << " rows of ink in the prediction window";
    const QString shots = QStringLiteral(LECTAVO_BUILD_DIR "/screenshots");
    QDir().mkpath(shots);
    shown.save(shots + QStringLiteral("/prediction-window-running.png"));
    if (bands.size() == 5) {
        const int gap = bands[1].first - bands[0].second;
        EXPECT_LE(bands[0].first, gap) << "an empty strip of " << bands[0].first
                                       << " pixels above the rows, which lie " << gap << " apart";
    }
    // A palette's frame: no title, nothing to minimise or maximise, a close button.
    EXPECT_EQ(textProperty(suggestions, "_NET_WM_NAME").value_or("?"), QByteArray());
    EXPECT_TRUE(waitUntil(
        [&] {
            return textProperty(suggestions, "_NET_WM_VISIBLE_NAME").value_or("?").isEmpty();
        },
        5000))
        << "the title bar shows \""
        << textProperty(suggestions, "_NET_WM_VISIBLE_NAME").value_or("(no name)").toStdString()
        << "\"";
    EXPECT_TRUE(allows(suggestions, "_NET_WM_ACTION_CLOSE"));
    EXPECT_FALSE(allows(suggestions, "_NET_WM_ACTION_MINIMIZE"));
    EXPECT_FALSE(allows(suggestions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(allows(suggestions, "_NET_WM_ACTION_MAXIMIZE_VERT"));

    // F1 picks the first suggestion: the rest of the word and a blank reach the client.
    desktop.press(XK_F1);
    ASSERT_TRUE(waitUntil(
        [&] {
            const QString now = text.now();
            return now.size() > 3 && now.endsWith(u' ');
        },
        10000))
        << "the client has " << text.now().toStdString();
    const QString completed = text.now();
    EXPECT_TRUE(completed.startsWith(QStringLiteral("th"))) << completed.toStdString();
    EXPECT_EQ(completed.count(u' '), 1) << completed.toStdString();
    EXPECT_EQ(activeWindow(), field);

    // The next word is typed after it as usual.
    ASSERT_NO_FATAL_FAILURE(type(text, "a"));
    EXPECT_TRUE(waitUntil(
        [&] {
            return text.now() == completed + QStringLiteral("a");
        },
        5000))
        << "the client has " << text.now().toStdString();

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(integration::cleanExit(program, 20000), QString());
}

// An application with its own use for F1 (Help in a word processor) would take the key before
// the program: while suggestions show the key is the program's alone, and once they are gone
// it is the application's again.
TEST_F(PredictionProgramTest, WhileSuggestionsShowF1NeverReachesTheApplicationTypedIn)
{
    ASSERT_NO_FATAL_FAILURE(startWithTypingClient());

    ClientText text(client);
    ASSERT_NO_FATAL_FAILURE(type(text, "th"));
    ASSERT_TRUE(waitUntil(
        [&] {
            return predictionWindow() != 0;
        },
        10000))
        << "no prediction window came up";
    desktop.press(XK_F1);
    ASSERT_TRUE(waitUntil(
        [&] {
            const QString now = text.now();
            return now.size() > 3 && now.endsWith(u' ');
        },
        10000))
        << "the client has " << text.now().toStdString();
    EXPECT_EQ(text.functionKeys("F1"), 0) << "the client got the F1 that picked the word";

    // Letters no word begins with: no suggestion, the window goes, and F1 is the client's.
    const QString completed = text.now();
    ASSERT_NO_FATAL_FAILURE(type(text, "qxz"));
    ASSERT_TRUE(waitUntil(
        [&] {
            return text.now() == completed + QStringLiteral("qxz") && predictionWindow() == 0;
        },
        10000))
        << "the client has " << text.now().toStdString();
    desktop.press(XK_F1);
    EXPECT_TRUE(waitUntil(
        [&] {
            return text.functionKeys("F1") == 1;
        },
        10000))
        << "F1 did not reach the client after the suggestions went";
    EXPECT_EQ(text.now(), completed + QStringLiteral("qxz")) << "F1 picked a word with none shown";

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(integration::cleanExit(program, 20000), QString());
}

// Typed sentences teach which word follows which, but never across the end of a sentence:
// neither the first word of the next sentence nor a word completed with F1 there is learned
// as following the word before the full stop.
TEST_F(PredictionProgramTest, WordsLearnedAsFollowingOthersNeverSpanAFullStop)
{
    // Learning on and kept at the end; a name is learned without a spelling check.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "predict", plist_new_bool(1));
    plist_dict_set_item(root, "predictsave", plist_new_bool(1));
    plist_dict_set_item(root, "predictspellcheck", plist_new_bool(0));
    ASSERT_TRUE(home.writePreferences(root));
    plist_free(root);
    ASSERT_NO_FATAL_FAILURE(startWithTypingClient());

    ClientText text(client);
    ASSERT_NO_FATAL_FAILURE(type(text, "we visit kwarnholt. we visit kwarnholt. kwa"));
    ASSERT_TRUE(waitUntil(
        [&] {
            return predictionWindow() != 0;
        },
        10000))
        << "no suggestions for kwa";
    const QString typed = text.now();
    desktop.press(XK_F1);
    ASSERT_TRUE(waitUntil(
        [&] {
            const QString now = text.now();
            return now.size() > typed.size() && now.endsWith(u' ');
        },
        10000))
        << "the client has " << text.now().toStdString();
    const QString completed = text.now();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_EQ(integration::cleanExit(program, 20000), QString());

    // The pairs after the words typed that the profile's dictionaries hold, as "previous>next".
    QStringList pairs;
    QDirIterator it(home.environment().value(QStringLiteral("XDG_DATA_HOME")),
        { QStringLiteral("*.db") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(it.next().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db,
                    "SELECT prevWord, nextWord FROM tbl_NextWord WHERE prevWord IN ('we', "
                    "'visit', 'kwarnholt')",
                    -1, &st, nullptr)
                == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW)
                    pairs.append(QString::fromUtf8(
                                     reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
                        + u'>'
                        + QString::fromUtf8(
                            reinterpret_cast<const char *>(sqlite3_column_text(st, 1))));
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    }
    // Within a sentence the pairs are learned (the name's only here)...
    EXPECT_TRUE(pairs.contains(QStringLiteral("visit>kwarnholt")))
        << pairs.join(u' ').toStdString();
    // ...but nothing follows the word that ended one, typed or completed.
    EXPECT_TRUE(pairs.filter(QRegularExpression(QStringLiteral("^kwarnholt>"))).isEmpty())
        << pairs.join(u' ').toStdString() << "; the client has " << completed.toStdString();
}

}  // namespace
