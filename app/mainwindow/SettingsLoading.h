// One run of the settings loading: everything the main window reads at start and after each
// change of language profile, in separately guarded sections that always run in the same
// order. A section that fails logs "frmMain.LoadSettings (<tag>) Error (<n>): <message>" and
// the next one runs; a value of the wrong kind costs that value only (it takes its default and
// is logged with the section's tag). The run's own values (the profile's folders, the profile
// dictionary, the voice asked for) live here and end with the run. Main thread only; the
// splash texts and the voice step let events run or wait, as their callers expect.
#pragma once

#include "mainwindow/SettingsLoadingValues.h"
#include "platform/framework/FolderItem.h"

#include <QString>

#include <functional>
#include <optional>

class frmMain;

namespace settingsload {

// Tests: ways into a run.
struct Hooks
{
    // Called at the start of every section with its tag; a throw there is that section's
    // failure.
    std::function<void(const char *tag)> beforeSection;
    // Opens a start-up entry of the Extras list in place of the desktop.
    std::function<void(const fw::FolderItem &item)> openItem;
};
Hooks &hooks();

// Begins on a thread the copies of the program's files that the next run makes for a
// profile's first start (its spelling database and prediction dictionaries), so that they go
// on during the pauses before it; that run takes them (see copyAhead). Asks the store only; a
// profile it cannot tell from the store gets its copies in the run itself. Never raises.
void copyFirstStartFilesAhead(frmMain &window);

class SettingsLoader
{
public:
    explicit SettingsLoader(frmMain &window);
    // The whole loading; every failure is logged inside.
    void run();

private:
    // Runs one section under its own guard.
    template <typename F> void section(const char *tag, F &&body);
    void splash(const QString &text);
    QString language() const;
    // The language's folder "<code>.lproj" in the program's resources.
    fw::FolderItem languageResources() const;
    // The active profile's folder in the program's Application Support folder.
    fw::FolderItem profileFolder() const;

    // The opening steps.
    void openingSteps();
    void convertLegacySettings();
    void detectPomerel();
    SettingsReader makeReader() const;

    // The sections, in their order.
    void viewSettings();
    void extrasSettings();
    void voiceAndSpeechOptions();
    void readingAndWindowPlaces();
    void pronunciationList();
    void dictionaryWindow();
    void spellingDatabase();
    void spellingList();
    void homophoneList();
    void compoundWords();
    void prediction();
    void phoneticRules();
    void pictures();
    void scanning();
    void voices();
    void misc();

    // Pieces of the sections.
    void letterSounds();
    void highlightOptions();
    void placeMainWindow();
    void placeCheckWindow();
    void openExtrasStartupEntries();
    void selectPredictionDictionary();
    bool connectSpellingDatabase(const fw::FolderItem &file, const fw::FolderItem &source);
    fw::FolderItem folderFromSetting(const QString &key, const QString &fallback);

    frmMain &m_;
    std::optional<SettingsReader> reader_;
    fw::FolderItem resourceFolder_;  // the profile's folder of user files
    fw::FolderItem predictionFolder_;  // its "Prediction" folder
    QString requestedVoiceName_;  // read with the speech settings, selected last
};

}  // namespace settingsload
