#include "extras/ExtrasFacet.h"

#include "mainwindow/frmMain.h"

frmMain &ExtrasFacet::self()
{
    return static_cast<frmMain &>(*this);
}
