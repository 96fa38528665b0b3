/*
 * Checks how AppleScript sources given as lists of lines are compiled, and how their handlers and
 * loose statements reach a scriptable application registered in the same process. The fixture
 * installs a document script host and registers an echo application with it, and the tests then
 * compile or run a script and read back its properties and the error dictionary. The echo does not
 * carry out the script's statements: it writes what it was handed into the strtext property, so
 * the expected values show what was dispatched, not what the source would set.
 */
#include "platform/macos/ScriptHost.h"

#include "platform/framework/Error.h"
#include "support/Fixture.h"

namespace {

// An application that answers each handler with its name and first argument, and counts.
class EchoApplication : public macos::ScriptableApplication
{
public:
    QString applicationName() const override { return QStringLiteral("Echo"); }
    QVariant runHandler(macos::HandlerInvocation &call) override
    {
        ++calls;
        // Thrown before strtext is written, so a refused call leaves the property with its former
        // value.
        if (call.arguments.value(0).toString() == QLatin1String("fail"))
            throw fw::Error(-1728, QStringLiteral("refused"));
        call.properties.insert(QStringLiteral("strtext"),
            QString(call.name + QLatin1Char(':') + call.arguments.value(0).toString()));
        return call.properties.value(QStringLiteral("strtext"));
    }
    QVariant runStatements(const QStringList &lines, QHash<QString, QVariant> &properties) override
    {
        // Joins the lines with a bar, so a test can see exactly which lines were handed over and
        // in what order.
        properties.insert(QStringLiteral("strtext"), lines.join(QLatin1Char('|')));
        return {};
    }
    // Counted on entry, so a call refused with "fail" counts as well.
    int calls = 0;
};

class ScriptHostTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        echo = std::make_shared<EchoApplication>();
        macos::registerScriptableApplication(echo);
    }
    // Undoes SetUp in reverse order. When a test has already unregistered the application, the
    // name is unregistered here a second time.
    void TearDown() override
    {
        macos::unregisterScriptableApplication(QStringLiteral("Echo"));
        macos::setScriptHost(nullptr);
        LectavoTest::TearDown();
    }
    // The fixture's own share keeps the application alive after it is unregistered, so its call
    // count can still be read.
    std::shared_ptr<EchoApplication> echo;
};

// Two handlers with the same tell block, one inside a try and one not, so that the same refusal
// can be seen both swallowed and reported.
const QStringList library {
    QStringLiteral("property strtext : \"start\""),
    QStringLiteral("property count : 0"),
    QStringLiteral("on first(word1)"),
    QStringLiteral("  try"),
    QStringLiteral("    tell application \"Echo\""),
    QStringLiteral("      set strtext to word1"),
    QStringLiteral("    end tell"),
    QStringLiteral("  end try"),
    QStringLiteral("end first"),
    QStringLiteral("on unguarded(a)"),
    QStringLiteral("  tell application \"Echo\""),
    QStringLiteral("    set strtext to a"),
    QStringLiteral("  end tell"),
    QStringLiteral("end unguarded"),
};

TEST_F(ScriptHostTest, HandlersAreDispatchedToTheirApplicationAndPropertiesPersist)
{
    macos::NSAppleScriptMBS script(library);
    fw::Dictionary errors;
    ASSERT_TRUE(script.compile(errors));
    EXPECT_EQ(script.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue(), "start");
    script.executeSubroutine(QStringLiteral("first"),
        { macos::NSAppleEventDescriptorMBS::descriptorWithString(QStringLiteral("one")) }, errors);
    EXPECT_TRUE(errors.KeyCount() == 0);
    // "first:one" is the echo's name and argument; running the handler's own set statement would
    // have given "one".
    EXPECT_EQ(
        script.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue(), "first:one");
    // A failure inside a guarded handler is swallowed and leaves the property as it was.
    script.executeSubroutine(QStringLiteral("first"),
        { macos::NSAppleEventDescriptorMBS::descriptorWithString(QStringLiteral("fail")) }, errors);
    EXPECT_EQ(errors.KeyCount(), 0);
    EXPECT_EQ(
        script.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue(), "first:one");
    // An unguarded one reports it.
    script.executeSubroutine(QStringLiteral("unguarded"),
        { macos::NSAppleEventDescriptorMBS::descriptorWithString(QStringLiteral("fail")) }, errors);
    EXPECT_EQ(errors.Value(QLatin1String(macos::NSAppleScriptErrorNumber)).toInt(), -1728);
    // A rebuild starts the properties afresh.
    ASSERT_TRUE(script.compile(errors));
    EXPECT_EQ(script.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue(), "start");
    EXPECT_EQ(script.valueDescriptorForProperty(QStringLiteral("count")).stringValue(), "0");
}

TEST_F(ScriptHostTest, AMissingHandlerOrApplicationFailsAndChangesNothing)
{
    macos::NSAppleScriptMBS script(library);
    fw::Dictionary errors;
    ASSERT_TRUE(script.compile(errors));
    script.executeSubroutine(QStringLiteral("nosuchhandler"), {}, errors);
    EXPECT_EQ(errors.Value(QLatin1String(macos::NSAppleScriptErrorNumber)).toInt(), -1708);
    // Registered as "Echo" and removed as "echo": the failure expected next holds only if names
    // are matched without regard to case.
    macos::unregisterScriptableApplication(QStringLiteral("echo"));
    script.executeSubroutine(QStringLiteral("first"),
        { macos::NSAppleEventDescriptorMBS::descriptorWithString(QStringLiteral("x")) }, errors);
    // The handler's try does not swallow this one, unlike a refusal by a running application. The
    // dictionary still held -1708 from the call before, so the new number must replace it.
    EXPECT_EQ(errors.Value(QLatin1String(macos::NSAppleScriptErrorNumber)).toInt(), -600);
    // Zero also shows that the unknown handler was turned down without asking the application,
    // which was still registered then.
    EXPECT_EQ(echo->calls, 0);
    EXPECT_EQ(script.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue(), "start");
}

TEST_F(ScriptHostTest, UnbalancedSourcesDoNotCompile)
{
    // In order: a try left open at the end of its handler, an end with another handler's name, a
    // tell closed as a try, an if and its handler never closed, a string without its closing
    // quote, and a handler defined twice.
    const std::vector<QStringList> bad {
        { QStringLiteral("on a()"), QStringLiteral("try"), QStringLiteral("end a") },
        { QStringLiteral("on a()"), QStringLiteral("end b") },
        { QStringLiteral("tell application \"Echo\""), QStringLiteral("end try") },
        { QStringLiteral("on a()"), QStringLiteral("if x then") },
        { QStringLiteral("set x to \"open") },
        { QStringLiteral("on a()"), QStringLiteral("end a"), QStringLiteral("on a()"),
            QStringLiteral("end a") },
    };
    for (const auto &lines : bad) {
        macos::NSAppleScriptMBS script(lines);
        fw::Dictionary errors;
        EXPECT_FALSE(script.compile(errors)) << lines.join(QLatin1Char('/')).toStdString();
        EXPECT_FALSE(
            errors.Value(QLatin1String(macos::NSAppleScriptErrorMessage)).toString().isEmpty());
        EXPECT_TRUE(errors.HasKey(QLatin1String(macos::NSAppleScriptErrorRange)));
    }
}

TEST_F(ScriptHostTest, AOneOffScriptRunsInItsApplication)
{
    macos::NSAppleScriptMBS script(
        { QStringLiteral("property strtext : \"\""), QStringLiteral("try"),
            QStringLiteral("tell application \"Echo\""), QStringLiteral("set strtext to 1"),
            QStringLiteral("end tell"), QStringLiteral("end try") });
    // Run without a call to compile first. The property declaration is not among the lines handed
    // over, while the try and tell lines around the statement are.
    script.execute();
    EXPECT_EQ(script.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue(),
        "try|tell application \"Echo\"|set strtext to 1|end tell|end try");
}

}  // namespace
