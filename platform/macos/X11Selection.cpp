#include "platform/macos/X11Selection.h"

#include "platform/macos/X11Connection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace macos {

namespace {

Window activeWindow(Display *d)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    Window w = None;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0,
            1, False, XA_WINDOW, &actual, &format, &count, &after, &data)
            == Success
        && data && count > 0 && format == 32)
        w = Window(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return w;
}

class X11SelectionSource : public SelectionSource
{
public:
    QString primarySelection() override
    {
        QClipboard *board = qGuiApp ? QGuiApplication::clipboard() : nullptr;
        if (!board || !board->supportsSelection())
            return {};
        return board->text(QClipboard::Selection);
    }

    QString frontWindowClass() override
    {
        Display *d = x11Display();
        if (!d)
            return {};
        const X11IgnoredErrors ignored(d);
        const Window w = activeWindow(d);
        if (w == None)
            return {};
        XClassHint hint {};
        QString names;
        if (XGetClassHint(d, w, &hint)) {
            const QString joined = QString::fromUtf8(hint.res_name ? hint.res_name : "")
                + QLatin1Char(' ') + QString::fromUtf8(hint.res_class ? hint.res_class : "");
            names = joined.trimmed().toLower();
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        return names;
    }

    bool sendControlC() override
    {
        Display *d = x11Display();
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!d || !XTestQueryExtension(d, &event, &error, &major, &minor))
            return false;
        const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
        const KeyCode c = XKeysymToKeycode(d, XK_c);
        if (control == 0 || c == 0)
            return false;
        XTestFakeKeyEvent(d, control, True, CurrentTime);
        XTestFakeKeyEvent(d, c, True, CurrentTime);
        XTestFakeKeyEvent(d, c, False, CurrentTime);
        XTestFakeKeyEvent(d, control, False, CurrentTime);
        XFlush(d);
        return true;
    }
};

}  // namespace

std::shared_ptr<SelectionSource> x11SelectionSource()
{
    static const std::shared_ptr<SelectionSource> source = std::make_shared<X11SelectionSource>();
    return source;
}

bool isOfficeWindowClass(const QString &classNames)
{
    for (const QString &name : classNames.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (name == QLatin1String("soffice") || name.startsWith(QLatin1String("libreoffice")))
            return true;
    return false;
}

bool isTerminalWindowClass(const QString &classNames)
{
    static const QStringList terminals { QStringLiteral("xterm"), QStringLiteral("uxterm"),
        QStringLiteral("gnome-terminal"), QStringLiteral("gnome-terminal-server"),
        QStringLiteral("konsole"), QStringLiteral("xfce4-terminal"), QStringLiteral("terminator"),
        QStringLiteral("tilix"), QStringLiteral("kitty"), QStringLiteral("alacritty"),
        QStringLiteral("urxvt"), QStringLiteral("rxvt"), QStringLiteral("st"),
        QStringLiteral("st-256color"), QStringLiteral("lxterminal"),
        QStringLiteral("mate-terminal"), QStringLiteral("qterminal"), QStringLiteral("terminology"),
        QStringLiteral("sakura"), QStringLiteral("guake"), QStringLiteral("tilda"),
        QStringLiteral("wezterm"), QStringLiteral("org.wezfurlong.wezterm"), QStringLiteral("foot"),
        QStringLiteral("footclient"), QStringLiteral("eterm"), QStringLiteral("kgx"),
        QStringLiteral("org.gnome.console"), QStringLiteral("yakuake"),
        QStringLiteral("cool-retro-term"), QStringLiteral("hyper"), QStringLiteral("tabby"),
        QStringLiteral("blackbox"), QStringLiteral("org.gnome.ptyxis"), QStringLiteral("ptyxis"),
        QStringLiteral("x-terminal-emulator"), QStringLiteral("lxqt-terminal"),
        QStringLiteral("deepin-terminal"), QStringLiteral("cutefish-terminal") };
    for (const QString &name : classNames.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (terminals.contains(name) || name.endsWith(QLatin1String("-terminal"))
            || name.endsWith(QLatin1String("term")))
            return true;
    return false;
}

}  // namespace macos
