// The skeleton plug-in under a host that offers nothing but registration: every call that
// needs a missing service returns 0, false or none, and nothing crashes. The library is a
// private copy, so that its kept resolver is this test's alone.
#include "plugins/common/lectavo_plugin_abi.h"
#include "support/Fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string_view>

namespace {

LectavoClassDefinition *registered = nullptr;
std::int32_t announced = -1;
constexpr std::size_t kOffset = 32;

void announce(std::int32_t version)
{
    announced = version;
}

std::int32_t keepClass(LectavoClassDefinition *definition)
{
    registered = definition;
    definition->hostOffset = kOffset;
    return 1;
}

void *registrationOnly(const char *name)
{
    if (std::string_view(name) == "RegisterPluginVersion")
        return reinterpret_cast<void *>(&announce);
    if (std::string_view(name) == "PluginRegisterClass")
        return reinterpret_cast<void *>(&keepClass);
    return nullptr;
}

using SkeletonWithoutServicesTest = testsupport::LectavoTest;

TEST_F(SkeletonWithoutServicesTest, EveryCallNeedingAMissingServiceGivesTheNeutralAnswer)
{
    const QString copy = path(QStringLiteral("libSkeletonAlone.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LECTAVO_TEST_PLUGIN_DIR "/libSkeleton.so"), copy));
    void *library = dlopen(QFile::encodeName(copy).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry
        = reinterpret_cast<LectavoPluginMainFunction>(dlsym(library, LECTAVO_PLUGIN_ENTRY_NAME));
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry(&registrationOnly), 0);
    EXPECT_EQ(announced, LECTAVO_PLUGIN_VERSION);
    ASSERT_NE(registered, nullptr);
    EXPECT_STREQ(registered->name, "SkeletonClass");
    EXPECT_EQ(registered->flags & LECTAVO_CLASS_CONSOLE_SAFE, LECTAVO_CLASS_CONSOLE_SAFE);

    // An object as a host would lay it out: zeroed data at the offset it wrote.
    const std::size_t size = kOffset + registered->dataSize;
    std::unique_ptr<std::max_align_t[]> memory(
        new std::max_align_t[size / sizeof(std::max_align_t) + 1]());
    auto *self = reinterpret_cast<LectavoObject *>(memory.get());
    ASSERT_EQ(registered->initializer(self), 0);

    const auto find = [&](std::string_view text) -> LectavoFunction {
        for (std::size_t i = 0; i < registered->methodCount; ++i)
            if (registered->methods[i].declaration == text)
                return registered->methods[i].function;
        ADD_FAILURE() << "no method " << text;
        return nullptr;
    };
    using TextToText = LectavoString *(*)(LectavoObject *, LectavoString *);
    using Add = LectavoInteger (*)(LectavoObject *, LectavoInteger, LectavoInteger);
    using IntegerToFlag = LectavoBoolean (*)(LectavoObject *, LectavoInteger);
    using Flag = LectavoBoolean (*)(LectavoObject *);
    using Count = LectavoInteger (*)(LectavoObject *);
    using ItemToText = LectavoString *(*)(LectavoObject *, LectavoObject *);
    using TextToNothing = void (*)(LectavoObject *, LectavoString *);

    // Strings cannot be read or made: the empty text (NULL), no crash.
    EXPECT_EQ(reinterpret_cast<TextToText>(find("Echo(text as String) as String"))(self, nullptr),
        nullptr);
    EXPECT_EQ(
        reinterpret_cast<ItemToText>(find("PathOf(item as FolderItem) as String"))(self, self),
        nullptr);
    reinterpret_cast<TextToNothing>(find("Observe(name as String)"))(self, nullptr);
    // What needs no service still works.
    EXPECT_EQ(
        reinterpret_cast<Add>(find("Add(a as Integer, b as Integer) as Integer"))(self, 2, 3), 5);
    // Nothing can be posted: the worker runs but posts no event, and nothing waits.
    EXPECT_EQ(
        reinterpret_cast<IntegerToFlag>(find("Start(steps as Integer) as Boolean"))(self, 2), 1);
    EXPECT_EQ(reinterpret_cast<Count>(find("Finish as Integer"))(self), 0);
    EXPECT_EQ(reinterpret_cast<Flag>(find("PostAndWaitHere as Boolean"))(self), 0);

    ASSERT_EQ(registered->finalizer(self), 0);
}

}  // namespace
