// The application object's desktop events: documents opened with the program, and the switch
// between light and dark appearance.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/ShellCommands.h"
#include "extras/ExtrasFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Guard.h"
#include "platform/macos/Workspace.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionWindowFacet.h"
#include "reading/ToolbarFacet.h"
#include "scanning/OcravoMod.h"

#include <QUrl>

void App::DocumentOpened(const fw::FolderItem &file)
{
    fw::guard("App.DocumentOpened", [&] {
        if (!facets::launch(mainWindow()).programLoaded) {
            // Waiting here in a nested event loop would never end when the start-up does not
            // finish (a relaunch, a failed section): the readiness step hands the document on.
            pendingDocuments_.push_back(file);
            return;
        }
        handleOpenedDocument(file, false);
    });
}

void App::openPendingDocuments()
{
    std::vector<fw::FolderItem> documents;
    documents.swap(pendingDocuments_);
    bool quit = false;
    for (const fw::FolderItem &file : documents)
        fw::guard("App.DocumentOpened", [&] {
            // Each of these arrived before the start-up had finished: it started the program.
            if (handleOpenedDocument(file, true))
                quit = true;
        });
    if (quit)
        commands().Quit(0);
}

bool App::handleOpenedDocument(const fw::FolderItem &file, bool startedByDocument)
{
    const bool scans = currentTarget == LectavoType::Main || currentTarget == LectavoType::Nerida;
    if (scans && OcravoMod::state().scanningAvailable) {
        const ShellCommands::ScanOptions options = commands().scanOptions();
        commands().ShowSaveScanFromFile(file, options.openResult, options.openInDefaultApp);
        return false;
    }
    // Encoded, so that a name with a space or a "#" is an address and names the same file.
    macos::Workspace::openURL(QUrl::fromLocalFile(file.NativePath()).toString(QUrl::FullyEncoded));
    return startedByDocument;
}

void App::AppearanceChanged()
{
    fw::guard("App.AppearanceChanged", [&] {
        frmMain &w = mainWindow();
        // The prediction window's pictures are inverted in the dark.
        facets::prediction(w).wordPictures.clear();
        GlobalMod::QueryRowColours();
        facets::toolbar(w).RefreshToolbarIcons();
        facets::extras(w).LoadExtrasMenus();
        const bool dark = fw::isDarkMode();
        if (facets::settingsTabs(w).tabPredictWindowShowing) {
            facets::predictControls(w).lblPredictExample.setTextColor(dark
                    ? facets::predictionSettings(w).predictionForegroundColourDM
                    : facets::predictionSettings(w).predictionForegroundColour);
            facets::predictControls(w).rctPredictColour.setFillColor(dark
                    ? facets::predictionSettings(w).predictionBackgroundColourDM
                    : facets::predictionSettings(w).predictionBackgroundColour);
            facets::predictionWindow(w).predictionColourChanged = true;
        }
        if (dark && facets::languages(w).languageButton) {
            // The window cannot drop a control: the old button is hidden for good and a new
            // one takes its place.
            facets::languages(w).languageButton->setHidden(true);
            facets::languages(w).languageButton.reset();
            facets::languages(w).ConfigureLanguageButton();
        }
    });
}
