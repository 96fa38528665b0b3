// What the plug-in host's tests share: where the test plug-ins are, and a fixture with a fresh
// host that has loaded the skeleton plug-in and made one SkeletonClass object.
#pragma once

#include "platform/framework/PluginHost.h"
#include "support/Fixture.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace hosttest {

inline QString testPlugin(const char *file)
{
    return QStringLiteral(LECTAVO_TEST_PLUGIN_DIR "/") + QLatin1String(file);
}

class SkeletonTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        ASSERT_TRUE(host.loadPlugin(testPlugin("libSkeleton.so")));
        object = std::make_unique<fw::PluginObject>(host, QStringLiteral("SkeletonClass"));
        ASSERT_TRUE(object->isValid());
    }
    void TearDown() override
    {
        object.reset();
        LectavoTest::TearDown();
    }

    template <typename Signature> fw::PluginMethod<Signature> method(const char *declaration)
    {
        auto m
            = host.bind<Signature>(QStringLiteral("SkeletonClass.") + QLatin1String(declaration));
        EXPECT_TRUE(m.isBound()) << m.error().toStdString();
        return m;
    }

    fw::PluginHost host;
    std::unique_ptr<fw::PluginObject> object;
};

}  // namespace hosttest
