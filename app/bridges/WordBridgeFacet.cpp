#include "bridges/WordBridgeFacet.h"

#include "mainwindow/frmMain.h"

frmMain &WordBridgeFacet::self()
{
    return static_cast<frmMain &>(*this);
}
