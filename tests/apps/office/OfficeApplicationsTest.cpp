// The running program's Word and PowerPoint over its one office connection: each registered
// while the office listens and has its kind of document open, and otherwise absent, so that
// the handler calls fail as with the application not running (-600).
#include "platform/apps/office/OfficeApplications.h"

#include "ImpressDrivers.h"
#include "OfficeFixture.h"
#include "WordDrivers.h"
#include "bridges/HandlerLibraries.h"
#include "platform/framework/Process.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/ScriptHost.h"
#include "support/Fixture.h"

#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <unistd.h>

namespace {

class OfficeApplicationsTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        library = std::make_unique<macos::NSAppleScriptMBS>(bridges::wordLibrarySource({}));
        fw::Dictionary errors;
        ASSERT_TRUE(library->compile(errors));
    }
    void TearDown() override
    {
        library.reset();
        macos::unregisterAllScriptableApplications();
        macos::setScriptHost(nullptr);
        LectavoTest::TearDown();
    }
    // The error number of a handler call (0 when it ran through) and the text it left.
    std::pair<int, QString> callAllText()
    {
        fw::Dictionary error;
        library->executeSubroutine(QStringLiteral("getalltext"), {}, error);
        return { int(error.LookupInteger(QLatin1String(macos::NSAppleScriptErrorNumber), 0)),
            bridges::libraryProperty(library.get(), QStringLiteral("strtext")) };
    }
    std::unique_ptr<macos::NSAppleScriptMBS> library;
};

// Looks again and waits for the answer: the look-up runs on the office's thread. Each refresh
// takes what that thread has answered meanwhile; Qt's events are not run (the other
// connections of the test are not told of anything meanwhile).
void lookAgain(office::OfficeApplications &applications)
{
    applications.refresh();
    const quint64 asked = applications.lookUpsAsked();
    QElapsedTimer waited;
    waited.start();
    while (applications.lookUpsAnswered() < asked && waited.elapsed() < testsupport::kHangMs)
        applications.refresh();
    EXPECT_GE(applications.lookUpsAnswered(), asked) << "the look-up was not answered";
}

// Looks again until the state holds, up to the hang bound: on a loaded machine an answer may
// come before the office has taken in a document opened over another connection.
bool lookUntil(office::OfficeApplications &applications, const std::function<bool()> &state)
{
    QElapsedTimer waited;
    waited.start();
    do {
        lookAgain(applications);
        if (state())
            return true;
    } while (waited.elapsed() < testsupport::kHangMs);
    return false;
}

TEST_F(OfficeApplicationsTest, WithNoOfficeListeningWordIsNotRunning)
{
    office::OfficeApplications applications(
        QStringLiteral("lectavo-office-test-absent-") + QString::number(::getpid()));
    applications.start();
    EXPECT_FALSE(applications.wordRegistered());
    EXPECT_EQ(macos::runningScriptableApplication(QStringLiteral("Microsoft Word")), nullptr);
    EXPECT_EQ(callAllText().first, -600);
    // Looking again and again for an absent office says nothing in the log.
    applications.refresh();
    applications.refresh();
    EXPECT_FALSE(log().lines().join('\n').contains(QStringLiteral("Office:")))
        << log().lines().join('\n').toStdString();
    applications.stop();
}

TEST_F(OfficeApplicationsTest, AnOfficeNotListeningIsLookedForAmongTheProcessesOnlyWhenAsked)
{
    // A desktop of its own, on which no office of the user's runs.
    setEnv("DISPLAY", QStringLiteral(":4243"));
    office::OfficeApplications applications(
        QStringLiteral("lectavo-office-test-unlistening-") + QString::number(::getpid()));
    const std::uint64_t before = fw::Process::TableWalks();
    applications.start();
    EXPECT_EQ(fw::Process::TableWalks(), before + 1) << "the start looks once";

    // The rounds every two seconds look for the pipe and nothing more.
    const quint64 asked = applications.lookUpsAsked();
    ASSERT_TRUE(testsupport::pumpEventsUntil(
        [&] {
            return applications.lookUpsAsked() >= asked + 2;
        },
        testsupport::kHangMs));
    EXPECT_EQ(fw::Process::TableWalks(), before + 1) << "a round read the process table";

    // Writer's window comes to the front: the office that may have come is looked for.
    applications.refresh();
    EXPECT_EQ(fw::Process::TableWalks(), before + 2);
    applications.stop();
}

TEST_F(OfficeApplicationsTest, WordIsWriterWhileADocumentIsOpenAndGoneWithItsOffice)
{
    // A fresh office with no document open: listening, but Word is not running.
    officetest::SharedOffice::instance().stop();
    LECTAVO_NEED_OFFICE();
    office::OfficeApplications applications(officetest::SharedOffice::instance().pipeName());
    // The office's answers decide here, however long a loaded machine takes to give them.
    applications.setBounds(std::chrono::hours(24), std::chrono::hours(24));
    lookAgain(applications);
    EXPECT_FALSE(applications.wordRegistered());
    EXPECT_EQ(callAllText().first, -600);

    auto driver = officetest::makeWriterDriver();
    QString why;
    ASSERT_TRUE(driver->open(QStringLiteral("Writer answers."), why)) << why.toStdString();
    ASSERT_TRUE(lookUntil(applications, [&] {
        return applications.wordRegistered();
    }));
    EXPECT_FALSE(applications.powerPointRegistered()) << "no presentation is open";

    // A presentation as well: PowerPoint runs beside Word over the same connection.
    auto other = officetest::SharedOffice::instance().connect();
    ASSERT_TRUE(other);
    auto presentation
        = officetest::openPresentation(other->session(), { { QStringLiteral("Slide one.") } });
    ASSERT_TRUE(lookUntil(applications, [&] {
        return applications.powerPointRegistered();
    }));
    EXPECT_TRUE(applications.wordRegistered());
    EXPECT_NE(macos::runningScriptableApplication(QStringLiteral("Microsoft PowerPoint")), nullptr);
    officetest::closePresentation(presentation);
    EXPECT_TRUE(lookUntil(applications, [&] {
        return !applications.powerPointRegistered();
    }));
    EXPECT_EQ(macos::runningScriptableApplication(QStringLiteral("Microsoft PowerPoint")), nullptr);
    presentation
        = officetest::openPresentation(other->session(), { { QStringLiteral("Slide two.") } });
    ASSERT_TRUE(lookUntil(applications, [&] {
        return applications.powerPointRegistered();
    }));
    presentation = {};
    other.reset();

    // The office quits: both applications unregister when the bridge goes.
    officetest::SharedOffice::instance().stop();
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            return !applications.wordRegistered() && !applications.powerPointRegistered();
        },
        testsupport::kHangMs));
    EXPECT_EQ(callAllText().first, -600);
    EXPECT_EQ(macos::runningScriptableApplication(QStringLiteral("Microsoft PowerPoint")), nullptr);
    applications.stop();
}

}  // namespace
