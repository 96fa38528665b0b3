// The OCR application's side of the notification exchange with the program: it announces that
// it is ready, takes the program's four requests (only from the program's own bus connection,
// and none larger than a request can be), recognises, and answers with the two completions.
// Any process may hold the program's name while the program is not running: so it writes
// results only into the program's scan folder (ScanFolder.h; the user's own, mode 0700), under
// names nothing holds yet, never through a link, and reads inputs only from plain files within
// the picture bounds (Documents.h). A request it cannot do is answered at once
// with the reason ("com.vantrasoftware.Ocravo.Error") and, where the program words it for the
// user, its kind ("com.vantrasoftware.Ocravo.ErrorKind": "NoScanner" when SANE finds no
// scanner, "Unreadable" when the picture or file given cannot be read). Main thread only.
#pragma once

#include "platform/macos/DistributedNotificationCenter.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace ocr {

class Service
{
public:
    explicit Service(QDBusConnection bus = macos::DistributedNotificationCenter::defaultBus());

    // Takes the application's bus name and listens; false when another instance has it or no
    // bus answers (the reason in error).
    bool start(QString *error);
    // Posts the ready notification.
    void announceReady();
    // A start that found another instance running (start gave false) asks that one to
    // announce itself again, as an application opened a second time comes to the front:
    // the program, which opens the application for every scan, waits for that to post its
    // request. Whether the request left.
    bool reopenRunning();

    // One request as it arrived; public for the tests of the request handling.
    void handle(const QString &name, const QVariantMap &userInfo, const QString &sender);

    macos::DistributedNotificationCenter &centre() { return *centre_; }
    // Tesseract's own time for the last request recognised (the benchmark shows it apart).
    double lastRecognitionMs() const { return lastRecognitionMs_; }

    static const QString busName;
    // Posted by a second start; the running instance answers with its ready notification.
    static const QString reopenRequest;
    static const QString programBusName;

private:
    void screen(const QVariantMap &info);
    void file(const QVariantMap &info, int type);
    void paper(const QVariantMap &info);
    QString recogniseInto(const QString &folder, const QString &stem, int type,
        const QImage &picture, const QString &lang);
    void fail(const QString &message);

    std::unique_ptr<macos::DistributedNotificationCenter> centre_;
    double lastRecognitionMs_ = 0;
};

// The folder holds only its owner's files: the user's own and closed to others.
bool isPrivateFolder(const QString &folder);

}  // namespace ocr
