#include "reading/SpeechEnginesFacet.h"

#include "mainwindow/frmMain.h"

frmMain &SpeechEnginesFacet::self()
{
    return static_cast<frmMain &>(*this);
}
