// Training cannot run until the prediction dictionaries are built, so there is nothing to stop.
#include "mainwindow/frmMain.h"

void PredictionDictionariesFacet::CancelTraining() { }
