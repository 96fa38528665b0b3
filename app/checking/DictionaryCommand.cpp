// The Dictionary command: the word to look up in the application in front (the word at Word's
// caret, Pages' selection or the word at its caret, or a copy of any other application's
// selection), its usage event, and the dictionary window that shows it.
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/HandlerLibraries.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "input/DeafKeyMonitor.h"
#include "mainwindow/frmMain.h"
#include "partner/frmNeridaDictionary.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"

void SpellingListsFacet::PressDictionary()
{
    fw::guard("frmMain.PressDictionary", [&] {
        frmMain &w = self();
        lookupWord.clear();
        // The use counts whatever follows, also when no word is found.
        fw::Dictionary screen;
        screen.setValue(
            QStringLiteral("screen"), GlobalMod::state().currentApplicationNameNotOurselves);
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("DictionaryOpened"),
            QStringLiteral("Feature"), QStringLiteral("Dictionary"), screen);

        using LectavoMod::CurrentApplications;
        const CurrentApplications app = w.currentApplicationType;
        if (app == CurrentApplications::Word) {
            lookupWord = w.GetWord();
        } else if (app == CurrentApplications::Pages) {
            macos::NSAppleScriptMBS *library = w.lectavoPagesScript.get();
            {
                // Pages finds its selection with keystrokes.
                const DeafKeyMonitor deaf(w.listenForKeyPresses);
                bridges::callHandler(library, QStringLiteral("getselectiontype"), {});
            }
            lookupWord = bridges::libraryProperty(library, QStringLiteral("strtext"));
            if (lookupWord == QLatin1String("@noselection@"))
                lookupWord = w.PagesGetWord(-1, true);
        } else {
            if (w.lectavoHasFocus)
                w.PressCommandTab();
            copiedText = w.PressCopy();
            lookupWord = copiedText;
        }

        if (App::shared().mainStatusItem)
            GlobalMod::GiveOurselvesFocus();
        if (w.frmNeridaDictionaryShown)
            frmNeridaDictionary::LookupDefinition(lookupWord);
        else
            frmNeridaDictionary::Show();
    });
}
