// The log window: a list that grows with the window and three buttons along its bottom
// right, placed in the bottom right corner of the main display's free area when it opens.
#include "core/frmLogging.h"

#include "core/GlobalMod.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/Screens.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/TextStream.h"

namespace {
// The window's size, set before its controls are added so that their edge locks start from it.
fw::DesktopWindow &sized(fw::DesktopWindow &w, std::int64_t width, std::int64_t height)
{
    // Returns the window itself, so that the call can stand inside the initialiser of the first
    // control.
    w.setWidth(width);
    w.setHeight(height);
    return w;
}

fw::DesktopButton &button(
    fw::DesktopWindow &w, const char *name, const char *caption, std::int64_t left, int tabIndex)
{
    auto &b = w.AddControl<fw::DesktopButton>(QLatin1String(name));
    b.setCaption(QLatin1String(caption));
    // The buttons end at 368 + 20 = 388, which leaves 12 below them in the 400 high window; the
    // list ends at 356, 12 above them.
    b.setBounds(left, 368, 134, 20);
    // Locked to the right and bottom only, a button keeps its size and follows the corner. The
    // list has all four locks instead, so it stretches.
    b.setLockLeft(false);
    b.setLockTop(false);
    b.setLockRight(true);
    b.setLockBottom(true);
    b.setTabIndex(tabIndex);
    return b;
}
}  // namespace

// Members are initialised in the order the class declares them, so lstLogs must stay declared
// first: its initialiser calls sized, and the buttons made after it rely on the 600 by 400 size
// for their locks.
frmLogging::frmLogging()
    : fw::DesktopWindow(Kinds::Document)
    , lstLogs(sized(*this, 600, 400).AddControl<fw::DesktopListBox>(QStringLiteral("lstLogs")))
    , btnSave(button(*this, "btnSave", "Save to Desktop", 115, 1))
    , btnCopy(button(*this, "btnCopy", "Copy all", 280, 2))
    , btnClear(button(*this, "btnClear", "Clear", 446, 3))
{
    setTitle(QStringLiteral("Log"));
    setMinimumWidth(64);
    setMinimumHeight(64);
    setMaximumWidth(32000);
    setMaximumHeight(32000);
    setHasCloseButton(true);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setResizeable(true);
    setVisibleOnOpen(true);
    setMenuBar(GlobalMod::programMenuBar());

    lstLogs.setBounds(0, 0, 600, 356);
    lstLogs.setColumnCount(1);
    lstLogs.setHasHeader(false);
    lstLogs.setLockLeft(true);
    lstLogs.setLockTop(true);
    lstLogs.setLockRight(true);
    lstLogs.setLockBottom(true);

    btnSave.Pressed = [this] {
        btnSave_Pressed();
    };
    btnCopy.Pressed = [this] {
        btnCopy_Pressed();
    };
    btnClear.Pressed = [this] {
        btnClear_Pressed();
    };
}

void frmLogging::Opening()
{
    fw::guard("frmLogging.Opening", [&] {
        const fw::DesktopDisplay main = fw::DesktopDisplay::DisplayAt(0);
        // Puts the window's lower edge on that of the free area: with a top of 25, a height of 775
        // and a window 400 high, the top becomes 400. Height() is read now, not taken from the
        // constructor.
        setTop(main.AvailableTop + main.AvailableHeight - Height());
        setLeft(main.AvailableWidth - Width());
    });
}

void frmLogging::Log(const QString &line)
{
    fw::guard("frmLogging.Log", [&] {
        // One cell: a tab in the line must not open a second column.
        lstLogs.AddRow(QStringList { line });
        // This comes after AddRow, so that the last index is already that of the new row.
        lstLogs.setScrollPosition(lstLogs.LastRowIndex());
    });
}

QString frmLogging::GetListboxString()
{
    return fw::guard(
        "frmLogging.GetListboxString",
        [&] {
            QString text;
            // Rows "a" and "b" give "a", a line feed, "b", a line feed. A row that itself contains
            // line breaks cannot be told from several rows in the result.
            for (int row = 0; row < lstLogs.RowCount(); ++row)
                text += lstLogs.CellTextAt(row, 0) + QLatin1Char('\n');
            return text;
        },
        QString());
}

void frmLogging::btnClear_Pressed()
{
    fw::guard("frmLogging.btnClear.Pressed", [&] {
        lstLogs.RemoveAllRows();
    });
}

void frmLogging::btnCopy_Pressed()
{
    fw::guard("frmLogging.btnCopy.Pressed", [&] {
        fw::Clipboard clipboard;
        // GetListboxString has its own guard, so a failure there arrives as an empty text and not
        // as an exception.
        clipboard.setText(GetListboxString());
        clipboard.Close();
    });
}

QString frmLogging::saveFileName(const QString &title, const QDateTime &when)
{
    QString stamp = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Colons are special in file names on some systems, so 14:07:09 becomes 14.07.09. The title
    // goes in unchanged, and two calls within the same second give the same name.
    stamp.replace(QLatin1Char(':'), QLatin1Char('.'));
    return title + QLatin1Char(' ') + stamp + QStringLiteral(".txt");
}

void frmLogging::btnSave_Pressed()
{
    fw::guard("frmLogging.btnSave.Pressed", [&] {
        // Text and name are both ready before the file is created, so the file is open only for
        // the write.
        const QString text = GetListboxString();
        const QString name = saveFileName(GlobalMod::state().appTitle, fw::currentDateTime());
        auto out = fw::TextOutputStream::Create(fw::SpecialFolder::Desktop().Child(name));
        out->Write(text);
        out->Close();
    });
}
