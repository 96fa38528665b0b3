// The settings keys: one row per key with everything the program does with it, so that the
// registration of the defaults, the save into the preferences store and the portable settings
// file cannot disagree about a key. A row gives the key, whether it lives at the top level of
// the store or in the active profile's dictionary, the kind of value the store keeps, when
// and with what default it is registered, when and from what the save writes it, and its line
// in the portable file. Where the registration and the save test different conditions for one
// key, both conditions stand in its row, side by side.
//
// The rows stand in the order of the save; a few rows are steps the save or the registration
// takes at that point rather than keys. The registration and the portable file have orders of
// their own, given as lists of row names and checked against the rows when the program is
// built. Main thread only.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <span>
#include <string_view>

class frmMain;

namespace settingskeys {

enum class Scope {
    Top,  // a top-level key of the store
    Profile,  // an entry of the active profile's dictionary (in the portable file: "key-code")
};

// How the store keeps a value, and so which setter writes it.
enum class Kind {
    Text,  // setStringValue; colours too, as their text
    Boolean,  // setBoolValue
    Integer,  // setIntegerValue
    TextList,  // setStringArrayValue
    List,  // setArrayValue: a list of Texts, or of Extras entries
    Step,  // no key: the row's action runs where its condition holds
    StoreProfile,  // no key: the profile dictionary in hand is stored back here
};

using Condition = bool (*)(frmMain &window);
// The value to register or write; an invalid QVariant writes nothing this time (a folder that
// is not set, no radio button on).
using Value = QVariant (*)(frmMain &window);
using Action = void (*)(frmMain &window);

// When, and with what. A rule without a condition never applies.
struct Rule
{
    Condition when = nullptr;
    Value value = nullptr;
};

// The key's line in the portable settings file.
enum class Line {
    None,  // no line
    AsStored,  // under the save's condition, the save's value in its text form
    Own,  // under the row's own portable rule, whose value is the line's text
};

// The part of the save or of the portable file a row belongs to: the locations of the two
// document applications have a guard of their own ("(2a)").
enum class Section { Main, TwoA };

struct Row
{
    std::string_view key;  // the store key, or the name of a step
    Scope scope;
    Kind kind;
    Rule registered = {};  // the default, while the condition holds at the registration
    Rule stored = {};  // the save's write to the store
    Line line = Line::None;
    Rule portable = {};  // Line::Own: the portable line's condition and text
    Action action = nullptr;  // Kind::Step: what the step does
    Section section = Section::Main;
};

// Every row, in the order of the save.
std::span<const Row> rows();
// The row of a key or step; nullptr for a name no row has.
const Row *find(std::string_view key);
// The names of the rows that register something, in the order of the registration.
std::span<const std::string_view> registrationOrder();
// The names of the rows with a portable line (and the steps the portable save takes), in the
// order of the file.
std::span<const std::string_view> portableOrder();

// A value in the text form of the portable file: Booleans "True" or "False", integers in
// decimal, texts as they are, Text lists joined by ",", other lists by ":-:".
QString portableText(Kind kind, const QVariant &value);

// Tests: called at the start of each guarded part of the save and of the portable file, with
// the part's tag ("frmMain.SaveSettings(4)"); a throw from it is that part's failure.
std::function<void(const char *tag)> &sectionHook();
// Runs the hook, when one is set, for the part about to start.
void enterSection(const char *tag);

}  // namespace settingskeys
