// The program's menu bar: the Edit, Reading, Writing, Extras and Help menus, then six hidden
// menus that serve only as the sources of the toolbar's and the settings pane's pop-up menus.
// The constructor builds every item from the tables in LectavoMenu.cpp; it reads no setting
// and no edition, so the bar looks the same in every edition until the start-up changes it.
// Items are found by name over the whole bar. One instance a run, owned by App. Main thread.
#pragma once

#include "platform/framework/Menu.h"

#include <QString>

class LectavoMenu : public fw::DesktopMenuBar
{
public:
    // When the font entries get the installed faces' names: as the menus are built, or later
    // by their owner (fontchoices::applyToMenu), once the faces are looked up.
    enum class FontEntries { Now, Later };
    // Builds the menus in order; a builder's failure (a parent not found) raises fw::Error.
    explicit LectavoMenu(FontEntries fonts = FontEntries::Now);
    ~LectavoMenu() override;

    // The item of that name anywhere in the bar; raises fw::Error (ENOENT) when there is none.
    fw::DesktopMenuItem &item(const QString &name);
    // Shows or hides the item of that name.
    void setVisible(const QString &name, bool visible);
    bool isVisible(const QString &name);

    // The builders, each adding its menu at the end of the bar.
    void EditMenu();
    void mnuReading();
    void mnuWriting();
    void mnuExtras();
    void mnuHelp();
    void mnuPopupFont();
    void mnuPopupSpacing();
    void mnuPopupExtras();
    void mnuPopupHomophones();
    void mnuPopupScan();
    void mnuPopupForeBackColours();

    // The names of the six pop-up sources, in building order.
    static const QStringList &popupSourceNames();
    // A picture of the program's resources by name, or no picture where it is not installed.
    // A picture without a dark form is a template picture (drawn in the colour of its place).
    static fw::Picture picture(const QString &name);
    // The Help item's text for an edition: "{0} Help" with the edition's name.
    static QString helpItemText(int edition);
};
