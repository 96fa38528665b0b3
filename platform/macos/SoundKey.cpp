/*
 * Turns a written word into a short string of sound codes by fixed spelling rules, with no
 * dictionary. The word is first reduced to lower-case letters, then its opening is settled, and
 * one pass from left to right appends codes for each remaining letter, judged by its neighbours.
 * Letter pairs are coded at their first letter, so the case of the second must add nothing:
 * "phone" and "fone" both give "FN".
 */
#include "platform/macos/SoundKey.h"

namespace macos {

namespace {

// ASCII alone, whatever the locale: every word of a language's index is keyed, so the locale's
// character tables are not consulted.
bool isAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// 'y' is left out, so it reaches the switch and is coded like a consonant, only before a vowel.
bool isVowel(char c)
{
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

bool isFrontVowel(char c)
{
    return c == 'e' || c == 'i' || c == 'y';
}

}  // namespace

std::string englishSoundKey(const std::string &word)
{
    std::string w;
    w.reserve(word.size());
    for (const unsigned char c : word) {
        // Bytes of a multi-byte UTF-8 character fail this test too, so "café" is keyed as "caf".
        if (isAsciiLetter(c))
            w += char(c >= 'a' ? c : c - 'A' + 'a');
    }
    if (w.empty())
        return {};
    // Silent first letters, and the first letters that sound as another.
    std::size_t i = 0;
    const std::string head = w.substr(0, 2);
    if (head == "ae" || head == "gn" || head == "kn" || head == "pn" || head == "wr")
        i = 1;
    std::string key;
    if (w[i] == 'x') {
        key += 'S';
        ++i;
    } else if (head == "wh") {
        key += 'W';
        i = 2;
    }
    // Past the end this gives '\0', which matches no letter, so the rules can look ahead without
    // checking bounds.
    const auto at = [&](std::size_t k) {
        return k < w.size() ? w[k] : '\0';
    };
    for (; i < w.size(); ++i) {
        const char c = w[i];
        const char prev = i > 0 ? w[i - 1] : '\0';
        const char next = at(i + 1);
        // "cc" is exempt because its halves can differ: "accent" gives "AKSNT".
        if (c == prev && c != 'c')
            continue;
        if (isVowel(c)) {
            if (key.empty())
                key += 'A';
            continue;
        }
        switch (c) {
        case 'b':
            // Silent in "climb" ("KLM"), sounded in "number" ("NMBR").
            if (!(prev == 'm' && i + 1 == w.size()))
                key += 'B';
            break;
        case 'c':
            if (next == 'i' && at(i + 2) == 'a')
                key += 'X';
            else if (next == 'h')
                key += prev == 's' ? 'K' : 'X';
            else if (!isFrontVowel(next))
                key += 'K';
            else if (prev != 's')  // "science": the s is sounded, the c not
                key += 'S';
            break;
        case 'd':
            key += next == 'g' && isFrontVowel(at(i + 2)) ? 'J' : 'T';
            break;
        case 'g':
            if (next == 'h') {
                // "gh" is silent in "night" and "though", sounded in "ghost".
                if (i == 0)
                    key += 'K';
                break;
            }
            // Silent in "sign" ("SN") and "signed" ("SNT").
            if (next == 'n' && (i + 2 == w.size() || w.compare(i + 1, 3, "ned") == 0))
                break;
            key += isFrontVowel(next) ? 'J' : 'K';
            break;
        case 'h':
            if (prev == 'c' || prev == 's' || prev == 'p' || prev == 't' || prev == 'g'
                || prev == 'w')
                break;
            // "inhale" keeps its H ("ANHL"), "ahead" does not ("AT").
            if (isVowel(next) && !(i > 0 && isVowel(prev)))
                key += 'H';
            break;
        case 'k':
            if (prev != 'c')
                key += 'K';
            break;
        case 'p':
            key += next == 'h' ? 'F' : 'P';
            break;
        case 'q':
            key += 'K';
            break;
        case 's':
            if (next == 'h' || (next == 'i' && (at(i + 2) == 'o' || at(i + 2) == 'a')))
                key += 'X';
            else
                key += 'S';
            break;
        case 't':
            if (next == 'i' && (at(i + 2) == 'o' || at(i + 2) == 'a'))
                key += 'X';
            else if (next == 'h')
                key += '0';
            else if (!(next == 'c' && at(i + 2) == 'h'))
                key += 'T';
            break;
        case 'v':
            key += 'F';
            break;
        case 'w':
        case 'y':
            if (isVowel(next))
                key += char(c - 'a' + 'A');
            break;
        case 'x':
            key += "KS";
            break;
        case 'z':
            key += 'S';
            break;
        default:
            // Only f, j, l, m, n and r get here, each its own code.
            key += char(c - 'a' + 'A');
            break;
        }
    }
    return key;
}

}  // namespace macos
