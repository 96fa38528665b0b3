// The PowerPoint application over Impress in a window of its own on a desktop (Xvfb with
// openbox), as a user has it: what the user selects in a slide with the keyboard is what the
// application reports, text in a text box being edited as text; a slide show started with F5
// is PowerPoint in front, and the slide it shows is the one read.
#include "ImpressDrivers.h"
#include "platform/apps/office/ImpressApplication.h"
#include "platform/apps/office/OfficeApplications.h"
#include "platform/apps/office/OfficeConnection.h"
#include "platform/macos/X11Connection.h"
#include "platform/macos/X11Selection.h"
#include "support/Fixture.h"

#include <QCoreApplication>

#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

// X11 last: its macros clash with the names above.
#include "WindowedOffice.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

QString privatePipe(const char *what)
{
    return QStringLiteral("lectavo-office-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QLatin1String(what));
}

class ImpressDesktopTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        const QString pipe = privatePipe("impress");
        START_WINDOWED_OFFICE_OR_SKIP(desktop, pipe, connection);
    }
    void TearDown() override
    {
        impress.reset();
        officetest::closePresentation(document);
        desktop.stopDesktop(connection);
        LectavoTest::TearDown();
    }

    // Opens the slides in a window of their own and brings it to the front.
    void open(const officetest::Slides &slides)
    {
        document = officetest::openPresentation(connection->session(), slides, false);
        ASSERT_TRUE(document.is());
        ASSERT_TRUE(officetest::WindowedOffice::waitFor(
            [&] {
                const auto windows = desktop.windowsOfClass("libreoffice-impress");
                window = windows.empty() ? 0 : windows.front();
                return window != 0;
            },
            60000))
            << "the presentation showed no window";
        ASSERT_TRUE(desktop.activate(window));
        impress = std::make_unique<office::ImpressApplication>(*connection);
    }
    // Selects the shape (from 1) of the first slide, as a click on its frame does.
    void selectShape(int shape)
    {
        const Reference<css::drawing::XDrawPage> page(
            Reference<css::drawing::XDrawPagesSupplier>(document, UNO_QUERY_THROW)
                ->getDrawPages()
                ->getByIndex(0),
            UNO_QUERY_THROW);
        Reference<css::view::XSelectionSupplier>(
            Reference<css::frame::XModel>(document, UNO_QUERY_THROW)->getCurrentController(),
            UNO_QUERY_THROW)
            ->select(page->getByIndex(shape - 1));
    }
    // A key pressed and let go in the window in front, Shift held when asked.
    void press(KeySym key, bool shift = false)
    {
        Display *x = desktop.x();
        const KeyCode shiftKey = XKeysymToKeycode(x, XK_Shift_L);
        if (shift)
            XTestFakeKeyEvent(x, shiftKey, True, 0);
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), True, 0);
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), False, 0);
        if (shift)
            XTestFakeKeyEvent(x, shiftKey, False, 0);
        XFlush(x);
    }
    // Calls a handler as the compiled library calls it.
    QString call(const QString &name)
    {
        macos::HandlerInvocation invocation { name, {}, {}, {}, properties, script };
        return impress->runHandler(invocation).toString();
    }
    // Waits until the handler answers expected; false (with the last answer in answer) when it
    // never does.
    bool answers(const QString &name, const QString &expected, QString &answer)
    {
        return officetest::WindowedOffice::waitFor(
            [&] {
                answer = call(name);
                return answer == expected;
            },
            20000);
    }

    officetest::WindowedOffice desktop;
    std::unique_ptr<office::OfficeConnection> connection;
    officetest::ComponentRef document;
    std::unique_ptr<office::ImpressApplication> impress;
    unsigned long window = 0;
    QHash<QString, QVariant> properties;
    const macos::CompiledScriptSource script { QString() };
};

TEST_F(ImpressDesktopTest, TextSelectedInATextBoxIsTheSelectionReadAlone)
{
    ASSERT_NO_FATAL_FAILURE(
        open({ { QStringLiteral("A trip."), QStringLiteral("First line.\rSecond line.") } }));
    QString answer;

    // The box as a whole is a shape, no text selection: reading starts at its beginning.
    selectShape(2);
    EXPECT_TRUE(answers(QStringLiteral("getShapeIndex"), QStringLiteral("2*1"), answer))
        << answer.toStdString();
    EXPECT_EQ(call(QStringLiteral("getSelectionType")), QStringLiteral("@noselection@"));

    // F2 edits the box with the caret at its end; Shift-Home selects the last line.
    press(XK_F2);
    press(XK_Home, true);
    EXPECT_TRUE(answers(QStringLiteral("getSelectionType"), QStringLiteral("Second line."), answer))
        << "the selection is \"" << answer.toStdString() << "\"";
    // Reading of the box starts where the selection does: after "First line." and its break.
    EXPECT_EQ(call(QStringLiteral("getShapeIndex")), QStringLiteral("2*13"));

    // The caret alone is no selection of text.
    press(XK_End);
    EXPECT_TRUE(
        answers(QStringLiteral("getSelectionType"), QStringLiteral("@noselection@"), answer))
        << "the selection is \"" << answer.toStdString() << "\"";
    press(XK_Escape);
}

// What Check and Homophones copy, and what a Change is pasted back over: the text selected in
// the slide is Impress's own selection, though the office owns it with a window that says no
// process.
TEST_F(ImpressDesktopTest, TextSelectedInASlideIsTheFrontApplicationsSelection)
{
    ASSERT_NO_FATAL_FAILURE(
        open({ { QStringLiteral("A trip."), QStringLiteral("We saw a seel.") } }));
    selectShape(2);
    press(XK_F2);
    press(XK_Home, true);
    QString answer;
    ASSERT_TRUE(
        answers(QStringLiteral("getSelectionType"), QStringLiteral("We saw a seel."), answer))
        << "the selection is \"" << answer.toStdString() << "\"";
    EXPECT_TRUE(officetest::WindowedOffice::waitFor(
        [&] {
            return macos::x11FrontApplicationOwnsSelection({}, desktop.x());
        },
        20000));
    press(XK_Escape);
}

TEST_F(ImpressDesktopTest, ARunningSlideShowIsPowerPointInFrontAndItsSlideIsRead)
{
    ASSERT_NO_FATAL_FAILURE(
        open({ { QStringLiteral("A trip."), QStringLiteral("We went by train.") },
            { QStringLiteral("Home."), QStringLiteral("The bus was late.") } }));
    Display *x = desktop.x();
    EXPECT_EQ(macos::x11ActiveApplicationName(x), QStringLiteral("Microsoft PowerPoint"));

    // The program's own look-ups at the office, as the running program has them.
    office::OfficeApplications applications(privatePipe("impress"));
    applications.setBounds(std::chrono::milliseconds(testsupport::kHangMs),
        std::chrono::milliseconds(testsupport::kHangMs));
    const auto lookUntil = [&](const std::function<bool()> &state) {
        return officetest::WindowedOffice::waitFor(
            [&] {
                applications.refresh();
                return state();
            },
            testsupport::kHangMs);
    };
    ASSERT_TRUE(lookUntil([&] {
        return applications.powerPointRegistered();
    }));

    // F5 shows the first slide full screen, in a window of the office's that no frame of it
    // has and whose class names no application.
    const quint64 namingBefore = macos::x11WindowNamingChanges();
    press(XK_F5);
    unsigned long show = 0;
    EXPECT_TRUE(lookUntil([&] {
        show = desktop.activeWindow();
        return show != 0 && show != window
            && macos::x11ActiveApplicationName(x) == QLatin1String("Microsoft PowerPoint");
    })) << "the show's window is \""
        << macos::x11ActiveApplicationName(x).toStdString() << "\"";
    EXPECT_TRUE(
        desktop.windowsOfClass("libreoffice-impress") == std::vector<unsigned long> { window });
    EXPECT_EQ(macos::x11FrontWindowOf(QStringLiteral("Microsoft PowerPoint"), x), show);

    // The reading moves the show on, not the view behind it, and reads the slide it shows.
    EXPECT_EQ(call(QStringLiteral("moveToNextSlide")), QString());
    QString answer;
    EXPECT_TRUE(officetest::WindowedOffice::waitFor(
        [&] {
            answer = officetest::slideTextOf(*impress);
            return answer == QStringLiteral("Home.   |*|   The bus was late.");
        },
        20000))
        << answer.toStdString();
    EXPECT_EQ(impress->mirror().showSlide, 1);
    EXPECT_EQ(impress->mirror().viewSlide, 0);

    // Once the show has ended, the office's windows are its frames' again.
    press(XK_Escape);
    press(XK_Escape);
    EXPECT_TRUE(lookUntil([&] {
        return desktop.activeWindow() == window;
    }));
    EXPECT_TRUE(lookUntil([&] {
        return macos::x11WindowNamingChanges() >= namingBefore + 2;
    })) << "the show's window is still named PowerPoint's";
    EXPECT_EQ(macos::x11ActiveApplicationName(x), QStringLiteral("Microsoft PowerPoint"));
    applications.stop();
}

}  // namespace
