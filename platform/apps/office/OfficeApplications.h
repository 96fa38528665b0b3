// The office applications of the running program, over its one connection to the user's own
// office: while the office listens on its pipe and has a Writer document open, "Microsoft Word"
// is registered with the script host as the Writer-backed application, and while it has a
// presentation open, "Microsoft PowerPoint" as its Impress; otherwise they are not, and the
// handler calls fail as on a Mac where the application is not running. A Word or PowerPoint
// registered otherwise (a test's model) is left in place. The office is looked for every two
// seconds of real time on Qt's event loop (a missing pipe costs one file look-up), and at once
// when refresh is called (the front-application tracking does, as Word or PowerPoint comes to
// the front): a Qt timer, not the program's scheduler, so that the look-ups of this one object,
// kept for the whole process, never meet a scheduler a test has replaced. An office of the
// user's on this display that does not listen (started from the desktop's menu) is asked to,
// once per office process (OfficeListening.h). Main thread only.
#pragma once

#include "platform/apps/office/WriterWordApplication.h"

#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace office {

class ImpressRegistration;
class OfficeConnection;
class WriterWordApplication;

class OfficeApplications
{
public:
    // The program's own, kept to the end of the process.
    static OfficeApplications &shared();
    explicit OfficeApplications(QString pipeName);
    ~OfficeApplications();

    // Starts looking for the office (and looks once now).
    void start();
    void stop();
    // Whether the look-ups every two seconds are running.
    bool looking() const;
    // Looks for the office, its Writer document and its presentation now; registers or
    // unregisters Word and PowerPoint.
    void refresh();
    bool wordRegistered() const;
    bool powerPointRegistered() const;
    // The pipe the office is looked for on; setting another (tests) ends the connection.
    QString pipeName() const { return pipeName_; }
    void setPipeName(const QString &pipeName);

    // Called on the main thread each time Word comes or goes (the office's Writer document
    // can be reached, or no longer), with whether it is registered now.
    std::function<void(bool registered)> onWordChanged;
    // How Word finds the Writer window in front (tests give their own display's); empty: the
    // program's own display.
    WriterWordApplication::FrontWindow frontWindow;

    // Whether Writer is installed here: what stands in for Word being installed.
    static bool writerInstalled();
    static QString officeProgram();

private:
    void refreshConnection();
    void askRunningOfficeToListen();
    void unregisterWord();
    void unregisterAll();

    QString pipeName_;
    std::unique_ptr<QTimer> timer_;
    std::shared_ptr<OfficeConnection> connection_;
    std::shared_ptr<WriterWordApplication> word_;
    std::unique_ptr<ImpressRegistration> powerPoint_;
    QString lastRefusal_;
    bool retrying_ = false;
    qint64 askedOffice_ = 0;  // the office process last asked to listen
};

}  // namespace office
