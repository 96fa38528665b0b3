// The main window and the program's central object: a small floating window whose face is
// the toolbar. It is composed of one facet per subsystem; each facet owns its methods and the
// stored properties its subsystem owns, and reaches the rest of the window through self().
#pragma once

#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutFacet.h"
#include "platform/framework/DesktopWindow.h"
#include "reading/PronunciationFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SegmentationFacet.h"
#include "reading/VoiceSelectionFacet.h"

class frmMain : public fw::DesktopWindow,
                public LaunchFacet,
                public LayoutFacet,
                public InputFacet,
                public VoiceSelectionFacet,
                public ReadingFacet,
                public SegmentationFacet,
                public PronunciationFacet,
                public GlobalMod::FolderRoutinesFacet
{
public:
    frmMain();
    ~frmMain() override;

    // The one main window, owned by App.
    static frmMain &shared();

protected:
    void Opening() override;
    void Closing() override;
};
