/*
 * Converts colours between the packed value, QColor and text, and picks a group's colour for the
 * appearance in force at each call, so a held group follows a change of appearance.
 */
#include "platform/framework/Color.h"

#include "platform/framework/Appearance.h"

namespace fw {

Color Color::fromQColor(const QColor &c)
{
    // QColor's alpha counts opacity, the top byte transparency, hence the subtraction: alpha 55 is
    // stored as 200.
    return RGB(c.red(), c.green(), c.blue(), 255 - c.alpha());
}

QColor Color::toQColor() const
{
    return QColor(Red(), Green(), Blue(), 255 - Transparency());
}

QString Color::toText() const
{
    return QStringLiteral("&h")
        + QStringLiteral("%1").arg(value_, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<Color> Color::fromText(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    if (t.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) {
        // Six digits leave the top byte 0, so "&hFF0000" is opaque red; more than eight would not
        // fit 32 bits.
        const QString digits = t.mid(2);
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        const std::uint32_t v = digits.toUInt(&ok, 16);
        return ok ? std::optional<Color>(Color(v)) : std::nullopt;
    }
    if (t.startsWith(QLatin1Char('#'))) {
        if (t.size() != 7)
            return std::nullopt;
        const std::uint32_t v = t.mid(1).toUInt(&ok, 16);
        return ok ? std::optional<Color>(Color(v)) : std::nullopt;
    }
    const qlonglong v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Negative numbers wrap: -1 gives 0xFFFFFFFF.
    return Color(static_cast<std::uint32_t>(static_cast<qulonglong>(v) & 0xFFFFFFFFu));
}

Color ColorGroup::value() const
{
    return isDarkMode() ? dark_ : light_;
}

}  // namespace fw
