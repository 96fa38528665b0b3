// The registry of live engine objects behind the handles. A call first pins the object its
// handle names: a handle that is not registered, has the wrong check word or kind, or whose
// object is being closed is refused, and a pinned object is never freed under a caller.
// The registry is process-wide and exists before any class, so it has its own mutex.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace vekit {

enum class Kind : uint32_t { Speech = 0x5645u, Instance = 0x5649u };

struct Registered
{
    explicit Registered(Kind k)
        : kind(k)
    { }
    Registered(const Registered &) = delete;
    Registered &operator=(const Registered &) = delete;

    const Kind kind;
    uint32_t check = 0;  // set by enrol()
    Registered *nextRegistered = nullptr;
    Registered *owner = nullptr;  // the class of an instance
    std::atomic<int> pins { 0 };
    bool closing = false;  // guarded by the registry's mutex
};

// Enters the object; the handle's check word is o->check afterwards. Never fails.
void enrol(Registered *o) noexcept;
// Takes the object out; later pins fail.
void withdraw(Registered *o) noexcept;

// Marks the object as closing, so that no new pin succeeds; false when it already was.
bool beginClosing(Registered *o) noexcept;
void cancelClosing(Registered *o) noexcept;
// Waits until the caller's pin is the only one left; false after timeout.
bool waitUntilSole(const Registered *o, std::chrono::milliseconds timeout) noexcept;

// Adds a pin to an object the caller already holds (an instance holds its class).
void addPin(Registered *o) noexcept;
void dropPin(Registered *o) noexcept;

// Pins one instance of the owner that is not closing, or answers null when none is left.
Registered *pinOneInstanceOf(const Registered *owner) noexcept;

// A pin for the length of one call.
class Pin
{
public:
    Pin(const void *data, uint32_t check, Kind kind) noexcept;
    ~Pin();
    Pin(const Pin &) = delete;
    Pin &operator=(const Pin &) = delete;

    explicit operator bool() const { return object_ != nullptr; }
    // Lets the object go without unpinning it: for a caller that frees it, or hands the pin on.
    void forget() { object_ = nullptr; }
    template <class T> T *as() const { return static_cast<T *>(object_); }

private:
    Registered *object_ = nullptr;
};

}  // namespace vekit
