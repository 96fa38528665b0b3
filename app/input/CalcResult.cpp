// Speaking the Calculator's result, and the pop-up message of the main window.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"

void SpeechOptionsFacet::GetCalcResult()
{
    frmMain &w = self();
    fw::guard("frmMain.GetCalcResult", [&] {
        // The copy of the display goes through the clipboard; the user's clipboard is put back.
        const ReadingFacet::ClipboardContents saved = ReadingFacet::SaveClipboard();
        const QString result = w.PressCopy();
        ReadingFacet::RestoreClipboard(saved);
        w.SpeakIt(AppTexts::strResultIs() + QLatin1Char(' ') + result,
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
        if (w.Visible())
            d.ShowModalWithin(w);
        else
            d.ShowModal();
    });
}
