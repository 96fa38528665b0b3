// The plug-in side of the host interface: the exported entry point, the service cache and the
// helpers of PluginGlue.h. Every function here is noexcept at the C boundary and treats a
// service that the host does not offer as the neutral answer.
#include "plugins/common/PluginGlue.h"

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <syslog.h>

namespace plugin {

namespace {

// The services this glue uses, resolved on first use and kept (a miss is kept too).
enum class Service : std::size_t {
    RegisterPluginVersion,
    PluginRegisterClass,
    GetEventInstance,
    StringFromBytes,
    StringToEncoding,
    StringBytes,
    StringRelease,
    ObjectStringProperty,
    PostToMainThread,
    PostToMainThreadAndWait,
    NotificationAddObserver,
    NotificationRemoveObserver,
    NotificationPost,
    LogMessage,
    Count
};

// Indexed by Service, so the order must match the enum. A name too many fails to compile, but a
// swapped pair would go unnoticed and hand service() a function of another type.
constexpr std::array<const char *, static_cast<std::size_t>(Service::Count)> kServiceNames {
    "RegisterPluginVersion", "PluginRegisterClass", "GetEventInstance", "StringFromBytes",
    "StringToEncoding", "StringBytes", "StringRelease", "ObjectStringProperty", "PostToMainThread",
    "PostToMainThreadAndWait", "NotificationAddObserver", "NotificationRemoveObserver",
    "NotificationPost", "LogMessage"
};

// A separate looked flag is needed because a null in functions is also a valid kept answer: the
// host was asked and has no such service.
struct ServiceCache
{
    std::atomic<LectavoResolver> resolver { nullptr };
    std::array<std::atomic<void *>, static_cast<std::size_t>(Service::Count)> functions {};
    std::array<std::atomic<bool>, static_cast<std::size_t>(Service::Count)> looked {};
};

ServiceCache &cache()
{
    static ServiceCache c;
    return c;
}

// Fn is not checked against which, so the caller must pair them correctly. Two threads may both
// miss and both ask the resolver; each then stores the answer it got.
template <typename Fn> Fn service(Service which) noexcept
{
    ServiceCache &c = cache();
    const auto i = static_cast<std::size_t>(which);
    if (!c.looked[i].load(std::memory_order_acquire)) {
        void *fn = nullptr;
        // Without a resolver the null is kept as a miss too, so a service asked for too early
        // stays absent until installResolver clears the cache.
        if (LectavoResolver resolve = c.resolver.load()) {
            try {
                fn = resolve(kServiceNames[i]);
            } catch (...) {
                fn = nullptr;
            }
        }
        // The pointer is stored before the flag. The release store pairs with the acquire load
        // above, so a thread that sees the flag set also sees the pointer.
        c.functions[i].store(fn, std::memory_order_relaxed);
        c.looked[i].store(true, std::memory_order_release);
    }
    return reinterpret_cast<Fn>(c.functions[i].load(std::memory_order_relaxed));
}

// A posted std::function travels as a pointer in the host's copy of the posted bytes; the
// host calls this exactly once, to run it or to drop it.
void runPosted(void *data, std::int32_t run) noexcept
{
    std::function<void()> *fn = nullptr;
    // data holds the bytes of a pointer, not the function itself; copying them out makes no demand
    // on their alignment.
    std::memcpy(&fn, data, sizeof fn);
    // Ownership is taken before run is looked at, so the function is freed when it is dropped and
    // when it throws as well.
    const std::unique_ptr<std::function<void()>> owned(fn);
    if (run)
        guardedVoid([&] {
            // Calling an empty std::function would throw, so it is skipped.
            if (*owned)
                (*owned)();
        });
}

}  // namespace

// Slots are cleared one by one and the resolver is replaced last, so no other thread may be using
// services meanwhile. Function pointers already fetched through service() are not affected.
void installResolver(LectavoResolver resolve) noexcept
{
    ServiceCache &c = cache();
    for (std::size_t i = 0; i < c.looked.size(); ++i) {
        c.looked[i].store(false);
        c.functions[i].store(nullptr);
    }
    c.resolver.store(resolve);
}

namespace detail {

void logForeignFailure(const char *where) noexcept
{
    // Building the line can itself throw when memory is short; in a noexcept function that would
    // end the process, so the message is given up instead.
    try {
        std::string line = where ? std::string(where) + ": " : std::string();
        line += "unknown failure stopped at the plug-in interface";
        log(line);
    } catch (...) { }
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Strings

HostString::~HostString()
{
    if (string_)
        if (auto release = service<LectavoStringRelease>(Service::StringRelease))
            release(string_);
}

HostString &HostString::operator=(HostString &&other) noexcept
{
    // The old string moves into a local that releases it at the end of the block. Without the self
    // check, that local would free the very string being assigned.
    if (this != &other) {
        HostString old(release());
        string_ = other.release();
    }
    return *this;
}

// Both services are checked before converting, so no converted string is made that could not be
// read. The result is copied, by count, while converted still owns the bytes, and so may contain
// NULs.
std::string toUtf8(LectavoString *string)
{
    auto convert = service<LectavoStringToEncoding>(Service::StringToEncoding);
    auto bytes = service<LectavoStringBytes>(Service::StringBytes);
    if (!string || !convert || !bytes)
        return {};
    const HostString converted(convert(string, LECTAVO_ENCODING_UTF8));
    size_t count = 0;
    const char *data = converted.get() ? bytes(converted.get(), &count) : nullptr;
    return data ? std::string(data, count) : std::string();
}

LectavoString *newString(std::string_view utf8) noexcept
{
    auto create = service<LectavoStringFromBytes>(Service::StringFromBytes);
    return create ? create(utf8.data(), utf8.size(), LECTAVO_ENCODING_UTF8) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Objects

std::optional<std::string> stringProperty(LectavoObject *object, const char *name)
{
    auto read = service<LectavoObjectStringProperty>(Service::ObjectStringProperty);
    if (!object || !read)
        return std::nullopt;
    LectavoString *value = nullptr;
    const std::int32_t found = read(object, name, &value);
    // Owned before found is checked, so a string the host handed over is released on either path.
    const HostString owned(value);
    if (!found)
        return std::nullopt;
    return toUtf8(owned.get());
}

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<std::string> pathFromFileUrl(std::string_view url)
{
    constexpr std::string_view scheme = "file://";
    if (url.size() < scheme.size() || !detail::equalsIgnoringCase(url.substr(0, 7), scheme))
        return std::nullopt;
    url.remove_prefix(scheme.size());
    // An authority other than none or "localhost" names another machine.
    const std::size_t slash = url.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = url.substr(0, slash);
    if (!host.empty() && !detail::equalsIgnoringCase(host, "localhost"))
        return std::nullopt;
    url.remove_prefix(slash);
    // Tested before decoding, so a bare "?" or "#" is refused while "%3F" or "%23" passes and
    // becomes part of the file name.
    if (url.find_first_of("?#") != std::string_view::npos)
        return std::nullopt;
    std::string path;
    path.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] != '%') {
            path += url[i];
            continue;
        }
        // The bounds tests turn a cut-off escape such as a final "%4" into -1, which refuses the
        // whole URL.
        const int high = i + 1 < url.size() ? hexValue(url[i + 1]) : -1;
        const int low = i + 2 < url.size() ? hexValue(url[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        const char c = static_cast<char>(high * 16 + low);
        // A NUL would end the path early for C functions, which would then act on a different
        // file.
        if (c == '\0')
            return std::nullopt;
        path += c;
        // Skips the two digits; the loop's own step passes the "%".
        i += 2;
    }
    // The path starts with "/", so stopping at one character keeps the root: "///" becomes "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::optional<std::string> FolderItem::path() const
{
    const std::optional<std::string> url = stringProperty(object_, "URLPath");
    return url ? pathFromFileUrl(*url) : std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Events, threads and notifications

void raiseEvent(LectavoObject *target, const LectavoEventDefinition &event) noexcept
{
    if (!target)
        return;
    auto lookUp = service<LectavoGetEventInstance>(Service::GetEventInstance);
    if (!lookUp)
        return;
    // The handler is looked up at each raise and not kept, so a null answer affects this raise
    // only.
    if (LectavoEventHandler handler = lookUp(target, event.hostWord))
        handler(target);
}

bool postToMain(std::function<void()> fn) noexcept
{
    auto post = service<LectavoPostToMainThread>(Service::PostToMainThread);
    if (!post)
        return false;
    std::function<void()> *heap = nullptr;
    try {
        // Only this pointer is posted, and runPosted deletes the function. Deleting it here after
        // a refused post would free it twice.
        heap = new std::function<void()>(std::move(fn));
    } catch (...) {
        return false;
    }
    // From here the host owns the call: it runs or drops it exactly once.
    return post(&runPosted, &heap, sizeof heap) == 1;
}

// After Later, fn is still pending, so whatever it captures by reference must outlive this call
// and not just the wait.
WaitResult postToMainAndWait(std::function<void()> fn) noexcept
{
    auto post = service<LectavoPostToMainThreadAndWait>(Service::PostToMainThreadAndWait);
    if (!post)
        return WaitResult::Dropped;
    std::function<void()> *heap = nullptr;
    try {
        heap = new std::function<void()>(std::move(fn));
    } catch (...) {
        return WaitResult::Dropped;
    }
    switch (post(&runPosted, &heap, sizeof heap)) {
    case 1:
        return WaitResult::Ran;
    case 2:
        return WaitResult::Later;
    // Any answer other than 1 or 2 counts as dropped.
    default:
        return WaitResult::Dropped;
    }
}

bool addObserver(void *observer, LectavoNotificationCallback callback, const char *name,
    const void *sender) noexcept
{
    auto add = service<LectavoNotificationAddObserver>(Service::NotificationAddObserver);
    return add && add(observer, callback, name, sender) == 1;
}

void removeObserver(void *observer) noexcept
{
    if (auto remove
        = service<LectavoNotificationRemoveObserver>(Service::NotificationRemoveObserver))
        remove(observer);
}

void postNotification(const char *name, const void *sender) noexcept
{
    if (auto post = service<LectavoNotificationPost>(Service::NotificationPost))
        post(name, sender);
}

void log(std::string_view line) noexcept
{
    try {
        // The copy supplies the closing NUL that a string_view need not have. If it cannot be
        // allocated, the line is lost.
        const std::string text(line);
        if (auto logMessage = service<LectavoLogMessage>(Service::LogMessage))
            logMessage(text.c_str());
        else
            syslog(LOG_NOTICE, "%s", text.c_str());
    } catch (...) { }
}

// ---------------------------------------------------------------------------------------------
// Registration and the entry point

bool registerClass(LectavoClassDefinition &definition) noexcept
{
    // The host writes into the definition, and instanceData later reads hostOffset from it, so it
    // must stay in place as long as objects of the class are used.
    auto reg = service<LectavoPluginRegisterClass>(Service::PluginRegisterClass);
    return reg && reg(&definition) == 1;
}

}  // namespace plugin

// The resolver goes in first because the announcement already needs a service. PluginEntry then
// registers the classes; its result goes back to the host, or -1 if it throws.
extern "C" __attribute__((visibility("default"))) std::int32_t LectavoPluginMain(
    LectavoResolver resolve)
{
    plugin::installResolver(resolve);
    if (auto announce
        = plugin::service<LectavoRegisterPluginVersion>(plugin::Service::RegisterPluginVersion))
        announce(LECTAVO_PLUGIN_VERSION);
    return plugin::guarded(std::int32_t { -1 }, [] {
        return PluginEntry();
    });
}
