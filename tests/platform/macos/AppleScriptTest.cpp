/*
 * Drives scripts through a recording host that is installed before each case of the fixture.
 * Compiling, running, handler calls and permission requests go to that host, and the case reads
 * what arrived from a record it shares with the host. The record is held by a shared pointer, so
 * it can still be read after a case or the teardown has replaced the host. The parser of script
 * values is tested on its own, without a host.
 */
#include "platform/macos/AppleScript.h"

#include "platform/framework/Error.h"
#include "platform/macos/RecordingScriptHost.h"
#include "support/Fixture.h"

namespace {

class AppleScriptTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        auto host = std::make_unique<macos::RecordingScriptHost>();
        // The record must be taken before the move below, which leaves host empty.
        record = host->sharedRecord();
        macos::setScriptHost(std::move(host));
    }
    void TearDown() override
    {
        // The host is set for the whole process, so it is taken out here and does not reach the
        // next test.
        macos::setScriptHost(nullptr);
        LectavoTest::TearDown();
    }
    std::shared_ptr<macos::RecordingScriptHost::Record> record;
};

TEST_F(AppleScriptTest, CompilingDeclaresPropertiesAndRunningSetsThem)
{
    macos::NSAppleScriptMBS script({ QStringLiteral("property strtext : \"start\""),
        QStringLiteral("set strtext to \"done\"") });
    EXPECT_TRUE(script.valueDescriptorForProperty(QStringLiteral("strtext")).isNull())
        << "nothing is known before compiling";
    fw::Dictionary errors;
    // The stale entry makes the count of zero below prove that compile() clears the dictionary,
    // not merely that it adds nothing.
    errors.setValue(QStringLiteral("left over"), 1);
    ASSERT_TRUE(script.compile(errors));
    EXPECT_EQ(errors.KeyCount(), 0);
    EXPECT_EQ(script.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue(),
        QStringLiteral("start"));
    script.execute();
    // Declared in small letters and asked for in capitals: property names match whatever their
    // case.
    EXPECT_EQ(script.valueDescriptorForProperty(QStringLiteral("STRTEXT")).stringValue(),
        QStringLiteral("done"));
    // An unknown property gives a null descriptor without raising; it is reading a text from that
    // null which raises.
    EXPECT_TRUE(script.valueDescriptorForProperty(QStringLiteral("other")).isNull());
    EXPECT_THROW(script.valueDescriptorForProperty(QStringLiteral("other")).stringValue(),
        fw::NilObjectError);
    // The list holds one source although the script was compiled and then run, so execute() did
    // not compile again.
    EXPECT_EQ(record->compiled, QStringList { script.source() });
    EXPECT_EQ(record->runs, 1);
}

TEST_F(AppleScriptTest, ExecuteCompilesFirstAndReportsAFailureInTheDictionary)
{
    macos::NSAppleScriptMBS bad({ QStringLiteral("display dialog \"unclosed") });
    fw::Dictionary errors;
    // Nothing has compiled this script yet, so execute() tries to. The unclosed quote stops it
    // there, and the run count stays 0.
    EXPECT_TRUE(bad.execute(&errors).isNull());
    EXPECT_FALSE(bad.isCompiled());
    EXPECT_TRUE(errors.HasKey(QLatin1String(macos::NSAppleScriptErrorMessage)));
    EXPECT_EQ(record->runs, 0);

    macos::NSAppleScriptMBS good({ QStringLiteral("set x to 3") });
    // A null result comes from a failure and from a script that returns nothing alike, so
    // isCompiled() and the run count tell the two apart.
    EXPECT_TRUE(good.execute().isNull()) << "the script returns nothing";
    EXPECT_TRUE(good.isCompiled());
    EXPECT_EQ(record->runs, 1);
}

TEST_F(AppleScriptTest, HandlersGetTheirArgumentsAndLeaveTheirAnswersInProperties)
{
    // The host calls this in place of the script's own handler body. It writes the property table
    // directly, and what it throws has to arrive in the caller's dictionary.
    record->handler = [](const macos::RecordingScriptHost::HandlerCall &call,
                          QHash<QString, QVariant> &properties) -> QVariant {
        if (call.name != QLatin1String("colourword"))
            throw fw::Error(-1708, QStringLiteral("no such handler"));
        properties.insert(QStringLiteral("strtext"),
            QStringLiteral("%1:%2").arg(
                call.arguments.at(0).toString(), call.arguments.at(1).toString()));
        return true;
    };
    macos::NSAppleScriptMBS library({ QStringLiteral("property strtext : \"\""),
        QStringLiteral("on colourword(a, b)"), QStringLiteral("end colourword") });
    fw::Dictionary errors;
    ASSERT_TRUE(library.compile(errors));
    const auto result = library.executeSubroutine(QStringLiteral("colourword"),
        { macos::NSAppleEventDescriptorMBS::descriptorWithString(QStringLiteral("red")),
            macos::NSAppleEventDescriptorMBS::descriptorWithInt32(7) },
        errors);
    EXPECT_EQ(result.stringValue(), QStringLiteral("true"));
    EXPECT_EQ(errors.KeyCount(), 0);
    EXPECT_EQ(library.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue(),
        QStringLiteral("red:7"));
    ASSERT_EQ(record->calls.size(), 1u);
    // The descriptors reach the host as plain values in the order given, the text red and the
    // integer 7, from which the handler's pattern makes red:7.
    EXPECT_EQ(record->calls.front().arguments, (QVariantList { QStringLiteral("red"), 7 }));

    // The exception thrown for an unknown name ends as a null result, with its text under the
    // message key and its -1708 under the number key.
    EXPECT_TRUE(library.executeSubroutine(QStringLiteral("missing"), {}, errors).isNull());
    EXPECT_EQ(errors.Value(QLatin1String(macos::NSAppleScriptErrorMessage)).toString(),
        QStringLiteral("no such handler"));
    EXPECT_EQ(errors.Value(QLatin1String(macos::NSAppleScriptErrorNumber)).toInt(), -1708);
}

TEST_F(AppleScriptTest, AScriptKeepsWorkingAfterItsHostIsReplaced)
{
    macos::NSAppleScriptMBS script({ QStringLiteral("property strtext : \"kept\"") });
    fw::Dictionary errors;
    ASSERT_TRUE(script.compile(errors));
    // Taking the host away after compiling must not take it from the script: the property and the
    // run below are still answered by the old host, whose record counts the run.
    macos::setScriptHost(nullptr);
    EXPECT_EQ(script.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue(),
        QStringLiteral("kept"));
    script.execute();
    EXPECT_EQ(record->runs, 1);
}

TEST_F(AppleScriptTest, WithoutAHostNothingCompilesAndNoPermissionIsGiven)
{
    macos::setScriptHost(nullptr);
    macos::NSAppleScriptMBS script({ QStringLiteral("set strtext to \"x\"") });
    fw::Dictionary errors;
    EXPECT_FALSE(script.compile(errors));
    EXPECT_EQ(errors.Value(QLatin1String(macos::NSAppleScriptErrorMessage)).toString(),
        QStringLiteral("No script host is available to compile scripts"));
    const auto target = macos::NSAppleEventDescriptorMBS::descriptorWithBundleIdentifier(
        QStringLiteral("com.apple.systemevents"));
    EXPECT_NE(macos::NSAppleScriptMBS::DeterminePermissionToAutomateTarget(
                  target, QStringLiteral("****"), QStringLiteral("****"), true),
        0);
}

TEST_F(AppleScriptTest, PermissionRequestsReachTheHostWithTheirTarget)
{
    QString asked;
    // The lambda refers to the local variable asked, so it may be called only while this case is
    // running.
    record->permission = [&](const QString &bundleID) {
        asked = bundleID;
        return -1743;
    };
    const auto target = macos::NSAppleEventDescriptorMBS::descriptorWithBundleIdentifier(
        QStringLiteral("com.apple.systemevents"));
    EXPECT_EQ(macos::NSAppleScriptMBS::DeterminePermissionToAutomateTarget(
                  target, QStringLiteral("****"), QStringLiteral("****"), true),
        -1743);
    EXPECT_EQ(asked, QStringLiteral("com.apple.systemevents"));
}

TEST(ScriptValues, QuotedTextsAndWholeNumbersAreValues)
{
    EXPECT_EQ(macos::parseScriptValue(QStringLiteral("\"a \\\"b\\\" c\"")),
        QVariant(QStringLiteral("a \"b\" c")));
    // An empty quoted text is a value, unlike the two expressions below, which give no value at
    // all.
    EXPECT_EQ(macos::parseScriptValue(QStringLiteral("\"\"")), QVariant(QString()));
    EXPECT_EQ(macos::parseScriptValue(QStringLiteral("-42")), QVariant(qlonglong(-42)));
    // This begins and ends with a quote and is still an expression, so looking at the two ends
    // would not be enough.
    EXPECT_FALSE(macos::parseScriptValue(QStringLiteral("\"a\" & \"b\"")));
    EXPECT_FALSE(macos::parseScriptValue(QStringLiteral("word of x")));
}

}  // namespace
