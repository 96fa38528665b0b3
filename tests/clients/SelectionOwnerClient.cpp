// Another application that holds a selection of a given size: on the display of $DISPLAY it
// shows a window, owns PRIMARY with testsupport::selectionText(bytes), takes the keyboard and
// prints "ready". It answers TARGETS, UTF8_STRING and STRING; a text longer than one chunk goes
// in chunks (INCR), as toolkits send large selections. With --die-after n it ends itself once
// it has sent n chunks of a transfer, as an application that crashes mid-transfer; with
// --silent-after n it stops answering then but lives on. Ends when its window is gone or after
// ten minutes. With --pid 0 its window says no process (as the window an office suite owns its
// selections with, on a second connection of its process).
//
// selection_owner_client --bytes <n> [--chunk <n>] [--die-after <n>] [--silent-after <n>]
//     [--pid 0]
#include "support/SelectionText.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

struct Transfer
{
    std::size_t offset = 0;
    xcb_atom_t type = XCB_ATOM_NONE;
    bool finished = false;  // the closing empty chunk is written
};

}  // namespace

int main(int argc, char **argv)
{
    std::size_t bytes = 1000;
    std::size_t chunk = 65536;
    long dieAfter = -1;
    long silentAfter = -1;
    bool sayPid = true;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (option == "--bytes")
            bytes = std::size_t(value);
        else if (option == "--chunk")
            chunk = std::size_t(value);
        else if (option == "--die-after")
            dieAfter = value;
        else if (option == "--silent-after")
            silentAfter = value;
        else if (option == "--pid")
            sayPid = value != 0;
    }
    const std::string text = testsupport::selectionText(bytes);

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "selection owner: no X server\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t *screen = screens.data;
    // A chunk fits in one request whatever the server's limit.
    chunk = std::min<std::size_t>(chunk, xcb_get_maximum_request_length(c) * 4 - 64);

    const xcb_atom_t targets = atom(c, "TARGETS");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t incr = atom(c, "INCR");
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");

    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t mask[] = { XCB_EVENT_MASK_STRUCTURE_NOTIFY };
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, mask);
    const std::uint32_t pid = std::uint32_t(::getpid());
    if (sayPid)
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, window, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_map_window(c, window);
    xcb_set_selection_owner(c, window, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
    xcb_flush(c);
    // Mapped before it can take the keyboard.
    for (xcb_generic_event_t *e; (e = xcb_wait_for_event(c));) {
        const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
        std::free(e);
        if (mapped)
            break;
    }
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);

    long chunksSent = 0;
    std::map<std::pair<xcb_window_t, xcb_atom_t>, Transfer> transfers;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    pollfd fd { xcb_get_file_descriptor(c), POLLIN, 0 };
    while (std::chrono::steady_clock::now() < end && !xcb_connection_has_error(c)) {
        xcb_generic_event_t *e = xcb_poll_for_event(c);
        if (!e) {
            ::poll(&fd, 1, 1000);
            continue;
        }
        const int type = e->response_type & 0x7f;
        const bool silent = silentAfter >= 0 && chunksSent >= silentAfter;
        if (type == XCB_SELECTION_REQUEST && !silent) {
            const auto *r = reinterpret_cast<xcb_selection_request_event_t *>(e);
            const xcb_atom_t property = r->property ? r->property : r->target;
            xcb_selection_notify_event_t notify {};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = r->time;
            notify.requestor = r->requestor;
            notify.selection = r->selection;
            notify.target = r->target;
            notify.property = property;
            if (r->target == targets) {
                const xcb_atom_t offered[] = { targets, utf8, XCB_ATOM_STRING };
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, property, XCB_ATOM_ATOM,
                    32, 3, offered);
            } else if (r->target == utf8 || r->target == XCB_ATOM_STRING) {
                if (text.size() <= chunk) {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, property, r->target,
                        8, std::uint32_t(text.size()), text.data());
                } else {
                    const std::uint32_t size = std::uint32_t(text.size());
                    const std::uint32_t events[] = { XCB_EVENT_MASK_PROPERTY_CHANGE };
                    xcb_change_window_attributes(c, r->requestor, XCB_CW_EVENT_MASK, events);
                    xcb_change_property(
                        c, XCB_PROP_MODE_REPLACE, r->requestor, property, incr, 32, 1, &size);
                    transfers[{ r->requestor, property }] = Transfer { 0, r->target, false };
                }
            } else {
                notify.property = XCB_ATOM_NONE;
            }
            xcb_send_event(c, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT,
                reinterpret_cast<const char *>(&notify));
            xcb_flush(c);
        } else if (type == XCB_PROPERTY_NOTIFY && !silent) {
            const auto *p = reinterpret_cast<xcb_property_notify_event_t *>(e);
            const auto found = transfers.find({ p->window, p->atom });
            if (found != transfers.end() && p->state == XCB_PROPERTY_DELETE) {
                Transfer &t = found->second;
                if (t.finished) {
                    transfers.erase(found);
                } else {
                    const std::size_t n = std::min(chunk, text.size() - t.offset);
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, p->window, p->atom, t.type, 8,
                        std::uint32_t(n), text.data() + t.offset);
                    t.offset += n;
                    t.finished = n == 0;
                    xcb_flush(c);
                    if (n > 0 && ++chunksSent == dieAfter)
                        std::_Exit(3);
                }
            }
        }
        std::free(e);
        if (type == XCB_DESTROY_NOTIFY)
            break;
    }
    xcb_disconnect(c);
    return 0;
}
