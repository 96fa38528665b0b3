// The C services the host offers its plug-ins by name: strings, property reads, events, posts
// to the main thread, notifications and the log. Each one is noexcept at the C boundary and
// answers NULL or 0 where it cannot serve. The blocking post lets its poster go as soon as the
// main thread enters a call into a plug-in, which may be waiting for that very poster.
#include "platform/framework/NotificationCentre.h"
#include "platform/framework/PluginHostRecords.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SystemLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

// The host's string: immutable UTF-8 bytes, shared by reference count.
struct LectavoString
{
    // Atomic because a string may be released on another thread than the one that made it. The
    // count starts at 1, and that first reference belongs to the caller of makeString.
    std::atomic<int> references { 1 };
    std::string bytes;
};

namespace fw::detail {

namespace {

// ---------------------------------------------------------------------------------------------
// The main thread and the calls into plug-ins

struct MainState
{
    // Guards depth, waiting and the WaitState of a blocking post, so that a poster can test its
    // own state together with depth in one step.
    std::mutex mutex;
    std::condition_variable changed;
    int depth = 0;  // calls into plug-ins the main thread is inside
    int waiting = 0;  // threads waiting in a blocking post
    // The thread that first calls mainState(). onMainThread() falls back on it while there is no
    // QCoreApplication, so that first call has to come from the main thread for the answer to
    // hold.
    std::thread::id fallbackMain = std::this_thread::get_id();
};

MainState &mainState()
{
    // Never destroyed: plug-in threads may wait on it until the process ends.
    static auto *state = new MainState;
    return *state;
}

// ---------------------------------------------------------------------------------------------
// Strings

LectavoString *makeString(std::string bytes)
{
    auto *s = new LectavoString;
    s->bytes = std::move(bytes);
    return s;
}

LectavoString *retain(LectavoString *s)
{
    s->references.fetch_add(1, std::memory_order_relaxed);
    return s;
}

LectavoString *stringFromBytes(const char *bytes, size_t byteCount, uint32_t encoding) noexcept
{
    if (encoding != LECTAVO_ENCODING_UTF8 || (!bytes && byteCount > 0))
        return nullptr;
    try {
        if (byteCount == 0)
            return makeString({});
        // Through QString, so that invalid sequences become U+FFFD once, here.
        const QByteArray utf8
            = QString::fromUtf8(bytes, static_cast<qsizetype>(byteCount)).toUtf8();
        // The round trip may change the length: the two bytes 61 FF come out as 61 EF BF BD, which
        // is four. So the size is taken from utf8 and not from byteCount.
        return makeString(std::string(utf8.constData(), static_cast<size_t>(utf8.size())));
    } catch (...) {
        return nullptr;
    }
}

LectavoString *stringToEncoding(LectavoString *string, uint32_t encoding) noexcept
{
    if (!string || encoding != LECTAVO_ENCODING_UTF8)
        return nullptr;
    // The bytes are already UTF-8 and never change, so the same object serves as the result. The
    // added reference is the caller's to release, separately from the one passed in.
    return retain(string);
}

const char *stringBytes(LectavoString *string, size_t *byteCount) noexcept
{
    if (byteCount)
        *byteCount = string ? string->bytes.size() : 0;
    // Borrowed: the pointer lasts as long as the caller keeps a reference to the string.
    return string ? string->bytes.c_str() : nullptr;
}

void stringRelease(LectavoString *string) noexcept
{
    releaseHostString(string);
}

// ---------------------------------------------------------------------------------------------
// Objects

// "URLPath" of a folder item: a percent-encoded file URL, ending in "/" for a folder.
QString urlPathOf(const QString &path)
{
    QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    if (QFileInfo(path).isDir() && !url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

int32_t objectStringProperty(
    LectavoObject *object, const char *name, LectavoString **value) noexcept
{
    // Cleared before anything can fail, so that a caller that gets 0 finds NULL here and not a
    // leftover value it might release.
    if (value)
        *value = nullptr;
    try {
        ObjectRecord *record = recordOf(object);
        // Main thread only, because reading an instance may run a plug-in getter, and the
        // MainCallScope around it counts the calls the main thread is inside.
        if (!record || !name || !value || !onMainThread())
            return 0;
        const QString propertyName = QString::fromUtf8(name);
        if (record->kind == ObjectKind::FolderItem) {
            if (propertyName != QLatin1String("URLPath"))
                return 0;
            *value = newHostString(urlPathOf(record->path));
            return 1;
        }
        if (!liveInstance(object))
            return 0;
        const PluginClass::Property *p = record->pluginClass->findProperty(propertyName);
        if (!p || p->type != plugin::ValueType::String)
            return 0;
        *value = readStringProperty(record, *p);
        return 1;
    } catch (...) {
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Events

template <std::size_t Index> void eventTrampoline(LectavoObject *object) noexcept
{
    try {
        // Queued, so that the program's handler never runs inside the call that raised the
        // event; the link finds nobody once the object is gone.
        std::weak_ptr<ObjectLink> link = liveInstance(object);
        if (link.expired())
            return;
        // The captured link is weak, so a queued event keeps nothing alive. The owner is read when
        // the entry runs and not here, because it belongs to the main thread and a plug-in may
        // raise the event on another.
        fw::post([link = std::move(link)] {
            if (const std::shared_ptr<ObjectLink> l = link.lock())
                if (l->owner)
                    PluginHostAccess::dispatchEvent(*l->owner, static_cast<int>(Index));
        });
    } catch (...) { }
}

template <std::size_t... I>
constexpr std::array<LectavoEventHandler, sizeof...(I)> makeTrampolines(std::index_sequence<I...>)
{
    // The handler signature carries the object but no event number, so each index gets a function
    // of its own: entry 3 queues dispatchEvent with 3.
    return { &eventTrampoline<I>... };
}
constexpr auto kTrampolines = makeTrampolines(std::make_index_sequence<kMaxEvents>());

LectavoEventHandler getEventInstance(LectavoObject *object, uintptr_t word) noexcept
{
    try {
        // word counts from 1: 1 stands for events()[0], and with kMaxEvents at 16 the last word
        // accepted is 16, for index 15. Refusing 0 keeps word - 1 below from wrapping round.
        if (!onMainThread() || word == 0 || word > kMaxEvents)
            return nullptr;
        const std::shared_ptr<ObjectLink> link = liveInstance(object);
        if (!link || !link->owner)
            return nullptr;
        const QStringList &events = recordOf(object)->pluginClass->events();
        const std::size_t index = word - 1;
        if (index >= static_cast<std::size_t>(events.size()) || events[index].isEmpty()
            || !PluginHostAccess::hasHandler(*link->owner, events[index]))
            return nullptr;
        return kTrampolines[index];
    } catch (...) {
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Posts

// One posted call with the host's copy of its bytes. Invoked exactly once: run, or dropped when
// the last copy of its queue entry goes without running it.
class PostedCall
{
public:
    // The storage is counted in whole max_align_t units, so that the copy is aligned for ordinary
    // types. One more unit is added, so that even a call without data gets a non-null pointer:
    // where the unit is 32 bytes, a size of 40 takes (40 + 31) / 32 + 1 = 3 units and a size of 0
    // takes 1.
    PostedCall(LectavoPostedCall call, const void *data, size_t size)
        : call_(call)
        , storage_(
              new std::max_align_t[(size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)
                  + 1])
    {
        if (size > 0)
            std::memcpy(storage_.get(), data, size);
    }
    // Does nothing after a run, as invoked_ is set by then. Otherwise it tells the plug-in of the
    // drop, on whichever thread lets go of the last reference.
    ~PostedCall() { invoke(0); }
    PostedCall(const PostedCall &) = delete;
    PostedCall &operator=(const PostedCall &) = delete;

    void invoke(int32_t run) noexcept
    {
        if (invoked_)
            return;
        // Set before the call, so that a throw out of it does not make the destructor call again
        // with 0.
        invoked_ = true;
        try {
            call_(storage_.get(), run);
        } catch (...) { }
    }

private:
    LectavoPostedCall call_;
    std::unique_ptr<std::max_align_t[]> storage_;
    bool invoked_ = false;
};

// What a blocking poster waits for; guarded by the main state's mutex.
enum class WaitState { Pending, Running, Done, Dropped };

// Marks its wait state dropped when its queue entry goes without running.
struct WaitTicket
{
    WaitTicket() = default;
    WaitTicket(const WaitTicket &) = delete;
    WaitTicket &operator=(const WaitTicket &) = delete;
    std::shared_ptr<WaitState> state;
    ~WaitTicket()
    {
        MainState &m = mainState();
        {
            // Takes the main state's mutex, so a thread that holds it must not let go of the last
            // reference to a ticket.
            std::lock_guard lock(m.mutex);
            if (*state == WaitState::Pending)
                *state = WaitState::Dropped;
        }
        m.changed.notify_all();
    }
};

// A call the host could not even copy is given up with the poster's own bytes, which are still
// there while the post runs.
void giveUp(LectavoPostedCall call, const void *data) noexcept
{
    try {
        call(const_cast<void *>(data), 0);
    } catch (...) { }
}

// The call with its own copy of the data, or null once the plug-in has been told it was dropped.
std::shared_ptr<PostedCall> makePosted(
    LectavoPostedCall call, const void *data, size_t size) noexcept
{
    try {
        // If this throws, no PostedCall exists whose destructor could report the drop, so giveUp
        // reports it, still exactly once.
        return std::make_shared<PostedCall>(call, data, size);
    } catch (...) {
        giveUp(call, data);
        return nullptr;
    }
}

int32_t postToMainThread(LectavoPostedCall call, const void *data, size_t size) noexcept
{
    if (!call)
        return 0;
    std::shared_ptr<PostedCall> posted = makePosted(call, data, size);
    if (!posted)
        return 0;
    try {
        fw::post([posted] {
            posted->invoke(1);
        });
        return 1;
    } catch (...) {
        return 0;  // posted goes here, which drops the call
    }
}

// Answers 1 when the call has run, 0 when it was refused or dropped, and 2 when the poster was let
// go with the call still queued. After 2 the call may yet run, on the host's copy of the data, so
// posting it again could run it twice.
int32_t postToMainThreadAndWait(LectavoPostedCall call, const void *data, size_t size) noexcept
{
    if (!call)
        return 0;
    std::shared_ptr<PostedCall> posted = makePosted(call, data, size);
    if (!posted)
        return 0;
    try {
        // Waiting would block the very thread that has to run the queue, so the main thread runs
        // the call at once.
        if (onMainThread()) {
            posted->invoke(1);
            return 1;
        }
        auto state = std::make_shared<WaitState>(WaitState::Pending);
        auto ticket = std::make_shared<WaitTicket>();  // made in place: no copy may drop it
        ticket->state = state;
        fw::post([posted, ticket] {
            MainState &m = mainState();
            {
                std::lock_guard lock(m.mutex);
                // A poster that left with 2 does not change the state, so it is still Pending here
                // and the call runs all the same.
                if (*ticket->state != WaitState::Pending)
                    return;
                *ticket->state = WaitState::Running;
            }
            // Run with the mutex free: the call may lead to a MainCallScope or to a dropped
            // ticket, and both lock this non-recursive mutex.
            posted->invoke(1);
            {
                std::lock_guard lock(m.mutex);
                *ticket->state = WaitState::Done;
            }
            m.changed.notify_all();
        });
        // From here the queue entry alone holds the ticket. Were this reference kept, a dropped
        // entry would not reach ~WaitTicket and the wait below would not end; let go after the
        // lock is taken, it could lock the mutex twice.
        ticket.reset();
        posted.reset();
        MainState &m = mainState();
        std::unique_lock lock(m.mutex);
        ++m.waiting;
        // A call already Running is waited for even when depth rises, because it is under way and
        // ends in Done. A Pending one is left as soon as the main thread is inside a plug-in, also
        // when it was there before the wait began.
        m.changed.wait(lock, [&] {
            return *state == WaitState::Done || *state == WaitState::Dropped
                || (*state == WaitState::Pending && m.depth > 0);
        });
        --m.waiting;
        switch (*state) {
        case WaitState::Done:
            return 1;
        case WaitState::Dropped:
            return 0;
        default:
            return 2;
        }
    } catch (...) {
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Notifications and the log

int32_t notificationAddObserver(void *observer, LectavoNotificationCallback callback,
    const char *name, const void *sender) noexcept
{
    if (!callback)
        return 0;
    try {
        // The observer pointer does double duty: the callback gets it back as its first argument,
        // and notificationRemoveObserver passes it on as the key for the removal.
        NotificationCentre::defaultCentre().addObserver(
            observer,
            [observer, callback](const std::string &posted, const void *from) {
                callback(observer, posted.c_str(), from);
            },
            name ? std::optional<std::string>(name) : std::nullopt, sender);
        return 1;
    } catch (...) {
        return 0;
    }
}

void notificationRemoveObserver(void *observer) noexcept
{
    try {
        NotificationCentre::defaultCentre().removeObserver(observer);
    } catch (...) { }
}

void notificationPost(const char *name, const void *sender) noexcept
{
    if (!name)
        return;
    try {
        NotificationCentre::defaultCentre().post(name, sender);
    } catch (...) { }
}

void logMessage(const char *line) noexcept
{
    if (line)
        systemLog(QString::fromUtf8(line));
}

// ---------------------------------------------------------------------------------------------
// The resolver

void registerVersionService(int32_t version) noexcept
{
    try {
        registerPluginVersion(version);
    } catch (...) { }
}

int32_t registerClassService(LectavoClassDefinition *definition) noexcept
{
    try {
        return pluginRegisterClass(definition);
    } catch (...) {
        return 0;
    }
}

template <typename Fn> void *asService(Fn *fn)
{
    return reinterpret_cast<void *>(fn);
}

struct ServiceEntry
{
    const char *name;
    void *function;
};

const std::array<ServiceEntry, 14> &services()
{
    // resolveService matches these names byte for byte. The array size has to follow the number of
    // rows: too large a size leaves rows with a null name, which would go to strcmp.
    static const std::array<ServiceEntry, 14> table { {
        { "RegisterPluginVersion", asService(&registerVersionService) },
        { "PluginRegisterClass", asService(&registerClassService) },
        { "GetEventInstance", asService(&getEventInstance) },
        { "StringFromBytes", asService(&stringFromBytes) },
        { "StringToEncoding", asService(&stringToEncoding) },
        { "StringBytes", asService(&stringBytes) },
        { "StringRelease", asService(&stringRelease) },
        { "ObjectStringProperty", asService(&objectStringProperty) },
        { "PostToMainThread", asService(&postToMainThread) },
        { "PostToMainThreadAndWait", asService(&postToMainThreadAndWait) },
        { "NotificationAddObserver", asService(&notificationAddObserver) },
        { "NotificationRemoveObserver", asService(&notificationRemoveObserver) },
        { "NotificationPost", asService(&notificationPost) },
        { "LogMessage", asService(&logMessage) },
    } };
    return table;
}

// ---------------------------------------------------------------------------------------------
// Live instances

struct LiveInstances
{
    std::mutex mutex;
    // Weak, so that an entry does not keep a link alive.
    std::unordered_map<const ObjectRecord *, std::weak_ptr<ObjectLink>> links;
};

LiveInstances &liveInstances()
{
    static auto *live = new LiveInstances;
    return *live;
}

}  // namespace

void *resolveService(const char *name)
{
    if (!name)
        return nullptr;
    for (const ServiceEntry &s : services())
        if (std::strcmp(s.name, name) == 0)
            return s.function;
    return nullptr;
}

bool onMainThread()
{
    if (const QCoreApplication *app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    return std::this_thread::get_id() == mainState().fallbackMain;
}

int waitingPosterCount()
{
    MainState &m = mainState();
    std::lock_guard lock(m.mutex);
    return m.waiting;
}

MainCallScope::MainCallScope()
{
    MainState &m = mainState();
    {
        std::lock_guard lock(m.mutex);
        // A count and not a flag, because calls can nest: depth may go from 1 to 2 and back to 1
        // with the main thread still inside a plug-in.
        ++m.depth;
    }
    // Wakes the posters whose call is Pending. They return 2, so that a plug-in waiting for one of
    // those threads can go on.
    m.changed.notify_all();
}

MainCallScope::~MainCallScope()
{
    MainState &m = mainState();
    std::lock_guard lock(m.mutex);
    // Needs no wake-up: a falling depth cannot make a poster's wait condition true.
    --m.depth;
}

LectavoString *newHostString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return makeString(std::string(utf8.constData(), static_cast<size_t>(utf8.size())));
}

void releaseHostString(LectavoString *string) noexcept
{
    // fetch_sub gives the count before the decrement, so 1 means this was the last reference. The
    // acquire half lets the deleting thread see what other threads did before they released
    // theirs.
    if (string && string->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete string;
}

QString takeHostString(LectavoString *string)
{
    if (!string)
        return QString();
    // The caller's reference is taken over here. A destructor gives it up, so that this happens
    // after the result is built from the bytes, and also when building it throws.
    struct Release
    {
        LectavoString *s;
        ~Release() { releaseHostString(s); }
    } release { string };
    return QString::fromUtf8(string->bytes.data(), static_cast<qsizetype>(string->bytes.size()));
}

void throwCallFailure(int number, const QString &message)
{
    throw Error(number, message);
}

ObjectRecord *recordOf(LectavoObject *object)
{
    auto *record = reinterpret_cast<ObjectRecord *>(object);
    return record && record->magic == kObjectMagic ? record : nullptr;
}

void addLiveInstance(ObjectRecord *record, std::weak_ptr<ObjectLink> link)
{
    LiveInstances &live = liveInstances();
    std::lock_guard lock(live.mutex);
    live.links[record] = std::move(link);
}

void removeLiveInstance(ObjectRecord *record)
{
    LiveInstances &live = liveInstances();
    std::lock_guard lock(live.mutex);
    live.links.erase(record);
}

std::shared_ptr<ObjectLink> liveInstance(LectavoObject *object)
{
    LiveInstances &live = liveInstances();
    std::lock_guard lock(live.mutex);
    // The handle is compared as an address and not read, so one whose entry is gone can still be
    // asked about.
    const auto it = live.links.find(reinterpret_cast<const ObjectRecord *>(object));
    return it == live.links.end() ? nullptr : it->second.lock();
}

namespace {
template <typename T> T readField(ObjectRecord *record, std::intptr_t offset)
{
    T value {};
    // offset counts from the instance data, so 8 means kInstanceDataOffset + 8 bytes into the
    // record. memcpy makes no demand on the alignment of that address.
    std::memcpy(&value, instanceData(record) + offset, sizeof value);
    return value;
}
template <typename R> R callGetter(ObjectRecord *record, const PluginClass::Property &property)
{
    using Getter = R (*)(LectavoObject *, std::intptr_t);
    // Lasts until the getter has returned. Without it, a getter waiting for a thread that sits in
    // a blocking post would wait for ever, and the main thread with it.
    const MainCallScope scope;
    return reinterpret_cast<Getter>(property.getter)(toHandle(record), property.parameter);
}
}  // namespace

std::int64_t readIntegerProperty(ObjectRecord *record, const PluginClass::Property &property)
{
    // parameter has two meanings: the getter's second argument or, without a getter, the offset of
    // the field.
    return property.getter ? callGetter<LectavoInteger>(record, property)
                           : readField<std::int64_t>(record, property.parameter);
}

bool readBooleanProperty(ObjectRecord *record, const PluginClass::Property &property)
{
    return (property.getter ? callGetter<LectavoBoolean>(record, property)
                            : readField<std::int32_t>(record, property.parameter))
        != 0;
}

LectavoString *readStringProperty(ObjectRecord *record, const PluginClass::Property &property)
{
    if (property.getter) {
        LectavoString *s = callGetter<LectavoString *>(record, property);
        return s ? s : makeString({});
    }
    LectavoString *field = readField<LectavoString *>(record, property.parameter);
    // The instance keeps its own reference to the field, so the caller gets another one. A
    // getter's result is passed on above without that, since its reference already goes to the
    // caller.
    return field ? retain(field) : makeString({});
}

}  // namespace fw::detail
