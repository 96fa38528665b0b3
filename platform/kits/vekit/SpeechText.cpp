// Conversion of the caller's text to UTF-8 with a position map back to the caller's units.
#include "platform/kits/vekit/SpeechText.h"

#include <algorithm>
#include <cstring>

namespace vekit {

namespace {

// Builds the UTF-8 text and, beside it, an index giving the caller's position for each byte.
// makeSpeechText checks the input, picks one of two decoders by character type, and closes the
// index with the text's length. Both decoders hand one code point at a time to append(), which
// keeps the two arrays in step. sourceRange later reads the index to turn a byte range back into
// the caller's units, so it needs a text that makeSpeechText has completed.
constexpr char32_t replacement = 0xFFFD;

void append(SpeechText &out, char32_t cp, uint32_t source)
{
    // A NUL becomes a space, which keeps the converted text free of embedded terminators and still
    // takes up one source position.
    if (cp == 0)
        cp = U' ';
    char bytes[4];
    std::size_t n = 0;
    if (cp < 0x80) {
        bytes[n++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Example: U+00E9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
        bytes[n++] = static_cast<char>(0xC0 | (cp >> 6));
        bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        bytes[n++] = static_cast<char>(0xE0 | (cp >> 12));
        bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        bytes[n++] = static_cast<char>(0xF0 | (cp >> 18));
        bytes[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    out.utf8.append(bytes, n);
    // Each byte of a character gets the same source position, so a range that starts inside a
    // character still maps to its start.
    out.sourceIndex.insert(out.sourceIndex.end(), n, source);
}

void fromUtf16(const unsigned char *bytes, std::size_t units, SpeechText &out)
{
    const auto unit = [bytes](std::size_t i) {
        char16_t u;
        std::memcpy(&u, bytes + 2 * i, sizeof u);  // the text need not be aligned
        return u;
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unit(i);
        const auto at = static_cast<uint32_t>(i);
        // The bound on i + 1 is tested before the next unit is read, so a high surrogate at the
        // very end falls through to the replacement branch.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00
            && unit(i + 1) < 0xE000) {
            // Example: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Its four
            // bytes map to the high surrogate; the extra increment skips the low one.
            append(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (unit(i + 1) - 0xDC00), at);
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            append(out, replacement, at);
        } else {
            append(out, u, at);
        }
    }
}

// The code point of a well-formed sequence at s (n bytes left) and its length, or 0 bytes.
std::size_t decodeUtf8(const unsigned char *s, std::size_t n, char32_t &cp)
{
    const unsigned char b = s[0];
    std::size_t len = 0;
    char32_t min = 0;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
    // is not read past it.
    if (len > n)
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((s[k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[k] & 0x3F);
    }
    // The minimum rejects overlong forms: 0xC0 0x80 decodes to 0, below 0x80. Surrogates and
    // values above U+10FFFF are rejected too. cp has been changed by then, so callers must go by
    // the returned length.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
        return 0;
    return len;
}

void fromUtf8(const unsigned char *s, std::size_t n, SpeechText &out)
{
    for (std::size_t i = 0; i < n;) {
        char32_t cp = 0;
        const std::size_t len = decodeUtf8(s + i, n - i, cp);
        append(out, len ? cp : replacement, static_cast<uint32_t>(i));
        // After a bad sequence only one byte is skipped, so decoding resumes at the next possible
        // start. The bytes E2 82 41 give two replacement characters and then "A".
        i += len ? len : 1;
    }
}

}  // namespace

void SpeechText::sourceRange(
    std::size_t offset, std::size_t length, uint64_t &position, uint64_t &count) const
{
    // The last entry is the caller's text length, not a byte. Limiting both ends to it makes a
    // range past the end yield a count of zero or stop at the text's end.
    const std::size_t last = sourceIndex.size() - 1;
    const std::size_t begin = std::min(offset, last);
    const std::size_t end = std::min(offset + length, last);
    // Example: UTF-16 "é b" has the index 0 0 1 2 3. Byte offset 3 with length 1 gives position 2
    // and count 3 - 2 = 1.
    position = sourceIndex[begin];
    count = sourceIndex[end] - sourceIndex[begin];
}

NUAN_ERROR makeSpeechText(const VE_INTEXT &in, uint32_t typeOfChar, SpeechText &out)
{
    if (in.eTextFormat != VE_NORM_TEXT)
        return NUAN_E_INVALIDARG;
    if (in.cntTextLength > 0 && !in.szInText)
        return NUAN_E_NULLPOINTER;
    // Keeps each source position within the 32-bit entries of the index.
    if (in.cntTextLength > 0x7FFFFFFFu)
        return NUAN_E_OUTOFRANGE;
    // A character type other than UTF-16 is read as UTF-8.
    const bool utf16 = typeOfChar == VE_TYPE_OF_CHAR_UTF16;
    if (utf16 && in.cntTextLength % 2 != 0)
        return NUAN_E_INVALIDARG;
    const auto *bytes = static_cast<const unsigned char *>(in.szInText);
    const std::size_t units = utf16 ? in.cntTextLength / 2 : in.cntTextLength;
    out.utf8.clear();
    out.sourceIndex.clear();
    // One UTF-16 unit needs at most three bytes, and a surrogate pair needs four for its two
    // units. UTF-8 input can outgrow its reserve, since a bad byte becomes three; the strings then
    // grow as usual.
    out.utf8.reserve(utf16 ? units * 3 : units);
    out.sourceIndex.reserve(out.utf8.capacity() + 1);
    if (utf16)
        fromUtf16(bytes, units, out);
    else
        fromUtf8(bytes, units, out);
    // The closing entry lets sourceRange measure a word that ends at the end of the text.
    out.sourceIndex.push_back(static_cast<uint32_t>(units));
    return NUAN_OK;
}

}  // namespace vekit
