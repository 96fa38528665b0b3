// The generated handler libraries of Word, Pages and PowerPoint, and the one way every part
// of the program calls them. A generator writes the AppleScript source of a library from the
// settings that enter it; nothing from a document or the user enters a source: user values
// travel as call arguments. Main thread only.
#pragma once

#include "platform/macos/AppleScript.h"

#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace bridges {

// A colour of the program: red in bits 16-23, green 8-15, blue 0-7; the top byte unused.
using Colour = std::uint32_t;

// "{r, g, b}" scaled to the 16-bit range (each channel × 257).
QString colourList16(Colour colour);
// "{r, g, b}" of the 8-bit channels.
QString colourList8(Colour colour);

// The name of a member 1-16 of the highlight colours as Word's colour-index constant; "" for
// None or any other number.
QString highlightColourName(std::int64_t highlightColour);

// The colours that enter the libraries: the marking colour (the highlight example's text
// colour, SpellingMod::GetSpellingFontColour) and the homophone example's text colour and
// visibility, as the settings pane shows them when the library is built.
struct LibraryColours
{
    Colour readingColour = 0x0000FF;
    Colour homophoneColour = 0xFF0000;
    bool homophoneExampleVisible = true;
};
LibraryColours currentLibraryColours();

struct WordLibrarySettings
{
    double wordVersion = 16;  // Word's version; below 16 the undo handlers keep the caret
    Colour readingColour = 0x0000FF;
    std::int64_t readingHighlightBackColour = 0;  // 0: no highlight background
    bool tabHighlightShowing = true;
    bool homophoneMarking = true;  // Check tab, homophone list and its example label shown
    Colour homophoneColour = 0xFF0000;
};
QStringList wordLibrarySource(const WordLibrarySettings &settings);

struct PagesLibrarySettings
{
    Colour readingColour = 0x0000FF;
    bool homophoneMarking = true;
    Colour homophoneColour = 0xFF0000;
};
QStringList pagesLibrarySource(const PagesLibrarySettings &settings);

struct PowerPointLibrarySettings
{
    Colour readingColour = 0x0000FF;
    bool tabHighlightShowing = true;
};
QStringList powerPointLibrarySource(const PowerPointLibrarySettings &settings);

// The calling protocol. A missing library raises fw::NilObjectError; the call's own failure
// is left in the error record, which callers need not read: false after one (the result
// properties then hold what an earlier call left).
bool callHandler(macos::NSAppleScriptMBS *library, const QString &name,
    const std::vector<macos::NSAppleEventDescriptorMBS> &arguments);
// A handler's text answer (its "strtext"), or nothing when the call failed (an earlier call's
// answer is not taken for it). A missing library raises fw::NilObjectError.
std::optional<QString> askHandler(macos::NSAppleScriptMBS *library, const QString &name,
    const std::vector<macos::NSAppleEventDescriptorMBS> &arguments = {});
// A result property as text; raises fw::NilObjectError without a library or a value.
QString libraryProperty(const macos::NSAppleScriptMBS *library, const QString &name);
// An integer argument: the low 32 bits of value.
macos::NSAppleEventDescriptorMBS intArgument(std::int64_t value);
// The framework's text-to-integer and text-to-double readings of a property.
std::int64_t propertyInteger(const macos::NSAppleScriptMBS *library, const QString &name);
// A 16-bit component read back as an 8-bit one (÷ 257, truncated).
int component8(const macos::NSAppleScriptMBS *library, const QString &name);

}  // namespace bridges
