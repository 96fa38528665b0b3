// The Check window's part of the main window: pasting corrected copied text back. And the
// Check window itself as far as the session needs it until the window is built: it records
// each showing with what it was given, and opening and closing set the session's flags as
// the window will.
#pragma once

#include "checking/SpellingMod.h"

#include <QString>
#include <QStringList>

#include <vector>

class frmMain;

class CheckWindowFacet
{
public:
    // Puts text on the clipboard and pastes it into the front application, once, and only
    // when that is the application named target (switchFirst: the previous front application
    // is brought back first). The user's clipboard is given back afterwards. False, with
    // nothing pasted, when target is not in front.
    bool PasteThisText(const QString &text, bool switchFirst, const QString &target);

protected:
    CheckWindowFacet() = default;
    ~CheckWindowFacet() = default;

private:
    frmMain &self();
};

namespace frmCheck {

// What one showing of the window was given.
struct Showing
{
    SpellingMod::CheckModes mode = SpellingMod::CheckModes::SpellingAtCaret;
    QString word;
    bool isSpelling = false;
    bool isHomophone = false;
    bool isDuplicate = false;
    QStringList alternativesSp;
    QStringList alternativesHp;
    QString contextpreword;
    QString contextpostword;
};

// Opens the window for SpellingMod::currentCheckItem: recorded in showings; frmCheckShowing
// set, checkLoading cleared.
void Show();
// Closes it when it is open: frmCheckShowing and checkingAWord cleared; counted in closings.
void Close();
// Back to no showings (tests).
void reset();

inline std::vector<Showing> showings;
inline int closings = 0;

}  // namespace frmCheck
