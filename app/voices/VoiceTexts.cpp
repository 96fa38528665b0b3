#include "voices/VoiceTexts.h"

#include "core/App.h"
#include "core/AppTexts.h"

#define LECTAVO_VOICE_TEXT(ns, key, name, english)                                                 \
    QString ns::name(const QString &language)                                                      \
    {                                                                                              \
        return texts::lookup(key "." #name, english, language);                                    \
    }

LECTAVO_VOICE_TEXT(AddVoicesTexts, "frmAddVoices", strAddVoices, "Add Voices")
LECTAVO_VOICE_TEXT(AddVoicesTexts, "frmAddVoices", strDownload, "Download")
LECTAVO_VOICE_TEXT(AddVoicesTexts, "frmAddVoices", strDownloading, "Downloading %VOICENAME%")
LECTAVO_VOICE_TEXT(
    AddVoicesTexts, "frmAddVoices", strSelectVoices, "Select voices to download and install:")
LECTAVO_VOICE_TEXT(AddVoicesTexts, "frmAddVoices", strTotalSize, "Total size: 0.0MB")
LECTAVO_VOICE_TEXT(AddVoicesTexts, "frmAddVoices", strPackageRefused,
    "The voice package failed its verification and was not installed.")
LECTAVO_VOICE_TEXT(VoicesTexts, "frmVoices", strVoices, "Voices")
LECTAVO_VOICE_TEXT(VoicesTexts, "frmVoices", strInstalledVoices, "Installed voices:")
LECTAVO_VOICE_TEXT(VoicesTexts, "frmVoices", strNoInternet, "No Internet connection can be found")
LECTAVO_VOICE_TEXT(
    VoicesTexts, "frmVoices", strRemoveVoices, "Remove these voices from this computer?")
LECTAVO_VOICE_TEXT(VoicesTexts, "frmVoices", strRemove, "Remove")
LECTAVO_VOICE_TEXT(OnlineVoicesTexts, "frmOnlineVoices", strOnlineVoices, "Online Voices")
LECTAVO_VOICE_TEXT(OnlineVoicesTexts, "frmOnlineVoices", strOnlineVoicesIntro,
    "Check the voices you want to see in the main voice list:")

frmMain *voices::mainWindowIfAny()
{
    App *app = App::existing();
    return app ? &app->mainWindow() : nullptr;
}
