// The View panel's list of toolbar buttons: which buttons the toolbar shows, in which order,
// and the order saved under "ToolbarOrder". Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

class frmMain;

namespace fw {
class Graphics;
}  // namespace fw

class LayoutViewControls;
class LayoutWindowControls;
class SettingsLoadingFacet;
class SettingsTabsFacet;
class ToolbarChoicesFacet;
class ToolbarFacet;

class ToolbarButtonListFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        SettingsLoadingFacet &settingsLoading;
        SettingsTabsFacet &settingsTabs;
        ToolbarFacet &toolbar;
        ToolbarChoicesFacet &toolbarChoices;
        LayoutViewControls &viewControls;
        LayoutWindowControls &windowControls;
    };

    // Fills lstToolbarButtons from the saved order ("ToolbarOrder") or the edition's default:
    // one ticked row per offered button. Called once a run, when the settings pane is set up.
    void LoadToolbarButtonList();
    // Ticks or clears the row of one button: found by its identifier (the row's tag) or,
    // failing that, by its label.
    void SetToolbarButtonChecked(const QString &button, bool state);
    // Applies the new check-box state of row: the showing flag, the menu item, Play and Stop
    // kept together, the usage event "OptionVisibilityChanged", and a rebuild.
    void ToolbarButtonListCheckChanged(std::int64_t row);
    // The order to save under "ToolbarOrder": the rows' identifiers, with the identifiers of
    // the saved order that this run did not offer kept in their places.
    QStringList ToolbarOrderToSave();
    void lstToolbarButtons_CellAction(std::int64_t row, std::int64_t column);
    bool lstToolbarButtons_PaintCellBackground(fw::Graphics &g, std::int64_t row);
    bool lstToolbarButtons_CellPressed();
    bool lstToolbarButtons_KeyDown(const QString &key);
    bool lstToolbarButtons_DragReorderRows();

protected:
    explicit ToolbarButtonListFacet(const Links &uses)
        : links(uses)
    { }
    ~ToolbarButtonListFacet() = default;

private:
    frmMain &self();
    // Identifiers of the saved order that got no row in this run, with the number of rows
    // that stood before each in the saved order.
    std::vector<std::pair<int, QString>> unofferedOrder_;
    Links links;
};

namespace facets {
// The ToolbarButtonListFacet of the one main window, or of w (for code outside the facets).
ToolbarButtonListFacet &toolbarButtonList();
ToolbarButtonListFacet &toolbarButtonList(frmMain &w);
const ToolbarButtonListFacet &toolbarButtonList(const frmMain &w);
}  // namespace facets
