// Speaking the Calculator's result, and the pop-up message of the main window.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "input/SpeechOptionsFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"

void SpeechOptionsFacet::GetCalcResult()
{
    fw::guard("frmMain.GetCalcResult", [&] {
        // The copy of the display goes through the clipboard; the user's clipboard is put back.
        const QString result = links.readingClipboard.PressCopyKeepingClipboard();
        links.speaking.SpeakIt(AppTexts::strResultIs() + QLatin1Char(' ') + result,
            LectavoMod::VoiceStatus::VoiceTest, true, QStringLiteral("frmMain.GetCalcResult"));
    });
}

void SpeechOptionsFacet::PopupMessage(const QString &message)
{
    frmMain &w = self();
    fw::guard("frmMain.PopupMessage", [&] {
        fw::MessageDialog d;
        d.IconType = fw::MessageDialog::IconTypes::Stop;
        d.ActionButton.Caption = QStringLiteral("OK");
        d.Message = message;
        if (links.window.Visible())
            d.ShowModalWithin(facets::window(w));
        else
            d.ShowModal();
    });
}
