#include "partner/PartnerWindowsFacet.h"

#include "mainwindow/frmMain.h"

frmMain &PartnerWindowsFacet::self()
{
    return static_cast<frmMain &>(*this);
}
