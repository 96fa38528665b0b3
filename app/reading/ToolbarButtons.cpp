// The button table, the button objects and the rebuild of the toolbar from the View panel's
// rows; the binding of the toolbar's handlers to their controls.
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "core/LectavoMenu.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaMod.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Toolbar.h"
#include "platform/macos/NSToolbarMBS.h"
#include "reading/ToolbarButtonListFacet.h"
#include "reading/ToolbarButtonsFacet.h"
#include "reading/ToolbarCommands.h"
#include "reading/ToolbarFacet.h"
#include "reading/ToolbarPictures.h"
#include "reading/ToolbarTable.h"

#include <QCursor>

namespace toolbar {

namespace {
// Rows must stand in the order of the Button values, because info() uses the value as an index.
// The second column is the identifier that the rows of the View panel carry as their tag, so
// changing one would cut the link to saved orders. A null menu name makes LoadToolbar skip the
// row, as for Settings.
constexpr std::array<ButtonInfo, 13> table { {
    { Button::Play, "toolPlay", "ShowPlay", "mnuPlay", "Play", "play" },
    { Button::Stop, "toolStop", "ShowStop", "mnuStop", "Stop", "stop" },
    { Button::Scan, "toolScan", "ShowScan", "mnuScan", "Scan", "scan" },
    { Button::Dictate, "toolDictate", "ShowDictate", "mnuDictate", "Dictate", "dictate" },
    { Button::Font, "toolFont", "ShowFont", "mnuFont", "Font", "font" },
    { Button::Spacing, "toolSpacing", "ShowSpacing", "mnuSpacing", "Spacing", "spacing" },
    { Button::Check, "toolCheck", "ShowCheck", "mnuCheck", "Spellcheck", "check" },
    { Button::Homophones, "toolHomophones", "ShowHomophones", "mnuHomophones", "Homophones",
        "homophones" },
    { Button::Dictionary, "toolDictionary", nullptr, "mnuDictionary", "Dictionary", nullptr },
    { Button::Predict, "toolPredict", "ShowPredict", "mnuPredict", "Predict", "predict_off" },
    { Button::SaveAudio, "toolSaveAudio", "ShowSaveAudio", "mnuSaveAudio", "Save Audio",
        "saveaudio" },
    { Button::Extras, "toolExtras", "ShowExtras", "mnuExtras", "Extras", "extras" },
    { Button::Settings, "toolSettings", nullptr, nullptr, nullptr, "settings" },
} };
}  // namespace

const std::array<ButtonInfo, 13> &buttons()
{
    return table;
}

// Takes the row straight from the value without a range check, so a new Button needs its row at
// the matching place in the table.
const ButtonInfo &info(Button b)
{
    return table[std::size_t(b)];
}

// Compares exactly, letter case included: "toolPlay" is found, "toolplay" is not. An unknown or
// empty identifier gives no value, which lets LoadToolbar pass over a row it cannot place.
std::optional<Button> fromId(const QString &id)
{
    for (const ButtonInfo &i : table) {
        if (id == QLatin1String(i.id))
            return i.button;
    }
    return std::nullopt;
}

// Answers a pointer to the live flag of the window, so writing through it changes the choice
// itself. Settings is always on the toolbar and has no flag: callers must rule it out, or test for
// null, before they read the result.
bool *showingFlag(frmMain &w, Button b)
{
    switch (b) {
    case Button::Play:
        return &facets::toolbarChoices(w).toolPlayShowing;
    case Button::Stop:
        return &facets::toolbarChoices(w).toolStopShowing;
    case Button::Scan:
        return &facets::toolbarChoices(w).toolScanShowing;
    case Button::Dictate:
        return &facets::toolbarChoices(w).toolDictateShowing;
    case Button::Font:
        return &facets::toolbarChoices(w).toolFontShowing;
    case Button::Spacing:
        return &facets::toolbarChoices(w).toolSpacingShowing;
    case Button::Check:
        return &facets::toolbarChoices(w).toolCheckShowing;
    case Button::Homophones:
        return &facets::toolbarChoices(w).toolHomophonesShowing;
    case Button::Dictionary:
        return &facets::toolbarChoices(w).toolDictionaryShowing;
    case Button::Predict:
        return &facets::toolbarChoices(w).toolPredictShowing;
    case Button::SaveAudio:
        return &facets::toolbarChoices(w).toolSaveAudioShowing;
    case Button::Extras:
        return &facets::toolbarChoices(w).toolExtrasShowing;
    case Button::Settings:
        break;
    }
    return nullptr;
}

// Answers the slot itself and not a copy of the pointer, so that InitialiseToolbarButtons can fill
// it through the reference. The slot may be empty: the Dictionary one is not filled there, and
// callers test before use. Settings leaves the switch and gets the last return.
std::shared_ptr<fw::DesktopToolbarButton> &object(frmMain &w, Button b)
{
    switch (b) {
    case Button::Play:
        return facets::toolbarButtons(w).toolPlay;
    case Button::Stop:
        return facets::toolbarButtons(w).toolStop;
    case Button::Scan:
        return facets::toolbarButtons(w).toolScan;
    case Button::Dictate:
        return facets::toolbarButtons(w).toolDictate;
    case Button::Font:
        return facets::toolbarButtons(w).toolFont;
    case Button::Spacing:
        return facets::toolbarButtons(w).toolSpacing;
    case Button::Check:
        return facets::toolbarButtons(w).toolCheck;
    case Button::Homophones:
        return facets::toolbarButtons(w).toolHomophones;
    case Button::Dictionary:
        return facets::toolbarButtons(w).toolDictionary;
    case Button::Predict:
        return facets::toolbarButtons(w).toolPredict;
    case Button::SaveAudio:
        return facets::toolbarButtons(w).toolSaveAudio;
    case Button::Extras:
        return facets::toolbarButtons(w).toolExtras;
    case Button::Settings:
        break;
    }
    return facets::toolbarButtons(w).toolSettings;
}

QString label(Button b)
{
    switch (b) {
    case Button::Play:
        return AppTexts::strPlay();
    case Button::Stop:
        return AppTexts::strStop();
    case Button::Scan:
        return AppTexts::strScan();
    case Button::Dictate:
        return AppTexts::strDictate();
    case Button::Font:
        return AppTexts::strFont();
    case Button::Spacing:
        return AppTexts::strSpacing();
    case Button::Check:
        return AppTexts::strCheck();
    case Button::Homophones:
        return AppTexts::strHomophones();
    case Button::Dictionary:
        return NeridaMod::strNRDictionary();
    case Button::Predict:
        return AppTexts::strPredict();
    case Button::SaveAudio:
        return AppTexts::strSaveAudio();
    case Button::Extras:
        return AppTexts::strExtras();
    case Button::Settings:
        break;
    }
    return GlobalMod::strSettings();
}

// The full label, also for Homophones, whose caption is shortened. ShowButtonCaptions uses it when
// captions are off.
QString tooltip(Button b)
{
    return label(b);
}

QString caption(Button b)
{
    // The short form keeps the Homophones button as narrow as the others.
    return b == Button::Homophones ? AppTexts::strHphones() : label(b);
}

// Identifiers as in the table, in toolbar order without Settings, which LoadToolbar adds itself.
// The school version matters for Nerida alone. An identifier in the list does not guarantee a
// button: the row is still skipped when its showing flag is off.
QStringList defaultOrder(LectavoType edition, bool schoolVersion)
{
    switch (edition) {
    case LectavoType::Main:
        return { "toolPlay", "toolStop", "toolScan", "toolDictate", "toolFont", "toolSpacing",
            "toolHomophones", "toolCheck", "toolPredict", "toolSaveAudio", "toolExtras" };
    case LectavoType::SE:
        return { "toolPlay", "toolStop", "toolScan", "toolDictate", "toolSaveAudio" };
    case LectavoType::Nerida:
        if (schoolVersion)
            return { "toolPlay", "toolScan", "toolPredict", "toolSaveAudio" };
        return { "toolPlay", "toolScan", "toolDictate", "toolCheck", "toolDictionary",
            "toolPredict", "toolSaveAudio" };
    case LectavoType::Pomerel:
        return { "toolHomophones", "toolCheck" };
    }
    return {};
}

// Tells which buttons an edition can have, while defaultOrder tells which it starts with: Nerida
// may have Homophones though its default order lacks it. SetBuildToolShowing switches off the same
// buttons for SE and Pomerel, so a change here needs the matching change there.
bool offeredByEdition(LectavoType edition, Button b)
{
    switch (b) {
    case Button::Dictionary:
        return false;
    case Button::Settings:
        return true;
    case Button::Play:
    case Button::Stop:
    case Button::Scan:
    case Button::Dictate:
    case Button::SaveAudio:
        return edition != LectavoType::Pomerel;
    case Button::Check:
    case Button::Homophones:
        return edition != LectavoType::SE;
    case Button::Font:
    case Button::Spacing:
    case Button::Predict:
    case Button::Extras:
        return edition == LectavoType::Main || edition == LectavoType::Nerida;
    }
    return false;
}

}  // namespace toolbar

using toolbar::Button;

ToolbarFacet::ToolbarFacet(const Links &uses)
    : links(uses)
{ }

// Defined here, where ToolbarCommands.h is included, because destroying ownCommands_ needs the
// complete type.
ToolbarFacet::~ToolbarFacet() = default;

// The pointer is kept but not owned, so the object must live as long as it is set. Passing null
// makes toolbarCommands go back to the facet's own commands.
void ToolbarFacet::setToolbarCommands(ToolbarCommands *commands)
{
    commands_ = commands;
}

// Commands that were handed in come first. Otherwise the main window's own are made on the first
// call and kept, so later calls answer the same object.
ToolbarCommands &ToolbarFacet::toolbarCommands()
{
    if (commands_)
        return *commands_;
    if (!ownCommands_)
        ownCommands_ = std::make_unique<MainWindowToolbarCommands>(self());
    return *ownCommands_;
}

// Ties the controls to their handlers. The functions hold this facet's address, so it must outlive
// any event of these controls.
void ToolbarFacet::connectToolbarControls()
{
    // The pointer's place measured from the window's left edge: at 640 on the screen, with the
    // window at 200, the answer is 440. It is read afresh on each call, so it follows a moved
    // window.
    pointerX = [this] {
        return std::int64_t(QCursor::pos().x()) - links.window.Left();
    };
    links.windowControls.tlbMain.Pressed = [this](fw::DesktopToolbarButton &item) {
        tlbMain_Pressed(item);
    };
    links.windowControls.tmrLoadToolbar.Action = [this] {
        tmrLoadToolbar_Action();
    };
    fw::DesktopListBox &list = links.viewControls.lstToolbarButtons;
    list.CellAction = [this](int row, int column) {
        links.toolbarButtonList.lstToolbarButtons_CellAction(row, column);
    };
    // The column is dropped because the background is decided for the row as a whole.
    list.PaintCellBackground = [this](fw::Graphics &g, int row, int) {
        return links.toolbarButtonList.lstToolbarButtons_PaintCellBackground(g, row);
    };
    list.CellPressed = [this](int, int, int, int) {
        return links.toolbarButtonList.lstToolbarButtons_CellPressed();
    };
    list.KeyDown = [this](const QString &key) {
        return links.toolbarButtonList.lstToolbarButtons_KeyDown(key);
    };
    list.DragReorderRows = [this](int, int) {
        return links.toolbarButtonList.lstToolbarButtons_DragReorderRows();
    };
    links.viewControls.chkShowCaptions.ValueChanged = [this] {
        chkShowCaptions_ValueChanged();
    };
    // The option that reports passes its index, which may be the one that has just lost the
    // selection; optButtonSize_ValueChanged sorts that out.
    links.viewControls.optButtonSize.ValueChanged = [this](fw::DesktopRadioButton &option) {
        optButtonSize_ValueChanged(option.Index());
    };
    links.highlightControls.chkShowBackground.ValueChanged = [this] {
        chkShowBackground_ValueChanged();
    };
}

// Makes a fresh object for each button, shown or not, so that a button can be added later without
// being made first. LoadToolbar takes a filled Settings slot as the sign that this has run.
// Settings is the table's last row, so if an exception stops the loop on a first run, the slot
// stays empty and the next rebuild tries again.
void ToolbarButtonsFacet::InitialiseToolbarButtons()
{
    fw::guard("frmMain.InitialiseToolbarButtons", [&] {
        frmMain &w = self();
        const LectavoType edition = App::shared().currentTarget;
        for (const toolbar::ButtonInfo &i : toolbar::buttons()) {
            if (i.button == Button::Dictionary)
                continue;
            auto &slot = toolbar::object(w, i.button);
            slot = std::make_shared<fw::DesktopToolbarButton>();
            slot->setCaption(toolbar::caption(i.button));
            slot->setName(QLatin1String(i.id));
            QString icon = QLatin1String(i.icon);
            if (i.button == Button::Scan && edition != LectavoType::Main
                && edition != LectavoType::Nerida)
                icon = QStringLiteral("scanscreen");
            // A first picture without regard to dark mode; RefreshToolbarIcons sets the fitting
            // one at the end of LoadToolbar for the buttons that have a dark form.
            slot->setIcon(toolbar::picture(icon));
            slot->setButtonStyle(fw::DesktopToolbarButton::ButtonStyles::PushButton);
        }
    });
}

// Only ever switches flags off, for buttons the edition does not have. It switches none on, so the
// user's choices for the remaining buttons are kept.
void ToolbarFacet::SetBuildToolShowing()
{
    fw::guard("frmMain.SetBuildToolShowing", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.SetBuildToolShowing"));
        switch (App::shared().currentTarget) {
        case LectavoType::SE:
            for (bool *flag :
                { &links.toolbarChoices.toolFontShowing, &links.toolbarChoices.toolSpacingShowing,
                    &links.toolbarChoices.toolHomophonesShowing,
                    &links.toolbarChoices.toolCheckShowing,
                    &links.toolbarChoices.toolPredictShowing,
                    &links.toolbarChoices.toolExtrasShowing })
                *flag = false;
            break;
        case LectavoType::Pomerel:
            for (bool *flag :
                { &links.toolbarChoices.toolPlayShowing, &links.toolbarChoices.toolStopShowing,
                    &links.toolbarChoices.toolScanShowing, &links.toolbarChoices.toolDictateShowing,
                    &links.toolbarChoices.toolFontShowing, &links.toolbarChoices.toolSpacingShowing,
                    &links.toolbarChoices.toolPredictShowing,
                    &links.toolbarChoices.toolSaveAudioShowing,
                    &links.toolbarChoices.toolExtrasShowing })
                *flag = false;
            break;
        case LectavoType::Main:
        case LectavoType::Nerida:
            break;
        }
        // No edition has the Dictionary button.
        links.toolbarChoices.toolDictionaryShowing = false;
    });
}

// Empties the toolbar and builds it again from the rows of the View panel, whose order becomes the
// order of the buttons. The list must be filled first: without rows only Settings would appear.
void ToolbarFacet::LoadToolbar()
{
    fw::guard("frmMain.LoadToolbar", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadToolbar"));
        frmMain &w = self();
        // Goes from the last item to the first, since removing one moves those behind it down.
        // Removal also has to come before the adding: a button that still belongs to a toolbar is
        // skipped below.
        for (int i = links.windowControls.tlbMain.Count() - 1; i >= 0; --i)
            links.windowControls.tlbMain.RemoveAt(i);
        // Comes before the menus and the rows, as both read the showing flags that this corrects
        // for the edition.
        SetBuildToolShowing();
        if (!links.toolbarButtons.toolSettings)
            links.toolbarButtons.InitialiseToolbarButtons();

        LectavoMenu &menu = App::shared().menu();
        // The Font, Spacing and Homophones menus get only a first state from their flags here;
        // UpdateToolbarStatus sets them again for the front application.
        for (const toolbar::ButtonInfo &i : toolbar::buttons()) {
            if (!i.menu)
                continue;
            const bool shown = i.button != Button::Dictionary && *toolbar::showingFlag(w, i.button);
            menu.setVisible(QLatin1String(i.menu), shown);
        }

        const fw::DesktopListBox &list = links.viewControls.lstToolbarButtons;
        for (int row = 0; row <= list.LastRowIndex(); ++row) {
            const std::optional<Button> b = toolbar::fromId(list.RowTagAt(row).toString());
            // The test for Settings must stand before the flag is read, because showingFlag
            // answers null for it. Settings is added once, after the loop.
            if (!b || *b == Button::Settings || !*toolbar::showingFlag(w, *b))
                continue;
            fw::DesktopToolbarButton *button = toolbar::object(w, *b).get();
            if (!button)
                throw fw::NilObjectError(
                    QStringLiteral("no button object for ") + QLatin1String(toolbar::info(*b).id));
            // A button stands on the toolbar once, however often the rows name it.
            if (button->Toolbar())
                continue;
            // The toolbar is given a plain pointer; the shared pointer in the button's slot keeps
            // the object alive and must not be reset while the button is on the toolbar.
            links.windowControls.tlbMain.AddButton(button);
            // The front application decides when they work (UpdateToolbarStatus).
            if (*b == Button::Font || *b == Button::Spacing)
                button->setEnabled(false);
        }
        // Added after the rows, so Settings stands last whatever order the user chose, and stays
        // reachable when all other buttons are hidden.
        links.windowControls.tlbMain.AddButton(links.toolbarButtons.toolSettings.get());
        // Has to be fetched before ShowButtonCaptions, which throws without it. By now all buttons
        // are added, so the widths measured there cover the complete toolbar.
        links.toolbarButtons.tlb = macos::NSToolbarMBS::ofWindow(facets::window(w));
        ShowButtonCaptions(links.toolbarChoices.showCaptions);
        RefreshToolbarIcons();
    });
}

void ToolbarFacet::tmrLoadToolbar_Action()
{
    fw::guard("frmMain.tmrLoadToolbar.Action", [&] {
        LoadToolbar();
    });
}
