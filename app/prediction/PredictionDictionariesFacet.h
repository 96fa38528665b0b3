// Prediction dictionaries and training: the two dictionary files and their connections, and
// the training flags. Only the stored state so far; main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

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
    fw::FolderItem predictFileBase;  // file of the basic prediction dictionary
    fw::FolderItem predictFileSubject;  // file of the chosen prediction dictionary

protected:
    PredictionDictionariesFacet() = default;
    ~PredictionDictionariesFacet() = default;

private:
    frmMain &self();
};
