#include "prediction/PredictionDictionariesFacet.h"

#include "mainwindow/frmMain.h"

frmMain &PredictionDictionariesFacet::self()
{
    return static_cast<frmMain &>(*this);
}
