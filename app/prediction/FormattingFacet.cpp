#include "prediction/FormattingFacet.h"

#include "mainwindow/frmMain.h"

frmMain &FormattingFacet::self()
{
    return static_cast<frmMain &>(*this);
}
