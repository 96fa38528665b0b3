// Saving speech to an audio file: the text of the front application goes, through the user's
// pronunciation list, to the engine of the current voice, which writes it to the file the
// user names (WAV for the plug-in engines, MP3 for the online voice, AIFF for the system
// synthesizer) while the progress window shows.
//
// One save runs at a time. While it runs no other speech reaches the engines (SpeakIt refuses
// it) and a stop of speech is the save's Cancel: the partly written file is deleted. A file
// that the name with the added extension would replace is only replaced when the user agrees.
// The engine's answer and the file are checked afterwards, and a save that left no new file
// is reported to the user.
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/HandlerLibraries.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "input/InputFacet.h"
#include "input/SaveToAudioFacet.h"
#include "input/SpeechOptionsFacet.h"
#include "input/frmProgress.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/PluginHost.h"
#include "platform/framework/SaveFileDialog.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/StatusItem.h"
#include "plugins/common/ClassTexts.h"
#include "reading/EngineClasses.h"
#include "reading/PronunciationFacet.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/SegmentationFacet.h"
#include "reading/SonwellMod.h"
#include "reading/SpeakingFacet.h"
#include "reading/SpeechEnginesFacet.h"
#include "reading/TextHelpersFacet.h"
#include "reading/VoiceSelectionFacet.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <string_view>

namespace {

namespace ct = plugin::classtexts;
using Status = LectavoMod::VoiceStatus;
using Apps = LectavoMod::CurrentApplications;

using engines::call;
using engines::need;

QString extensionFor(VoiceTypes type)
{
    switch (type) {
    case VoiceTypes::Acapela:
    case VoiceTypes::Cerence:
    case VoiceTypes::CereProc:
        return QStringLiteral("wav");
    case VoiceTypes::Sonwell:
        return QStringLiteral("mp3");
    default:
        return QStringLiteral("aiff");
    }
}

// What a file looked like before the save, so that a file the engine left as it was is not
// taken for the saved speech.
struct FileState
{
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
};

FileState stateOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return { true, info.size(), info.lastModified() };
}

bool newlyWritten(const QString &path, const FileState &before)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() <= 0)
        return false;
    return !before.exists || info.size() != before.size || info.lastModified() != before.modified;
}

// The voice chosen in the voice pop-up, by its row tag into the voice list; none outside it.
std::shared_ptr<TTSVoice> chosenVoice(frmMain &w)
{
    const int row = facets::speechControls(w).cboVoiceName.SelectedRowIndex();
    if (row < 0)
        return {};
    bool ok = false;
    const qlonglong index = facets::speechControls(w).cboVoiceName.RowTagAt(row).toLongLong(&ok);
    if (!ok || index < 0 || index >= qlonglong(facets::voiceSelection(w).ttsVoiceList.size()))
        return {};
    return facets::voiceSelection(w).ttsVoiceList[std::size_t(index)];
}

// The selection (or document) text of the front application. The user's clipboard is as it
// was afterwards.
QString fetchText(frmMain &w)
{
    switch (facets::input(w).currentApplicationType) {
    case Apps::Word:
        bridges::callHandler(
            facets::wordBridge(w).lectavoWordScript.get(), QStringLiteral("gettext"), {});
        return bridges::libraryProperty(
            facets::wordBridge(w).lectavoWordScript.get(), QStringLiteral("strtext"));
    case Apps::Pages:
        bridges::callHandler(facets::pagesPowerPointBridge(w).lectavoPagesScript.get(),
            QStringLiteral("gettext"), {});
        return bridges::libraryProperty(
            facets::pagesPowerPointBridge(w).lectavoPagesScript.get(), QStringLiteral("strtext"));
    default:
        break;
    }
    const bool hadFocus = facets::input(w).lectavoHasFocus;
    if (hadFocus)
        facets::readingClipboard(w).PressCommandTab();
    const ReadingClipboardFacet::ClipboardContents saved = ReadingClipboardFacet::SaveClipboard();
    QString text = facets::readingClipboard(w).PressCopy();
    if (text.isEmpty()) {
        // The copy emptied the clipboard's text before it copied: this is only what it left.
        fw::Clipboard board;
        text = board.Text();
    }
    ReadingClipboardFacet::RestoreClipboard(saved);
    if (hadFocus)
        facets::readingClipboard(w).PressCommandTab();
    return text;
}

// The target of a chosen file: the chosen file itself when it has the engine's extension,
// else its path with the extension added.
fw::FolderItem targetFor(const fw::FolderItem &chosen, const QString &extension)
{
    if (chosen.Extension().compare(extension, Qt::CaseInsensitive) == 0)
        return chosen;
    return fw::FolderItem(chosen.NativePath() + QLatin1Char('.') + extension);
}

// Whether the user lets the save replace an existing file that the dialog did not ask about.
bool mayReplace(frmMain &w, const fw::FolderItem &target)
{
    fw::MessageDialog d;
    d.IconType = fw::MessageDialog::IconTypes::Caution;
    d.Message = AppTexts::strSaveAudioExists().replace(QStringLiteral("{0}"), target.Name());
    d.ActionButton.Caption = AppTexts::strReplace();
    d.ActionButton.Default = false;
    d.CancelButton.Caption = GlobalMod::strCancel();
    d.CancelButton.Visible = true;
    d.CancelButton.Default = true;
    if (facets::window(w).Visible())
        d.ShowModalWithin(facets::window(w));
    else
        d.ShowModal();
    return d.Result() == fw::MessageDialog::Buttons::Action;
}

// The engine writes text to path. Returns whether it accepted the work (the Cerence and
// Acapela result code 0; the CereProc call answers -1 whatever happens, so it is not read);
// returns when the engine has finished, or the save was cancelled.
bool runEngine(frmMain &w, VoiceTypes type, const QString &path, const QString &text)
{
    using Call = std::int64_t(fw::PluginFolderItem, QString);
    switch (type) {
    case VoiceTypes::Cerence: {
        const std::int64_t code = call<Call>(need(facets::voiceSelection(w).cerence, "cerence"),
            ct::cerence::kSpeakToFile, fw::PluginFolderItem(path), text);
        fw::doEvents();
        return code == 0;
    }
    case VoiceTypes::Acapela: {
        const std::int64_t code = call<Call>(need(facets::voiceSelection(w).acapela, "acapela"),
            ct::acapela::kSaveToFile, fw::PluginFolderItem(path), text);
        fw::doEvents();
        return code == 0;
    }
    case VoiceTypes::CereProc: {
        MyCereProcClass &engine = need(facets::voiceSelection(w).cereproc, "cereproc");
        call<Call>(engine, ct::cereproc::kSpeakToFile, fw::PluginFolderItem(path), text);
        while (!facets::saveToAudio(w).saveToAudioCancelled
            && call<bool()>(engine, ct::cereproc::kIsVoiceSaving))
            fw::doEventsFor(100);
        return true;
    }
    case VoiceTypes::Sonwell: {
        SonwellMod::MySonwellClass &engine = need(facets::speechEngines(w).sonwell, "sonwell");
        engine.SaveAudio(path, text);
        while (!facets::saveToAudio(w).saveToAudioCancelled && engine.isSpeaking())
            fw::doEventsFor(500);
        return true;
    }
    default: {
        MyNSSpeechSynthesizerMBS &engine = need(facets::voiceSelection(w).nssp, "nssp");
        const bool started = engine.startSpeakingStringToURL(text, path);
        while (!facets::saveToAudio(w).saveToAudioCancelled && engine.isSpeaking())
            fw::doEventsFor(500);
        return started;
    }
    }
}

}  // namespace

QString SaveToAudioFacet::SuggestedAudioFileName(const QString &text)
{
    QString flat = text;
    flat.replace(QChar(13), QLatin1Char(' '));
    flat.replace(QChar(10), QLatin1Char(' '));
    const QStringList items = flat.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    const qsizetype last = std::min<qsizetype>(items.size() - 1, 5);
    QString joined;
    for (qsizetype i = 0; i <= last; ++i)
        joined += items[i] + QLatin1Char(' ');
    return links.textHelpers.RemovePunctuation(joined, false);
}

void SaveToAudioFacet::SaveToAudio()
{
    frmMain &w = self();
    if (savingAudio) {
        // One save at a time: the target, the flags and the progress window belong to it.
        GlobalMod::DebugPrint(QStringLiteral("frmMain.SaveToAudio: a save is under way"));
        return;
    }
    bool startedSave = false;
    fw::guard("frmMain.SaveToAudio", [&] {
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("SaveAudioSelected"),
            QStringLiteral("Feature"), QStringLiteral("Save Audio"),
            fw::Dictionary { { QStringLiteral("screen"),
                GlobalMod::state().currentApplicationNameNotOurselves } });
        if (!links.voiceSelection.currentVoice)
            throw fw::NilObjectError(QStringLiteral("currentVoice is nil"));
        const VoiceTypes type = links.voiceSelection.currentVoice->voiceType;
        if (type == VoiceTypes::Other) {
            const std::shared_ptr<TTSVoice> chosen = chosenVoice(w);
            if (chosen
                && chosen->voiceName.compare(QLatin1String("Alex"), Qt::CaseInsensitive) == 0) {
                fw::MessageBox(AppTexts::strSaveToAudioAlex());
                return;
            }
        }
        // Speech under way would take the engine from the save, and its end would be taken
        // for the save's end.
        if (links.speaking.currentVoiceStatus != Status::Idle) {
            links.speaking.Stop();
            fw::doEvents();
        }

        links.speaking.currentVoiceStatus = Status::SavingAudio;
        const QString text = fetchText(w);
        if (text.trimmed().isEmpty()) {
            links.speaking.currentVoiceStatus = Status::Idle;
            links.speechOptions.PopupMessage(AppTexts::strErrorNoText());
            return;
        }
        const QString suggested = SuggestedAudioFileName(text);
        const QString toSave = links.pronunciation.ApplyPronounce(text).trimmed();
        const QString extension = extensionFor(type);

        if (App::shared().mainStatusItem)
            GlobalMod::GiveOurselvesFocus();
        fw::SaveFileDialog dialog;
        dialog.Filter = extension;
        dialog.SuggestedFileName = suggested.trimmed() + QLatin1Char('.') + extension;
        dialog.InitialFolder = links.settingsLoading.initialSaveAudioDir;
        const fw::FolderItem chosen = dialog.ShowModal();
        if (chosen.isNull()) {
            links.speaking.currentVoiceStatus = Status::Idle;
            return;
        }
        const fw::FolderItem target = targetFor(chosen, extension);
        if (!(target == chosen) && target.Exists() && !mayReplace(w, target)) {
            links.speaking.currentVoiceStatus = Status::Idle;
            return;
        }
        saveToAudioFile = target;
        links.settingsLoading.initialSaveAudioDir = target.Parent();
        const QString path = target.NativePath();
        const FileState before = stateOf(path);
        savingAudio = true;
        startedSave = true;
        saveToAudioCancelled = false;

        frmProgress::Show();
        fw::doEvents();
        // Cancel may have come while the window was painted: then the engine is not started.
        const bool accepted = !saveToAudioCancelled && runEngine(w, type, path, toSave);

        // The end event may have ended the save already; whatever is left of it ends here.
        savingAudio = false;
        frmProgress::Close();
        if (saveToAudioCancelled) {
            if (target.Exists())
                target.Remove();
            GlobalMod::DebugPrint(QStringLiteral("frmMain.SaveToAudio: cancelled"));
        } else if (!accepted || !newlyWritten(path, before)) {
            fw::reportFailure("frmMain.SaveToAudio", 1,
                QStringLiteral("the engine of voice type %1 wrote no audio file")
                    .arg(std::int64_t(type)));
            links.speechOptions.PopupMessage(AppTexts::strSaveAudioFailed());
        }
    });
    if (startedSave && savingAudio) {
        // A failure during the save: nothing else will end it.
        savingAudio = false;
        frmProgress::Close();
    }
    if (startedSave || links.speaking.currentVoiceStatus == Status::SavingAudio)
        links.speaking.currentVoiceStatus = Status::Idle;
}
