// The accessibility backend over the AT-SPI bus of the desktop, in a module of its own that the
// program opens at the first question the desktop could answer (AccessibilityAtspi.cpp), so a
// start that asks nothing never maps AT-SPI and GObject. Every call is a bus round trip bounded
// by a short timeout, so a dead bus costs at most that and never blocks the program; a bus that
// cannot be joined or does not answer makes every question answer nothing, and one log line
// says why. The program's own windows are never asked: they answer on this same thread, which
// is waiting. Nor is an application whose process is stopped, and one that let a call run out
// its bound is left alone for a while, so that one question waits for it at most once.
#include "platform/macos/AccessibilityAtspiModule.h"

#include <algorithm>
#include <atspi/atspi.h>
#include <chrono>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <unordered_map>

namespace macos {

namespace {

// A bus call that takes longer is given up (milliseconds); the first may take longer, while
// the bus starts.
constexpr int CallTimeoutMs = 250;
constexpr int StartTimeoutMs = 1000;
// An application that let a call run out its bound is not asked for this long (milliseconds):
// the rest of the question, and the next few, do not wait for it again. After that it is asked
// again, so a slow one on a loaded machine keeps answering.
constexpr int QuietAfterTimeOutMs = 2000;
// Searching a window for its focused object without the collection interface stops here.
constexpr int MostNodesSearched = 2000;
constexpr int DeepestDescent = 64;
// Failed desktop lookups in a row before the bus counts as gone.
constexpr int FailuresBeforeGivingUp = 3;

template <typename T> struct Owned
{
    T *p = nullptr;
    explicit Owned(T *object = nullptr)
        : p(object)
    { }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    ~Owned()
    {
        if (p)
            g_object_unref(p);
    }
    T *release()
    {
        T *q = p;
        p = nullptr;
        return q;
    }
    explicit operator bool() const { return p != nullptr; }
};

// True when the call failed; the error is released.
bool failed(GError *&error)
{
    if (!error)
        return false;
    g_clear_error(&error);
    return true;
}

QString takeText(gchar *text)
{
    if (!text)
        return {};
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

AccessibleRef wrap(AtspiAccessible *object)
{
    if (!object)
        return nullptr;
    return AccessibleRef(object, [](const void *p) {
        g_object_unref(const_cast<void *>(p));
    });
}

AtspiAccessible *raw(const AccessibleRef &ref)
{
    return static_cast<AtspiAccessible *>(const_cast<void *>(ref.get()));
}

using Clock = std::chrono::steady_clock;

// The applications the backend asks, each by its name on the bus (a unique name, which the bus
// never gives again while it runs): each one's process, asked of the bus once, and whether it
// is to be asked now. A stopped process answers nothing until it goes on, so it is not asked
// at all; one line is logged per stop. An application that let a call run out its bound is not
// asked for QuietAfterTimeOutMs. A call skipped so fails as a failed call does: its neutral
// result, and its error set when it takes one. Main thread only.
class Peers
{
public:
    explicit Peers(const atspimodule::Host &host)
        : host_(host)
    { }

    // Starts one question of the program's: a process's state is read once per question.
    void newQuestion() { ++question_; }

    // Runs call, which asks object's application, and returns what it answered; without asking,
    // the result type's empty value (and error set) while that application is not to be asked.
    template <typename F> std::invoke_result_t<F> ask(AtspiAccessible *object, F &&call)
    {
        return ask(object, nullptr, std::forward<F>(call));
    }
    template <typename F>
    std::invoke_result_t<F> ask(AtspiAccessible *object, GError **error, F &&call)
    {
        Peer *peer = peerOf(object);
        if (peer && !mayAsk(*peer)) {
            if (error)
                g_set_error_literal(error, g_quark_from_static_string("lectavo-atspi"), 0,
                    "the application is not asked now");
            return {};
        }
        const Clock::time_point start = Clock::now();
        auto answer = call();
        if (peer)
            timed(*peer, start);
        return answer;
    }

    // The process of object's application; 0 when the bus cannot tell.
    std::int64_t processOf(AtspiAccessible *object)
    {
        const Peer *peer = peerOf(object);
        return peer ? peer->pid : 0;
    }

private:
    struct Peer
    {
        std::int64_t pid = 0;  // 0 while the bus has not told it
        bool stopped = false;  // when last read; logged once per stop
        quint64 readIn = 0;  // the question stopped was read in
        Clock::time_point quietUntil {};  // not asked before, after a call ran out its bound
    };

    Peer *peerOf(AtspiAccessible *object)
    {
        const AtspiApplication *app = object ? ATSPI_OBJECT(object)->app : nullptr;
        if (!app || !app->bus_name)
            return nullptr;
        Peer &peer = peers_[app->bus_name];
        if (peer.pid == 0) {
            // The bus itself answers this, not the application.
            GError *error = nullptr;
            const guint pid = atspi_accessible_get_process_id(object, &error);
            if (!failed(error) && pid > 0 && pid != guint(-1))
                peer.pid = std::int64_t(pid);
        }
        return &peer;
    }

    bool mayAsk(Peer &peer)
    {
        if (peer.readIn != question_) {
            peer.readIn = question_;
            const bool stopped = peer.pid > 0 && host_.stopped(peer.pid);
            if (stopped && !peer.stopped)
                host_.log(atspimodule::stoppedLine(peer.pid));
            peer.stopped = stopped;
        }
        return !peer.stopped && Clock::now() >= peer.quietUntil;
    }

    void timed(Peer &peer, Clock::time_point start)
    {
        const Clock::time_point end = Clock::now();
        if (end - start < std::chrono::milliseconds(CallTimeoutMs))
            return;
        peer.quietUntil = end + std::chrono::milliseconds(QuietAfterTimeOutMs);
        host_.log(atspimodule::notAnsweringLine(peer.pid, CallTimeoutMs, QuietAfterTimeOutMs));
    }

    const atspimodule::Host &host_;
    std::unordered_map<std::string, Peer> peers_;
    quint64 question_ = 0;
};

bool hasState(Peers &peers, AtspiAccessible *object, AtspiStateType state)
{
    Owned<AtspiStateSet> states(peers.ask(object, [&] {
        return atspi_accessible_get_state_set(object);
    }));
    return states && atspi_state_set_contains(states.p, state);
}
bool isPasswordText(Peers &peers, AtspiAccessible *object)
{
    GError *error = nullptr;
    const AtspiRole role = peers.ask(object, &error, [&] {
        return atspi_accessible_get_role(object, &error);
    });
    return !failed(error) && role == ATSPI_ROLE_PASSWORD_TEXT;
}

// A rectangle the bus answered; nothing for an empty one (what a toolkit answers for an offset
// it has no character at).
std::optional<QRect> takeRect(AtspiRect *rect)
{
    if (!rect)
        return std::nullopt;
    const QRect r(rect->x, rect->y, rect->width, rect->height);
    g_free(rect);
    if (r.height() <= 0)
        return std::nullopt;
    return r;
}

// The caret of a text object: before the character at the caret, or after the last one at the
// end of the text; in an empty text, at the start of the object itself.
std::optional<QRect> caretOf(Peers &peers, AtspiAccessible *object)
{
    Owned<AtspiText> text(peers.ask(object, [&] {
        return atspi_accessible_get_text_iface(object);
    }));
    if (!text)
        return std::nullopt;
    GError *error = nullptr;
    const gint offset = peers.ask(object, &error, [&] {
        return atspi_text_get_caret_offset(text.p, &error);
    });
    if (failed(error) || offset < 0)
        return std::nullopt;
    const gint count = peers.ask(object, &error, [&] {
        return atspi_text_get_character_count(text.p, &error);
    });
    if (failed(error))
        return std::nullopt;
    const auto extents = [&](gint at) -> std::optional<QRect> {
        AtspiRect *rect = peers.ask(object, &error, [&] {
            return atspi_text_get_character_extents(text.p, at, ATSPI_COORD_TYPE_SCREEN, &error);
        });
        if (failed(error)) {
            g_free(rect);
            return std::nullopt;
        }
        return takeRect(rect);
    };
    if (offset < count) {
        if (const std::optional<QRect> r = extents(offset))
            return QRect(r->x(), r->y(), 1, r->height());
    }
    if (offset > 0) {
        if (const std::optional<QRect> r = extents(offset - 1))
            return QRect(r->x() + r->width(), r->y(), 1, r->height());
    }
    if (count > 0)
        return std::nullopt;
    Owned<AtspiComponent> component(peers.ask(object, [&] {
        return atspi_accessible_get_component_iface(object);
    }));
    if (!component)
        return std::nullopt;
    AtspiRect *rect = peers.ask(object, &error, [&] {
        return atspi_component_get_extents(component.p, ATSPI_COORD_TYPE_SCREEN, &error);
    });
    if (failed(error)) {
        g_free(rect);
        return std::nullopt;
    }
    const std::optional<QRect> r = takeRect(rect);
    if (!r || r->width() <= 0)
        return std::nullopt;
    return QRect(r->x(), r->y(), 1, r->height());
}

class AtspiBackend final : public AccessibilityBackend
{
public:
    explicit AtspiBackend(const atspimodule::Host &host)
        : host_(host)
        , peers_(host_)
    { }
    AccessibleRef elementAtPosition(float x, float y) override;
    CFValue attributeValue(const AccessibleRef &element, const QString &name) override;
    std::optional<bool> focusedIsPasswordField() override;
    std::optional<QRect> focusedCaretRect() override;
    std::optional<QString> focusedTextBeforeCaret(int count) override;

private:
    enum class State { Untried, Ready, Unavailable };
    const atspimodule::Host host_;
    Peers peers_;
    State state_ = State::Untried;
    int failures_ = 0;

    bool ready();
    void giveUp(const QString &why);
    // The windows of the other applications, with whether each is the active one; false
    // when the desktop cannot be read.
    template <typename F> bool forEachWindow(F &&visit);
    AtspiAccessible *findFocused(AtspiAccessible *window);
};

void AtspiBackend::giveUp(const QString &why)
{
    state_ = State::Unavailable;
    host_.log(atspimodule::noAnswersLine(why));
}

bool AtspiBackend::ready()
{
    peers_.newQuestion();
    if (state_ == State::Ready)
        return true;
    if (state_ == State::Unavailable)
        return false;
    // The program has found a display and a bus address before it opened the module.
    if (const QString why = atspimodule::desktopMissing(); !why.isEmpty()) {
        giveUp(why);
        return false;
    }
    atspi_set_timeout(CallTimeoutMs, StartTimeoutMs);
    if (atspi_init() > 1) {
        giveUp(QStringLiteral("the accessibility bus cannot be joined"));
        return false;
    }
    Owned<AtspiAccessible> desktop(atspi_get_desktop(0));
    GError *error = nullptr;
    if (!desktop) {
        giveUp(QStringLiteral("no desktop on the accessibility bus"));
        return false;
    }
    atspi_accessible_get_child_count(desktop.p, &error);
    if (failed(error)) {
        giveUp(QStringLiteral("the accessibility bus does not answer"));
        return false;
    }
    state_ = State::Ready;
    return true;
}

template <typename F> bool AtspiBackend::forEachWindow(F &&visit)
{
    Owned<AtspiAccessible> desktop(atspi_get_desktop(0));
    GError *error = nullptr;
    const gint applications = desktop ? atspi_accessible_get_child_count(desktop.p, &error) : -1;
    if (failed(error) || applications < 0) {
        if (++failures_ >= FailuresBeforeGivingUp)
            giveUp(QStringLiteral("the accessibility bus stopped answering"));
        return false;
    }
    failures_ = 0;
    const std::int64_t ownProcess = getpid();
    // The applications started last come last: they are asked first.
    for (gint i = applications - 1; i >= 0; --i) {
        Owned<AtspiAccessible> app(atspi_accessible_get_child_at_index(desktop.p, i, &error));
        if (failed(error) || !app)
            continue;
        const std::int64_t pid = peers_.processOf(app.p);
        if (pid <= 0 || pid == ownProcess)
            continue;
        const gint windows = peers_.ask(app.p, &error, [&] {
            return atspi_accessible_get_child_count(app.p, &error);
        });
        if (failed(error))
            continue;
        for (gint j = 0; j < windows; ++j) {
            Owned<AtspiAccessible> window(peers_.ask(app.p, &error, [&] {
                return atspi_accessible_get_child_at_index(app.p, j, &error);
            }));
            if (failed(error) || !window)
                continue;
            if (!hasState(peers_, window.p, ATSPI_STATE_SHOWING))
                continue;
            if (visit(window.p, hasState(peers_, window.p, ATSPI_STATE_ACTIVE)))
                return true;
        }
    }
    return true;
}

AccessibleRef AtspiBackend::elementAtPosition(float x, float y)
{
    if (!ready())
        return nullptr;
    const gint px = gint(x);
    const gint py = gint(y);
    AtspiAccessible *chosen = nullptr;
    bool chosenActive = false;
    forEachWindow([&](AtspiAccessible *window, bool active) {
        Owned<AtspiComponent> component(peers_.ask(window, [&] {
            return atspi_accessible_get_component_iface(window);
        }));
        if (!component)
            return false;
        GError *error = nullptr;
        const gboolean inside = peers_.ask(window, &error, [&] {
            return atspi_component_contains(component.p, px, py, ATSPI_COORD_TYPE_SCREEN, &error);
        });
        if (failed(error) || !inside)
            return false;
        // The active window lies on top; otherwise the first found.
        if (!chosen || (active && !chosenActive)) {
            if (chosen)
                g_object_unref(chosen);
            chosen = ATSPI_ACCESSIBLE(g_object_ref(window));
            chosenActive = active;
        }
        return active;
    });
    if (!chosen)
        return nullptr;
    AtspiAccessible *current = chosen;
    for (int depth = 0; depth < DeepestDescent; ++depth) {
        Owned<AtspiComponent> component(peers_.ask(current, [&] {
            return atspi_accessible_get_component_iface(current);
        }));
        if (!component)
            break;
        GError *error = nullptr;
        AtspiAccessible *child = peers_.ask(current, &error, [&] {
            return atspi_component_get_accessible_at_point(
                component.p, px, py, ATSPI_COORD_TYPE_SCREEN, &error);
        });
        if (failed(error) || !child)
            break;
        if (child == current) {
            g_object_unref(child);
            break;
        }
        g_object_unref(current);
        current = child;
    }
    return wrap(current);
}

CFValue AtspiBackend::attributeValue(const AccessibleRef &element, const QString &name)
{
    AtspiAccessible *object = raw(element);
    if (!object || !ready())
        return {};
    GError *error = nullptr;
    if (name == AccessibilityMBS::kAXTitleAttribute) {
        const QString title = takeText(peers_.ask(object, &error, [&] {
            return atspi_accessible_get_name(object, &error);
        }));
        if (failed(error))
            return {};
        // A text field shows its value, not a title: it has none.
        if (title.isEmpty()) {
            Owned<AtspiText> text(peers_.ask(object, [&] {
                return atspi_accessible_get_text_iface(object);
            }));
            if (text)
                return {};
        }
        return title;
    }
    if (name == AccessibilityMBS::kAXTitleUIElementAttribute) {
        GArray *relations = peers_.ask(object, &error, [&] {
            return atspi_accessible_get_relation_set(object, &error);
        });
        if (failed(error) || !relations)
            return {};
        CFValue result;
        for (guint i = 0; i < relations->len; ++i) {
            AtspiRelation *relation = g_array_index(relations, AtspiRelation *, i);
            if (std::holds_alternative<std::monostate>(result)
                && atspi_relation_get_relation_type(relation) == ATSPI_RELATION_LABELLED_BY
                && atspi_relation_get_n_targets(relation) > 0) {
                AtspiAccessible *label = atspi_relation_get_target(relation, 0);
                if (label)
                    result = host_.element(wrap(label));
            }
            g_object_unref(relation);
        }
        g_array_free(relations, TRUE);
        return result;
    }
    if (name == AccessibilityMBS::kAXValueAttribute) {
        // A password field's text is never read.
        if (isPasswordText(peers_, object))
            return {};
        Owned<AtspiText> text(peers_.ask(object, [&] {
            return atspi_accessible_get_text_iface(object);
        }));
        if (text) {
            const gint count = peers_.ask(object, &error, [&] {
                return atspi_text_get_character_count(text.p, &error);
            });
            if (failed(error))
                return {};
            QString value = takeText(peers_.ask(object, &error, [&] {
                return atspi_text_get_text(text.p, 0, count, &error);
            }));
            if (failed(error))
                return {};
            return value;
        }
        Owned<AtspiValue> number(peers_.ask(object, [&] {
            return atspi_accessible_get_value_iface(object);
        }));
        if (number) {
            const gdouble value = peers_.ask(object, &error, [&] {
                return atspi_value_get_current_value(number.p, &error);
            });
            if (failed(error))
                return {};
            return double(value);
        }
        return {};
    }
    if (name == AccessibilityMBS::kAXRoleDescriptionAttribute) {
        QString role = takeText(peers_.ask(object, &error, [&] {
            return atspi_accessible_get_localized_role_name(object, &error);
        }));
        if (failed(error))
            return {};
        return role;
    }
    return {};
}

AtspiAccessible *AtspiBackend::findFocused(AtspiAccessible *window)
{
    GError *error = nullptr;
    Owned<AtspiCollection> collection(peers_.ask(window, [&] {
        return atspi_accessible_get_collection_iface(window);
    }));
    if (collection) {
        Owned<AtspiStateSet> states(atspi_state_set_new(nullptr));
        atspi_state_set_add(states.p, ATSPI_STATE_FOCUSED);
        Owned<AtspiMatchRule> rule(atspi_match_rule_new(states.p, ATSPI_Collection_MATCH_ALL,
            nullptr, ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE, nullptr,
            ATSPI_Collection_MATCH_NONE, FALSE));
        GArray *matches = peers_.ask(window, &error, [&] {
            return atspi_collection_get_matches(
                collection.p, rule.p, ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, &error);
        });
        if (!failed(error) && matches) {
            AtspiAccessible *found = nullptr;
            for (guint i = 0; i < matches->len; ++i) {
                AtspiAccessible *match = g_array_index(matches, AtspiAccessible *, i);
                if (!found)
                    found = match;
                else
                    g_object_unref(match);
            }
            g_array_free(matches, TRUE);
            return found;
        }
        if (matches)
            g_array_free(matches, TRUE);
    }
    // No collection: a bounded walk of the window's tree.
    std::vector<AtspiAccessible *> pending { ATSPI_ACCESSIBLE(g_object_ref(window)) };
    AtspiAccessible *found = nullptr;
    int searched = 0;
    while (!pending.empty()) {
        AtspiAccessible *node = pending.back();
        pending.pop_back();
        if (!found && searched < MostNodesSearched) {
            ++searched;
            if (hasState(peers_, node, ATSPI_STATE_FOCUSED)) {
                found = node;
                continue;
            }
            const gint children = peers_.ask(node, &error, [&] {
                return atspi_accessible_get_child_count(node, &error);
            });
            if (!failed(error))
                for (gint i = children - 1; i >= 0; --i) {
                    AtspiAccessible *child = peers_.ask(node, &error, [&] {
                        return atspi_accessible_get_child_at_index(node, i, &error);
                    });
                    if (!failed(error) && child)
                        pending.push_back(child);
                }
        }
        g_object_unref(node);
    }
    return found;
}

std::optional<bool> AtspiBackend::focusedIsPasswordField()
{
    if (!ready())
        return std::nullopt;
    std::optional<bool> answer;
    forEachWindow([&](AtspiAccessible *window, bool active) {
        if (!active)
            return false;
        AtspiAccessible *focused = findFocused(window);
        answer = focused && isPasswordText(peers_, focused);
        if (focused)
            g_object_unref(focused);
        return true;
    });
    return answer;
}

std::optional<QRect> AtspiBackend::focusedCaretRect()
{
    if (!ready())
        return std::nullopt;
    std::optional<QRect> caret;
    forEachWindow([&](AtspiAccessible *window, bool active) {
        if (!active)
            return false;
        Owned<AtspiAccessible> focused(findFocused(window));
        // A password field's caret would tell how long the password is.
        if (focused && !isPasswordText(peers_, focused.p))
            caret = caretOf(peers_, focused.p);
        return true;
    });
    return caret;
}

std::optional<QString> AtspiBackend::focusedTextBeforeCaret(int count)
{
    if (!ready() || count <= 0)
        return std::nullopt;
    std::optional<QString> before;
    forEachWindow([&](AtspiAccessible *window, bool active) {
        if (!active)
            return false;
        Owned<AtspiAccessible> focused(findFocused(window));
        // What a password field holds is never read.
        if (!focused || isPasswordText(peers_, focused.p))
            return true;
        AtspiAccessible *object = focused.p;
        Owned<AtspiText> text(peers_.ask(object, [&] {
            return atspi_accessible_get_text_iface(object);
        }));
        if (!text)
            return true;
        GError *error = nullptr;
        const gint caret = peers_.ask(object, &error, [&] {
            return atspi_text_get_caret_offset(text.p, &error);
        });
        if (failed(error) || caret < 0)
            return true;
        // Offsets count characters; a surrogate pair may make the answer longer than count.
        const gint start = std::max(0, caret - count);
        QString got = takeText(peers_.ask(object, &error, [&] {
            return atspi_text_get_text(text.p, start, caret, &error);
        }));
        if (!failed(error))
            before = std::move(got);
        return true;
    });
    return before;
}

}  // namespace

}  // namespace macos

extern "C" __attribute__((visibility("default"))) macos::AccessibilityBackend *
lectavoMakeAtspiBackend(const macos::atspimodule::Host &host)
{
    return new macos::AtspiBackend(host);
}
