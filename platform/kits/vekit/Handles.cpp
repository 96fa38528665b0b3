// The process-wide registry of engine objects: an intrusive list under one mutex.
#include "platform/kits/vekit/Handles.h"

#include <mutex>
#include <thread>

namespace vekit {

namespace {

std::mutex &registryMutex()
{
    // Built on first use, so code that runs during static initialisation can already take the
    // lock.
    static std::mutex m;
    return m;
}

Registered *first = nullptr;
uint32_t serial = 0;

// Call with the mutex held.
Registered *find(const void *data) noexcept
{
    // Only addresses are compared, so data is not dereferenced and may be stale or wild.
    for (Registered *o = first; o; o = o->nextRegistered) {
        if (o == data)
            return o;
    }
    return nullptr;
}

}  // namespace

void enrol(Registered *o) noexcept
{
    std::lock_guard lock(registryMutex());
    // The kind in the high half keeps a class handle from passing as an instance handle.
    serial = (serial + 1) & 0xFFFFu;
    // With serial 3 an instance gets 0x56490003; the mask wraps 0xFFFF to 0, so the serial can't
    // spill into the kind.
    o->check = (static_cast<uint32_t>(o->kind) << 16) | serial;
    o->nextRegistered = first;
    first = o;
}

void withdraw(Registered *o) noexcept
{
    std::lock_guard lock(registryMutex());
    // p points at the link rather than the object, so the head needs no special case; an object
    // not in the list changes nothing.
    for (Registered **p = &first; *p; p = &(*p)->nextRegistered) {
        if (*p == o) {
            *p = o->nextRegistered;
            break;
        }
    }
    o->nextRegistered = nullptr;
}

bool beginClosing(Registered *o) noexcept
{
    std::lock_guard lock(registryMutex());
    if (o->closing)
        return false;
    o->closing = true;
    return true;
}

void cancelClosing(Registered *o) noexcept
{
    std::lock_guard lock(registryMutex());
    o->closing = false;
}

bool waitUntilSole(const Registered *o, std::chrono::milliseconds timeout) noexcept
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The 1 is the caller's own pin. Call beginClosing() first, or new Pins can keep the count up.
    // The count is tested before the clock, so a zero timeout still succeeds when the caller is
    // alone.
    while (o->pins.load() > 1) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void addPin(Registered *o) noexcept
{
    o->pins.fetch_add(1);
}

void dropPin(Registered *o) noexcept
{
    o->pins.fetch_sub(1);
}

Registered *pinOneInstanceOf(const Registered *owner) noexcept
{
    std::lock_guard lock(registryMutex());
    for (Registered *o = first; o; o = o->nextRegistered) {
        if (o->kind != Kind::Instance || o->owner != owner || o->closing)
            continue;
        // Counted under the lock that covered the closing test, so beginClosing() can't come
        // between; the caller gives the pin back.
        o->pins.fetch_add(1);
        return o;
    }
    return nullptr;
}

Pin::Pin(const void *data, uint32_t check, Kind kind) noexcept
{
    if (!data)
        return;
    std::lock_guard lock(registryMutex());
    Registered *o = find(data);
    // find() must succeed before any field is read.
    if (!o || o->kind != kind || o->check != check || o->closing)
        return;
    o->pins.fetch_add(1);
    object_ = o;
}

Pin::~Pin()
{
    if (object_)
        object_->pins.fetch_sub(1);
}

}  // namespace vekit
