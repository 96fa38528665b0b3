#include "checking/WordLookupFacet.h"

#include "mainwindow/frmMain.h"

frmMain &WordLookupFacet::self()
{
    return static_cast<frmMain &>(*this);
}
