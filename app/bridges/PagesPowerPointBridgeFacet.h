// The Pages and PowerPoint bridge: their generated handler libraries, the Pages reading cursor
// (paragraph, sentence and word positions) and the PowerPoint slide items. Only the stored state
// so far; main thread only.
#pragma once

#include "bridges/PPTItem.h"
#include "bridges/SentenceItem.h"
#include "platform/framework/Color.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class frmMain;

namespace macos {
class NSAppleScriptMBS;
}  // namespace macos

class PagesPowerPointBridgeFacet
{
public:
    bool initialisedPagesScript = false;  // the Pages handler library is compiled
    bool initialisedPowerPointScript = false;  // the PowerPoint handler library is compiled
    // The compiled Pages handler library.
    std::shared_ptr<macos::NSAppleScriptMBS> lectavoPagesScript;
    // The compiled PowerPoint handler library.
    std::shared_ptr<macos::NSAppleScriptMBS> lectavoPowerpointScript;
    bool newSentence = true;  // the next word event starts a new sentence (Pages highlighting)
    std::vector<QString> pages_alltext;  // the paragraphs of the Pages document
    std::int64_t pages_currentparagraphindex = 0;  // index of the Pages paragraph being read
    // Index of the sentence being read in that paragraph.
    std::int64_t pages_currentsentenceindex = 0;
    QString pages_currentword;  // the Pages word at the reading or check position
    // Index of the Pages word at the reading or check position.
    std::int64_t pages_currentwordindex = 0;
    std::int64_t pages_endofparagraphindex = 0;  // index of the last word of the Pages paragraph
    // Colour of the Pages word before it was highlighted, restored afterwards.
    fw::Color pages_originalwordcolour = fw::Color::Black();
    std::int64_t pages_paragraphcount = 0;  // number of paragraphs of the Pages document
    QString pages_paragraphtext;  // text of the Pages paragraph being read
    std::int64_t pages_sentencecount = 0;  // number of sentences of the Pages paragraph
    std::int64_t pages_sentencewordcount = 0;  // nothing uses it yet
    std::int64_t pages_startcharindex = 0;  // character position where reading started in Pages
    std::int64_t pages_startparaindex = 0;  // paragraph where reading started in Pages
    std::int64_t pages_startwordindex = 0;  // word where reading started in Pages
    std::int64_t pages_wordcount = 0;  // number of words of the Pages document
    std::vector<SentenceItem> pagesSentences;  // the sentences of the Pages paragraph being read
    std::int64_t pptCurrentItemIndex = 0;  // index of the PowerPoint sentence being read
    std::int64_t pptCurrentWordNumber = 0;  // word number within that sentence
    std::vector<PPTItem> pptItemArray;  // the sentences of the PowerPoint slide being read

    // Build the Pages and PowerPoint handler libraries (PowerPoint only where Word is
    // installed) from the settings in force, as the Word library is built.
    void InitPagesAppleScript();
    void InitPointPointAppleScript();
    // The sentence items of the current slide; reading starts at the selected shape.
    void SetupPowerPointSlideInfo();
    // The text of TextEdit's front document, or the empty text.
    QString GetAllTextEditText();

protected:
    PagesPowerPointBridgeFacet() = default;
    ~PagesPowerPointBridgeFacet() = default;

private:
    frmMain &self();
};
