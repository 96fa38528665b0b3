// The marking of the checked word in Word and Pages, and the colours it is made in.
//
// A Word mark is made only by a handler of the Word library, which records how many undo steps
// it made and what the document was then; taking it off undoes exactly those steps while the
// document is as the mark left it, and otherwise puts the recorded colour back. So unmarking
// never undoes an edit the user made meanwhile, and unmarking twice is harmless. In Pages the
// word's recorded colour is written back over it.
#include "bridges/HandlerLibraries.h"
#include "checking/SpellingModParts.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"

namespace SpellingMod {

using LectavoMod::CurrentApplications;

void HighlightCurrentWord()
{
    sessionCalls.append(QStringLiteral("HighlightCurrentWord"));
    fw::guard("SpellingMod.HighlightCurrentWord", [&] {
        frmMain &m = frmMain::shared();
        if (currentAppFocused == CurrentApplications::Word) {
            // The library holds each handler only under these same conditions.
            if (m.tabHighlightShowing)
                bridges::callHandler(m.lectavoWordScript.get(), QStringLiteral("colourword"), {});
            else if (m.tabCheckShowing && m.tabCheckHomophonesShowing
                && m.lblHomophoneExample.Visible())
                bridges::callHandler(
                    m.lectavoWordScript.get(), QStringLiteral("colourhomophoneword"), {});
        } else if (currentAppFocused == CurrentApplications::Pages) {
            m.PagesColourWord(m.pages_currentwordindex);
        }
    });
}

void UnhighlightCurrentWord()
{
    sessionCalls.append(QStringLiteral("UnhighlightCurrentWord"));
    fw::guard("SpellingMod.UnhighlightCurrentWord", [&] {
        GlobalMod::DebugPrint(QStringLiteral("SpellingMod.UnhighlightCurrentWord"));
        frmMain &m = frmMain::shared();
        if (currentAppFocused == CurrentApplications::Word) {
            bridges::callHandler(
                m.lectavoWordScript.get(), QStringLiteral("undolasthighlightsetstart"), {});
        } else if (currentAppFocused == CurrentApplications::Pages) {
            const fw::Color c = m.pages_originalwordcolour;
            const auto unmark = [&](std::int64_t number) {
                bridges::callHandler(m.lectavoPagesScript.get(), QStringLiteral("unhighlightword"),
                    { bridges::intArgument(number), bridges::intArgument(c.Red() * 257),
                        bridges::intArgument(c.Green() * 257),
                        bridges::intArgument(c.Blue() * 257) });
            };
            unmark(m.pages_currentwordindex);
            // The neighbour of a compound error takes the word's colour too.
            if (wordAndNextIsCompWord)
                unmark(m.pages_currentwordindex + 1);
            else if (wordAndPrevIsCompWord)
                unmark(m.pages_currentwordindex - 1);
        }
    });
}

fw::Color GetSpellingFontColour()
{
    return fw::guard(
        "SpellingMod.GetSpellingFontColour",
        [&] {
            const frmMain &m = frmMain::shared();
            // Editions without the highlight settings mark in the homophone colour.
            return m.tabHighlightShowing ? m.lblHighlightExample.TextColor().value()
                                         : m.lblHomophoneExample.TextColor().value();
        },
        fw::Color::RGB(0, 0, 255));
}

fw::Color GetSpellingHighlightColour()
{
    return fw::guard(
        "SpellingMod.GetSpellingHighlightColour",
        [&] {
            const frmMain &m = frmMain::shared();
            return m.tabHighlightShowing ? m.rctTextColour.FillColor().value() : fw::Color::White();
        },
        fw::Color::White());
}

}  // namespace SpellingMod
