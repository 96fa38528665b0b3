// The program's one observer of the OCR application's notifications: it holds the prepared
// scan request, posts it when the OCR application is ready, and takes in the results. It takes
// notifications only from the OCR application's own bus connection (the owner of its
// well-known name, followed from the bus's change signals), and result files only from the
// program's private scan folder: a file or paper scan is written there and moved to where the
// user chose. Main thread only.
#pragma once

#include "platform/framework/Timer.h"
#include "platform/macos/DistributedNotificationCenter.h"
#include "scanning/OcravoMod.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>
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

    // The wait for the prepared request's answer begins (waitingForOcravo true), under a new
    // request number. The wait is bounded: the OCR application must say it is ready within
    // readyLimitMs and then answer within the scan kind's answerLimitMs; when it does not, or
    // when it leaves the bus after it was ready, the request is given up: the wait ends, the
    // user is told, and a late answer to it is ignored.
    void startWaiting();
    std::int64_t requestNumber() const { return requestNumber_; }
    static constexpr std::int64_t readyLimitMs = 30'000;
    static std::int64_t answerLimitMs(OcravoMod::ScanTypes type);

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
    bool answersThisRequest(const QVariantMap &userInfo);
    // An answer that says the OCR application could not finish: the wait ends and the user is
    // told. False for any other answer.
    bool reportedFailure(const QVariantMap &userInfo);
    void checkWait();
    void giveUp();

    std::unique_ptr<macos::DistributedNotificationCenter> centre_;
    std::int64_t requestNumber_ = 0;
    bool readySeen_ = false;
    std::int64_t deadlineMs_ = 0;
    fw::Timer waitTimer_ { 1000 };
};
