#include "input/SpeechOptionsFacet.h"

#include "mainwindow/frmMain.h"

frmMain &SpeechOptionsFacet::self()
{
    return static_cast<frmMain &>(*this);
}
