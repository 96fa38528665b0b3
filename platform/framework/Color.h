// Colours as the program stores them: one 32-bit value 0xAARRGGBB whose top byte is the
// transparency (0 = opaque, 255 = invisible), and colour groups that hold one colour per
// appearance. The text form is "&h" and eight hex digits; its last six are RRGGBB.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace fw {

class Color
{
public:
    constexpr Color() = default;
    constexpr explicit Color(std::uint32_t value)
        : value_(value)
    { }
    // Opaque unless a transparency is given.
    static constexpr Color RGB(int red, int green, int blue, int transparency = 0)
    {
        return Color((std::uint32_t(transparency & 0xFF) << 24) | (std::uint32_t(red & 0xFF) << 16)
            | (std::uint32_t(green & 0xFF) << 8) | std::uint32_t(blue & 0xFF));
    }
    static Color fromQColor(const QColor &c);

    constexpr std::uint32_t value() const { return value_; }
    constexpr int Red() const { return int((value_ >> 16) & 0xFF); }
    constexpr int Green() const { return int((value_ >> 8) & 0xFF); }
    constexpr int Blue() const { return int(value_ & 0xFF); }
    constexpr int Transparency() const { return int((value_ >> 24) & 0xFF); }
    QColor toQColor() const;

    // "&hAARRGGBB", upper-case digits.
    QString toText() const;
    // Reads "&hAARRGGBB", "&hRRGGBB", "#RRGGBB" or a decimal integer (its low 32 bits).
    // Anything else gives no colour.
    static std::optional<Color> fromText(const QString &text);

    constexpr bool operator==(const Color &) const = default;

    static constexpr Color Black() { return RGB(0, 0, 0); }
    static constexpr Color White() { return RGB(255, 255, 255); }

private:
    std::uint32_t value_ = 0;
};

// A colour per appearance. A group made from one colour gives it in both.
class ColorGroup
{
public:
    ColorGroup() = default;
    ColorGroup(Color single)  // NOLINT: a colour is a group of one, as callers write it
        : light_(single)
        , dark_(single)
    { }
    ColorGroup(Color light, Color dark)
        : light_(light)
        , dark_(dark)
    { }

    Color light() const { return light_; }
    Color dark() const { return dark_; }
    // The colour for the appearance in force now (isDarkMode()).
    Color value() const;

    bool operator==(const ColorGroup &) const = default;

private:
    Color light_;
    Color dark_;
};

}  // namespace fw
