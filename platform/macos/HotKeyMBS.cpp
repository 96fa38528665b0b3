// The registry of live hot keys and their grabs.
#include "platform/macos/HotKeyMBS.h"

#include "platform/framework/Error.h"
#include "platform/framework/Menu.h"
#include "platform/framework/SystemLog.h"
#include "platform/macos/KeyCodes.h"
#include "platform/macos/RemoteControlMBS.h"
#include "platform/macos/X11Input.h"

#include <algorithm>
#include <vector>

namespace macos {

namespace {
std::vector<HotKeyMBS *> &registry()
{
    static std::vector<HotKeyMBS *> all;
    return all;
}
bool systemGrabs = true;
}  // namespace

HotKeyMBS::HotKeyMBS(std::int64_t keyCode, int modifiers, bool exclusive)
    : keyCode_(keyCode)
    , modifiers_(modifiers)
{
    if (keyCode < 0)
        throw fw::Error(1, QStringLiteral("no such key"));
    // A grab withholds the key from every other program, so only an exclusive key is grabbed;
    // the others are watched in the raw key events and still reach the front application.
    if (exclusive && systemGrabs) {
        X11Input &input = X11Input::shared();
        if (input.keyboard()) {
            if (input.grab(keyCode, modifiers) != X11Input::GrabResult::Grabbed)
                throw fw::Error(2,
                    QStringLiteral("the key %1 with modifiers %2 is taken by another program")
                        .arg(keyCode)
                        .arg(modifiers));
            grabbed_ = true;
        }
    }
    registry().push_back(this);
}

HotKeyMBS::~HotKeyMBS()
{
    auto &all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    setGrabbed(false);
}

bool HotKeyMBS::setGrabbed(bool on)
{
    if (!on) {
        if (grabbed_)
            X11Input::shared().ungrab(keyCode_, modifiers_);
        grabbed_ = false;
        return false;
    }
    if (grabbed_ || !systemGrabs)
        return grabbed_;
    switch (X11Input::shared().grab(keyCode_, modifiers_)) {
    case X11Input::GrabResult::Grabbed:
        grabbed_ = true;
        refusalLogged_ = false;
        break;
    case X11Input::GrabResult::Taken:
        // Asked again at every showing of what needs the key: said once, not at each.
        if (!refusalLogged_)
            fw::systemLog(QStringLiteral("Hot key %1: another program holds this key, so it "
                                         "also reaches the application in front")
                              .arg(keys::keySequenceFor(keyCode_, modifiers_)
                                       .toString(QKeySequence::PortableText)));
        refusalLogged_ = true;
        break;
    case X11Input::GrabResult::Unavailable:
        break;
    }
    return grabbed_;
}

std::int64_t HotKeyMBS::KeyCodeForText(const QString &name)
{
    return keys::keyCodeForText(name);
}

bool HotKeyMBS::deliver(std::int64_t keyCode, int modifiers, bool down)
{
    return deliverTo(keyCode, modifiers, down, false, false);
}

bool HotKeyMBS::deliverWatched(std::int64_t keyCode, int modifiers, bool down, bool frontMayBeOwn)
{
    return deliverTo(keyCode, modifiers, down, true, frontMayBeOwn);
}

bool HotKeyMBS::deliverTo(
    std::int64_t keyCode, int modifiers, bool down, bool watchedOnly, bool frontMayBeOwn)
{
    // A watched key also reaches the front window; when that is ours and its menu bar runs an
    // item on the key (Play's Control-F7), the menu's choice is the press's one action.
    if (watchedOnly && frontMayBeOwn
        && fw::keyboardWindowTakesKeys(keys::keySequenceFor(
            keyCode, modifiers, RemoteControlMBS::MacTextForKeyCode(keyCode, 0, 0))))
        return false;
    bool any = false;
    const std::vector<HotKeyMBS *> snapshot = registry();
    for (HotKeyMBS *key : snapshot) {
        const auto &all = registry();
        if (std::find(all.begin(), all.end(), key) == all.end() || key->keyCode_ != keyCode
            || key->modifiers_ != modifiers || (watchedOnly && key->grabbed_))
            continue;
        any = true;
        const auto &handler = down ? key->KeyDown : key->KeyUp;
        if (handler) {
            auto copy = handler;  // the handler may detach itself
            copy(*key);
        }
    }
    return any;
}

void HotKeyMBS::setSystemGrabs(bool on)
{
    systemGrabs = on;
}

}  // namespace macos
