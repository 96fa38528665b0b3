// The Dictionary command: the word to look up in the application in front (the word at Word's
// caret, Pages' selection or the word at its caret, or a copy of any other application's
// selection), its usage event, and the dictionary window that shows it.
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "checking/CheckCommandsFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "input/DeafKeyMonitor.h"
#include "input/InputFacet.h"
#include "partner/PartnerWindowsFacet.h"
#include "partner/frmNeridaDictionary.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"

void CheckCommandsFacet::PressDictionary()
{
    fw::guard("frmMain.PressDictionary", [&] {
        lookupWord.clear();
        // The use counts whatever follows, also when no word is found.
        fw::Dictionary screen;
        screen.setValue(
            QStringLiteral("screen"), GlobalMod::state().currentApplicationNameNotOurselves);
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("DictionaryOpened"),
            QStringLiteral("Feature"), QStringLiteral("Dictionary"), screen);

        using LectavoMod::CurrentApplications;
        const CurrentApplications app = links.input.currentApplicationType;
        if (app == CurrentApplications::Word) {
            lookupWord = links.reading.GetWord();
        } else if (app == CurrentApplications::Pages) {
            macos::NSAppleScriptMBS *library = links.pagesPowerPointBridge.lectavoPagesScript.get();
            {
                // Pages finds its selection with keystrokes.
                const DeafKeyMonitor deaf(links.input.listenForKeyPresses);
                bridges::callHandler(library, QStringLiteral("getselectiontype"), {});
            }
            lookupWord = bridges::libraryProperty(library, QStringLiteral("strtext"));
            if (lookupWord == QLatin1String("@noselection@"))
                lookupWord = links.pagesReadingCursor.PagesGetWord(-1, true);
        } else {
            if (links.input.lectavoHasFocus)
                links.readingClipboard.PressCommandTab();
            copiedText = links.readingClipboard.PressCopyKeepingClipboard();
            lookupWord = copiedText;
        }

        if (App::shared().mainStatusItem)
            GlobalMod::GiveOurselvesFocus();
        if (links.partnerWindows.frmNeridaDictionaryShown)
            frmNeridaDictionary::LookupDefinition(lookupWord);
        else
            frmNeridaDictionary::Show();
    });
}
