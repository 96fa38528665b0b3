// The partner dictionary window: a search field with a search button and a speech switch above
// the definition of a word, which it speaks a second after the pointer comes onto it. The
// Dictionary command shows it (Show) or, while it is open, has it look the command's word up;
// it looks up the command's word 200 ms after it opens. Definitions come from the language's
// own dictionary, else from the system dictionary, as in the Check window. It exists at most
// once; closing it ends it and keeps its bounds in the main window. Uses: SpellingMod's
// definitions, the Check window's rewriting of them, the main window's speech and bounds.
// Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Timer.h"

#include <QString>
#include <QStringList>

namespace frmNeridaDictionary {

class Window : public fw::DesktopWindow
{
public:
    static constexpr std::int64_t kWidth = 404;
    static constexpr std::int64_t kHeight = 346;

    Window();
    ~Window() override;

    // Looks the word up (white space around it ignored) and shows its definition in
    // htmlDefinition: the headword line in bold, word classes in italic; a word without one
    // gets the "no definition" line, an empty word an empty view. definitionPlainText is what
    // is spoken.
    void LookupDefinition(const QString &word);
    // The picture of cnvMute from speakCheckOnHover and the appearance.
    void UpdateMuteButton();
    // Always an empty text; nothing calls it.
    static QString GetDefinitionNB(const QString &word);

    void tmrSpeak_Action();
    void tmrLoadDefinition_Action();
    bool txtSearch_KeyDown(const QString &key);
    bool cnvSearch_MouseDown(int x, int y);
    bool cnvMute_MouseDown(int x, int y);
    // The pointer over the window at height y (window coordinates), and leaving it.
    void MouseMove(int y);
    void MouseExit();

    QString definitionPlainText;
    // The name of the picture cnvMute shows ("unmute", "mute_dm" and so on).
    QString mutePicture = QStringLiteral("unmute");

    fw::Timer tmrSpeak { 1000 };
    fw::DesktopHTMLViewer &htmlDefinition;
    fw::DesktopProgressWheel &pgwWaiting;
    fw::Timer tmrLoadDefinition { 200 };
    fw::DesktopTextField &txtSearch;
    fw::DesktopCanvas &cnvSearch;
    fw::DesktopCanvas &cnvMute;

protected:
    void Opening() override;
    void Closing() override;
};

// How many times the window opened, and the words looked up in it, in order (a record for
// the command's checks).
inline QStringList lookups;
inline int openings = 0;

// Shows the window, made and opened when none is open (it then looks the main window's
// lookupWord up 200 ms later); an open one comes to the front.
void Show();
// Looks a word up in the open window; nothing without one.
void LookupDefinition(const QString &word);
// Closes the window when one is open; frmNeridaDictionaryShown is cleared.
void Close();
// The open window, or nullptr.
Window *existing();

}  // namespace frmNeridaDictionary
