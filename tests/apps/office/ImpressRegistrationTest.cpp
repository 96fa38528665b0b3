// The office's PowerPoint is a running application while the office has a presentation open,
// and not otherwise: then a script to "Microsoft PowerPoint" fails as with PowerPoint not
// running.
#include "platform/apps/office/ImpressRegistration.h"

#include "ImpressDrivers.h"
#include "OfficeFixture.h"
#include "platform/apps/office/ImpressApplication.h"
#include "platform/apps/office/OfficeConnection.h"
#include "platform/macos/ScriptHost.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

namespace {

using ImpressRegistrationTest = testsupport::LectavoTest;

const QString powerPoint = QStringLiteral("Microsoft PowerPoint");

// The registration of an Impress over a connection, refreshed by what the office has open, as
// the office's thread finds it.
struct Registered
{
    explicit Registered(office::OfficeConnection &c)
        : connection(c)
        , application(std::make_shared<office::ImpressApplication>(c))
        , registration(application)
    { }
    bool refresh()
    {
        return registration.refresh(connection.isConnected() && application->hasPresentation());
    }
    office::OfficeConnection &connection;
    std::shared_ptr<office::ImpressApplication> application;
    office::ImpressRegistration registration;
};

TEST_F(ImpressRegistrationTest, PowerPointRunsWhileThePresentationIsOpen)
{
    LECTAVO_NEED_OFFICE();
    auto connection = officetest::SharedOffice::instance().connect();
    ASSERT_TRUE(connection);
    {
        Registered registration(*connection);
        EXPECT_FALSE(registration.refresh()) << "no presentation is open yet";
        EXPECT_EQ(macos::runningScriptableApplication(powerPoint), nullptr);

        auto document = officetest::openPresentation(
            connection->session(), { { QStringLiteral("One two.") } });
        EXPECT_TRUE(registration.refresh());
        const auto running = macos::runningScriptableApplication(powerPoint);
        ASSERT_NE(running, nullptr);
        EXPECT_EQ(officetest::slideTextOf(*running), QStringLiteral("One two."));

        officetest::closePresentation(document);
        EXPECT_FALSE(registration.refresh());
        EXPECT_EQ(macos::runningScriptableApplication(powerPoint), nullptr);

        // Open again, then the office connection ends: PowerPoint is gone with it.
        document
            = officetest::openPresentation(connection->session(), { { QStringLiteral("Three.") } });
        {
            auto ending = officetest::SharedOffice::instance().connect();
            ASSERT_TRUE(ending);
            Registered third(*ending);
            EXPECT_TRUE(third.refresh());
            ending->close();
            EXPECT_FALSE(third.refresh());
            EXPECT_EQ(macos::runningScriptableApplication(powerPoint), nullptr);
        }
        officetest::closePresentation(document);

        // A registration ends with its owner.
        auto again
            = officetest::openPresentation(connection->session(), { { QStringLiteral("Four.") } });
        {
            Registered second(*connection);
            EXPECT_TRUE(second.refresh());
        }
        EXPECT_EQ(macos::runningScriptableApplication(powerPoint), nullptr);
        officetest::closePresentation(again);
    }
}

}  // namespace
