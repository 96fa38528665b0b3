// The builders of the three handler libraries: the settings in force go into the generator,
// the new script replaces the old one before it is compiled, and the flag is set only when
// it compiles.
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/SlideItems.h"
#include "bridges/WordBridgeFacet.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/framework/Guard.h"

namespace {

// Compiles lines into slot; logs as the builder named tag does.
void buildLibrary(const char *tag, const QStringList &lines,
    std::shared_ptr<macos::NSAppleScriptMBS> &slot, bool &initialised)
{
    slot = std::make_shared<macos::NSAppleScriptMBS>(lines);
    fw::Dictionary errors;
    const QString name = QLatin1String(tag);
    if (slot->compile(errors)) {
        GlobalMod::DebugPrint(name + QStringLiteral(" Applescript compiled OK"));
        initialised = true;
        return;
    }
    // A host may leave out either entry (none is installed, or it knows no place of the fault):
    // the failure is still logged as such.
    GlobalMod::DebugPrint(name + QStringLiteral(" Applescript compiled NOT OK ")
        + errors.Lookup(QLatin1String(macos::NSAppleScriptErrorMessage), QString()).toString()
        + QStringLiteral(" range: ")
        + errors.Lookup(QLatin1String(macos::NSAppleScriptErrorRange), QString()).toString());
    GlobalMod::DebugPrint(lines.join(QLatin1Char('\n')));
}

}  // namespace

void WordBridgeFacet::InitWordAppleScript()
{
    fw::guard("frmMain.InitWordAppleScript", [&] {
        if (!links.installedSoftware.wordExists)
            return;
        const bridges::LibraryColours colours = bridges::currentLibraryColours();
        bridges::WordLibrarySettings s;
        s.wordVersion = wordVersion;
        s.readingColour = colours.readingColour;
        s.readingHighlightBackColour
            = std::int64_t(links.settingsLoading.readingHighlightBackColour);
        s.tabHighlightShowing = links.settingsTabs.tabHighlightShowing;
        s.homophoneMarking = links.settingsTabs.tabCheckShowing
            && links.settingsTabs.tabCheckHomophonesShowing && colours.homophoneExampleVisible;
        s.homophoneColour = colours.homophoneColour;
        buildLibrary("frmMain.InitWordAppleScript", bridges::wordLibrarySource(s),
            lectavoWordScript, initialisedWordScript);
    });
}

void PagesPowerPointBridgeFacet::InitPagesAppleScript()
{
    fw::guard("frmMain.InitPagesAppleScript", [&] {
        if (!links.installedSoftware.pagesExists)
            return;
        const bridges::LibraryColours colours = bridges::currentLibraryColours();
        bridges::PagesLibrarySettings s;
        s.readingColour = colours.readingColour;
        s.homophoneMarking = links.settingsTabs.tabCheckShowing
            && links.settingsTabs.tabCheckHomophonesShowing && colours.homophoneExampleVisible;
        s.homophoneColour = colours.homophoneColour;
        buildLibrary("frmMain.InitPagesAppleScript", bridges::pagesLibrarySource(s),
            lectavoPagesScript, initialisedPagesScript);
    });
}

void PagesPowerPointBridgeFacet::InitPointPointAppleScript()
{
    fw::guard("frmMain.InitPointPointAppleScript", [&] {
        if (!links.installedSoftware.wordExists)
            return;
        bridges::PowerPointLibrarySettings s;
        s.readingColour = bridges::currentLibraryColours().readingColour;
        s.tabHighlightShowing = links.settingsTabs.tabHighlightShowing;
        buildLibrary("frmMain.InitPointPointAppleScript", bridges::powerPointLibrarySource(s),
            lectavoPowerpointScript, initialisedPowerPointScript);
    });
}

void PagesPowerPointBridgeFacet::SetupPowerPointSlideInfo()
{
    bridges::SetupPowerPointSlideInfo(
        lectavoPowerpointScript.get(), pptItemArray, pptCurrentItemIndex, pptCurrentWordNumber);
}

QString PagesPowerPointBridgeFacet::GetAllTextEditText()
{
    return bridges::GetAllTextEditText();
}
