// Keystroke synthesis through the installed backend.
#include "platform/macos/RemoteControlMBS.h"

#include "platform/framework/Scheduler.h"
#include "platform/macos/X11Input.h"

namespace macos {

namespace {
// Each call fetches the backend anew: the one installed for tests if set, otherwise the keyboard
// of the shared X11Input. Without any backend the texts come back empty and presses return false,
// while WaitForKeysUp returns true. The setter writes through the reference returned here, so a
// change applies from the next call on.
std::shared_ptr<KeyboardBackend> &testBackend()
{
    static std::shared_ptr<KeyboardBackend> backend;
    return backend;
}
std::shared_ptr<KeyboardBackend> backend()
{
    if (testBackend())
        return testBackend();
    return X11Input::shared().keyboard();
}
bool pressModifier(KeyboardBackend::Modifier modifier, bool down)
{
    const auto b = backend();
    return b && b->pressModifier(modifier, down);
}
}  // namespace

QString RemoteControlMBS::MacKeyboardName()
{
    const auto b = backend();
    return b ? b->keyboardName() : QString();
}

QString RemoteControlMBS::MacDisplayNameForKeyCode(std::int64_t keyCode)
{
    const auto b = backend();
    // State 0 asks for the text without modifiers.
    return b ? b->textForKeyCode(keyCode, 0) : QString();
}

QString RemoteControlMBS::MacTextForKeyCode(std::int64_t keyCode, int keyAction, int modifierState)
{
    (void)keyAction;  // only key-down texts are asked for
    const auto b = backend();
    return b ? b->textForKeyCode(keyCode, modifierState) : QString();
}

bool RemoteControlMBS::MacPressKey(int charCode, std::int64_t virtualKey)
{
    const auto b = backend();
    return b && b->pressKey(charCode, virtualKey);
}

bool RemoteControlMBS::MacPressShiftKey(bool down)
{
    return pressModifier(KeyboardBackend::Modifier::Shift, down);
}

bool RemoteControlMBS::MacPressOptionKey(bool down)
{
    return pressModifier(KeyboardBackend::Modifier::Option, down);
}

bool RemoteControlMBS::MacPressControlKey(bool down)
{
    return pressModifier(KeyboardBackend::Modifier::Control, down);
}

bool RemoteControlMBS::MacPressCommandKey(bool down)
{
    return pressModifier(KeyboardBackend::Modifier::Command, down);
}

bool RemoteControlMBS::WaitForKeysUp(std::int64_t ms)
{
    // Events run during the wait may install another backend; this handle keeps the same one in
    // use to the end.
    const auto b = backend();
    if (!b)
        return true;
    const std::int64_t end = fw::nowMs() + ms;
    // Checked once before the loop, so ms of 0 still gives a true answer when no key is held.
    bool up = !b->nonModifierKeyHeld();
    while (!up && fw::nowMs() < end) {
        // The deadline is looked at only between these slices, so the wait can run slightly past
        // ms.
        fw::doEventsFor(10);
        up = !b->nonModifierKeyHeld();
    }
    // Reached after a timeout too, so the grab is ended even when the result is false.
    b->releaseKeyboardGrab();
    return up;
}

void RemoteControlMBS::setBackendForTesting(std::shared_ptr<KeyboardBackend> backend)
{
    testBackend() = std::move(backend);
}

}  // namespace macos
