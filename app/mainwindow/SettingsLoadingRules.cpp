// The pure rules of the settings loading (see SettingsLoadingRules.h).
#include "mainwindow/SettingsLoadingRules.h"

#include "platform/framework/Text.h"

namespace settingsload {

std::vector<std::pair<QString, QString>> parseSingleEqualsLines(const QString &text)
{
    std::vector<std::pair<QString, QString>> out;
    for (const QString &line : fw::split(text, QStringLiteral("\n"))) {
        const QStringList parts = fw::split(line, QStringLiteral("="));
        // "a=b" gives two parts and is kept; "a=b=c" gives three and a line without "=" gives one,
        // so both are dropped.
        if (parts.size() == 2)
            out.emplace_back(parts.at(0), parts.at(1));
    }
    return out;
}

bool mainWindowPlaceRefused(const fw::DesktopDisplay &d, std::int64_t top, std::int64_t left)
{
    // The cast comes before the addition, so the sum is formed in 64 bits.
    return std::int64_t(d.Top) + d.Height < top || left < d.Left
        || std::int64_t(d.Left) + d.Width < left;
}

bool windowPlaceRefused(const fw::DesktopDisplay &d, std::int64_t top, std::int64_t left)
{
    // With Top 0 and Height 900, a top of 0 or 900 is accepted, while -1 and 901 are refused.
    return top < d.Top || std::int64_t(d.Top) + d.Height < top || left < d.Left
        || std::int64_t(d.Left) + d.Width < left;
}

std::int64_t predictWindowExtent(std::int64_t value, std::int64_t limit)
{
    // 0 passes unchanged, as only negative values are refused at the lower end.
    return value < 0 || limit < value ? 220 : value;
}

DictionaryWindowBounds dictionaryWindowBounds(std::int64_t top, std::int64_t left,
    std::int64_t width, std::int64_t height, std::int64_t screenWidth, std::int64_t maxScreenHeight)
{
    // Each value starts at its default and is overwritten only when in range, so one bad value
    // does not discard the others. A top of 10 becomes 34.
    DictionaryWindowBounds b;
    if (top > 0 && top <= maxScreenHeight)
        b.top = top < 34 ? 34 : top;
    if (left > 0 && left <= screenWidth)
        b.left = left;
    if (width > 0 && width <= screenWidth)
        b.width = width;
    if (height > 0 && height <= maxScreenHeight)
        b.height = height;
    return b;
}

fw::Color colourFromSetting(const QVariant &stored)
{
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return fw::Color(static_cast<std::uint32_t>(stored.toULongLong() & 0xFFFFFFFFu));
    default:
        break;
    }
    // Other stored types are read through their text.
    return fw::Color::fromText(stored.toString()).value_or(fw::Color(0));
}

}  // namespace settingsload
