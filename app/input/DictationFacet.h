// Dictation: the system's dictation started and ended from the toolbar, and what it typed
// found and echoed. Main thread only.
#pragma once

#include <QString>

#include <cstdint>

class frmMain;

class InputFacet;
class LayoutSpeechControls;
class PagesPowerPointBridgeFacet;
class ReadingClipboardFacet;
class WordBridgeFacet;

class DictationFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        InputFacet &input;
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        ReadingClipboardFacet &readingClipboard;
        LayoutSpeechControls &speechControls;
        WordBridgeFacet &wordBridge;
    };

    bool isDictating = false;  // system dictation is running
    std::int64_t dictateStartPosition = -1;  // caret position when dictation started; -1 unset
    QString dictateStartText;  // document text when dictation started
    QString dictateEndText;  // document text after dictation ended
    // Switches of the front application that the start of a dictation causes itself end no
    // dictation while this is set (the front-application tracking reads it).
    bool dictationSettling = false;

    void PressDictate(bool forceMenuClick);
    void DictateStartSetText();
    void DictateEndSetText();
    void DictateEchoText();
    static QString FindDictatedStringInString(const QString &startString, const QString &endString);

protected:
    explicit DictationFacet(const Links &uses)
        : links(uses)
    { }
    ~DictationFacet() = default;

private:
    frmMain &self();
    Links links;
};

namespace facets {
// The DictationFacet of the one main window, or of w (for code outside the facets).
DictationFacet &dictation();
DictationFacet &dictation(frmMain &w);
const DictationFacet &dictation(const frmMain &w);
}  // namespace facets
