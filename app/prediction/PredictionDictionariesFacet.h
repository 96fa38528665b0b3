// Prediction dictionaries and training: the two dictionary files and their connections, and
// the training flags. Only the stored state so far; main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

#include <memory>

class frmMain;

namespace fw {
class SQLiteDatabase;
}  // namespace fw

class PredictionDictionariesFacet
{
public:
    bool cancelPredictTraining = false;  // request to stop a running prediction training
    bool isTraining = false;  // a prediction training is running
    // Connection to the basic prediction dictionary.
    std::shared_ptr<fw::SQLiteDatabase> predictDBBase;
    // Connection to the chosen prediction dictionary.
    std::shared_ptr<fw::SQLiteDatabase> predictDBSubject;

    // Builds a prediction dictionary at databaseFile from an earlier version's XML dictionary
    // (its words, scores and following words); the new file replaces an old one only once it
    // is complete, and the XML file is deleted then when deleteXml. True when it was built.
    // Both items are acted on as they are, links not followed: give the folders' entries.
    bool ConvertPredictionXMLToDB(
        const fw::FolderItem &xmlFile, const fw::FolderItem &databaseFile, bool deleteXml);
    fw::FolderItem predictFileBase;  // file of the basic prediction dictionary
    fw::FolderItem predictFileSubject;  // file of the chosen prediction dictionary

    // The dictionary chooser's rows: the profile's dictionaries (the ".db" files of its
    // "Prediction" folder but "base.db", copied from the shipped ones when it has none), sorted,
    // with the basic dictionary's row first when "base.db" is there. Only with the Predict
    // tab's General panel. Never raises.
    void LoadPredictionFilenames();
    // Opens the chosen dictionary, and the basic one when it is included, each in a
    // transaction of its own, after ending (kept or undone by chkSavePredictOnExit) and closing
    // the ones open. Only with the Predict tab's General panel. Never raises.
    void LoadPrediction();
    // Stops a running training pass.
    void CancelTraining();

protected:
    PredictionDictionariesFacet() = default;
    ~PredictionDictionariesFacet() = default;

private:
    frmMain &self();
};
