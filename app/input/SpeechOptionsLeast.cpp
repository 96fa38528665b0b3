// The least of the speech options that the settings loading needs: the reading
// highlight's unit from the index of its radio button.
#include "input/SpeechOptionsFacet.h"
#include "mainwindow/frmMain.h"

void SpeechOptionsFacet::SetHighlightType(std::int64_t index)
{
    using HT = LectavoMod::HighlightTypes;
    switch (index) {
    case 0:
        self().highlightType = HT::Word;
        break;
    case 1:
        self().highlightType = HT::WordTrail;
        break;
    case 2:
        self().highlightType = HT::Sentence;
        break;
    case 3:
        self().highlightType = HT::Paragraph;
        break;
    default:
        self().highlightType = HT::None;
        break;
    }
}
