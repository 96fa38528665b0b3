// Registering the office's Word and PowerPoint while its documents are there.
#include "platform/apps/office/OfficeApplications.h"

#include "platform/apps/office/ImpressRegistration.h"
#include "platform/apps/office/OfficeConnection.h"
#include "platform/apps/office/OfficeListening.h"
#include "platform/apps/office/WriterWordApplication.h"
#include "platform/framework/SystemLog.h"

#include <QFileInfo>
#include <QTimer>

namespace office {

OfficeApplications &OfficeApplications::shared()
{
    // Never destroyed: the UNO objects it holds must not be let go in exit handlers.
    static auto *applications = new OfficeApplications(officePipeName());
    return *applications;
}

OfficeApplications::OfficeApplications(QString pipeName)
    : pipeName_(std::move(pipeName))
{ }

OfficeApplications::~OfficeApplications()
{
    stop();
}

QString OfficeApplications::officeProgram()
{
    return QStringLiteral(LECTAVO_OFFICE_PROGRAM_DIR "/soffice");
}

bool OfficeApplications::writerInstalled()
{
    return QFileInfo(officeProgram()).isExecutable()
        && QFileInfo::exists(QStringLiteral(LECTAVO_OFFICE_PROGRAM_DIR "/libswlo.so"));
}

void OfficeApplications::start()
{
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setInterval(2000);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] {
            refresh();
        });
    }
    timer_->start();
    refresh();
}

void OfficeApplications::stop()
{
    if (timer_)
        timer_->stop();
    unregisterAll();
    word_.reset();
    if (connection_)
        connection_->close();
    connection_.reset();
}

bool OfficeApplications::looking() const
{
    return timer_ && timer_->isActive();
}

void OfficeApplications::setPipeName(const QString &pipeName)
{
    stop();
    pipeName_ = pipeName;
    lastRefusal_.clear();
}

bool OfficeApplications::wordRegistered() const
{
    return word_ && macos::runningScriptableApplication(word_->applicationName()) == word_;
}

bool OfficeApplications::powerPointRegistered() const
{
    return powerPoint_ && powerPoint_->registered();
}

void OfficeApplications::unregisterAll()
{
    unregisterWord();
    // Unregisters its own on the way out; the connection it holds on to goes after it.
    powerPoint_.reset();
}

void OfficeApplications::unregisterWord()
{
    if (wordRegistered())
        macos::unregisterScriptableApplication(word_->applicationName());
}

void OfficeApplications::refresh()
{
    const bool before = wordRegistered();
    refreshConnection();
    const bool after = wordRegistered();
    if (before != after && onWordChanged)
        onWordChanged(after);
}

void OfficeApplications::askRunningOfficeToListen()
{
    if (!connectionAllowed(pipeName_))
        return;
    const auto office = runningOfficeOnThisDisplay();
    if (!office || office->pid == askedOffice_)
        return;
    askedOffice_ = office->pid;
    if (!askOfficeToListen(*office, pipeName_, officeProgram()) || !timer_)
        return;
    // Its pipe comes within a moment: looked for soon, not at the next round.
    QTimer::singleShot(400, timer_.get(), [this] {
        refresh();
    });
}

void OfficeApplications::refreshConnection()
{
    if (!connection_ || !connection_->isConnected()) {
        unregisterAll();
        word_.reset();
        connection_.reset();
        const QString socket = officePipeSocketPath(pipeName_);
        // No office listening is the usual case, and no news.
        if (!QFileInfo::exists(socket) && !QFileInfo(socket).isSymLink()) {
            lastRefusal_.clear();
            askRunningOfficeToListen();
            return;
        }
        QString why;
        connection_ = OfficeConnection::connect(pipeName_, std::chrono::milliseconds(2000), &why);
        if (!connection_) {
            if (why != lastRefusal_)
                fw::systemLog(QStringLiteral("Office: ") + why);
            lastRefusal_ = why;
            // The socket an office left when it was ended: the one running now (started from
            // the menu after it) listens on no pipe of the program's yet.
            askRunningOfficeToListen();
            return;
        }
        lastRefusal_.clear();
        // Called on the main thread once the office has gone; the next look tidies up.
        connection_->onDropped = [this] {
            const bool before = wordRegistered();
            unregisterWord();
            if (powerPoint_)
                powerPoint_->refresh();
            if (before && onWordChanged)
                onWordChanged(false);
        };
        word_ = std::make_shared<WriterWordApplication>(connection_);
        if (frontWindow.front)
            word_->setFrontWindow(frontWindow);
        powerPoint_ = std::make_unique<ImpressRegistration>(*connection_);
    }
    powerPoint_->refresh();
    if (word_->hasWriterDocument()) {
        // Another Word registered otherwise stays the one scripts reach.
        if (!wordRegistered() && !macos::runningScriptableApplication(word_->applicationName()))
            macos::registerScriptableApplication(word_);
        return;
    }
    unregisterWord();
    // An office that quit and one started since: connect to the new one at once.
    if (!connection_->isConnected() && !retrying_) {
        retrying_ = true;
        refreshConnection();
        retrying_ = false;
    }
}

}  // namespace office
