// The skeleton plug-in: one small class, SkeletonClass, that puts every part of the host
// interface to work the way the engine plug-ins do, as a worked example and as the plug-in the
// host's tests load. Invariant, as in every plug-in: the host only ever meets C functions made
// by the glue, events reach the host on the main thread, and nothing outlives its owner.
#include "plugins/common/PluginGlue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Raises the class's events on a host object from the main thread. Shared with every call
// posted to the main thread, so that a call that arrives after the finalizer finds no target
// rather than a freed object.
struct Delegate
{
    LectavoObject *target = nullptr;  // main thread only; cleared by the finalizer
    bool raising = false;  // inside a raising call (the "Raising" property)
};

class Worker;

// The instance data: plain slots, zeroed by the host. The standard getters read them, so the
// plug-in writes them on the main thread only.
struct SkeletonData
{
    LectavoString *name;  // "Name": never written, so it reads as the empty text
    std::int64_t counter;  // "Counter": events raised so far
    std::int64_t runs;  // "Runs": blocking posts the main thread has run
    Worker *worker;  // "Handle"
    Delegate *delegate;  // kept alive by the worker
};

enum Event : std::size_t { WillStep, DidFinish, Noticed, EventCount };

LectavoEventDefinition gEvents[EventCount] = {
    { "willStep", 0 },
    { "didFinish", 0 },
    { "noticed", 0 },
};

LectavoClassDefinition &definition();

SkeletonData &dataOf(LectavoObject *self)
{
    return plugin::instanceData<SkeletonData>(self, definition());
}

// On the main thread: counts and raises one event, unless the object has gone.
void raise(Delegate &d, Event event)
{
    if (!d.target)
        return;
    ++dataOf(d.target).counter;
    d.raising = true;
    plugin::raiseEvent(d.target, gEvents[event]);
    d.raising = false;
}

// The object's threads: one that raises events from a worker thread, and one that posts to
// the main thread and waits each time.
class Worker
{
public:
    explicit Worker(std::shared_ptr<Delegate> delegate)
        : delegate_(std::move(delegate))
    { }
    ~Worker()
    {
        finish();
        stopPosting();
    }

    // Posts `steps` "willStep" events and one "didFinish" from a new thread.
    bool start(std::int64_t steps)
    {
        if (stepper_.joinable())
            return false;
        posted_ = 0;
        stepper_ = std::thread([this, steps] {
            bool ok = true;
            for (std::int64_t i = 0; i < steps && ok; ++i)
                ok = post(WillStep);
            if (ok)
                post(DidFinish);
        });
        return true;
    }
    // Waits for the stepping thread; the number of events it posted.
    std::int64_t finish()
    {
        if (stepper_.joinable())
            stepper_.join();
        return posted_;
    }

    // Up to `count` blocking posts from a new thread. A post that says it ran must have run.
    bool startPosting(std::int64_t count)
    {
        if (poster_.joinable())
            return false;
        stop_ = false;
        returned_ = 0;
        laters_ = 0;
        drops_ = 0;
        poster_ = std::thread([this, count] {
            for (std::int64_t i = 0; i < count && !stop_; ++i) {
                auto ran = std::make_shared<std::atomic<bool>>(false);
                const plugin::WaitResult r = plugin::postToMainAndWait([d = delegate_, ran] {
                    ran->store(true);
                    if (d->target)
                        ++dataOf(d->target).runs;
                });
                if (r == plugin::WaitResult::Dropped) {
                    ++drops_;
                    break;
                }
                if (r == plugin::WaitResult::Ran && !ran->load())
                    ++breaches_;
                if (r == plugin::WaitResult::Later)
                    ++laters_;
                ++returned_;
            }
        });
        return true;
    }
    std::int64_t breaches() const { return breaches_; }
    // Posts of the last run that returned while the main thread was inside a call into a
    // plug-in, their calls left queued; and posts told their call would never run.
    std::int64_t laters() const { return laters_; }
    std::int64_t drops() const { return drops_; }

    // Stops the posting thread and waits for it, as an engine's stop waits for its own thread
    // while that thread may be waiting for the main thread. The number of posts made.
    std::int64_t stopPosting()
    {
        stop_ = true;
        if (poster_.joinable())
            poster_.join();
        return returned_;
    }

    const std::shared_ptr<Delegate> &delegate() const { return delegate_; }

private:
    bool post(Event event)
    {
        const bool ok = plugin::postToMain([d = delegate_, event] {
            raise(*d, event);
        });
        if (ok)
            ++posted_;
        return ok;
    }

    std::shared_ptr<Delegate> delegate_;
    std::thread stepper_;
    std::atomic<std::int64_t> posted_ { 0 };
    std::thread poster_;
    std::atomic<bool> stop_ { false };
    std::atomic<std::int64_t> returned_ { 0 };
    std::atomic<std::int64_t> breaches_ { 0 };
    std::atomic<std::int64_t> laters_ { 0 };
    std::atomic<std::int64_t> drops_ { 0 };
};

Worker *workerOf(LectavoObject *self)
{
    return dataOf(self).worker;
}

// ---------------------------------------------------------------------------------------------
// Initializer and finalizer

int initialize(LectavoObject *self)
{
    auto delegate = std::make_shared<Delegate>();
    delegate->target = self;
    SkeletonData &data = dataOf(self);
    data.worker = new Worker(delegate);
    data.delegate = delegate.get();
    return 0;
}

// The observer is the worker; the finalizer removes it before deleting the worker, and the
// centre waits for a callback running on another thread.
void noticed(void *observer, const char *, const void *)
{
    // Any thread: the event itself is raised on the main thread.
    const auto *worker = static_cast<const Worker *>(observer);
    plugin::postToMain([d = worker->delegate()] {
        raise(*d, Noticed);
    });
}

int finalize(LectavoObject *self)
{
    SkeletonData &data = dataOf(self);
    if (!data.worker)
        return 0;
    plugin::removeObserver(data.worker);
    data.worker->delegate()->target = nullptr;
    delete data.worker;
    data.worker = nullptr;
    data.delegate = nullptr;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Methods: typed C++ functions; the glue makes the C functions and checks the texts

std::string echo(LectavoObject *, const std::string &text)
{
    return text;
}

std::int64_t textLength(LectavoObject *, const std::optional<std::string> &text)
{
    return text ? static_cast<std::int64_t>(text->size()) : -1;
}

std::int64_t add(LectavoObject *, std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

bool negate(LectavoObject *, bool flag)
{
    return !flag;
}

std::string pathOf(LectavoObject *, plugin::FolderItem item)
{
    return item.path().value_or(std::string());
}

std::string describeInteger(LectavoObject *, std::int64_t value)
{
    return "Integer " + std::to_string(value);
}

std::string describeText(LectavoObject *, const std::string &value)
{
    return "String " + value;
}

std::string describeIntegers(LectavoObject *, std::int64_t a, std::int64_t b)
{
    return "Integers " + std::to_string(a) + " " + std::to_string(b);
}

std::int64_t fail(LectavoObject *, const std::string &message)
{
    throw std::runtime_error(message);
}

bool failOddly(LectavoObject *)
{
    throw 42;  // not a standard exception: the glue logs it
}

bool start(LectavoObject *self, std::int64_t steps)
{
    return workerOf(self) && workerOf(self)->start(steps);
}

std::int64_t finish(LectavoObject *self)
{
    return workerOf(self) ? workerOf(self)->finish() : -1;
}

bool startPosting(LectavoObject *self, std::int64_t count)
{
    return workerOf(self) && workerOf(self)->startPosting(count);
}

std::int64_t stopPosting(LectavoObject *self)
{
    return workerOf(self) ? workerOf(self)->stopPosting() : -1;
}

bool postAndWaitHere(LectavoObject *)
{
    bool ran = false;
    const plugin::WaitResult r = plugin::postToMainAndWait([&ran] {
        ran = true;
    });
    return r == plugin::WaitResult::Ran && ran;
}

void observe(LectavoObject *self, const std::string &name)
{
    if (Worker *w = workerOf(self))
        plugin::addObserver(w, &noticed, name.c_str());
}

// ---------------------------------------------------------------------------------------------
// Properties answered by the plug-in

bool raising(LectavoObject *self, std::intptr_t)
{
    const Delegate *d = dataOf(self).delegate;
    return d && d->raising;
}

// Blocking posts that returned before their call had run.
std::int64_t violations(LectavoObject *self, std::intptr_t)
{
    return workerOf(self) ? workerOf(self)->breaches() : -1;
}

std::int64_t laters(LectavoObject *self, std::intptr_t)
{
    return workerOf(self) ? workerOf(self)->laters() : -1;
}

std::int64_t drops(LectavoObject *self, std::intptr_t)
{
    return workerOf(self) ? workerOf(self)->drops() : -1;
}

std::int64_t multiplied(LectavoObject *self, std::intptr_t factor)
{
    return dataOf(self).counter * factor;
}

std::string greeting(LectavoObject *, std::intptr_t)
{
    return "Hej från skelettet";
}

// ---------------------------------------------------------------------------------------------
// The class definition

constexpr std::string_view kEcho = "Echo(text as String) as String";
constexpr std::string_view kTextLength = "TextLength(text as string) as integer";
constexpr std::string_view kAdd = "Add(a as Integer, b as Integer) as Integer";
constexpr std::string_view kNegate = "Negate(flag as BOOLEAN) as Boolean";
constexpr std::string_view kPathOf = "PathOf(item as FolderItem) as String";
constexpr std::string_view kDescribeInteger = "Describe(value as Integer) as String";
constexpr std::string_view kDescribeText = "Describe(value as String) as String";
constexpr std::string_view kDescribeIntegers = "Describe(a as Integer, b as Integer) as String";
constexpr std::string_view kFail = "Fail(message as String) as Integer";
constexpr std::string_view kFailOddly = "FailOddly as Boolean";
constexpr std::string_view kStart = "Start(steps as Integer) as Boolean";
constexpr std::string_view kFinish = "Finish as Integer";
constexpr std::string_view kStartPosting = "StartPosting(count as Integer) as Boolean";
constexpr std::string_view kStopPosting = "StopPosting as Integer";
constexpr std::string_view kPostAndWaitHere = "PostAndWaitHere as Boolean";
constexpr std::string_view kObserve = "Observe(name as String)";

const LectavoMethodDefinition gMethods[] = {
    plugin::method<kEcho, &echo>(),
    plugin::method<kTextLength, &textLength>(),
    plugin::method<kAdd, &add>(),
    plugin::method<kNegate, &negate>(),
    plugin::method<kPathOf, &pathOf>(),
    plugin::method<kDescribeInteger, &describeInteger>(),
    plugin::method<kDescribeText, &describeText>(),
    plugin::method<kDescribeIntegers, &describeIntegers>(),
    plugin::method<kFail, &fail, -1>(),
    plugin::method<kFailOddly, &failOddly, true>(),
    plugin::method<kStart, &start>(),
    plugin::method<kFinish, &finish, -1>(),
    plugin::method<kStartPosting, &startPosting>(),
    plugin::method<kStopPosting, &stopPosting, -1>(),
    plugin::method<kPostAndWaitHere, &postAndWaitHere>(),
    plugin::method<kObserve, &observe>(),
};

const LectavoPropertyDefinition gProperties[] = {
    plugin::standardProperty("Name", "String", offsetof(SkeletonData, name)),
    plugin::standardProperty("Counter", "Integer", offsetof(SkeletonData, counter)),
    plugin::standardProperty("Runs", "Integer", offsetof(SkeletonData, runs)),
    plugin::standardProperty("Handle", "Integer", offsetof(SkeletonData, worker)),
    plugin::getterProperty<&violations>("Violations"),
    plugin::getterProperty<&laters>("Laters"),
    plugin::getterProperty<&drops>("Drops"),
    plugin::getterProperty<&raising>("Raising"),
    plugin::getterProperty<&multiplied>("Doubled", 2),
    plugin::getterProperty<&greeting>("Greeting"),
};

const LectavoConstantDefinition gConstants[] = {
    { "kGreeting = \"hello\"" },
    { "kHighBit = &h80000000" },
    { "kMinusOne=-1" },
    { "kTabbed\t= -26" },
};

LectavoClassDefinition &definition()
{
    static LectavoClassDefinition d = [] {
        LectavoClassDefinition c {};
        c.version = LECTAVO_PLUGIN_VERSION;
        c.name = "SkeletonClass";
        c.dataSize = sizeof(SkeletonData);
        c.initializer = plugin::lifecycle<&initialize>();
        c.finalizer = plugin::lifecycle<&finalize>();
        c.properties = gProperties;
        c.propertyCount = std::size(gProperties);
        c.methods = gMethods;
        c.methodCount = std::size(gMethods);
        c.events = gEvents;
        c.eventCount = std::size(gEvents);
        c.interfaces = "";
        c.constants = gConstants;
        c.constantCount = std::size(gConstants);
        return c;
    }();
    return d;
}

}  // namespace

std::int32_t PluginEntry()
{
    definition().flags |= LECTAVO_CLASS_CONSOLE_SAFE;
    return plugin::registerClass(definition()) ? 0 : 1;
}
