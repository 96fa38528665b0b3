// Reads the kit's speech markup into spurts: stretches of plain text, each spoken at one rate,
// that end at sentences, rate changes, breaks, sentence punctuation or line ends. Every byte of
// plain text remembers which bytes of the input it came from, so token positions can be reported
// in the input's terms. Markup that is not well-formed is text, never an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cprckit {

struct Spurt
{
    std::string text;  // plain UTF-8: elements removed, entities decoded
    // For each byte of text: the input bytes [sourceBegin, sourceEnd) of the character it is part
    // of (a whole entity for a decoded one).
    std::vector<std::uint32_t> sourceBegin;
    std::vector<std::uint32_t> sourceEnd;
    double ratePercent = 100;  // speed against the voice's normal rate
    std::size_t inputEnd = 0;  // input byte just after the spurt's markup
    bool complete = false;  // ended by a boundary, not by the end of the input
};

// The spurts of input, in order; stretches holding only white space are left out.
std::vector<Spurt> parseMarkup(std::string_view input);

// utf16[b] = UTF-16 units before byte b of the UTF-8 text, for b from 0 to its size.
std::vector<std::uint32_t> utf16Offsets(std::string_view utf8);

}  // namespace cprckit
