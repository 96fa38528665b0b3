// Colour texts of the generated sources and the calling protocol shared by every library.
#include "bridges/HandlerLibraries.h"
#include "checking/SpellingMod.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Error.h"

namespace bridges {

namespace {
// Reads the colours in force, writes colours as AppleScript lists and runs the handlers of a built
// library. Answers come back through script properties: callHandler runs a handler and judges it
// by the error record, and askHandler, libraryProperty, propertyInteger and component8 read what
// the handler left. Properties last from one call to the next, so results have to be read before
// another call sets them again.
QString list(int r, int g, int b)
{
    return QStringLiteral("{%1, %2, %3}").arg(r).arg(g).arg(b);
}
int red(Colour c)
{
    return int((c >> 16) & 0xFF);
}
int green(Colour c)
{
    return int((c >> 8) & 0xFF);
}
int blue(Colour c)
{
    return int(c & 0xFF);
}
}  // namespace

LibraryColours currentLibraryColours()
{
    const frmMain &m = facets::mainWindow();
    LibraryColours c;
    c.readingColour = Colour(SpellingMod::GetSpellingFontColour().value() & 0xFFFFFF);
    c.homophoneColour = Colour(
        facets::checkControls(m).lblHomophoneExample.TextColor().value().value() & 0xFFFFFF);
    c.homophoneExampleVisible = facets::checkControls(m).lblHomophoneExample.Visible();
    return c;
}

QString colourList16(Colour c)
{
    // The factor 257 carries both ends of the range over exactly: 0 stays 0 and 255 becomes 65535,
    // where 256 would stop at 65280.
    return list(red(c) * 257, green(c) * 257, blue(c) * 257);
}

QString colourList8(Colour c)
{
    return list(red(c), green(c), blue(c));
}

QString highlightColourName(std::int64_t highlightColour)
{
    static const char *const names[]
        = { "black", "blue", "bright green", "dark blue", "dark red", "dark yellow", "gray25",
              "gray50", "green", "pink", "red", "teal", "turquoise", "violet", "yellow", "white" };
    if (highlightColour < 1 || highlightColour > 16)
        return {};
    // Members count from 1 and the table from 0, so 1 gives "black" and 16 gives "white".
    return QLatin1String(names[highlightColour - 1]);
}

bool callHandler(macos::NSAppleScriptMBS *library, const QString &name,
    const std::vector<macos::NSAppleEventDescriptorMBS> &arguments)
{
    if (!library)
        throw fw::NilObjectError(QStringLiteral("The handler library is not built"));
    fw::Dictionary error;
    library->executeSubroutine(name, arguments, error);
    // The record starts empty, so either key in it marks a failed call; the handler's own return
    // value is dropped.
    return !error.HasKey(QLatin1String(macos::NSAppleScriptErrorNumber))
        && !error.HasKey(QLatin1String(macos::NSAppleScriptErrorMessage));
}

std::optional<QString> askHandler(macos::NSAppleScriptMBS *library, const QString &name,
    const std::vector<macos::NSAppleEventDescriptorMBS> &arguments)
{
    if (!callHandler(library, name, arguments))
        return std::nullopt;
    return libraryProperty(library, QStringLiteral("strtext"));
}

QString libraryProperty(const macos::NSAppleScriptMBS *library, const QString &name)
{
    if (!library)
        throw fw::NilObjectError(QStringLiteral("The handler library is not built"));
    const auto value = library->valueDescriptorForProperty(name);
    if (value.isNull())
        throw fw::NilObjectError(QStringLiteral("The library property %1 has no value").arg(name));
    return value.stringValue();
}

macos::NSAppleEventDescriptorMBS intArgument(std::int64_t value)
{
    // The detour through unsigned keeps small negatives whole: -1 becomes 0xFFFFFFFF and arrives
    // as -1, the value on which the Pages handler getword asks for the caret.
    return macos::NSAppleEventDescriptorMBS::descriptorWithInt32(
        std::int32_t(std::uint32_t(std::uint64_t(value) & 0xFFFFFFFFu)));
}

std::int64_t propertyInteger(const macos::NSAppleScriptMBS *library, const QString &name)
{
    // Text that is no whole number reads as 0.
    return libraryProperty(library, name).trimmed().toLongLong();
}

int component8(const macos::NSAppleScriptMBS *library, const QString &name)
{
    // A component of 32896 gives 128, and 65535 gives 255.
    return int(libraryProperty(library, name).trimmed().toDouble() / 257.0);
}

}  // namespace bridges
