// The text a test's selection owner holds: numbered words, every seventh one with a letter
// outside ASCII and every tenth ending a sentence, so that a reader can tell whether it got
// the text whole, in order and decoded. The same bytes in the owner and in the test.
#pragma once

#include <string>

namespace testsupport {

// The first bytes of the endless text, cut at a character's end (UTF-8).
inline std::string selectionText(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + 32);
    for (std::size_t i = 1; text.size() < bytes; ++i) {
        text += i % 7 == 0 ? "\xc3\xb6" : "w";  // ö
        text += std::to_string(i);
        text += i % 10 == 0 ? ". " : " ";
    }
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

}  // namespace testsupport
