// For the test programs that hold the office connection: an attempt to reach the user's own
// office pipe is refused, and a finding of the isolation checks, so the case that made it fails.
#include "platform/apps/office/OfficeConnection.h"
#include "support/Isolation.h"

#include <mutex>
#include <utility>

namespace {

struct Reached
{
    std::mutex mutex;
    std::vector<std::string> pipes;
};

Reached &reached()
{
    static auto *r = new Reached;
    return *r;
}

[[maybe_unused]] const bool registered = [] {
    office::setConnectGate([](const QString &pipeName) {
        if (!office::isUsersOwnPipe(pipeName))
            return true;
        std::lock_guard lock(reached().mutex);
        reached().pipes.push_back(
            "a connection to the user's own office pipe (" + pipeName.toStdString() + ")");
        return false;
    });
    testsupport::addIsolationCheck([] {
        std::lock_guard lock(reached().mutex);
        return std::exchange(reached().pipes, {});
    });
    return true;
}();

}  // namespace
