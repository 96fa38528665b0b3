// The screenshot reader's readable items, built from a screen scan: the word list from the OCR
// application's word positions, then the paragraphs, sentences and word trails of the
// recognised text with one highlight rectangle for each line of the picture they cover. The
// reader window's routines of these names run these under their guards.
#pragma once

#include "reading/TTSVoice.h"
#include "scanning/OCRTextItem.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace fw {
class XMLDocument;
}  // namespace fw

namespace ScreenshotReaderItems {

using ItemList = std::vector<OCRTextItem>;

// A length in twips as points of the reader's canvas: a pixel of the 150 dpi capture holds
// 9.6 twips, and a point of a screen of the given scale holds scale pixels.
double TwipsToPixels(std::int64_t twips, double scale);
// The text with every en dash and then every em dash made a "-".
QString CleanHyphens(const QString &text);

// What a reading of the word positions gave: the words, and whether the whole document was
// read (a failure part way keeps the words made before it).
struct WordList
{
    ItemList words;
    bool complete = false;
};
// The word list of a word-position document ("page/zones/textZone/ln" lines of "wd" words and
// "space" gaps, in twips): one item a spoken word, with its boxes and the further word events
// the engine of the voice type raises for it. No document gives no words and is not complete.
// A failure is logged and ends the reading there.
WordList ReadXML(const fw::XMLDocument *document, std::int64_t highlightOption,
    VoiceTypes voiceType, double scale);

// The rectangles to highlight for an item: its words' boxes, merged into one a line.
std::vector<QRectF> GetHighlightRectsForItem(const OCRTextItem &item, const ItemList &words);

struct TextItems
{
    ItemList paragraphItemArray;
    ItemList sentenceItemArray;
    ItemList wordTrailItemArray;
};
// The text made ready for the segmenter: sentence ends at line ends and bullets start
// paragraphs, other line ends and bullets go, runs of spaces become one.
QString PrepareText(const QString &ssrText);
// The paragraphs, sentences and word trails of the recognised text, matched to the word list
// by counting words. A failure is logged; the lists keep what was built before it.
TextItems SetupTextItemArrays(const QString &ssrText, const ItemList &words);

}  // namespace ScreenshotReaderItems
