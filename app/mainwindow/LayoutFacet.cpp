#include "mainwindow/LayoutFacet.h"

#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LectavoMenu.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Guard.h"

#include <exception>

LayoutConstruction::LayoutConstruction(fw::DesktopWindow &window)
{
    LayoutFacet::Layout(window);
    LayoutFacet::CreateControls(window);
}

LayoutFacet::LayoutFacet(fw::DesktopWindow &window)
    : LayoutConstruction(window)
    , LayoutWindowControls(window)
    , LayoutHighlightControls(window)
    , LayoutCheckControls(window)
    , LayoutPredictControls(window)
    , LayoutSpeechControls(window)
    , LayoutViewControls(window)
    , LayoutScanControls(window)
{
    // The handlers that only keep the layout's own controls in step.
    connectPredictControls();
    connectSpeechControls();
}

void LayoutFacet::Layout(fw::DesktopWindow &window)
{
    // The colour group stays assigned although the window then paints the system background.
    window.setBackgroundColor(fw::ColorGroup(fw::Color::RGB(230, 230, 230)));
    // The program's one menu bar, which the application object owns.
    if (App *app = App::existing())
        window.setMenuBar(&app->menu());
    window.setWidth(550);
    window.setHeight(440);
    window.setMinimumWidth(68);
    window.setMinimumHeight(0);
    window.setMaximumWidth(32000);
    window.setMaximumHeight(32000);
    window.setTitle(GlobalMod::shownTitle());
    window.setHasCloseButton(true);
    window.setHasMinimizeButton(true);
    window.setHasMaximizeButton(false);
    window.setResizeable(false);
    window.setDefaultLocation(fw::DesktopWindow::Locations::MainScreen);
    window.setVisibleOnOpen(false);
    window.setHasBackgroundColor(false);
}

std::function<void(int group)> &LayoutFacet::creationGroupHook()
{
    static std::function<void(int group)> hook;
    return hook;
}

void LayoutFacet::CreateControls(fw::DesktopWindow &window)
{
    using layout::Stretch;
    const std::function<void()> groups[] = {
        [&] {
            layout::createWindowControls(window);
            layout::createHighlightControls(window);
            layout::createCheckControls(window, Stretch::First);
        },
        [&] {
            layout::createCheckControls(window, Stretch::Rest);
            layout::createPredictControls(window, Stretch::First);
        },
        [&] {
            layout::createPredictControls(window, Stretch::Rest);
            layout::createSpeechControls(window, Stretch::First);
        },
        [&] {
            layout::createSpeechControls(window, Stretch::Rest);
            layout::createViewControls(window);
            layout::createScanControls(window, Stretch::First);
        },
        [&] {
            layout::createScanControls(window, Stretch::Rest);
            // tmrRestart, the last of this group, is made with the window's other timers.
        },
    };
    int number = 0;
    for (const auto &group : groups) {
        try {
            if (creationGroupHook())
                creationGroupHook()(number);
            group();
        } catch (...) {
            // The window cannot work with controls missing: the failure is told and passed on.
            const QByteArray tag = "frmMain.CreateControls (" + QByteArray::number(number) + ")";
            fw::detail::reportCurrentException(tag.constData());
            throw;
        }
        ++number;
    }
}
