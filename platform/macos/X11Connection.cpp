// The shared X connection and the window manager's view of the active application.
#include "platform/macos/X11Connection.h"

#include "platform/framework/SystemLog.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace macos {

namespace {
// A window property of 32-bit items, its first item; 0 when missing.
unsigned long cardinalProperty(Display *d, Window w, const char *name, Atom type)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    unsigned long value = 0;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, type, &actual, &format,
            &count, &after, &data)
            == Success
        && data && count > 0 && format == 32)
        value = *reinterpret_cast<unsigned long *>(data);
    if (data)
        XFree(data);
    return value;
}
}  // namespace

Display *x11Display()
{
    static Display *display = [] {
        Display *d = XOpenDisplay(nullptr);
        if (!d)
            fw::systemLog(QStringLiteral("X11: no display to connect to"));
        return d;
    }();
    return display;
}

QString applicationNameOfProcess(qint64 pid)
{
    // The kernel keeps at most this many bytes of a program's name.
    constexpr int kept = 15;
    if (pid <= 0)
        return {};
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    QFile comm(proc + QStringLiteral("comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    const QString name = QString::fromUtf8(comm.read(64)).trimmed();
    if (name.toUtf8().size() < kept)
        return name;
    // A cut name: the whole one is the file name the program was started by (a link's name
    // where it was started through one), else the executable's.
    QStringList candidates;
    QFile commandLine(proc + QStringLiteral("cmdline"));
    if (commandLine.open(QIODevice::ReadOnly)) {
        const QByteArray first = commandLine.read(4096).split('\0').value(0);
        candidates << QFileInfo(QString::fromLocal8Bit(first)).fileName();
    }
    candidates << QFileInfo(QFile::symLinkTarget(proc + QStringLiteral("exe"))).fileName();
    for (const QString &whole : candidates) {
        if (whole.size() > name.size() && whole.startsWith(name))
            return whole;
    }
    return name;
}

QString x11ActiveApplicationName()
{
    Display *d = x11Display();
    if (!d)
        return {};
    const Window active
        = Window(cardinalProperty(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW));
    if (active == None)
        return {};
    if (const unsigned long pid = cardinalProperty(d, active, "_NET_WM_PID", XA_CARDINAL)) {
        const QString name = applicationNameOfProcess(qint64(pid));
        if (!name.isEmpty())
            return name;
    }
    XClassHint hint {};
    QString name;
    if (XGetClassHint(d, active, &hint)) {
        name = QString::fromUtf8(hint.res_class ? hint.res_class : "");
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return name;
}

}  // namespace macos
