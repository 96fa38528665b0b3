// The Word bridge: the generated handler library for Microsoft Word and the calls into it.
// Only the stored state so far; main thread only.
#pragma once

#include <memory>

class frmMain;

namespace macos {
class NSAppleScriptMBS;
}  // namespace macos

class InstalledSoftwareFacet;
class SettingsLoadingFacet;
class SettingsTabsFacet;

class WordBridgeFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        InstalledSoftwareFacet &installedSoftware;
        SettingsLoadingFacet &settingsLoading;
        SettingsTabsFacet &settingsTabs;
    };

    bool initialisedWordScript = false;  // the Word handler library is compiled
    // The compiled Word handler library.
    std::shared_ptr<macos::NSAppleScriptMBS> lectavoWordScript;
    // LectavoMod.wordVersion: Word's version as found by the launch (0 until then, and when
    // it cannot be read); the one value the launch writes and the Word library reads.
    double wordVersion = 0.0;

    // Builds the Word handler library from the settings in force and compiles it into
    // lectavoWordScript; initialisedWordScript once it compiles. Nothing without Word.
    void InitWordAppleScript();

protected:
    explicit WordBridgeFacet(const Links &uses)
        : links(uses)
    { }
    ~WordBridgeFacet() = default;

private:
    frmMain &self();
    Links links;
};

namespace facets {
// The WordBridgeFacet of the one main window, or of w (for code outside the facets).
WordBridgeFacet &wordBridge();
WordBridgeFacet &wordBridge(frmMain &w);
const WordBridgeFacet &wordBridge(const frmMain &w);
}  // namespace facets
