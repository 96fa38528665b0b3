/*
 * Answers every question about displays from one list, asked of Qt afresh at each call with the
 * main screen first. An index from DisplayIndexAt therefore fits DisplayAt as long as the screens
 * stay the same between the two calls.
 */
#include "platform/framework/Screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace fw {

namespace {
QList<QScreen *> orderedScreens()
{
    QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *primary = QGuiApplication::primaryScreen();
    // Taking the main screen out before putting it in front keeps it from being listed twice: A,
    // B, C with B as main becomes B, A, C.
    if (primary && screens.removeOne(primary))
        screens.prepend(primary);
    return screens;
}
}  // namespace

int DesktopDisplay::DisplayCount()
{
    const auto screens = orderedScreens();
    return screens.isEmpty() ? 1 : int(screens.size());
}

DesktopDisplay DesktopDisplay::DisplayAt(int index)
{
    const auto screens = orderedScreens();
    DesktopDisplay d;
    if (screens.isEmpty()) {
        d.Width = d.AvailableWidth = 1280;
        d.Height = d.AvailableHeight = 800;
        return d;
    }
    QScreen *s = (index >= 0 && index < screens.size()) ? screens.at(index) : screens.first();
    const QRect whole = s->geometry();
    const QRect free = s->availableGeometry();
    d.Left = whole.x();
    d.Top = whole.y();
    d.Width = whole.width();
    d.Height = whole.height();
    d.AvailableLeft = free.x();
    d.AvailableTop = free.y();
    d.AvailableWidth = free.width();
    d.AvailableHeight = free.height();
    d.ScaleFactor = s->devicePixelRatio();
    return d;
}

int DesktopDisplay::DisplayIndexAt(int x, int y)
{
    const auto screens = orderedScreens();
    for (int i = 0; i < screens.size(); ++i) {
        // Where screens overlap, the lowest index wins.
        if (screens.at(i)->geometry().contains(x, y))
            return i;
    }
    return 0;
}

}  // namespace fw
