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
// The main window's wordLookup, and the one of w.
WordLookupFacet &wordLookup();
WordLookupFacet &wordLookup(frmMain &w);
const WordLookupFacet &wordLookup(const frmMain &w);
}  // namespace facets
