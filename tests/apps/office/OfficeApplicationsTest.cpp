// The running program's Word and PowerPoint over its one office connection: each registered
// while the office listens and has its kind of document open, and otherwise absent, so that
// the handler calls fail as with the application not running (-600).
#include "platform/apps/office/OfficeApplications.h"

#include "ImpressDrivers.h"
#include "OfficeFixture.h"
#include "WordDrivers.h"
#include "bridges/HandlerLibraries.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/ScriptHost.h"
#include "support/Fixture.h"

#include <QElapsedTimer>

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

TEST_F(OfficeApplicationsTest, WordIsWriterWhileADocumentIsOpenAndGoneWithItsOffice)
{
    // A fresh office with no document open: listening, but Word is not running.
    officetest::SharedOffice::instance().stop();
    LECTAVO_NEED_OFFICE();
    office::OfficeApplications applications(officetest::SharedOffice::instance().pipeName());
    lookAgain(applications);
    EXPECT_FALSE(applications.wordRegistered());
    EXPECT_EQ(callAllText().first, -600);

    auto driver = officetest::makeWriterDriver();
    QString why;
    ASSERT_TRUE(driver->open(QStringLiteral("Writer answers."), why)) << why.toStdString();
    lookAgain(applications);
    ASSERT_TRUE(applications.wordRegistered());
    EXPECT_FALSE(applications.powerPointRegistered()) << "no presentation is open";

    // A presentation as well: PowerPoint runs beside Word over the same connection.
    auto other = officetest::SharedOffice::instance().connect();
    ASSERT_TRUE(other);
    auto presentation
        = officetest::openPresentation(other->session(), { { QStringLiteral("Slide one.") } });
    lookAgain(applications);
    EXPECT_TRUE(applications.wordRegistered());
    ASSERT_TRUE(applications.powerPointRegistered());
    EXPECT_NE(macos::runningScriptableApplication(QStringLiteral("Microsoft PowerPoint")), nullptr);
    officetest::closePresentation(presentation);
    lookAgain(applications);
    EXPECT_FALSE(applications.powerPointRegistered());
    EXPECT_EQ(macos::runningScriptableApplication(QStringLiteral("Microsoft PowerPoint")), nullptr);
    presentation
        = officetest::openPresentation(other->session(), { { QStringLiteral("Slide two.") } });
    lookAgain(applications);
    ASSERT_TRUE(applications.powerPointRegistered());
    presentation = {};
    other.reset();

    // The office quits: both applications unregister when the bridge goes.
    officetest::SharedOffice::instance().stop();
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            return !applications.wordRegistered() && !applications.powerPointRegistered();
        },
        15000));
    EXPECT_EQ(callAllText().first, -600);
    EXPECT_EQ(macos::runningScriptableApplication(QStringLiteral("Microsoft PowerPoint")), nullptr);
    applications.stop();
}

}  // namespace
