// The spell-check session over Word, Pages or copied text. Nothing stored here yet; its
// methods come with the session.
#pragma once

class frmMain;

class SpellCheckFacet
{
protected:
    SpellCheckFacet() = default;
    ~SpellCheckFacet() = default;

private:
    frmMain &self();
};

namespace facets {
// The SpellCheckFacet of the one main window, or of w (for code outside the facets).
SpellCheckFacet &spellCheck();
SpellCheckFacet &spellCheck(frmMain &w);
const SpellCheckFacet &spellCheck(const frmMain &w);
}  // namespace facets
