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
// once per office process (OfficeListening.h); it is looked for in the process table only at
// the start, at refresh and when the office's pipe newly refuses, never at the rounds, since
// the walk reads a file of every process: such an office is found once its window comes to
// the front.
// Every office call runs on the connection's own thread (OfficeThread.h): a look-up never holds
// the main thread, which takes the last answer that thread has; a handler call waits for its
// answer at most callBound. An office that does not answer (stopped, as the kernel tells at
// once, or busy loading a large document past a bound) is taken as not running: the
// applications are unregistered and calls fail at once, while its connection is kept and asked
// again, so that it is back as soon as it answers. A slow machine only makes the answers later.
// Main thread only.
#pragma once

#include "platform/apps/office/WriterWordApplication.h"

#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace office {

class ImpressRegistration;
class OfficeThread;

class OfficeApplications
{
public:
    // How long a connection may take on the office's thread before it is given up (nobody
    // waits for it), and how long a look-up may stay unanswered before the office counts as
    // not answering.
    static constexpr std::chrono::milliseconds connectBound { 10000 };
    static constexpr std::chrono::milliseconds answerBound { 3000 };
    // How long a look-up may run before the office counts as busy (a free office answers in a
    // few milliseconds): until it ends, calls fail at once instead of waiting behind it.
    static constexpr std::chrono::milliseconds busyBound { 500 };
    // How long refresh waits for the look-up it asks for, when the office answered the last.
    static constexpr std::chrono::milliseconds refreshWait { 250 };
    // How long a handler call (reading or writing a document) waits for the office.
    static constexpr std::chrono::milliseconds callBound { 3000 };

    // Tests give far longer bounds, so that a case that waited one out would not end; the
    // busy bound follows the answer's in proportion.
    void setBounds(std::chrono::milliseconds call, std::chrono::milliseconds answer);
    // The number of connections made to the office so far.
    quint64 connectionsMade() const { return generation_; }

    // The program's own, kept to the end of the process.
    static OfficeApplications &shared();
    // At the program's end: ends the program's own connection (a call still waiting for a busy
    // office then fails) and waits at most bound for the office threads to end; false when one
    // still runs, and the process must end without running its exit handlers.
    static bool endBeforeExit(std::chrono::milliseconds bound);
    explicit OfficeApplications(QString pipeName);
    ~OfficeApplications();

    // Starts looking for the office (and looks once now).
    void start();
    // Stops looking and ends the connection (at the program's exit: see endConnection).
    void stop(bool atExit = false);
    // Whether the look-ups every two seconds are running.
    bool looking() const;
    // Asks the office's thread to look for the office, its Writer document and its
    // presentation (an office that does not listen yet is looked for among the processes),
    // and registers or unregisters Word and PowerPoint by what it last answered;
    // waits for the answer at most refreshWait, and not at all while the office does not
    // answer.
    void refresh();
    bool wordRegistered() const;
    bool powerPointRegistered() const;
    // Whether the office answered the last look-up within its bound.
    bool answering() const { return answering_; }
    // The number of the last look-up asked for, and of the last one answered (or that found no
    // office): tests wait for the answer to the one they asked for.
    quint64 lookUpsAsked() const { return lookUpsAsked_; }
    quint64 lookUpsAnswered() const { return lookUpsAnswered_; }
    // The pipe the office is looked for on; setting another (tests) ends the connection.
    QString pipeName() const { return pipeName_; }
    void setPipeName(const QString &pipeName);

    // Called on the main thread each time Word comes or goes (the office's Writer document
    // can be reached, or no longer), with whether it is registered now.
    std::function<void(bool registered)> onWordChanged;
    // How Word finds the Writer window in front (tests give their own display's); empty: the
    // program's own display. Called on the main thread only.
    WriterWordApplication::FrontWindow frontWindow;

    // Whether Writer is installed here: what stands in for Word being installed.
    static bool writerInstalled();
    static QString officeProgram();

    struct Link;
    struct Answer;
    class Proxy;

private:
    void refreshConnection(bool wait);
    // Asks the office's thread to look; again, even when a look-up is under way, when asked.
    void lookUp(bool again);
    void takeAnswer();
    void apply(const Answer &answer);
    // Whether the office is stopped, or a call or look-up has gone unanswered past its bound.
    bool unreachable() const;
    // The office does not answer now: its applications go until it answers a look-up.
    void notAnswering();
    // Ends the connection; its bridge is ended at once too when a call still runs on it, or
    // always when `atExit` (then no office call is made while the thread lets go: a stopped
    // office would hold the release of its objects).
    void endConnection(bool atExit = false);
    void setRegistered(bool word, bool powerPoint, qint64 showPid = 0);
    void askRunningOfficeToListen();

    QString pipeName_;
    std::unique_ptr<QTimer> timer_;
    // The connection's thread and what runs on it; none between connections.
    std::shared_ptr<OfficeThread> thread_;
    std::shared_ptr<Link> link_;
    std::shared_ptr<Proxy> word_;
    std::shared_ptr<Proxy> powerPointProxy_;
    std::unique_ptr<ImpressRegistration> powerPoint_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::chrono::milliseconds callBound_ = callBound;
    std::chrono::milliseconds answerBound_ = answerBound;
    std::chrono::milliseconds busyBound_ = busyBound;
    bool lookupPending_ = false;
    QElapsedTimer lookupWaiting_;  // since the oldest look-up unanswered was asked
    bool answering_ = false;
    quint64 generation_ = 0;
    quint64 lookUpsAsked_ = 0;
    quint64 lookUpsAnswered_ = 0;
    QString lastRefusal_;
    bool toldNotAnswering_ = false;
    qint64 askedOffice_ = 0;  // the office process last asked to listen
    bool lookForUnlistening_ = false;  // the next look may read the process table
    qint64 heldOffice_ = 0;  // the office process found stopped before any connection
};

}  // namespace office
