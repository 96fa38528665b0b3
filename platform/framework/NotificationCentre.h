// The process-wide notification centre that the plug-ins share through the host: observers
// register for a name (or any) from a sender (or any), and a post calls each of them on the
// posting thread before it returns. Invariant: once removeObserver returns, no callback of
// that observer runs any more, except one the calling thread is itself inside.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class NotificationCentre
{
public:
    // name is the posted name; sender as the poster gave it.
    using Callback = std::function<void(const std::string &name, const void *sender)>;

    NotificationCentre();
    ~NotificationCentre();
    NotificationCentre(const NotificationCentre &) = delete;
    NotificationCentre &operator=(const NotificationCentre &) = delete;

    // The one the plug-ins share. Never destroyed, so that threads may post until the end.
    static NotificationCentre &defaultCentre();

    // Any thread. name: none for every name; sender: nullptr for every sender.
    void addObserver(const void *observer, Callback callback, std::optional<std::string> name,
        const void *sender = nullptr);
    // Any thread. Removes every registration of observer, waiting for a callback of it that
    // runs on another thread.
    void removeObserver(const void *observer);
    // Any thread. A callback that throws is skipped; the others still run.
    void post(const std::string &name, const void *sender = nullptr);

    std::size_t registrationCount() const;

private:
    struct Registration;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
};

}  // namespace fw
