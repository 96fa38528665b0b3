#include "mainwindow/LanguagesFacet.h"

#include "mainwindow/frmMain.h"

frmMain &LanguagesFacet::self()
{
    return static_cast<frmMain &>(*this);
}
