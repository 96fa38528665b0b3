/*
 * Timed calls sit in a map sorted by deadline and posted calls in a queue behind a mutex; runDue
 * runs both, and the pumps of either clock go through it. callLater files a call and reports
 * through deadlinesChanged, where the Qt clock re-arms its one timer, whose timeout leads back to
 * runDue. post queues a call from any thread and wakes the loop to drain it. The maps of timed
 * calls have no lock, so only the main thread may touch them. The manual clock overrides neither
 * hook, so its calls wait for a pump or advance.
 */
#include "platform/framework/Scheduler.h"

#include "platform/framework/Guard.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

namespace fw {

// ---------------------------------------------------------------------------------------------
// Scheduler: the queues both clocks share.

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

CallId Scheduler::callLater(std::int64_t delayMs, std::function<void()> fn, std::string key)
{
    const std::int64_t delayNs = std::max<std::int64_t>(0, delayMs) * 1'000'000;
    // The sequence number breaks ties between equal deadlines and serves as the id too. With the
    // clock at 2,000,000 ns, a delay of 5 ms gives the deadline 7,000,000; a negative delay counts
    // as 0.
    const Key k { nowNs() + delayNs, nextSeq_++ };
    const CallId id = k.seq;
    entries_.emplace(k, Entry { id, std::move(key), std::move(fn) });
    byId_.emplace(id, k);
    deadlinesChanged();
    return id;
}

bool Scheduler::cancel(CallId id)
{
    const auto it = byId_.find(id);
    if (it == byId_.end())
        return false;
    // entries_ and byId_ must hold the same calls. This erase comes first because it reads the key
    // through the iterator that the next line invalidates.
    entries_.erase(it->second);
    byId_.erase(it);
    deadlinesChanged();
    return true;
}

// Walks all entries, as keys are not indexed. An empty key matches the calls that were armed
// without one.
int Scheduler::cancelByKey(const std::string &key)
{
    int count = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.key == key) {
            byId_.erase(it->second.id);
            it = entries_.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    if (count > 0)
        deadlinesChanged();
    return count;
}

bool Scheduler::isPending(CallId id) const
{
    return byId_.count(id) != 0;
}

void Scheduler::post(std::function<void()> fn)
{
    bool needWake = false;
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(fn));
        // Only the first post since the last drain began wakes the loop; a burst of posts shares
        // that one wake. wake() is called after the lock is released.
        needWake = !wakePending_;
        wakePending_ = true;
    }
    if (needWake)
        wake();
}

bool Scheduler::drainPosted()
{
    {
        // Posts that arrive while these calls run wake the loop again, so that a pump nested
        // inside one of them still runs them.
        std::lock_guard lock(postedMutex_);
        wakePending_ = false;
    }
    bool ran = false;
    for (;;) {
        // Each call is moved out under the lock but run without it, so it may itself post without
        // deadlocking. What it posts is picked up by this same loop.
        std::function<void()> fn;
        {
            std::lock_guard lock(postedMutex_);
            if (posted_.empty())
                break;
            fn = std::move(posted_.front());
            posted_.pop_front();
        }
        runGuarded(fn);
        ran = true;
    }
    return ran;
}

bool Scheduler::runDue(std::int64_t limitNs)
{
    bool ran = drainPosted();
    while (!entries_.empty()) {
        // The first entry is looked up anew on every turn, because the call just run may have
        // added or cancelled entries. A new entry due within limitNs still runs in this pass.
        auto it = entries_.begin();
        if (it->first.deadlineNs > limitNs)
            break;
        // Taken out before it runs, so that a pump inside it cannot run it again.
        Entry entry = std::move(it->second);
        byId_.erase(entry.id);
        entries_.erase(it);
        runGuarded(entry.fn);
        ran = true;
        drainPosted();
    }
    // Needed even when nothing ran: the Qt timer is single-shot, so after firing it stays silent
    // until armed again.
    deadlinesChanged();
    return ran;
}

std::int64_t Scheduler::nextDueMs() const
{
    const std::int64_t deadline = earliestDeadlineNs();
    if (deadline < 0)
        return -1;
    // Rounds up, so that at the returned millisecond the call really is due: a deadline of
    // 2,000,001 ns gives 3, not 2.
    return (deadline + 999'999) / 1'000'000;
}

std::int64_t Scheduler::earliestDeadlineNs() const
{
    return entries_.empty() ? -1 : entries_.begin()->first.deadlineNs;
}

void Scheduler::runGuarded(const std::function<void()> &fn)
{
    // Routines guard themselves; this only keeps a stray exception out of the event loop.
    guard("Scheduler.Run", [&] {
        if (fn)
            fn();
    });
}

// ---------------------------------------------------------------------------------------------
// QtScheduler

class QtScheduler::Driver : public QObject
{
public:
    // The driver is also the context of the timer's connection and of the queued wake-ups, so
    // destroying it drops those still pending.
    QTimer timer;
};

namespace {
std::int64_t steadyNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// One pass over Qt's pending events, without waiting for more; whether any was handled.
bool dispatchQtEvents()
{
    if (!QCoreApplication::instance())
        return false;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
}
}  // namespace

QtScheduler::QtScheduler()
    : startNs_(steadyNs())
    , driver_(std::make_unique<Driver>())
{
    driver_->timer.setSingleShot(true);
    driver_->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&driver_->timer, &QTimer::timeout, driver_.get(), [this] {
        onTimer();
    });
}

QtScheduler::~QtScheduler() = default;

QDateTime QtScheduler::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

std::int64_t QtScheduler::nowNs() const
{
    return steadyNs() - startNs_;
}

void QtScheduler::onTimer()
{
    runDue(nowNs());
}

void QtScheduler::deadlinesChanged()
{
    const std::int64_t deadline = earliestDeadlineNs();
    if (deadline < 0) {
        driver_->timer.stop();
        return;
    }
    // Rounded up: the timer must never fire before the deadline.
    const std::int64_t remainingNs = std::max<std::int64_t>(0, deadline - nowNs());
    // 1,500,000 ns left gives 2 ms. A wait too long for an int is cut to the largest one; the
    // timer then fires with nothing due, and runDue arms it for the rest.
    const auto ms = static_cast<int>(std::min<std::int64_t>(
        (remainingNs + 999'999) / 1'000'000, std::numeric_limits<int>::max()));
    driver_->timer.start(ms);
}

void QtScheduler::wake()
{
    // Queued, so the drain runs from the event loop of the driver's thread, never inside post() on
    // the posting thread.
    QMetaObject::invokeMethod(
        driver_.get(),
        [this] {
            drainPosted();
        },
        Qt::QueuedConnection);
}

void QtScheduler::pumpOnce()
{
    runDue(nowNs());
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtScheduler::pumpFor(std::int64_t ms)
{
    if (ms <= 0) {
        pumpOnce();
        return;
    }
    // Work already waiting runs before the loop starts; from then on the timer and the wake-ups
    // run what falls due, until the stop timer ends the loop.
    runDue(nowNs());
    QEventLoop loop;
    QTimer stop;
    stop.setSingleShot(true);
    stop.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stop, &QTimer::timeout, &loop, &QEventLoop::quit);
    stop.start(static_cast<int>(std::min<std::int64_t>(ms, std::numeric_limits<int>::max())));
    loop.exec();
}

void QtScheduler::pumpUpTo(std::int64_t ms)
{
    const std::int64_t endNs = nowNs() + std::max<std::int64_t>(0, ms) * 1'000'000;
    // What one pass runs may queue more (a repaint after a text change), so passes go on
    // while they find work; an idle loop ends the pump at once.
    for (;;) {
        const bool ranDue = runDue(nowNs());
        const bool ranQt = dispatchQtEvents();
        // The time is checked only after a full pass, so even 0 ms gives one pass, and a long call
        // can overrun the limit.
        if (!(ranDue || ranQt) || nowNs() >= endNs)
            return;
    }
}

void QtScheduler::sleep(std::int64_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---------------------------------------------------------------------------------------------
// ManualScheduler

ManualScheduler::ManualScheduler(QDateTime start)
    : startDateTime_(std::move(start))
{ }

QDateTime ManualScheduler::currentDateTime() const
{
    return startDateTime_.addMSecs(now());
}

void ManualScheduler::setCurrentDateTime(const QDateTime &dt)
{
    // Stores the date that virtual time 0 would have: at 5,000 ms, setting 10:00:00 stores
    // 09:59:55. Deadlines are not affected.
    startDateTime_ = dt.addMSecs(-now());
}

void ManualScheduler::advance(std::int64_t ms)
{
    const std::int64_t target = nowNs_ + std::max<std::int64_t>(0, ms) * 1'000'000;
    drainPosted();
    for (;;) {
        const std::int64_t deadline = earliestDeadlineNs();
        if (deadline < 0 || deadline > target)
            break;
        // The clock stops at each deadline, so a call sees its own due time. From 0, advance(100)
        // with calls due at 30 and 70 ms runs them at 30 and 70 and ends at 100. Entries already
        // overdue after a sleep() run without turning the clock back.
        if (deadline > nowNs_)
            nowNs_ = deadline;
        runDue(nowNs_);
    }
    // A pump nested in one of the calls may have gone further already.
    if (nowNs_ < target)
        nowNs_ = target;
    drainPosted();
    processQtEvents();
}

void ManualScheduler::pumpOnce()
{
    runDue(nowNs_);
    processQtEvents();
}

void ManualScheduler::pumpUpTo(std::int64_t ms)
{
    // The limit is measured in real time, since virtual time stands still here and would never
    // reach it.
    QElapsedTimer real;
    real.start();
    for (;;) {
        const bool ranDue = runDue(nowNs_);
        const bool ranQt = processQtEvents();
        if (!(ranDue || ranQt) || real.elapsed() >= ms)
            return;
    }
}

void ManualScheduler::sleep(std::int64_t ms)
{
    // Calls whose deadline is passed stay queued and run at the next pump or advance.
    nowNs_ += std::max<std::int64_t>(0, ms) * 1'000'000;
}

bool ManualScheduler::processQtEvents()
{
    return dispatchQtEvents();
}

// ---------------------------------------------------------------------------------------------
// The scheduler in use

namespace {
std::unique_ptr<Scheduler> &ownedScheduler()
{
    static std::unique_ptr<Scheduler> owned;
    return owned;
}
std::atomic<Scheduler *> currentScheduler { nullptr };
std::mutex defaultMutex;
}  // namespace

Scheduler &scheduler()
{
    if (Scheduler *s = currentScheduler.load(std::memory_order_acquire))
        return *s;
    std::lock_guard lock(defaultMutex);
    // Checked again under the lock, since another thread may have made the scheduler while this
    // one waited.
    if (!currentScheduler.load()) {
        ownedScheduler() = std::make_unique<QtScheduler>();
        currentScheduler.store(ownedScheduler().get(), std::memory_order_release);
    }
    return *currentScheduler.load();
}

std::unique_ptr<Scheduler> setScheduler(std::unique_ptr<Scheduler> s)
{
    std::lock_guard lock(defaultMutex);
    std::unique_ptr<Scheduler> previous = std::move(ownedScheduler());
    // Pending calls stay with the previous scheduler and are not carried over. Storing nullptr
    // makes the next scheduler() call build a new default.
    ownedScheduler() = std::move(s);
    currentScheduler.store(ownedScheduler().get(), std::memory_order_release);
    return previous;
}

}  // namespace fw
