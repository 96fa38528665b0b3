#include "checking/CheckWindowFacet.h"

#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "platform/macos/ProcessMBS.h"

frmMain &CheckWindowFacet::self()
{
    return static_cast<frmMain &>(*this);
}

bool CheckWindowFacet::PasteThisText(const QString &text, bool switchFirst, const QString &target)
{
    frmMain &w = self();
    return fw::guard("frmMain.PasteThisText", [&] {
        if (switchFirst)
            w.PressCommandTab();
        // A paste into whatever happens to be in front would put the user's text into the
        // wrong document.
        macos::ProcessMBS front;
        if (!front.GetFrontProcess() || !fw::textEquals(front.Name(), target)) {
            GlobalMod::DebugPrint(QStringLiteral("frmMain.PasteThisText Error (1): ") + target
                + QStringLiteral(" is not in front; nothing pasted"));
            return false;
        }
        const ReadingFacet::ClipboardContents saved = ReadingFacet::SaveClipboard();
        struct GiveBack
        {
            const ReadingFacet::ClipboardContents &saved;
            ~GiveBack() { ReadingFacet::RestoreClipboard(saved); }
        } giveBack { saved };
        {
            fw::Clipboard board;
            board.setText(text);
            board.Close();
        }
        w.PressPaste();
        return true;
    });
}

namespace frmCheck {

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
        showing.alternativesSp = currentCheckItem->alternativesSp;
        showing.alternativesHp = currentCheckItem->alternativesHp;
    }
    showings.push_back(showing);
    GlobalMod::DebugPrint(QStringLiteral("frmCheck shown: ") + showing.word);
    frmCheckShowing = true;
    checkLoading = false;
}

void Close()
{
    if (!SpellingMod::frmCheckShowing)
        return;
    GlobalMod::DebugPrint(QStringLiteral("Closing Check window"));
    ++closings;
    SpellingMod::frmCheckShowing = false;
    SpellingMod::checkingAWord = false;
}

void reset()
{
    showings.clear();
    closings = 0;
}

}  // namespace frmCheck
