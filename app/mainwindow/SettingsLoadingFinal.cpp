// The last sections: the word-picture map, the scanning options, the voices
// (the profile's voice is chosen after every other setting is read) and the
// language's remaining resources.
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "checking/TranslationMod.h"
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoading.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsLoadingRules.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "reading/VoiceSelectionFacet.h"
#include "scanning/OcrFacet.h"
#include "scanning/OcravoMod.h"

namespace settingsload {

namespace {

// Carries out the end of a settings load: builds the list of word pictures, restores the scanning
// choices and folders, loads and selects the voice, and reads the language's definitions. The
// steps take stored values through the loader's reader and put the results into the window's
// facets and the shared scanning state. Their order matters: voices starts reading the definitions
// on a thread, and misc asks for them afterwards, so the pause for the voices also serves that
// reading.
constexpr Scope Top = Scope::TopLevel;

}  // namespace

void SettingsLoader::pictures()
{
    const QString name = QStringLiteral("pictures.ini");
    fw::FolderItem file = languageResources().Child(name);
    // The whole file is replaced, not merged, and just when the other folder really holds one;
    // otherwise the language's own file stands.
    if (facets::settingsLoading(m_).usePomerel
        && facets::settingsLoading(m_).pomerelFolder.Child(name).Exists())
        file = facets::settingsLoading(m_).pomerelFolder.Child(name);
    // Emptied before the test for the file, so that after a change to a language without pictures
    // the former language's entries do not remain.
    facets::predictionSettings(m_).picturesArray.clear();
    if (!file.Exists())
        return;
    GlobalMod::DebugPrint(QStringLiteral("Reading pictures file: ") + file.NativePath());
    // Most pictures are named as their word: the entry then holds one text for both.
    for (auto &[lookup, mapsTo] : parseSingleEqualsLines(readText(file))) {
        facets::predictionSettings(m_).picturesArray.push_back(
            MapItem { lookup, mapsTo == lookup ? lookup : mapsTo });
    }
}

void SettingsLoader::scanning()
{
    // The reader is an optional, so it must have been made by the opening steps before this
    // section runs.
    const SettingsReader &r = *reader_;
    if (OcravoMod::state().scanningAvailable)
        facets::ocr(m_).AddScanLanguages();
    const LectavoType edition = App::shared().currentTarget;
    if (edition == LectavoType::Main || edition == LectavoType::Nerida) {
        facets::scanControls(m_).chkViewResult.setValue(
            r.Boolean(Top, QStringLiteral("scanviewresult"), true));
        // With nothing stored the option is "vantra", which is not "default": the second button is
        // then chosen if folivoFile exists, otherwise the first. Any other unknown text goes the
        // same way.
        const QString option
            = r.Text(Top, QStringLiteral("scanviewresultoption"), QStringLiteral("vantra"));
        if (fw::textEquals(option, QStringLiteral("default")))
            facets::scanControls(m_).optOpenScan(0).setValue(true);
        else if (!facets::installedSoftware(m_).folivoFile.isNull()
            && facets::installedSoftware(m_).folivoFile.Exists())
            facets::scanControls(m_).optOpenScan(1).setValue(true);
        else
            facets::scanControls(m_).optOpenScan(0).setValue(true);
    }
    // Outside the edition test above, so the last file type and both folders are restored in every
    // edition.
    OcravoMod::state().lastSavedFileType = OcravoMod::GetDocumentTypeFromText(
        r.Text(Top, QStringLiteral("lastscanfiletype"), QStringLiteral("pdf")));
    const QString documents = fw::SpecialFolder::Documents().NativePath();
    const fw::FolderItem input
        = folderFromSetting(QStringLiteral("scanfileinputdirectory"), documents);
    // A null folder leaves the directory already held in the scanning state as it was.
    if (!input.isNull())
        OcravoMod::state().scanFileInputDirectory = input;
    const fw::FolderItem output
        = folderFromSetting(QStringLiteral("scanfileoutputdirectory"), documents);
    if (!output.isNull())
        OcravoMod::state().scanFileOutputDirectory = output;
}

void SettingsLoader::voices()
{
    splash(AppTexts::strLoadingVoices());
    // The definitions that the last section reads are read meanwhile, on a thread.
    facets::spellingData(m_).ReadDictionaryXMLAhead();
    // The name was kept from the speech settings read earlier in the run; the voice is made
    // current by SetNewVoice, after the pause.
    facets::voiceSelection(m_).LoadVoices(requestedVoiceName_);
    // The engines settle before a voice is made current; the main thread waits
    // meanwhile.
    fw::scheduler().sleep(500);
    facets::voiceSelection(m_).SetNewVoice();
}

void SettingsLoader::misc()
{
    const LectavoType edition = App::shared().currentTarget;
    // The edition alone is not enough: the controls are shown just when the scan tab is showing as
    // well.
    if ((edition == LectavoType::Main || edition == LectavoType::Nerida)
        && facets::settingsTabs(m_).tabScanShowing) {
        facets::scanControls(m_).lblViewResult.setVisible(true);
        facets::scanControls(m_).optOpenScan(1).setVisible(true);
        facets::scanControls(m_).optOpenScan(0).setVisible(true);
    }
    splash(AppTexts::strLoadingResources());
    // Comes after the voices section so that the reading begun there on a thread has had the
    // half-second pause to get on.
    facets::spellingData(m_).LoadDictionaryXML();
    TranslationMod::LoadXMLWhenNeeded();
}

}  // namespace settingsload
