// Front-application tracking: on every switch of the front application the listener records
// the names, decides the kind of the front application, asks for permission to automate the
// document applications and builds each handler library at the first switch to its
// application. The process "serial number" is the front process's name in UTF-8. Main thread.
#pragma once

#include "platform/macos/FrontApplication.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class frmMain;

class MyCarbonApplicationEventsMBS
{
public:
    explicit MyCarbonApplicationEventsMBS(frmMain &window);
    ~MyCarbonApplicationEventsMBS();
    MyCarbonApplicationEventsMBS(const MyCarbonApplicationEventsMBS &) = delete;
    MyCarbonApplicationEventsMBS &operator=(const MyCarbonApplicationEventsMBS &) = delete;

    // Starts taking switches from source (which must outlive the listener).
    void Listen(macos::FrontApplicationSource &source);
    // Handles one switch; a switch that arrives while one is handled (the handling lets
    // events run) is handled after it, in the order they came.
    void ApplicationSwitched(const QByteArray &psn);
    // The name of the process psn names, or the empty text.
    QString CurrentAppName(const QByteArray &psn);
    // Writer came within reach or went out of it while it is the front application: its
    // kind follows (Word, or any other application's until the office can be reached).
    void WordReachChanged();
    // Handles, in their order, the switches that came while the start-up ran: the
    // application in front as the program started is the one its commands then act on.
    void StartUpEnded();

    // The input handling's part in a switch; InputFacet::ConnectApplicationEvents sets them,
    // and each does nothing until set. The settings pane and the toolbar are the window's own
    // and are called directly.
    std::function<void()> DictateEndSetText;
    std::function<void()> CheckKeyboardLayout;
    std::function<void(const QString &typed)> RefreshPredictWindow;

private:
    void handleSwitch(const QByteArray &psn);

    frmMain &window_;
    std::deque<QByteArray> pending_;  // switches not handled yet, oldest first
    std::vector<QByteArray> duringStartUp_;  // switches kept for the start-up's end
    bool handling_ = false;
    // Cleared when the listener goes, which may happen while a switch is handled.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
