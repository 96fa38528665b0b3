// The Check and Homophones commands: the text of the application in front (Word's or Pages'
// selection, or a copy of any other application's), the kind of check, its usage event and
// the start of the check session.
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/SpellingMod.h"
#include "core/App.h"
#include "core/FrontApplication.h"
#include "core/GlobalMod.h"
#include "input/DeafKeyMonitor.h"
#include "input/InputFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"

namespace {

using LectavoMod::CurrentApplications;
using SpellingMod::CheckModes;

// The selected text of a document, or "@noselection@" at an insertion point.
QString selectionOf(frmMain &w, const std::shared_ptr<macos::NSAppleScriptMBS> &library)
{
    // Pages finds its selection with keystrokes.
    const DeafKeyMonitor deaf(facets::input(w).listenForKeyPresses);
    bridges::callHandler(library.get(), QStringLiteral("getselectiontype"), {});
    return bridges::libraryProperty(library.get(), QStringLiteral("strtext"));
}

}  // namespace

void CheckCommandsFacet::PressCheck(bool homophones)
{
    fw::guard("frmMain.PressCheck", [&] {
        // The profile's dictionary and its guesses load on their own threads while the
        // selection is copied (the copy's pauses); the first word's answer waits for them.
        SpellingMod::PrepareSpeller();
        frmMain &w = self();
        CurrentApplications app = links.input.currentApplicationType;
        copiedTextTooLong = false;
        if (app == CurrentApplications::Word || app == CurrentApplications::Pages) {
            const bool isWord = app == CurrentApplications::Word;
            SpellingMod::appStringFocusedWhenCheckOpened
                = isWord ? QStringLiteral("Microsoft Word") : QStringLiteral("Pages");
            const QString selected = selectionOf(w,
                isWord ? links.wordBridge.lectavoWordScript
                       : links.pagesPowerPointBridge.lectavoPagesScript);
            if (selected != QLatin1String("@noselection@")) {
                copiedText = selected;
                app = CurrentApplications::Other;
                // The corrected text replaces the selection only while the document still
                // has this text selected.
                SpellingMod::checkAnywhereSelectionHolds = [isWord, selected] {
                    frmMain &m = facets::mainWindow();
                    return selectionOf(m,
                               isWord ? facets::wordBridge(m).lectavoWordScript
                                      : facets::pagesPowerPointBridge(m).lectavoPagesScript)
                        == selected;
                };
            }
        } else {
            copyForCheck();
            app = CurrentApplications::Other;
        }
        const bool whole = app == CurrentApplications::Other;
        const CheckModes mode = whole
            ? (homophones ? CheckModes::HomophonesAll : CheckModes::SpellingAll)
            : (homophones ? CheckModes::HomophonesAtCaret : CheckModes::SpellingAtCaret);
        SpellingMod::currentCheckMode = mode;

        fw::Dictionary screen;
        screen.setValue(QStringLiteral("screen"), SpellingMod::appStringFocusedWhenCheckOpened);
        if (mode == CheckModes::HomophonesAtCaret || mode == CheckModes::HomophonesAll)
            GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("HomophoneCheckStarted"),
                QStringLiteral("Feature"), QStringLiteral("Homophones"), screen);
        else if (mode == CheckModes::SpellingAll)
            GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("SpellcheckStarted"),
                QStringLiteral("Feature"), QStringLiteral("Spellcheck"), screen);

        SpellingMod::bNeedToResetSpelling = false;
        if (App::shared().mainStatusItem)
            GlobalMod::GiveOurselvesFocus();
        SpellingMod::LaunchCheck(mode, app);
    });
}

void CheckCommandsFacet::copyForCheck()
{
    if (links.input.lectavoHasFocus)
        links.readingClipboard.PressCommandTab();
    copiedText = links.readingClipboard.PressCopyKeepingClipboard(kMostChecked, &copiedTextTooLong);
    SpellingMod::appStringFocusedWhenCheckOpened = GlobalMod::UsersApplicationName();
    SpellingMod::checkAnywhereSelectionHolds = [copied = copiedText] {
        return facets::readingClipboard().SelectedText(kMostChecked) == copied;
    };
}

void CheckCommandsFacet::PressHomophones()
{
    fw::guard("frmMain.PressHomophones", [&] {
        PressCheck(true);
    });
}
