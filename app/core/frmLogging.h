// The log window of builds that are not final: every logged line as one row, in the order
// the lines came, with buttons that clear the list, copy it, or save it as a text file on
// the Desktop. At most one exists; logging a line creates it. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/ListBox.h"

#include <QDateTime>
#include <QString>

class frmLogging : public fw::DesktopWindow
{
public:
    frmLogging();

    // Appends line as the last row (line breaks stay in the row) and scrolls to it.
    void Log(const QString &line);
    // Every row followed by a line feed; "" for an empty list or after a failure.
    QString GetListboxString();

    void btnClear_Pressed();
    void btnCopy_Pressed();
    void btnSave_Pressed();

    // The name Save gives the file: "<title> YYYY-MM-DD HH.MM.SS.txt".
    static QString saveFileName(const QString &title, const QDateTime &when);

    fw::DesktopListBox &lstLogs;
    fw::DesktopButton &btnSave;
    fw::DesktopButton &btnCopy;
    fw::DesktopButton &btnClear;

protected:
    void Opening() override;
};
