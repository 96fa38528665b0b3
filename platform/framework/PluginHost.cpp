// The plug-in host's loader, class registry and binding, and the plug-in objects. A plug-in is
// loaded once per host and never unloaded; the classes of a plug-in whose entry fails are
// dropped, so the program starts as if it were missing. Failures are logged through the guard's
// reporter under "PluginHost.Load" and "PluginHost.RegisterClass".
#include "platform/framework/PluginHost.h"

#include "platform/framework/Guard.h"
#include "platform/framework/PluginHostRecords.h"
#include "plugins/common/ClassTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <dlfcn.h>
#include <new>

namespace fw {

namespace {

// Largest instance data a class may ask for: registerClass refuses 4097 bytes and accepts 4096.
// The size goes straight into the allocation that newRecord makes for an instance.
constexpr std::size_t kMaxDataSize = 4096;

// A null text gives an empty QString, so callers test isEmpty() once for both a missing and an
// empty name.
QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Goes by the view's length, since a string_view need not end in a zero byte.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Spells out a signature for the mismatch message in bindUntyped. A method without parameters
// reads "() giving " and its result type.
QString signatureText(plugin::ValueType result, const std::vector<plugin::ValueType> &parameters)
{
    QString text = QStringLiteral("(");
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        text += fromView(plugin::typeName(parameters[i]));
    }
    return text + QStringLiteral(") giving ") + fromView(plugin::typeName(result));
}

// Bytes a standard property takes up in the instance data. 0 means the type cannot be a field, so
// such a type has to be turned away before the size is used as a divisor in registerClass.
std::size_t fieldSize(plugin::ValueType type)
{
    switch (type) {
    case plugin::ValueType::Integer:
        return sizeof(std::int64_t);
    case plugin::ValueType::Boolean:
        return sizeof(std::int32_t);
    case plugin::ValueType::String:
        return sizeof(LectavoString *);
    default:
        return 0;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PluginClass

const PluginClass::Method *PluginClass::findMethod(const QString &declaration) const
{
    // Compares the whole text, not the method name: one extra space or another parameter name
    // means no match, and two methods may share a name if their declarations differ.
    for (const Method &m : methods_)
        if (m.declaration == declaration)
            return &m;
    return nullptr;
}

const PluginClass::Property *PluginClass::findProperty(const QString &name) const
{
    for (const Property &p : properties_)
        if (p.name == name)
            return &p;
    return nullptr;
}

const PluginConstant *PluginClass::findConstant(const QString &name) const
{
    for (const PluginConstant &c : constants_)
        if (c.name == name)
            return &c;
    return nullptr;
}

int PluginClass::eventIndex(const QString &name) const
{
    // An empty name must not reach indexOf: refused events stay in events_ as empty names, so the
    // search would return the position of one of those.
    return name.isEmpty() ? -1 : static_cast<int>(events_.indexOf(name));
}

// ---------------------------------------------------------------------------------------------
// Loading

// One plug-in's entry call: what it announced and the classes it registered, kept apart until
// the entry has returned successfully.
struct PluginHost::Load
{
    PluginHost *host = nullptr;
    // Absolute path, used in messages and kept as the pluginFile of the classes.
    QString file;
    std::int32_t version = -1;  // none announced
    // Moved to the host's classes_ only on success; otherwise they are destroyed together with the
    // Load.
    std::vector<std::unique_ptr<PluginClass>> classes;
};

namespace {
// The registration services are plain functions without a host argument, so this slot tells them
// which entry call they serve. It is null while no entry runs.
PluginHost::Load *&currentLoad()
{
    static PluginHost::Load *load = nullptr;
    return load;
}
}  // namespace

namespace detail {

// Only records the number; loadPlugin compares it once the entry has returned, so a plug-in may
// announce it before or after registering classes. A later announcement replaces an earlier one,
// and one made outside an entry call or off the main thread is ignored.
void registerPluginVersion(std::int32_t version)
{
    if (PluginHost::Load *load = currentLoad(); load && onMainThread())
        load->version = version;
}

// Returns 1 when the class is accepted and 0 when it is refused. A call outside an entry, or from
// another thread while one runs, is logged and changes nothing.
std::int32_t pluginRegisterClass(LectavoClassDefinition *definition)
{
    PluginHost::Load *load = currentLoad();
    if (!load || !onMainThread()) {
        reportFailure("PluginHost.RegisterClass", PluginClassRefused,
            QStringLiteral("A class was registered outside a plug-in's entry point"));
        return 0;
    }
    return PluginHostAccess::registerClass(*load->host, *load, definition);
}

}  // namespace detail

PluginHost::PluginHost() = default;
// The library handles are plain pointers, so nothing is closed here, but the PluginClass objects
// go. A PluginObject keeps raw pointers to its host and class and so must not outlive the host.
PluginHost::~PluginHost() = default;

QString PluginHost::defaultPluginFolder()
{
    // A variable set to the empty string counts as unset.
    const QString overridden = qEnvironmentVariable("LECTAVO_PLUGIN_DIR");
    if (!overridden.isEmpty())
        return overridden;
    // Folds the "..": a program in /opt/x/bin looks in /opt/x/lib/lectavo/plugins.
    // applicationDirPath needs the QCoreApplication to exist already.
    return QDir::cleanPath(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/lectavo/plugins"));
}

int PluginHost::loadEnginePlugins(const QString &folder)
{
    QStringList files;
    for (std::string_view file : plugin::classtexts::kEnginePluginFiles)
        files.append(fromView(file));
    return loadPlugins(folder, files);
}

// The count includes files that were loaded by an earlier call, since loadPlugin returns true for
// those without running them again.
int PluginHost::loadPlugins(const QString &folder, const QStringList &fileNames)
{
    int loaded = 0;
    for (const QString &file : fileNames)
        if (loadPlugin(QDir(folder).filePath(file)))
            ++loaded;
    return loaded;
}

// Runs in stages: find the file, open it, look up the entry, run it with currentLoad() set, then
// judge the outcome and take over the classes. Only the last stage changes classes_, so a failure
// at an earlier one leaves no class behind.
bool PluginHost::loadPlugin(const QString &path)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    const auto failed = [&](int number, const QString &why) {
        reportFailure("PluginHost.Load", number,
            QStringLiteral("Plug-in ") + quoted(file) + QStringLiteral(" skipped: ") + why);
        return false;
    };
    // Only files that dlopen accepted have a record, so a missing or unloadable file is tried
    // afresh on the next call, while one whose entry failed is not. A request for a plug-in whose
    // own entry is still running gets false here, because loaded is set last.
    if (const auto it = libraries_.find(file); it != libraries_.end())
        return it->second.loaded;  // its failure, if any, was logged when it was tried
    if (!QFileInfo(file).isFile())
        return failed(PluginFileMissing, QStringLiteral("no such file"));

    // RTLD_NOW resolves function symbols at once, so an unresolved one fails here with a message
    // instead of in the middle of a later call. RTLD_LOCAL keeps a plug-in's symbols from being
    // used to resolve those of libraries loaded after it.
    void *library = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return failed(PluginNotLoadable, fromUtf8(dlerror()));
    // Kept open even when it fails below: a plug-in is never unloaded once its code has run.
    Library &kept = libraries_[file];
    // The reference in kept stays valid even if the entry loads further plug-ins, since inserting
    // into a std::map does not move its elements.
    kept.handle = library;
    auto entry
        = reinterpret_cast<LectavoPluginMainFunction>(dlsym(library, LECTAVO_PLUGIN_ENTRY_NAME));
    if (!entry)
        return failed(PluginNoEntry, QStringLiteral("it has no entry point"));

    Load load;
    load.host = this;
    load.file = file;
    // The previous value is remembered rather than assumed null, so an entry that itself causes
    // another plug-in to load gets its own Load back afterwards.
    Load *const outer = std::exchange(currentLoad(), &load);
    std::int32_t result = 0;
    bool threw = false;
    try {
        // Lives inside the try block, so it has ended before the catch clause or any of the checks
        // below run.
        const detail::MainCallScope scope;
        result = entry(&detail::resolveService);
    } catch (...) {
        threw = true;
    }
    // Reached after a normal return and after an exception alike. Without it the slot would point
    // to a local Load that no longer exists.
    currentLoad() = outer;

    // Tested first, because result is still 0 after an exception and would pass for success.
    if (threw)
        return failed(PluginEntryFailed, QStringLiteral("its entry point threw"));
    // The default of -1 fails this comparison too, which makes the announcement compulsory.
    if (load.version != LECTAVO_PLUGIN_VERSION)
        return failed(PluginEntryFailed,
            load.version < 0 ? QStringLiteral("it announced no interface version")
                             : QStringLiteral("it announced interface version %1, not %2")
                                   .arg(load.version)
                                   .arg(LECTAVO_PLUGIN_VERSION));
    if (result != 0)
        return failed(PluginEntryFailed, QStringLiteral("its entry point returned %1").arg(result));
    // PluginClass pointers handed out by findClass survive the growth of classes_, since the
    // vector moves the unique_ptrs and not the classes.
    for (auto &c : load.classes)
        classes_.push_back(std::move(c));
    kept.loaded = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Registration

std::int32_t PluginHost::registerClass(Load &load, LectavoClassDefinition *d)
{
    // Refuses the class as a whole: it logs the reason and gives the 0 that goes back to the
    // plug-in. Contrast leftOut below, which drops a single entry and lets the class stand.
    const auto refused = [&](const QString &why) {
        reportFailure("PluginHost.RegisterClass", PluginClassRefused,
            QStringLiteral("Class of ") + quoted(load.file) + QStringLiteral(" refused: ") + why);
        return 0;
    };
    if (!d)
        return refused(QStringLiteral("no definition"));
    const QString name = fromUtf8(d->name);
    if (name.isEmpty())
        return refused(QStringLiteral("it has no name"));
    // Apart from the name, needed for the message, no other field is read until the version
    // matches.
    if (d->version != LECTAVO_PLUGIN_VERSION)
        return refused(
            quoted(name) + QStringLiteral(" is of interface version %1").arg(d->version));
    // Null and the empty text both mean no superclass.
    if (d->superName && *d->superName)
        return refused(quoted(name) + QStringLiteral(" names a superclass"));
    if (d->dataSize > kMaxDataSize)
        return refused(
            quoted(name) + QStringLiteral(" asks for %1 bytes of instance data").arg(d->dataSize));
    const auto taken = [&](const std::vector<std::unique_ptr<PluginClass>> &list) {
        for (const auto &c : list)
            if (c->name_ == name)
                return true;
        return false;
    };
    // Looks at the classes of finished plug-ins and at those this entry has registered so far,
    // since the latter are not in classes_ yet. Names therefore have to be unique across plug-ins,
    // and the first one stands.
    if (taken(classes_) || taken(load.classes))
        return refused(quoted(name) + QStringLiteral(" is registered already"));
    // A null table is fine as long as its count is 0; the loops below index the tables without
    // further checks.
    if ((d->propertyCount && !d->properties) || (d->methodCount && !d->methods)
        || (d->eventCount && !d->events) || (d->constantCount && !d->constants))
        return refused(quoted(name) + QStringLiteral(" has a table without entries"));

    // An entry that cannot be understood is left out with a line each; binding it later fails
    // with a clear error.
    const auto leftOut = [&](const QString &what, const QString &why) {
        reportFailure("PluginHost.RegisterClass", PluginClassRefused,
            quoted(name) + QStringLiteral(": ") + what + QStringLiteral(" left out: ") + why);
    };
    auto c = std::make_unique<PluginClass>();
    c->name_ = name;
    c->pluginFile_ = load.file;
    c->dataSize_ = d->dataSize;
    c->initializer_ = d->initializer;
    c->finalizer_ = d->finalizer;

    for (std::size_t i = 0; i < d->propertyCount; ++i) {
        const LectavoPropertyDefinition &p = d->properties[i];
        const QString propertyName = fromUtf8(p.name);
        const QString what = QStringLiteral("property ") + quoted(propertyName);
        plugin::ValueType type {};
        // typeFromWord fills in type, so the comparison after it must stay last. FolderItem is
        // turned away because fieldSize gives 0 for it, and the alignment test below would divide
        // by zero.
        if (propertyName.isEmpty() || !p.type || !plugin::detail::typeFromWord(p.type, type)
            || type == plugin::ValueType::FolderItem) {
            leftOut(what, QStringLiteral("no name or no readable type"));
            continue;
        }
        if (!p.getter) {
            leftOut(what, QStringLiteral("no getter"));
            continue;
        }
        if (c->findProperty(propertyName)) {
            leftOut(what, QStringLiteral("a second property of that name"));
            continue;
        }
        // The standard getter is a marker, not a function to call: the value is read directly from
        // the instance data, with parameter as the byte offset.
        const bool standard = p.getter == LECTAVO_STANDARD_GETTER;
        if (standard) {
            const std::size_t size = fieldSize(type);
            // The field must be aligned to its size and end within the data. With 16 bytes of
            // data, an Integer at 8 fits (8 + 8 = 16), one at 4 fails the alignment (4 % 8 = 4)
            // and one at 16 runs past the end. The sign is tested first because the casts would
            // turn a negative offset into a huge one.
            if (p.parameter < 0 || static_cast<std::size_t>(p.parameter) % size != 0
                || static_cast<std::size_t>(p.parameter) + size > d->dataSize) {
                leftOut(what, QStringLiteral("its field lies outside the instance data"));
                continue;
            }
        }
        // A null getter now stands for the standard one. That is unambiguous, as entries that came
        // without a getter were dropped above, and ~PluginObject relies on it to find the String
        // fields.
        c->properties_.push_back(
            { propertyName, type, standard ? nullptr : p.getter, p.parameter });
    }

    for (std::size_t i = 0; i < d->methodCount; ++i) {
        const LectavoMethodDefinition &m = d->methods[i];
        const QString declaration = fromUtf8(m.declaration);
        const QString what = QStringLiteral("method ") + quoted(declaration);
        // Kept in a variable because the string_view given to the parser does not own its bytes.
        const QByteArray utf8 = declaration.toUtf8();
        const plugin::Declaration parsed
            = plugin::parseDeclaration(std::string_view(utf8.constData(), utf8.size()));
        if (!parsed.ok) {
            leftOut(what, fromView(parsed.error));
            continue;
        }
        if (!m.function) {
            leftOut(what, QStringLiteral("no function"));
            continue;
        }
        if (c->findMethod(declaration)) {
            leftOut(what, QStringLiteral("a second method of that text"));
            continue;
        }
        // Only the first parameterCount elements of the parsed list are meaningful, so only those
        // are copied. bindUntyped compares this vector as a whole, and spare elements would make
        // it differ.
        c->methods_.push_back({ declaration, parsed.result,
            std::vector<plugin::ValueType>(
                parsed.parameters.begin(), parsed.parameters.begin() + parsed.parameterCount),
            m.function });
    }

    for (std::size_t i = 0; i < d->eventCount; ++i) {
        // Not const, unlike the other tables: the host writes hostWord back into the plug-in's own
        // definition.
        LectavoEventDefinition &e = d->events[i];
        QString eventName = fromUtf8(e.name);
        // 0 marks an event the host did not accept; it stays that way for a refused entry.
        e.hostWord = 0;
        if (i >= detail::kMaxEvents) {
            leftOut(QStringLiteral("event ") + quoted(eventName),
                QStringLiteral("more than %1 events").arg(detail::kMaxEvents));
            eventName.clear();
        } else if (eventName.isEmpty() || c->events_.contains(eventName)) {
            leftOut(
                QStringLiteral("event %1").arg(i), QStringLiteral("no name, or a repeated one"));
            eventName.clear();
        } else {
            // One more than the position, so that the first event differs from the 0 of a refused
            // one. For a table of "A", an unnamed entry and "B" the words are 1, 0 and 3, while
            // events_ holds "A", "" and "B" at 0, 1 and 2.
            e.hostWord = i + 1;
        }
        c->events_.append(eventName);  // positions stay those of the plug-in's table
    }

    for (std::size_t i = 0; i < d->constantCount; ++i) {
        const char *text = d->constants[i].declaration;
        // A null declaration is parsed as an empty text, because building a string_view from a
        // null pointer is undefined.
        const plugin::ConstantDeclaration k
            = plugin::parseConstant(text ? std::string_view(text) : std::string_view());
        if (!k.ok) {
            leftOut(QStringLiteral("constant ") + quoted(fromUtf8(text)), fromView(k.error));
            continue;
        }
        c->constants_.push_back({ fromView(k.name), k.type, k.integer, fromView(k.text) });
    }

    // Written only once the class is accepted. It is the same offset that newRecord puts in front
    // of the instance data, so the two must change together.
    d->hostOffset = detail::kInstanceDataOffset;
    load.classes.push_back(std::move(c));
    return 1;
}

// Finds classes of successfully loaded plug-ins only; those of an entry still running appear once
// it has returned.
const PluginClass *PluginHost::findClass(const QString &name) const
{
    for (const auto &c : classes_)
        if (c->name() == name)
            return c.get();
    return nullptr;
}

QStringList PluginHost::classNames() const
{
    QStringList names;
    for (const auto &c : classes_)
        names.append(c->name());
    return names;
}

// ---------------------------------------------------------------------------------------------
// Binding

detail::Binding PluginHost::bindUntyped(const QString &qualified, plugin::ValueType result,
    const std::vector<plugin::ValueType> &parameters) const
{
    // Starts without class and function, and both are set only at the very end, so a Binding
    // returned by fail counts as unbound and carries the number and text to raise when it is
    // called.
    detail::Binding b;
    b.declaration = qualified;
    const qsizetype dot = qualified.indexOf(QLatin1Char('.'));
    const auto fail = [&](int number, const QString &why) {
        b.errorNumber = number;
        b.error = why;
        return b;
    };
    // Covers both no dot at all (-1) and a text that starts with one (0).
    if (dot <= 0)
        return fail(PluginNotRegistered,
            quoted(qualified) + QStringLiteral(" names no class before a \".\""));
    // Splits at the first dot: in "CerenceClass.Speak(text as String) as Boolean" it is at 12, so
    // the class is the first 12 characters and the declaration starts at 13.
    const QString className = qualified.left(dot);
    const PluginClass *c = findClass(className);
    if (!c)
        return fail(PluginNotRegistered,
            QStringLiteral("No plug-in registered the class ") + quoted(className)
                + QStringLiteral(" of ") + quoted(qualified));
    const PluginClass::Method *m = c->findMethod(qualified.mid(dot + 1));
    if (!m)
        return fail(PluginNotRegistered,
            QStringLiteral("No plug-in registered the method ") + quoted(qualified));
    // The types must match exactly, with no conversion. PluginMethod casts the function pointer to
    // a type built from the call site's signature, so a difference let through here would call the
    // function with the wrong argument or result types.
    if (m->result != result || m->parameters != parameters)
        return fail(PluginTypeMismatch,
            quoted(qualified) + QStringLiteral(" takes ") + signatureText(m->result, m->parameters)
                + QStringLiteral(", bound as ") + signatureText(result, parameters));
    b.pluginClass = c;
    b.function = m->function;
    return b;
}

PluginHost &pluginHost()
{
    // Never destroyed: plug-ins are never unloaded, and their objects may outlive main.
    static auto *host = new PluginHost;
    return *host;
}

// ---------------------------------------------------------------------------------------------
// Objects

namespace {

// Makes one block that holds the record at its start and the instance data at kInstanceDataOffset.
// It has to be freed with deleteRecord.
detail::ObjectRecord *newRecord(detail::ObjectKind kind, std::size_t dataSize)
{
    void *memory = ::operator new(
        detail::kInstanceDataOffset + dataSize, std::align_val_t(LECTAVO_INSTANCE_ALIGNMENT));
    auto *record = new (memory) detail::ObjectRecord;
    record->kind = kind;
    // The plug-in starts from zeroed fields. ~PluginObject depends on this too: a String field
    // that was never written must read as a null pointer and not as leftover memory.
    std::memset(detail::instanceData(record), 0, dataSize);
    return record;
}

void deleteRecord(detail::ObjectRecord *record)
{
    if (!record)
        return;
    // The record was built by placement new, so its destructor is called by hand, and the memory
    // is then freed with the same alignment it was allocated with. A plain delete would not match.
    record->~ObjectRecord();
    ::operator delete(record, std::align_val_t(LECTAVO_INSTANCE_ALIGNMENT));
}

// Runs an initializer or finalizer, either of which a class may lack. Failures are logged and not
// passed on: the finalizer runs inside a destructor, where an escaping exception would end the
// program.
void runLifecycle(LectavoLifecycleFunction fn, detail::ObjectRecord *record, const char *which)
{
    if (!fn)
        return;
    std::int32_t result = 0;
    try {
        const detail::MainCallScope scope;
        result = fn(detail::toHandle(record));
    } catch (...) {
        reportFailure("PluginObject", PluginFault,
            QStringLiteral("The %1 of ").arg(QLatin1String(which))
                + quoted(record->pluginClass->name()) + QStringLiteral(" let an exception escape"));
        return;
    }
    if (result != 0)
        reportFailure("PluginObject", PluginFault,
            QStringLiteral("The %1 of ").arg(QLatin1String(which))
                + quoted(record->pluginClass->name()) + QStringLiteral(" returned %1").arg(result));
}

}  // namespace

namespace detail {

Arg<PluginFolderItem>::Arg(const PluginFolderItem &item)
{
    // record stays null for an empty item, so pass() hands over a null object.
    if (item.isNull())
        return;
    record = newRecord(ObjectKind::FolderItem, 0);
    record->path = item.path();
}

// Runs when the call's argument tuple goes, after the plug-in's function has returned, so the
// object is valid only during the call.
Arg<PluginFolderItem>::~Arg()
{
    deleteRecord(record);
}

LectavoObject *Arg<PluginFolderItem>::pass() const noexcept
{
    return record ? toHandle(record) : nullptr;
}

}  // namespace detail

PluginObject::PluginObject(const QString &className)
    : PluginObject(pluginHost(), className)
{ }

PluginObject::PluginObject(const PluginHost &host, const QString &className)
    : host_(&host)
    , className_(className)
    , class_(host.findClass(className))
{
    // Leaves record_ null, which is what isValid() tests. Construction itself does not fail for an
    // unknown class.
    if (!class_)
        return;
    record_ = newRecord(detail::ObjectKind::Instance, class_->dataSize());
    record_->pluginClass = class_;
    link_ = std::make_shared<detail::ObjectLink>();
    link_->owner = this;
    // Comes before the initializer, so the instance is already listed, with its link in place,
    // when the plug-in's code first sees it.
    detail::addLiveInstance(record_, link_);
    // A failing initializer is only logged: the object remains valid, and its finalizer still runs
    // later.
    runLifecycle(class_->initializer_, record_, "initializer");
}

PluginObject::~PluginObject()
{
    if (!record_)
        return;
    // The finalizer goes first, while the data, its strings and the link are still intact.
    runLifecycle(class_->finalizer_, record_, "finalizer");
    // The link is shared and may outlive this object; the null owner tells whoever still holds it
    // that the object is gone.
    link_->owner = nullptr;
    detail::removeLiveInstance(record_);
    // Strings left in standard String fields belong to the object.
    for (const PluginClass::Property &p : class_->properties())
        if (!p.getter && p.type == plugin::ValueType::String) {
            LectavoString *s = nullptr;
            // Instance data is raw bytes, so the pointer is copied out and not read through a
            // cast. This must precede deleteRecord, which frees those bytes.
            std::memcpy(&s, detail::instanceData(record_) + p.parameter, sizeof s);
            detail::releaseHostString(s);
        }
    deleteRecord(record_);
}

LectavoObject *PluginObject::handle() const
{
    return record_ ? detail::toHandle(record_) : nullptr;
}

namespace {
// Finds the property or throws, and so holds the checks the three typed readers share. Their order
// matters: validity comes first because pluginClass() is null on an invalid object.
const PluginClass::Property &propertyOf(
    const PluginObject &object, const QString &name, plugin::ValueType type)
{
    if (!object.isValid())
        detail::throwCallFailure(PluginNoObject,
            QStringLiteral("No plug-in registered the class ") + quoted(object.className())
                + QStringLiteral(" of the property ") + quoted(name));
    if (!detail::onMainThread())
        detail::throwCallFailure(PluginWrongThread,
            QStringLiteral("Property ") + quoted(name)
                + QStringLiteral(" read off the main thread"));
    const PluginClass::Property *p = object.pluginClass()->findProperty(name);
    if (!p)
        detail::throwCallFailure(PluginNotRegistered,
            QStringLiteral("The class ") + quoted(object.className())
                + QStringLiteral(" has no property ") + quoted(name));
    if (p->type != type)
        detail::throwCallFailure(PluginTypeMismatch,
            QStringLiteral("The property ") + quoted(object.className() + QLatin1Char('.') + name)
                + QStringLiteral(" is of type ") + fromView(plugin::typeName(p->type))
                + QStringLiteral(", read as ") + fromView(plugin::typeName(type)));
    // p cannot be null here, since throwCallFailure does not return.
    return *p;
}

// Goes by way of the public handle, since a free function cannot reach record_. Call it only after
// propertyOf has established that the object is valid.
detail::ObjectRecord *recordOfObject(const PluginObject &object)
{
    return detail::recordOf(object.handle());
}
}  // namespace

QString PluginObject::stringProperty(const QString &name) const
{
    const auto &p = propertyOf(*this, name, plugin::ValueType::String);
    // takeHostString releases the string after taking its text, so the string from
    // readStringProperty is used up here.
    return detail::takeHostString(detail::readStringProperty(recordOfObject(*this), p));
}

std::int64_t PluginObject::integerProperty(const QString &name) const
{
    const auto &p = propertyOf(*this, name, plugin::ValueType::Integer);
    return detail::readIntegerProperty(recordOfObject(*this), p);
}

bool PluginObject::booleanProperty(const QString &name) const
{
    const auto &p = propertyOf(*this, name, plugin::ValueType::Boolean);
    return detail::readBooleanProperty(recordOfObject(*this), p);
}

bool PluginObject::setEventHandler(const QString &eventName, std::function<void()> handler)
{
    // Unknown, refused and empty event names give -1, as does any name on a class that never
    // registered it, so handlers_ holds only names the class has.
    if (!class_ || class_->eventIndex(eventName) < 0)
        return false;
    // A new handler replaces the earlier one. Passing an empty one returns true even if there was
    // none to remove.
    if (handler)
        handlers_[eventName] = std::move(handler);
    else
        handlers_.erase(eventName);
    return true;
}

bool PluginObject::hasEventHandler(const QString &eventName) const
{
    return handlers_.count(eventName) != 0;
}

// The index is a position in the plug-in's event table, counted from 0. A refused event has an
// empty name there, for which setEventHandler accepts no handler, so it ends at the lookup.
void PluginObject::dispatchEvent(int index)
{
    if (!class_ || index < 0 || index >= class_->events().size())
        return;
    const auto it = handlers_.find(class_->events()[index]);
    if (it == handlers_.end())
        return;
    // A copy: the handler may replace itself or destroy this object.
    const std::function<void()> handler = it->second;
    // Must stay the last statement: the handler may have destroyed this object, so no member may
    // be touched after it.
    handler();
}

}  // namespace fw
