#include "scanning/ScreenshotReaderFacet.h"

#include "mainwindow/frmMain.h"

frmMain &ScreenshotReaderFacet::self()
{
    return static_cast<frmMain &>(*this);
}
