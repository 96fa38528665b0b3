#include "checking/CheckWindowFacet.h"

#include "checking/frmCheck.h"
#include "core/FrontApplication.h"
#include "core/GlobalMod.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/Text.h"
#include "platform/framework/WindowInstance.h"
#include "reading/ReadingClipboardFacet.h"

namespace {
// How long an application is given to come to the front, to take the keyboard once in front,
// and to ask for the pasted text (a busy machine was seen to take over a second); and how long
// it is given to finish reading it once it has asked.
constexpr int switchWaitMs = 2000;
constexpr int reactivateMs = 500;
constexpr int focusSettleMs = 200;
constexpr int pasteReadMs = 5000;
constexpr int pasteFinishMs = 300;
}  // namespace

bool CheckWindowFacet::PasteThisText(const QString &text, bool switchFirst, const QString &target,
    const std::function<bool()> &selectionHolds)
{
    return fw::guard("frmMain.PasteThisText", [&] {
        if (switchFirst)
            links.readingClipboard.PressCommandTab();
        // The window manager reports the switch before the application has the keyboard: the
        // paste waits for both, then gives the application a moment.
        for (int waited = 0; waited < switchWaitMs && !GlobalMod::KeyboardIsWith(target);
             waited += 50) {
            // The program's own window can take the activation back as a dialog over it
            // closes: the application is asked for again.
            if (waited > 0 && waited % reactivateMs == 0)
                GlobalMod::ActivateApplication(target);
            fw::doEventsFor(50);
        }
        if (GlobalMod::KeyboardIsWith(target))
            fw::doEventsFor(focusSettleMs);
        // A paste into whatever happens to be in front, or has the keyboard, would put the
        // user's text into the wrong document.
        if (!GlobalMod::KeyboardIsWith(target)) {
            GlobalMod::DebugPrint(QStringLiteral("frmMain.PasteThisText Error (1): ") + target
                + QStringLiteral(" is not in front with the keyboard; nothing pasted"));
            return false;
        }
        // The user may have clicked into the document meanwhile: a paste at the caret would
        // put the whole text in a second time.
        if (selectionHolds && !selectionHolds()) {
            GlobalMod::DebugPrint(QStringLiteral("frmMain.PasteThisText Error (3): ") + target
                + QStringLiteral(" no longer has the checked text selected; nothing pasted"));
            return false;
        }
        const ReadingClipboardFacet::ClipboardContents saved
            = ReadingClipboardFacet::SaveClipboard();
        struct GiveBack
        {
            const ReadingClipboardFacet::ClipboardContents &saved;
            bool give = true;
            ~GiveBack()
            {
                if (give)
                    ReadingClipboardFacet::RestoreClipboard(saved);
            }
        } giveBack { saved };
        {
            fw::Clipboard board;
            board.setText(text);
            board.Close();
        }
        const std::uint64_t readsBefore = fw::Clipboard::ReadsOfOwnContents();
        links.readingClipboard.PressPaste();
        // The application reads the clipboard once it has taken the keystroke, and asks us
        // for it through the event loop: the user's clipboard comes back only after that.
        for (int waited = 0;
             waited < pasteReadMs && fw::Clipboard::ReadsOfOwnContents() == readsBefore;
             waited += 50)
            fw::doEventsFor(50);
        if (fw::Clipboard::ReadsOfOwnContents() == readsBefore) {
            // Never asked for: the paste did not arrive. The text stays on the clipboard, where
            // a late paste still finds it and the user can paste it.
            giveBack.give = false;
            GlobalMod::DebugPrint(QStringLiteral("frmMain.PasteThisText Error (2): ") + target
                + QStringLiteral(" did not take the pasted text"));
            return false;
        }
        fw::doEventsFor(pasteFinishMs);
        return true;
    });
}

namespace frmCheck {

Window *existing()
{
    return fw::WindowInstance<Window>::existing();
}

void Show()
{
    using namespace SpellingMod;
    Showing showing;
    showing.mode = currentCheckMode;
    showing.isDuplicate = isDuplicateError;
    showing.contextpreword = contextpreword;
    showing.contextpostword = contextpostword;
    if (currentCheckItem) {
        showing.word = currentCheckItem->word;
        showing.isSpelling = currentCheckItem->isSpelling;
        showing.isHomophone = currentCheckItem->isHomophone;
        showing.hasMeaning = currentCheckItem->hasMeaning;
        showing.alternativesSp = currentCheckItem->alternativesSp;
        showing.alternativesHp = currentCheckItem->alternativesHp;
        showing.alternativesDict = currentCheckItem->alternativesDict;
    }
    showings.push_back(showing);
    // Each problem word gets a newly made window: the one on screen goes first (its closing
    // keeps its place for the next), and the session is still showing a word.
    if (Window *open = existing()) {
        open->Close();
        checkingAWord = true;
    }
    Window &w = fw::WindowInstance<Window>::get();
    // An opening that failed part way leaves no stuck state behind: the lists' handlers and
    // the next word's window wait for checkLoading to clear.
    checkLoading = false;
    if (!w.isClosed() && !w.Visible())
        w.Show();
}

void Close()
{
    Window *open = existing();
    if (!open)
        return;
    ++closings;
    open->Close();
}

void reset()
{
    fw::WindowInstance<Window>::reset();
    showings.clear();
    closings = 0;
}

}  // namespace frmCheck
