// The accessibility layer: the kit's objects over a backend, and the desktop's backend when
// no accessibility bus can be reached.
#include "platform/macos/AccessibilityFake.h"
#include "platform/macos/SecureInput.h"
#include "support/Fixture.h"

#include <dlfcn.h>

namespace {

// Whether the process has the library mapped, without mapping it.
bool mapped(const char *library)
{
    void *handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

using macos::AccessibilityMBS;

class AccessibilityTest : public testsupport::LectavoTest
{
protected:
    void TearDown() override
    {
        AccessibilityMBS::setBackendForTesting(nullptr);
        LectavoTest::TearDown();
    }
};

TEST_F(AccessibilityTest, ElementsAnswerThroughTheInstalledBackend)
{
    auto fake = std::make_shared<macos::FakeAccessibility>();
    AccessibilityMBS::setBackendForTesting(fake);
    fake->add(
        QRect(0, 0, 100, 100), { { AccessibilityMBS::kAXTitleAttribute, QStringLiteral("Back") } });
    fake->add(QRect(10, 10, 20, 20),
        { { AccessibilityMBS::kAXValueAttribute, 3.5 },
            { AccessibilityMBS::kAXTitleAttribute, QStringLiteral("Front") } });
    const auto systemWide = AccessibilityMBS::SystemWideAXUIElement();
    ASSERT_TRUE(systemWide);
    EXPECT_EQ(systemWide->AttributeValue(AccessibilityMBS::kAXTitleAttribute), nullptr)
        << "the system-wide element has no attributes of its own";
    const auto front = systemWide->ElementAtPosition(15, 15);
    ASSERT_TRUE(front);
    const auto title = front->AttributeValue(AccessibilityMBS::kAXTitleAttribute);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Type(), macos::CFGlobalsMBS::kCFStringMBSTypeID());
    EXPECT_EQ(macos::CFStringMBS(title->reference()).str(), QStringLiteral("Front"));
    const auto value = front->AttributeValue(AccessibilityMBS::kAXValueAttribute);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Type(), macos::CFGlobalsMBS::kCFNumberMBSTypeID());
    EXPECT_EQ(macos::CFNumberMBS(value->reference()).doubleValue(), 3.5);
    EXPECT_EQ(front->AttributeValue(AccessibilityMBS::kAXRoleDescriptionAttribute), nullptr);
    const auto back = systemWide->ElementAtPosition(50, 50);
    ASSERT_TRUE(back);
    EXPECT_EQ(
        macos::CFStringMBS(back->AttributeValue(AccessibilityMBS::kAXTitleAttribute)->reference())
            .str(),
        QStringLiteral("Back"));
    EXPECT_EQ(systemWide->ElementAtPosition(150, 50), nullptr);
}

// The desktop's backend with no display: nothing, at once, with one log line for its life. The
// process's own backend has already given up when an earlier case of the run asked it, so the
// case asks a new one in its place.
TEST_F(AccessibilityTest, WithoutADisplayTheBusIsNotAskedAndOneLineSaysWhy)
{
    EXPECT_EQ(AccessibilityMBS::backend(), macos::atspiAccessibilityBackend())
        << "the desktop's backend answers unless another is installed";
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    struct Restore
    {
        QByteArray display, wayland;
        ~Restore()
        {
            display.isEmpty() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display);
            wayland.isEmpty() ? qunsetenv("WAYLAND_DISPLAY") : qputenv("WAYLAND_DISPLAY", wayland);
        }
    } restore { display, wayland };
    // A bus test earlier in this process may have opened the module; otherwise nothing here
    // may map AT-SPI.
    const bool openedBefore = mapped("liblectavo_atspi.so");
    const auto backend = macos::makeAtspiAccessibilityBackend();
    AccessibilityMBS::setBackendForTesting(backend);
    EXPECT_EQ(backend->elementAtPosition(10, 10), nullptr);
    EXPECT_EQ(backend->focusedIsPasswordField(), std::nullopt);
    EXPECT_EQ(macos::SecureInput::focusedFieldIsSecure(), macos::SecureField::Unknown);
    EXPECT_EQ(AccessibilityMBS::SystemWideAXUIElement()->ElementAtPosition(1, 1), nullptr);
    EXPECT_EQ(log().lines().filter(QStringLiteral("no accessibility answers")).size(), 1);
    EXPECT_EQ(log().lines().filter(QStringLiteral("Wayland")).size(), 1);
    if (!openedBefore) {
        EXPECT_FALSE(mapped("libatspi.so.0")) << "AT-SPI is mapped though no question reached it";
    }
}

}  // namespace
