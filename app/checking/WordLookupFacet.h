// Word lookups, corrections and translation. Only the stored state so far; main thread only.
#pragma once

#include <QString>

class frmMain;

class WordLookupFacet
{
public:
    QString wordWordHasChecked;  // the last word whose spelling Word was asked about

protected:
    WordLookupFacet() = default;
    ~WordLookupFacet() = default;

private:
    frmMain &self();
};

namespace facets {
// The WordLookupFacet of the one main window, or of w (for code outside the facets).
WordLookupFacet &wordLookup();
WordLookupFacet &wordLookup(frmMain &w);
const WordLookupFacet &wordLookup(const frmMain &w);
}  // namespace facets
