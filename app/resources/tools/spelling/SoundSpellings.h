// The spellings a writer who spells by sound makes of an English word, from a hand-written
// table of rewrites ("tion" written "shun", "le" at the end written "ul", "ph" written "f"):
// each spelling rewrites up to a few separate pieces of the word as written, and costs the sum
// of its rewrites' costs, so that the likelier spellings can be kept first.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace spelling {

// One rewrite: the letters as written and as sounded out. "^" before from: only at the start
// of the word; "$" after it: only at its end; one "_" in from stands for one consonant, which
// the "_" of to repeats ("oa_$ o_e": "boat" written "bote"). to may be empty (a silent letter).
struct SoundRule
{
    std::string from;
    std::string to;
    bool atStart = false;
    bool atEnd = false;
    int cost = 1;
};

// A table of "from to [cost]" lines, "-" for an empty to; "#" starts a comment. Throws
// std::runtime_error naming the file and line when a line is not in that form.
std::vector<SoundRule> readSoundRules(const std::string &path);

// The spellings of word (lower-case ASCII letters) that rewrite at least one and at most
// maxRewrites separate pieces of it, with a cost of at most maxCost, each once at its lowest
// cost; the word itself is never among them. Cheapest first, ties in alphabetical order.
std::vector<std::pair<std::string, int>> soundSpellings(
    const std::string &word, const std::vector<SoundRule> &rules, int maxCost, int maxRewrites);

}  // namespace spelling
