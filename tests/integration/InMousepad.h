// The built program's main edition beside Mousepad on a private desktop (Xvfb with openbox),
// with a session bus of the suite's own: what the tests of working in Mousepad share.
#pragma once

#include "../support/PrivateBus.h"
#include "DesktopTools.h"
#include "RunningProgram.h"
#include "Waiting.h"

#include <QFile>
#include <QProcess>

#include <plist/plist.h>

namespace integration {

class InMousepad : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { bus = testsupport::PrivateBus::startForSuite(); }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }
    void TearDown() override
    {
        stop(editor);
        stop(program);
    }

    // Starts the desktop, the program with the preferences given (taken) and Mousepad on the
    // file fileName of the test's home holding text. needed: the tools the case uses besides
    // Mousepad. A tool missing here skips the case; anything that does not come up fails it
    // (the caller returns when IsSkipped() or HasFatalFailure()).
    void startBesideMousepad(std::initializer_list<const char *> needed, plist_t preferences,
        const QString &fileName, const QByteArray &text)
    {
        std::unique_ptr<void, void (*)(plist_t)> kept(preferences, plist_free);
        if (const QString missing = tools.find({ "mousepad" }); !missing.isEmpty())
            GTEST_SKIP() << "mousepad is not installed (scripts/debian-packages.txt lists it)";
        if (const QString missing = tools.find(needed); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString()
                         << " is not installed (scripts/debian-packages.txt lists it)";
        if (!bus)
            GTEST_SKIP() << "no dbus-daemon for a session bus";
        // A desktop that does not come up is a failure with its reason, never a skip.
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << "the desktop did not come up: " << problem.toStdString();
        ASSERT_TRUE(home.valid());
        // Mousepad, like any GTK program of the desktop, wants a session bus.
        home.setVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
        ASSERT_TRUE(home.writePreferences(preferences));
        ASSERT_TRUE(home.start(
            program, desktop.display(), 90000, QStringLiteral(LECTAVO_MAIN_EDITION_PROGRAM)))
            << program.readAllStandardError().toStdString();

        document = home.environment().value(QStringLiteral("HOME")) + u'/' + fileName;
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        tools.setEnvironment(home.environment(desktop.display()));
        editor.setProcessEnvironment(home.environment(desktop.display()));
        editor.start(tools.path("mousepad"), { document });
        ASSERT_TRUE(editor.waitForStarted(10000));
        ASSERT_TRUE(waitUntil(
            [&] {
                editorWindow = titled(editor.processId(), QStringLiteral("Mousepad"));
                return editorWindow != 0;
            },
            30000))
            << "Mousepad showed no window";
    }

    // A framed window of process pid whose title holds part, or 0.
    Window titled(qint64 pid, const QString &part) { return desktop.framedWindowTitled(pid, part); }

    static inline testsupport::PrivateBus *bus = nullptr;
    DesktopTools tools;
    Desktop desktop;
    ProgramHome home;
    QProcess program;
    QProcess editor;
    QString document;
    Window editorWindow = 0;
};

}  // namespace integration
