// The monitors' registry and the local event source over the program's own Qt windows.
#include "platform/macos/NSEventMonitorMBS.h"

#include "platform/macos/KeyCodes.h"
#include "platform/macos/X11Input.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <vector>

namespace macos {

namespace {
// Holds pointers it does not own: the constructor adds a monitor and the destructor takes it out,
// so an entry lasts as long as its object. The list is made at the first call, so a monitor built
// during static initialisation finds it ready.
std::vector<NSEventMonitorMBS *> &monitors()
{
    static std::vector<NSEventMonitorMBS *> all;
    return all;
}
std::optional<NSPointMBS> &testPointer()
{
    static std::optional<NSPointMBS> point;
    return point;
}

// The range test comes before the shift, as shifting a 64-bit value by a negative count or by 64
// and more is undefined. Type 5 tests bit 0x20, for example.
bool inMask(std::uint64_t mask, std::int64_t type)
{
    return type >= 0 && type < 64 && (mask & (std::uint64_t(1) << type)) != 0;
}

// Turns the program's own left clicks, pointer moves and modifier changes into local events.
class LocalSource : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each event reaches the filter once per receiver; only the window's own copy counts.
        if (!watched->isWindowType())
            return false;
        // Only type and, for modifiers, modifierFlags are filled in below; characters stays empty
        // and keyCode stays -1.
        NSEventMBS e;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                return false;
            e.type = NSEventMBS::LeftMouseDown;
            break;
        case QEvent::MouseMove:
            e.type = NSEventMBS::MouseMoved;
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Repeats are dropped before update is called, so the modifier state sees real presses
            // and releases only; a key for which update returns false makes no event.
            if (key->isAutoRepeat()
                || !modifiers_.update(key->nativeScanCode(), event->type() == QEvent::KeyPress))
                return false;
            e.type = NSEventMBS::FlagsChanged;
            e.modifierFlags = modifiers_.flags();
            break;
        }
        default:
            return false;
        }
        NSEventMonitorMBS::deliverLocal(e);
        return false;  // the window always receives the event as it came
    }

private:
    keys::ModifierKeys modifiers_;
};

void installLocalSource()
{
    static std::unique_ptr<LocalSource> source;
    // Installed once, however many monitors ask, or each event would be delivered several times.
    // Without an application object nothing is made, and a later call tries again.
    if (source || !QCoreApplication::instance())
        return;
    source = std::make_unique<LocalSource>();
    QCoreApplication::instance()->installEventFilter(source.get());
}
}  // namespace

NSPointMBS NSEventMBS::mouseLocation()
{
    if (testPointer())
        return *testPointer();
    QPoint p;
    double height = 0.0;
    if (const auto pointer = X11Input::shared().pointer()) {
        p = pointer->first;
        height = pointer->second;
    } else {
        p = QCursor::pos();
        if (QGuiApplication::primaryScreen())
            height = QGuiApplication::primaryScreen()->geometry().height();
    }
    // Flips y from downward to upward: on a screen 1080 high, a pointer at y 100 gives 980.
    return { double(p.x()), height - double(p.y()) };
}

void NSEventMBS::setMouseLocationForTesting(std::optional<NSPointMBS> point)
{
    testPointer() = point;
}

NSEventMonitorMBS::NSEventMonitorMBS()
{
    // Both masks are still 0 here, so the monitor receives nothing until one of the add methods
    // sets one.
    monitors().push_back(this);
}

NSEventMonitorMBS::~NSEventMonitorMBS()
{
    auto &all = monitors();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool NSEventMonitorMBS::addGlobalMonitorForEventsMatchingMask(std::uint64_t mask)
{
    // Replaces the earlier mask rather than adding to it, and stays set when the source cannot
    // start, so injected events still arrive.
    globalMask_ = mask;
    return X11Input::shared().startMonitoring();
}

bool NSEventMonitorMBS::addLocalMonitorForEventsMatchingMask(std::uint64_t mask)
{
    localMask_ = mask;
    installLocalSource();
    return true;
}

void NSEventMonitorMBS::deliverGlobal(const NSEventMBS &event)
{
    // A handler may release a monitor: walk a copy and skip the ones gone meanwhile.
    const std::vector<NSEventMonitorMBS *> snapshot = monitors();
    for (NSEventMonitorMBS *m : snapshot) {
        const auto &all = monitors();
        // The pointer is looked up in the live registry before it is dereferenced. A monitor added
        // by a handler is not in the snapshot and first sees the next event.
        if (std::find(all.begin(), all.end(), m) != all.end() && inMask(m->globalMask_, event.type))
            m->GlobalEvent(event);
    }
}

// Runs the monitors as a chain in order of construction: each gets what the one before returned,
// and its mask is tested against that result's type, not the original's.
NSEventMBS NSEventMonitorMBS::deliverLocal(const NSEventMBS &event)
{
    NSEventMBS result = event;
    const std::vector<NSEventMonitorMBS *> snapshot = monitors();
    for (NSEventMonitorMBS *m : snapshot) {
        const auto &all = monitors();
        if (std::find(all.begin(), all.end(), m) != all.end() && inMask(m->localMask_, result.type))
            result = m->LocalEvent(result);
    }
    return result;
}

void NSEventMonitorMBS::GlobalEvent(const NSEventMBS &) { }

NSEventMBS NSEventMonitorMBS::LocalEvent(const NSEventMBS &event)
{
    return event;
}

}  // namespace macos
