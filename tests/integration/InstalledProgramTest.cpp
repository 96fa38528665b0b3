// Installs the built program with cmake --install under a fresh prefix and runs it from there
// on a private X server: it opens a document as the desktop hands it on (the installed desktop
// entry's Exec line, a default application that records what it is asked to open), and its
// windows carry the icon and the class the entry names, so the desktop shows them as the
// program's.
#include "../support/ProgramLeakCheck.h"
#include "../support/XServer.h"
#include "XErrors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <map>
#include <thread>

namespace {

QString run(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    *exitCode = -1;
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
        *exitCode = p.exitCode();
    return QString::fromLocal8Bit(p.readAll());
}

// A property of a window as 32-bit items (unsigned long each, as Xlib gives them), or bytes.
std::vector<unsigned long> cardinals(Display *x, Window w, const char *name)
{
    std::vector<unsigned long> out;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 1L << 24, False, AnyPropertyType,
            &type, &format, &items, &after, &data)
            == Success
        && data) {
        if (format == 32) {
            const auto *values = reinterpret_cast<const unsigned long *>(data);
            out.assign(values, values + items);
        }
        XFree(data);
    }
    return out;
}

QByteArray bytes(Display *x, Window w, const char *name)
{
    QByteArray out;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 1024, False, AnyPropertyType,
            &type, &format, &items, &after, &data)
            == Success
        && data) {
        if (format == 8)
            out = QByteArray(reinterpret_cast<const char *>(data), int(items));
        XFree(data);
    }
    return out;
}

// The viewable top-level windows of process pid.
std::vector<Window> windowsOf(Display *x, qint64 pid)
{
    std::vector<Window> out;
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &rootReturn, &parent, &children, &count))
        return out;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(x, children[i], &attributes)
            || attributes.map_state != IsViewable)
            continue;
        const std::vector<unsigned long> owner = cardinals(x, children[i], "_NET_WM_PID");
        if (owner.size() == 1 && owner[0] == quint64(pid))
            out.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return out;
}

// The program installed once for the suite under a fresh prefix, and a private X server.
class InstalledProgram : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        root_ = new QTemporaryDir;
        int code = 0;
        installLog_ = new QString(run(QStringLiteral(LECTAVO_CMAKE_COMMAND),
            { QStringLiteral("--install"), QStringLiteral(LECTAVO_BUILD_DIR),
                QStringLiteral("--prefix"), root_->filePath(QStringLiteral("prefix")) },
            &code));
        installed_ = code == 0;
    }
    static void TearDownTestSuite()
    {
        delete root_;
        delete installLog_;
        root_ = nullptr;
        installLog_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(installed_) << installLog_->toStdString();
        ASSERT_TRUE(x.start()) << "Xvfb could not start";
        ASSERT_TRUE(home.isValid());
        for (const char *f : { "home", "config", "data", "runtime", "tmp", "bin" })
            ASSERT_TRUE(QDir().mkpath(home.filePath(QLatin1String(f))));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"),
            home.filePath(QStringLiteral("bin")) + u':' + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        testsupport::setPrivateFolders(env, home);
        env.insert(QStringLiteral("LECTAVO_READY_FILE"), home.filePath(QStringLiteral("ready")));
        testsupport::withoutSessionBus(env);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home.path());
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    static QString prefix() { return root_->filePath(QStringLiteral("prefix")); }
    // The value of a key of the installed desktop entry, as written.
    static QString entryValue(const QString &key)
    {
        QFile f(
            prefix() + QStringLiteral("/share/applications/com.vantrasoftware.Lectavo.desktop"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.startsWith(key + u'='))
                return line.mid(key.size() + 1);
        }
        return {};
    }
    void expectCleanExit(int withinMs)
    {
        ASSERT_TRUE(program.waitForFinished(withinMs)) << "still running";
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QLatin1String("Sanitizer"))) << errors.toStdString();
    }

    static inline QTemporaryDir *root_ = nullptr;
    static inline QString *installLog_ = nullptr;
    static inline bool installed_ = false;
    integration::SkipVanishedWindows vanishedWindows;
    testsupport::XServer x;
    QTemporaryDir home;
    QProcess program;
};

TEST_F(InstalledProgram, OpensADocumentFromItsDesktopEntryAndHandsItToTheDefaultApplication)
{
    int code = 0;
    // Every installed program and library finds what it links under the prefix.
    for (const QString &file :
        { QStringLiteral("bin/Lectavo"), QStringLiteral("lib/lectavo/plugins/libNuvoxa.so"),
            QStringLiteral("lib/lectavo/engines/libacatts.so") }) {
        const QString dynamic = run(
            QStringLiteral("readelf"), { QStringLiteral("-d"), prefix() + u'/' + file }, &code);
        ASSERT_EQ(code, 0) << dynamic.toStdString();
        EXPECT_TRUE(dynamic.contains(QLatin1String("$ORIGIN"))) << file.toStdString();
        EXPECT_FALSE(dynamic.contains(QLatin1String(LECTAVO_BUILD_DIR))) << file.toStdString();
    }
    // The modules the program opens at a feature's first use lie where its run-time path finds
    // them, beside its libraries, and what they link is found.
    for (const auto &[file, library] : { std::pair { "liblectavo_atspi.so", "libatspi.so" },
             std::pair { "liblectavo_net.so", "libQt6Network.so" } }) {
        const QString module = prefix() + QStringLiteral("/lib/lectavo/") + QLatin1String(file);
        ASSERT_TRUE(QFile::exists(module)) << file << " is not installed";
        const QString needed = run(QStringLiteral("/lib64/ld-linux-x86-64.so.2"),
            { QStringLiteral("--list"), module }, &code);
        EXPECT_EQ(code, 0) << needed.toStdString();
        EXPECT_TRUE(needed.contains(QLatin1String(library))) << needed.toStdString();
        EXPECT_FALSE(needed.contains(QLatin1String("not found"))) << needed.toStdString();
    }
    // The voice lister, which the program runs from beside its libraries, lists under the
    // prefix.
    const QString listing
        = run(prefix() + QStringLiteral("/lib/lectavo/helpers/lectavo-espeak-voices"), {}, &code);
    EXPECT_EQ(code, 0) << listing.toStdString();
    EXPECT_TRUE(listing.startsWith(QLatin1String("lectavo-espeak-voices 1\n")))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QLatin1String("\nvoice\t"))) << listing.toStdString();
    EXPECT_TRUE(listing.endsWith(QLatin1String("\nend\n"))) << listing.toStdString();

    // The entry names the installed program; a launcher puts the document's path for %F.
    ASSERT_EQ(entryValue(QStringLiteral("Exec")), prefix() + QStringLiteral("/bin/Lectavo %F"));
    const QString document = home.filePath(QStringLiteral("Letter to school.png"));
    QFile d(document);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write("x");
    d.close();

    // The default application of this desktop: it writes down what it is asked to open.
    const QString opened = home.filePath(QStringLiteral("opened"));
    QFile opener(home.filePath(QStringLiteral("bin/xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + opened.toUtf8() + "\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    program.start(prefix() + QStringLiteral("/bin/Lectavo"), { document });
    ASSERT_TRUE(program.waitForStarted(10000));
    // Started by the document, the program hands it on and ends: no scanning here (no OCR
    // application is installed).
    expectCleanExit(90000);

    QFile record(opened);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly)) << "the document reached no application";
    const QStringList addresses
        = QString::fromUtf8(record.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(addresses.size(), 1);
    EXPECT_EQ(QUrl(addresses[0], QUrl::StrictMode).toLocalFile(), document)
        << addresses[0].toStdString();
}

TEST_F(InstalledProgram, ItsWindowsCarryTheIconAndTheClassTheDesktopEntryNames)
{
    Display *display = XOpenDisplay(x.display().toLatin1().constData());
    ASSERT_NE(display, nullptr);
    program.start(prefix() + QStringLiteral("/bin/Lectavo"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    std::vector<Window> windows;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end && program.state() != QProcess::NotRunning) {
        windows = windowsOf(display, program.processId());
        if (!windows.empty() && QFile::exists(home.filePath(QStringLiteral("ready"))))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(windows.empty()) << "no window";
    for (Window w : windows) {
        // Each size the icon has, as width, height and the pixels (ARGB) one after another.
        const std::vector<unsigned long> icon = cardinals(display, w, "_NET_WM_ICON");
        std::map<unsigned long, unsigned long> centres;  // size → the centre pixel
        for (std::size_t i = 0; i + 2 <= icon.size();) {
            const unsigned long width = icon[i], height = icon[i + 1];
            if (width == 0 || i + 2 + width * height > icon.size())
                break;
            centres[width] = icon[i + 2 + (height / 2) * width + width / 2];
            i += 2 + width * height;
        }
        for (unsigned long size : { 16UL, 32UL, 48UL }) {
            ASSERT_TRUE(centres.count(size)) << "no " << size << " pixel icon";
            EXPECT_EQ((centres[size] & 0xFFFFFFFFUL) >> 24, 0xFFUL) << "drawn, not blank";
        }
        // The class the desktop matches with the entry's StartupWMClass.
        const QByteArray wmClass = bytes(display, w, "WM_CLASS");
        const QList<QByteArray> names = wmClass.split('\0');
        ASSERT_GE(names.size(), 2) << wmClass.toStdString();
        EXPECT_EQ(QString::fromUtf8(names[1]), entryValue(QStringLiteral("StartupWMClass")));
        EXPECT_FALSE(names[1].isEmpty());
    }
    XCloseDisplay(display);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    expectCleanExit(10000);
}

}  // namespace
