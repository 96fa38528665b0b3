// The prediction window's stored settings: its place and size, its colours in light and dark
// mode, the folder last used to import a word list, the phonetic rules ("phonetic_rules.txt")
// and the word-picture map ("pictures.ini"). Read by the settings loading, stored by the
// settings saving; main thread only.
#pragma once

#include "mainwindow/MapItem.h"
#include "mainwindow/WordPictureMap.h"
#include "platform/framework/Color.h"
#include "platform/framework/FolderItem.h"

#include <cstdint>
#include <vector>

class frmMain;

class PredictionSettingsFacet
{
public:
    std::int64_t frmPredictLeft = 0;
    std::int64_t frmPredictTop = 0;
    std::int64_t frmPredictWidth = 0;
    std::int64_t frmPredictHeight = 0;
    fw::Color predictionForegroundColour = fw::Color::Black();
    fw::Color predictionBackgroundColour = fw::Color::Black();
    fw::Color predictionForegroundColourDM = fw::Color::Black();
    fw::Color predictionBackgroundColourDM = fw::Color::Black();
    fw::FolderItem predictionFileInputDirectory;
    std::vector<MapItem> phoneticRules;
    WordPictureMap picturesArray;

protected:
    PredictionSettingsFacet() = default;
    ~PredictionSettingsFacet() = default;

private:
};

namespace facets {
// The PredictionSettingsFacet of the one main window, or of w (for code outside the facets).
PredictionSettingsFacet &predictionSettings();
PredictionSettingsFacet &predictionSettings(frmMain &w);
const PredictionSettingsFacet &predictionSettings(const frmMain &w);
}  // namespace facets
