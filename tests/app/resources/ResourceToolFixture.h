// The build's resource tools run on small fixtures of the case's own: files written into the
// case's folder, Hunspell dictionaries of exactly the words given, and the tool run with its
// standard error kept for the failure message.
#pragma once

#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace resourcetest {

class ResourceToolTest : public testsupport::LectavoTest
{
protected:
    QString write(const QString &relative, const QByteArray &bytes)
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return file;
    }

    // A Hunspell dictionary of exactly these stems ("word" or "word/FLAGS").
    QString dictionary(const QString &name, const QStringList &stems)
    {
        write(name + QStringLiteral(".aff"), "SET UTF-8\n");
        write(name + QStringLiteral(".dic"),
            QString::number(stems.size()).toUtf8() + '\n' + stems.join(u'\n').toUtf8() + '\n');
        return path(name);
    }

    // Runs the tool; its exit code (-1 when it did not end normally), its standard error in
    // errors.
    int runTool(const QString &tool, const QStringList &arguments, int withinMs)
    {
        QProcess process;
        process.start(tool, arguments);
        EXPECT_TRUE(process.waitForFinished(withinMs));
        errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString errors;
};

}  // namespace resourcetest
