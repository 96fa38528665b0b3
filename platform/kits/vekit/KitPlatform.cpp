// The kit's use of the integrator's locks and log tables.
#include "platform/kits/vekit/KitPlatform.h"

#include <cstddef>
#include <cstdio>
#include <new>

namespace vekit {

// Wraps the integrator's function tables so that the rest of the kit need not check them. Lock
// opens a handle through the critical-section table and closes it through the same table. The two
// pair-logging functions test that their entry exists, then go through withPairs, which turns key
// and value pairs into the parallel arrays the log table takes. Those arrays live on the stack for
// the duration of the call.
Lock::Lock(const Services &services)
    : table_(services.critSec)
{
    // A null handle counts as failure even when the call reports success. Because the constructor
    // throws, the destructor does not run and pfClose is not called for a lock that was not
    // opened.
    if (table_->pfOpen(services.critSecClass, services.heap.handle, &handle_) != NUAN_OK
        || !handle_)
        throw std::bad_alloc();
}

Lock::~Lock()
{
    table_->pfClose(handle_);
}

CodeText::CodeText(NUAN_ERROR code)
{
    // "0x", eight digits and the terminator fill the 11 bytes of text exactly.
    std::snprintf(text, sizeof text, "0x%08X", code);
}

namespace {

// Log lines are few and short; a fixed bound keeps logging free of allocation.
constexpr std::size_t maxPairs = 8;

template <class Fn> void withPairs(LogPairs pairs, Fn &&fn)
{
    const char *keys[maxPairs];
    const char *values[maxPairs];
    uint16_t n = 0;
    for (const auto &[key, value] : pairs) {
        // Pairs after the eighth are dropped without notice.
        if (n == maxPairs)
            break;
        keys[n] = key;
        // A null value is logged as an empty string; keys are passed on unchecked.
        values[n] = value ? value : "";
        ++n;
    }
    fn(n, keys, values);
}

}  // namespace

void logError(const Services &services, uint32_t messageId, LogPairs pairs) noexcept
{
    if (!services.log || !services.log->pfError)
        return;
    withPairs(pairs, [&](uint16_t n, const char *const *keys, const char *const *values) {
        services.log->pfError(services.logHandle, messageId, n, keys, values);
    });
}

void logEvent(const Services &services, uint32_t messageId, LogPairs pairs) noexcept
{
    if (!services.log || !services.log->pfEvent)
        return;
    withPairs(pairs, [&](uint16_t n, const char *const *keys, const char *const *values) {
        services.log->pfEvent(services.logHandle, messageId, n, keys, values);
    });
}

void logDiagnostic(const Services &services, int32_t level, const char *text) noexcept
{
    if (services.log && services.log->pfDiagnostic)
        services.log->pfDiagnostic(services.logHandle, level, text);
}

}  // namespace vekit
