// The highlight palette: seventeen colours, each with the name Word and the settings know it by
// and the colour value the program draws it in. None and White share their value; None, Black
// and White carry a transparency of 1, so that the colour panel's black and white, which are
// given that transparency too, compare equal to them.
#include "formatting/FormattingFacet.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"

#include <array>

namespace {

using HC = LectavoMod::HighlightColours;

struct PaletteEntry
{
    const char *name;
    std::uint32_t value;  // 0xTTRRGGBB
};

// In the order of the members, from None (0) to White (16).
constexpr std::array<PaletteEntry, 17> kPalette { {
    { "no highlight", 0x01FFFFFFu },
    { "black", 0x01000000u },
    { "blue", 0x000000FFu },
    { "bright green", 0x0000FF00u },
    { "dark blue", 0x00000080u },
    { "dark red", 0x00800000u },
    { "dark yellow", 0x00BDBE00u },
    { "gray25", 0x00D8D8D8u },
    { "gray50", 0x00999999u },
    { "green", 0x00008000u },
    { "pink", 0x00FF00FFu },
    { "red", 0x00FF0000u },
    { "teal", 0x000F9881u },
    { "turquoise", 0x0000FFFFu },
    { "violet", 0x007F0070u },
    { "yellow", 0x00FFFF00u },
    { "white", 0x01FFFFFFu },
} };

const PaletteEntry *entry(HC colour)
{
    const auto index = static_cast<std::int64_t>(colour);
    if (index < 0 || index >= std::int64_t(kPalette.size()))
        return nullptr;
    return &kPalette[std::size_t(index)];
}

}  // namespace

LectavoMod::HighlightColours FormattingFacet::ConvertStringToHighlightColour(const QString &name)
{
    // The whole text, letter case aside; nothing is trimmed.
    for (std::size_t i = 0; i < kPalette.size(); ++i)
        if (fw::textEquals(name, QLatin1String(kPalette[i].name)))
            return HC(std::int64_t(i));
    return HC::None;
}

fw::Color FormattingFacet::ConvertHighlightColourToColourValue(LectavoMod::HighlightColours colour)
{
    return fw::guard(
        "frmMain.ConvertHighlightColourToColourValue",
        [&] {
            const PaletteEntry *e = entry(colour);
            return fw::Color(e ? e->value : 0x00000000u);
        },
        fw::Color(0x01FFFFFFu));
}

QString FormattingFacet::ConvertHighlightColourToString(LectavoMod::HighlightColours colour)
{
    const PaletteEntry *e = entry(colour);
    return e ? QLatin1String(e->name) : QString();
}
