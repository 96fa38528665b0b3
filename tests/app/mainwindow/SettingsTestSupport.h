// The fixture of the settings storing tests: an App of the chosen edition and build for each
// case, module state at its defaults, and short ways to read files and folders.
#pragma once

#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/Localization.h"
#include "scanning/OcravoMod.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace settingstest {

class SettingsTest : public testsupport::LectavoTest
{
protected:
    void TearDown() override
    {
        stopApp();
        fw::setWriteFaultHook(nullptr);
        fw::setInterfaceLanguage({});
        OcravoMod::resetState();
        GlobalMod::resetState();
        LectavoTest::TearDown();
    }

    // A new App and main window; the interface language is forced for the run.
    void startApp(LectavoType edition = LectavoType::Main, const QString &interface = "en-GB",
        bool usbBuild = false, int stage = App::StageFinal)
    {
        stopApp();
        fw::setInterfaceLanguage(interface);
        App::Options options;
        options.edition = edition;
        options.stage = stage;
        options.usbBuild = usbBuild;
        app = std::make_unique<App>(options);
        app->Start();
        GlobalMod::state().appID = QStringLiteral("com.vantrasoftware.Lectavo");
    }
    void stopApp()
    {
        app.reset();
        GlobalMod::resetState();
        OcravoMod::resetState();
    }
    frmMain &main() { return app->mainWindow(); }

    static QByteArray readBytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeBytes(const QString &file, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    std::unique_ptr<App> app;
};

}  // namespace settingstest
