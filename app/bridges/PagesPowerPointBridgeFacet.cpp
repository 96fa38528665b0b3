#include "bridges/PagesPowerPointBridgeFacet.h"

#include "mainwindow/frmMain.h"

frmMain &PagesPowerPointBridgeFacet::self()
{
    return static_cast<frmMain &>(*this);
}
