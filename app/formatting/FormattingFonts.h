// The three fonts of the Font menus. Each entry plays a part: an informal, rounded hand that
// many readers with dyslexia find easiest, a humanist sans made for the screen, a plain sans.
// The faces first chosen for them (Comic Sans MS, Trebuchet MS, Arial) are rarely installed on
// Linux, and fontconfig would put a chancery hand in Comic Sans MS's place; so each entry offers
// the first installed face of its own part (Comic Neue, DejaVu Sans, Liberation Sans on Debian
// with the set-up's fonts), and a font asked for by one of those names goes to the document as
// that installed face. Looked up once, at the first question after forget(), or ahead on a
// thread of its own (lookUpAhead), whose answer the first question then waits for. Main thread
// only, but for that thread.
#pragma once

#include <QString>
#include <QStringList>

namespace fw {
class DesktopMenuBar;
}  // namespace fw

namespace fontchoices {

constexpr int kEntries = 3;

// The entry's menu items: the Writing menu's Font submenu and the toolbar's Font pop-up.
QString menuItemName(int entry);
QString popupItemName(int entry);
// The faces that play the entry's part, the one first chosen first.
QStringList partFaces(int entry);

// The installed family the entry applies; "" when no font is installed at all. An entry none
// of whose faces is installed applies the system's readable sans (fontconfig's "sans-serif").
QString appliedFamily(int entry);
// Whether the entry is offered: not when it would only repeat a family an entry of its own
// part offers already (none of its faces is installed; the log says which are missing).
bool offered(int entry);

// What setting the font name applies: name itself when it is installed, the applied family of
// the entry whose part names it when not (a stored "Arial" gives Liberation Sans), any other
// name as it is.
QString installedFontFor(const QString &name);

// Starts the look-up on a thread of its own, unless it is done or under way; the first question
// takes its answer (waiting for it when it is not there yet). false when no thread could be had:
// the first question then looks the faces up itself.
bool lookUpAhead();

// Gives the entries' items the applied families as their texts, and hides those not offered.
void applyToMenu(fw::DesktopMenuBar &menu);

// Looks the fonts up again at the next question (the fonts or the configuration changed).
void forget();

}  // namespace fontchoices
