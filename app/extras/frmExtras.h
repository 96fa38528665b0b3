// The Extras editor: one row an Extras entry (name editable in place, the start and quit check
// boxes of applications), added through the open dialog, a drop or the web address dialog, removed,
// renamed, reordered by dragging and ticked. Nothing is stored while it is open; closing it,
// however it closes, rebuilds the main window's three lists from the rows, stores them and
// rebuilds the Extras menus; a stored entry that gets no row is stored back as it was. One
// shared instance (WindowInstance). Main thread only.
// Uses: ExtrasFacet (the menus), SettingsLoading (the lists), the preferences store.
#pragma once

#include "core/LectavoMenu.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/DropTarget.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/ListBox.h"

#include <functional>
#include <memory>
#include <vector>

class frmExtras : public fw::DesktopWindow
{
public:
    frmExtras();

    // Appends an application row unless the file is missing or its path is a row's already
    // (letter case ignored).
    void AddApp(const fw::FolderItem &file, const QString &name, bool start, bool quit);
    // Appends a web-site row unless the address is empty or a row's already.
    void AddWebsite(const QString &address, const QString &title);
    void LoadDarkModeIcons();
    // The rows back into the main window's lists, then the lists into the store.
    void SaveExtraSettings();

    void lstExtras_SelectionChanged();
    bool lstExtras_PaintCellBackground(fw::Graphics &g, int row, int column);
    void segAddRemoveExtras_Pressed(int segmentIndex);
    // A dropped desktop entry or program is added as an application, dropped text that begins
    // with "http" or "www" as a web site with its page's title; anything else is ignored.
    void lstExtras_DropObject(const fw::DragItem &item);
    void btnClose_Pressed();

    fw::DesktopListBox &lstExtras;
    fw::DesktopButton &btnClose;
    fw::DesktopSegmentedButton &segAddRemoveExtras;

protected:
    void Opening() override;
    void Closing() override;

private:
    void updateRemoveSegment();

    std::unique_ptr<LectavoMenu> menu_;
    fw::DropTarget *drops_ = nullptr;  // owned by the list's widget
    // An opening that failed part-way left rows out; storing them would lose those entries.
    bool openedWhole_ = false;
    // The stored entries that got no row (no usable address, an application not there now):
    // stored back with the rows, since the user could not remove them.
    std::vector<SettingsLoadingFacet::HeldExtrasEntry> heldBack_;
};
