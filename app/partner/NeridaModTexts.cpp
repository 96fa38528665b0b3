// The partner module's text accessors, each generated from its line of NeridaModTexts.def.
#include "partner/NeridaModTexts.h"

namespace NeridaMod {

// The name serves twice, as the function's name and, through #name, as the end of its lookup key,
// so renaming an entry also changes the key it reads.
#define LECTAVO_TEXT(name, english)                                                                \
    QString name(const QString &language)                                                          \
    {                                                                                              \
        return texts::lookup("NeridaMod." #name, english, language);                               \
    }
#include "partner/NeridaModTexts.def"
#undef LECTAVO_TEXT

namespace {
// Expands the same list a second time, so a line added there gains both its accessor and its table
// entry, in the same position.
constexpr texts::TextConstant constants[] = {
#define LECTAVO_TEXT(name, english) { "NeridaMod." #name, english, &name },
#include "partner/NeridaModTexts.def"
#undef LECTAVO_TEXT
};
}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const texts::TextConstant> textConstants()
{
    return constants;
}

}  // namespace NeridaMod
