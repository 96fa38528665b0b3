// The OCR bridge's text accessors, each generated from its line of OcravoModTexts.def.
#include "scanning/OcravoMod.h"

namespace OcravoMod {

#define LECTAVO_TEXT(name, english)                                                                \
    QString name(const QString &language)                                                          \
    {                                                                                              \
        return texts::lookup("OcravoMod." #name, english, language);                               \
    }
#include "scanning/OcravoModTexts.def"
#undef LECTAVO_TEXT

namespace {
// A second pass over the same list gives each accessor its row, with the same key and English
// text.
constexpr texts::TextConstant constants[] = {
#define LECTAVO_TEXT(name, english) { "OcravoMod." #name, english, &name },
#include "scanning/OcravoModTexts.def"
#undef LECTAVO_TEXT
};
}  // namespace

std::span<const texts::TextConstant> textConstants()
{
    // The array has static storage, so the span never dangles.
    return constants;
}

}  // namespace OcravoMod
