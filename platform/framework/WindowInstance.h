// The program's windows other than the main window live as one shared instance per class:
// the first use creates the window (constructor, Opening, and showing when the window is
// visible on open), a query that never creates tells whether one exists, and closing the
// window ends the instance, so that the next use builds a fresh one with its defaults. The
// closed object stays usable until the event that closed it has returned; it is destroyed
// later from the event loop. Main thread only.
#pragma once

#include "platform/framework/DesktopWindow.h"

#include <memory>

namespace fw {

template <typename T> class WindowInstance
{
public:
    // The open instance, made on first use. Everything of the opening has run on return.
    static T &get()
    {
        T *w = existing();
        if (w)
            return *w;
        auto created = std::make_unique<T>();
        T &ref = *created;
        slot() = std::move(created);
        ref.setClosedHook([] {
            auto &s = slot();
            if (s)
                destroyWindowLater(std::move(s));
        });
        ref.Open();
        if (!ref.isClosed() && ref.VisibleOnOpen())
            ref.Show();
        return ref;
    }

    // The instance, or nullptr; never creates one. A window that has closed is no instance
    // any more (its destruction is then pending).
    static T *existing()
    {
        auto &s = slot();
        if (s && s->isClosed())
            destroyWindowLater(std::move(s));
        return s.get();
    }

    // Closes and destroys the instance now, if any (tests; the program's end).
    static void reset()
    {
        auto &s = slot();
        if (!s)
            return;
        s->Close();
        destroyWindowLater(std::move(s));
    }

private:
    static std::unique_ptr<T> &slot()
    {
        // At the process's end a window still held is let go, never destroyed: Qt ends the
        // process from inside its event loop when the X server goes, and a window destroyed
        // then reaches the toolkit's state taken down before it. (A quit closes them first.)
        struct Held
        {
            std::unique_ptr<T> window;
            ~Held() { leftAtExit = window.release(); }
        };
        static Held held;
        return held.window;
    }
    // Kept reachable, so that a leak check does not count it.
    static inline T *leftAtExit = nullptr;
};

}  // namespace fw
