// Installs the built program with cmake --install under a fresh prefix and opens a document
// with it as the desktop does: the installed desktop entry's Exec line, a private X server and
// a default application that records what it is asked to open. The installed program runs
// from the prefix alone, takes the document and hands it on.
#include "../support/XServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <gtest/gtest.h>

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

QString execOf(const QString &entryFile)
{
    QFile f(entryFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return {};
}

TEST(InstalledProgram, OpensADocumentFromItsDesktopEntryAndHandsItToTheDefaultApplication)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString prefix = root.filePath(QStringLiteral("prefix"));
    int code = 0;
    const QString installed = run(QStringLiteral(LECTAVO_CMAKE_COMMAND),
        { QStringLiteral("--install"), QStringLiteral(LECTAVO_BUILD_DIR),
            QStringLiteral("--prefix"), prefix },
        &code);
    ASSERT_EQ(code, 0) << installed.toStdString();

    // Every installed program and library finds what it links under the prefix.
    for (const QString &file :
        { QStringLiteral("bin/Lectavo"), QStringLiteral("lib/lectavo/plugins/libNuvoxa.so"),
            QStringLiteral("lib/lectavo/engines/libacatts.so") }) {
        const QString dynamic
            = run(QStringLiteral("readelf"), { QStringLiteral("-d"), prefix + u'/' + file }, &code);
        ASSERT_EQ(code, 0) << dynamic.toStdString();
        EXPECT_TRUE(dynamic.contains(QLatin1String("$ORIGIN"))) << file.toStdString();
        EXPECT_FALSE(dynamic.contains(QLatin1String(LECTAVO_BUILD_DIR))) << file.toStdString();
    }

    // The entry names the installed program; a launcher puts the document's path for %F.
    const QString exec
        = execOf(prefix + QStringLiteral("/share/applications/com.vantrasoftware.Lectavo.desktop"));
    ASSERT_EQ(exec, prefix + QStringLiteral("/bin/Lectavo %F"));
    const QString document = root.filePath(QStringLiteral("Letter to school.png"));
    QFile d(document);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write("x");
    d.close();

    // The default application of this desktop: it writes down what it is asked to open.
    const QString bin = root.filePath(QStringLiteral("bin"));
    const QString opened = root.filePath(QStringLiteral("opened"));
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile opener(bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + opened.toUtf8() + "\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    testsupport::XServer x;
    ASSERT_TRUE(x.start());
    for (const char *f : { "home", "config", "data", "runtime", "tmp" })
        ASSERT_TRUE(QDir().mkpath(root.filePath(QLatin1String(f))));
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin + u':' + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("LECTAVO_AUDIO"), QStringLiteral("null"));
    env.insert(QStringLiteral("LECTAVO_OFFLINE"), QStringLiteral("1"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(root.path());
    program.start(prefix + QStringLiteral("/bin/Lectavo"), { document });
    ASSERT_TRUE(program.waitForStarted(10000));
    // Started by the document, the program hands it on and ends: no scanning here (no OCR
    // application is installed).
    ASSERT_TRUE(program.waitForFinished(90000)) << "still running";
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QLatin1String("Sanitizer"))) << errors.toStdString();

    QFile record(opened);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly)) << "the document reached no application";
    const QStringList addresses
        = QString::fromUtf8(record.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(addresses.size(), 1);
    EXPECT_EQ(QUrl(addresses[0], QUrl::StrictMode).toLocalFile(), document)
        << addresses[0].toStdString();
}

}  // namespace
