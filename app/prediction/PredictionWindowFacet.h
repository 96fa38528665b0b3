// The prediction window's part of the main window. Only the stored state so far; main thread
// only.
#pragma once

class frmMain;

class PredictionWindowFacet
{
public:
    // The prediction colours changed since the prediction window last applied them.
    bool predictionColourChanged = false;

protected:
    PredictionWindowFacet() = default;
    ~PredictionWindowFacet() = default;

private:
    frmMain &self();
};

namespace facets {
// The PredictionWindowFacet of the one main window, or of w (for code outside the facets).
PredictionWindowFacet &predictionWindow();
PredictionWindowFacet &predictionWindow(frmMain &w);
const PredictionWindowFacet &predictionWindow(const frmMain &w);
}  // namespace facets
