/*
 * Keeps a small dialog's radio buttons and two flags of the settings facet, characterWav and
 * characterWavMale, in step in both directions. UpdateSettings carries the flags to the buttons,
 * after correcting the gender flag for a missing sound folder. The change handlers carry a click
 * back to the flags and then run UpdateSettings again, because the source chosen decides whether
 * the gender buttons are enabled. The updating_ flag, shared by both directions, stops them from
 * calling each other without end.
 */
#include "input/frmCharacters.h"

#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"

frmCharacters::frmCharacters()
    : fw::DesktopWindow(Kinds::ModalDialog)
    , optSystem(
          PlaceControl<fw::DesktopRadioButton>(QStringLiteral("optSystem"), 20, 14, 324, 20, 1))
    , optWavFiles(
          PlaceControl<fw::DesktopRadioButton>(QStringLiteral("optWavFiles"), 20, 42, 324, 20, 2))
    , gbPhoneticGender(
          PlaceControl<fw::DesktopGroupBox>(QStringLiteral("gbPhoneticGender"), 42, 66, 302, 71, 5))
    , optWavMale(
          PlaceControl<fw::DesktopRadioButton>(QStringLiteral("optWavMale"), 51, 76, 286, 20, 3))
    , optWavFemale(
          PlaceControl<fw::DesktopRadioButton>(QStringLiteral("optWavFemale"), 51, 108, 286, 20, 4))
    , btnOK(PlaceControl<fw::DesktopButton>(QStringLiteral("btnOK"), 244, 149, 100, 20, 0))
{
    setTitle(App::strCharacters());
    setWidth(364);
    setHeight(189);
    // The minimum and maximum equal the size set above, so a new width or height has to be changed
    // in all three places.
    setMinimumWidth(364);
    setMinimumHeight(189);
    setMaximumWidth(364);
    setMaximumHeight(189);
    setResizeable(false);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setDefaultLocation(Locations::ParentWindow);
    setVisibleOnOpen(false);  // shown modal by whoever opens it
    setMenuBar(GlobalMod::programMenuBar());

    // The gender choice is a radio group of its own: the box is its parent.
    optWavMale.setParent(&gbPhoneticGender);
    optWavFemale.setParent(&gbPhoneticGender);

    optSystem.setCaption(App::strUseSystem());
    optWavFiles.setCaption(App::strUseWav());
    optWavMale.setCaption(App::strMale());
    optWavFemale.setCaption(App::strFemale());
    btnOK.setCaption(QStringLiteral("OK"));
    btnOK.setDefault(true);
    // These starting values are set before the handlers below are attached, so building the window
    // does not overwrite the flags; Opening replaces them with the real choice.
    optSystem.setValue(true);
    optWavMale.setValue(true);

    optSystem.ValueChanged = [this] {
        optSystem_ValueChanged();
    };
    optWavFiles.ValueChanged = [this] {
        optWavFiles_ValueChanged();
    };
    optWavMale.ValueChanged = [this] {
        optWavMale_ValueChanged();
    };
    optWavFemale.ValueChanged = [this] {
        optWavFemale_ValueChanged();
    };
    btnOK.Pressed = [this] {
        btnOK_Pressed();
    };
}

void frmCharacters::Opening()
{
    Event_Opening();
}

// Syncing at each opening, not just at construction, picks up flags or sound folders that changed
// while the window was not open.
void frmCharacters::Event_Opening()
{
    fw::guard("frmCharacters.Opening", [&] {
        UpdateSettings();
        // The window stays above the floating main window because it is shown modal to it,
        // as its transient dialog; the desktop has no separate status level to raise it to.
    });
}

void frmCharacters::UpdateSettings()
{
    fw::guard("frmCharacters.UpdateSettings", [&] {
        frmMain &m = facets::mainWindow();
        // The earlier value is put back rather than plain false, so a nested call leaves the outer
        // one still marked as updating. The destructor does this on an exception too; a flag left
        // set would keep later clicks from refreshing the buttons.
        const bool wasUpdating = updating_;
        updating_ = true;
        struct Restore
        {
            bool &flag;
            bool value;
            ~Restore() { flag = value; }
        } restore { updating_, wasUpdating };

        if (facets::settingsLoading(m).characterWav)
            optWavFiles.setValue(true);
        else
            optSystem.setValue(true);
        // The gender flag is corrected here even while the system voice is chosen. With both
        // folders missing, the male block sets it to false and the female block then sets it to
        // true, so male ends up selected with both buttons disabled.
        if (facets::settingsLoading(m).wavSoundsFolderMale.Exists()) {
            optWavMale.setEnabled(facets::settingsLoading(m).characterWav);
        } else {
            optWavMale.setEnabled(false);
            facets::settingsLoading(m).characterWavMale = false;
        }
        if (facets::settingsLoading(m).wavSoundsFolderFemale.Exists()) {
            optWavFemale.setEnabled(facets::settingsLoading(m).characterWav);
        } else {
            optWavFemale.setEnabled(false);
            facets::settingsLoading(m).characterWavMale = true;
        }
        // Must follow both folder checks, since they may just have changed characterWavMale.
        if (facets::settingsLoading(m).characterWavMale)
            optWavMale.setValue(true);
        else
            optWavFemale.setValue(true);
    });
}

// A radio button raises its change for the button turned off too: only the one turned on acts.

void frmCharacters::optSystem_ValueChanged()
{
    if (!optSystem.Value())
        return;
    facets::settingsLoading().characterWav = false;
    // A click refreshes the gender buttons, which are enabled only while characterWav is set.
    if (!updating_)
        UpdateSettings();
}

void frmCharacters::optWavFiles_ValueChanged()
{
    if (!optWavFiles.Value())
        return;
    facets::settingsLoading().characterWav = true;
    if (!updating_)
        UpdateSettings();
}

void frmCharacters::optWavMale_ValueChanged()
{
    if (!optWavMale.Value())
        return;
    facets::settingsLoading().characterWavMale = true;
    if (!updating_)
        UpdateSettings();
}

void frmCharacters::optWavFemale_ValueChanged()
{
    if (!optWavFemale.Value())
        return;
    facets::settingsLoading().characterWavMale = false;
    if (!updating_)
        UpdateSettings();
}

void frmCharacters::btnOK_Pressed()
{
    Close();
}
