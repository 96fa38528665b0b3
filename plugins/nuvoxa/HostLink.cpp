// The host link, kept behind a lock so that a thread reading it never meets one half-replaced.
#include "plugins/nuvoxa/HostLink.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <syslog.h>

namespace nuvoxa {

namespace {

struct Kept
{
    std::mutex mutex;
    // Never null: before a link is set this one has empty functions, so posting returns false and
    // log lines go to syslog.
    std::shared_ptr<const HostLink> link = std::make_shared<const HostLink>();
};

Kept &kept()
{
    static Kept k;
    return k;
}

// Hands out a shared reference, so the caller uses the link after the lock is released and a
// replacement meanwhile cannot destroy it.
std::shared_ptr<const HostLink> current()
{
    Kept &k = kept();
    std::lock_guard lock(k.mutex);
    return k.link;
}

}  // namespace

void setHostLink(HostLink link)
{
    auto next = std::make_shared<const HostLink>(std::move(link));
    Kept &k = kept();
    std::lock_guard lock(k.mutex);
    k.link = std::move(next);
}

// False when no function is set, when the host's function returns false or when something throws.
// No exception may leave, as this also runs on the engine's threads, where it would end the
// process.
bool postToMain(std::function<void()> fn) noexcept
{
    try {
        const auto link = current();
        return link->postToMain && link->postToMain(std::move(fn));
    } catch (...) {
        return false;
    }
}

void logLine(std::string_view text) noexcept
{
    try {
        // Escaping first keeps a text with line feeds on one line of the log.
        const std::string line = cEscaped(text);
        const auto link = current();
        if (link->log)
            link->log(line);
        else
            syslog(LOG_NOTICE, "%s", line.c_str());
    } catch (...) {
        // A line that cannot be written is lost; speech goes on.
    }
}

std::string cEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
            // and count as a control character. Bytes from 0x80 up pass unchanged.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                // Room for the backslash, the x, two digits and the terminator.
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out;
}

// Lower-case digits without padding: 255 gives "0xff" and 0 gives "0x0".
std::string hexCode(unsigned code)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", code);
    return text;
}

}  // namespace nuvoxa
