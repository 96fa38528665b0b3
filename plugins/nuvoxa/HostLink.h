// What the plug-in's speech code needs of its host, set once before any speech: a way to run
// a call on the main thread later, and the system log. The plug-in connects them to the host's
// services; tests connect their own. Without a link, posts are refused and lines go to syslog.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace nuvoxa {

struct HostLink
{
    // Runs fn on the main thread on a later turn, in posting order; false when it will not run.
    // Any thread; never waits.
    std::function<bool(std::function<void()>)> postToMain;
    // Writes one line to the system log. Any thread.
    std::function<void(std::string_view)> log;
};

// Replaces the link. Call while no speech runs.
void setHostLink(HostLink link);

// Through the link. Any thread; neither throws.
bool postToMain(std::function<void()> fn) noexcept;
// Logs text with C escapes (\n for a line end, \" for a double quote), so that one message is
// always one line of the log.
void logLine(std::string_view text) noexcept;

// text with C escapes for backslash, double quote and control characters.
std::string cEscaped(std::string_view text);

// "0x" and the code in lower-case hexadecimal: how result codes appear in log lines.
std::string hexCode(unsigned code);

}  // namespace nuvoxa
