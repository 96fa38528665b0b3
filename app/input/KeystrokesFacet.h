// Keystroke synthesis by keyboard layout: the key-code table of the current layout and the
// typing of a letter with the modifiers it needs. Main thread only.
#pragma once

#include <QString>

#include <cstdint>

class frmMain;

class LayoutWindowControls;

class KeystrokesFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutWindowControls &windowControls;
    };

    // Keystroke synthesis: the layout the key-code table was filled for, and the modifiers the
    // key found by the last key-code look-up needs.
    QString currentKeyboardName;
    bool keycodecontroldown = false;
    bool keycodeoptiondown = false;
    bool keycodeshiftdown = false;

    // The keyboard layout's key table and keystroke synthesis.
    void CheckKeyboardLayout();
    void MapKeycodes();
    std::int64_t GetKeycode(const QString &letter);
    void TypeThisLetter(const QString &letter);

protected:
    explicit KeystrokesFacet(const Links &uses)
        : links(uses)
    { }
    ~KeystrokesFacet() = default;

private:
    Links links;
};

namespace facets {
// The KeystrokesFacet of the one main window, or of w (for code outside the facets).
KeystrokesFacet &keystrokes();
KeystrokesFacet &keystrokes(frmMain &w);
const KeystrokesFacet &keystrokes(const frmMain &w);
}  // namespace facets
