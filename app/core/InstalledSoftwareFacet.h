// What is installed on this machine that the program works with: the office applications and
// the maker's PDF reader it finds at start-up, asking other applications to quit, and the older
// voices that no longer work. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

class frmMain;

class SettingsLoadingFacet;
class VoiceSelectionFacet;

namespace fw {
class DesktopWindow;
}  // namespace fw

class InstalledSoftwareFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        SettingsLoadingFacet &settingsLoading;
        VoiceSelectionFacet &voiceSelection;
        fw::DesktopWindow &window;
    };

    // Whether the start-up asks about older voices that no longer work (off in this build; the
    // stored answer is still honoured). Tests turn it on.
    bool askLegacyVoices = false;
    // The maker's PDF reading application Folivo; the scan-result options use it.
    fw::FolderItem folivoFile;
    bool pagesExists = false;  // Pages is installed
    double pagesVersion = 0.0;  // version number of Pages
    bool wordExists = false;  // Microsoft Word is installed (its version: wordVersion)

    // Asks the application of that name in the applications folder to quit (SIGTERM to the
    // processes of its bundle); nothing when it is not there or not running.
    void QuitAppCalled(const QString &name);
    // Asks every process of the application the item names to quit (SIGTERM, never a kill): its
    // bundle, desktop entry or own installed folder (core/QuitList.h). An item that names no
    // application, a system folder among them, is logged and ends nothing.
    void KillProcess(const fw::FolderItem &bundle);
    // The native path of the installed application with that bundle identifier, or "".
    QString GetAppPath(const QString &bundleIdentifier);
    // Older voices that no longer work are installed in the maker's voice folder: older Cerence
    // voices without current ones, or (Swedish interface) older Acapela voices without new ones.
    static bool OlderVoicesInstalled();
    // The start-up section that offers to remove them (with askLegacyVoices).
    void askAboutOlderVoices();
    // Finds an application for the start-up: where it is, whether it exists and its version,
    // each logged under its own line.
    void findApplication(const QString &name, const QString &bundleIdentifier,
        fw::FolderItem &location, bool &exists, double &version, const char *existsLog,
        const char *locationLog);

protected:
    explicit InstalledSoftwareFacet(const Links &uses)
        : links(uses)
    { }
    ~InstalledSoftwareFacet() = default;

private:
    frmMain &self();
    Links links;
};

namespace facets {
// The InstalledSoftwareFacet of the one main window, or of w (for code outside the facets).
InstalledSoftwareFacet &installedSoftware();
InstalledSoftwareFacet &installedSoftware(frmMain &w);
const InstalledSoftwareFacet &installedSoftware(const frmMain &w);
}  // namespace facets
