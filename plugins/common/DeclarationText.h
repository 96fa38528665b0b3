// Reading of method and constant declaration texts, shared by the host (which binds by them)
// and the plug-ins (which check their functions against them at compile time). One parser,
// usable in constant expressions; texts are taken as views and never copied, so a result
// lives only as long as its text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plugin {

// The value types a declaration can name. None: a method without a result.
enum class ValueType : std::uint8_t { None, String, Integer, Boolean, FolderItem };

constexpr std::string_view typeName(ValueType t)
{
    switch (t) {
    case ValueType::String:
        return "String";
    case ValueType::Integer:
        return "Integer";
    case ValueType::Boolean:
        return "Boolean";
    case ValueType::FolderItem:
        return "FolderItem";
    case ValueType::None:
        break;
    }
    return "nothing";
}

inline constexpr std::size_t kMaxParameters = 8;

// "Init(voice as String, path as folderitem) as Integer", read.
struct Declaration
{
    bool ok = false;
    std::string_view error;  // why it was not understood, when !ok
    std::string_view name;
    std::array<ValueType, kMaxParameters> parameters {};
    std::array<std::string_view, kMaxParameters> parameterNames {};
    std::size_t parameterCount = 0;
    ValueType result = ValueType::None;
};

// "NUAN_E_NOK = &h80000000", read. Integer values keep hexadecimal ones without sign.
struct ConstantDeclaration
{
    bool ok = false;
    std::string_view error;
    std::string_view name;
    ValueType type = ValueType::None;  // Integer or String
    std::int64_t integer = 0;
    std::string_view text;  // a String value, without its quotes
};

namespace detail {

constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
constexpr bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
constexpr char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// A cursor over a declaration text.
struct Reader
{
    std::string_view text;
    std::size_t at = 0;

    constexpr bool atEnd() const { return at >= text.size(); }
    constexpr char peek() const { return atEnd() ? '\0' : text[at]; }
    // Skips blanks; returns how many.
    constexpr std::size_t blanks()
    {
        const std::size_t from = at;
        while (!atEnd() && isBlank(text[at]))
            ++at;
        return at - from;
    }
    constexpr bool take(char c)
    {
        if (peek() != c)
            return false;
        ++at;
        return true;
    }
    // A name: a letter or "_", then letters, digits and "_". Empty when there is none.
    constexpr std::string_view word()
    {
        const std::size_t from = at;
        if (!atEnd() && isLetter(text[at])) {
            ++at;
            while (!atEnd() && (isLetter(text[at]) || isDigit(text[at])))
                ++at;
        }
        return text.substr(from, at - from);
    }
};

constexpr bool typeFromWord(std::string_view w, ValueType &out)
{
    constexpr std::array<std::pair<std::string_view, ValueType>, 4> words { {
        { "String", ValueType::String },
        { "Integer", ValueType::Integer },
        { "Boolean", ValueType::Boolean },
        { "FolderItem", ValueType::FolderItem },
    } };
    for (const auto &[word, type] : words) {
        if (equalsIgnoringCase(w, word)) {
            out = type;
            return true;
        }
    }
    return false;
}

// " as Type" after a name; false when the text does not follow that form.
constexpr bool asType(Reader &r, ValueType &out, std::string_view &error)
{
    if (r.blanks() == 0 || !equalsIgnoringCase(r.word(), "as") || r.blanks() == 0) {
        error = "expected \" as \" and a type";
        return false;
    }
    if (!typeFromWord(r.word(), out)) {
        error = "unknown type word";
        return false;
    }
    return true;
}

constexpr Declaration failed(Declaration d, std::string_view error)
{
    d.ok = false;
    d.error = error;
    return d;
}

constexpr ConstantDeclaration failed(ConstantDeclaration c, std::string_view error)
{
    c.ok = false;
    c.error = error;
    return c;
}

constexpr int hexDigit(char c)
{
    if (isDigit(c))
        return c - '0';
    if (lower(c) >= 'a' && lower(c) <= 'f')
        return lower(c) - 'a' + 10;
    return -1;
}

}  // namespace detail

// Reads a method declaration: name, optional "(" parameters ")", optional " as " result type.
// Type words are matched without regard to letter case; blanks are spaces or tabs.
constexpr Declaration parseDeclaration(std::string_view text)
{
    using namespace detail;
    Declaration d;
    Reader r { text };
    r.blanks();
    d.name = r.word();
    if (d.name.empty())
        return failed(d, "expected a method name");
    const std::size_t afterName = r.at;
    r.blanks();
    if (!r.take('(')) {
        r.at = afterName;
    } else {
        r.blanks();
        if (!r.take(')')) {
            for (;;) {
                if (d.parameterCount == kMaxParameters)
                    return failed(d, "too many parameters");
                const std::string_view parameterName = r.word();
                if (parameterName.empty())
                    return failed(d, "expected a parameter name");
                ValueType type {};
                std::string_view error;
                if (!asType(r, type, error))
                    return failed(d, error);
                d.parameterNames[d.parameterCount] = parameterName;
                d.parameters[d.parameterCount++] = type;
                r.blanks();
                if (r.take(')'))
                    break;
                if (!r.take(','))
                    return failed(d, "expected \",\" or \")\"");
                r.blanks();
            }
        }
    }
    const std::size_t beforeResult = r.at;
    r.blanks();
    if (!r.atEnd()) {
        r.at = beforeResult;
        std::string_view error;
        if (!asType(r, d.result, error))
            return failed(d, error);
        r.blanks();
        if (!r.atEnd())
            return failed(d, "unexpected text after the result type");
    }
    d.ok = true;
    return d;
}

// Reads a constant declaration: name, "=", and an integer, "&h" hexadecimal or quoted text.
constexpr ConstantDeclaration parseConstant(std::string_view text)
{
    using namespace detail;
    ConstantDeclaration c;
    Reader r { text };
    r.blanks();
    c.name = r.word();
    if (c.name.empty())
        return failed(c, "expected a constant name");
    r.blanks();
    if (!r.take('='))
        return failed(c, "expected \"=\"");
    r.blanks();
    if (r.take('"')) {
        const std::size_t from = r.at;
        while (!r.atEnd() && r.peek() != '"')
            ++r.at;
        if (!r.take('"'))
            return failed(c, "unterminated text");
        c.type = ValueType::String;
        c.text = text.substr(from, r.at - 1 - from);
    } else if (r.take('&')) {
        if (lower(r.peek()) != 'h')
            return failed(c, "expected \"&h\"");
        ++r.at;
        std::uint64_t value = 0;
        int digits = 0;
        for (; !r.atEnd() && hexDigit(r.peek()) >= 0; ++r.at, ++digits) {
            if (value > (static_cast<std::uint64_t>(INT64_MAX) >> 4))
                return failed(c, "value out of range");
            value = value * 16 + static_cast<std::uint64_t>(hexDigit(r.peek()));
        }
        if (digits == 0)
            return failed(c, "expected hexadecimal digits");
        c.type = ValueType::Integer;
        c.integer = static_cast<std::int64_t>(value);
    } else {
        const bool negative = r.take('-');
        if (!negative)
            r.take('+');
        // Accumulated as a negative number, so that INT64_MIN fits.
        std::int64_t value = 0;
        int digits = 0;
        for (; !r.atEnd() && isDigit(r.peek()); ++r.at, ++digits) {
            const int digit = r.peek() - '0';
            if (value < (INT64_MIN + digit) / 10)
                return failed(c, "value out of range");
            value = value * 10 - digit;
        }
        if (digits == 0)
            return failed(c, "expected a value");
        if (!negative && value == INT64_MIN)
            return failed(c, "value out of range");
        c.type = ValueType::Integer;
        c.integer = negative ? value : -value;
    }
    r.blanks();
    if (!r.atEnd())
        return failed(c, "unexpected text after the value");
    c.ok = true;
    return c;
}

}  // namespace plugin
