// The plug-in side of the host interface, shared by every plug-in: the entry point, the kept
// resolver with its services resolved on first use, string and folder-item helpers, events,
// posting to the main thread, notifications, and the catch-all wrapper that builds each C
// function a plug-in hands the host. Invariant: no exception leaves a function made here; a
// service the host does not offer makes the call return 0, false, the empty text or nothing.
#pragma once

#include "plugins/common/DeclarationText.h"
#include "plugins/common/lectavo_plugin_abi.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

// Written by each plug-in: registers its classes. The entry point calls it once the resolver
// is kept and interface version 13 announced; 0 means success.
std::int32_t PluginEntry();

namespace plugin {

// ---------------------------------------------------------------------------------------------
// Resolver

// Keeps the host's resolver and forgets every service resolved so far. The entry point calls
// it; tests call it to stand in for a host.
void installResolver(LectavoResolver resolve) noexcept;

// ---------------------------------------------------------------------------------------------
// Failures

namespace detail {
// Logs a failure that is not a standard exception, which the host would otherwise never hear
// of. where may be NULL.
void logForeignFailure(const char *where) noexcept;
}  // namespace detail

// Runs body; whatever it throws ends it with fallback. A standard exception is absorbed
// silently, as the classes' own failures are; anything else is logged first.
template <typename R, typename F>
R guarded(R fallback, F &&body, const char *where = nullptr) noexcept
{
    try {
        return body();
    } catch (const std::exception &) {
        return fallback;
    } catch (...) {
        detail::logForeignFailure(where);
        return fallback;
    }
}

template <typename F> void guardedVoid(F &&body, const char *where = nullptr) noexcept
{
    try {
        body();
    } catch (const std::exception &) {
    } catch (...) {
        detail::logForeignFailure(where);
    }
}

// ---------------------------------------------------------------------------------------------
// Strings

// Owns one host string and releases it.
class HostString
{
public:
    HostString() = default;
    explicit HostString(LectavoString *owned) noexcept
        : string_(owned)
    { }
    ~HostString();
    HostString(HostString &&other) noexcept
        : string_(other.release())
    { }
    HostString &operator=(HostString &&other) noexcept;
    HostString(const HostString &) = delete;
    HostString &operator=(const HostString &) = delete;

    LectavoString *get() const noexcept { return string_; }
    LectavoString *release() noexcept
    {
        LectavoString *s = string_;
        string_ = nullptr;
        return s;
    }

private:
    LectavoString *string_ = nullptr;
};

// The text of a host string, converted to UTF-8; "" for NULL or without the string services.
// Does not take ownership.
std::string toUtf8(LectavoString *string);
// A new host string from UTF-8, owned by the caller; NULL without the service (the host reads
// a NULL result as the empty text).
LectavoString *newString(std::string_view utf8) noexcept;

// ---------------------------------------------------------------------------------------------
// Objects

// The instance data of an object of the class: the host placed it at the offset it wrote into
// the definition. T is a plain record of the class's slots.
template <typename T>
T &instanceData(LectavoObject *self, const LectavoClassDefinition &definition) noexcept
{
    static_assert(std::is_standard_layout_v<T> && std::is_trivial_v<T>,
        "instance data is zeroed bytes: use a plain record");
    return *reinterpret_cast<T *>(reinterpret_cast<char *>(self) + definition.hostOffset);
}

// A String property of a host object, as UTF-8; none when the object is NULL, the host has no
// such property or the service is missing. Main thread only.
std::optional<std::string> stringProperty(LectavoObject *object, const char *name);

// The POSIX path of a "file://" URL (empty host or "localhost"), percent-decoded, without a
// trailing "/" except for the root. None for any other URL or one that decodes to a NUL byte.
std::optional<std::string> pathFromFileUrl(std::string_view url);

// A folder-item argument: lent by the host for the call only.
class FolderItem
{
public:
    explicit FolderItem(LectavoObject *object = nullptr) noexcept
        : object_(object)
    { }
    LectavoObject *object() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    // Its file-system path, from its "URLPath"; none without an item or a file URL.
    std::optional<std::string> path() const;

private:
    LectavoObject *object_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Events, threads and notifications

// Raises an event of target: asks the host for target's handler and calls it with target.
// Nothing without a target, a handler or the service. Main thread only; the program's handler
// runs on a later turn of the main loop.
void raiseEvent(LectavoObject *target, const LectavoEventDefinition &event) noexcept;

// Runs fn on the main thread on a later turn, in posting order. Any thread; never waits.
// false when it will not run (no service, or the host refused).
bool postToMain(std::function<void()> fn) noexcept;

// As postToMain, and waits until the main thread has run fn (at once on the main thread).
enum class WaitResult : std::int32_t {
    Dropped = 0,  // fn will never run
    Ran = 1,  // fn has run
    Later = 2,  // the main thread entered a call into a plug-in first; fn runs later
};
WaitResult postToMainAndWait(std::function<void()> fn) noexcept;

// The process-wide notification centre (see the ABI header). Any thread.
bool addObserver(void *observer, LectavoNotificationCallback callback, const char *name,
    const void *sender = nullptr) noexcept;
void removeObserver(void *observer) noexcept;
void postNotification(const char *name, const void *sender = nullptr) noexcept;

// One line to the program's system log; straight to syslog without the service. Any thread.
void log(std::string_view line) noexcept;

// ---------------------------------------------------------------------------------------------
// Registration

// Passes a class definition to the host; false when refused or without the service.
bool registerClass(LectavoClassDefinition &definition) noexcept;

// ---------------------------------------------------------------------------------------------
// C functions from typed C++ functions
//
// A method is written as a C++ function of the instance and its parameters:
//   std::string GetVoiceName(LectavoObject *self, std::int64_t language, std::int64_t index);
// with parameters std::string (or std::optional<std::string>, none when the host passed no
// string), std::int64_t, bool or FolderItem, and a result of void, bool, std::int64_t or
// std::string. method<text, &F, default>() makes its table entry: a C function that takes
// ownership of the String arguments, converts them, calls F under the catch-all wrapper and
// returns F's result, or `default` when F failed (a String result falls back to the empty
// text). The entry does not compile when F's types differ from those the text declares.

struct NoDefault
{ };

namespace detail {

struct NoOwner
{
    template <typename T> explicit NoOwner(T) noexcept { }
};

template <typename T> struct Param;
template <> struct Param<std::string>
{
    using Abi = LectavoString *;
    using Owner = HostString;
    static constexpr ValueType kType = ValueType::String;
    static std::string from(Abi s) { return toUtf8(s); }
};
template <> struct Param<std::optional<std::string>>
{
    using Abi = LectavoString *;
    using Owner = HostString;
    static constexpr ValueType kType = ValueType::String;
    static std::optional<std::string> from(Abi s)
    {
        return s ? std::optional<std::string>(toUtf8(s)) : std::nullopt;
    }
};
template <> struct Param<std::int64_t>
{
    using Abi = LectavoInteger;
    using Owner = NoOwner;
    static constexpr ValueType kType = ValueType::Integer;
    static std::int64_t from(Abi v) { return v; }
};
template <> struct Param<bool>
{
    using Abi = LectavoBoolean;
    using Owner = NoOwner;
    static constexpr ValueType kType = ValueType::Boolean;
    static bool from(Abi v) { return v != 0; }
};
template <> struct Param<FolderItem>
{
    using Abi = LectavoObject *;
    using Owner = NoOwner;
    static constexpr ValueType kType = ValueType::FolderItem;
    static FolderItem from(Abi o) { return FolderItem(o); }
};

template <typename T> struct Result;
template <> struct Result<void>
{
    using Abi = void;
    static constexpr ValueType kType = ValueType::None;
};
template <> struct Result<bool>
{
    using Abi = LectavoBoolean;
    static constexpr ValueType kType = ValueType::Boolean;
    static Abi toAbi(bool v) noexcept { return v ? 1 : 0; }
};
template <> struct Result<std::int64_t>
{
    using Abi = LectavoInteger;
    static constexpr ValueType kType = ValueType::Integer;
    static Abi toAbi(std::int64_t v) noexcept { return v; }
};
template <> struct Result<std::string>
{
    using Abi = LectavoString *;
    static constexpr ValueType kType = ValueType::String;
    static Abi toAbi(const std::string &v) noexcept { return newString(v); }
};

template <typename R, auto Default> typename Result<R>::Abi fallback() noexcept
{
    if constexpr (std::is_same_v<R,
                      std::
                          string> || std::is_same_v<std::remove_cv_t<decltype(Default)>, NoDefault>)
        return typename Result<R>::Abi {};
    else
        return Result<R>::toAbi(static_cast<R>(Default));
}

template <typename F> struct Signature;
template <typename R, typename... A> struct Signature<R (*)(LectavoObject *, A...)>
{
    using Ret = R;
    static constexpr std::size_t kArity = sizeof...(A);

    static constexpr bool declaredBy(std::string_view text)
    {
        const Declaration d = parseDeclaration(text);
        const ValueType types[] = { Param<std::remove_cvref_t<A>>::kType..., ValueType::None };
        if (!d.ok || d.result != Result<R>::kType || d.parameterCount != kArity)
            return false;
        for (std::size_t i = 0; i < kArity; ++i)
            if (d.parameters[i] != types[i])
                return false;
        return true;
    }

    template <auto F, auto Default, const std::string_view &Where>
    static typename Result<R>::Abi call(
        LectavoObject *self, typename Param<std::remove_cvref_t<A>>::Abi... args) noexcept
    {
        // Ownership of String arguments is taken before anything can fail.
        [[maybe_unused]] const std::tuple<typename Param<std::remove_cvref_t<A>>::Owner...> owners {
            typename Param<std::remove_cvref_t<A>>::Owner(args)...
        };
        if constexpr (std::is_void_v<R>) {
            guardedVoid(
                [&] {
                    F(self, Param<std::remove_cvref_t<A>>::from(args)...);
                },
                Where.data());
        } else {
            return guarded(
                fallback<R, Default>(),
                [&] {
                    return Result<R>::toAbi(F(self, Param<std::remove_cvref_t<A>>::from(args)...));
                },
                Where.data());
        }
    }
};

// Getters: R (*)(LectavoObject *self, intptr_t parameter).
template <typename F> struct GetterSignature;
template <typename R> struct GetterSignature<R (*)(LectavoObject *, std::intptr_t)>
{
    static constexpr ValueType kType = Result<R>::kType;
    template <auto F, auto Default>
    static typename Result<R>::Abi call(LectavoObject *self, std::intptr_t parameter) noexcept
    {
        return guarded(fallback<R, Default>(), [&] {
            return Result<R>::toAbi(F(self, parameter));
        });
    }
};

template <auto F> std::int32_t lifecycleCall(LectavoObject *self) noexcept
{
    return guarded(std::int32_t { -1 }, [&] {
        return static_cast<std::int32_t>(F(self));
    });
}

template <typename Fn> LectavoFunction asFunction(Fn *fn) noexcept
{
    return reinterpret_cast<LectavoFunction>(fn);
}

}  // namespace detail

// Whether F's C++ types are those the declaration text names.
template <auto F> constexpr bool declares(std::string_view declaration)
{
    return detail::Signature<decltype(F)>::declaredBy(declaration);
}

namespace detail {
inline constexpr std::string_view kNowhere = "a plug-in method";
}

// The C function for F, with `Default` as its result when F fails; Where names it in the log
// line of a failure that is not a standard exception.
template <auto F, auto Default = NoDefault {}, const std::string_view &Where = detail::kNowhere>
LectavoFunction methodFunction() noexcept
{
    return detail::asFunction(&detail::Signature<decltype(F)>::template call<F, Default, Where>);
}

// A method table entry for F under its declaration text.
template <const std::string_view &Declaration, auto F, auto Default = NoDefault {}>
LectavoMethodDefinition method() noexcept
{
    static_assert(declares<F>(Declaration), "the function's types differ from its declaration");
    return { methodFunction<F, Default, Declaration>(), nullptr, Declaration.data(),
        LECTAVO_METHOD_FLAGS, nullptr };
}

// A property read by the host's standard getter from the field at byte offset `offset`.
inline LectavoPropertyDefinition standardProperty(
    const char *name, const char *type, std::size_t offset) noexcept
{
    return { nullptr, name, type, LECTAVO_PROPERTY_FLAGS, LECTAVO_STANDARD_GETTER, nullptr,
        static_cast<std::intptr_t>(offset) };
}

// A property read by the plug-in's getter F(self, parameter).
template <auto F, auto Default = NoDefault {}>
LectavoPropertyDefinition getterProperty(const char *name, std::intptr_t parameter = 0) noexcept
{
    using G = detail::GetterSignature<decltype(F)>;
    return { nullptr, name, typeName(G::kType).data(), LECTAVO_PROPERTY_FLAGS,
        detail::asFunction(&G::template call<F, Default>), nullptr, parameter };
}

// An initializer or finalizer for F(self) -> int; a failure returns -1, which the host logs.
template <auto F> LectavoLifecycleFunction lifecycle() noexcept
{
    return &detail::lifecycleCall<F>;
}

}  // namespace plugin
