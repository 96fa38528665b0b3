// One headless office for the whole test executable, started on first use with its own user
// profile in a private temporary folder and listening on a private pipe, and ended when the
// executable ends. Tests that need it skip with a message when no office is installed.
#pragma once

#include "platform/apps/office/OfficeConnection.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace officetest {

class SharedOffice
{
public:
    static SharedOffice &instance();
    // The office program, or "" when none is installed.
    static QString program();
    // Starts the office when it is not running yet; false (with why) when it cannot be.
    bool ensureRunning(QString &why);
    QString pipeName() const { return pipeName_; }
    // A new connection to the running office.
    std::unique_ptr<office::OfficeConnection> connect();
    // Ends the office (the tests of a dropped connection); the next ensureRunning starts one.
    void stop();
    // The running office's process (0: none), to hold it still as a slow machine may.
    qint64 processId() const { return process_ ? process_->processId() : 0; }

private:
    SharedOffice();
    ~SharedOffice();

    QString pipeName_;
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QProcess> process_;
};

// Skips the current test when no office can run here.
#define LECTAVO_NEED_OFFICE()                                                                      \
    do {                                                                                           \
        QString why_;                                                                              \
        if (!officetest::SharedOffice::instance().ensureRunning(why_))                             \
            GTEST_SKIP() << why_.toStdString();                                                    \
    } while (false)

}  // namespace officetest
