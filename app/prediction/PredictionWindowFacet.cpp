#include "prediction/PredictionWindowFacet.h"

#include "mainwindow/frmMain.h"

frmMain &PredictionWindowFacet::self()
{
    return static_cast<frmMain &>(*this);
}
