#include "platform/macos/X11SelectionTransfer.h"

#include "platform/framework/FreedMemory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <poll.h>
#include <thread>
#include <utility>
#include <xcb/xcb.h>

namespace macos {

namespace {

using Clock = std::chrono::steady_clock;

// Property reads in ranges of this many bytes: a large property never lands in one reply
// beside the text it is appended to.
constexpr std::uint32_t kReadRange = 1u << 20;

struct Free
{
    void operator()(void *p) const { std::free(p); }
};
// The most of an owner's announced size reserved ahead.
constexpr std::uint32_t kMostReserved = 512u << 20;

template <class T> using Reply = std::unique_ptr<T, Free>;

class Transfer
{
public:
    Transfer(xcb_connection_t *c, int screen, int silentMs, qsizetype mostBytes,
        const std::atomic<bool> &cancelled)
        : c_(c)
        , screen_(screen)
        , silent_(silentMs)
        , most_(mostBytes)
        , cancelled_(cancelled)
    { }

    SelectionTransfer run(const QByteArray &selectionName)
    {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screen_ && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        const xcb_screen_t *screen = screens.rem > 0 ? screens.data : nullptr;
        if (!screen)
            return failed(QStringLiteral("the X server has no screen"));
        const xcb_atom_t selection = atom(selectionName.constData());
        property_ = atom("LECTAVO_SELECTION");
        incr_ = atom("INCR");
        const Reply<xcb_get_selection_owner_reply_t> ownerReply(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection), nullptr));
        owner_ = ownerReply ? ownerReply->owner : xcb_window_t(XCB_WINDOW_NONE);
        if (owner_ == XCB_WINDOW_NONE)
            return {};
        // Its end is seen as the end of the owner's window, which an owner that dies leaves.
        const std::uint32_t structure[] = { XCB_EVENT_MASK_STRUCTURE_NOTIFY };
        if (Reply<xcb_generic_error_t>(xcb_request_check(c_,
                xcb_change_window_attributes_checked(c_, owner_, XCB_CW_EVENT_MASK, structure))))
            return failed(QStringLiteral("the selection's owner is gone"));
        window_ = xcb_generate_id(c_);
        const std::uint32_t propertyChanges[] = { XCB_EVENT_MASK_PROPERTY_CHANGE };
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, propertyChanges);

        const struct
        {
            xcb_atom_t atom;
            bool latin1;
        } targets[] = { { atom("UTF8_STRING"), false }, { atom("text/plain;charset=utf-8"), false },
            { XCB_ATOM_STRING, true } };
        for (const auto &target : targets) {
            if (target.atom == XCB_ATOM_NONE)
                continue;
            xcb_convert_selection(c_, window_, selection, target.atom, property_, XCB_CURRENT_TIME);
            xcb_flush(c_);
            std::optional<bool> given;
            const QString error = waitFor([&](const xcb_generic_event_t *e) {
                if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                    return false;
                const auto *n = reinterpret_cast<const xcb_selection_notify_event_t *>(e);
                if (n->requestor != window_)
                    return false;
                given = n->property != XCB_ATOM_NONE;
                return true;
            });
            if (!error.isEmpty())
                return failed(error);
            if (!*given)
                continue;  // not in this form
            QByteArray bytes;
            const QString readError = readProperty(bytes);
            if (tooLong_) {
                SelectionTransfer result;
                result.tooLong = true;
                return result;
            }
            if (!readError.isEmpty())
                return failed(readError);
            SelectionTransfer result;
            result.text = target.latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
            return result;
        }
        return {};  // no text among its forms
    }

    ~Transfer()
    {
        if (window_)
            xcb_destroy_window(c_, window_);
        xcb_flush(c_);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        const Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    static SelectionTransfer failed(const QString &why) { return { QString(), why }; }

    // Waits for an event that done takes; an error text when the owner went, fell silent for
    // too long or the connection broke first, or the caller gave up.
    QString waitFor(const std::function<bool(const xcb_generic_event_t *)> &done)
    {
        auto deadline = Clock::now() + silent_;
        pollfd fd { xcb_get_file_descriptor(c_), POLLIN, 0 };
        for (;;) {
            if (cancelled_)
                return QStringLiteral("the transfer was given up");
            if (xcb_connection_has_error(c_))
                return QStringLiteral("the connection to the X server broke");
            Reply<xcb_generic_event_t> e(xcb_poll_for_event(c_));
            if (!e) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - Clock::now());
                if (left.count() <= 0)
                    return QStringLiteral("the selection's owner sent nothing for ")
                        + QString::number(silent_.count()) + QStringLiteral(" ms");
                ::poll(&fd, 1, int(std::min<std::int64_t>(left.count(), 100)));
                continue;
            }
            const int type = e->response_type & 0x7f;
            if (type == XCB_DESTROY_NOTIFY
                && reinterpret_cast<const xcb_destroy_notify_event_t *>(e.get())->window == owner_)
                return QStringLiteral("the selection's owner went away during the transfer");
            if (done(e.get()))
                return {};
            if (type == XCB_PROPERTY_NOTIFY)
                deadline = Clock::now() + silent_;  // the owner is still at it
        }
    }

    // Reads the property whole into bytes and deletes it; type its type, 0 when it is gone.
    QString readWhole(QByteArray &bytes, xcb_atom_t &type, std::uint32_t &firstValue)
    {
        type = XCB_ATOM_NONE;
        firstValue = 0;
        for (std::uint32_t offset = 0;;) {
            // The last range read deletes the property.
            const Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c_,
                xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, offset / 4,
                    kReadRange / 4),
                nullptr));
            if (!r)
                return QStringLiteral("the selection's text could not be read");
            type = r->type;
            const int length = xcb_get_property_value_length(r.get());
            const char *value = static_cast<const char *>(xcb_get_property_value(r.get()));
            if (type == incr_) {
                if (length >= 4)
                    std::memcpy(&firstValue, value, 4);
                return {};
            }
            if (beyondBound(bytes.size() + qsizetype(length) + qsizetype(r->bytes_after)))
                return QStringLiteral("the selection is longer than asked for");
            // The whole property's size is known with its first range: reserved once, so that
            // a large text is not grown into (each step a copy the allocator may keep).
            if (offset == 0 && bytes.isEmpty() && r->bytes_after > 0)
                bytes.reserve(bytes.size()
                    + qsizetype(std::min<std::uint64_t>(
                        std::uint64_t(length) + r->bytes_after, kMostReserved)));
            if (r->format == 8 || length == 0)
                bytes.append(value, length);
            else
                return QStringLiteral("the selection's text came in a form of ")
                    + QString::number(r->format) + QStringLiteral("-bit items");
            offset += std::uint32_t(length);
            if (r->bytes_after == 0)
                return {};
        }
    }

    QString readProperty(QByteArray &bytes)
    {
        xcb_atom_t type = XCB_ATOM_NONE;
        std::uint32_t size = 0;
        QString error = readWhole(bytes, type, size);
        if (!error.isEmpty() || type != incr_)
            return error;
        // The owner's size is a lower bound: one beyond the bound is not read at all.
        if (beyondBound(qsizetype(size)))
            return QStringLiteral("the selection is longer than asked for");
        // In chunks: the deletion just made asks for the first; an empty one ends the text.
        // The owner's size is a lower bound, reserved once rather than grown into (as far as
        // a size an owner could mean goes).
        bytes.reserve(qsizetype(std::min<std::uint32_t>(size, kMostReserved)));
        xcb_flush(c_);
        for (;;) {
            error = waitFor([&](const xcb_generic_event_t *e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(e);
                return p->window == window_ && p->atom == property_
                    && p->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!error.isEmpty())
                return error;
            const qsizetype before = bytes.size();
            error = readWhole(bytes, type, size);
            if (!error.isEmpty())
                return error;
            xcb_flush(c_);
            if (bytes.size() == before && type != XCB_ATOM_NONE)
                return {};
        }
    }

    // Whether a text of this many bytes is longer than the caller asked for (noted).
    bool beyondBound(qsizetype bytes)
    {
        if (most_ >= 0 && bytes > most_)
            tooLong_ = true;
        return tooLong_;
    }

    xcb_connection_t *c_;
    int screen_;
    std::chrono::milliseconds silent_;
    qsizetype most_;
    bool tooLong_ = false;
    const std::atomic<bool> &cancelled_;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    xcb_window_t window_ = 0;
};

}  // namespace

SelectionTransfer x11TransferSelection(const QByteArray &display, const QByteArray &selection,
    const std::function<void()> &between, int silentMs, qsizetype mostBytes)
{
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
        SelectionTransfer result;
        std::atomic<bool> cancelled { false };
    };
    auto shared = std::make_shared<Shared>();
    std::thread worker([shared, display, selection, silentMs, mostBytes] {
        SelectionTransfer result;
        int screen = 0;
        xcb_connection_t *c
            = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
        if (xcb_connection_has_error(c)) {
            result.error = QStringLiteral("no connection to the X server");
        } else {
            try {
                Transfer transfer(c, screen, silentMs, mostBytes, shared->cancelled);
                result = transfer.run(selection);
            } catch (const std::bad_alloc &) {
                result = { QString(), QStringLiteral("the selection is too large to read") };
            }
            // What this thread's allocations of the transfer left free goes back to the system
            // (its arena would otherwise keep the pages of the largest text it ever read).
            fw::giveBackFreedMemory();
        }
        xcb_disconnect(c);
        const std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        shared->done = true;
        shared->changed.notify_all();
    });
    // The worker is joined however the wait ends: an exception of between gives it up first.
    struct Join
    {
        std::thread &worker;
        Shared &shared;
        ~Join()
        {
            shared.cancelled = true;
            worker.join();
        }
    } join { worker, *shared };
    for (;;) {
        {
            std::unique_lock lock(shared->mutex);
            if (shared->changed.wait_for(lock, std::chrono::milliseconds(10), [&] {
                    return shared->done;
                }))
                break;
        }
        if (between)
            between();
    }
    const std::lock_guard lock(shared->mutex);
    return std::move(shared->result);
}

}  // namespace macos
