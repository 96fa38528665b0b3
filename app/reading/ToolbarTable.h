// The button table the toolbar's parts share: each button's identifier, showing flag, settings
// key, texts, first icon, menu-bar entry and usage name, in the order the rebuild tests them.
#pragma once

#include "core/App.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class frmMain;

namespace fw {
class DesktopToolbarButton;
}

namespace toolbar {

enum class Button {
    Play,
    Stop,
    Scan,
    Dictate,
    Font,
    Spacing,
    Check,
    Homophones,
    Dictionary,
    Predict,
    SaveAudio,
    Extras,
    Settings,
};

struct ButtonInfo
{
    Button button;
    const char *id;  // the identifier: the button's Name and the list row's tag
    const char *settingsKey;  // of the showing flag; nullptr: never stored
    const char *menu;  // the menu-bar entry that follows the flag; nullptr: none
    const char *usage;  // the name in "OptionVisibilityChanged"
    const char *icon;  // the picture at creation (Scan: by edition)
};

// Every button, Dictionary and Settings included, in the table's order (Check before
// Homophones).
const std::array<ButtonInfo, 13> &buttons();
const ButtonInfo &info(Button b);
// The button of an identifier, compared exactly; nullopt for any other text.
std::optional<Button> fromId(const QString &id);

// The showing flag; nullptr for Settings, which is always shown.
bool *showingFlag(frmMain &w, Button b);
std::shared_ptr<fw::DesktopToolbarButton> &object(frmMain &w, Button b);

// The caption under the icon ("H'phones" for Homophones), the tooltip while captions are
// hidden and the list row's label (both "Homophones" for Homophones).
QString caption(Button b);
QString tooltip(Button b);
QString label(Button b);

// The order of an edition when none is saved.
QStringList defaultOrder(LectavoType edition, bool schoolVersion);

// Whether the edition can show the button at all.
bool offeredByEdition(LectavoType edition, Button b);

}  // namespace toolbar
