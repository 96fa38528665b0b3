// A private X server (Xvfb) for one test, on a display number it picks itself or is given.
#pragma once

#include "support/Waits.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace testsupport {

class XServer
{
public:
    // False when Xvfb is missing or did not give its display number. display, when not
    // negative, is the display's number (Xvfb still tells it once it is ready).
    bool start(const QString &screen = QStringLiteral("1280x800x24"), int display = -1)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        QStringList arguments { QStringLiteral("-displayfd"), QStringLiteral("1"),
            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
            QStringLiteral("0"), screen };
        if (display >= 0)
            arguments.prepend(QStringLiteral(":%1").arg(display));
        server_.start(xvfb, arguments);
        // A loaded machine may take long over each step: the waits end as each is done.
        if (!server_.waitForStarted(kHangMs))
            return false;
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(kHangMs))
            number += server_.readAllStandardOutput();
        display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        return !number.trimmed().isEmpty();
    }
    ~XServer() { stop(); }
    // Ends the server, as a session's end or a crash of it does for its clients.
    void stop()
    {
        if (server_.state() == QProcess::NotRunning)
            return;
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
        server_.waitForFinished(5000);
    }
    QString display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

}  // namespace testsupport
