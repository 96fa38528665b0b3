/*
 * Drives a queue of voice packages from address check to installed voice. DownloadRun makes one
 * Downloader per voice, starts it and handles events until its downloadCompleted flag is set. The
 * transfer answers through ReceivingProgressed, FileReceived or Error, and Cancel through
 * CancelDownload; refusals, failures, cancellation and success in the Downloader end in
 * complete(), which sets the flag and wakes the waiting run. The package file is removed from the
 * download folder before complete() on those paths, so the next voice starts without it.
 */
#include "voices/VoiceDownloader.h"

#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "voices/VoiceFiles.h"
#include "voices/VoicePackage.h"
#include "voices/VoiceTexts.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace voices {

Downloader::Downloader(const VoiceDownload &voice, DownloadView &view, QString downloadFolder)
    : currentVoice(voice)
    , view_(view)
    , folder_(std::move(downloadFolder))
{ }

// The flag is set before the callback, because the callback wakes a loop that tests the flag; the
// other way round the run could go back to sleep.
void Downloader::complete()
{
    downloadCompleted = true;
    if (onCompleted)
        onCompleted();
}

void Downloader::Download(const QString &file)
{
    fw::guard("Downloader.Download", [&] {
        downloadCompleted = false;
        view_.UpdateVoiceLabel(currentVoice.name);
        // Set before the address check, since refuse() removes whatever localPath names.
        localPath = file;
        if (!acceptableDownloadLink(currentVoice.downloadLink)) {
            GlobalMod::DebugPrint(
                QStringLiteral("Voice package address refused: ") + currentVoice.downloadLink);
            // The empty reason keeps refuse() from logging a second line; the address was logged
            // just above.
            refuse(QString());
            return;
        }
        Send(QStringLiteral("GET"), currentVoice.downloadLink, file, packageTimeoutSeconds);
    });
}

void Downloader::ReceivingProgressed(std::int64_t received, std::int64_t total)
{
    fw::guard("Downloader.ReceivingProgressed", [&] {
        // Either number is enough: total refuses a package by its announced size before the bytes
        // arrive, received catches one that sends more than it announced. A package of exactly
        // maxPackageBytes passes.
        if (received > maxPackageBytes || total > maxPackageBytes) {
            // Not inside the transfer's own report: the transfer is ended once it is over.
            std::weak_ptr<fw::URLConnection> weak = weak_from_this();
            // Held weakly, as the run may have dropped this downloader by the time the posted call
            // runs. Several reports past the limit post several calls; the first one completes the
            // voice and the rest stop at the downloadCompleted test.
            fw::post([weak] {
                const auto self = std::static_pointer_cast<Downloader>(weak.lock());
                if (!self || self->downloadCompleted)
                    return;
                self->Disconnect();
                self->refuse(QStringLiteral("the package is larger than ")
                    + QString::number(self->maxPackageBytes) + QStringLiteral(" bytes"));
            });
            return;
        }
        view_.UpdateProgress(double(received), double(total));
    });
}

// The common end of a refused package. The message comes last, so the file is removed and the
// voice marked finished before the user is told. The detail goes to the debug log, while the user
// sees a general text.
void Downloader::refuse(const QString &why)
{
    if (!why.isEmpty())
        GlobalMod::DebugPrint(QStringLiteral("Voice package refused: ") + why);
    removeInside(folder_, localPath);
    complete();
    view_.ShowMessage(
        GlobalMod::strError() + QStringLiteral("\n\n") + AddVoicesTexts::strPackageRefused());
}

// Takes the package through status, size, signature and installation in that order; the first step
// that fails refuses it, and nothing is unpacked before the signature has arrived.
void Downloader::FileReceived(const QString &, std::int64_t httpStatus, const QString &)
{
    fw::guard("Downloader.FileReceived", [&] {
        view_.UpdateVoiceLabel(QString());
        if (httpStatus < 200 || httpStatus > 299 || !QFileInfo::exists(localPath)) {
            refuse(QStringLiteral("HTTP status ") + QString::number(httpStatus));
            return;
        }
        // A transfer that ended before its report of too many bytes was acted on.
        if (QFileInfo(localPath).size() > maxPackageBytes) {
            refuse(QStringLiteral("the package is larger than ") + QString::number(maxPackageBytes)
                + QStringLiteral(" bytes"));
            return;
        }
        // syncRequest cuts a body that reaches its limit and reports it as unanswered. With the
        // limit one above the signature length, a body of exactly that length passes and one byte
        // more is refused here.
        const SyncAnswer signature
            = syncRequest(QStringLiteral("GET"), currentVoice.downloadLink + QStringLiteral(".sig"),
                {}, signatureTimeoutSeconds, ed25519SignatureBytes + 1);
        if (!signature.answered || signature.status < 200 || signature.status > 299) {
            refuse(QStringLiteral("no signature: ") + signature.error);
            return;
        }
        const InstallResult result
            = installPackage(localPath, signature.body, installVoiceRoot(), trustedKeysFolder());
        // Logged before the result is tested, so folders cleared from earlier installs are
        // reported even when this package fails.
        for (const QString &folder : result.stale.removed)
            GlobalMod::DebugPrint(
                QStringLiteral("Voice install: removed the folder of an earlier install: ")
                + folder);
        for (const QString &failed : result.stale.failed)
            GlobalMod::DebugPrint(
                QStringLiteral("Voice install: cannot remove the folder of an earlier install: ")
                + failed);
        if (result.failure != PackageFailure::None) {
            refuse(result.detail);
            return;
        }
        GlobalMod::DebugPrint(QStringLiteral("Voice installed: ") + result.placed.join(", "));
        removeInside(folder_, localPath);
        complete();
    });
}

// Unlike refuse(), this shows the transfer's own message to the user.
void Downloader::Error(std::int64_t number, const QString &message)
{
    fw::guard("Downloader.Error", [&] {
        GlobalMod::DebugPrint(QStringLiteral("Voice package download failed (")
            + QString::number(number) + QStringLiteral("): ") + message);
        // A transfer that broke off leaves no partial package behind.
        removeInside(folder_, localPath);
        complete();
        view_.ShowMessage(GlobalMod::strError() + QStringLiteral("\n\n") + message);
    });
}

// The transfer is stopped before its file is removed. No message is shown, as the user asked for
// this.
void Downloader::CancelDownload()
{
    fw::guard("Downloader.CancelDownload", [&] {
        Disconnect();
        removeInside(folder_, localPath);
        complete();
    });
}

DownloadRun::DownloadRun(DownloadView &view, QString downloadFolder)
    : view_(view)
    , folder_(std::move(downloadFolder))
{ }

void DownloadRun::DownloadVoices()
{
    fw::guard("frmAddVoices.DownloadVoices", [&] {
        // Without its private folder a run would write where nothing may be removed again.
        if (folder_.isEmpty()) {
            GlobalMod::DebugPrint(QStringLiteral("Voice downloads: no download folder"));
            return;
        }
        running_ = true;
        view_.UpdateUI(true);
        // The size is read again on each pass, which is how Cancel ends the run: with three voices
        // and i at 1, the cleared queue has size 0, so i = 2 fails the test.
        for (std::size_t i = 0; i < voicesToDownload.size(); ++i) {
            // A copy, not a reference: Cancel clears the vector while this voice is still being
            // waited for.
            const VoiceDownload voice = voicesToDownload[i];
            auto downloader = std::make_shared<Downloader>(voice, view_, folder_);
            downloader->maxPackageBytes = maxPackageBytes;
            // Kept as a member so that Cancel, called from an event handled during the wait, can
            // reach the package in hand.
            voiceDownloader = downloader;
            QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
            downloader->onCompleted = [dispatcher] {
                if (dispatcher)
                    dispatcher->wakeUp();
            };
            if (!acceptableFileName(voice.fileName)) {
                GlobalMod::DebugPrint(
                    QStringLiteral("Voice package name refused: \"") + voice.fileName + '"');
                // Set directly, as no transfer was started and no loop is waiting yet; the run
                // goes on with the next voice.
                downloader->downloadCompleted = true;
                continue;
            }
            downloadedFile = folder_ + QLatin1Char('/') + voice.fileName;
            view_.RecordDownload(voice.fileName);
            downloader->Download(downloadedFile);
            // Steps of half a second with the program's events handled, straight from the
            // event dispatcher: a nested event loop would return at once once the program
            // has been asked to quit, and the wait would spin.
            while (!downloader->downloadCompleted) {
                // WaitForMoreEvents sleeps until something happens. The timer bounds that sleep to
                // runWaitMs, and the wakeUp in onCompleted ends it sooner.
                QTimer step;
                step.setSingleShot(true);
                step.start(runWaitMs);
                while (!downloader->downloadCompleted && step.isActive() && dispatcher)
                    dispatcher->processEvents(
                        QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                fw::doEvents();
            }
            // voiceDownloader still points at this object after the loop, and a later Cancel would
            // run complete() again; without the callback that wakes nothing.
            downloader->onCompleted = nullptr;
        }
        running_ = false;
        view_.ResetUIAfterDownload();
    });
}

void DownloadRun::Cancel()
{
    voicesToDownload.clear();
    if (voiceDownloader)
        voiceDownloader->CancelDownload();
}

}  // namespace voices
