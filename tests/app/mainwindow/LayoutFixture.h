// The fixture of the main window's layout tests: a fresh App of a chosen edition, started, so
// that its main window exists with every control and nothing loaded yet; English (UK) texts
// unless a test asks for another interface language before it starts the App.
#pragma once

#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Localization.h"
#include "support/Fixture.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace layouttest {

// Failure messages show texts as texts.
inline std::string text(const QString &s)
{
    return s.toStdString();
}

class LayoutTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        // Texts measure the same on every machine unless a test asks for the real fonts.
        fw::TextMetrics::setFixed(true);
    }
    void TearDown() override
    {
        fw::TextMetrics::setFixed(false);
        app.reset();
        GlobalMod::resetState();
        fw::setInterfaceLanguage({});
        LectavoTest::TearDown();
    }

    // Starts the program's App as edition, its texts in language.
    void start(LectavoType edition = static_cast<LectavoType>(LECTAVO_EDITION),
        const QString &language = QStringLiteral("en-GB"))
    {
        fw::setInterfaceLanguage(language);
        App::Options options;
        options.edition = edition;
        app = std::make_unique<App>(options);
        app->Start();
    }

    frmMain &main() { return app->mainWindow(); }

    std::unique_ptr<App> app;
};

}  // namespace layouttest
