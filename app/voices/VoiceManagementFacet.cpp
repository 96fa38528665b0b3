#include "voices/VoiceManagementFacet.h"

#include "mainwindow/frmMain.h"

frmMain &VoiceManagementFacet::self()
{
    return static_cast<frmMain &>(*this);
}
