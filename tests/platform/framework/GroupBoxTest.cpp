// The group box: its caption, the controls inside it at their window coordinates, and radio
// buttons inside it forming a group apart from those of the window.
#include "platform/framework/GroupBox.h"

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "support/Fixture.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using GroupBoxTest = testsupport::LectavoTest;

// The position is mapped up to the window's content widget, so it does not depend on how deep the
// control is nested. Qt's mapTo needs that content widget to be an ancestor of the control's
// widget.
QRect placed(const fw::DesktopUIControl &c)
{
    const QPoint at = c.widget()->mapTo(c.Window()->contentWidget(), QPoint(0, 0));
    return QRect(at, c.widget()->size());
}

TEST_F(GroupBoxTest, RadioButtonsInsideFormAGroupOfTheirOwn)
{
    fw::DesktopWindow w;
    w.setBounds(40, 40, 300, 200);
    auto &a = w.AddControl<fw::DesktopRadioButton>(QStringLiteral("optA"));
    a.setBounds(10, 10, 100, 20);
    auto &b = w.AddControl<fw::DesktopRadioButton>(QStringLiteral("optB"));
    b.setBounds(10, 34, 100, 20);
    auto &box = w.AddControl<fw::DesktopGroupBox>(QStringLiteral("gbBox"));
    box.setBounds(30, 60, 200, 80);
    auto &c = w.AddControl<fw::DesktopRadioButton>(QStringLiteral("optC"));
    c.setBounds(40, 70, 100, 20);
    auto &d = w.AddControl<fw::DesktopRadioButton>(QStringLiteral("optD"));
    d.setBounds(40, 100, 100, 20);
    // The bounds were set while both buttons still stood directly in the window. Moving them into
    // the box at (30, 60) must not shift them or change their numbers: optC keeps Left 40 and does
    // not become 40 - 30 = 10.
    c.setParent(&box);
    d.setParent(&box);

    EXPECT_EQ(c.Parent(), &box);
    EXPECT_EQ(c.Left(), 40);
    EXPECT_EQ(placed(c), QRect(40, 70, 100, 20));
    EXPECT_EQ(placed(d), QRect(40, 100, 100, 20));

    QStringList changes;
    // The handlers are attached after the set-up, so the list holds just the changes made below.
    for (fw::DesktopRadioButton *r : { &a, &b, &c, &d })
        r->ValueChanged = [&changes, r] {
            changes << r->Name() + (r->Value() ? QStringLiteral(" on") : QStringLiteral(" off"));
        };
    // The calls alternate between the two groups. Turning optC on leaves optA on; optB then turns
    // optA off, and optD turns optC off. In each group the old button reports "off" before the new
    // one reports "on".
    a.setValue(true);
    c.setValue(true);
    b.setValue(true);
    d.setValue(true);
    EXPECT_TRUE(b.Value());
    EXPECT_TRUE(d.Value());
    EXPECT_FALSE(a.Value());
    EXPECT_FALSE(c.Value());
    EXPECT_EQ(changes,
        QStringList({ "optA on", "optC on", "optA off", "optB on", "optC off", "optD on" }));

    EXPECT_EQ(box.Caption(), QString());
    box.setCaption(QStringLiteral("Gender"));
    EXPECT_EQ(box.Caption(), QStringLiteral("Gender"));
    // Hiding the box hides what stands in it, which keeps its own flag.
    w.Show();
    // Checked first with the box visible, so that the later false can be put down to hiding the
    // box.
    EXPECT_TRUE(c.isShowing());
    box.setVisible(false);
    EXPECT_TRUE(c.Visible());
    EXPECT_FALSE(c.isShowing());
}

}  // namespace
