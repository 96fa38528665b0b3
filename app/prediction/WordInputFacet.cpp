#include "prediction/WordInputFacet.h"

#include "mainwindow/frmMain.h"

frmMain &WordInputFacet::self()
{
    return static_cast<frmMain &>(*this);
}
