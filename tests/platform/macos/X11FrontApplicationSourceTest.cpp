#include "platform/macos/X11FrontApplicationSource.h"

#include "platform/macos/X11Connection.h"
#include "support/Fixture.h"

namespace {

using X11FrontApplicationSourceTest = testsupport::LectavoTest;

// With or without a display, the same front application is reported once, and without a
// display nothing is.
TEST_F(X11FrontApplicationSourceTest, ReportsEachApplicationOnce)
{
    macos::X11FrontApplicationSource source;
    QStringList reported;
    source.Switched = [&](const QString &name) {
        reported.append(name);
    };
    source.poll();
    source.poll();
    if (!macos::x11Display()) {
        EXPECT_TRUE(reported.isEmpty());
        EXPECT_EQ(macos::x11ActiveApplicationName(), "");
    } else {
        EXPECT_LE(reported.size(), 1);
    }
}

}  // namespace
