#include "checking/SpellCheckFacet.h"

#include "mainwindow/frmMain.h"

frmMain &SpellCheckFacet::self()
{
    return static_cast<frmMain &>(*this);
}
