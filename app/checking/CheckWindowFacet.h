// The Check window's part of the main window: pasting corrected copied text back. And what the
// session asks of the Check window (frmCheck.h): showing the current problem word in a newly
// made window, and closing it; each showing and each closing is also recorded, with what the
// showing was given.
#pragma once

#include "checking/SpellingMod.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class frmMain;

class ReadingClipboardFacet;

class CheckWindowFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        ReadingClipboardFacet &readingClipboard;
    };

    // Puts text on the clipboard and pastes it into the front application, once, and only
    // when that is the application named target (switchFirst: the previous front application
    // is brought back first) and, when selectionHolds is given, it says the text to replace is
    // still selected there. The user's clipboard is given back once the application has read
    // the text. False when target is not in front or the selection is gone (nothing pasted),
    // or when it never asked for the text within a few seconds (the text is left on the
    // clipboard).
    bool PasteThisText(const QString &text, bool switchFirst, const QString &target,
        const std::function<bool()> &selectionHolds = {});

protected:
    explicit CheckWindowFacet(const Links &uses)
        : links(uses)
    { }
    ~CheckWindowFacet() = default;

private:
    frmMain &self();
    Links links;
};

namespace facets {
// The CheckWindowFacet of the one main window, or of w (for code outside the facets).
CheckWindowFacet &checkWindow();
CheckWindowFacet &checkWindow(frmMain &w);
const CheckWindowFacet &checkWindow(const frmMain &w);
}  // namespace facets

namespace frmCheck {

// What one showing of the window was given.
struct Showing
{
    SpellingMod::CheckModes mode = SpellingMod::CheckModes::SpellingAtCaret;
    QString word;
    bool isSpelling = false;
    bool isHomophone = false;
    bool isDuplicate = false;
    bool hasMeaning = false;
    QStringList alternativesSp;
    QStringList alternativesHp;
    QStringList alternativesDict;
    QString contextpreword;
    QString contextpostword;
};

class Window;

// The open Check window, or nullptr.
Window *existing();
// Shows SpellingMod::currentCheckItem in a newly made window, after closing the one on screen
// (that replacement is no closing of the record): recorded in showings. The window's opening
// sets frmCheckShowing; checkLoading is clear afterwards, also when the opening failed.
void Show();
// Closes the window when one is open (its closing clears frmCheckShowing and checkingAWord);
// counted in closings.
void Close();
// No window, no showings, no closings (tests).
void reset();

inline std::vector<Showing> showings;
inline int closings = 0;

}  // namespace frmCheck
