// One text under one lock.
#include "plugins/nuvoxa/DebugEmb.h"

#include <cstring>
#include <mutex>

namespace nuvoxa {

namespace {

// The text and its flag change together under the mutex.
struct Held
{
    std::mutex mutex;
    std::string text;
    // Tells an empty message from none: after one empty message the length is 1, and a following
    // "a" makes the text a line feed and "a".
    bool any = false;
};

Held &held()
{
    static Held h;
    return h;
}

}  // namespace

void DebugEmb::SetLastDebugMessage(const std::string &message)
{
    Held &h = held();
    std::lock_guard lock(h.mutex);
    if (h.any)
        h.text += '\n';
    h.text += message;
    h.any = true;
}

std::size_t DebugEmb::GetLastDebugMessageLen()
{
    Held &h = held();
    std::lock_guard lock(h.mutex);
    return h.any ? h.text.size() + 1 : 0;
}

void DebugEmb::GetLastDebugMessage(char *buffer, std::size_t room)
{
    Held &h = held();
    std::lock_guard lock(h.mutex);
    // Without a buffer or room nothing is copied, yet the holder is still emptied below.
    if (buffer && room > 0) {
        // One byte is kept for the terminator: with room for 4, "hello" is handed over as "hel"
        // and the rest is dropped.
        const std::size_t n = h.text.size() < room - 1 ? h.text.size() : room - 1;
        std::memcpy(buffer, h.text.data(), n);
        buffer[n] = '\0';
    }
    h.text.clear();
    h.any = false;
}

std::string DebugEmb::TakeLastDebugMessage()
{
    const std::size_t length = GetLastDebugMessageLen();
    if (length == 0)
        return {};
    std::string text(length, '\0');
    GetLastDebugMessage(text.data(), length);
    // Drops the terminator that the length included: "abc" is fetched as 4 bytes and returned as
    // 3.
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace nuvoxa
