// Writer on a desktop as the user has it (a windowed office on a private X server with
// openbox): Word acts on the document whose window is in front, an office started without the
// program's listening argument is asked to listen, and one that quit and came back is reached
// again.
#include "WindowedOffice.h"
#include "bridges/HandlerLibraries.h"
#include "platform/apps/office/OfficeApplications.h"
#include "platform/apps/office/OfficeConnection.h"
#include "platform/apps/office/OfficeListening.h"
#include "platform/apps/office/OfficeSession.h"
#include "platform/apps/office/OfficeThread.h"
#include "platform/apps/office/WriterWordApplication.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/ScriptHost.h"
#include "platform/macos/X11Connection.h"
#include "support/Fixture.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <signal.h>

namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using office::toOUString;

QString privatePipe(const char *what)
{
    return QStringLiteral("lectavo-office-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QLatin1String(what));
}

class WriterDesktopTest : public testsupport::LectavoTest
{
protected:
    officetest::WindowedOffice desktop;
};

// What the mirror reads of the document Word acts on.
QString frontText(office::WriterWordApplication &word)
{
    QHash<QString, QVariant> properties;
    word.runStatements(
        { QStringLiteral("tell application \"Microsoft Word\""), QStringLiteral("end tell") },
        properties);
    return word.mirror().document.text();
}

TEST_F(WriterDesktopTest, WordActsOnTheWriterWindowInFront)
{
    const QString pipe = privatePipe("front");
    std::shared_ptr<office::OfficeConnection> connection;
    START_WINDOWED_OFFICE_OR_SKIP(desktop, pipe, connection);
    const Reference<css::frame::XComponentLoader> loader(
        connection->session().desktop, UNO_QUERY_THROW);

    // Three new, unsaved documents, each in its own window, the last one made on top.
    const QStringList texts { QStringLiteral("Document one."), QStringLiteral("Document two."),
        QStringLiteral("Document three.") };
    std::vector<Reference<css::text::XTextDocument>> documents;
    std::vector<unsigned long> windows;
    for (const QString &text : texts) {
        const auto before = desktop.writerWindows();
        Reference<css::text::XTextDocument> document(
            loader->loadComponentFromURL("private:factory/swriter", "_blank", 0, {}), UNO_QUERY);
        ASSERT_TRUE(document.is());
        document->getText()->setString(toOUString(text));
        documents.push_back(document);
        unsigned long made = 0;
        ASSERT_TRUE(officetest::WindowedOffice::waitFor(
            [&] {
                for (unsigned long w : desktop.writerWindows())
                    if (std::find(before.begin(), before.end(), w) == before.end())
                        made = w;
                return made != 0;
            },
            60000))
            << "no window for " << text.toStdString();
        windows.push_back(made);
    }

    office::WriterWordApplication word(connection);
    Display *x = desktop.x();
    word.setFrontWindow({ [x] {
                             return macos::x11FrontWindowOf(QStringLiteral("Microsoft Word"), x);
                         },
        [x](unsigned long window, unsigned long top) {
            return macos::x11WindowWithin(window, top, x);
        } });

    // The user goes from window to window, not in the order they were made.
    for (const int i : { 0, 2, 1, 0, 2 }) {
        SCOPED_TRACE(texts[i].toStdString());
        ASSERT_TRUE(desktop.activate(windows[std::size_t(i)]));
        EXPECT_EQ(frontText(word).toStdString(), texts[i].toStdString() + '\r');
    }

    // A window of another program in front (the toolbar, a terminal): the Writer window the
    // user was in last is the one in front of the others.
    ASSERT_TRUE(desktop.activate(windows[1]));
    const Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 100, 0, 0, 0);
    XClassHint hint { const_cast<char *>("other"), const_cast<char *>("Other") };
    XSetClassHint(x, other, &hint);
    XMapWindow(x, other);
    XFlush(x);
    ASSERT_TRUE(desktop.activate(other));
    EXPECT_EQ(frontText(word).toStdString(), texts[1].toStdString() + '\r');
    XDestroyWindow(x, other);
    XFlush(x);

    // The document in front is closed: Word goes on in the one in front now, nothing stale.
    ASSERT_TRUE(desktop.activate(windows[2]));
    EXPECT_EQ(frontText(word).toStdString(), texts[2].toStdString() + '\r');
    Reference<css::util::XCloseable>(documents[2], UNO_QUERY_THROW)->close(true);
    documents.pop_back();
    ASSERT_TRUE(officetest::WindowedOffice::waitFor(
        [&] {
            const auto left = desktop.writerWindows();
            return std::find(left.begin(), left.end(), windows[2]) == left.end();
        },
        30000));
    ASSERT_TRUE(desktop.activate(windows[0]));
    EXPECT_EQ(frontText(word).toStdString(), texts[0].toStdString() + '\r');
    documents.clear();
    connection->close();
}

TEST_F(WriterDesktopTest, AnOfficeStartedWithoutListeningIsAskedToAndReachedAgainAfterARestart)
{
    const QString document = QDir::temp().filePath(
        QStringLiteral("lectavo-desktop-%1.txt").arg(QCoreApplication::applicationPid()));
    {
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Started from the menu.\n");
    }
    // As from the desktop's menu: no listening argument.
    const QString problem = desktop.start(QString(), { document });
    if (!problem.isEmpty()) {
        QFile::remove(document);
        if (officetest::WindowedOffice::notInstalled(problem))
            GTEST_SKIP() << problem.toStdString();
        FAIL() << "the desktop did not come up: " << problem.toStdString();
    }
    const QString pipe = privatePipe("menu");

    // An office on another display is no office of this program's.
    setEnv("DISPLAY", QStringLiteral(":4242"));
    EXPECT_FALSE(office::runningOfficeOnThisDisplay());
    setEnv("DISPLAY", desktop.display());
    const auto found = office::runningOfficeOnThisDisplay();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pid, desktop.processId());
    EXPECT_EQ(office::listenRequestArguments(*found, pipe),
        QStringList({ desktop.profileArgument(),
            QStringLiteral("--accept=pipe,name=") + pipe + QStringLiteral(";urp;") }));

    office::OfficeApplications applications(pipe);
    // The document in front is looked for on the test's display, not the program's.
    applications.frontWindow = { [] {
                                    return 0ul;
                                },
        {} };
    applications.start();
    EXPECT_TRUE(testsupport::pumpEventsUntil(
        [&] {
            return applications.wordRegistered();
        },
        60000))
        << "the office started without listening was not reached";
    // The same office, not a second one started by the request.
    EXPECT_EQ(desktop.writerWindows().size(), 1u);

    // The user quits the office and starts it again the same way: it is reached again.
    desktop.stop();
    EXPECT_TRUE(testsupport::pumpEventsUntil(
        [&] {
            return !applications.wordRegistered();
        },
        30000));
    ASSERT_EQ(desktop.start(QString(), { document }), QString());
    // Its window comes to the front, and the front-application tracking asks for Word.
    applications.refresh();
    EXPECT_TRUE(testsupport::pumpEventsUntil(
        [&] {
            return applications.wordRegistered();
        },
        60000))
        << "the restarted office was not reached again";
    applications.stop();
    QFile::remove(document);
}

// The office stopped as a hung one is (SIGSTOP) and let go on (SIGCONT).
class Stopped
{
public:
    explicit Stopped(qint64 pid)
        : pid_(pid_t(pid))
    {
        stopped_ = pid_ > 0 && ::kill(pid_, SIGSTOP) == 0;
    }
    ~Stopped() { go(); }
    bool stopped() const { return stopped_; }
    void go()
    {
        if (stopped_)
            ::kill(pid_, SIGCONT);
        stopped_ = false;
    }

private:
    pid_t pid_;
    bool stopped_ = false;
};

TEST_F(WriterDesktopTest, AStoppedOfficeCostsAFailedCallAndIsReachedAgainWhenItGoesOn)
{
    const QString document = QDir::temp().filePath(
        QStringLiteral("lectavo-stopped-%1.txt").arg(QCoreApplication::applicationPid()));
    {
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Stopped and let go on.\n");
    }
    const QString pipe = privatePipe("stopped");
    const QString problem = desktop.start(pipe, { document });
    if (!problem.isEmpty()) {
        QFile::remove(document);
        if (officetest::WindowedOffice::notInstalled(problem))
            GTEST_SKIP() << problem.toStdString();
        FAIL() << "the desktop did not come up: " << problem.toStdString();
    }
    macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
    macos::NSAppleScriptMBS library(bridges::wordLibrarySource({}));
    fw::Dictionary errors;
    ASSERT_TRUE(library.compile(errors));
    auto allText = [&] {
        fw::Dictionary error;
        library.executeSubroutine(QStringLiteral("getalltext"), {}, error);
        return std::make_pair(
            int(error.LookupInteger(QLatin1String(macos::NSAppleScriptErrorNumber), 0)),
            bridges::libraryProperty(&library, QStringLiteral("strtext")));
    };
    const auto read = std::make_pair(0, QStringLiteral("Stopped and let go on.\r"));

    office::OfficeApplications applications(pipe);
    // Set, the office is stopped by the next call itself, as it asks for the front window: the
    // call is then under way on the office's thread when the office stops.
    std::atomic<pid_t> stopInCall { 0 };
    applications.frontWindow = { [&stopInCall] {
                                    if (const pid_t pid = stopInCall.exchange(0))
                                        ::kill(pid, SIGSTOP);
                                    return 0ul;
                                },
        {} };
    // Were a stopped office waited for, the case would not end.
    applications.setBounds(std::chrono::hours(24), std::chrono::hours(24));
    applications.start();
    ASSERT_TRUE(testsupport::pumpEventsUntil(
        [&] {
            return applications.wordRegistered();
        },
        60000));
    EXPECT_EQ(allText(), read);
    const quint64 connections = applications.connectionsMade();

    {
        Stopped stopped(desktop.processId());
        ASSERT_TRUE(stopped.stopped());
        // A call that finds the office stopped comes back (its handler's own guard takes the
        // failure), and Word is taken as gone; the program's own timers go on meanwhile.
        allText();
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
        });
        ticker.start(10);
        EXPECT_TRUE(testsupport::pumpEventsUntil(
            [&] {
                return !applications.wordRegistered() && !applications.answering() && ticks > 20;
            },
            60000))
            << "a stopped office still counts as running";
        EXPECT_EQ(allText().first, -600);
        // Looking again, and starting to look anew, while it is stopped.
        applications.refresh();
        office::OfficeApplications starting(pipe);
        starting.frontWindow = applications.frontWindow;
        starting.start();
        EXPECT_FALSE(starting.wordRegistered());
        // Looked at again and again while it stays stopped: each look at an office not yet
        // connected to costs a connection it does not take, and a full queue would make the
        // next connection wait for it.
        for (int i = 0; i < 12; ++i)
            starting.refresh();
        EXPECT_GT(office::officePipeListener(pipe), 0) << "the looks filled the office's queue";
        const quint64 before = ticks;
        EXPECT_TRUE(testsupport::pumpEventsUntil(
            [&] {
                return quint64(ticks) > before + 20;
            },
            60000));
        starting.stop();

        // Let go on, it is reached again, with no new start.
        stopped.go();
        EXPECT_TRUE(testsupport::pumpEventsUntil(
            [&] {
                return applications.wordRegistered();
            },
            60000))
            << "the office let go on was not reached again";
        EXPECT_EQ(allText(), read);
        EXPECT_EQ(applications.connectionsMade(), connections)
            << "the connection was given up while the office was stopped";
    }
    {
        // The end while a call waits on an office that stopped during it: ending the
        // connection ends the call, so the office's thread is over before the process's exit
        // handlers would run.
        stopInCall = pid_t(desktop.processId());
        const struct Going
        {
            pid_t pid;
            ~Going() { ::kill(pid, SIGCONT); }
        } going { pid_t(desktop.processId()) };
        // Its handler's own guard takes the failure.
        allText();
        ASSERT_EQ(stopInCall.load(), 0) << "the call did not ask for the front window";
        applications.stop();
        EXPECT_TRUE(office::OfficeThread::waitAllEnded(std::chrono::seconds(30)))
            << "a call on a stopped office still runs after its connection ended";
    }
    applications.stop();
    macos::unregisterAllScriptableApplications();
    macos::setScriptHost(nullptr);
    QFile::remove(document);
}

TEST(OfficePipeName, IsTheUsersAndTheDisplays)
{
    const struct
    {
        const char *x11, *wayland, *session, *tag;
    } cases[] = {
        { ":0", "", "", "0" },
        { ":0.0", "", "", "0" },
        { ":12.1", "wayland-0", "3", "12" },
        { "localhost:10.0", "", "", "localhost_10" },
        { "", "wayland-1", "3", "wayland-1" },
        { "", "/run/user/1000/wayland-2", "", "wayland-2" },
        { "", "", "c2", "c2" },
        { "", "", "", "" },
        { ":1;rm -rf ~", "", "", "1_rm_-rf__" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x11);
        EXPECT_EQ(office::displayTag(
                      QLatin1String(c.x11), QLatin1String(c.wayland), QLatin1String(c.session)),
            QLatin1String(c.tag));
    }
    // Every one of the user's own pipes, of any display, is told apart from a test's.
    const QString user = QStringLiteral("lectavo-office-") + QString::number(::getuid());
    EXPECT_TRUE(office::isUsersOwnPipe(user));
    EXPECT_TRUE(office::isUsersOwnPipe(user + QStringLiteral("-0")));
    EXPECT_FALSE(office::isUsersOwnPipe(QStringLiteral("lectavo-office-test-1")));
    EXPECT_FALSE(office::isUsersOwnPipe(user + QStringLiteral("0")));
}

}  // namespace
