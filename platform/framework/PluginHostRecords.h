// Inside the plug-in host: the record behind every LectavoObject, and what the loader, the
// registry and the C services share. Not for the program. A LectavoObject * is the address of
// an ObjectRecord; an instance's data follows it at kInstanceDataOffset.
#pragma once

#include "platform/framework/PluginHost.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fw {

// Reaches the private parts of the host and its objects for the C services.
struct PluginHostAccess
{
    static void dispatchEvent(PluginObject &object, int index) { object.dispatchEvent(index); }
    static bool hasHandler(const PluginObject &object, const QString &event)
    {
        return object.hasEventHandler(event);
    }
    static std::int32_t registerClass(
        PluginHost &host, PluginHost::Load &load, LectavoClassDefinition *definition)
    {
        return host.registerClass(load, definition);
    }
};

namespace detail {

enum class ObjectKind : std::uint32_t { Instance = 1, FolderItem = 2 };
inline constexpr std::uint32_t kObjectMagic = 0x4c54564f;

struct ObjectRecord
{
    std::uint32_t magic = kObjectMagic;
    ObjectKind kind = ObjectKind::Instance;
    const PluginClass *pluginClass = nullptr;  // instances
    QString path;  // folder items
};

// Events a class may have: each has a handler trampoline of its own.
inline constexpr std::size_t kMaxEvents = 16;

inline constexpr std::size_t kInstanceDataOffset
    = (sizeof(ObjectRecord) + LECTAVO_INSTANCE_ALIGNMENT - 1) / LECTAVO_INSTANCE_ALIGNMENT
    * LECTAVO_INSTANCE_ALIGNMENT;

// Ties an instance's record to the object that owns it; cleared when the object goes, so that
// an event queued before then finds nobody. Main thread only.
struct ObjectLink
{
    PluginObject *owner = nullptr;
};

inline LectavoObject *toHandle(ObjectRecord *record)
{
    return reinterpret_cast<LectavoObject *>(record);
}
// The record of a handle; nullptr for NULL or what is not one of ours.
ObjectRecord *recordOf(LectavoObject *object);
inline char *instanceData(ObjectRecord *record)
{
    return reinterpret_cast<char *>(record) + kInstanceDataOffset;
}

// Instances alive now, so that an event handler called with a stale handle does nothing.
void addLiveInstance(ObjectRecord *record, std::weak_ptr<ObjectLink> link);
void removeLiveInstance(ObjectRecord *record);
std::shared_ptr<ObjectLink> liveInstance(LectavoObject *object);

// Reads a property of an instance. Runs a plug-in getter inside a MainCallScope.
std::int64_t readIntegerProperty(ObjectRecord *record, const PluginClass::Property &property);
bool readBooleanProperty(ObjectRecord *record, const PluginClass::Property &property);
// A new reference to the text, owned by the caller; never NULL.
LectavoString *readStringProperty(ObjectRecord *record, const PluginClass::Property &property);

// The resolver every entry point receives.
void *resolveService(const char *name);

// The registration services, answered by the host whose load is running (PluginHost.cpp).
void registerPluginVersion(std::int32_t version);
std::int32_t pluginRegisterClass(LectavoClassDefinition *definition);

}  // namespace detail
}  // namespace fw
