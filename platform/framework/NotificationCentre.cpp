// Registrations are shared pointers, so that a post in flight keeps the one it is calling; a
// removal takes each registration's own lock, which its running callback holds.
#include "platform/framework/NotificationCentre.h"

#include <algorithm>

namespace fw {

struct NotificationCentre::Registration
{
    const void *observer = nullptr;
    std::optional<std::string> name;
    const void *sender = nullptr;
    Callback callback;
    // Held while the callback runs, so that a removal waits for it; recursive, so that a
    // callback may post again or remove its own observer.
    std::recursive_mutex running;
    bool removed = false;  // guarded by running
};

NotificationCentre::NotificationCentre() = default;
NotificationCentre::~NotificationCentre() = default;

NotificationCentre &NotificationCentre::defaultCentre()
{
    static auto *centre = new NotificationCentre;
    return *centre;
}

void NotificationCentre::addObserver(
    const void *observer, Callback callback, std::optional<std::string> name, const void *sender)
{
    auto r = std::make_shared<Registration>();
    r->observer = observer;
    r->name = std::move(name);
    r->sender = sender;
    r->callback = std::move(callback);
    std::lock_guard lock(mutex_);
    registrations_.push_back(std::move(r));
}

void NotificationCentre::removeObserver(const void *observer)
{
    std::vector<std::shared_ptr<Registration>> removed;
    {
        std::lock_guard lock(mutex_);
        const auto from = std::stable_partition(registrations_.begin(), registrations_.end(),
            [&](const std::shared_ptr<Registration> &r) {
                return r->observer != observer;
            });
        removed.assign(from, registrations_.end());
        registrations_.erase(from, registrations_.end());
    }
    for (const auto &r : removed) {
        std::lock_guard running(r->running);
        r->removed = true;
    }
}

void NotificationCentre::post(const std::string &name, const void *sender)
{
    std::vector<std::shared_ptr<Registration>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto &r : registrations_)
            if ((!r->name || *r->name == name) && (!r->sender || r->sender == sender))
                matching.push_back(r);
    }
    for (const auto &r : matching) {
        std::lock_guard running(r->running);
        if (r->removed)
            continue;
        try {
            r->callback(name, sender);
        } catch (...) {
            // One observer's failure must not keep the notification from the others.
        }
    }
}

std::size_t NotificationCentre::registrationCount() const
{
    std::lock_guard lock(mutex_);
    return registrations_.size();
}

}  // namespace fw
