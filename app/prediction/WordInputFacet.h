// Word input and the prediction dictionary editor. Only the stored state so far; main thread
// only.
#pragma once

class frmMain;

class WordInputFacet
{
public:
    // The prediction dictionary editor is open; set by that window's opening and closing.
    bool frmEditPredictionDictionaryOpen = false;

protected:
    WordInputFacet() = default;
    ~WordInputFacet() = default;

private:
    frmMain &self();
};

namespace facets {
// The WordInputFacet of the one main window, or of w (for code outside the facets).
WordInputFacet &wordInput();
WordInputFacet &wordInput(frmMain &w);
const WordInputFacet &wordInput(const frmMain &w);
}  // namespace facets
