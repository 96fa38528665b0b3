// The fixture of the toolbar tests: an App of the chosen edition with its preferences store
// (from the settings loading's fixture), the start-up order of the toolbar (rebuild, button
// list, settings, rebuild), a recorder of the commands a press reaches and of usage events, and
// short ways to read the toolbar and the View panel's list.
#pragma once

#include "analytics/GoogleAnalyticsMod.h"
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Toolbar.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "reading/ToolbarButtonListFacet.h"
#include "reading/ToolbarCommands.h"
#include "reading/ToolbarFacet.h"

#include <QStringList>

#include <ostream>
#include <vector>

// Failure messages show texts as texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace toolbartest {

// Every command a press or an option reaches, as one line each ("PressPlay frmMain.tlbMain.Pressed").
class RecordingToolbarCommands : public ToolbarCommands
{
public:
    QStringList calls;

    void PressStop(const QString &caller, bool userStopped) override
    {
        calls.append(QStringLiteral("PressStop %1 %2").arg(caller).arg(userStopped));
    }
    void ShutUp(const QString &caller) override
    {
        calls.append(QStringLiteral("ShutUp ") + caller);
    }
    void PressPlay(const QString &caller) override
    {
        calls.append(QStringLiteral("PressPlay ") + caller);
    }
    void PressDictate(bool skip) override
    {
        calls.append(QStringLiteral("PressDictate %1").arg(skip));
    }
    void SaveToAudio() override { calls.append(QStringLiteral("SaveToAudio")); }
    void ShowHideSettings(bool show) override
    {
        calls.append(QStringLiteral("ShowHideSettings %1").arg(show));
    }
    void PressCheck(bool homophones) override
    {
        calls.append(QStringLiteral("PressCheck %1").arg(homophones));
    }
    void PressHomophones() override { calls.append(QStringLiteral("PressHomophones")); }
    void PressPrediction(bool on) override
    {
        calls.append(QStringLiteral("PressPrediction %1").arg(on));
    }
    void RefreshPredictWindow(const QString &word) override
    {
        calls.append(QStringLiteral("RefreshPredictWindow '") + word + u'\'');
    }
    void ScanFromScreen(bool maths) override
    {
        calls.append(QStringLiteral("ScanFromScreen %1").arg(maths));
    }
    void InitWordAppleScript() override { calls.append(QStringLiteral("InitWordAppleScript")); }
    void InitPagesAppleScript() override { calls.append(QStringLiteral("InitPagesAppleScript")); }
};

class ToolbarTest : public loadtest::SettingsLoadingTest
{
protected:
    void SetUp() override
    {
        SettingsLoadingTest::SetUp();
        macos::setNetworkOfflineOverride(false);
        macos::setReachabilityResponder([](const QString &) {
            return std::optional<std::uint32_t>(2);
        });
    }
    void TearDown() override
    {
        if (app)
            facets::toolbar(main()).setToolbarCommands(nullptr);
        SettingsLoadingTest::TearDown();
    }

    // A new App of edition, its commands recorded, the pointer at pointer points in the window.
    void start(LectavoType edition, bool ocr = true)
    {
        startApp(edition);
        GlobalMod::state().canUseGA = true;
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e);
        });
        OcravoMod::state().scanningAvailable = ocr;
        facets::toolbar(main()).setToolbarCommands(&commands);
        facets::toolbar(main()).pointerX = [this] {
            return pointer;
        };
        // Set after the App, which starts with no chooser.
        fw::setMenuChooser(
            [this](fw::DesktopMenuItem &menu, int x, int y) -> fw::DesktopMenuItem * {
                popups.append(QStringLiteral("%1 %2,%3").arg(menu.Name()).arg(x).arg(y));
                return nullptr;
            });
    }
    // The start-up's part in the toolbar, in its order.
    void launch()
    {
        frmMain &w = main();
        facets::launch(w).loading = true;
        facets::toolbarChoices(w).toolScanShowing
            = App::shared().currentTarget != LectavoType::Pomerel
            && OcravoMod::state().scanningAvailable;
        facets::toolbar(w).LoadToolbar();
        facets::settingsTabs(w).LoadSettingsTabs();
        facets::toolbarButtonList(w).LoadToolbarButtonList();
        facets::settingsLoading(w).LoadSettings();
        facets::toolbar(w).LoadToolbar();
        facets::launch(w).loading = false;
        // The loading reads the consent from the shared preferences: the user agrees.
        GlobalMod::state().canUseGA = true;
    }

    // The names of the toolbar's buttons, leftmost first.
    QStringList toolbarNames()
    {
        QStringList out;
        for (int i = 0; i < facets::windowControls(main()).tlbMain.Count(); ++i)
            out.append(facets::windowControls(main()).tlbMain.ButtonAt(i).Name());
        return out;
    }
    // The list's rows as "[x] Label tag" (x ticked, space not).
    QStringList rows()
    {
        QStringList out;
        const fw::DesktopListBox &list = facets::viewControls(main()).lstToolbarButtons;
        for (int r = 0; r < list.RowCount(); ++r) {
            const bool ticked
                = list.CellCheckBoxStateAt(r, 0) == fw::DesktopListBox::CheckBoxStates::Checked;
            out.append(QStringLiteral("[%1] %2 %3")
                           .arg(QChar(ticked ? u'x' : u' '))
                           .arg(list.CellTextAt(r, 1), list.RowTagAt(r).toString()));
        }
        return out;
    }
    int rowOf(const QString &tag)
    {
        const fw::DesktopListBox &list = facets::viewControls(main()).lstToolbarButtons;
        for (int r = 0; r < list.RowCount(); ++r) {
            if (list.RowTagAt(r).toString() == tag)
                return r;
        }
        return -1;
    }
    fw::DesktopToolbarButton &button(const QString &name)
    {
        for (int i = 0; i < facets::windowControls(main()).tlbMain.Count(); ++i) {
            if (facets::windowControls(main()).tlbMain.ButtonAt(i).Name() == name)
                return facets::windowControls(main()).tlbMain.ButtonAt(i);
        }
        throw std::runtime_error("no button " + name.toStdString());
    }
    bool menuVisible(const char *name)
    {
        return App::shared().menu().isVisible(QLatin1String(name));
    }

    RecordingToolbarCommands commands;
    std::vector<GoogleAnalyticsMod::UsageEvent> events;
    QStringList popups;
    std::int64_t pointer = 0;
};

}  // namespace toolbartest
