// Front-application tracking: on every switch of the front application the listener records
// the names, decides the kind of the front application, asks for permission to automate the
// document applications and builds each handler library at the first switch to its
// application. The process "serial number" is the front process's name in UTF-8. Main thread.
#pragma once

#include "platform/macos/FrontApplication.h"

#include <QByteArray>
#include <QString>

#include <functional>

class frmMain;

class MyCarbonApplicationEventsMBS
{
public:
    explicit MyCarbonApplicationEventsMBS(frmMain &window);

    // Starts taking switches from source (which must outlive the listener).
    void Listen(macos::FrontApplicationSource &source);
    void ApplicationSwitched(const QByteArray &psn);
    // The name of the process psn names, or the empty text.
    QString CurrentAppName(const QByteArray &psn);

    // Calls into subsystems that are not built yet; each does nothing until set.
    std::function<void()> DictateEndSetText;
    std::function<void()> CheckKeyboardLayout;
    std::function<void(const QString &typed)> RefreshPredictWindow;
    std::function<void(bool show)> ShowHideSettings;
    std::function<void()> UpdateToolbarStatus;

private:
    frmMain &window_;
};
