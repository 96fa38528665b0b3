// The framework's services beside windows: message dialogs answered by a test responder, the
// clipboard, colours and their text form, pictures and drawing, text metrics, displays, the
// appearance, and the colour panel.
#include "platform/framework/Appearance.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Color.h"
#include "platform/framework/ColorPanel.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Error.h"
#include "platform/framework/FwTestHelpers.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Screens.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using ServicesTest = testsupport::LectavoTest;

// The responder stays installed for both showings below and answers Alternate each time, so any
// difference between the two results comes from the dialog itself.
TEST_F(ServicesTest, AMessageDialogIsAnsweredByTheResponder)
{
    fw::DesktopWindow owner;
    std::vector<QString> asked;
    fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *parent) {
        // Each question is packed into one string with bars between the parts, so a single
        // comparison covers texts, captions, icon and owner. The icon goes in as its number, 3 for
        // Question.
        asked.push_back(d.Message + QLatin1Char('|') + d.Explanation + QLatin1Char('|')
            + d.ActionButton.Caption + QLatin1Char('|') + d.AlternateActionButton.Caption
            + QLatin1Char('|') + QString::number(int(d.IconType))
            + (parent == &owner ? QStringLiteral("|within") : QStringLiteral("|alone")));
        return fw::MessageDialog::Buttons::Alternate;
    });
    fw::MessageDialog d;
    d.IconType = fw::MessageDialog::IconTypes::Question;
    d.Message = QStringLiteral("Lectavo has detected some older voices");
    d.Explanation = QStringLiteral("Would you like to download newer voices?");
    d.ActionButton.Caption = QStringLiteral("Yes");
    d.AlternateActionButton.Caption = QStringLiteral("No");
    d.AlternateActionButton.Visible = true;
    // The showing call returns the address of the dialog's own button member, so it is compared by
    // pointer. Result() tells the same answer as an enum value.
    EXPECT_EQ(d.ShowModalWithin(owner), &d.AlternateActionButton);
    EXPECT_EQ(d.Result(), fw::MessageDialog::Buttons::Alternate);
    EXPECT_EQ(asked,
        std::vector<QString> { QStringLiteral("Lectavo has detected some older voices|Would you "
                                              "like to download newer voices?|Yes|No|3|within") });

    // The responder still says Alternate here, but that button is now hidden, so the dialog falls
    // back to its action button.
    d.AlternateActionButton.Visible = false;
    EXPECT_EQ(d.ShowModal(), &d.ActionButton) << "a hidden button is no answer";
}

// The test depends on there being no responder installed and no screen. A dialog that waited for a
// user here would hang the run.
TEST_F(ServicesTest, WithoutScreenOrResponderADialogAnswersCancelAndSaysSo)
{
    fw::MessageDialog d;
    d.Message = QStringLiteral("Are you sure you want to delete the following dictionary?");
    d.CancelButton.Visible = true;
    EXPECT_EQ(d.ShowModal(), &d.CancelButton);
    EXPECT_TRUE(fwtest::logged(log(), QStringLiteral("no screen to ask")));
    fw::MessageBox(QStringLiteral("Done"));  // one OK: returns at once too
    // The log entry holds the message in double quotes, and the search includes them.
    EXPECT_TRUE(fwtest::logged(log(), QStringLiteral("\"Done\"")));
}

TEST_F(ServicesTest, ClipboardTextAndHtml)
{
    fw::Clipboard c;
    c.setText(QStringLiteral("their there"));
    EXPECT_EQ(c.Text(), QStringLiteral("their there"));
    EXPECT_TRUE(c.TextAvailable());
    // The HTML goes in as "public.html" and is read back below as "text/html": both names must
    // lead to the same clipboard format.
    c.setRawData(QStringLiteral("public.html"), QByteArrayLiteral("<b>bold</b>"));
    c.Close();
    // A second object reads what the first one put there, so the contents belong to the clipboard
    // and not to the object that set them.
    fw::Clipboard again;
    EXPECT_EQ(again.RawData(QStringLiteral("text/html")), QByteArrayLiteral("<b>bold</b>"));
    again.setText(QStringLiteral("plain"));
    EXPECT_FALSE(again.RawDataAvailable(QStringLiteral("text/html"))) << "text replaces all";
}

// One row of the parsing table. Where valid is false the value is not looked at.
struct ColourText
{
    const char *text;
    bool valid;
    std::uint32_t value;
};

TEST_F(ServicesTest, ColoursReadTheirTextForms)
{
    // The "&h" form takes fewer than eight digits, filled with zeros on the left, so "&hFF00" is
    // 0x0000FF00. Nine digits are refused, though a decimal number that is too large is cut to its
    // low 32 bits: 4294967297 is 2^32 + 1 and gives 1. The "#" row with five digits is refused
    // too.
    const ColourText cases[] = {
        { "&h00FF0000", true, 0x00FF0000u },
        { "&h01ffffff", true, 0x01FFFFFFu },
        { "&hFF00", true, 0x0000FF00u },
        { "#00FF80", true, 0x0000FF80u },
        { "16711680", true, 0x00FF0000u },
        { "4294967297", true, 1u },  // low 32 bits
        { "-1", true, 0xFFFFFFFFu },
        { "&h", false, 0 },
        { "&h123456789", false, 0 },
        { "#12345", false, 0 },
        { "red", false, 0 },
    };
    for (const ColourText &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = fw::Color::fromText(QString::fromLatin1(c.text));
        // This must be an ASSERT: it stops the test before an empty result could be dereferenced
        // below.
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(parsed->value(), c.value);
        }
    }
    const fw::Color red = fw::Color::RGB(255, 0, 0);
    // The text has eight digits, the transparency byte first, so its last six are red, green and
    // blue.
    EXPECT_EQ(red.toText(), QStringLiteral("&h00FF0000"));
    EXPECT_EQ(red.toText().right(6), QStringLiteral("FF0000"));
    EXPECT_EQ(fw::Color::fromText(red.toText()), red);
    EXPECT_EQ(red.toQColor().alpha(), 255) << "transparency 0 is opaque";
    // The top byte counts the opposite way to Qt's alpha: transparency 255 becomes alpha 0, and
    // transparency 0 becomes alpha 255.
    EXPECT_EQ(fw::Color(0xFF000000u).toQColor().alpha(), 0);
    EXPECT_EQ(fw::Color::fromQColor(QColor(1, 2, 3, 255)), fw::Color::RGB(1, 2, 3));
}

TEST_F(ServicesTest, PicturesDrawAndCopyDeeply)
{
    fw::Picture p(20, 10);
    EXPECT_EQ(p.Width(), 20);
    EXPECT_EQ(p.pixelAt(3, 3).Transparency(), 255) << "a new picture is transparent";
    {
        // The inner block ends the life of the Graphics before any pixel is read back.
        fw::Graphics g = p.graphics();
        g.setDrawingColor(fw::Color::RGB(0, 128, 255));
        // The rectangle covers the left half of the 20 by 10 picture, x from 0 to 9, so the pixel
        // at (5, 5) read below lies inside it.
        g.FillRectangle(0, 0, 10, 10);
    }
    EXPECT_EQ(p.pixelAt(5, 5), fw::Color::RGB(0, 128, 255));
    // Both the copy and the assignment are made before the pixel changes. Only then does the
    // change show which of them shares its pixels with p.
    fw::Picture copy = p.copy();
    fw::Picture same = p;
    p.setPixelAt(5, 5, fw::Color::RGB(1, 1, 1));
    EXPECT_EQ(copy.pixelAt(5, 5), fw::Color::RGB(0, 128, 255)) << "a copy is its own";
    EXPECT_EQ(same.pixelAt(5, 5), fw::Color::RGB(1, 1, 1)) << "an assignment is the same picture";
    // A picture made without a size has nothing to draw on, so asking for its Graphics throws
    // rather than giving one that draws nowhere.
    EXPECT_THROW(fw::Picture().graphics(), fw::Error);
    EXPECT_THROW(fw::Picture::Open(path(QStringLiteral("tmp/none.png"))), fw::IOError);
}

TEST_F(ServicesTest, NamedPicturesWithDarkFormsAndResolutions)
{
    const QString folder = path(QStringLiteral("data/Pictures"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A failed ASSERT leaves only this lambda, not the test, so after a failed save the test runs
    // on and the later checks fail as well.
    auto save = [&](const QString &name, int size, QColor colour) {
        QImage i(size, size, QImage::Format_ARGB32);
        i.fill(colour);
        ASSERT_TRUE(i.save(folder + QLatin1Char('/') + name));
    };
    // The file name carries the variant: "@2x" marks the bitmap of double size and "_dm" the dark
    // form. Black and white fillings let one pixel tell which form was loaded.
    save(QStringLiteral("play.png"), 16, Qt::black);
    save(QStringLiteral("play@2x.png"), 32, Qt::black);
    save(QStringLiteral("play_dm.png"), 16, Qt::white);
    save(QStringLiteral("stop.png"), 16, Qt::red);
    // Named() takes bare names and looks in this folder, so it has to be set before the first
    // lookup.
    fw::Picture::setResourceFolder(folder);

    const fw::Picture play = fw::Picture::Named(QStringLiteral("play"));
    // The width stays 16 though a bitmap of 32 pixels is present too: the larger one is a finer
    // form of the same picture, not a larger picture.
    EXPECT_EQ(play.Width(), 16);
    EXPECT_EQ(play.representations().size(), 2u);
    EXPECT_EQ(play.pixelAt(2, 2), fw::Color::Black());
    EXPECT_EQ(fw::Picture::Named(QStringLiteral("play"), true).pixelAt(2, 2), fw::Color::White());
    EXPECT_EQ(
        fw::Picture::Named(QStringLiteral("stop"), true).pixelAt(2, 2), fw::Color::RGB(255, 0, 0))
        << "no dark form: the light one";
    // No file of this name was saved above. A missing picture is an error at the lookup, not an
    // empty picture.
    EXPECT_THROW(fw::Picture::Named(QStringLiteral("predict_on")), fw::Error);
}

TEST_F(ServicesTest, ANamedPicturesDoubleSizeBitmapIsReadWhenFirstAskedFor)
{
    const QString folder = path(QStringLiteral("data/Pictures"));
    ASSERT_TRUE(QDir().mkpath(folder));
    auto save = [&](const QString &name, int size, QColor colour) {
        QImage i(size, size, QImage::Format_ARGB32);
        i.fill(colour);
        ASSERT_TRUE(i.save(folder + QLatin1Char('/') + name));
    };
    // Each file gets its own colour, so a pixel shows which bitmap was read and not merely that
    // one was.
    save(QStringLiteral("mark.png"), 16, Qt::black);
    save(QStringLiteral("mark@2x.png"), 32, Qt::blue);
    save(QStringLiteral("only@2x.png"), 32, Qt::green);
    fw::Picture::setResourceFolder(folder);

    // A screen of scale 1 draws the bitmap of its size, and nothing reads the other.
    const fw::Picture mark = fw::Picture::Named(QStringLiteral("mark"));
    // This copy by assignment is taken before the double-size bitmap is read, so the count checked
    // on it below shows that the reading reaches pictures that already share the data.
    const fw::Picture same = mark;
    EXPECT_EQ(mark.pixmap().size(), QSize(16, 16));
    EXPECT_EQ(mark.imageForScreen().pixelColor(1, 1), QColor(Qt::black));
    // Read when asked for, once, for every copy of the picture; its own copy reads it too.
    const fw::Picture own = mark.copy();
    // Asking for the representations is what brings in the second bitmap. The ASSERT keeps the
    // index 1 below in range.
    ASSERT_EQ(mark.representations().size(), 2u);
    EXPECT_EQ(mark.representations()[1].size(), QSize(32, 32));
    EXPECT_EQ(mark.representations()[1].pixelColor(1, 1), QColor(Qt::blue));
    // With a ratio of 2 the 32 pixels stand for 16 units, which is why Width() below is still 16.
    EXPECT_DOUBLE_EQ(mark.representations()[1].devicePixelRatio(), 2.0);
    EXPECT_EQ(same.representations().size(), 2u);
    EXPECT_EQ(own.representations().size(), 2u);
    EXPECT_EQ(mark.Width(), 16);

    // The bitmap is taken from the file as it is when first asked for: one gone by then is
    // none.
    const fw::Picture later = fw::Picture::Named(QStringLiteral("mark"));
    // The file is removed between the lookup and the first request for the representations. The
    // picture then keeps its one bitmap and does not throw.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/mark@2x.png")));
    EXPECT_EQ(later.representations().size(), 1u);
    EXPECT_EQ(later.pixmap().size(), QSize(16, 16));

    // A picture of a double-size bitmap alone has it at once.
    const fw::Picture only = fw::Picture::Named(QStringLiteral("only"));
    ASSERT_EQ(only.representations().size(), 1u);
    // The width comes from the double-size file alone: 32 pixels divided by its scale of 2.
    EXPECT_EQ(only.Width(), 16);
    EXPECT_EQ(only.imageForScreen().pixelColor(1, 1), QColor(Qt::green));
}

TEST_F(ServicesTest, APictureNamedForItsFirstUseIsReadThenAsTheFilesAreThen)
{
    const QString folder = path(QStringLiteral("data/Pictures"));
    ASSERT_TRUE(QDir().mkpath(folder));
    auto save = [&](const QString &name, int size, QColor colour) {
        QImage i(size, size, QImage::Format_ARGB32);
        i.fill(colour);
        ASSERT_TRUE(i.save(folder + QLatin1Char('/') + name));
    };
    // The folder is set while the cases' files do not exist yet. Each case writes its own just
    // before the name is looked up.
    fw::Picture::setResourceFolder(folder);
    // One round of the loop below. The two functions hold references to folder and save, so the
    // table must not outlive them.
    struct Case
    {
        const char *name;
        bool dark;
        // The files when the picture is made, and how they change before its first use.
        std::function<void()> before, meanwhile;
        int width;  // at the first use; 0: an empty picture
        QColor colour;
        std::size_t representations;
    };
    // The "plain" row shows the rule: the file is 16 wide and black when named, then 20 wide and
    // red before the first use, and the picture comes out 20 wide and red. In "both" just the
    // single-size file changes, and the picture still has two representations. "spoilt" exists
    // when named, so naming it succeeds. Its content is broken by the first use, which gives an
    // empty picture and no exception.
    const Case cases[] = {
        { "plain", false,
            [&] {
                save(QStringLiteral("plain.png"), 16, Qt::black);
            },
            [&] {
                save(QStringLiteral("plain.png"), 20, Qt::red);
            },
            20, Qt::red, 1 },
        { "both", false,
            [&] {
                save(QStringLiteral("both.png"), 16, Qt::black);
                save(QStringLiteral("both@2x.png"), 32, Qt::black);
            },
            [&] {
                save(QStringLiteral("both.png"), 16, Qt::blue);
            },
            16, Qt::blue, 2 },
        { "twice", false,
            [&] {
                save(QStringLiteral("twice@2x.png"), 32, Qt::black);
            },
            [&] {
                save(QStringLiteral("twice@2x.png"), 32, Qt::green);
            },
            16, Qt::green, 1 },
        { "shade", true,
            [&] {
                save(QStringLiteral("shade.png"), 16, Qt::black);
                save(QStringLiteral("shade_dm.png"), 16, Qt::white);
            },
            [] {}, 16, Qt::white, 1 },
        { "light", true,
            [&] {
                save(QStringLiteral("light.png"), 16, Qt::red);
            },
            [] {}, 16, Qt::red, 1 },
        { "spoilt", false,
            [&] {
                save(QStringLiteral("spoilt.png"), 16, Qt::black);
            },
            [&] {
                QFile file(folder + QStringLiteral("/spoilt.png"));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write("no picture");
            },
            0, QColor(), 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The order is the point of the test: write the files, name the picture, change the files,
        // and only then use it. Any use before the change would read the earlier files.
        c.before();
        const fw::Picture picture
            = fw::Picture::namedOnFirstUse(QString::fromLatin1(c.name), c.dark);
        // The copy is made before anything is read, and it is the copy that is used first. The
        // picture must then show the same result, since the two share one reading.
        const fw::Picture copy = picture;
        c.meanwhile();
        EXPECT_EQ(copy.Width(), c.width);
        EXPECT_EQ(picture.isNull(), c.width == 0);
        EXPECT_EQ(picture.representations().size(), c.representations);
        if (c.width > 0) {
            EXPECT_EQ(picture.imageForScreen().pixelColor(1, 1), c.colour);
        }
        // Read once: a later change of the file is not seen.
        c.meanwhile();
        // A yellow file of 24 pixels now replaces or joins the case's own. "plain" must still be
        // 20 wide, and "spoilt" must stay at 0 although its file is readable again: a failed
        // reading is kept too.
        save(QString::fromLatin1(c.name) + QStringLiteral(".png"), 24, Qt::yellow);
        EXPECT_EQ(picture.Width(), c.width);
    }
    // Whether the name has a file at all is checked when the picture is named, so an unknown name
    // fails here and not at some later drawing.
    EXPECT_THROW(fw::Picture::namedOnFirstUse(QStringLiteral("none")), fw::Error);
    EXPECT_THROW(fw::Picture::namedOnFirstUse(QStringLiteral("none"), true), fw::Error);
}

TEST_F(ServicesTest, FixedTextMetricsAreTheSameEverywhere)
{
    fw::Picture p(100, 100);
    fw::Graphics g = p.graphics();
    g.setFontSize(10);
    // The switch is shared by all Graphics and works on one made before it, as g was.
    fw::TextMetrics::setFixed(true);
    // At size 10 each character counts 6 wide, so "abc" gives 3 x 6 = 18. The line height is 12.5,
    // and bold widens a character to 6.5, so "ab" gives 13.
    EXPECT_DOUBLE_EQ(g.TextWidth(QStringLiteral("abc")), 18.0);
    EXPECT_DOUBLE_EQ(g.TextWidth(QString()), 0.0);
    EXPECT_DOUBLE_EQ(g.TextHeight(), 12.5);
    g.setBold(true);
    EXPECT_DOUBLE_EQ(g.TextWidth(QStringLiteral("ab")), 13.0);
    // Real fonts are measured from here on, and they differ between machines, so the texts are
    // only compared with each other. Turning the switch off also keeps the fixed widths out of
    // later tests.
    fw::TextMetrics::setFixed(false);
    g.setBold(false);
    EXPECT_GT(g.TextWidth(QStringLiteral("Homophones")), g.TextWidth(QStringLiteral("Play")));
    EXPECT_DOUBLE_EQ(g.TextWidth(QString()), 0.0);
}

TEST_F(ServicesTest, ThereIsAlwaysADisplay)
{
    ASSERT_GE(fw::DesktopDisplay::DisplayCount(), 1);
    const fw::DesktopDisplay main = fw::DesktopDisplay::DisplayAt(0);
    EXPECT_GT(main.Width, 0);
    EXPECT_GT(main.Height, 0);
    EXPECT_GE(main.AvailableTop, main.Top);
    EXPECT_LE(main.AvailableWidth, main.Width);
    // An index far past the last display gives one as wide as the first, and a point that lies on
    // no display gives index 0, so callers get a usable display from a stale index or position.
    const fw::DesktopDisplay beyond = fw::DesktopDisplay::DisplayAt(99);
    EXPECT_EQ(beyond.Width, main.Width);
    EXPECT_EQ(fw::DesktopDisplay::DisplayIndexAt(-50000, -50000), 0);
}

TEST_F(ServicesTest, AppearanceChangesReachListenersAndColourGroups)
{
    const bool start = fw::isDarkMode();
    int changes = 0;
    fw::addAppearanceChangedListener([&] {
        ++changes;
    });
    // The override is the opposite of the starting state, so the first call is a real change
    // whether the machine starts light or dark. The second call sets the same value and must not
    // be counted.
    fw::setDarkModeOverride(!start);
    fw::setDarkModeOverride(!start);
    EXPECT_EQ(fw::isDarkMode(), !start);
    EXPECT_EQ(changes, 1) << "only a real change is reported";

    fw::setDarkModeOverride(true);
    // The group holds the light colour first and the dark one second. value() chooses between them
    // by the appearance at the time of the call, here dark, so white.
    const fw::ColorGroup text(fw::Color::Black(), fw::Color::White());
    EXPECT_EQ(text.value(), fw::Color::White());
    fw::DesktopWindow w;
    auto &label = w.AddControl<fw::DesktopLabel>(QStringLiteral("lblPredictExample"));
    label.setTextColor(text);
    // The colour is read from the Qt label's palette at each call, so it shows what is really
    // drawn and not what the wrapper remembers.
    auto colour = [&] {
        return static_cast<QLabel *>(label.widget())->palette().color(QPalette::WindowText);
    };
    EXPECT_EQ(colour(), QColor(Qt::white));
    // Nothing is set on the label again. It must have kept the whole group, not just the white it
    // resolved to before.
    fw::setDarkModeOverride(false);
    EXPECT_EQ(colour(), QColor(Qt::black)) << "the label follows the appearance";
}

TEST_F(ServicesTest, TheColourPanelReportsEveryColourWhileContinuous)
{
    fw::ColorPanel panel;
    std::vector<std::uint32_t> seen;
    // The handler receives no colour and asks the panel, so the panel must hold the new colour
    // before it calls Changed.
    panel.Changed = [&] {
        seen.push_back(panel.color().value());
    };
    panel.setTitle(QStringLiteral("Text Colour"));
    EXPECT_TRUE(panel.isContinuous());
    panel.setColor(fw::Color::RGB(10, 20, 30));  // set by code while hidden: reported
    panel.setColor(fw::Color::RGB(10, 20, 30));  // no change: not reported
    panel.Show();
    EXPECT_TRUE(panel.Visible());
    panel.pick(fw::Color::RGB(255, 0, 0));
    panel.pick(fw::Color::RGB(254, 254, 254));
    // The first entry is RGB(10, 20, 30) in hexadecimal: 0A, 14, 1E. It appears once although it
    // was set twice.
    EXPECT_EQ(seen, (std::vector<std::uint32_t> { 0x000A141Eu, 0x00FF0000u, 0x00FEFEFEu }));
    EXPECT_EQ(panel.Title(), QStringLiteral("Text Colour"));
    panel.Close();
    EXPECT_FALSE(panel.Visible());

    panel.setContinuous(false);
    // The earlier reports are dropped so that the list below holds just what the non-continuous
    // panel says.
    seen.clear();
    panel.pick(fw::Color::RGB(0, 0, 255));
    EXPECT_EQ(seen, std::vector<std::uint32_t> { 0x000000FFu }) << "once, when chosen";
}

int colourDialogs()
{
    // Hidden dialogs are counted as well, since Qt lists top-level widgets whether shown or not. A
    // dialog made too early is therefore noticed even if it never appears.
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<QColorDialog *>(w) != nullptr;
    return n;
}

// A panel the user never opens costs no dialog: it is made at the first use beyond the title
// and the kind, with them.
TEST_F(ServicesTest, TheColourPanelsDialogIsMadeAtItsFirstUseWithWhatWasSetBefore)
{
    for (const bool continuous : { true, false }) {
        SCOPED_TRACE(continuous ? "continuous" : "once");
        // Counts are compared with this starting number, so colour dialogs left by something else
        // do not disturb the test.
        const int before = colourDialogs();
        // The panel is held by pointer so that it can be destroyed in the middle of the round, to
        // see its dialog go with it.
        auto panel = std::make_unique<fw::ColorPanel>();
        int reported = 0;
        panel->Changed = [&] {
            ++reported;
        };
        panel->setTitle(QStringLiteral("Text Colour"));
        // The kind is first set to its opposite and then to the wanted one, so at least one of the
        // calls is a real change. Not even that may make the dialog.
        panel->setContinuous(!continuous);
        panel->setContinuous(continuous);
        panel->setPickerMode(7);
        // Closing a panel that was never shown has nothing to close and must not make a dialog
        // just to close it.
        panel->Close();
        EXPECT_FALSE(panel->Visible());
        EXPECT_EQ(panel->Title(), QStringLiteral("Text Colour"));
        EXPECT_EQ(panel->isContinuous(), continuous);
        EXPECT_EQ(colourDialogs(), before) << "made before its first use";

        panel->Show();
        QApplication::processEvents();
        ASSERT_EQ(colourDialogs(), before + 1);
        auto *dialog = qobject_cast<QColorDialog *>(panel->widget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(panel->Visible());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Text Colour"));
        // The button box looked for below is a Qt child widget, which can be relied on only when
        // Qt draws the dialog itself and not the platform.
        EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
        EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
        EXPECT_TRUE(cancel && cancel->isVisible());
        panel->pick(fw::Color::RGB(1, 2, 3));
        EXPECT_EQ(reported, 1) << "its reports reach the panel's handler";
        // Once the dialog exists, a new title has to be passed on to its window, not just stored
        // for later.
        panel->setTitle(QStringLiteral("Highlight"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Highlight"));
        panel.reset();
        EXPECT_EQ(colourDialogs(), before) << "gone with its panel";
    }
}

// The panel's OK confirms: it closes the panel and says so once. Both kinds offer Cancel, and
// Esc and the window's close button act as it: the panel closes, says it was cancelled, and
// confirms nothing; the kind whose colour counts on OK reports none. Closed from code, it is
// neither confirmed nor cancelled.
TEST_F(ServicesTest, TheColourPanelsOkConfirmsAndItsCancelEscAndCloseCancel)
{
    enum class Press { Ok, Cancel, Escape, CloseButton, Code };
    struct Case
    {
        const char *what;
        bool continuous;
        Press press;
        // For the continuous kind this also shows that cancelling sends no second report to take
        // the colour back.
        std::vector<std::uint32_t> reported;  // by Changed, in order
        int confirmed;
        int cancelled;
    };
    // Red is entered in every row. The continuous kind reports it on entry, so it is listed even
    // where the panel is cancelled, and OK does not report it again. The other kind reports it on
    // OK alone, so its Cancel row is empty.
    const Case cases[] = {
        { "continuous OK", true, Press::Ok, { 0x00FF0000u }, 1, 0 },
        { "once OK", false, Press::Ok, { 0x00FF0000u }, 1, 0 },
        { "continuous Cancel", true, Press::Cancel, { 0x00FF0000u }, 0, 1 },
        { "once Cancel", false, Press::Cancel, {}, 0, 1 },
        { "continuous Esc", true, Press::Escape, { 0x00FF0000u }, 0, 1 },
        { "continuous close button", true, Press::CloseButton, { 0x00FF0000u }, 0, 1 },
        { "continuous closed by the program", true, Press::Code, { 0x00FF0000u }, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fw::ColorPanel panel;
        panel.setContinuous(c.continuous);
        std::vector<std::uint32_t> reported;
        int confirmed = 0;
        int cancelled = 0;
        panel.Changed = [&] {
            reported.push_back(panel.color().value());
        };
        panel.Confirmed = [&] {
            // The panel must already be hidden when the handler runs, so a handler that looks at
            // Visible() sees the final state.
            EXPECT_FALSE(panel.Visible()) << "closed first";
            ++confirmed;
        };
        panel.Cancelled = [&] {
            EXPECT_FALSE(panel.Visible()) << "closed first";
            ++cancelled;
        };
        // The buttons are looked up after showing, because isVisible() is true only for a widget
        // whose window is shown.
        panel.Show();
        QApplication::processEvents();
        auto *buttons = panel.widget()->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
        QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(ok->isVisible());
        EXPECT_TRUE(cancel->isVisible());
        // Red comes into the dialog, as from its colour fields; then the panel is left.
        auto *dialog = qobject_cast<QColorDialog *>(panel.widget());
        ASSERT_NE(dialog, nullptr);
        // The colour is set on the Qt dialog and not through the panel, so it takes the path of a
        // user's input. The continuous kind reports it right here.
        dialog->setCurrentColor(QColor(255, 0, 0));
        switch (c.press) {
        case Press::Ok:
            ok->click();
            break;
        case Press::Cancel:
            cancel->click();
            break;
        case Press::Escape: {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent delivers at once and does not take the event over, so an event on the
            // stack is fine.
            QApplication::sendEvent(dialog, &escape);
        } break;
        case Press::CloseButton:
            // Closing a visible QDialog rejects it, so this comes out as a cancellation just as
            // Esc does.
            dialog->close();
            break;
        case Press::Code:
            panel.Close();
            break;
        }
        // Events still waiting are handled before the counts are compared, so a late second report
        // would be caught.
        QApplication::processEvents();
        EXPECT_FALSE(panel.Visible());
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(confirmed, c.confirmed);
        EXPECT_EQ(cancelled, c.cancelled);
    }
}

}  // namespace
