// The Add voices window: the voices of the download server's list that are not installed, with
// their sizes; the ticked ones download in the list's row order with a progress panel and
// Cancel, each checked and installed, and the lists are read again afterwards. One instance at
// a time, reached through fw::WindowInstance. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/ListBox.h"
#include "voices/HeldFolder.h"
#include "voices/VoiceDownloader.h"
#include "voices/VoiceList.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class frmAddVoices : public fw::DesktopWindow, public voices::DownloadView
{
public:
    frmAddVoices();
    ~frmAddVoices() override;

    // The voice list service and the matching of installed voices.
    void DownloadXML(const QString &address);
    void LoadXMLData();
    void LoadInstalledVoices(bool reload);
    bool IsVoiceInstalled(const QString &name);
    void RecordDownload(const QString &fileName) override;

    // The window's faces and progress.
    void UpdateUI(bool downloading) override;
    void UpdateVoiceLabel(const QString &voiceName) override;
    void UpdateProgress(double bytesReceived, double totalBytes) override;
    void ResetUIAfterDownload() override;
    void ShowMessage(const QString &text) override;
    void UpdateTotalSizeLabel();

    void btnDownload_Pressed();
    void btnCancel_Pressed();
    void lstVoices_CellAction(int row, int column);
    bool lstVoices_CellPressed(int row, int column, int x, int y);

    QString xmlData;
    std::vector<voices::VoiceDownload> voiceArray;
    QStringList installedVoiceArray;
    QString machineID;
    double sizeCount = 0;
    QString tempDir;  // the download folder of this opening (downloadFolder_'s)
    voices::DownloadRun run;

    fw::DesktopLabel &lblIntro;
    fw::DesktopListBox &lstVoices;
    fw::DesktopLabel &lblTotalSize;
    fw::DesktopLabel &lblVoice;
    fw::DesktopProgressBar &progBarDownload;
    fw::DesktopProgressWheel &spinnerDownload;
    fw::DesktopLabel &lblDownloadProgress;
    fw::DesktopButton &btnCancel;
    fw::DesktopButton &btnDownload;
    fw::DesktopButton &btnClose;

protected:
    void Opening() override;
    void Closing() override;

private:
    // Held while the window is open, so that another instance's opening leaves it alone.
    std::unique_ptr<voices::HeldFolder> downloadFolder_;
    // The voice of a row: the first of voiceArray with the row's name.
    const voices::VoiceDownload *voiceOfRow(int row) const;
};
