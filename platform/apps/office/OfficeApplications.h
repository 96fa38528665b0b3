// The office applications of the running program: while the user's own office listens on its
// pipe and has a Writer document open, "Microsoft Word" is registered with the script host as
// the Writer-backed application; otherwise it is not, and the handler calls fail as on a Mac
// where Word is not running. The office is looked for every two seconds of real time on Qt's
// event loop (a missing pipe costs one file look-up), and at once when refresh is called: a
// Qt timer, not the program's scheduler, so that the look-ups of this one object, kept for the
// whole process, never meet a scheduler a test has replaced. Main thread only.
#pragma once

#include <QString>

#include <memory>

class QTimer;

namespace office {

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
    // Looks for the office and its Writer document now; registers or unregisters.
    void refresh();
    bool wordRegistered() const;

    // Whether Writer is installed here: what stands in for Word being installed.
    static bool writerInstalled();
    static QString officeProgram();

private:
    void unregisterWord();

    QString pipeName_;
    std::unique_ptr<QTimer> timer_;
    std::shared_ptr<OfficeConnection> connection_;
    std::shared_ptr<WriterWordApplication> word_;
    QString lastRefusal_;
    bool retrying_ = false;
};

}  // namespace office
