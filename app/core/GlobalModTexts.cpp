// The general module's text accessors, each generated from its line of GlobalModTexts.def.
#include "core/GlobalModTexts.h"

namespace GlobalMod {

// Each line of the list becomes a function whose key is its own name behind "GlobalMod.", so
// renaming an entry also changes the key it is looked up by.
#define LECTAVO_TEXT(name, english)                                                                \
    QString name(const QString &language)                                                          \
    {                                                                                              \
        return texts::lookup("GlobalMod." #name, english, language);                               \
    }
#include "core/GlobalModTexts.def"
#undef LECTAVO_TEXT

namespace {
// The same list expanded again, after the functions whose addresses it takes.
constexpr texts::TextConstant constants[] = {
#define LECTAVO_TEXT(name, english) { "GlobalMod." #name, english, &name },
#include "core/GlobalModTexts.def"
#undef LECTAVO_TEXT
};
}  // namespace

// The span views a static array, so it stays valid.
std::span<const texts::TextConstant> textConstants()
{
    return constants;
}

}  // namespace GlobalMod
