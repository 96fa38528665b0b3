// What the engine plug-ins' classes share: the instance data of three slots (Name, Handle,
// DelegateHandle), the keeper that owns each live object's engine controller while the object
// lives, and the class definition built from its tables. Main thread only, as the host calls.
#pragma once

#include "plugins/common/PluginGlue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>

namespace plugin {

// The instance data of an engine class: zeroed by the host, written on the main thread only.
struct EngineSlots
{
    LectavoString *name;  // "Name": never written, so it reads as the empty text
    std::int64_t handle;  // "Handle": the object's controller
    std::int64_t delegateHandle;  // "DelegateHandle": the delegate raising its events
};

// Owns the controllers of the live objects of one class. Controller has
// setDelegate(std::shared_ptr<D>) for the delegate type it reports to.
template <typename Controller> class ControllerKeeper
{
public:
    // Keeps controller for the object whose slots these are, with delegate as its delegate, and
    // registers it with the notification centre for "eventType" from any sender.
    template <typename Delegate>
    void attach(EngineSlots &slots, std::shared_ptr<Controller> controller,
        std::shared_ptr<Delegate> delegate, LectavoNotificationCallback noticed)
    {
        Controller *c = controller.get();
        slots.delegateHandle = reinterpret_cast<std::intptr_t>(delegate.get());
        c->setDelegate(std::move(delegate));
        controllers_[c] = std::move(controller);
        slots.handle = reinterpret_cast<std::intptr_t>(c);
        addObserver(c, noticed, "eventType");
    }

    // The object's controller; nullptr when it has none.
    static Controller *of(const EngineSlots &slots)
    {
        return reinterpret_cast<Controller *>(static_cast<std::intptr_t>(slots.handle));
    }

    // Stops observing, drops the delegate (events still on their way reach nobody) and gives up
    // the controller, which requests still running keep until they end.
    void detach(EngineSlots &slots)
    {
        Controller *c = of(slots);
        if (!c)
            return;
        removeObserver(c);
        c->setDelegate(nullptr);
        controllers_.erase(c);
        slots.handle = 0;
        slots.delegateHandle = 0;
    }

private:
    std::unordered_map<const Controller *, std::shared_ptr<Controller>> controllers_;
};

// The parts of a class definition that differ from class to class.
struct ClassTables
{
    const char *name = nullptr;
    std::size_t dataSize = 0;
    LectavoLifecycleFunction initializer = nullptr;
    LectavoLifecycleFunction finalizer = nullptr;
    std::span<const LectavoPropertyDefinition> properties;
    std::span<const LectavoMethodDefinition> methods;
    std::span<LectavoEventDefinition> events;
    std::span<const LectavoConstantDefinition> constants;
};

// A definition of interface version 13 with no superclass, no event instances, interfaces or
// attributes; the console-safe flag is the plug-in's entry's to set.
inline LectavoClassDefinition classDefinition(const ClassTables &t)
{
    LectavoClassDefinition c {};
    c.version = LECTAVO_PLUGIN_VERSION;
    c.name = t.name;
    c.dataSize = t.dataSize;
    c.initializer = t.initializer;
    c.finalizer = t.finalizer;
    c.properties = t.properties.data();
    c.propertyCount = t.properties.size();
    c.methods = t.methods.data();
    c.methodCount = t.methods.size();
    c.events = t.events.data();
    c.eventCount = t.events.size();
    c.interfaces = "";
    c.constants = t.constants.empty() ? nullptr : t.constants.data();
    c.constantCount = t.constants.size();
    return c;
}

// The three standard properties of EngineSlots, named and typed by the class's texts.
template <typename Texts> std::array<LectavoPropertyDefinition, 3> slotProperties(const Texts &p)
{
    return { standardProperty(p[0].name.data(), p[0].type.data(), offsetof(EngineSlots, name)),
        standardProperty(p[1].name.data(), p[1].type.data(), offsetof(EngineSlots, handle)),
        standardProperty(
            p[2].name.data(), p[2].type.data(), offsetof(EngineSlots, delegateHandle)) };
}

}  // namespace plugin
