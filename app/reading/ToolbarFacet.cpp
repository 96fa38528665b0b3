#include "reading/ToolbarFacet.h"

#include "mainwindow/frmMain.h"

frmMain &ToolbarFacet::self()
{
    return static_cast<frmMain &>(*this);
}
