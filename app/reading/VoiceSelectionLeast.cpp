// The least of the voice selection that the settings need: the default voice of a language,
// the registered default of a profile's voice. The voice list itself comes with the voices.
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "reading/VoiceSelectionFacet.h"

QString VoiceSelectionFacet::GetDefaultVoiceFromLanguage(const QString &languageCode)
{
    return fw::guard("frmMain.GetDefaultVoiceFromLanguage", [&]() -> QString {
        const QString code = languageCode.toLower();
        if (code == u"en" || code == u"en-us")
            return QStringLiteral("Vantra Tom");
        if (code == u"sv")
            return QStringLiteral("Vantra Alva");
        if (code == u"nl")
            return QStringLiteral("Vantra Claire");
        if (code == u"it")
            return QStringLiteral("Vantra Luca");
        if (code == u"no" || code == u"nn" || code == u"nb")
            return QStringLiteral("Vantra Henrik");
        if (code == u"da")
            return QStringLiteral("Vantra Sara");
        if (code == u"fr")
            return QStringLiteral("Vantra Thomas");
        if (code == u"de")
            return QStringLiteral("Vantra Anna");
        if (code == u"es")
            return QStringLiteral("Vantra Monica");
        if (code == u"cy")
            return QStringLiteral("Gwyneth");
        // "en-gb" and every other code.
        return QStringLiteral("Vantra Daniel");
    });
}

// Until the voices come: the row the profile asks for among the rows the pop-up has.
void VoiceSelectionFacet::LoadVoices(const QString &voiceName)
{
    fw::guard("frmMain.LoadVoices", [&] {
        frmMain &window = static_cast<frmMain &>(*this);
        fw::DesktopPopupMenu &voices = window.cboVoiceName;
        if (voices.RowCount() == 0)
            return;
        int chosen = 0;
        if (!voiceName.isEmpty()) {
            for (int row = 0; row < voices.RowCount(); ++row) {
                if (fw::textBeginsWith(voices.RowTextAt(row), voiceName)) {
                    chosen = row;
                    break;
                }
            }
        }
        voices.setSelectedRowIndex(chosen);
    });
}

void VoiceSelectionFacet::SetNewVoice()
{
    fw::guard("frmMain.SetNewVoice", [&] {
        frmMain &window = static_cast<frmMain &>(*this);
        window.sldSpeed.setMinimumValue(55);
        window.sldSpeed.setMaximumValue(305);
    });
}
