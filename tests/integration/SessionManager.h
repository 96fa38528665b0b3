// A session manager of the test's own, as a desktop's is to the programs of a session: it
// listens on an abstract local socket (nothing on disk, nothing in /tmp/.ICE-unix), takes the
// programs started with SESSION_MANAGER set to its address, and at the test's word asks them to
// save for the session's end and then to die, noting what each answers. It runs on a thread of
// its own: a program that connects waits for its answer before it goes on starting.
#pragma once

#include <QString>

#include <atomic>
#include <memory>

namespace integration {

class SessionManager
{
public:
    SessionManager();
    ~SessionManager();
    SessionManager(const SessionManager &) = delete;
    SessionManager &operator=(const SessionManager &) = delete;

    // What went wrong at the start, else empty.
    QString problem() const;
    // The value of SESSION_MANAGER that reaches this manager.
    QString address() const;

    // The programs registered with the manager (their connections open).
    int clients() const;
    // Asks every registered program to save; shutdown as at a logout, with or without leave to
    // talk to the user first.
    void saveYourself(bool shutdown, bool interactionAllowed);
    // The programs that said their save was done since the last saveYourself.
    int savesDone() const;
    // How often a program asked for leave to talk to the user.
    int interactionRequests() const;
    // Tells every registered program to end.
    void die();

    // Its inside, which libSM's callbacks reach.
    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace integration
