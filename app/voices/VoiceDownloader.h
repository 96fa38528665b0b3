// Downloading the chosen voices one after another and installing each: the downloader of one
// package and the run that drives them. A package arrives whole into the download folder, its
// signature (the package's address with ".sig" appended) is fetched and checked, and the voice
// is unpacked into the voice root. The run waits in steps with the program's events handled,
// so progress, arrival and Cancel are handled while it waits. Main thread only.
#pragma once

#include "platform/framework/URLConnection.h"
#include "voices/VoiceList.h"
#include "voices/VoicePackage.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace voices {

// What the run and the downloader ask of the Add voices window.
class DownloadView
{
public:
    virtual ~DownloadView() = default;
    virtual void UpdateUI(bool downloading) = 0;
    virtual void UpdateVoiceLabel(const QString &voiceName) = 0;
    virtual void UpdateProgress(double bytesReceived, double totalBytes) = 0;
    virtual void ResetUIAfterDownload() = 0;
    virtual void RecordDownload(const QString &fileName) = 0;
    virtual void ShowMessage(const QString &text) = 0;
};

inline constexpr int packageTimeoutSeconds = 60;
inline constexpr int signatureTimeoutSeconds = 10;
inline constexpr int runWaitMs = 500;

// Fetches and installs one voice package.
class Downloader : public fw::URLConnection
{
public:
    Downloader(const VoiceDownload &voice, DownloadView &view, QString downloadFolder);

    VoiceDownload currentVoice;
    bool downloadCompleted = false;
    QString localPath;
    // A package past this many bytes is refused as it arrives, so no server can fill the disk.
    std::int64_t maxPackageBytes = PackageLimits {}.maxPackageBytes;

    void Download(const QString &file);
    void CancelDownload();
    // Called once the voice is finished with (for the waiting run).
    std::function<void()> onCompleted;

protected:
    void Error(std::int64_t number, const QString &message) override;
    void FileReceived(const QString &url, std::int64_t httpStatus, const QString &file) override;
    void ReceivingProgressed(std::int64_t received, std::int64_t total) override;

private:
    void complete();
    void refuse(const QString &why);
    DownloadView &view_;
    QString folder_;
};

// The run over the queue, in its order; the queue is read again before each voice, so
// emptying it (Cancel) ends the run after the voice in hand.
class DownloadRun
{
public:
    DownloadRun(DownloadView &view, QString downloadFolder);
    std::vector<VoiceDownload> voicesToDownload;
    std::shared_ptr<Downloader> voiceDownloader;
    QString downloadedFile;
    std::int64_t maxPackageBytes = PackageLimits {}.maxPackageBytes;  // for each package

    void DownloadVoices();
    // Cancel: empties the queue and cancels the package in hand.
    void Cancel();
    bool running() const { return running_; }
    void setDownloadFolder(const QString &folder) { folder_ = folder; }

private:
    DownloadView &view_;
    QString folder_;
    bool running_ = false;
};

}  // namespace voices
