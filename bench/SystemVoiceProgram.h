// The program made in the benchmark's own process, as the start-up leaves it, speaking with the
// system voice; its launch timer is off, since the start-up is not what these benchmarks time.
#pragma once

#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutWindow.h"
#include "platform/macos/SpeechSynthesizerMBS.h"
#include "reading/EngineClasses.h"
#include "reading/VoiceSelectionFacet.h"

#include <memory>

struct SystemVoiceProgram
{
    SystemVoiceProgram()
    {
        GlobalMod::resetState();
        app = std::make_unique<App>();
        app->Start();
        frmMain &w = app->mainWindow();
        // Left on, the launch timer would run the whole start-up inside the first iteration
        // that pumps past its second.
        facets::launch(w).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        auto voice = std::make_shared<TTSVoice>();
        voice->voiceType = VoiceTypes::System;
        facets::voiceSelection(w).currentVoice = voice;
        facets::voiceSelection(w).nssp = std::make_shared<MyNSSpeechSynthesizerMBS>();
    }
    ~SystemVoiceProgram()
    {
        facets::voiceSelection(app->mainWindow()).nssp.reset();
        app.reset();
    }
    SystemVoiceProgram(const SystemVoiceProgram &) = delete;
    SystemVoiceProgram &operator=(const SystemVoiceProgram &) = delete;

    std::unique_ptr<App> app;
};
