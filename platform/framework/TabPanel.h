// A tab panel: panels with captions, one shown at a time; controls stand on one panel each
// and show only while it is selected (their own Visible flag is untouched). Removing a panel
// moves every later panel down one place, with its controls. PanelChanged is raised when the
// selected panel changes by the user or by SelectedPanelIndex; adding or removing panels by
// code raises nothing. A page panel is the same without the row of tabs. Main thread only.
#pragma once

#include "platform/framework/DesktopUIControl.h"

#include <QString>

#include <functional>
#include <vector>

class QStackedWidget;
class QTabWidget;

namespace fw {

class DesktopTabPanel : public DesktopUIControl
{
public:
    enum class TabSizes { Regular, Small };
    // withTabs false: a page panel (no tab row).
    explicit DesktopTabPanel(bool withTabs = true);
    ~DesktopTabPanel() override;

    int PanelCount() const;
    // Panels from one text, captions separated by carriage returns (and line feeds).
    void setTabDefinition(const QString &captions);
    void AppendPanel(const QString &caption);
    void InsertPanel(int index, const QString &caption);
    // Removes the panel. The controls on it stay alive as objects, shown nowhere, so code that
    // holds them stays safe; their PanelIndex becomes -1. Out of range raises fw::Error.
    void RemovePanelAt(int index);
    QString CaptionAt(int index) const;
    void setCaptionAt(int index, const QString &caption);

    int SelectedPanelIndex() const;
    void setSelectedPanelIndex(int index);

    TabSizes TabSize() const { return tabSize_; }
    void setTabSize(TabSizes size);

    std::function<void()> PanelChanged;

    QWidget *containerWidget(int panelIndex) const override;

    // Selects a panel as a click on its tab does (tests).
    void clickTab(int index);

private:
    void checkIndex(int index, const char *what) const;
    QTabWidget *tabs() const;
    QStackedWidget *pages() const;
    std::vector<QWidget *> panels_;
    bool withTabs_ = true;
    TabSizes tabSize_ = TabSizes::Regular;
    int byCode_ = 0;
    int lastSelected_ = -1;
};

}  // namespace fw
