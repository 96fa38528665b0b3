// What the prediction window's tests share: a started program of the edition that has word
// prediction, with the window's remembered bounds, the displays' total width and the
// prediction colours set as a case needs them, and the window made and launched on the test's
// clock.
#pragma once

#include "app/support/AppFixture.h"
#include "core/LaunchFacet.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Screens.h"
#include "platform/macos/AccessibilityFake.h"
#include "prediction/PredictionFacet.h"
#include "prediction/frmPrediction.h"

#include <gtest/gtest.h>

namespace predictionwindowtest {

// Colours no default has, so that a case sees which pair a row took.
constexpr fw::Color kLightText = fw::Color::RGB(10, 20, 30);
constexpr fw::Color kLightBack = fw::Color::RGB(250, 240, 200);
constexpr fw::Color kDarkText = fw::Color::RGB(220, 230, 240);
constexpr fw::Color kDarkBack = fw::Color::RGB(40, 30, 60);

class PredictionWindowTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        App::Options options;
        options.edition = LectavoType::Main;
        options.stage = 0;  // a development build logs its notes too
        startApp(options);
        frmMain &m = main();
        // The program's own start-up is not run: it would read the settings over the values
        // below. The cases that need it run it themselves.
        facets::launch(m).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        facets::launch(m).loading = false;
        facets::predictionSettings(m).frmPredictLeft = 300;
        facets::predictionSettings(m).frmPredictTop = 200;
        facets::predictionSettings(m).frmPredictWidth = 220;
        facets::predictionSettings(m).frmPredictHeight = 220;
        facets::prediction(m).screenWidth = 1920;
        facets::prediction(m).currentScreenCount = fw::DesktopDisplay::DisplayCount();
        facets::predictionSettings(m).predictionForegroundColour = kLightText;
        facets::predictionSettings(m).predictionBackgroundColour = kLightBack;
        facets::predictionSettings(m).predictionForegroundColourDM = kDarkText;
        facets::predictionSettings(m).predictionBackgroundColourDM = kDarkBack;
        // No caret of another application is known unless a case tells one: the desktop's
        // accessibility bus, where the tests run in a session, must not move the window.
        macos::AccessibilityMBS::setBackendForTesting(std::make_shared<macos::FakeAccessibility>());
    }

    void TearDown() override
    {
        fw::setDarkModeOverride(std::nullopt);
        frmPrediction::reset();
        AppTest::TearDown();
    }

    // The window, made now, with its launch timer's action run.
    frmPrediction &launched()
    {
        frmPrediction &w = frmPrediction::get();
        clock().advance(frmPrediction::kLaunchPeriod);
        EXPECT_FALSE(w.loading);
        return w;
    }
};

}  // namespace predictionwindowtest
