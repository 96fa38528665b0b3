// The shared headless office of the office tests.
#include "OfficeFixture.h"

#include "support/Fixture.h"
#include "support/Isolation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <iostream>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace officetest {

namespace {
// Ends the office when the executable ends.
class OfficeEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { SharedOffice::instance().stop(); }
};
[[maybe_unused]] const auto *const registered
    = ::testing::AddGlobalTestEnvironment(new OfficeEnvironment);
}  // namespace

SharedOffice &SharedOffice::instance()
{
    static SharedOffice office;
    return office;
}

SharedOffice::SharedOffice()
    // Private to this executable's run, so parallel runs and the user's office do not meet.
    : pipeName_(office::officePipeName() + QStringLiteral("-test-")
        + QString::number(QCoreApplication::applicationPid()))
{ }

SharedOffice::~SharedOffice()
{
    stop();
}

QString SharedOffice::program()
{
    // The office's own binary, so that ending the process ends the office.
    const QString binary = QStringLiteral(LECTAVO_OFFICE_PROGRAM_DIR "/soffice.bin");
    return QFileInfo(binary).isExecutable() ? binary : QString();
}

bool SharedOffice::ensureRunning(QString &why)
{
    if (process_ && process_->state() == QProcess::Running) {
        // An office that quit by itself (its last document closed) is started again.
        process_->waitForFinished(0);
        if (process_->state() == QProcess::Running && office::OfficeConnection::connect(pipeName_))
            return true;
        stop();
    }
    if (program().isEmpty()) {
        why = QStringLiteral("no office is installed (")
            + QStringLiteral(LECTAVO_OFFICE_PROGRAM_DIR)
            + QStringLiteral("/soffice.bin); the office tests are skipped");
        return false;
    }
    // In the process's own folder, which outlives the case and goes when the process ends.
    home_ = std::make_unique<QTemporaryDir>(
        QString::fromStdString(testsupport::processRoot()) + QStringLiteral("/office-XXXXXX"));
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home_->path());
    env.insert(QStringLiteral("TMPDIR"), home_->path());
    for (const char *name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
             "XDG_RUNTIME_DIR", "DISPLAY", "SAL_USE_VCLPLUGIN" })
        env.remove(QLatin1String(name));
    process_->setProcessEnvironment(env);
    // An executable that dies on a failed check takes its office with it.
    process_->setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(QProcess::nullDevice());
    const QStringList arguments { QStringLiteral("--headless"), QStringLiteral("--invisible"),
        QStringLiteral("--nologo"), QStringLiteral("--norestore"), QStringLiteral("--nodefault"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("-env:UserInstallation=")
            + QUrl::fromLocalFile(home_->path() + QStringLiteral("/profile")).toString(),
        QStringLiteral("--accept=") + office::officeAcceptArgument(pipeName_) };
    // The first start makes the profile and asks to be started again (exit code 81); the pipe
    // appears when the office is ready.
    for (int start = 0; start < 3; ++start) {
        process_->start(program(), arguments);
        if (!process_->waitForStarted(10000)) {
            why = QStringLiteral("the office did not start: ") + process_->errorString();
            return false;
        }
        for (int i = 0; i < 600 && process_->state() == QProcess::Running; ++i) {
            if (office::unsafePipeReason(office::officePipeSocketPath(pipeName_)).isEmpty()
                && office::OfficeConnection::connect(pipeName_)) {
                testsupport::noteOfficeSockets(process_->processId());
                return true;
            }
            process_->waitForFinished(100);
        }
        if (process_->state() == QProcess::Running || process_->exitCode() != 81)
            break;
    }
    why = QStringLiteral("the office did not listen on its pipe");
    stop();
    return false;
}

std::unique_ptr<office::OfficeConnection> SharedOffice::connect()
{
    // A busy office now and then refuses a new bridge while it is still setting up the last
    // one: a test's connection is tried again, and the reason is shown when it never comes.
    QString why;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (auto connection
            = office::OfficeConnection::connect(pipeName_, std::chrono::milliseconds(5000), &why))
            return connection;
        QThread::msleep(300);
    }
    std::cerr << "cannot connect to the test office: " << why.toStdString() << std::endl;
    return nullptr;
}

void SharedOffice::stop()
{
    if (!process_)
        return;
    if (process_->state() == QProcess::Running) {
        // Its sockets once more: some appear only after it first listened.
        testsupport::noteOfficeSockets(process_->processId());
        process_->terminate();
        if (!process_->waitForFinished(10000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
    process_.reset();
    home_.reset();
    // An office that is ended leaves its pipe's socket in the shared folder; this run's own goes.
    const QString socket = office::officePipeSocketPath(pipeName_);
    if (QFileInfo(socket).exists() && QFileInfo(socket).ownerId() == ::getuid())
        QFile::remove(socket);
}

}  // namespace officetest
