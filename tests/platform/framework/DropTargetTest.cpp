// Drops on a list: a drag the target takes is reported entering, dropped and leaving once; a
// drag it does not take (the list's own row moves) reaches neither handler, and every drag's
// leaving goes on to the list, which ends its own drag feedback there.
#include "platform/framework/DropTarget.h"

#include "platform/framework/DesktopWindow.h"
#include "platform/framework/FwTestHelpers.h"
#include "platform/framework/ListBox.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Counts the drag events that reach the viewport after the drop target's filter.
class Witness : public QObject
{
public:
    int leaves = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::DragLeave)
            ++leaves;
        return false;
    }
};

class DropTargetTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        window = std::make_unique<fw::DesktopWindow>();
        window->setBounds(0, 0, 400, 300);
        list = &window->AddControl<fw::DesktopListBox>(QStringLiteral("lstDrops"));
        list->setBounds(10, 10, 300, 200);
        // Filters run last-installed first: this one sees what the drop target lets through.
        viewport()->installEventFilter(&witness);
        target = new fw::DropTarget(*list, true, true);
        target->DragEnter = [this](const fw::DragItem &item) {
            calls << QStringLiteral("enter ")
                    + (item.hasFile() ? item.File.NativePath() : item.Text);
        };
        target->DragExit = [this] {
            calls << QStringLiteral("exit");
        };
        target->DropObject = [this](const fw::DragItem &item) {
            calls << QStringLiteral("drop ")
                    + (item.hasFile() ? item.File.NativePath() : item.Text);
        };
        window->Show();
        fwtest::settle();
    }
    void TearDown() override
    {
        viewport()->removeEventFilter(&witness);
        window.reset();
        LectavoTest::TearDown();
    }
    QWidget *viewport() const { return static_cast<QTreeWidget *>(list->widget())->viewport(); }
    bool enter(QMimeData &data)
    {
        QDragEnterEvent e(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &e);
        return e.isAccepted();
    }
    void leave()
    {
        QDragLeaveEvent e;
        QApplication::sendEvent(viewport(), &e);
    }
    bool drop(QMimeData &data)
    {
        QDropEvent e(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &e);
        return e.isAccepted();
    }

    std::unique_ptr<fw::DesktopWindow> window;
    fw::DesktopListBox *list = nullptr;
    fw::DropTarget *target = nullptr;  // owned by the list's widget
    Witness witness;
    QStringList calls;
};

TEST_F(DropTargetTest, ADragItTakesIsReportedOnceAndItsLeavingReachesTheList)
{
    QMimeData text;
    text.setText(QStringLiteral("https://example.org"));
    ASSERT_TRUE(enter(text));
    leave();
    EXPECT_EQ(calls, (QStringList { "enter https://example.org", "exit" }));
    EXPECT_EQ(witness.leaves, 1) << "the list ends its own drag feedback too";

    calls.clear();
    QMimeData file;
    file.setUrls({ QUrl::fromLocalFile(path(QStringLiteral("tool.desktop"))) });
    ASSERT_TRUE(enter(file));
    ASSERT_TRUE(drop(file));
    leave();  // a desktop that reports the leaving after the drop as well
    EXPECT_EQ(calls,
        (QStringList { QStringLiteral("enter ") + path(QStringLiteral("tool.desktop")), "exit",
            QStringLiteral("drop ") + path(QStringLiteral("tool.desktop")) }));
}

TEST_F(DropTargetTest, ADragItDoesNotTakeReachesNoHandler)
{
    QMimeData rows;
    rows.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray("x"));
    enter(rows);
    leave();
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u'|').toStdString();
    EXPECT_EQ(witness.leaves, 1);
}

}  // namespace
