// The least of the document formatting and colours that the settings loading
// needs: the highlight colours of the word processor by name, and each as a
// colour value.
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "prediction/FormattingFacet.h"

#include <array>
#include <utility>

namespace {

using HC = LectavoMod::HighlightColours;

// The names as the word processor writes them.
constexpr std::array<std::pair<const char *, HC>, 16> kNames { {
    { "black", HC::Black },
    { "blue", HC::Blue },
    { "bright green", HC::BrightGreen },
    { "dark blue", HC::DarkBlue },
    { "dark red", HC::DarkRed },
    { "dark yellow", HC::DarkYellow },
    { "gray25", HC::Gray25 },
    { "gray50", HC::Gray50 },
    { "green", HC::Green },
    { "pink", HC::Pink },
    { "red", HC::Red },
    { "teal", HC::Teal },
    { "turquoise", HC::Turquoise },
    { "violet", HC::Violet },
    { "yellow", HC::Yellow },
    { "white", HC::White },
} };

}  // namespace

// Walks the rows of kNames in order and returns the colour of the first whose text matches, so
// "Bright Green" gives BrightGreen. ConvertHighlightColourToString writes these names from a list
// of its own: a spelling changed in one of the two alone makes a stored colour read back as None.
LectavoMod::HighlightColours FormattingFacet::ConvertStringToHighlightColour(const QString &name)
{
    for (const auto &[text, colour] : kNames) {
        if (fw::textEquals(name, QLatin1String(text)))
            return colour;
    }
    // The table has no row for "no highlight", so that text ends here just as an empty or unknown
    // one does.
    return HC::None;
}

fw::Color FormattingFacet::ConvertHighlightColourToColourValue(LectavoMod::HighlightColours colour)
{
    return fw::guard(
        "frmMain.ConvertHighlightColourToColourValue",
        [&] {
            // There is no default case, so that a compiler can warn when a colour added to the
            // enumeration has no value here.
            switch (colour) {
            case HC::None:
            case HC::White:
                return fw::Color::RGB(255, 255, 255, 1);
            case HC::Black:
                return fw::Color::RGB(0, 0, 0, 1);
            case HC::Blue:
                return fw::Color::RGB(0, 0, 255);
            case HC::BrightGreen:
                return fw::Color::RGB(0, 255, 0);
            case HC::DarkBlue:
                return fw::Color::RGB(0, 0, 128);
            case HC::DarkRed:
                return fw::Color::RGB(128, 0, 0);
            case HC::DarkYellow:
                return fw::Color::RGB(189, 190, 0);
            // The number in a gray's name rises with darkness, not brightness: Gray25 is 216 of
            // 255, about 85 percent of full brightness, and Gray50 is 153, which is 60 percent.
            case HC::Gray25:
                return fw::Color::RGB(216, 216, 216);
            case HC::Gray50:
                return fw::Color::RGB(153, 153, 153);
            case HC::Green:
                return fw::Color::RGB(0, 128, 0);
            case HC::Pink:
                return fw::Color::RGB(255, 0, 255);
            case HC::Red:
                return fw::Color::RGB(255, 0, 0);
            case HC::Teal:
                return fw::Color::RGB(15, 152, 129);
            case HC::Turquoise:
                return fw::Color::RGB(0, 255, 255);
            case HC::Violet:
                return fw::Color::RGB(127, 0, 112);
            case HC::Yellow:
                return fw::Color::RGB(255, 255, 0);
            }
            // Reached when the argument holds a number that matches no case, such as one cast to
            // the enumeration; the result is the value guard gives on a failure.
            return fw::Color(0);
        },
        fw::Color(0));
}
