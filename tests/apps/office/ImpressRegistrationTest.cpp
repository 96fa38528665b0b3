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

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>

namespace {

using ImpressRegistrationTest = testsupport::LectavoTest;

const QString powerPoint = QStringLiteral("Microsoft PowerPoint");

TEST_F(ImpressRegistrationTest, PowerPointRunsWhileThePresentationIsOpen)
{
    LECTAVO_NEED_OFFICE();
    auto connection = officetest::SharedOffice::instance().connect();
    ASSERT_TRUE(connection);
    {
        office::ImpressRegistration registration(*connection);
        EXPECT_FALSE(registration.refresh()) << "no presentation is open yet";
        EXPECT_EQ(macos::runningScriptableApplication(powerPoint), nullptr);

        auto document = officetest::openPresentation(
            connection->session(), { { QStringLiteral("One two.") } });
        EXPECT_TRUE(registration.refresh());
        const auto running = macos::runningScriptableApplication(powerPoint);
        ASSERT_NE(running, nullptr);
        QHash<QString, QVariant> properties;
        const macos::CompiledScriptSource script { QString() };
        macos::HandlerInvocation call { QStringLiteral("getSlideText"), {}, {}, {}, properties,
            script };
        EXPECT_EQ(running->runHandler(call).toString(), QStringLiteral("One two."));

        officetest::closePresentation(document);
        EXPECT_FALSE(registration.refresh());
        EXPECT_EQ(macos::runningScriptableApplication(powerPoint), nullptr);

        // Open again, then the office connection ends: PowerPoint is gone with it.
        document
            = officetest::openPresentation(connection->session(), { { QStringLiteral("Three.") } });
        EXPECT_TRUE(registration.refresh());
        auto other = officetest::SharedOffice::instance().connect();
        ASSERT_TRUE(other);
        connection->close();
        EXPECT_FALSE(registration.refresh());
        EXPECT_EQ(macos::runningScriptableApplication(powerPoint), nullptr);
        officetest::closePresentation(document);
        // The presentation belongs to the ended connection: it is closed through another one.
        auto components = other->session().desktop->getComponents()->createEnumeration();
        while (components->hasMoreElements()) {
            officetest::ComponentRef left(components->nextElement(), css::uno::UNO_QUERY);
            const css::uno::Reference<css::lang::XServiceInfo> info(left, css::uno::UNO_QUERY);
            if (info.is()
                && info->supportsService("com.sun.star.presentation.PresentationDocument"))
                officetest::closePresentation(left);
        }

        // A registration ends with its owner.
        auto again
            = officetest::openPresentation(other->session(), { { QStringLiteral("Four.") } });
        {
            office::ImpressRegistration second(*other);
            EXPECT_TRUE(second.refresh());
        }
        EXPECT_EQ(macos::runningScriptableApplication(powerPoint), nullptr);
        officetest::closePresentation(again);
    }
}

}  // namespace
