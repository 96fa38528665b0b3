// The partner edition's writing-help windows. Only the stored state so far; main thread only.
#pragma once

class frmMain;

class PartnerWindowsFacet
{
public:
    // The partner dictionary window is shown; set by that window's opening and closing.
    bool frmNeridaDictionaryShown = false;

protected:
    PartnerWindowsFacet() = default;
    ~PartnerWindowsFacet() = default;

private:
    frmMain &self();
};

namespace facets {
// The PartnerWindowsFacet of the one main window, or of w (for code outside the facets).
PartnerWindowsFacet &partnerWindows();
PartnerWindowsFacet &partnerWindows(frmMain &w);
const PartnerWindowsFacet &partnerWindows(const frmMain &w);
}  // namespace facets
