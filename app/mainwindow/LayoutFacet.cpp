#include "mainwindow/LayoutFacet.h"

#include "core/AppTexts.h"
#include "platform/framework/DesktopWindow.h"

namespace {

fw::DesktopListBox &makePronounceList(fw::DesktopWindow &window)
{
    auto &list = window.AddControl<fw::DesktopListBox>(QStringLiteral("lstPronounce"));
    list.setColumnCount(2);
    list.setHasHeader(true);
    list.setVisible(false);  // until the settings pane places it on its speech tab
    return list;
}

fw::DesktopSegmentedButton &makeAddRemove(fw::DesktopWindow &window)
{
    auto &buttons
        = window.AddControl<fw::DesktopSegmentedButton>(QStringLiteral("segAddRemovePronounce"));
    buttons.AddSegment({ QStringLiteral("+"), {}, true, false, 28 });
    buttons.AddSegment({ QStringLiteral("−"), {}, true, false, 28 });
    buttons.setSelectionStyle(fw::DesktopSegmentedButton::SelectionStyles::None);
    buttons.setVisible(false);
    return buttons;
}

fw::DesktopCheckBox &makePause(fw::DesktopWindow &window)
{
    auto &box = window.AddControl<fw::DesktopCheckBox>(QStringLiteral("chkPause"));
    box.setCaption(AppTexts::strPauseBetweenWords());
    box.setVisible(false);
    return box;
}

}  // namespace

LayoutFacet::LayoutFacet(fw::DesktopWindow &window)
    : lstPronounce(makePronounceList(window))
    , segAddRemovePronounce(makeAddRemove(window))
    , chkPause(makePause(window))
{ }
