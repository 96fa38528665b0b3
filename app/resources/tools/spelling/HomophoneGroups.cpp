// Groups of words that sound the same. See HomophoneGroups.h.
#include "HomophoneGroups.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace spelling {
namespace {

using Members = std::vector<std::size_t>;

// The connected parts of the members under the edges, each in index order.
std::vector<Members> components(
    const Members &members, const std::vector<std::set<std::size_t>> &edges)
{
    // Edges may lead to words outside members, such as one that reduce() has taken out; open keeps
    // the walk from passing through them.
    const std::set<std::size_t> open(members.begin(), members.end());
    std::set<std::size_t> seen;
    std::vector<Members> out;
    for (const std::size_t start : members) {
        if (!seen.insert(start).second)
            continue;
        Members part { start };
        // part grows while it is walked, so the loop goes by index: push_back may move the
        // elements.
        for (std::size_t i = 0; i < part.size(); ++i) {
            for (const std::size_t next : edges[part[i]]) {
                if (open.count(next) && seen.insert(next).second)
                    part.push_back(next);
            }
        }
        std::sort(part.begin(), part.end());
        out.push_back(std::move(part));
    }
    return out;
}

// Splits a connected part until every two members of a group are linked directly. In a chain
// A-B-C, where A and C have no link, one end is dropped and the other stays with B. A dropped word
// joins no other group, and what is left with fewer than two words is discarded. Each call
// recurses on fewer members, so it ends.
void reduce(Members members, const std::vector<Candidate> &candidates,
    const std::vector<std::set<std::size_t>> &edges, std::vector<Members> &out)
{
    if (members.size() < 2)
        return;
    const auto degree = [&](std::size_t i) {
        return std::count_if(members.begin(), members.end(), [&](std::size_t other) {
            return edges[i].count(other) != 0;
        });
    };
    // The member with the fewest links goes first; on a tie the one with the higher rank number,
    // then the one later in byte order. Links are counted among the current members only, so the
    // counts change after each removal.
    const auto worst
        = std::min_element(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
              const auto da = degree(a);
              const auto db = degree(b);
              if (da != db)
                  return da < db;
              if (candidates[a].rank != candidates[b].rank)
                  return candidates[a].rank > candidates[b].rank;
              return candidates[a].word > candidates[b].word;
          });
    // The smallest count is already the largest possible one, so all members are linked to each
    // other.
    if (degree(*worst) == static_cast<std::ptrdiff_t>(members.size() - 1)) {
        out.push_back(std::move(members));
        return;
    }
    // Taking one word out can break the rest into separate parts, and each is reduced on its own.
    members.erase(worst);
    for (Members &part : components(members, edges))
        reduce(std::move(part), candidates, edges, out);
}

std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    // The search goes on behind the inserted text, so a replacement is not itself replaced. from
    // must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string withoutMarks(const std::string &phonemes, const std::string &marks)
{
    std::string out;
    for (const char c : phonemes) {
        if (marks.find(c) == std::string::npos)
            out += c;
    }
    return out;
}

// The word with every run of one consonant letter written once.
std::string singleConsonants(const std::string &word)
{
    static const std::string vowels = "aeiouy";
    std::string out;
    for (const char c : word) {
        // Bytes from 0x80 up are pieces of UTF-8 letters and are kept even when repeated. The cast
        // is needed because char may be signed, which would make those bytes negative and so less
        // than 0x80.
        const bool consonant
            = static_cast<unsigned char>(c) < 0x80 && vowels.find(c) == std::string::npos;
        if (consonant && !out.empty() && out.back() == c)
            continue;
        out += c;
    }
    return out;
}

}  // namespace

std::vector<std::vector<std::string>> groupHomophones(
    const std::vector<Candidate> &candidates, const PairTest &sameWord)
{
    // Only candidates that share a key are compared, which spares testing every word against every
    // other.
    std::map<std::string, Members> byKey;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        for (const std::string &key : candidates[i].keys)
            byKey[key].push_back(i);
    }
    std::vector<std::set<std::size_t>> edges(candidates.size());
    for (auto &[key, members] : byKey) {
        // A candidate that lists the same key twice stands here twice; one entry is enough.
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
        for (std::size_t x = 0; x < members.size(); ++x) {
            for (std::size_t y = x + 1; y < members.size(); ++y) {
                const Candidate &a = candidates[members[x]];
                const Candidate &b = candidates[members[y]];
                // Two entries for one word are not linked, so no group holds a word twice. A pair
                // already linked through another key is not tested again.
                if (a.word == b.word || a.sound != b.sound || edges[members[x]].count(members[y]))
                    continue;
                if (!sameWord(a.word, b.word))
                    continue;
                // Links are stored both ways; the walk in components() and the counts in reduce()
                // rely on it.
                edges[members[x]].insert(members[y]);
                edges[members[y]].insert(members[x]);
            }
        }
    }
    Members all;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!edges[i].empty())
            all.push_back(i);
    }
    std::vector<Members> groups;
    for (Members &part : components(all, edges))
        reduce(std::move(part), candidates, edges, groups);

    std::vector<std::vector<std::string>> out;
    for (const Members &group : groups) {
        std::vector<std::string> words;
        for (const std::size_t i : group)
            words.push_back(candidates[i].word);
        std::sort(words.begin(), words.end());
        out.push_back(std::move(words));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string britishSound(const std::string &phonemes)
{
    // The marks go first, so that one standing between two symbols cannot hide a sequence replaced
    // below.
    std::string sound = withoutMarks(phonemes, "',%=_;|");
    sound = replaceAll(sound, "L", "l");
    sound = replaceAll(sound, "I2", "I");
    sound = replaceAll(sound, "@2", "@");
    sound = replaceAll(sound, "o@", "O@");
    // This has to come before the loop below, which would turn "i@3" into "i@@" instead of "i@".
    sound = replaceAll(sound, "i@3", "i@");
    // "3" alone is a schwa; "3:" is the vowel of "bird", which stays.
    std::string out;
    for (std::size_t i = 0; i < sound.size(); ++i) {
        if (sound[i] == '3' && (i + 1 >= sound.size() || sound[i + 1] != ':'))
            out += '@';
        else
            out += sound[i];
    }
    return out;
}

// Unlike britishSound(), this also drops "-" and leaves all other symbols as they are.
std::string swedishSound(const std::string &phonemes)
{
    return withoutMarks(phonemes, "',%=_;|-");
}

bool spellingVariants(const std::string &a, const std::string &b)
{
    // Only the suffix: "prize" and "prise" are two words.
    const auto british = [](std::string word) {
        // The search starts at index 3. "realize" has "iz" at 4 and becomes "realise", so the two
        // are variants; "prize" has it at 2 and stays as it is.
        for (const char *z : { "iz", "yz" }) {
            for (std::size_t at = word.find(z, 3); at != std::string::npos;
                 at = word.find(z, at + 2))
                word[at + 1] = 's';
        }
        return word;
    };
    return a != b && british(a) == british(b);
}

// Refuses two words with a different number of "r", such as "barn" and "ban", and words that
// differ only in doubled consonants: "hall" and "hal" both reduce to "hal". "egg" and "ägg" pass,
// since "eg" and "äg" differ.
bool swedishPair(const std::string &a, const std::string &b)
{
    if (std::count(a.begin(), a.end(), 'r') != std::count(b.begin(), b.end(), 'r'))
        return false;
    return singleConsonants(a) != singleConsonants(b);
}

}  // namespace spelling
