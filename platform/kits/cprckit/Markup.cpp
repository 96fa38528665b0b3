// The markup reader. Elements: s and p (sentences), prosody (rate), break; any other well-formed
// element, comment or processing instruction is passed over as a word gap. Text is UTF-8; a byte
// that does not start a valid character becomes a space, so synthesis never sees broken text.
#include "platform/kits/cprckit/Markup.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace cprckit {

namespace {

// Turns markup into spurts in one pass from left to right. At each position the reader lets the
// scanning functions try a comment, a tag or an entity, and takes a plain character when they
// return nothing. Each scanner keeps no state and reports the input byte after its match, which is
// where the reader goes on. Text gathers in a current spurt together with its source positions; a
// boundary closes that spurt, and a stack of rates sets the speed of the next.
struct Tag
{
    std::string name;  // lower case
    bool closing = false;
    bool selfClosing = false;
    std::string rate;  // the value of a rate attribute, if any
    std::size_t end = 0;  // input byte after the '>'
};

bool isNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c));
}

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-'
        || c == '.';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A comment or processing instruction at i: the byte after it.
std::optional<std::size_t> skipSpecial(std::string_view in, std::size_t i)
{
    if (in.substr(i, 4) == "<!--") {
        // The search starts behind the opening four bytes, so the dashes of "<!-->" cannot also
        // close it. Without a terminator the result is nothing, and the '<' ends up as text.
        const auto end = in.find("-->", i + 4);
        if (end != std::string_view::npos)
            return end + 3;
    } else if (in.substr(i, 2) == "<?") {
        const auto end = in.find("?>", i + 2);
        if (end != std::string_view::npos)
            return end + 2;
    }
    return std::nullopt;
}

// A well-formed start, end or empty element tag at i (which holds '<').
std::optional<Tag> readTag(std::string_view in, std::size_t i)
{
    Tag tag;
    std::size_t p = i + 1;
    if (p < in.size() && in[p] == '/') {
        tag.closing = true;
        ++p;
    }
    if (p >= in.size() || !isNameStart(in[p]))
        return std::nullopt;
    const std::size_t nameStart = p;
    while (p < in.size() && isNameChar(in[p]))
        ++p;
    tag.name = lower(std::string(in.substr(nameStart, p - nameStart)));
    while (p < in.size()) {
        // Remembers where the white space began, so the check below can refuse attributes that
        // touch, as in a="1"b="2".
        const std::size_t before = p;
        while (p < in.size() && isSpace(in[p]))
            ++p;
        if (p >= in.size())
            return std::nullopt;
        if (in[p] == '>') {
            tag.end = p + 1;
            return tag;
        }
        // In a closing tag the '/' is not accepted here and falls to the check below, which
        // refuses forms like "</s/>".
        if (in[p] == '/' && p + 1 < in.size() && in[p + 1] == '>' && !tag.closing) {
            tag.selfClosing = true;
            tag.end = p + 2;
            return tag;
        }
        // An attribute needs white space before it, a name, '=' and a quoted value.
        if (p == before || tag.closing || !isNameStart(in[p]))
            return std::nullopt;
        const std::size_t attrStart = p;
        while (p < in.size() && isNameChar(in[p]))
            ++p;
        const std::string attr = lower(std::string(in.substr(attrStart, p - attrStart)));
        while (p < in.size() && isSpace(in[p]))
            ++p;
        if (p >= in.size() || in[p] != '=')
            return std::nullopt;
        ++p;
        while (p < in.size() && isSpace(in[p]))
            ++p;
        if (p >= in.size() || (in[p] != '"' && in[p] != '\''))
            return std::nullopt;
        const char quote = in[p];
        const auto close = in.find(quote, p + 1);
        // A quoted value may hold '>' but not '<', so a forgotten quote cannot swallow the tags
        // that follow.
        if (close == std::string_view::npos
            || in.substr(p + 1, close - p - 1).find('<') != std::string_view::npos)
            return std::nullopt;
        // Other attributes must be well-formed too, but their values are dropped. If rate is
        // repeated, the last one wins.
        if (attr == "rate")
            tag.rate = std::string(in.substr(p + 1, close - p - 1));
        p = close + 1;
    }
    return std::nullopt;
}

// A rate attribute as a percentage of the normal rate; nothing for a value that gives none.
std::optional<double> readRate(const std::string &value, double current)
{
    struct Named
    {
        const char *name;
        double percent;
    };
    static const Named named[] = { { "x-slow", 50 }, { "slow", 70 }, { "medium", 100 },
        { "fast", 140 }, { "x-fast", 180 }, { "default", 100 } };
    const std::string v = lower(value);
    for (const Named &n : named) {
        if (v == n.name)
            return n.percent;
    }
    if (v.empty())
        return std::nullopt;
    char *end = nullptr;
    // strtod leaves end at the first byte it did not use: the start means there was no number, and
    // anything after the number is the unit.
    const double number = std::strtod(v.c_str(), &end);
    if (end == v.c_str())
        return std::nullopt;
    const std::string unit(end);
    double percent = 0;
    // A signed percentage is added to the enclosing rate: inside 140, "+10%" gives 150 and "-10%"
    // gives 130, while "80%" is 80 anywhere. A number without a unit is a factor, so "1.5" gives
    // 150.
    if (unit == "%")
        percent = (v[0] == '+' || v[0] == '-') ? current + number : number;
    else if (unit.empty())
        percent = number * 100;
    else
        return std::nullopt;
    // Written as a negated comparison so that NaN, which strtod can return, is refused along with
    // zero and negative rates.
    if (!(percent > 0))
        return std::nullopt;
    return percent;
}

// Expects a code point already checked by readEntity, as it does no checking itself. For example,
// 0xE9 becomes the two bytes C3 A9.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

struct Entity
{
    std::string text;  // the character it stands for, UTF-8
    std::size_t end = 0;
};

// An entity reference at i (which holds '&').
std::optional<Entity> readEntity(std::string_view in, std::size_t i)
{
    const auto semi = in.find(';', i + 1);
    // Leaves at most 11 bytes between '&' and ';', so a lone '&' in ordinary text does not pair
    // with a distant semicolon.
    if (semi == std::string_view::npos || semi - i > 12)
        return std::nullopt;
    const std::string_view body = in.substr(i + 1, semi - i - 1);
    Entity e;
    e.end = semi + 1;
    static const std::pair<const char *, const char *> named[]
        = { { "amp", "&" }, { "lt", "<" }, { "gt", ">" }, { "quot", "\"" }, { "apos", "'" } };
    for (const auto &[name, text] : named) {
        if (body == name) {
            // Through a temporary: assigning the pointer trips a GCC 12 -Wrestrict false alarm.
            e.text = std::string(text);
            return e;
        }
    }
    if (body.size() < 2 || body[0] != '#')
        return std::nullopt;
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string digits(body.substr(hex ? 2 : 1));
    if (digits.empty())
        return std::nullopt;
    // Checked by hand because strtoul would also accept leading white space, a sign or a second
    // "0x".
    for (char c : digits) {
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(c))
                  : std::isdigit(static_cast<unsigned char>(c))))
            return std::nullopt;
    }
    const unsigned long cp = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    // Zero, surrogates and values past the Unicode range have no usable character; such a
    // reference stays in the text as written.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    appendUtf8(e.text, static_cast<char32_t>(cp));
    return e;
}

// The length of the valid UTF-8 character at i, or 0.
std::size_t utf8Length(std::string_view in, std::size_t i)
{
    const auto b = static_cast<unsigned char>(in[i]);
    std::size_t n = 0;
    char32_t cp = 0;
    if (b < 0x80)
        return 1;
    // The high bits of the first byte give the length, and the mask keeps its share of the code
    // point.
    if ((b & 0xE0) == 0xC0) {
        n = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    if (i + n > in.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(in[i + k]);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point for each length, indexed by n; it refuses overlong forms. C0 AF decodes
    // to 0x2F, which is below 0x80, so it is not valid.
    static const char32_t least[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Between steps, the current spurt's text and both source tables have equal length, and its rate
// equals the top of rates_. The input is only viewed, so it must outlive the reader.
class Reader
{
public:
    explicit Reader(std::string_view in)
        : in_(in)
    {
        rates_.push_back(100);
        current_.ratePercent = 100;
    }

    std::vector<Spurt> run()
    {
        std::size_t i = 0;
        while (i < in_.size()) {
            const char c = in_[i];
            if (c == '<') {
                if (const auto end = skipSpecial(in_, i)) {
                    add(" ", i, *end);
                    i = *end;
                    continue;
                }
                if (const auto tag = readTag(in_, i)) {
                    element(*tag, i);
                    i = tag->end;
                    continue;
                }
            } else if (c == '&') {
                if (const auto entity = readEntity(in_, i)) {
                    // Decoded text skips the checks below: "&lt;s&gt;" is spoken text, not a tag,
                    // and an encoded full stop or line end does not close the spurt.
                    add(entity->text, i, entity->end);
                    i = entity->end;
                    continue;
                }
            }
            const std::size_t n = utf8Length(in_, i);
            if (n == 0) {
                // Moves on by a single byte, so a valid character right after a broken one is
                // still found.
                add(" ", i, i + 1);
                ++i;
                continue;
            }
            add(std::string(in_.substr(i, n)), i, i + n);
            i += n;
            // i is already past the character, so this looks at the one after it: "3.14" stays
            // whole, while "Hi. You" splits after the full stop and the space starts the next
            // spurt.
            const bool sentenceEnd
                = (c == '.' || c == '!' || c == '?') && i < in_.size() && isSpace(in_[i]);
            if (sentenceEnd || c == '\n')
                finish(true, i);
        }
        // Text left at the end of the input is kept but marked incomplete, even if it ends in a
        // full stop.
        finish(false, in_.size());
        return std::move(spurts_);
    }

private:
    void add(const std::string &text, std::size_t begin, std::size_t end)
    {
        // One entry per byte, not per character: for "&amp;" at byte 5, the single '&' maps to 5
        // and 10.
        for (char ch : text) {
            current_.text += ch;
            current_.sourceBegin.push_back(static_cast<std::uint32_t>(begin));
            current_.sourceEnd.push_back(static_cast<std::uint32_t>(end));
        }
    }

    void element(const Tag &tag, std::size_t at)
    {
        if (tag.name == "s" || tag.name == "p" || tag.name == "break") {
            finish(true, at);
        } else if (tag.name == "prosody") {
            // Comes before the stack changes, so the text gathered so far keeps its old rate.
            finish(true, at);
            if (tag.closing) {
                // The base rate of 100 is never popped, so a stray closing tag does no harm and
                // back() stays valid.
                if (rates_.size() > 1)
                    rates_.pop_back();
            } else if (!tag.selfClosing) {
                // A missing or unreadable rate pushes the current one again, so the matching
                // closing tag still has its own entry to remove.
                rates_.push_back(readRate(tag.rate, rates_.back()).value_or(rates_.back()));
            }
            // finish set the rate from the stack as it was before this change, so it is set again
            // here.
            current_.ratePercent = rates_.back();
        } else {
            add(" ", at, tag.end);
        }
    }

    void finish(bool complete, std::size_t at)
    {
        bool blank = true;
        for (char ch : current_.text)
            blank = blank && isSpace(ch);
        if (!blank) {
            current_.complete = complete;
            current_.inputEnd = at;
            spurts_.push_back(std::move(current_));
        }
        // Starts afresh after the move, and also throws away a blank stretch so it does not lead
        // the next spurt.
        current_ = Spurt {};
        current_.ratePercent = rates_.back();
    }

    std::string_view in_;
    std::vector<double> rates_;
    Spurt current_;
    std::vector<Spurt> spurts_;
};

}  // namespace

std::vector<Spurt> parseMarkup(std::string_view input)
{
    return Reader(input).run();
}

std::vector<std::uint32_t> utf16Offsets(std::string_view utf8)
{
    // The extra entry holds the total, so an end offset equal to the size can be looked up too.
    std::vector<std::uint32_t> out(utf8.size() + 1, 0);
    std::uint32_t units = 0;
    for (std::size_t b = 0; b < utf8.size(); ++b) {
        out[b] = units;
        const auto c = static_cast<unsigned char>(utf8[b]);
        // Units are counted at a character's first byte, after its entry is stored, so later bytes
        // show the count behind the character: "é" then "a" gives 0, 1, 1, 2. Four-byte characters
        // take a surrogate pair, hence two.
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    out[utf8.size()] = units;
    return out;
}

}  // namespace cprckit
