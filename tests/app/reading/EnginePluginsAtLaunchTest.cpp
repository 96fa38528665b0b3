// The engine plug-ins are loaded when the program starts, so that the voice loading finds
// their classes.
#include "app/core/ShellTestSupport.h"
#include "platform/framework/PluginHost.h"

#include <gtest/gtest.h>

namespace {

using shelltest::ShellTest;

class EnginePluginsAtLaunchTest : public ShellTest
{ };

TEST_F(EnginePluginsAtLaunchTest, TheLaunchLoadsTheThreeEnginePlugins)
{
    start(LectavoType::Main);
    launch();
    for (const char *name : { "CerenceClass", "CereProcClass", "AcapelaClass" })
        EXPECT_NE(fw::pluginHost().findClass(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

}  // namespace
