// The marking of the checked word in Word and Pages, and the colours it is made in.
//
// A Word mark is made only by a handler of the Word library, which records how many undo steps
// it made and what the document was then; taking it off undoes exactly those steps while the
// document is as the mark left it, and otherwise puts the recorded colour back. So unmarking
// never undoes an edit the user made meanwhile, and unmarking twice is harmless. In Pages the
// word's recorded colour is written back over it.
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/SpellingModParts.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"

namespace SpellingMod {

using LectavoMod::CurrentApplications;

void HighlightCurrentWord()
{
    sessionCalls.append(QStringLiteral("HighlightCurrentWord"));
    fw::guard("SpellingMod.HighlightCurrentWord", [&] {
        frmMain &m = facets::mainWindow();
        if (currentAppFocused == CurrentApplications::Word) {
            // The library holds each handler only under these same conditions.
            if (facets::settingsTabs(m).tabHighlightShowing)
                bridges::callHandler(facets::wordBridge(m).lectavoWordScript.get(),
                    QStringLiteral("colourword"), {});
            else if (facets::settingsTabs(m).tabCheckShowing
                && facets::settingsTabs(m).tabCheckHomophonesShowing
                && facets::checkControls(m).lblHomophoneExample.Visible())
                bridges::callHandler(facets::wordBridge(m).lectavoWordScript.get(),
                    QStringLiteral("colourhomophoneword"), {});
        } else if (currentAppFocused == CurrentApplications::Pages) {
            facets::pagesReadingCursor(m).PagesColourWord(
                facets::pagesReadingCursor(m).pages_currentwordindex);
        }
    });
}

void UnhighlightCurrentWord()
{
    sessionCalls.append(QStringLiteral("UnhighlightCurrentWord"));
    fw::guard("SpellingMod.UnhighlightCurrentWord", [&] {
        GlobalMod::DebugPrint(QStringLiteral("SpellingMod.UnhighlightCurrentWord"));
        frmMain &m = facets::mainWindow();
        if (currentAppFocused == CurrentApplications::Word) {
            bridges::callHandler(facets::wordBridge(m).lectavoWordScript.get(),
                QStringLiteral("undolasthighlightsetstart"), {});
        } else if (currentAppFocused == CurrentApplications::Pages) {
            const fw::Color c = facets::pagesReadingCursor(m).pages_originalwordcolour;
            const auto unmark = [&](std::int64_t number) {
                bridges::callHandler(facets::pagesPowerPointBridge(m).lectavoPagesScript.get(),
                    QStringLiteral("unhighlightword"),
                    { bridges::intArgument(number), bridges::intArgument(c.Red() * 257),
                        bridges::intArgument(c.Green() * 257),
                        bridges::intArgument(c.Blue() * 257) });
            };
            unmark(facets::pagesReadingCursor(m).pages_currentwordindex);
            // The neighbour of a compound error takes the word's colour too.
            if (wordAndNextIsCompWord)
                unmark(facets::pagesReadingCursor(m).pages_currentwordindex + 1);
            else if (wordAndPrevIsCompWord)
                unmark(facets::pagesReadingCursor(m).pages_currentwordindex - 1);
        }
    });
}

fw::Color GetSpellingFontColour()
{
    return fw::guard(
        "SpellingMod.GetSpellingFontColour",
        [&] {
            const frmMain &m = facets::mainWindow();
            // Editions without the highlight settings mark in the homophone colour.
            return facets::settingsTabs(m).tabHighlightShowing
                ? facets::highlightControls(m).lblHighlightExample.TextColor().value()
                : facets::checkControls(m).lblHomophoneExample.TextColor().value();
        },
        fw::Color::RGB(0, 0, 255));
}

fw::Color GetSpellingHighlightColour()
{
    return fw::guard(
        "SpellingMod.GetSpellingHighlightColour",
        [&] {
            const frmMain &m = facets::mainWindow();
            return facets::settingsTabs(m).tabHighlightShowing
                ? facets::highlightControls(m).rctTextColour.FillColor().value()
                : fw::Color::White();
        },
        fw::Color::White());
}

}  // namespace SpellingMod
