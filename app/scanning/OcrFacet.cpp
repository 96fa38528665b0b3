#include "scanning/OcrFacet.h"

#include "mainwindow/frmMain.h"

frmMain &OcrFacet::self()
{
    return static_cast<frmMain &>(*this);
}
