// Calls into a plug-in through typed bindings: every value type round-trips, overloads are
// distinct, a binding is by exact text and types, failures inside a method give its default,
// and properties and constants read as the plug-in declared them.
#include "platform/framework/Guard.h"
#include "platform/framework/PluginHost.h"
#include "tests/platform/framework/PluginHostTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>

namespace {

using hosttest::SkeletonTest;
using PluginHostCallTest = SkeletonTest;

// Every row goes through two methods: echo shows that the characters come back, and length gives
// the number of UTF-8 bytes the plug-in counted. A fault that changed the text on the way in and
// undid it on the way out would still show in the count.
TEST_F(PluginHostCallTest, TextsRoundTripUnchangedAndTheEmptyTextStaysEmpty)
{
    const auto echo = method<QString(QString)>("Echo(text as String) as String");
    // The small letters of "string" and "integer" belong to the text as registered; the same words
    // with capitals would be another text and would not bind.
    const auto length = method<std::int64_t(QString)>("TextLength(text as string) as integer");
    // The count is in bytes, not in characters. In the fourth row the ten letters take 13 bytes
    // (three of them take two each), the two spaces 2, the tick 3 and the emoji 4, together 22.
    // The last row has 3 + 1 + 6 = 10, so a text cut at its zero byte would give 3.
    const struct
    {
        QString text;
        std::int64_t utf8Bytes;
    } cases[] = {
        { QString(), 0 },  // a null QString crosses as the empty text, never as none
        { QStringLiteral(""), 0 },
        { QStringLiteral("hello"), 5 },
        { QStringLiteral("r\u00e4ksm\u00f6rg\u00e5s \u2713 \U0001F600"), 22 },
        { QStringLiteral("two\nlines\t\"quoted\""), 18 },
        { QString::fromUtf8("nul\0inside", 10), 10 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // QString holds a null and an empty text to be equal, so the first two rows ask for
        // emptiness of the answer, not for a particular kind of it.
        EXPECT_EQ(echo(*object, c.text), c.text);
        EXPECT_EQ(length(*object, c.text), c.utf8Bytes);
    }
}

TEST_F(PluginHostCallTest, IntegersAndBooleansRoundTripAtFullWidth)
{
    const auto add = method<std::int64_t(std::int64_t, std::int64_t)>(
        "Add(a as Integer, b as Integer) as Integer");
    // BOOLEAN in capitals is again the registered spelling, while the C++ side is bool as for any
    // other spelling of the word.
    const auto negate = method<bool(bool)>("Negate(flag as BOOLEAN) as Boolean");
    // The two ends of the 64-bit range, for the row where 9223372036854775807 + 1 must come back
    // as -9223372036854775808.
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const struct
    {
        std::int64_t a, b, sum;
    } sums[] = {
        { 2, 3, 5 }, { -7, 4, -3 },
        { 4294967295, 1, 4294967296 },  // nothing is narrowed to 32 bits on the way
        { max, 1, min },  // wraps in the plug-in, as its own code says
    };
    for (const auto &s : sums)
        EXPECT_EQ(add(*object, s.a, s.b), s.sum) << s.a << " + " << s.b;
    // Both values are tried, since a method that gave a constant answer would pass one of the two.
    EXPECT_FALSE(negate(*object, true));
    EXPECT_TRUE(negate(*object, false));
}

TEST_F(PluginHostCallTest, FolderItemsReachThePluginAsTheirPath)
{
    const auto pathOf
        = method<QString(fw::PluginFolderItem)>("PathOf(item as FolderItem) as String");
    // The four paths are an existing folder with a space in its name, a name with special
    // characters, the root, and a path where nothing exists. The item has to carry the path
    // whether or not there is something at it.
    const QString folder = path(QStringLiteral("Vantra Software/Cerence Voices"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The characters #, % and ? have a meaning in URLs, so a path that was turned into a URL and
    // back without care would come out changed or cut short.
    const QString odd = path(QStringLiteral("r\u00f6st #1 100% ?.wav"));
    const QString cases[] = { folder, odd, QStringLiteral("/"), path(QStringLiteral("not there")) };
    for (const QString &p : cases)
        EXPECT_EQ(pathOf(*object, fw::PluginFolderItem(p)), p);
    // An item made without a path reaches the plug-in as the empty text and is no error.
    EXPECT_EQ(pathOf(*object, fw::PluginFolderItem()), QString());
}

TEST_F(PluginHostCallTest, OverloadsResolveToDistinctFunctions)
{
    // The three share the name Describe and differ in their parameter lists only, so the full
    // declaration text has to choose the function.
    const auto ofInteger = method<QString(std::int64_t)>("Describe(value as Integer) as String");
    const auto ofText = method<QString(QString)>("Describe(value as String) as String");
    const auto ofTwo = method<QString(std::int64_t, std::int64_t)>(
        "Describe(a as Integer, b as Integer) as String");
    // Different addresses show that no two texts were bound to one entry; the answers below show
    // that each is also the right entry, as every overload names its parameter types in its
    // result.
    EXPECT_NE(ofInteger.function(), ofText.function());
    EXPECT_NE(ofInteger.function(), ofTwo.function());
    EXPECT_NE(ofText.function(), ofTwo.function());
    EXPECT_EQ(ofInteger(*object, 5), QStringLiteral("Integer 5"));
    EXPECT_EQ(ofText(*object, QStringLiteral("x")), QStringLiteral("String x"));
    EXPECT_EQ(ofTwo(*object, 1, 2), QStringLiteral("Integers 1 2"));
}

// One binding that must fail, with the error expected when it is called all the same. The call is
// held as a std::function because every row binds with its own signature, and one table could not
// hold the different bound types.
struct RefusedBinding
{
    // Names the case in the trace of a failed check; it is not the text that is bound.
    QString text;
    std::function<QString(const fw::PluginHost &, fw::PluginObject &)> bindAndCall;
    int number;
    QString error;
};

// Signature is written out by the caller and Args follow from the values passed. The two are
// separate, so a row can pass a plain 1 where the signature says std::int64_t, and the conversion
// happens at the call.
template <typename Signature, typename... Args>
std::function<QString(const fw::PluginHost &, fw::PluginObject &)> tryBinding(
    const QString &text, Args... args)
{
    // The text and the arguments are captured by value, as the lambda is kept in the table and
    // runs after this function has returned.
    return [text, args...](const fw::PluginHost &host, fw::PluginObject &object) -> QString {
        // A refused binding does not throw here. It gives a method that is not bound and keeps its
        // reason in error(); only a call of it throws.
        const auto m = host.bind<Signature>(text);
        EXPECT_FALSE(m.isBound());
        try {
            m(object, args...);
        } catch (const fw::Error &e) {
            // The exception must carry the very reason the binding kept, so that a log of the call
            // tells as much as a look at the binding.
            EXPECT_EQ(e.message(), m.error());
            // Number and message are joined into one text, so that a single comparison in the test
            // checks both.
            return QString::number(e.number()) + QLatin1Char(' ') + e.message();
        }
        // Reached only when the call went through; this text matches no expected row, so the case
        // then fails.
        return QStringLiteral("no error");
    };
}

TEST_F(PluginHostCallTest, ABindingNeedsTheExactTextAndItsTypes)
{
    const QString echo = QStringLiteral("SkeletonClass.Echo(text as String) as String");
    // The first three rows use a registered text with wrong C++ types and expect
    // PluginTypeMismatch, with both type lists in the message. The other four have a text that
    // leads to no entry and expect PluginNotRegistered, with messages that tell an unknown method,
    // an unknown class and a missing class name apart.
    const RefusedBinding cases[] = {
        { QStringLiteral("wrong result"), tryBinding<bool(QString)>(echo, QStringLiteral("a")),
            fw::PluginTypeMismatch,
            QStringLiteral("\"%1\" takes (String) giving String, bound as (String) giving Boolean")
                .arg(echo) },
        { QStringLiteral("wrong parameter"), tryBinding<QString(std::int64_t)>(echo, 1),
            fw::PluginTypeMismatch,
            QStringLiteral("\"%1\" takes (String) giving String, bound as (Integer) giving String")
                .arg(echo) },
        { QStringLiteral("a parameter too many"),
            tryBinding<QString(QString, bool)>(echo, QString(), true), fw::PluginTypeMismatch,
            QStringLiteral(
                "\"%1\" takes (String) giving String, bound as (String, Boolean) giving String")
                .arg(echo) },
        { QStringLiteral("method name in other letters"),
            tryBinding<QString(QString)>(
                QStringLiteral("SkeletonClass.echo(text as String) as String"), QString()),
            fw::PluginNotRegistered,
            QStringLiteral("No plug-in registered the method "
                           "\"SkeletonClass.echo(text as String) as String\"") },
        { QStringLiteral("type word in other letters than registered"),
            tryBinding<QString(QString)>(
                QStringLiteral("SkeletonClass.Echo(text as string) as String"), QString()),
            fw::PluginNotRegistered,
            QStringLiteral("No plug-in registered the method "
                           "\"SkeletonClass.Echo(text as string) as String\"") },
        { QStringLiteral("unknown class"),
            tryBinding<bool(QString)>(
                QStringLiteral("CerenceClass.Speak(text as String) as Boolean"), QString()),
            fw::PluginNotRegistered,
            QStringLiteral("No plug-in registered the class \"CerenceClass\" of "
                           "\"CerenceClass.Speak(text as String) as Boolean\"") },
        { QStringLiteral("no class"),
            tryBinding<QString(QString)>(
                QStringLiteral("Echo(text as String) as String"), QString()),
            fw::PluginNotRegistered,
            QStringLiteral("\"Echo(text as String) as String\" names no class before a \".\"") },
    };
    for (const RefusedBinding &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(
            c.bindAndCall(host, *object), QString::number(c.number) + QLatin1Char(' ') + c.error);
    }
}

TEST_F(PluginHostCallTest, AnUnboundCallFailsWithAClearLineUnderTheGuard)
{
    // Binding happens outside the guard on purpose: it does not throw for an unknown method, so
    // the failure appears where the method is used.
    const auto speak = host.bind<bool(QString)>(
        QStringLiteral("SkeletonClass.Speak(text as String) as Boolean"));
    // The guard catches the error of the call, writes one failure line under the name given first,
    // and returns its last argument in place of a result.
    const bool result = fw::guard(
        "frmMain.SpeakIt",
        [&] {
            return speak(*object, QStringLiteral("hello"));
        },
        false);
    EXPECT_FALSE(result);
    // The line is made of the guard's name, the error number in brackets and the message of the
    // binding.
    EXPECT_EQ(log().failures(),
        QStringList {
            QStringLiteral("frmMain.SpeakIt Error (6): No plug-in registered the "
                           "method \"SkeletonClass.Speak(text as String) as Boolean\"") });
}

// Two kinds of failure in the plug-in's own code are compared. In both the caller gets an ordinary
// return value and no exception crosses the interface; they differ in what is logged.
TEST_F(PluginHostCallTest, AFailureInsideAMethodReturnsItsDefault)
{
    const auto fail = method<std::int64_t(QString)>("Fail(message as String) as Integer");
    const auto failOddly = method<bool()>("FailOddly as Boolean");
    // A standard exception is the class's own failure: its default, and no line.
    EXPECT_EQ(fail(*object, QStringLiteral("boom")), -1);
    // This must stand before the failOddly call, which does write a line.
    EXPECT_TRUE(log().lines().isEmpty()) << log().lines().join('\n').toStdString();
    // Anything else is stopped at the interface too, and logged.
    EXPECT_TRUE(failOddly(*object));
    EXPECT_EQ(log().lines(),
        QStringList { QStringLiteral(
            "FailOddly as Boolean: unknown failure stopped at the plug-in interface") });
}

TEST_F(PluginHostCallTest, PropertiesReadByNameAndType)
{
    // Name was never written on this object, so it reads as the empty text, just as Counter reads
    // 0 and Raising false further down.
    EXPECT_EQ(object->stringProperty(QStringLiteral("Name")), QString());
    EXPECT_EQ(object->stringProperty(QStringLiteral("Greeting")),
        QStringLiteral("Hej fr\u00e5n skelettet"));
    EXPECT_EQ(object->integerProperty(QStringLiteral("Counter")), 0);
    EXPECT_NE(object->integerProperty(QStringLiteral("Handle")), 0);
    EXPECT_FALSE(object->booleanProperty(QStringLiteral("Raising")));

    // Reads that must throw: a known name with the wrong type, an unknown name, and a known name
    // in other letters. The last shows that property names are compared with regard to case:
    // "Raising" was read above, "raising" does not exist.
    const struct
    {
        std::function<void()> read;
        int number;
        QString message;
    } refused[] = {
        { [&] {
             object->integerProperty(QStringLiteral("Name"));
         },
            fw::PluginTypeMismatch,
            QStringLiteral("The property \"SkeletonClass.Name\" is of type String, read as "
                           "Integer") },
        { [&] {
             object->stringProperty(QStringLiteral("Nonesuch"));
         },
            fw::PluginNotRegistered,
            QStringLiteral("The class \"SkeletonClass\" has no property \"Nonesuch\"") },
        { [&] {
             object->booleanProperty(QStringLiteral("raising"));
         },
            fw::PluginNotRegistered,
            QStringLiteral("The class \"SkeletonClass\" has no property \"raising\"") },
    };
    for (const auto &r : refused) {
        try {
            r.read();
            // Reached only if the read returned, which would otherwise pass unnoticed because the
            // checks are in the catch block.
            ADD_FAILURE() << "read without error: " << r.message.toStdString();
        } catch (const fw::Error &e) {
            EXPECT_EQ(e.number(), r.number);
            EXPECT_EQ(e.message(), r.message);
        }
    }
}

TEST_F(PluginHostCallTest, ConstantsAreReadFromTheirDeclarationTexts)
{
    const fw::PluginClass *c = object->pluginClass();
    // A row fills the field of its own type and leaves the other at 0 or "". The loop compares
    // both, so a constant must also leave its unused field empty. 2147483648 is one above the
    // largest signed 32-bit value and would turn negative if it were narrowed.
    const struct
    {
        const char *name;
        plugin::ValueType type;
        std::int64_t integer;
        const char *text;
    } cases[] = {
        { "kGreeting", plugin::ValueType::String, 0, "hello" },
        { "kHighBit", plugin::ValueType::Integer, 2147483648, "" },
        { "kMinusOne", plugin::ValueType::Integer, -1, "" },
        { "kTabbed", plugin::ValueType::Integer, -26, "" },
    };
    // With equal counts and every name found below, the class can have no constant besides these.
    // It is an ASSERT because the rows say little once the counts differ.
    ASSERT_EQ(c->constants().size(), std::size(cases));
    for (const auto &k : cases) {
        const fw::PluginConstant *found = c->findConstant(QString::fromUtf8(k.name));
        ASSERT_NE(found, nullptr) << k.name;
        EXPECT_EQ(found->type, k.type) << k.name;
        EXPECT_EQ(found->integer, k.integer) << k.name;
        EXPECT_EQ(found->text, QString::fromUtf8(k.text)) << k.name;
    }
}

TEST_F(PluginHostCallTest, AnObjectOfAMissingClassIsInvalidAndRefusesCalls)
{
    // Making an object of an unknown class does not throw; the object exists, is not valid and has
    // a null handle.
    fw::PluginObject missing(host, QStringLiteral("CerenceClass"));
    EXPECT_FALSE(missing.isValid());
    EXPECT_EQ(missing.handle(), nullptr);
    // This binding is good, so the refusal below is due to the object alone.
    const auto echo = method<QString(QString)>("Echo(text as String) as String");
    try {
        echo(missing, QStringLiteral("x"));
        ADD_FAILURE() << "called";
    } catch (const fw::Error &e) {
        // The error is a number of its own, apart from the one for a text that is not registered,
        // and the message names both the method's class and the object's.
        EXPECT_EQ(e.number(), fw::PluginNoObject);
        EXPECT_EQ(e.message(),
            QStringLiteral("\"SkeletonClass.Echo(text as String) as String\" called on an object "
                           "of class \"CerenceClass\""));
    }
    EXPECT_THROW(missing.stringProperty(QStringLiteral("Name")), fw::Error);
    // Setting a handler reports the missing class by returning false, where reading a property
    // throws.
    EXPECT_FALSE(missing.setEventHandler(QStringLiteral("didFinishSpeaking"), [] {}));
}

TEST_F(PluginHostCallTest, CallsOffTheMainThreadAreRefused)
{
    const auto add = method<std::int64_t(std::int64_t, std::int64_t)>(
        "Add(a as Integer, b as Integer) as Integer");
    // Stays 0 if the call throws nothing, which the check at the end then reports.
    int number = 0;
    // The error is caught inside the thread, because an exception that left the thread's function
    // would end the whole program. The join comes before number is read, so the two threads never
    // touch it at the same time.
    std::thread([&] {
        try {
            add(*object, 1, 2);
        } catch (const fw::Error &e) {
            number = e.number();
        }
    }).join();
    EXPECT_EQ(number, fw::PluginWrongThread);
}

}  // namespace
