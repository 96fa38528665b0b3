// The integrator's services as the kit uses them: its recursive locks (VE_ICRITSEC) and its
// optional log (VE_ILOG). A missing log table logs nothing; log lines never carry spoken text.
#pragma once

#include "platform/kits/vekit/KitMemory.h"
#include "platform/kits/vekit/vekit.h"

#include <initializer_list>
#include <utility>

namespace vekit {

struct Services
{
    Heap heap;
    const VE_ICRITSEC *critSec = nullptr;
    VE_HCSCLASS critSecClass = nullptr;
    const VE_IDATASTREAM *streams = nullptr;
    VE_HDATACLASS dataClass = nullptr;
    const VE_ILOG *log = nullptr;
    VE_HLOG logHandle = nullptr;
};

// One of the integrator's locks, opened on construction (throws std::bad_alloc when it cannot
// be had) and closed on destruction.
class Lock
{
public:
    explicit Lock(const Services &services);
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

    void enter() const { table_->pfEnter(handle_); }
    void leave() const { table_->pfLeave(handle_); }

private:
    const VE_ICRITSEC *table_;
    VE_HCRITSEC handle_ = nullptr;
};

class Locked
{
public:
    explicit Locked(const Lock &lock)
        : lock_(lock)
    {
        lock_.enter();
    }
    ~Locked() { lock_.leave(); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

private:
    const Lock &lock_;
};

using LogPairs = std::initializer_list<std::pair<const char *, const char *>>;

// A result code as log text ("0x80000014").
struct CodeText
{
    explicit CodeText(NUAN_ERROR code);
    char text[11];
};

void logError(const Services &services, uint32_t messageId, LogPairs pairs) noexcept;
void logEvent(const Services &services, uint32_t messageId, LogPairs pairs) noexcept;
void logDiagnostic(const Services &services, int32_t level, const char *text) noexcept;

}  // namespace vekit
