// What the program opens while its floating toolbar shows (a message box, the Save dialog, a
// dialog window, modal or not) must open above the toolbar, which itself stays above other
// windows. Checked in the window manager's stacking order on a private X server with openbox,
// by this test program started again on that display; an ordinary document window opened the
// same way stays below the floating one, which shows that the check can fail.
#include "XDesktop.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/SaveFileDialog.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using xdesktop::Desktop;
using xdesktop::pumpFor;
using xdesktop::waitFor;
using xdesktop::XClient;

// Where a window stands in the stack: its index from the bottom, or -1 when not managed.
int stackIndex(XClient &x, const QWidget &w)
{
    const std::vector<unsigned long> stack = x.stacking();
    const auto it = std::find(stack.begin(), stack.end(), static_cast<unsigned long>(w.winId()));
    return it == stack.end() ? -1 : int(it - stack.begin());
}

// Opens a modal window with open (which returns once it has closed); meanwhile waits until the
// window manager stacks the modal window and tells whether it lies above floating, then closes
// it. What was found, as the check's message.
std::string checkModalAbove(XClient &x, const QWidget &floating, const std::function<void()> &open)
{
    QString found = QStringLiteral("the window never showed");
    QElapsedTimer since;
    since.start();
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        const int at = modal ? stackIndex(x, *modal) : -1;
        if (at < 0 && since.elapsed() < 5000)
            return;
        if (at >= 0) {
            const int below = stackIndex(x, floating);
            found = at > below ? QStringLiteral("above")
                               : QStringLiteral("below (%1 under %2)").arg(at).arg(below);
        }
        poll.stop();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else if (modal)
            modal->close();
    });
    poll.start();
    open();
    return found.toStdString();
}

// Runs in the program started on the private display (see the test below).
TEST(DialogStackingChild, DISABLED_WhatOpensOverTheFloatingToolbarComesAboveIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XClient x(qgetenv("DISPLAY"));
    ASSERT_TRUE(x.ok());

    fw::DesktopWindow toolbar(fw::DesktopWindow::Kinds::Floating);
    toolbar.setTitle(QStringLiteral("Floating toolbar"));
    toolbar.setDefaultLocation(fw::DesktopWindow::Locations::Default);
    // Large and in the middle: whatever opens centred on the screen overlaps it.
    toolbar.setBounds(240, 160, 800, 480);
    toolbar.Show();
    ASSERT_TRUE(waitFor(
        [&] {
            return stackIndex(x, *toolbar.widget()) >= 0;
        },
        5000));
    pumpFor(200);

    fw::MessageDialog message;
    message.Message = QStringLiteral("A message over the toolbar");
    EXPECT_EQ(checkModalAbove(x, *toolbar.widget(),
                  [&] {
                      message.ShowModal();
                  }),
        "above")
        << "message box";

    EXPECT_EQ(checkModalAbove(x, *toolbar.widget(),
                  [&] {
                      fw::SaveFileDialog save;
                      save.SuggestedFileName = QStringLiteral("speech.wav");
                      (void)save.ShowModal();
                  }),
        "above")
        << "Save dialog";

    fw::DesktopWindow modal(fw::DesktopWindow::Kinds::ModalDialog);
    modal.setTitle(QStringLiteral("A modal dialog"));
    modal.setBounds(0, 0, 400, 300);
    EXPECT_EQ(checkModalAbove(x, *toolbar.widget(),
                  [&] {
                      modal.ShowModal();
                  }),
        "above")
        << "modal dialog window";

    // A dialog window shown without modality, and a document window for contrast.
    fw::DesktopWindow dialog(fw::DesktopWindow::Kinds::ModalDialog);
    dialog.setTitle(QStringLiteral("A dialog"));
    dialog.setBounds(0, 0, 400, 300);
    dialog.Show();
    fw::DesktopWindow document(fw::DesktopWindow::Kinds::Document);
    document.setTitle(QStringLiteral("A document"));
    document.setBounds(0, 0, 400, 300);
    document.Show();
    ASSERT_TRUE(waitFor(
        [&] {
            return stackIndex(x, *dialog.widget()) >= 0 && stackIndex(x, *document.widget()) >= 0;
        },
        5000));
    pumpFor(300);
    const int floatingAt = stackIndex(x, *toolbar.widget());
    EXPECT_GT(stackIndex(x, *dialog.widget()), floatingAt) << "dialog window";
    EXPECT_LT(stackIndex(x, *document.widget()), floatingAt)
        << "the window manager lifted an ordinary window over the floating one: the checks "
           "above prove nothing";
    document.Close();
    dialog.Close();
    toolbar.Close();
}

using DialogStackingTest = testsupport::LectavoTest;

TEST_F(DialogStackingTest, MessageBoxesAndDialogsOpenAboveTheFloatingToolbar)
{
    Desktop desktop;
    const QString problem = desktop.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    xdesktop::runChildCases(desktop, QStringLiteral("DialogStackingChild.*"), 1);
}

}  // namespace
