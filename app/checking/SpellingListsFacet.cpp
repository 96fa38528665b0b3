#include "checking/SpellingListsFacet.h"

#include "mainwindow/frmMain.h"

frmMain &SpellingListsFacet::self()
{
    return static_cast<frmMain &>(*this);
}
