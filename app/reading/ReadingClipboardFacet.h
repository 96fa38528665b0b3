// Copying and pasting with the front application, bringing it back to the front, and the
// user's clipboard, which a copy for reading borrows and the clipboard timer gives back.
// Main thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class frmMain;

namespace macos {
class SelectionSource;
}  // namespace macos

class InputFacet;
class LayoutWindowControls;
class PagesPowerPointBridgeFacet;
class SegmentationFacet;
class SpeakingFacet;
class WordBridgeFacet;

class ReadingClipboardFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        InputFacet &input;
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        SegmentationFacet &segmentation;
        SpeakingFacet &speaking;
        LayoutWindowControls &windowControls;
        WordBridgeFacet &wordBridge;
    };

    // The clipboard text the clipboard timer writes back.
    QString oldClipBoardText;

    // Copy and paste with the front application, and bringing it back to the front.
    QString PressCopy();
    // PressCopy for Play: a selection too long for one utterance is not put on the clipboard
    // but kept once in the speaking facet's copiedPieces, which the clipboard timer reads from.
    void PressCopyForReading();
    // PressCopy, with the user's clipboard put back as it was once the text is had. With
    // mostCharacters at 0 or more, a selection longer than that is not read whole and gives the
    // empty text, with *tooLong set (no Control-C is sent for it).
    QString PressCopyKeepingClipboard(qsizetype mostCharacters = -1, bool *tooLong = nullptr);
    // What is selected in the front application now, in the form PressCopy gives it; empty
    // when nothing is selected or the selection cannot be read.
    QString SelectedText(qsizetype mostCharacters = -1);
    void PressPaste();
    void SwitchToApp(const QString &name);
    void PressCommandTab();
    void tmrClipboard_Action();
    // What the timer hands SpeakIt of the clipboard's text: line ends as spaces, MathML read as
    // its text.
    static QString TextToSpeak(QString clipboardText);
    // Copied text in the form the program works on: lines end with LF, MathML is left out.
    static QString AsCopiedText(QString text);

    // Where the copy of another application's selection comes from (X11 on Linux).
    std::shared_ptr<macos::SelectionSource> selectionSource;
    // The user's whole clipboard, saved before Play copies another application's selection
    // and put back by the clipboard timer; nothing saved otherwise.
    struct ClipboardContents
    {
        QStringList formats;
        QList<QByteArray> data;
    };
    std::optional<ClipboardContents> clipboardToRestore;
    static ClipboardContents SaveClipboard();
    static void RestoreClipboard(const ClipboardContents &contents);
    // Gives back now what the clipboard timer is about to give back (it does so once the voice
    // has its text): a copy made meanwhile must find the user's clipboard, not the last copy.
    void GiveClipboardBack();
    // Whether a copy is under way (it lets events run while it waits for the application).
    bool copyUnderWay() const { return copying_; }

protected:
    explicit ReadingClipboardFacet(const Links &uses)
        : links(uses)
    { }
    ~ReadingClipboardFacet() = default;
    // Connects the reading's controls (the clipboard timer) once the window's controls exist.
    void connectReadingControls();

private:
    QString copy(bool forReading, qsizetype mostCharacters = -1, bool *tooLong = nullptr);
    // After the Control-C: until the application's copy is on the clipboard, or it is plain
    // that nothing was copied.
    void awaitCopy();
    // True, and logged, while a copy is under way: a press handled during it copies nothing.
    bool copyRefused(const char *caller) const;
    Links links;
    bool copying_ = false;
    // What the clipboard timer gives back once the voice has its text: the user's whole
    // clipboard, or else oldClipBoardText.
    struct GivingBack
    {
        std::optional<ClipboardContents> contents;
        QString text;
    };
    std::optional<GivingBack> givingBack_;
};

namespace facets {
// The ReadingClipboardFacet of the one main window, or of w (for code outside the facets).
ReadingClipboardFacet &readingClipboard();
ReadingClipboardFacet &readingClipboard(frmMain &w);
const ReadingClipboardFacet &readingClipboard(const frmMain &w);
}  // namespace facets
