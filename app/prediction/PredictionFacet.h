// The word prediction engine as the main window runs it: whether prediction is on, the
// suggestions for the word being typed and for the next word, the learning from finished
// words, and the screen sizes the prediction window is placed by. The queries and statements
// themselves are the engine's core (PredictionEngine.h). Main thread only.
#pragma once

#include "prediction/WordPictureCache.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class frmMain;
namespace fw {
class DesktopCanvas;
class SQLiteDatabase;
}  // namespace fw

class CheckCommandsFacet;
class InputFacet;
class KeystrokesFacet;
class LanguagesFacet;
class LaunchFacet;
class LayoutPredictControls;
class PredictionDictionariesFacet;
class PredictionSettingsFacet;
class PredictionTrainingFacet;
class SettingsLoadingFacet;
class SettingsTabsFacet;
class TextHelpersFacet;
class ToolbarButtonsFacet;
class ToolbarChoicesFacet;

class PredictionFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        CheckCommandsFacet &checkCommands;
        InputFacet &input;
        KeystrokesFacet &keystrokes;
        LanguagesFacet &languages;
        LaunchFacet &launch;
        LayoutPredictControls &predictControls;
        PredictionDictionariesFacet &predictionDictionaries;
        PredictionSettingsFacet &predictionSettings;
        PredictionTrainingFacet &predictionTraining;
        SettingsLoadingFacet &settingsLoading;
        SettingsTabsFacet &settingsTabs;
        TextHelpersFacet &textHelpers;
        ToolbarButtonsFacet &toolbarButtons;
        ToolbarChoicesFacet &toolbarChoices;
    };

    // Word prediction is on (the Predict toolbar button and menu item switch it).
    bool bPredicting = false;
    // A chosen prediction is being typed into the front application.
    bool completingPrediction = false;
    // A key came while a completion typed (its own or one the user typed meanwhile) and left
    // the prediction window as it was; the completion's end brings the window up to date.
    bool refreshAfterCompletion = false;
    // Page of suggestions shown in the prediction window, counted from 0.
    std::int64_t currentPredictPage = 0;
    // Number of displays when the screen properties were last read.
    std::int64_t currentScreenCount = 1;
    QString lastTypedWord;  // the last word learned into the prediction dictionary
    bool lastTypedWordIsEndOfSentence = false;  // the last learned word ended a sentence
    // Height of the tallest display, read with the screen properties.
    std::int64_t maxScreenHeight = 0;
    // The suggestions found in the basic dictionary.
    std::vector<QString> predictionBasicContenderList;
    std::vector<QString> predictionContenderList;  // the suggestions shown for the word being typed
    std::vector<QString> predictionIgnoreList;  // words left out of the suggestions
    // Sum of the widths of all displays, read with the screen properties.
    std::int64_t screenWidth = 0;
    // Which picture file each word has and the pictures composed from them (ShowPicture).
    prediction::WordPictureCache wordPictures;

    // Switches word prediction on or off with every indicator of it.
    void PressPrediction(bool on);
    // Reads the displays: their number, the sum of their widths and the tallest height, which
    // place the prediction window and the windows whose places are kept. Logs the three.
    void SetScreenProperties();
    // Rebuilds the suggestions for the word being typed (next-word suggestions for "").
    void RefreshPredictWindow(const QString &word);
    // Puts the corrective entries for word (two or more characters) into the suggestions: the
    // word when spelt correctly, the words that sound like it, its known correction.
    void AddCorrectivePredictions(const QString &word);
    // Shows page `page` (from 0) of the suggestions in the prediction window's five rows.
    void ShowPredictionPage(std::int64_t page);
    // Types the rest of the suggestion shown in row 0 to 4 into the front application.
    void CompletePrediction(std::int64_t row);
    // Types the rest of word, typed being what the user has typed of it, then a blank.
    void CompletePrediction(const QString &word, const QString &typed);
    // Offers the words that have followed word before.
    void PredictNextWord(const QString &word);
    // Learns a finished word (as typed, punctuation included) and its pair with the word
    // before it, by the learning options of typing or of a training.
    void UpdatePredictedWordData(const QString &word);
    // Adds word to the chosen dictionary as the user's own, inside its open transaction.
    void AddPredictionWord(const QString &word);
    // Adds the pair prevWord → nextWord to the chosen dictionary, inside its transaction.
    void AddPredictionNextWord(const QString &prevWord, const QString &nextWord);
    // Shows the picture of word in canvas, composed on 100 × 100 points, and shows the canvas;
    // empties and hides it when the word has none. keepColours: stood on the bottom edge and
    // never inverted (the Check window); else centred, and its near-black turned light in the
    // dark appearance (the prediction window).
    void ShowPicture(const QString &word, fw::DesktopCanvas &canvas, bool keepColours);
    // Once the program is ready with prediction on: what the first keys would otherwise do
    // for the first time is done a step at a time in the quiet moments before them (the
    // prediction window painted where nobody sees it, the corrective look-ups' statements
    // made, each first letter's best word's next words read into the dictionary's cache).
    // Once for the dictionaries open; a step that finds prediction off, the window showing
    // suggestions or a dictionary closed passes that work over.
    void WarmUpFirstKeys();
    // Whether that warm-up has run to its end.
    bool firstKeysWarmedUp() const { return warmUp_ == WarmUp::Done; }

protected:
    explicit PredictionFacet(const Links &uses)
        : links(uses)
    { }
    ~PredictionFacet();

private:
    static constexpr int kPredictionRows = 5;
    frmMain &self();
    // Whether the dictionaries the engine needs are open: the chosen one, and the basic one
    // when includeBasic, which is cleared when that one is not open (the chosen one still
    // serves). What is missing is logged under tag once, not at every key or word, until all
    // that is needed is open again.
    bool dictionariesOpen(const char *tag, bool &includeBasic);
    // A missing dictionary has been logged since the last time all were open.
    bool missingDictionaryLogged = false;
    // The prediction window as the engine uses it.
    void showPredictionWindow();
    void hidePredictionWindow();
    QString predictionRowText(int row);
    // The warm-up's steps, each in a turn of the event loop of its own.
    enum class WarmUp { NotStarted, Running, Done };
    // from: where the walk over a dictionary's first characters goes on.
    void warmUpStep(int step, const QString &from);
    void warmUpLater(std::int64_t delayMs, int step, const QString &from = {});
    // Runs the corrective look-ups once, so that their statements are made before a key.
    void warmCorrectiveLookups();
    // Whether the words are listed alphabetically ("List words alphabetically" shown and
    // chosen), else by likelihood.
    bool listedAlphabetically() const;
    WarmUp warmUp_ = WarmUp::NotStarted;
    // The dictionaries and the spelling database the warm-up was for.
    std::weak_ptr<fw::SQLiteDatabase> warmedChosen_, warmedBasic_, warmedSpelling_;
    std::uint64_t warmUpCall_ = 0;  // the step waiting to run
    Links links;
};

namespace facets {
// The PredictionFacet of the one main window, or of w (for code outside the facets).
PredictionFacet &prediction();
PredictionFacet &prediction(frmMain &w);
const PredictionFacet &prediction(const frmMain &w);
}  // namespace facets
