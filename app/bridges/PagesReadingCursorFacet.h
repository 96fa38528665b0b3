// The Pages reading cursor: where reading or a check stands in the Pages document (paragraph,
// sentence and word), and the word colouring that follows it. Main thread only.
#pragma once

#include "bridges/SentenceItem.h"
#include "core/LectavoMod.h"
#include "platform/framework/Color.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class frmMain;

class InputFacet;
class PagesPowerPointBridgeFacet;
class ReadingFacet;
class SpeakingFacet;
class TextHelpersFacet;

class PagesReadingCursorFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        InputFacet &input;
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        ReadingFacet &reading;
        SpeakingFacet &speaking;
        TextHelpersFacet &textHelpers;
    };

    bool newSentence = true;  // the next word event starts a new sentence (Pages highlighting)
    // The body text of the Pages document split at every blank (word n at n - 1), as the word at
    // a position was last fetched.
    std::vector<QString> pages_alltext;
    std::int64_t pages_currentparagraphindex = 0;  // index of the Pages paragraph being read
    // Index of the sentence being read in that paragraph.
    std::int64_t pages_currentsentenceindex = 0;
    QString pages_currentword;  // the Pages word at the reading or check position
    // Index of the Pages word at the reading or check position.
    std::int64_t pages_currentwordindex = 0;
    // Character position just past the break of the caret's Pages paragraph.
    std::int64_t pages_endofparagraphindex = 0;
    // Colour of the Pages word before it was highlighted, restored afterwards.
    fw::Color pages_originalwordcolour = fw::Color::Black();
    std::int64_t pages_paragraphcount = 0;  // number of paragraphs of the Pages document
    QString pages_paragraphtext;  // text of the caret's Pages paragraph
    std::int64_t pages_sentencecount = 0;  // number of sentences of the Pages paragraph
    std::int64_t pages_sentencewordcount = 0;  // nothing uses it yet
    std::int64_t pages_startcharindex = 0;  // character position where reading started in Pages
    // Character position of the first character of the caret's Pages paragraph.
    std::int64_t pages_startparaindex = 0;
    std::int64_t pages_startwordindex = 0;  // word where reading started in Pages
    std::int64_t pages_wordcount = 0;  // number of words of the Pages document
    std::vector<SentenceItem> pagesSentences;  // the sentences of the Pages paragraph being read

    // The Pages reading cursor. Word and paragraph numbers count from 1, character positions
    // from 0; every call goes through the Pages handler library.
    // The word at the caret (index -1), at a character position (by word number false; both
    // refresh the whole cursor) or by its number (by word number true).
    QString PagesGetWord(std::int64_t index, bool byWordNumber);
    // Paragraph n's text (n >= 0), or the caret's paragraph from the caret on (n < 0).
    QString PagesGetParagraphText(std::int64_t paragraph, bool refresh);
    // Divides text, which starts at character position start, into pagesSentences.
    void PagesGetSentences(const QString &text, std::int64_t start);
    // Colour word n, or words first to last, in the reading colour; the (last) word's text.
    QString PagesColourWord(std::int64_t word);
    QString PagesColourWordRange(std::int64_t first, std::int64_t last);
    // Colours a character range black (0), back in the saved word colour (1) or in the reading
    // colour (2).
    void PagesHighlightCharacterRange(
        std::int64_t start, std::int64_t end, LectavoMod::HighlightColourOptions option);
    // Highlights the word the highlight reaches next and moves on by one word.
    QString PagesHighlightNextWord();
    // Gives the focus back to the application in front before this program (the shell's
    // Command-Tab); a word check at the caret calls it. Nothing until set.
    std::function<void()> pagesGiveFocusBack;

protected:
    explicit PagesReadingCursorFacet(const Links &uses)
        : links(uses)
    { }
    ~PagesReadingCursorFacet() = default;

private:
    Links links;
};

namespace facets {
// The PagesReadingCursorFacet of the one main window, or of w (for code outside the facets).
PagesReadingCursorFacet &pagesReadingCursor();
PagesReadingCursorFacet &pagesReadingCursor(frmMain &w);
const PagesReadingCursorFacet &pagesReadingCursor(const frmMain &w);
}  // namespace facets
