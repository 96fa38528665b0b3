// Prediction dictionaries and training: the dictionary files of the profile and the two
// connections the engine and the learning work through, each held inside an open transaction
// that is committed or rolled back by "Save dictionary on exit"; the commands of the Predict
// tab's General page. The training from a whole text is PredictionTrainingFacet. Main thread
// only.
#pragma once

#include "platform/framework/FolderItem.h"
#include "platform/framework/Timer.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class frmMain;

namespace fw {
class DesktopWindow;
class SQLiteDatabase;
}  // namespace fw

class LanguagesFacet;
class LaunchFacet;
class LayoutPredictControls;
class PartnerSpellerFacet;
class PredictionFacet;
class PredictionTrainingFacet;
class SettingsLoadingFacet;
class SettingsStoringFacet;
class SettingsTabsFacet;
class WordInputFacet;

class PredictionDictionariesFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LanguagesFacet &languages;
        LaunchFacet &launch;
        PartnerSpellerFacet &partnerSpeller;
        LayoutPredictControls &predictControls;
        PredictionFacet &prediction;
        PredictionTrainingFacet &predictionTraining;
        SettingsLoadingFacet &settingsLoading;
        SettingsStoringFacet &settingsStoring;
        SettingsTabsFacet &settingsTabs;
        fw::DesktopWindow &window;
        WordInputFacet &wordInput;
    };

    // Words learned into the open transactions between two commits while "Save dictionary on
    // exit" is on, and the quiet time after the last learned word before they are committed:
    // a crash loses at most that much.
    static constexpr int kLearnedWordsPerCommit = 300;
    static constexpr std::int64_t kLearningIdleCommitMs = 20000;
    // The chosen dictionary keeps its Edit button below this many words.
    static constexpr std::int64_t kEditableWords = 500000;

    // Connection to the basic prediction dictionary.
    std::shared_ptr<fw::SQLiteDatabase> predictDBBase;
    // Connection to the chosen prediction dictionary.
    std::shared_ptr<fw::SQLiteDatabase> predictDBSubject;
    fw::FolderItem predictFileBase;  // file of the basic prediction dictionary
    fw::FolderItem predictFileSubject;  // file of the chosen prediction dictionary
    // Words learned since the open transactions were last committed.
    int learnedSinceCommit = 0;
    // > 0 while LoadPrediction runs: the chooser's and the include box's changes it makes do
    // not reload, as the run goes on with them.
    int reloadingPrediction = 0;
    // Commits what was learned once learning has been quiet for a while.
    fw::Timer tmrCommitLearning { kLearningIdleCommitMs };

    // Makes a new, empty prediction dictionary at file (its three tables and five indexes;
    // the pairs compare letter case exactly under the "de" profile). An existing file is left
    // as it is. Failures are logged; whether the file exists afterwards tells the outcome.
    void CreatePredictionDatabase(const fw::FolderItem &file);
    // Builds a prediction dictionary at databaseFile from an earlier version's XML dictionary
    // (its words, scores and following words); the new file replaces an old one only once it
    // is committed, and the XML file is deleted then when deleteXml. A word without text is
    // skipped. True when it was built. Both items are acted on as they are, links not
    // followed: give the folders' entries.
    bool ConvertPredictionXMLToDB(
        const fw::FolderItem &xmlFile, const fw::FolderItem &databaseFile, bool deleteXml);

    // The dictionary chooser's rows: the profile's dictionaries (the ".db" files of its
    // "Prediction" folder but "base.db"; when it has none, the shipped ones are copied in
    // where missing, from the resources' folder or their "Prediction.zip"), sorted, the three
    // Swedish ones first under "sv", with the basic dictionary's row first when "base.db" is
    // there. Chooses no row. Only with the Predict tab's General panel. Never raises.
    void LoadPredictionFilenames();
    // Opens the chosen dictionary, and the basic one when it is included beside another, each
    // in a transaction of its own, after ending (kept or undone by chkSavePredictOnExit) and
    // closing the ones open; sets the include box, the delete segment and Edit. Only with the
    // Predict tab's General panel. Never raises.
    void LoadPrediction();
    // Deletes the chosen dictionary (never the basic one) after ending its transaction and
    // closing it, then rebuilds the chooser and opens its first row, or switches prediction
    // off when no row is left.
    void DeletePredictionDictionary();
    // The learning calls this after each word it wrote into the open transactions: with
    // "Save dictionary on exit" on, every kLearnedWordsPerCommit words and after a quiet
    // kLearningIdleCommitMs they are committed and new transactions begun.
    void PredictionWordLearned();
    // Commits the open transactions of both dictionaries and begins new ones, when "Save
    // dictionary on exit" is on. Logged failures; never raises.
    void CommitLearnedPrediction();
    // Follows an open dictionary whose file was removed (its folder with it, perhaps) or
    // replaced by a rename since it was opened, where SQLite takes no more writes: a removed one
    // is written out again where it was, with the words learned this run (those not to be kept
    // left out), and the dictionaries are opened again from their paths; the user is told once
    // a run for each file. Nothing while the dictionary editor is open (its changes wait for
    // its Save and Close). Whether any had moved. Never raises.
    bool FollowMovedDictionaries();
    // The same before the dictionaries are closed (the settings' save): a removed one is
    // written out again where it was, and a moved one is closed without a word more. A quit
    // asks nothing: the files are noted for the next start, which tells the user
    // (TellMovedAtLastQuit). Never raises.
    void FollowMovedDictionariesBeforeClosing();
    // Tells the user of the dictionaries that moved before the last quit, once, and forgets
    // the note. Never raises.
    void TellMovedAtLastQuit();
    // Reads the open dictionaries' rows for the suggestions of short beginnings once the
    // program is idle, each connection once and one first character at a time (a turn of the
    // event loop each), so that no word typed later waits for them; only while prediction is on
    // and the start-up is over, so that neither the start-up nor a program without prediction
    // pays for them. A suggestion asked before reads only the rows of its own beginning. Never
    // raises.
    void PrimeSuggestionsWhenIdle();

    void cboDictionaryName_SelectionChanged();
    void chkIncludeBasicDictionary_ValueChanged();
    void segAddRemovePrediction_Pressed(int segmentIndex);
    void chkAutoAdd_ValueChanged();
    void chkSpellcheckPredict_ValueChanged();
    void chkPredictShowPictures_ValueChanged();
    void chkCorrectVisual_ValueChanged();
    void chkCorrectivePrediction_ValueChanged();
    void chkWildcardPrediction_ValueChanged();
    void chkSpellcheckAsYouType_ValueChanged();
    // A speller option of the partner edition changed: it is marked and written at once.
    void spellerOptionChanged();

    // Connects the Predict tab's dictionary, option and training handlers.
    void connectPredictionDictionaryControls();

protected:
    explicit PredictionDictionariesFacet(const Links &uses)
        : links(uses)
    { }
    ~PredictionDictionariesFacet() = default;

private:
    frmMain &self();
    Links links;
    // The connections whose rows are read or about to be.
    std::vector<std::weak_ptr<fw::SQLiteDatabase>> primed_;
    // Tells the user, once a run for each file, that the dictionary db has just opened can
    // only be read, so the words typed are not learned into it; logged each time.
    void tellReadOnly(const fw::SQLiteDatabase &db);
    QSet<QString> toldReadOnly_;  // the files' paths
    QSet<QString> toldMoved_;  // the paths of the files told of as removed or replaced
    // Closes the open dictionaries whose file was removed or replaced, a removed one written
    // out again first; their files.
    std::vector<fw::FolderItem> closeMovedDictionaries();
    // Tells the user, once a run for each file, that it was removed or replaced.
    void tellMoved(const std::vector<fw::FolderItem> &moved);
};

namespace facets {
// The PredictionDictionariesFacet of the one main window, or of w (for code outside the facets).
PredictionDictionariesFacet &predictionDictionaries();
PredictionDictionariesFacet &predictionDictionaries(frmMain &w);
const PredictionDictionariesFacet &predictionDictionaries(const frmMain &w);
}  // namespace facets
