// The program's PowerPoint on Linux: when the front-application tracking sees PowerPoint come to
// the front, the office listening on the program's pipe is connected and its Impress becomes the
// running "Microsoft PowerPoint" while it has a presentation open; with no office listening
// nothing is registered.
#include "app/support/AppFixture.h"
#include "apps/office/ImpressDrivers.h"
#include "apps/office/OfficeFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "core/App.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "input/FrontApplicationTracking.h"
#include "input/InputFacet.h"
#include "platform/apps/docapps/PowerPointApplication.h"
#include "platform/apps/office/OfficeApplications.h"
#include "platform/macos/ScriptHost.h"
#include "support/Waits.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

using Kind = LectavoMod::CurrentApplications;

const QString powerPoint = QStringLiteral("Microsoft PowerPoint");

class OfficePowerPointTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        startApp();
        frmMain &w = app->mainWindow();
        facets::launch(w).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        facets::launch(w).loading = false;
        facets::installedSoftware(w).wordExists = true;
        tracker = std::make_unique<MyCarbonApplicationEventsMBS>(w);
        tracker->Listen(source);
        // A loaded machine's office may take its time over a look-up or a call: the office's
        // answers decide here, not the program's bounds on a busy one.
        office::OfficeApplications::shared().setBounds(
            std::chrono::milliseconds(testsupport::kHangMs),
            std::chrono::milliseconds(testsupport::kHangMs));
    }
    void TearDown() override
    {
        officetest::closePresentation(document);
        connection.reset();
        tracker.reset();
        macos::unregisterAllScriptableApplications();
        office::OfficeApplications::shared().setBounds(
            office::OfficeApplications::callBound, office::OfficeApplications::answerBound);
        AppTest::TearDown();
    }
    frmMain &w() { return app->mainWindow(); }
    // Another application, then PowerPoint again.
    void bringPowerPointToTheFront()
    {
        source.switchTo(QStringLiteral("Finder"));
        source.switchTo(powerPoint);
        EXPECT_EQ(facets::input(w()).currentApplicationType, Kind::PowerPoint);
    }
    // The office's Impress registered as PowerPoint (not a model a test registered).
    static bool impressRunning()
    {
        return office::OfficeApplications::shared().powerPointRegistered()
            && macos::runningScriptableApplication(powerPoint) != nullptr;
    }
    // PowerPoint brought to the front until the office's answer is the one wanted: each switch
    // is a look-up, and a slow office may let one pass without an answer (the next asks again).
    bool untilImpressRunningIs(bool running)
    {
        return testsupport::pumpUntil([&] {
            bringPowerPointToTheFront();
            return impressRunning() == running;
        });
    }

    macos::ManualFrontApplicationSource source;
    std::unique_ptr<MyCarbonApplicationEventsMBS> tracker;
    std::unique_ptr<office::OfficeConnection> connection;
    officetest::ComponentRef document;
};

TEST_F(OfficePowerPointTest, ImpressIsPowerPointWhileAPresentationIsOpen)
{
    LECTAVO_NEED_OFFICE();
    office::OfficeApplications::shared().setPipeName(
        officetest::SharedOffice::instance().pipeName());
    connection = officetest::SharedOffice::instance().connect();
    ASSERT_TRUE(connection);

    bringPowerPointToTheFront();
    EXPECT_EQ(macos::runningScriptableApplication(powerPoint), nullptr)
        << "no presentation is open";

    document = officetest::openPresentation(connection->session(), { { QStringLiteral("One.") } });
    EXPECT_TRUE(untilImpressRunningIs(true)) << "the open presentation made no PowerPoint";
    const auto running = macos::runningScriptableApplication(powerPoint);
    // The office's, reached through the office's thread: it reads the presentation.
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(officetest::slideTextOf(*running), QStringLiteral("One."));
    EXPECT_TRUE(facets::pagesPowerPointBridge(w()).initialisedPowerPointScript);

    officetest::closePresentation(document);
    EXPECT_TRUE(untilImpressRunningIs(false)) << "PowerPoint stays after its presentation closed";
}

// An office that does not answer a look-up in time (stopped, as a hung or very busy one is) is
// asked again at the next one, and its presentation is PowerPoint once it answers.
TEST_F(OfficePowerPointTest, AnOfficeThatDidNotAnswerInTimeIsAskedAgain)
{
    LECTAVO_NEED_OFFICE();
    office::OfficeApplications::shared().setPipeName(
        officetest::SharedOffice::instance().pipeName());
    connection = officetest::SharedOffice::instance().connect();
    ASSERT_TRUE(connection);
    document = officetest::openPresentation(connection->session(), { { QStringLiteral("One.") } });
    const auto office = static_cast<pid_t>(officetest::SharedOffice::instance().processId());
    ASSERT_GT(office, 0);

    ASSERT_EQ(::kill(office, SIGSTOP), 0);
    // Let go from another thread once the look-up has had its time, in case it waits on.
    std::atomic<bool> lookedUp { false };
    std::thread letGo([&] {
        for (int i = 0; i < 1500 && !lookedUp.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(office, SIGCONT);
    });
    bringPowerPointToTheFront();
    const bool runningWhileStopped = impressRunning();
    lookedUp = true;
    letGo.join();
    EXPECT_FALSE(runningWhileStopped) << "a stopped office answered";

    EXPECT_TRUE(untilImpressRunningIs(true)) << "the office was not asked again once it answered";
}

TEST_F(OfficePowerPointTest, WithNoOfficeListeningPowerPointIsNotRunning)
{
    office::OfficeApplications::shared().setPipeName(QStringLiteral("lectavo-office-nobody-")
        + QString::number(QCoreApplication::applicationPid()));
    bringPowerPointToTheFront();
    EXPECT_EQ(macos::runningScriptableApplication(powerPoint), nullptr);
    office::OfficeApplications::shared().refresh();
    EXPECT_FALSE(office::OfficeApplications::shared().powerPointRegistered());
}

TEST_F(OfficePowerPointTest, APowerPointRegisteredOtherwiseStays)
{
    LECTAVO_NEED_OFFICE();
    office::OfficeApplications::shared().setPipeName(
        officetest::SharedOffice::instance().pipeName());
    connection = officetest::SharedOffice::instance().connect();
    ASSERT_TRUE(connection);
    document = officetest::openPresentation(connection->session(), { { QStringLiteral("One.") } });
    const auto model = std::make_shared<docapps::PowerPointApplication>();
    macos::registerScriptableApplication(model);
    bringPowerPointToTheFront();
    EXPECT_EQ(macos::runningScriptableApplication(powerPoint), model);
}

}  // namespace
