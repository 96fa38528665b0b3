// A control set: controls of one class that share one name in a window, told apart by their
// index, with one ValueChanged handler that receives the member whose value changed. The
// window owns the members; the set only finds them, and a member made at run time that joins
// the set shares the handler with those made first. Main thread only.
#pragma once

#include "platform/framework/DesktopUIControl.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Error.h"

#include <QString>

#include <functional>
#include <vector>

namespace fw {

// T is a control class with a ValueChanged event (radio buttons, check boxes).
template <typename T> class ControlSet
{
public:
    // The set of the controls named name in window, as many as exist now (none is fine).
    ControlSet(DesktopWindow &window, const QString &name)
        : window_(window)
        , name_(name)
    {
        for (int i = 0; i < window.ControlCount(); ++i) {
            if (window.ControlAt(i)->Name() == name)
                join(dynamicMember(window.ControlAt(i)));
        }
    }
    ControlSet(const ControlSet &) = delete;
    ControlSet &operator=(const ControlSet &) = delete;

    QString Name() const { return name_; }
    int Count() const { return int(members_.size()); }
    // The first member with that index; none raises fw::OutOfBoundsError.
    T &operator()(int index) const
    {
        for (T *m : members_) {
            if (m->Index() == index)
                return *m;
        }
        throw OutOfBoundsError(QStringLiteral("ControlSet: ") + name_
            + QStringLiteral(" has no member ") + QString::number(index));
    }
    // Members in the order they were made.
    const std::vector<T *> &members() const { return members_; }

    // Joins a member made at run time in the set's window under the set's name; it shares
    // the set's handler from then on. A control of another window or name raises fw::Error.
    T &adopt(T &member)
    {
        if (member.Window() != &window_ || member.Name() != name_)
            throw Error(0,
                QStringLiteral("ControlSet: ") + member.Name()
                    + QStringLiteral(" cannot join the set ") + name_);
        join(&member);
        return member;
    }

    // The handler of every member, present and future. The members' own ValueChanged events
    // belong to the set, which forwards them here; code sets this one only.
    std::function<void(T &member)> ValueChanged;

private:
    static T *dynamicMember(DesktopUIControl *c)
    {
        T *m = dynamic_cast<T *>(c);
        if (!m)
            throw Error(0,
                QStringLiteral("ControlSet: ") + c->Name()
                    + QStringLiteral(" holds a control of another class"));
        return m;
    }
    void join(T *m)
    {
        members_.push_back(m);
        m->ValueChanged = [this, m] {
            if (ValueChanged)
                ValueChanged(*m);
        };
    }

    DesktopWindow &window_;
    QString name_;
    std::vector<T *> members_;
};

}  // namespace fw
