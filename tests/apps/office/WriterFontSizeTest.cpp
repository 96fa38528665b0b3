// Increase Font and Decrease Font over a windowed Writer as the user has it: after the user
// set the selection's size in Writer itself (its font size box) or undid a step there, the
// commands step from the size the document has, read back from it over UNO.
#include "app/support/AppFixture.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "input/FrontApplicationTracking.h"
#include "input/InputFacet.h"
#include "platform/apps/office/OfficeSession.h"
#include "platform/apps/office/WriterWordApplication.h"
#include "platform/framework/Menu.h"
#include "platform/macos/FrontApplication.h"
#include "platform/macos/ScriptHost.h"
#include "platform/macos/X11Connection.h"
#include "reading/ToolbarFacet.h"
// After the program's headers: Xlib's macros (None, Status) are names in them.
#include "WindowedOffice.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using office::toOUString;
using Apps = LectavoMod::CurrentApplications;

class WriterFontSizeTest : public apptest::AppTest
{
protected:
    void TearDown() override
    {
        tracker.reset();
        app.reset();
        macos::unregisterAllScriptableApplications();
        macos::setScriptHost(nullptr);
        word.reset();
        if (document.is()) {
            try {
                Reference<css::util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
            } catch (const css::uno::Exception &) {
                // The office has gone already.
            }
            document.clear();
        }
        desktop.stopDesktop(connection);
        AppTest::TearDown();
    }
    frmMain &w() { return app->mainWindow(); }

    Reference<css::text::XTextCursor> cursorAt(qsizetype start, qsizetype end)
    {
        auto cursor = document->getText()->createTextCursor();
        cursor->gotoStart(false);
        cursor->goRight(sal_Int16(start), false);
        cursor->goRight(sal_Int16(end - start), true);
        return cursor;
    }
    // The size Writer has for each character of the span.
    std::vector<float> sizes(qsizetype start, qsizetype end)
    {
        std::vector<float> out;
        for (qsizetype i = start; i < end; ++i) {
            float size = 0;
            Reference<css::beans::XPropertySet>(cursorAt(i, i + 1), UNO_QUERY_THROW)
                ->getPropertyValue("CharHeight")
                >>= size;
            out.push_back(size);
        }
        return out;
    }
    void select(qsizetype start, qsizetype end)
    {
        const Reference<css::view::XSelectionSupplier> selection(
            Reference<css::frame::XModel>(document, UNO_QUERY_THROW)->getCurrentController(),
            UNO_QUERY_THROW);
        selection->select(Any(Reference<css::text::XTextRange>(cursorAt(start, end), UNO_QUERY)));
    }
    // A command of Writer's own on the document's window, as its toolbar or menus send it.
    void dispatchInWriter(
        const char *command, const css::uno::Sequence<css::beans::PropertyValue> &arguments = {})
    {
        const Reference<css::frame::XFrame> frame
            = Reference<css::frame::XModel>(document, UNO_QUERY_THROW)
                  ->getCurrentController()
                  ->getFrame();
        css::frame::DispatchHelper::create(connection->session().remote)
            ->executeDispatch(Reference<css::frame::XDispatchProvider>(frame, UNO_QUERY_THROW),
                rtl::OUString::createFromAscii(command), "", 0, arguments);
    }
    // The user types a size into Writer's font size box, which applies it to the selection.
    void setSizeInWriter(float points)
    {
        css::beans::PropertyValue height;
        height.Name = "FontHeight.Height";
        height.Value <<= points;
        dispatchInWriter(
            ".uno:FontHeight", css::uno::Sequence<css::beans::PropertyValue>(&height, 1));
    }
    void choose(const char *item)
    {
        fw::DesktopMenuItem *found = App::shared().menu().FindItem(QLatin1String(item));
        ASSERT_NE(found, nullptr) << item;
        EXPECT_TRUE(fw::dispatchMenuChoice(*found)) << item;
    }

    officetest::WindowedOffice desktop;
    std::shared_ptr<office::OfficeConnection> connection;
    Reference<css::text::XTextDocument> document;
    std::shared_ptr<office::WriterWordApplication> word;
    macos::ManualFrontApplicationSource source;
    std::unique_ptr<MyCarbonApplicationEventsMBS> tracker;
};

TEST_F(WriterFontSizeTest, TheCommandsStepFromTheSizeTheUserSetInWriter)
{
    const QString pipe
        = QStringLiteral("lectavo-office-test-%1-fontsize").arg(QCoreApplication::applicationPid());
    START_WINDOWED_OFFICE_OR_SKIP(desktop, pipe, connection);

    // A new document in its own window, in 12 points throughout.
    const auto before = desktop.writerWindows();
    document.set(
        Reference<css::frame::XComponentLoader>(connection->session().desktop, UNO_QUERY_THROW)
            ->loadComponentFromURL("private:factory/swriter", "_blank", 0, {}),
        UNO_QUERY);
    ASSERT_TRUE(document.is());
    const QString text = QStringLiteral("Some big words here.");
    document->getText()->setString(toOUString(text));
    Reference<css::beans::XPropertySet>(cursorAt(0, text.size()), UNO_QUERY_THROW)
        ->setPropertyValue("CharHeight", Any(float(12)));
    unsigned long window = 0;
    ASSERT_TRUE(officetest::WindowedOffice::waitFor(
        [&] {
            for (unsigned long made : desktop.writerWindows())
                if (std::find(before.begin(), before.end(), made) == before.end())
                    window = made;
            return window != 0;
        },
        60000));
    ASSERT_TRUE(desktop.activate(window));

    word = std::make_shared<office::WriterWordApplication>(connection);
    Display *x = desktop.x();
    word->setFrontWindow({ [x] {
                              return macos::x11FrontWindowOf(QStringLiteral("Microsoft Word"), x);
                          },
        [x](unsigned long inner, unsigned long top) {
            return macos::x11WindowWithin(inner, top, x);
        } });
    macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
    macos::registerScriptableApplication(word);
    App::Options options;
    options.edition = LectavoType::Main;  // the edition with the Font menu
    startApp(options);
    app->StageCode = 0;
    facets::launch(w()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
    facets::launch(w()).loading = false;
    facets::installedSoftware(w()).wordExists = true;
    facets::toolbar(w()).LoadToolbar();
    facets::wordBridge(w()).InitWordAppleScript();
    ASSERT_TRUE(facets::wordBridge(w()).initialisedWordScript);
    tracker = std::make_unique<MyCarbonApplicationEventsMBS>(w());
    tracker->Listen(source);
    source.switchTo(QStringLiteral("Microsoft Word"));
    ASSERT_EQ(facets::input(w()).currentApplicationType, Apps::Word);

    // "big" selected: Increase Font gives it 14 points.
    select(5, 8);
    choose("mnuIncreaseFont");
    EXPECT_EQ(sizes(5, 8), std::vector<float>(3, 14));
    EXPECT_EQ(sizes(0, 5), std::vector<float>(5, 12));

    // The user sets it to 20 in Writer: the commands go on from 20, not from the 14 they made.
    setSizeInWriter(20);
    ASSERT_EQ(sizes(5, 8), std::vector<float>(3, 20));
    choose("mnuIncreaseFont");
    EXPECT_EQ(sizes(5, 8), std::vector<float>(3, 22));
    setSizeInWriter(9);
    ASSERT_EQ(sizes(5, 8), std::vector<float>(3, 9));
    choose("mnuDecreaseFont");
    EXPECT_EQ(sizes(5, 8), std::vector<float>(3, 7));

    // The same again with another selection, set twice by hand between the commands.
    select(9, 14);
    setSizeInWriter(16);
    setSizeInWriter(18);
    choose("mnuIncreaseFont");
    EXPECT_EQ(sizes(9, 14), std::vector<float>(5, 20));
    EXPECT_EQ(sizes(5, 8), std::vector<float>(3, 7));

    // The user undoes that step in Writer: the next one starts from the size back in place.
    dispatchInWriter(".uno:Undo");
    ASSERT_EQ(sizes(9, 14), std::vector<float>(5, 18));
    choose("mnuIncreaseFont");
    EXPECT_EQ(sizes(9, 14), std::vector<float>(5, 20));

    // At an insertion point the whole document takes the size there plus 2.
    select(10, 10);
    choose("mnuIncreaseFont");
    EXPECT_EQ(sizes(0, text.size()), std::vector<float>(std::size_t(text.size()), 22));
    EXPECT_EQ(
        office::toQString(document->getText()->getString()).toStdString(), text.toStdString());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

}  // namespace
