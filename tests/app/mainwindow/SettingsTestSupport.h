// The fixture of the settings storing tests: an App of the chosen edition and build for each
// case, module state at its defaults, and short ways to read files and folders.
#pragma once

#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/Localization.h"
#include "platform/framework/Menu.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "scanning/OcravoMod.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace settingstest {

class SettingsTest : public apptest::AppTest
{
protected:
    void TearDown() override
    {
        stopApp();
        AppTest::TearDown();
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
        AppTest::startApp(options);
        // The cases call the settings routines themselves; the start-up does not run.
        facets::launch(main()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
    }
    // The same, with the application's store in the test's Preferences folder.
    void startStoreApp(LectavoType edition = LectavoType::Main, const QString &interface = "en-GB")
    {
        startApp(edition, interface);
        macos::NSUserDefaultsMBS::resetAll();
        // A new store each time: no file of an earlier case.
        for (const char *domain : { "com.vantrasoftware.Lectavo", "com.vantrasoftware.Ocravo" })
            QFile::remove(fw::SpecialFolder::Preferences().NativePath() + u'/' + domain + ".plist");
        macos::NSUserDefaultsMBS::setStandardIdentifier(GlobalMod::state().appID);
        facets::settingsLoading(main()).userPrefs
            = macos::NSUserDefaultsMBS::standardUserDefaults();
    }
    // What the store's file holds, read as a program starting anew would: nothing registered.
    // The App's store object is stale afterwards.
    QVariantMap storedOnDisk()
    {
        macos::NSUserDefaultsMBS::resetAll();
        return macos::NSUserDefaultsMBS::forDomain(GlobalMod::state().appID)
            ->dictionaryRepresentation();
    }
    // The Dictate item of the program's menu bar shown or hidden; a bar and an item are made
    // when the window has none.
    void setDictateMenuVisible(bool visible)
    {
        fw::DesktopMenuBar *bar = GlobalMod::programMenuBar();
        if (!bar) {
            ownMenuBar = std::make_unique<fw::DesktopMenuBar>();
            facets::window(main()).setMenuBar(ownMenuBar.get());
            bar = ownMenuBar.get();
        }
        fw::DesktopMenuItem *item = bar->FindItem(QStringLiteral("mnuDictate"));
        if (!item) {
            auto made = std::make_unique<fw::DesktopMenuItem>(QStringLiteral("Dictate"));
            made->setName(QStringLiteral("mnuDictate"));
            item = &bar->AddMenu(std::move(made));
        }
        item->setVisible(visible);
    }
    void stopApp()
    {
        app.reset();
        ownMenuBar.reset();
        GlobalMod::resetState();
        OcravoMod::resetState();
    }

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

    std::unique_ptr<fw::DesktopMenuBar> ownMenuBar;
};

}  // namespace settingstest
