// The program's one observer of the OCR application's notifications: it holds the prepared
// scan request, posts it when the OCR application is ready, and takes in the results. It takes
// notifications only from the OCR application's own bus connection (the owner of its
// well-known name), and result files of a screen scan only from the program's private scan
// folder. Main thread only.
#pragma once

#include "platform/macos/DistributedNotificationCenter.h"
#include "scanning/OcravoMod.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class MyNSNotificationObserverMBS
{
public:
    // The request most recently prepared. Every scan command sets all of them (clearRequest
    // first), so no request carries another's output path or flags.
    OcravoMod::DocumentTypes documentType = OcravoMod::DocumentTypes::Txt;
    QString inputFilePath;
    QString outputFilePath;
    OcravoMod::ScanTypes scanType = OcravoMod::ScanTypes::Screen;
    bool openAfterScan = false;
    bool openInDefaultApp = false;

    MyNSNotificationObserverMBS();
    ~MyNSNotificationObserverMBS();

    // Registers for the OCR application's three notifications and takes the program's
    // well-known bus name. False when no bus answers (the failure is logged).
    bool listen();
    // Back to an empty request.
    void clearRequest();

    // One notification: the name, the userInfo and the poster's unique bus name.
    void GotNotification(const QString &name, const QVariantMap &userInfo, const QString &sender);

    macos::DistributedNotificationCenter &centre() { return *centre_; }

    // The well-known bus names of the OCR application and of this program.
    static const QString ocravoBusName;
    static const QString lectavoBusName;

private:
    void postRequest();
    void screenComplete(const QVariantMap &userInfo);
    void fileComplete(const QVariantMap &userInfo);

    std::unique_ptr<macos::DistributedNotificationCenter> centre_;
};
