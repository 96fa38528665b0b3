// Reading declaration texts: every form the engine classes use, type words in any letter case,
// and the malformed texts the host must refuse; constants in each value form.
#include "plugins/common/DeclarationText.h"

#include "plugins/common/ClassTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using plugin::ValueType;

// One row of the table: a text and what the parser must make of it. In refused rows the last two
// fields are fillers that the loop does not compare.
struct DeclarationCase
{
    const char *text;
    const char *name;  // nullptr: refused
    std::vector<ValueType> parameters;
    // None stands for a declaration without a result type, as in SetRate(rate as Integer).
    ValueType result;
};

TEST(DeclarationTextTest, MethodDeclarationsReadAsNameParametersAndResult)
{
    using V = ValueType;
    // Keywords and types are separated by any run of spaces or tabs, as the Odd row shows, but a
    // separator must be there: "asInteger" is refused. Empty parentheses mean the same as none.
    // The last row has nine parameters, each well formed, and is refused for their number.
    const DeclarationCase cases[] = {
        { "CloseCerence as Integer", "CloseCerence", {}, V::Integer },
        { "Init as Integer", "Init", {}, V::Integer },
        { "SetRate(rate as Integer)", "SetRate", { V::Integer }, V::None },
        { "Speak(text as String) as Boolean", "Speak", { V::String }, V::Boolean },
        { "SpeakToFile(path as folderitem, text as string) as integer", "SpeakToFile",
            { V::FolderItem, V::String }, V::Integer },
        { "SpeakToFile(path as FolderItem, text as String) as Integer", "SpeakToFile",
            { V::FolderItem, V::String }, V::Integer },
        { "Speak(text as String, withPauses as Boolean) as Boolean", "Speak",
            { V::String, V::Boolean }, V::Boolean },
        { "Odd( a  as  STRING ,b\tas\tinteger )\tas\tboolean", "Odd", { V::String, V::Integer },
            V::Boolean },
        { "Empty() as String", "Empty", {}, V::String },
        { "NoResult", "NoResult", {}, V::None },
        // Refused.
        { "", nullptr, {}, V::None },
        { "(text as String)", nullptr, {}, V::None },
        { "Speak(text String) as Boolean", nullptr, {}, V::None },
        { "Speak(text as Double) as Boolean", nullptr, {}, V::None },
        { "Speak(text as String as Boolean", nullptr, {}, V::None },
        { "Speak(text as String) Boolean", nullptr, {}, V::None },
        { "Speak(text as String) as Boolean extra", nullptr, {}, V::None },
        { "Speak(, text as String)", nullptr, {}, V::None },
        { "Speak(text as String,)", nullptr, {}, V::None },
        { "Speak as", nullptr, {}, V::None },
        { "Speak asInteger", nullptr, {}, V::None },
        { "Too(a as Integer, b as Integer, c as Integer, d as Integer, e as Integer, "
          "f as Integer, g as Integer, h as Integer, i as Integer)",
            nullptr, {}, V::None },
    };
    for (const DeclarationCase &c : cases) {
        // Adds the text to the message of any check that fails in this round, since the checks
        // themselves don't show which row they belong to.
        SCOPED_TRACE(c.text);
        const plugin::Declaration d = plugin::parseDeclaration(c.text);
        // This works both ways: a good text that is refused and a bad one that is accepted both
        // fail. Being an ASSERT, it ends the whole test at the first such row, so later rows are
        // not tried.
        ASSERT_EQ(d.ok, c.name != nullptr) << std::string(d.error);
        if (!d.ok) {
            // A refusal must come with a reason, though the wording is left open.
            EXPECT_FALSE(d.error.empty());
            continue;
        }
        EXPECT_EQ(d.name, c.name);
        // Only the first parameterCount entries are meaningful, so the comparison is cut to that
        // length. For Speak(text as String) that is one entry.
        EXPECT_EQ(
            std::vector<ValueType>(d.parameters.begin(), d.parameters.begin() + d.parameterCount),
            c.parameters);
        EXPECT_EQ(d.result, c.result);
    }
}

// One row for a constant. An accepted row fills both integer and value, and the one its type does
// not use holds 0 or an empty text.
struct ConstantCase
{
    const char *text;
    const char *name;  // nullptr: refused
    ValueType type;
    std::int64_t integer;
    const char *value;
};

TEST(DeclarationTextTest, ConstantDeclarationsReadInEachValueForm)
{
    using V = ValueType;
    // Hexadecimal values are read as positive 64-bit numbers: &h80000000 is 2147483648, not a
    // negative 32-bit value. The limits are tested on both sides: &H7FFFFFFFFFFFFFFF is accepted
    // and one more is refused. In decimal, 9223372036854775808 is refused but the same digits
    // after a minus sign are accepted, so the range check has to take the sign into account.
    const ConstantCase cases[] = {
        { "kQualityPro = \"embedded-pro\"", "kQualityPro", V::String, 0, "embedded-pro" },
        { "kEmpty = \"\"", "kEmpty", V::String, 0, "" },
        { "NUAN_E_NOK = &h80000000", "NUAN_E_NOK", V::Integer, 2147483648, "" },
        { "NUAN_E_OUTOFMEMORY = &h8000000a", "NUAN_E_OUTOFMEMORY", V::Integer, 2147483658, "" },
        { "kBig = &H7FFFFFFFFFFFFFFF", "kBig", V::Integer, INT64_MAX, "" },
        { "E_BABTTS_NODICT=-23", "E_BABTTS_NODICT", V::Integer, -23, "" },
        { "E_BABTTS_SELECTOR_BADVERSION = -27", "E_BABTTS_SELECTOR_BADVERSION", V::Integer, -27,
            "" },
        { "E_BABTTS_DICT_BADVERSION\t= -26", "E_BABTTS_DICT_BADVERSION", V::Integer, -26, "" },
        { "W_BABTTS_NOMOREDATA=3", "W_BABTTS_NOMOREDATA", V::Integer, 3, "" },
        { "kPlus = +4", "kPlus", V::Integer, 4, "" },
        { "kMin = -9223372036854775808", "kMin", V::Integer, INT64_MIN, "" },
        // Refused.
        { "kNoValue =", nullptr, V::None, 0, nullptr },
        { "kNoEquals 5", nullptr, V::None, 0, nullptr },
        { "= 5", nullptr, V::None, 0, nullptr },
        { "kOpen = \"unterminated", nullptr, V::None, 0, nullptr },
        { "kHex = &h", nullptr, V::None, 0, nullptr },
        { "kHex = &x10", nullptr, V::None, 0, nullptr },
        { "kTooBig = &h8000000000000000", nullptr, V::None, 0, nullptr },
        { "kTooBig = 9223372036854775808", nullptr, V::None, 0, nullptr },
        { "kTrailing = 5 6", nullptr, V::None, 0, nullptr },
        { "kWord = five", nullptr, V::None, 0, nullptr },
    };
    for (const ConstantCase &c : cases) {
        SCOPED_TRACE(c.text);
        const plugin::ConstantDeclaration k = plugin::parseConstant(c.text);
        ASSERT_EQ(k.ok, c.name != nullptr) << std::string(k.error);
        // Refused rows must stop here, because their value is a null pointer and comparing a text
        // with it below would be invalid.
        if (!k.ok)
            continue;
        EXPECT_EQ(k.name, c.name);
        EXPECT_EQ(k.type, c.type);
        // Integer and text are both compared whatever the type, so a string constant must leave
        // integer at 0 and an integer constant must leave text empty.
        EXPECT_EQ(k.integer, c.integer);
        EXPECT_EQ(k.text, c.value);
    }
}

// Runs both parsers over the real tables, so a declaration added there in a form the parser
// refuses fails here. It checks that each text is accepted, not what it is read as.
TEST(DeclarationTextTest, EveryTextOfTheEngineClassesReads)
{
    for (const plugin::classtexts::ClassTexts &c : plugin::classtexts::kEngineClasses) {
        for (std::string_view m : c.methods)
            EXPECT_TRUE(plugin::parseDeclaration(m).ok) << c.name << "." << m;
        // EXPECT lets the loop go on after a failure, so one run names each bad text with its
        // class.
        for (std::string_view k : c.constants)
            EXPECT_TRUE(plugin::parseConstant(k).ok) << c.name << " " << k;
    }
}

}  // namespace
