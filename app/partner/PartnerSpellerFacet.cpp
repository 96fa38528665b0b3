#include "partner/PartnerSpellerFacet.h"

#include "mainwindow/frmMain.h"

frmMain &PartnerSpellerFacet::self()
{
    return static_cast<frmMain &>(*this);
}
