// The one failure guard every routine and event handler of the program runs under: it catches
// whatever the routine throws, writes one failure line in the program's form
//   <tag> Error (<number>): <message>
// and returns the routine's neutral result. The tag is a literal at the call site
// ("frmMain.SpeakIt", "frmMain.LaunchMethod (8b)"). A guard nested in another catches first,
// so the outer one stays silent. Quitting is not an exception and never reaches a guard.
#pragma once

#include <QString>

#include <functional>
#include <type_traits>

namespace fw {

// Builds a failure line: tag + " Error (" + number + "): " + message.
QString failureLine(const char *tag, int number, const QString &message);

// Where failure lines go. The program installs its log routine; by default they go to the
// system log. Main thread only.
using FailureReporter = std::function<void(const QString &line)>;
void setFailureReporter(FailureReporter reporter);

// Writes one failure line through the reporter. Never throws.
void reportFailure(const char *tag, int number, const QString &message) noexcept;

namespace detail {
// Reports the exception being handled: an fw::Error gives its own number and message, a
// standard exception 0 and what(), anything else 0 and "unknown failure". Call only in a catch.
void reportCurrentException(const char *tag) noexcept;
}  // namespace detail

template <typename F>
requires std::is_void_v<std::invoke_result_t<F &>>
void guard(const char *tag, F &&fn) noexcept
{
    try {
        fn();
    } catch (...) {
        detail::reportCurrentException(tag);
    }
}

template <typename F, typename R = std::invoke_result_t<F &>>
requires(!std::is_void_v<R>) R
    guard(const char *tag, F &&fn, std::type_identity_t<R> neutral = R {})
{
    try {
        return fn();
    } catch (...) {
        detail::reportCurrentException(tag);
        return neutral;
    }
}

}  // namespace fw
