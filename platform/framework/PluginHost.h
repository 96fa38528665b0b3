// The plug-in host: loads the engine plug-ins at start, keeps the classes they register, makes
// their instances, binds their methods by declaration text at typed call sites and delivers
// their events. Texts are QString on this side and UTF-8 at the C interface; the conversion
// happens here and nowhere else. Everything is main thread only unless it says otherwise.
#pragma once

#include "platform/framework/Error.h"
#include "plugins/common/DeclarationText.h"
#include "plugins/common/lectavo_plugin_abi.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace fw {

// Numbers of the errors the host logs and raises.
enum PluginErrorNumber : int {
    PluginFileMissing = 1,  // a plug-in file is not there
    PluginNotLoadable = 2,  // the loader refused it
    PluginNoEntry = 3,  // it has no entry point
    PluginEntryFailed = 4,  // its entry failed, threw, or announced another version
    PluginClassRefused = 5,  // a class definition or one of its entries was refused
    PluginNotRegistered = 6,  // a binding or object names what no plug-in registered
    PluginTypeMismatch = 7,  // a binding's types differ from the declaration
    PluginNoObject = 8,  // a call on an object whose class is missing
    PluginFault = 9,  // a plug-in let an exception escape
    PluginWrongThread = 10,  // a call made off the main thread
};

class PluginHost;
class PluginObject;

// What a folder-item argument hands a plug-in: an absolute path, or none. The plug-in reads it
// as "URLPath", a file URL.
class PluginFolderItem
{
public:
    PluginFolderItem() = default;  // no item: the plug-in receives none
    explicit PluginFolderItem(QString absolutePath)
        : path_(std::move(absolutePath))
    { }
    bool isNull() const { return path_.isEmpty(); }
    const QString &path() const { return path_; }

private:
    QString path_;
};

// A constant of a class, parsed from its declaration text.
struct PluginConstant
{
    QString name;
    plugin::ValueType type = plugin::ValueType::Integer;  // Integer or String
    std::int64_t integer = 0;
    QString text;
};

// A registered class, as the plug-in defined it. Owned by its host; lives as long as it.
class PluginClass
{
public:
    struct Method
    {
        QString declaration;  // exact, as registered
        plugin::ValueType result = plugin::ValueType::None;
        std::vector<plugin::ValueType> parameters;
        LectavoFunction function = nullptr;
    };
    struct Property
    {
        QString name;
        plugin::ValueType type = plugin::ValueType::None;
        LectavoFunction getter = nullptr;  // nullptr: the standard getter
        std::intptr_t parameter = 0;  // field offset, or the getter's parameter
    };

    const QString &name() const { return name_; }
    const QString &pluginFile() const { return pluginFile_; }
    std::size_t dataSize() const { return dataSize_; }
    // In registration order.
    const std::vector<Method> &methods() const { return methods_; }
    const std::vector<Property> &properties() const { return properties_; }
    const QStringList &events() const { return events_; }
    const std::vector<PluginConstant> &constants() const { return constants_; }

    // By exact declaration text; nullptr when none.
    const Method *findMethod(const QString &declaration) const;
    const Property *findProperty(const QString &name) const;
    const PluginConstant *findConstant(const QString &name) const;
    int eventIndex(const QString &name) const;  // -1 when none

private:
    friend class PluginHost;
    friend class PluginObject;

    QString name_;
    QString pluginFile_;
    std::size_t dataSize_ = 0;
    LectavoLifecycleFunction initializer_ = nullptr;
    LectavoLifecycleFunction finalizer_ = nullptr;
    std::vector<Method> methods_;
    std::vector<Property> properties_;
    QStringList events_;  // by position; a refused entry stays as an empty name
    std::vector<PluginConstant> constants_;
};

template <typename Signature> class PluginMethod;

namespace detail {

struct ObjectRecord;
struct ObjectLink;

// Marks the main thread as inside a call into a plug-in. A thread waiting in a blocking post
// is let go meanwhile, since the plug-in may be waiting for that very thread.
class MainCallScope
{
public:
    MainCallScope();
    ~MainCallScope();
    MainCallScope(const MainCallScope &) = delete;
    MainCallScope &operator=(const MainCallScope &) = delete;
};

bool onMainThread();
// Threads waiting in a blocking post right now. Any thread.
int waitingPosterCount();
LectavoString *newHostString(const QString &text);
void releaseHostString(LectavoString *string) noexcept;
// Takes a String result: its text, and the string released. NULL is the empty text.
QString takeHostString(LectavoString *string);
[[noreturn]] void throwCallFailure(int number, const QString &message);

// How a call-site type crosses: its ABI type, its value type and how it is handed over.
template <typename T> struct Arg;
template <> struct Arg<QString>
{
    using Abi = LectavoString *;
    static constexpr plugin::ValueType kType = plugin::ValueType::String;
    explicit Arg(const QString &text)
        : string(newHostString(text))
    { }
    ~Arg() { releaseHostString(string); }
    Arg(const Arg &) = delete;
    Arg &operator=(const Arg &) = delete;
    // Ownership passes to the plug-in.
    Abi pass() noexcept
    {
        Abi s = string;
        string = nullptr;
        return s;
    }
    LectavoString *string;
};
template <> struct Arg<std::int64_t>
{
    using Abi = LectavoInteger;
    static constexpr plugin::ValueType kType = plugin::ValueType::Integer;
    explicit Arg(std::int64_t v)
        : value(v)
    { }
    Abi pass() const noexcept { return value; }
    std::int64_t value;
};
template <> struct Arg<bool>
{
    using Abi = LectavoBoolean;
    static constexpr plugin::ValueType kType = plugin::ValueType::Boolean;
    explicit Arg(bool v)
        : value(v ? 1 : 0)
    { }
    Abi pass() const noexcept { return value; }
    LectavoBoolean value;
};
template <> struct Arg<PluginFolderItem>
{
    using Abi = LectavoObject *;
    static constexpr plugin::ValueType kType = plugin::ValueType::FolderItem;
    explicit Arg(const PluginFolderItem &item);  // a host object lent for the call
    ~Arg();
    Arg(const Arg &) = delete;
    Arg &operator=(const Arg &) = delete;
    Abi pass() const noexcept;
    ObjectRecord *record = nullptr;
};

template <typename T> struct ResultOf;
template <> struct ResultOf<void>
{
    using Abi = void;
    static constexpr plugin::ValueType kType = plugin::ValueType::None;
};
template <> struct ResultOf<bool>
{
    using Abi = LectavoBoolean;
    static constexpr plugin::ValueType kType = plugin::ValueType::Boolean;
    static bool take(Abi v) { return v != 0; }
};
template <> struct ResultOf<std::int64_t>
{
    using Abi = LectavoInteger;
    static constexpr plugin::ValueType kType = plugin::ValueType::Integer;
    static std::int64_t take(Abi v) { return v; }
};
template <> struct ResultOf<QString>
{
    using Abi = LectavoString *;
    static constexpr plugin::ValueType kType = plugin::ValueType::String;
    static QString take(Abi v) { return takeHostString(v); }
};

// What a binding found: the class and function, or why there is none.
struct Binding
{
    const PluginClass *pluginClass = nullptr;
    LectavoFunction function = nullptr;
    QString declaration;  // class name + "." + text
    QString error;
    int errorNumber = 0;
};

}  // namespace detail

// A method bound by its declaration text at a typed call site: R(A...) with A among QString,
// std::int64_t, bool and PluginFolderItem, and R among void, bool, std::int64_t and QString.
template <typename R, typename... A> class PluginMethod<R(A...)>
{
public:
    PluginMethod() = default;

    bool isBound() const { return binding_.function != nullptr; }
    // Why it is not bound; empty when it is.
    const QString &error() const { return binding_.error; }
    // "CerenceClass.Speak(text as String) as Boolean".
    const QString &declaration() const { return binding_.declaration; }
    LectavoFunction function() const { return binding_.function; }

    static std::vector<plugin::ValueType> parameterTypes()
    {
        return { detail::Arg<std::remove_cvref_t<A>>::kType... };
    }
    static plugin::ValueType resultType() { return detail::ResultOf<R>::kType; }

    // Calls the method on self. Throws fw::Error when the method is not bound, self is not an
    // instance of its class, or the call is made off the main thread.
    R operator()(PluginObject &self, const A &...args) const;

private:
    friend class PluginHost;
    explicit PluginMethod(detail::Binding binding)
        : binding_(std::move(binding))
    { }
    detail::Binding binding_;
};

class PluginHost
{
public:
    PluginHost();
    ~PluginHost();
    PluginHost(const PluginHost &) = delete;
    PluginHost &operator=(const PluginHost &) = delete;

    // $LECTAVO_PLUGIN_DIR when set, else lib/lectavo/plugins beside the program's bin folder.
    static QString defaultPluginFolder();

    // Loads libNuvoxa.so, libCavrel.so and libBravik.so from folder. Returns how many loaded.
    int loadEnginePlugins(const QString &folder = defaultPluginFolder());
    // Loads each file of folder in turn; one that is missing or fails is logged and skipped.
    int loadPlugins(const QString &folder, const QStringList &fileNames);
    // Loads one plug-in and runs its entry; false, with the reason logged, when it fails.
    bool loadPlugin(const QString &path);

    const PluginClass *findClass(const QString &name) const;
    QStringList classNames() const;

    // Binds "ClassName.declaration text", the text exactly as registered. An unbound result
    // says why in error(); calling it raises that error.
    template <typename Signature>
    PluginMethod<Signature> bind(const QString &qualifiedDeclaration) const
    {
        using M = PluginMethod<Signature>;
        return M(bindUntyped(qualifiedDeclaration, M::resultType(), M::parameterTypes()));
    }
    template <typename Signature>
    PluginMethod<Signature> bind(std::string_view className, std::string_view declaration) const
    {
        return bind<Signature>(QString::fromUtf8(className.data(), qsizetype(className.size()))
            + QLatin1Char('.')
            + QString::fromUtf8(declaration.data(), qsizetype(declaration.size())));
    }

    // One entry call in progress; the registration services answer to it.
    struct Load;

private:
    friend struct PluginHostAccess;

    detail::Binding bindUntyped(const QString &qualifiedDeclaration, plugin::ValueType result,
        const std::vector<plugin::ValueType> &parameters) const;
    std::int32_t registerClass(Load &load, LectavoClassDefinition *definition);

    std::vector<std::unique_ptr<PluginClass>> classes_;
    struct Library
    {
        void *handle = nullptr;  // never closed
        bool loaded = false;  // its entry succeeded
    };
    std::map<QString, Library> libraries_;  // by absolute path
};

// The program's host, made on first use. Main thread only.
PluginHost &pluginHost();

// An instance of a registered class. The program's engine classes derive from it and install
// their event handlers by event name. Construction runs the class's initializer, destruction
// its finalizer. When the class is not registered the object is not valid, and every call and
// property read on it raises an fw::Error.
class PluginObject
{
public:
    explicit PluginObject(const QString &className);  // on pluginHost()
    PluginObject(const PluginHost &host, const QString &className);
    virtual ~PluginObject();
    PluginObject(const PluginObject &) = delete;
    PluginObject &operator=(const PluginObject &) = delete;

    bool isValid() const { return record_ != nullptr; }
    const QString &className() const { return className_; }
    const PluginClass *pluginClass() const { return class_; }
    LectavoObject *handle() const;

    // Properties by name; an fw::Error when there is none of that name and type.
    QString stringProperty(const QString &name) const;
    std::int64_t integerProperty(const QString &name) const;
    bool booleanProperty(const QString &name) const;

    // A method of this object's class by its declaration text.
    template <typename Signature> PluginMethod<Signature> method(std::string_view declaration) const
    {
        return host_->bind<Signature>(className_.toStdString(), declaration);
    }

    // The handler of an event, run on the main thread on a later turn of the loop than the
    // one that raised it, with nothing but this object. false when the class has no such
    // event. An empty handler removes it.
    bool setEventHandler(const QString &eventName, std::function<void()> handler);
    bool hasEventHandler(const QString &eventName) const;

private:
    friend struct PluginHostAccess;
    void dispatchEvent(int index);

    const PluginHost *host_ = nullptr;
    QString className_;
    const PluginClass *class_ = nullptr;
    detail::ObjectRecord *record_ = nullptr;
    std::shared_ptr<detail::ObjectLink> link_;
    std::map<QString, std::function<void()>> handlers_;
};

template <typename R, typename... A>
R PluginMethod<R(A...)>::operator()(PluginObject &self, const A &...args) const
{
    if (!binding_.function)
        detail::throwCallFailure(binding_.errorNumber, binding_.error);
    if (!self.isValid() || self.pluginClass() != binding_.pluginClass)
        detail::throwCallFailure(PluginNoObject,
            QStringLiteral("\"") + binding_.declaration
                + QStringLiteral("\" called on an object of class \"") + self.className()
                + QStringLiteral("\""));
    if (!detail::onMainThread())
        detail::throwCallFailure(PluginWrongThread,
            QStringLiteral("\"") + binding_.declaration
                + QStringLiteral("\" called off the main thread"));
    using Fn = typename detail::ResultOf<R>::Abi (*)(
        LectavoObject *, typename detail::Arg<std::remove_cvref_t<A>>::Abi...);
    const auto fn = reinterpret_cast<Fn>(binding_.function);
    LectavoObject *object = self.handle();
    // Built in place: each argument is handed over only at the call.
    std::tuple<detail::Arg<std::remove_cvref_t<A>>...> held(args...);
    try {
        const detail::MainCallScope scope;
        return std::apply(
            [&](auto &...arg) -> R {
                if constexpr (std::is_void_v<R>)
                    fn(object, arg.pass()...);
                else
                    return detail::ResultOf<R>::take(fn(object, arg.pass()...));
            },
            held);
    } catch (...) {
        detail::throwCallFailure(PluginFault,
            QStringLiteral("\"") + binding_.declaration
                + QStringLiteral("\" let an exception escape"));
    }
}

}  // namespace fw
