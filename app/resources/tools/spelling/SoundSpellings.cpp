// The sound spellings of a word: a walk over the word's letters that either keeps a letter or
// rewrites a piece that starts there, so that the pieces rewritten never overlap and each
// rule sees the word as written, not an earlier rewrite's result.
#include "spelling/SoundSpellings.h"

#include "spelling/SpellingSources.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

namespace spelling {

namespace {

// The letter "y" counts with the vowels here, so a rule's "_" never stands for it, nor for a
// character outside "a" to "z".
bool consonant(char c)
{
    return c >= 'a' && c <= 'z' && std::string_view("aeiouy").find(c) == std::string_view::npos;
}

// The length of the piece of word at i that rule matches (the consonant "_" stands for in
// held), or 0.
std::size_t matchAt(const SoundRule &rule, const std::string &word, std::size_t i, char &held)
{
    if (rule.atStart && i != 0)
        return 0;
    const std::size_t n = rule.from.size();
    // The length is tested before a letter is read, which keeps word[i + k] in range. For "oa_$"
    // in "boat" at i = 1, n is 3 and 1 + 3 is the word's size, so the rule may match.
    if (i + n > word.size() || (rule.atEnd && i + n != word.size()))
        return 0;
    // A rule without "_" leaves 0 here, which tells written that there is nothing to fill in.
    held = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const char c = word[i + k];
        if (rule.from[k] == '_') {
            if (!consonant(c))
                return 0;
            held = c;
        } else if (rule.from[k] != c) {
            return 0;
        }
    }
    return n;
}

// Puts the held consonant in place of each "_" of to: "o_e" with "t" held gives "ote", which turns
// "boat" into "bote".
std::string written(const SoundRule &rule, char held)
{
    std::string out = rule.to;
    if (held)
        std::replace(out.begin(), out.end(), '_', held);
    return out;
}

// Holds references to the word and the rules, so both must outlive the walk. The map found keeps
// each spelling once.
struct Walk
{
    const std::string &word;
    const std::vector<SoundRule> &rules;
    int maxCost;
    int maxRewrites;
    std::map<std::string, int> found;

    // Here i is the next letter to read and built the spelling made of the letters before it. Each
    // call branches into keeping the letter and into every rule that fits, and a branch records
    // its spelling when it reaches the end.
    void from(std::size_t i, const std::string &built, int cost, int rewrites)
    {
        if (i == word.size()) {
            // Rewrites can lead back to the word itself, so counting them is not enough.
            if (rewrites > 0 && built != word) {
                // Different rewrites may build the same spelling, so a later and cheaper way
                // lowers the cost stored by the first.
                const auto [it, added] = found.emplace(built, cost);
                if (!added)
                    it->second = std::min(it->second, cost);
            }
            return;
        }
        from(i + 1, built + word[i], cost, rewrites);
        if (rewrites >= maxRewrites)
            return;
        for (const SoundRule &rule : rules) {
            char held = 0;
            const std::size_t n = matchAt(rule, word, i, held);
            // A match of length 0 must not go on: the call below would start again at the same i.
            if (n == 0 || cost + rule.cost > maxCost)
                continue;
            from(i + n, built + written(rule, held), cost + rule.cost, rewrites + 1);
        }
    }
};

}  // namespace

std::vector<SoundRule> readSoundRules(const std::string &path)
{
    std::vector<SoundRule> rules;
    std::istringstream lines(readText(path));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const std::size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.empty())
            continue;
        // Three digits at most keep std::stoi below from overflowing. A sign fails the digit test,
        // and "0" is refused by the test for less than 1.
        const auto isNumber = [](const std::string &text) {
            return !text.empty() && text.size() < 4
                && std::all_of(text.begin(), text.end(), [](char c) {
                       return c >= '0' && c <= '9';
                   });
        };
        if (words.size() < 2 || words.size() > 3 || (words.size() == 3 && !isNumber(words[2]))
            || (words.size() == 3 && std::stoi(words[2]) < 1))
            throw std::runtime_error(path + ":" + std::to_string(number)
                + ": not \"from to [cost]\" with a cost of 1 or more");
        SoundRule rule;
        std::string from = words[0];
        const std::string &to = words[1];
        if (words.size() == 3)
            rule.cost = std::stoi(words[2]);
        // The anchors come off before the letters are checked, since "^" and "$" would fail that
        // check. A lone "^" leaves from empty, hence the test before back().
        rule.atStart = from.front() == '^';
        if (rule.atStart)
            from.erase(0, 1);
        rule.atEnd = !from.empty() && from.back() == '$';
        if (rule.atEnd)
            from.pop_back();
        rule.from = from;
        rule.to = to == "-" ? std::string() : to;
        const auto letters = [](const std::string &text) {
            return std::all_of(text.begin(), text.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || c == '_';
            });
        };
        if (rule.from.empty() || !letters(rule.from) || !letters(rule.to)
            || std::count(rule.from.begin(), rule.from.end(), '_') > 1
            || (std::count(rule.to.begin(), rule.to.end(), '_') > 0
                && std::count(rule.from.begin(), rule.from.end(), '_') == 0))
            throw std::runtime_error(path + ":" + std::to_string(number)
                + ": a rule is lower-case letters, with one \"_\" at most and only where from "
                  "has one");
        rules.push_back(std::move(rule));
    }
    return rules;
}

std::vector<std::pair<std::string, int>> soundSpellings(
    const std::string &word, const std::vector<SoundRule> &rules, int maxCost, int maxRewrites)
{
    Walk walk { word, rules, maxCost, maxRewrites, {} };
    walk.from(0, std::string(), 0, 0);
    // The map yields the spellings in byte order and the stable sort keeps that order among equal
    // costs.
    std::vector<std::pair<std::string, int>> out(walk.found.begin(), walk.found.end());
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
        return a.second < b.second;
    });
    return out;
}

}  // namespace spelling
