/*
 * Offers the server's voices that are not yet installed, adds up the sizes of the ticked ones and
 * hands copies of them to the download run, which reports back through the DownloadView methods.
 * Opening prepares the download folder first, then reads the installed voices, then the list,
 * because the list is filtered by what is installed. The list's text stays in xmlData, so the
 * reload after a run filters it again without another request. Rows are sorted after loading, so a
 * row is matched to its voice by name and not by position.
 */
#include "voices/frmAddVoices.h"

#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "platform/framework/WindowInstance.h"
#include "reading/TTSVoice.h"
#include "reading/VoiceSelectionFacet.h"
#include "voices/VoiceTexts.h"
#include "voices/frmVoices.h"

#include <QCoreApplication>
#include <QUrl>
#include <QUuid>

#include <cmath>

// The run starts with an empty folder path, and Opening gives it the real one. It is declared
// before the controls, so it is constructed while the control references of the view it receives
// are still unbound; its constructor must not call back into the view.
frmAddVoices::frmAddVoices()
    : fw::DesktopWindow(Kinds::Floating)
    , run(*this, QString())
    , lblIntro(PlaceControl<fw::DesktopLabel>(QStringLiteral("lblIntro"), 20, 11, 510, 20, 0))
    , lstVoices(PlaceControl<fw::DesktopListBox>(QStringLiteral("lstVoices"), 20, 43, 510, 234, 1))
    , lblTotalSize(
          PlaceControl<fw::DesktopLabel>(QStringLiteral("lblTotalSize"), 20, 289, 146, 20, 2))
    , lblVoice(PlaceControl<fw::DesktopLabel>(QStringLiteral("lblVoice"), 53, 101, 453, 22, 3))
    , progBarDownload(PlaceControl<fw::DesktopProgressBar>(
          QStringLiteral("progBarDownload"), 53, 126, 453, 20, 4))
    , spinnerDownload(PlaceControl<fw::DesktopProgressWheel>(
          QStringLiteral("spinnerDownload"), 53, 158, 22, 22, 5))
    , lblDownloadProgress(PlaceControl<fw::DesktopLabel>(
          QStringLiteral("lblDownloadProgress"), 87, 158, 419, 20, 6))
    , btnCancel(PlaceControl<fw::DesktopButton>(QStringLiteral("btnCancel"), 389, 188, 117, 20, 7))
    , btnDownload(
          PlaceControl<fw::DesktopButton>(QStringLiteral("btnDownload"), 16, 328, 150, 20, 8))
    , btnClose(PlaceControl<fw::DesktopButton>(QStringLiteral("btnClose"), 379, 328, 155, 20, 9))
{
    setTitle(AddVoicesTexts::strAddVoices());
    setWidth(550);
    setHeight(368);
    setResizeable(false);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setDefaultLocation(Locations::MainScreen);

    lblIntro.setText(AddVoicesTexts::strSelectVoices());
    lstVoices.setColumnCount(3);
    lstVoices.setColumnWidths(QStringLiteral("5%,75%,20%"));
    lstVoices.setHasHeader(false);
    lstVoices.setDefaultRowHeight(22);
    lstVoices.setHasBorder(true);
    lstVoices.setHasVerticalScrollbar(true);
    lstVoices.setHasHorizontalScrollbar(false);
    lstVoices.setColumnsResizable(false);
    lblTotalSize.setText(AddVoicesTexts::strTotalSize());
    // The progress panel lies over the list: the list covers heights 43 to 277 and the panel's
    // controls stand between 101 and 208. Only one of the two may be visible, and the window
    // starts with the list.
    lblVoice.setVisible(false);
    progBarDownload.setMaximumValue(100);
    progBarDownload.setValue(0);
    progBarDownload.setVisible(false);
    spinnerDownload.setVisible(false);
    lblDownloadProgress.setText(QStringLiteral("0.0 / 0.0MB"));
    lblDownloadProgress.setVisible(false);
    btnCancel.setCaption(GlobalMod::strCancel());
    btnCancel.setCancel(true);
    btnCancel.setVisible(false);
    btnDownload.setCaption(AddVoicesTexts::strDownload());
    btnDownload.setDefault(true);
    btnDownload.setEnabled(false);
    btnClose.setCaption(GlobalMod::strClose());
    // Both btnCancel and btnClose are cancel buttons. They do not compete, because UpdateUI hides
    // btnCancel while the list is shown and disables btnClose while a download is shown.
    btnClose.setCancel(true);

    lstVoices.CellAction = [this](int row, int column) {
        lstVoices_CellAction(row, column);
    };
    lstVoices.CellPressed = [this](int row, int column, int x, int y) {
        return lstVoices_CellPressed(row, column, x, y);
    };
    lstVoices.PaintCellBackground = [this](fw::Graphics &g, int row, int) {
        GlobalMod::PaintListboxCellColour(lstVoices, g, row);
        return false;
    };
    btnDownload.Pressed = [this] {
        btnDownload_Pressed();
    };
    btnCancel.Pressed = [this] {
        btnCancel_Pressed();
    };
    btnClose.Pressed = [this] {
        Close();
    };
}

frmAddVoices::~frmAddVoices() = default;

void frmAddVoices::Opening()
{
    fw::guard("frmAddVoices.Opening", [&] {
        if (frmVoices *voicesWindow = fw::WindowInstance<frmVoices>::existing())
            setTop(voicesWindow->Top() + 25);
        // Each opening's downloads are its own: a random identifier, not the hardware's.
        machineID = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // On a first opening sizeCount is still 0, so this also leaves the Download button
        // disabled.
        UpdateUI(false);
        // A private folder of this opening, so no other user can put a package in its place.
        // The folders of openings whose program was killed held their packages for good.
        const QString temporary = fw::SpecialFolder::Temporary().NativePath();
        // The sweep and the new folder share this prefix, so a folder that this opening leaves
        // behind can be found and removed by a later one.
        const QString prefix = GlobalMod::state().appID + QStringLiteral(".Voices-");
        const voices::StaleFolders stale = voices::removeUnheldFolders(temporary, prefix);
        for (const QString &folder : stale.removed)
            GlobalMod::DebugPrint(
                QStringLiteral("Voice downloads: removed the folder of an earlier run: ") + folder);
        for (const QString &failed : stale.failed)
            GlobalMod::DebugPrint(
                QStringLiteral("Voice downloads: cannot remove the folder of an earlier run: ")
                + failed);
        // Keeping the object keeps the folder held; a sweep by another opening passes over held
        // folders. The run must know the path before a download can be started.
        downloadFolder_ = std::make_unique<voices::HeldFolder>(temporary, prefix);
        tempDir = downloadFolder_->path();
        run.setDownloadFolder(tempDir);
        if (GlobalMod::AmIOnline()) {
            GlobalMod::DebugPrint(QStringLiteral("frmAddVoices opened"));
            LoadInstalledVoices(false);
            LoadXMLData();
        } else {
            fw::MessageBox(
                GlobalMod::strError() + QStringLiteral("\n\n") + VoicesTexts::strNoInternet());
            GlobalMod::DebugPrint(QStringLiteral("frmAddVoices closed: offline"));
            Close();
        }
    });
}

// The order matters: the run is cancelled before the folder it was given is removed. Clearing
// tempDir keeps it from naming a folder that is gone.
void frmAddVoices::Closing()
{
    // A run does not go on without its window: closing cancels it.
    if (run.running())
        run.Cancel();
    downloadFolder_.reset();  // removed with what it holds
    tempDir.clear();
}

// Only fetches: the answer goes into xmlData as text and LoadXMLData parses it. The assignment
// comes last, so xmlData keeps its former value when the program is offline or the request is not
// answered.
void frmAddVoices::DownloadXML(const QString &address)
{
    fw::guard("frmAddVoices.DownloadXML", [&] {
        if (!GlobalMod::AmIOnline()) {
            fw::MessageBox(
                GlobalMod::strError() + QStringLiteral("\n\n") + VoicesTexts::strNoInternet());
            return;
        }
        const voices::SyncAnswer answer = voices::syncRequest(QStringLiteral("POST"), address,
            "pword=" + voices::voiceListAccessCode().toUtf8(), voices::voiceListTimeoutSeconds,
            voices::maxVoiceListBytes);
        if (!answer.answered)
            throw fw::Error(-1, QStringLiteral("The voice list did not come: ") + answer.error);
        xmlData = QString::fromUtf8(answer.body);
    });
}

// Rebuilds the rows and voiceArray together from xmlData, fetching the list only when xmlData is
// empty. It relies on installedVoiceArray being up to date, so LoadInstalledVoices has to run
// before it; otherwise a voice that was just installed would be offered again.
void frmAddVoices::LoadXMLData()
{
    fw::guard("frmAddVoices.LoadXMLData", [&] {
        voiceArray.clear();
        lstVoices.RemoveAllRows();
        lstVoices.setColumnTypeAt(0, fw::DesktopListBox::CellTypes::CheckBox);
        if (xmlData.isEmpty() && GlobalMod::AmIOnline())
            DownloadXML(
                voices::downloadServerBase() + voices::voiceListPath(GlobalMod::strLanguage()));
        if (!xmlData.isEmpty()) {
            for (const voices::VoiceDownload &voice : voices::parseVoiceList(xmlData)) {
                if (IsVoiceInstalled(voice.name))
                    continue;
                // Column 1 must hold the voice's name unchanged, because voiceOfRow finds the
                // voice by that text. The sizes are in megabytes.
                lstVoices.AddRow(
                    { QString(), voice.name, voices::formatPattern(voice.size, 1) + "MB" });
                voiceArray.push_back(voice);
            }
        }
        // Sorting moves the rows but not voiceArray, so from here on a row number is no index into
        // the array.
        if (lstVoices.RowCount() > 0) {
            lstVoices.setSortingColumn(1);
            lstVoices.setColumnSortDirectionAt(1, fw::DesktopListBox::SortDirections::Ascending);
            lstVoices.Sort();
        }
        lblTotalSize.setText(AddVoicesTexts::strTotalSize());
    });
}

// Collects the identifiers, not the names, of the main window's voices. With reload, the main
// window reads its voices again first and the Voices window refills from that result, so the two
// calls cannot change places. Without a main window the array stays empty.
void frmAddVoices::LoadInstalledVoices(bool reload)
{
    fw::guard("frmAddVoices.LoadInstalledVoices", [&] {
        installedVoiceArray.clear();
        frmMain *main = voices::mainWindowIfAny();
        if (reload) {
            if (main)
                facets::voiceSelection(*main).ReloadVoices();
            fw::WindowInstance<frmVoices>::get().LoadVoiceList();
        }
        if (main)
            for (const auto &voice : facets::voiceSelection(*main).ttsVoiceList)
                if (voice)
                    installedVoiceArray.append(voice->voiceID);
        GlobalMod::DebugPrint(
            QStringLiteral("Installed voices: ") + installedVoiceArray.join(QStringLiteral(", ")));
    });
}

// The fallback is false: if the check fails, the voice counts as not installed and stays on offer.
bool frmAddVoices::IsVoiceInstalled(const QString &name)
{
    return fw::guard(
        "frmAddVoices.IsVoiceInstalled",
        [&] {
            return voices::IsVoiceInstalled(name, installedVoiceArray);
        },
        false);
}

void frmAddVoices::RecordDownload(const QString &fileName)
{
    fw::guard("frmAddVoices.RecordDownload", [&] {
        // A report of what the user does, like every usage event: only with their consent.
        // The download itself does not wait for it.
        if (!GlobalMod::state().canUseGA || !GlobalMod::AmIOnline())
            return;
        // Each value form-encoded, so a name cannot add fields of its own.
        const QByteArray body = "deviceID=" + QUrl::toPercentEncoding(machineID)
            + "&downloadFilename=" + QUrl::toPercentEncoding(fileName)
            + "&appName=" + QUrl::toPercentEncoding(QStringLiteral("Lectavo for Mac"));
        // The result is dropped on purpose of the flow: nothing here depends on the report's
        // answer, which is limited to 64 * 1024 = 65,536 bytes.
        voices::syncRequest(QStringLiteral("POST"),
            voices::downloadServerBase() + voices::downloadReportPath(), body,
            voices::voiceListTimeoutSeconds, 64 * 1024);
    });
}

// Switches between the window's two faces, the list and the progress panel. The Download button
// needs both the list face and a selection, so sizeCount must be current for it to come out right.
void frmAddVoices::UpdateUI(bool downloading)
{
    fw::guard("frmAddVoices.UpdateUI", [&] {
        lblVoice.setText(QString());
        lstVoices.setVisible(!downloading);
        lblIntro.setVisible(!downloading);
        lblTotalSize.setVisible(!downloading);
        for (fw::DesktopUIControl *c : std::initializer_list<fw::DesktopUIControl *> {
                 &lblVoice, &progBarDownload, &spinnerDownload, &lblDownloadProgress, &btnCancel })
            c->setVisible(downloading);
        btnClose.setEnabled(!downloading);
        btnDownload.setEnabled(!downloading && sizeCount > 0);
    });
}

void frmAddVoices::UpdateVoiceLabel(const QString &voiceName)
{
    fw::guard("frmAddVoices.UpdateVoiceLabel", [&] {
        lblVoice.setText(voiceName.isEmpty()
                ? QString()
                : texts::fillPlaceholder(AddVoicesTexts::strDownloading(),
                    QStringLiteral("%VOICENAME%"), voiceName, texts::Occurrences::First));
    });
}

// Takes bytes and shows megabytes of 1,048,576 bytes: 5,242,880 received of 10,485,760 reads as 5
// of 10. The maximum is set before the value, so the value is placed in this download's range and
// not in the previous one's.
void frmAddVoices::UpdateProgress(double bytesReceived, double totalBytes)
{
    fw::guard("frmAddVoices.UpdateProgress", [&] {
        progBarDownload.setMaximumValue(std::trunc(totalBytes));
        progBarDownload.setValue(bytesReceived);
        lblDownloadProgress.setText(voices::formatPattern(bytesReceived / 1048576, 1)
            + QStringLiteral(" / ") + voices::formatPattern(totalBytes / 1048576, 1)
            + QStringLiteral(" MB"));
    });
}

void frmAddVoices::ResetUIAfterDownload()
{
    fw::guard("frmAddVoices.ResetUIAfterDownload", [&] {
        // The window may have been closed while the run was waiting, and then there is nothing
        // left to refresh.
        if (isClosed())
            return;
        UpdateUI(false);
        // The installed voices are read again before the list, so that the voices just installed
        // drop out of it.
        LoadInstalledVoices(true);
        LoadXMLData();
        // Recounts from the rebuilt rows. UpdateUI above still decided the Download button by the
        // count from before the run, and this call corrects it.
        UpdateTotalSizeLabel();
    });
}

void frmAddVoices::ShowMessage(const QString &text)
{
    fw::MessageBox(text);
}

// The pointer leads into voiceArray and is valid only until LoadXMLData next clears it, so callers
// use it at once or copy the voice. It is null when no voice has the row's name.
const voices::VoiceDownload *frmAddVoices::voiceOfRow(int row) const
{
    const QString name = lstVoices.CellTextAt(row, 1);
    for (const voices::VoiceDownload &voice : voiceArray)
        if (fw::textEquals(voice.name, name))
            return &voice;
    return nullptr;
}

// Adds up the ticked rows afresh each time instead of adjusting a running total, so it can be
// called after any change to the list.
void frmAddVoices::UpdateTotalSizeLabel()
{
    fw::guard("frmAddVoices.UpdateTotalSizeLabel", [&] {
        sizeCount = 0;
        for (int row = 0; row < lstVoices.RowCount(); ++row)
            if (lstVoices.CellCheckBoxValueAt(row, 0))
                if (const voices::VoiceDownload *voice = voiceOfRow(row))
                    sizeCount += voice->size;
        btnDownload.setEnabled(sizeCount > 0);
        // Sizes are in megabytes, and gigabytes begin above 1024: 1024 stays in MB, while 1536 /
        // 1024 gives 1.5 in GB.
        const QString size = sizeCount > 1024
            ? voices::formatPattern(sizeCount / 1024, 2) + QStringLiteral("GB")
            : voices::formatPattern(sizeCount, 1) + QStringLiteral("MB");
        // The number takes the place of the literal "0.0MB" in the text, so each translation has
        // to keep exactly those characters for the size to appear.
        lblTotalSize.setText(texts::fillPlaceholder(AddVoicesTexts::strTotalSize(),
            QStringLiteral("0.0MB"), size, texts::Occurrences::First));
    });
}

void frmAddVoices::lstVoices_CellAction(int, int)
{
    fw::guard("frmAddVoices.lstVoices.CellAction", [&] {
        UpdateTotalSizeLabel();
    });
}

bool frmAddVoices::lstVoices_CellPressed(int row, int column, int, int)
{
    return fw::guard(
        "frmAddVoices.lstVoices.CellPressed",
        [&] {
            // A click anywhere else in the row works like its check box. Column 0 is left out
            // because the list handles the box itself, and a second flip would undo the click. A
            // press outside the rows is ignored.
            if (column > 0 && row >= 0 && row < lstVoices.RowCount()) {
                lstVoices.setCellCheckBoxValueAt(row, 0, !lstVoices.CellCheckBoxValueAt(row, 0));
                UpdateTotalSizeLabel();
            }
            return false;
        },
        false);
}

void frmAddVoices::btnDownload_Pressed()
{
    // The run waits here with events running; the window is not destroyed under it, even
    // when it is closed meanwhile.
    fw::EventScope scope(this);
    fw::guard("frmAddVoices.btnDownload.Pressed", [&] {
        // The voices are copied, not pointed to, because voiceArray is rebuilt when the run's end
        // refreshes the window. Clearing first keeps an earlier selection out of this run, and
        // with nothing ticked no run starts.
        run.voicesToDownload.clear();
        for (int row = 0; row < lstVoices.RowCount(); ++row)
            if (lstVoices.CellCheckBoxValueAt(row, 0))
                if (const voices::VoiceDownload *voice = voiceOfRow(row))
                    run.voicesToDownload.push_back(*voice);
        if (!run.voicesToDownload.empty())
            run.DownloadVoices();
    });
}

void frmAddVoices::btnCancel_Pressed()
{
    fw::guard("frmAddVoices.btnCancel.Pressed", [&] {
        // The run is cancelled before the window goes back to the list, and the pending events are
        // then handled so that the change shows at once.
        run.Cancel();
        ResetUIAfterDownload();
        QCoreApplication::processEvents();
    });
}
