// Reading aloud: the Play request, the reading pass over the front document and its state,
// and the word navigation commands. Speaking and stopping are SpeakingFacet's, the engines'
// word and end events SpeechEventsFacet's, the copy and paste ReadingClipboardFacet's.
// Main thread only. The engine events let queued events run inside them, so a Stop, a hot key
// or the next engine event may run in the middle of a routine: each routine re-reads the state
// it acts on after every such point.
#pragma once

#include "core/LectavoMod.h"
#include "reading/WordItem.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class frmMain;

class InputFacet;
class LayoutHighlightControls;
class LayoutSpeechControls;
class LayoutWindowControls;
class PagesPowerPointBridgeFacet;
class PagesReadingCursorFacet;
class ReadingClipboardFacet;
class SpeakingFacet;
class SpeechEventsFacet;
class TextHelpersFacet;
class VoiceSelectionFacet;
class WordBridgeFacet;
class WordPatternsFacet;

class ReadingFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutHighlightControls &highlightControls;
        InputFacet &input;
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        PagesReadingCursorFacet &pagesReadingCursor;
        ReadingClipboardFacet &readingClipboard;
        SpeakingFacet &speaking;
        LayoutSpeechControls &speechControls;
        SpeechEventsFacet &speechEvents;
        TextHelpersFacet &textHelpers;
        VoiceSelectionFacet &voiceSelection;
        LayoutWindowControls &windowControls;
        WordBridgeFacet &wordBridge;
        WordPatternsFacet &wordPatterns;
    };

    // The reading highlight mode, set from the Highlight panel's choice.
    LectavoMod::HighlightTypes highlightType = LectavoMod::HighlightTypes::None;
    // The kind of the application whose document is being read, fixed by each Play.
    LectavoMod::CurrentApplications currentSpeakingApplication
        = LectavoMod::CurrentApplications::Other;
    QString currentWordDocumentName;  // the Word document being read

    // The spoken units of the current utterance: what SplitWords gave, no list after a failed
    // split. Empty at start.
    std::optional<WordItemList> wordsToSpeak = WordItemList {};
    // The unit being spoken in wordsToSpeak; -1 before the first word event.
    std::int64_t wordsToSpeakIndex = -1;
    QString stringToSpeak;  // the text of the piece being read
    bool wordTextSelected = false;  // the text being read is the document's selection

    // The pass's course.
    bool playClicked = false;  // the next Play starts a new pass
    bool naturalStop = true;  // the pass ends by itself rather than by Stop
    bool quitTalking = false;  // a stop is pending: a fetched piece is not spoken
    // Pieces of at most one character met in a row; reading stops when this exceeds 3.
    std::int64_t nullStringCount = 0;

    // Kept with the reading state; nothing uses them yet.
    bool speakingNumber = false;
    std::int64_t speakingNumberLength = -1;

    // The read-aloud command.
    void PressPlay(const QString &caller);
    // Fetches, marks and speaks the next piece of the front document.
    void Play();
    // Whether the reading position of a document application has reached its end.
    bool AtEndOfDoc(LectavoMod::CurrentApplications app);

    // Words at the Word insertion point, and the next word of Word or Pages.
    QString GetWord();
    QString GetWordAndNextWord();
    QString GetWordAndPrevWord();
    QString MoveToNextWord(LectavoMod::CurrentApplications app, std::int64_t limit);

protected:
    explicit ReadingFacet(const Links &uses)
        : links(uses)
    { }
    ~ReadingFacet() = default;

private:
    frmMain &self();
    // Calls posted to later turns run only while the window lives.
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
    Links links;
};

namespace facets {
// The ReadingFacet of the one main window, or of w (for code outside the facets).
ReadingFacet &reading();
ReadingFacet &reading(frmMain &w);
const ReadingFacet &reading(const frmMain &w);
}  // namespace facets
