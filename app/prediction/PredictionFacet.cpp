#include "prediction/PredictionFacet.h"

#include "mainwindow/frmMain.h"

frmMain &PredictionFacet::self()
{
    return static_cast<frmMain &>(*this);
}
