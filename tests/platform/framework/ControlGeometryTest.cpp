// A window holding every control kind, rendered offscreen: each control's window coordinates
// match where its widget really is (inside tab panels and rectangles too), every shown
// control paints its centre, and the whole renders to a PNG for a look by eye.
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Error.h"
#include "platform/framework/FwTestHelpers.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/TabPanel.h"
#include "platform/framework/Toolbar.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QImage>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using fwtest::settle;

using ControlGeometryTest = testsupport::LectavoTest;

// The colour that counts as not painted when the centres are checked, so no shown control here may
// have it at its centre.
const fw::Color background = fw::Color::RGB(255, 226, 160);
// Ten full-block characters, which fill their cells: the centre of a text control then falls on
// ink and not on a gap between letters.
const QString blocks
    = QStringLiteral("\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588");

// Where the widget really is, in the content area's coordinates.
QRect placed(const fw::DesktopUIControl &c)
{
    // mapTo goes up through every container in between, so this works at any depth, but the
    // content area must be an ancestor of the widget.
    const QPoint at = c.widget()->mapTo(c.Window()->contentWidget(), QPoint(0, 0));
    return QRect(at, c.widget()->size());
}

// One window with the control kinds under test, nested up to two tab panels deep. The pointers
// refer to controls added to window and are not owned here; all keeps them in the order they were
// added, whatever their parent.
struct Everything
{
    fw::DesktopWindow window { fw::DesktopWindow::Kinds::Document };
    std::vector<fw::DesktopUIControl *> all;
    fw::DesktopTabPanel *tabs = nullptr;
    fw::DesktopTabPanel *inner = nullptr;
    fw::DesktopCheckBox *onHiddenPanel = nullptr;
    fw::DesktopLabel *inRectangle = nullptr;
    fw::DesktopListBox *list = nullptr;

    // Bounds are given in window coordinates, before any parent is set. The concrete type comes
    // back so that the caller can go on with settings of that kind.
    template <typename T> T &add(const QString &name, int l, int t, int w, int h)
    {
        T &c = window.AddControl<T>(name);
        c.setBounds(l, t, w, h);
        all.push_back(&c);
        return c;
    }

    Everything()
    {
        window.setTitle(QStringLiteral("Every control"));
        window.setBounds(40, 40, 660, 440);
        window.setBackgroundColor(background);
        window.setHasBackgroundColor(true);

        add<fw::DesktopButton>(QStringLiteral("btnPress"), 10, 10, 100, 26)
            .setCaption(QStringLiteral("Press"));
        add<fw::DesktopCheckBox>(QStringLiteral("chkBox"), 120, 10, 130, 24).setCaption(blocks);
        add<fw::DesktopRadioButton>(QStringLiteral("optRadio"), 260, 10, 130, 24)
            .setCaption(blocks);
        add<fw::DesktopLabel>(QStringLiteral("lblText"), 400, 10, 120, 24).setText(blocks);
        add<fw::DesktopSlider>(QStringLiteral("sldValue"), 10, 50, 150, 24).setValue(30);
        add<fw::DesktopProgressBar>(QStringLiteral("prgDone"), 170, 52, 150, 20).setValue(70);
        add<fw::DesktopProgressWheel>(QStringLiteral("waitBusy"), 330, 46, 30, 30);
        auto &rect = add<fw::DesktopRectangle>(QStringLiteral("rctBox"), 370, 44, 130, 34);
        rect.setFillColor(fw::Color::RGB(40, 90, 200));
        rect.setCornerSize(8);
        inRectangle = &add<fw::DesktopLabel>(QStringLiteral("lblInBox"), 380, 50, 110, 22);
        // Taking a parent does not shift the control: the label stays at 380, 50 in the window,
        // which is 10, 6 inside the rectangle at 370, 44.
        inRectangle->setParent(&rect);
        inRectangle->setText(blocks);
        inRectangle->setTextColor(fw::Color::White());
        auto &canvas = add<fw::DesktopCanvas>(QStringLiteral("cnvDraw"), 510, 44, 60, 34);
        // Filling the whole area from the Paint handler makes sure that the canvas differs from
        // the background at its centre.
        canvas.Paint = [](fw::Graphics &g) {
            g.setDrawingColor(fw::Color::RGB(200, 30, 30));
            g.FillRectangle(0, 0, g.Width(), g.Height());
        };
        auto &seg = add<fw::DesktopSegmentedButton>(QStringLiteral("segAddRemove"), 10, 90, 90, 26);
        for (const char *caption : { "+", "-", "?" })
            seg.AddSegment({ QString::fromLatin1(caption), {}, true, false, 30 });
        add<fw::DesktopTextField>(QStringLiteral("txtWord"), 110, 90, 150, 26);
        auto &popup = add<fw::DesktopPopupMenu>(QStringLiteral("cboVoice"), 270, 90, 160, 26);
        popup.AddAllRows(QStringLiteral("Alice\rBob"));
        popup.setSelectedRowIndex(0);
        add<fw::DesktopTextArea>(QStringLiteral("txtNotes"), 10, 125, 200, 80)
            .setText(QStringLiteral("Line one\nLine two"));
        add<fw::DesktopHTMLViewer>(QStringLiteral("htmlHelp"), 220, 125, 200, 80)
            .LoadPage(QStringLiteral("<b>Help</b> text"));
        auto &top = add<fw::DesktopListBox>(QStringLiteral("lstWords"), 430, 125, 210, 80);
        top.setColumnCount(2);
        top.setHasHeader(true);
        top.setHeaderAt(fw::DesktopListBox::AllColumns, QStringLiteral("Word\tMeaning"));
        top.AddRow(QStringList { QStringLiteral("their"), QStringLiteral("of them") });

        tabs = &add<fw::DesktopTabPanel>(QStringLiteral("tpSettings"), 10, 215, 420, 215);
        tabs->setTabDefinition(QStringLiteral("Speech\rCheck"));
        auto &onTab = add<fw::DesktopButton>(QStringLiteral("btnTest"), 30, 255, 100, 26);
        // The second argument of setParent is the panel's index, 0 for Speech and 1 for Check.
        onTab.setParent(tabs, 0);
        onTab.setCaption(QStringLiteral("Test"));
        list = &add<fw::DesktopListBox>(QStringLiteral("lstPronounce"), 150, 255, 260, 110);
        list->setParent(tabs, 0);
        list->AddRow(QStringLiteral("read"));
        inner = &add<fw::DesktopTabPanel>(QStringLiteral("tpInner"), 24, 290, 120, 130);
        inner->setParent(tabs, 0);
        inner->setTabDefinition(QStringLiteral("A\rB"));
        inner->setTabSize(fw::DesktopTabPanel::TabSizes::Small);
        auto &deep = add<fw::DesktopLabel>(QStringLiteral("lblDeep"), 34, 330, 100, 60);
        // Two containers deep: the label's 34, 330 is 10, 40 from the corner of the inner panel at
        // 24, 290, which itself stands inside tabs.
        deep.setParent(inner, 0);
        // Three lines, so that the middle one covers the centre of a label 60 high.
        deep.setText(blocks + QLatin1Char('\n') + blocks + QLatin1Char('\n') + blocks);
        deep.setMultiline(true);
        // Stands where btnTest does, but on the panel that is not selected, so it must count as
        // not showing.
        onHiddenPanel = &add<fw::DesktopCheckBox>(QStringLiteral("chkHidden"), 30, 255, 150, 24);
        onHiddenPanel->setParent(tabs, 1);
        onHiddenPanel->setCaption(blocks);
    }
};

TEST_F(ControlGeometryTest, EveryControlStandsWhereItsWindowCoordinatesSay)
{
    Everything e;
    e.window.Show();
    settle();
    for (fw::DesktopUIControl *c : e.all) {
        SCOPED_TRACE(c->Name().toStdString());
        const QRect real = placed(*c);
        EXPECT_EQ(real.x(), c->Left());
        EXPECT_EQ(real.y(), c->Top());
        EXPECT_EQ(real.width(), c->Width());
        EXPECT_EQ(real.height(), c->Height());
    }
    // A control on the panel that is not shown keeps its own flag.
    EXPECT_TRUE(e.onHiddenPanel->Visible());
    EXPECT_FALSE(e.onHiddenPanel->isShowing());
    EXPECT_EQ(e.onHiddenPanel->PanelIndex(), 1);
}

TEST_F(ControlGeometryTest, ChildrenKeepTheirWindowCoordinatesWhenTheirContainerMoves)
{
    Everything e;
    e.window.Show();
    settle();
    auto *deep = e.window.ControlByName(QStringLiteral("lblDeep"));
    ASSERT_NE(deep, nullptr);
    const std::int64_t left = deep->Left();
    const std::int64_t top = deep->Top();
    // tabs goes from 10, 215 to 25, 210, yet the label must stay at 34, 330 in the window, so its
    // place relative to the moved container changes the other way.
    e.tabs->setBounds(e.tabs->Left() + 15, e.tabs->Top() - 5, e.tabs->Width(), e.tabs->Height());
    settle();
    EXPECT_EQ(deep->Left(), left);
    EXPECT_EQ(deep->Top(), top);
    // Checks the real widget as well, since the stored numbers alone could stay right while the
    // widget moved along.
    EXPECT_EQ(placed(*deep).topLeft(), QPoint(int(left), int(top)));
}

TEST_F(ControlGeometryTest, EveryShownControlPaintsItsCentreAndTheWindowRendersToAPicture)
{
    Everything e;
    e.window.Show();
    settle();
    const QImage shot = e.window.contentWidget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QColor bg = background.toQColor();
    // No control covers this pixel, as the nearest begins at 10, 10. If the background did not
    // come out in this colour, the comparisons below would pass without proving anything.
    ASSERT_EQ(shot.pixelColor(5, 5), bg) << "the window's own background";
    int checked = 0;
    for (fw::DesktopUIControl *c : e.all) {
        if (!c->isShowing())
            continue;
        SCOPED_TRACE(c->Name().toStdString());
        // Window coordinates serve as pixel positions because the picture is of the content area:
        // btnPress at 10, 10 with 100 by 26 is looked at in 60, 23.
        const int x = int(c->Left() + c->Width() / 2);
        const int y = int(c->Top() + c->Height() / 2);
        EXPECT_NE(shot.pixelColor(x, y), bg);
        ++checked;
    }
    // Guards against controls wrongly skipped as not showing, which would otherwise go unnoticed.
    EXPECT_EQ(checked, int(e.all.size()) - 1) << "all but the control on the hidden panel";
    const QString file = path(QStringLiteral("tmp/every-control.png"));
    ASSERT_TRUE(shot.save(file));
    // With the variable set to a folder, a copy is also saved there; a failed copy does not fail
    // the test.
    const QByteArray keep = qgetenv("LECTAVO_KEEP_RENDERINGS");
    if (!keep.isEmpty())
        shot.save(QString::fromLocal8Bit(keep) + QStringLiteral("/every-control.png"));
}

TEST_F(ControlGeometryTest, ResizingTheWindowMovesAndStretchesLockedControls)
{
    fw::DesktopWindow w;
    w.setBounds(0, 0, 400, 300);
    auto &right = w.AddControl<fw::DesktopButton>(QStringLiteral("btnRight"));
    right.setBounds(300, 260, 80, 24);
    // Held by its right and bottom edges only, so it moves with them: 300 + 100 = 400 and 260 + 50
    // = 310, with the width kept.
    right.setLockLeft(false);
    right.setLockRight(true);
    right.setLockTop(false);
    right.setLockBottom(true);
    auto &wide = w.AddControl<fw::DesktopTextField>(QStringLiteral("txtWide"));
    wide.setBounds(10, 10, 380, 24);
    // The left lock stays at its default, so both sides are held and the width takes the change:
    // 380 + 100 = 480.
    wide.setLockRight(true);
    auto &fixed = w.AddControl<fw::DesktopLabel>(QStringLiteral("lblFixed"));
    fixed.setBounds(10, 50, 100, 20);

    w.setWidth(500);
    w.setHeight(350);
    EXPECT_EQ(right.Left(), 400);
    EXPECT_EQ(right.Top(), 310);
    EXPECT_EQ(right.Width(), 80);
    EXPECT_EQ(wide.Left(), 10);
    EXPECT_EQ(wide.Width(), 480);
    EXPECT_EQ(fixed.Left(), 10);
    EXPECT_EQ(fixed.Width(), 100);
}

TEST_F(ControlGeometryTest, StoredSizesReadBackExactlyEvenWhenNegative)
{
    fw::DesktopWindow w;
    auto &b = w.AddControl<fw::DesktopButton>(QStringLiteral("btnEditCharacters"));
    // A QWidget cannot be narrower than 0, so the negative width lives only in the control's
    // stored bounds.
    b.setBounds(12, 34, -20, 22);
    EXPECT_EQ(b.Width(), -20);
    EXPECT_EQ(b.widget()->width(), 0);
}

TEST_F(ControlGeometryTest, ToolbarItemsAreLaidOutFromTheirCaptionsNotFromTheWindow)
{
    fw::TextMetrics::setFixed(true);
    fw::DesktopWindow w(fw::DesktopWindow::Kinds::Floating);
    w.setBounds(50, 50, 300, 0);
    auto &bar = w.AddControl<fw::DesktopToolbar>(QStringLiteral("tlbMain"));
    fw::DesktopToolbarButton play, homophones, settings;
    play.setCaption(QStringLiteral("Play"));
    homophones.setCaption(QStringLiteral("Homophones and more"));
    settings.setCaption(QStringLiteral("Settings"));
    bar.AddButton(&play);
    bar.AddButton(&homophones);
    bar.AddButton(&settings);
    w.Show();
    settle();

    auto frames = bar.ItemFrames();
    ASSERT_EQ(frames.size(), 3u);
    // findChildren lists the children in the order they were created, so matching by index rests
    // on the bar making its buttons in item order.
    const auto buttons = bar.widget()->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 3);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(buttons[int(i)]->geometry().left(), int(frames[i].Left));
        EXPECT_EQ(buttons[int(i)]->geometry().width(), int(frames[i].Width));
        if (i > 0) {
            EXPECT_GE(frames[i].Left, frames[i - 1].Left + frames[i - 1].Width);
        }
    }
    EXPECT_GT(frames[1].Width, frames[0].Width) << "a long caption widens its item";
    // The content stands below the bar, inside the bounds.
    EXPECT_EQ(w.Top(), w.widget()->geometry().top() + bar.BarHeight());
    // The bar is not counted in the window's height, which stays the 0 set above.
    EXPECT_EQ(w.Height(), 0);

    w.setWidth(1000);
    const auto wide = bar.ItemFrames();
    // Going from 300 to 1000 wide leaves each item as it was, so the bar does not stretch its
    // items to fill the window.
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(wide[i].Width, frames[i].Width);

    bar.setDisplayMode(fw::DesktopToolbar::DisplayModes::IconOnly);
    const auto icons = bar.ItemFrames();
    EXPECT_EQ(icons[0].Width, icons[1].Width) << "without captions every item is its icon";
    bar.setSizeMode(fw::DesktopToolbar::SizeModes::Small);
    EXPECT_LT(bar.ItemFrames()[0].Width, icons[0].Width);

    const int before = bar.Count();
    bar.RemoveAt(0);
    EXPECT_EQ(bar.Count(), before - 1);
    EXPECT_EQ(play.Caption(), QStringLiteral("Play")) << "a removed button keeps its state";
    // Two buttons are left, so index 5 is out of range and must throw.
    EXPECT_THROW(bar.RemoveAt(5), fw::Error);
    EXPECT_THROW(bar.AddButton(nullptr), fw::Error);
    EXPECT_THROW(bar.AddButton(&settings), fw::Error) << "already on the toolbar";
}

TEST_F(ControlGeometryTest, AToolbarPressReportsTheButton)
{
    fw::DesktopWindow w;
    auto &bar = w.AddControl<fw::DesktopToolbar>(QStringLiteral("tlbMain"));
    fw::DesktopToolbarButton a, b;
    a.setName(QStringLiteral("toolPlay"));
    b.setName(QStringLiteral("toolStop"));
    bar.AddButton(&a);
    bar.AddButton(&b);
    std::vector<QString> pressed;
    bar.Pressed = [&](fw::DesktopToolbarButton &item) {
        pressed.push_back(item.Name());
    };
    // Clicks the real widget of the second button, so the path from Qt to Pressed is tested and
    // not only PressButton.
    bar.widget()->findChildren<QToolButton *>().at(1)->click();
    b.setEnabled(false);
    // Nothing is reported for a disabled button, so the list holds one entry from the click and
    // one from the press at index 0.
    bar.PressButton(1);
    bar.PressButton(0);
    EXPECT_EQ(
        pressed, (std::vector<QString> { QStringLiteral("toolStop"), QStringLiteral("toolPlay") }));
}

}  // namespace
