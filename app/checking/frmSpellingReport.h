// The spelling report window: every correction the user has made in spell checks, with the
// misspelt word, the correction and how often it was made, the most frequent first. Rows whose
// pair is not yet in the user's spelling list are bold; Transfer stores the selected pair there,
// and the Delete key removes the selected correction from the report. It floats beside the main
// window at its height. One shared instance (WindowInstance): made when first shown, discarded
// when it closes, so each opening reads the report and the spelling database afresh. Main
// thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/ListBox.h"

#include <QString>

#include <cstdint>

class frmSpellingReport : public fw::DesktopWindow
{
public:
    frmSpellingReport();

    // The Report button's call: opens the window, filled from the report in memory and placed
    // beside the main window, or brings the open one to the front with its rows unchanged.
    static frmSpellingReport &ShowReport();
    // Closes the open window, if there is one (the settings pane hiding).
    static void CloseReport();
    // The open window, or nullptr; never opens one.
    static frmSpellingReport *existing();

    // The score as the frequency column shows it: two digits at least ("09", "12", "120").
    static QString frequencyText(std::int64_t score);

    // Whether the pair of the row (misspelt word, correction; both lower-cased) is in
    // tbl_Spelling, of any dialect. False without a spelling database and after a failure.
    bool AlreadyInSpellingList(int row);
    // Lays the list and the buttons out for the window's current size.
    void ResizeForm();

    bool lstSpellingReport_PaintCellBackground(fw::Graphics &g, int row, int column);
    void lstSpellingReport_SelectionChanged();
    // Delete and Backspace remove the selected row's correction from the report; the key is
    // always passed on.
    bool lstSpellingReport_KeyDown(const QString &key);
    // Hover speech of the rows: the pointer coming onto a row speaks its misspelt word and its
    // correction, once until it leaves that row.
    void lstSpellingReport_MouseMove(int x, int y);
    void lstSpellingReport_MouseExit();
    void btnTransfer_MouseEnter();
    void btnTransfer_Pressed();
    void btnClose_MouseEnter();
    void btnClose_Pressed();

    fw::DesktopListBox &lstSpellingReport;
    fw::DesktopButton &btnTransfer;
    fw::DesktopButton &btnClose;

protected:
    void Opening() override;
    void Closing() override;
    void Resized() override;

private:
    void Event_Opening();
    // Orders the rows by score, highest first, as numbers; rows of equal score keep the
    // report's order.
    void sortByScore();
    // Beside the main window: on its right, or on its left when the right side would run past
    // the edge of the main window's display.
    void placeBesideMainWindow();
    bool rowBold(int row) const;
    void setRowBold(int row, bool bold);

    int hoverRow_ = -1;  // the row last spoken on hover; -1 off the rows
};
