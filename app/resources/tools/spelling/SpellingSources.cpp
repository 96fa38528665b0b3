// Readers of the spelling resources' sources. See SpellingSources.h.
#include "SpellingSources.h"

#include "FreshDatabase.h"

#include <hunspell/hunspell.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <zlib.h>

namespace spelling {
namespace {

// Never returns, so code after a failed check can rely on what was checked.
[[noreturn]] void fail(const std::string &path, const std::string &message)
{
    throw std::runtime_error(path + ": " + message);
}

// Works byte by byte. In the "C" locale only "A" to "Z" change and the bytes of other UTF-8
// letters pass through. The cast to unsigned char is needed because std::tolower is undefined for
// negative values.
std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // The search from the end is sure to find something, as blank text has already returned.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string> splitWords(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// Just enough JSON for the npm packages' files: objects, arrays, strings, numbers and words.
class Json
{
public:
    // Keeps references to the source and the file name, so both must outlive the reader. Reading
    // begins at start, which lets a caller pass over text before the value.
    Json(const std::string &source, const std::string &file, std::size_t start)
        : text(source)
        , path(file)
        , at(start)
    { }

    void space()
    {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    }
    // Moves past c only if it comes next, so it serves both as a test for something optional and
    // as a step. Blanks before c stay skipped even when the answer is false.
    bool take(char c)
    {
        space();
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    void expect(char c)
    {
        if (!take(c))
            fail(path, std::string("expected '") + c + "' at byte " + std::to_string(at));
    }
    // Only looks: the quote is left in place for string() or skip() to read.
    bool atString()
    {
        space();
        return at < text.size() && text[at] == '"';
    }
    // Reads a quoted string and returns it with its escapes resolved; bytes that are not part of
    // an escape are copied as they are.
    std::string string()
    {
        expect('"');
        std::string out;
        while (at < text.size() && text[at] != '"') {
            char c = text[at++];
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last byte leaves the loop and ends in the error for a string
            // without its end.
            if (at >= text.size())
                break;
            // The escaped character is consumed in the same turn, so an escaped quote does not end
            // the string.
            c = text[at++];
            switch (c) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            // These two escapes are consumed but add nothing to the string.
            case 'b':
            case 'f':
                break;
            case 'u': {
                if (at + 4 > text.size())
                    fail(path, "a broken escape");
                unsigned long code = std::strtoul(text.substr(at, 4).c_str(), nullptr, 16);
                at += 4;
                if (code >= 0xD800 && code < 0xDC00 && at + 6 <= text.size()
                    && text.compare(at, 2, "\\u") == 0) {
                    const unsigned long low
                        = std::strtoul(text.substr(at + 2, 4).c_str(), nullptr, 16);
                    at += 6;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, char32_t(code));
                break;
            }
            // A quote, a backslash or a slash after a backslash stands for itself.
            default:
                out += c;
            }
        }
        if (at >= text.size())
            fail(path, "a string without its end");
        ++at;
        return out;
    }
    // Skips one value of any kind.
    void skip()
    {
        space();
        if (atString()) {
            string();
        } else if (take('{')) {
            // The empty object is dealt with first, because the loop below expects at least one
            // key.
            if (take('}'))
                return;
            do {
                string();
                expect(':');
                skip();
            } while (take(','));
            expect('}');
        } else if (take('[')) {
            if (take(']'))
                return;
            do
                skip();
            while (take(','));
            expect(']');
        } else {
            // A number, true, false or null is passed over as a run of characters up to the next
            // separator. An empty run means that no value is there, and accepting it would hide
            // the broken input.
            const std::size_t start = at;
            while (at < text.size()
                && std::string_view(",}] \t\r\n").find(text[at]) == std::string_view::npos)
                ++at;
            if (at == start)
                fail(path, "a value expected at byte " + std::to_string(at));
        }
    }
    std::string word()
    {
        space();
        const std::size_t start = at;
        while (at < text.size()
            && std::string_view(",}] \t\r\n").find(text[at]) == std::string_view::npos)
            ++at;
        return text.substr(start, at - start);
    }

private:
    const std::string &text;
    const std::string &path;
    std::size_t at;
};

}  // namespace

// Returns the file's bytes unchanged: binary mode prevents line-end conversion, which would shift
// the byte offsets by which WordNet::line finds its text. An empty file gives an empty string.
std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(path, "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A word's rank is the number of different words kept before it, so empty and repeated words use
// up no rank: "The", "the", "of" give "the" 0 and "of" 1. The rank is taken before the word joins
// ordered, which makes it start at 0.
void Frequencies::add(const std::string &word)
{
    const std::string key = lower(word);
    if (key.empty() || ranks.count(key))
        return;
    ranks.emplace(key, ordered.size());
    ordered.push_back(key);
}

Frequencies Frequencies::fromJson(const std::string &path)
{
    const std::string text = readText(path);
    // Whatever stands before the first "[" is ignored.
    const std::size_t start = text.find('[');
    if (start == std::string::npos)
        fail(path, "no JSON array");
    Json json(text, path, start);
    json.expect('[');
    Frequencies list;
    if (!json.take(']')) {
        do {
            json.expect('{');
            // Stays empty when an object has no "word" key, and add then drops it.
            std::string word;
            if (!json.take('}')) {
                do {
                    const std::string key = json.string();
                    json.expect(':');
                    if (key == "word")
                        word = json.string();
                    else
                        json.skip();
                } while (json.take(','));
                json.expect('}');
            }
            list.add(word);
        } while (json.take(','));
        json.expect(']');
    }
    if (list.ordered.empty())
        fail(path, "no words");
    return list;
}

Frequencies Frequencies::fromLines(const std::string &path)
{
    std::istringstream in(readText(path));
    Frequencies list;
    for (std::string line; std::getline(in, line);) {
        // A count may follow the word ("word 1234").
        const std::vector<std::string> fields = splitWords(line);
        if (!fields.empty())
            list.add(fields.front());
    }
    if (list.ordered.empty())
        fail(path, "no words");
    return list;
}

// Looks the word up in lower case. A word with apostrophes is ranked by its parts and gets the
// rank of the rarest: if "don" has rank 900 and "t" rank 40, "don't" has 900. One unknown part
// leaves the whole word without a rank.
std::optional<std::size_t> Frequencies::rank(const std::string &word) const
{
    const std::string key = lower(word);
    if (key.find('\'') == std::string::npos) {
        const auto it = ranks.find(key);
        return it == ranks.end() ? std::nullopt : std::optional(it->second);
    }
    std::size_t rarest = 0;
    bool any = false;
    std::size_t from = 0;
    // The bound includes key.size() so that an apostrophe at the end is followed by one last,
    // empty part. The step to + 1 then passes the size and ends the loop.
    while (from <= key.size()) {
        std::size_t to = key.find('\'', from);
        if (to == std::string::npos)
            to = key.size();
        // Empty parts, as before the apostrophe of "'tis", are skipped. A key of apostrophes alone
        // sets no part and so has no rank.
        if (to > from) {
            const auto it = ranks.find(key.substr(from, to - from));
            if (it == ranks.end())
                return std::nullopt;
            rarest = std::max(rarest, it->second);
            any = true;
        }
        from = to + 1;
    }
    return any ? std::optional(rarest) : std::nullopt;
}

// Returns the object's string members in file order, repeated keys included. Members with another
// kind of value are skipped.
std::vector<std::pair<std::string, std::string>> readStringPairs(const std::string &path)
{
    const std::string text = readText(path);
    // The object is the first brace that a string or its end follows: the JavaScript file of
    // the pronunciations has a type comment with braces before it.
    std::size_t start = text.find('{');
    while (start != std::string::npos) {
        const std::size_t next = text.find_first_not_of(" \t\r\n", start + 1);
        if (next != std::string::npos && (text[next] == '"' || text[next] == '}'))
            break;
        start = text.find('{', start + 1);
    }
    if (start == std::string::npos)
        fail(path, "no JSON object");
    Json json(text, path, start);
    json.expect('{');
    std::vector<std::pair<std::string, std::string>> pairs;
    if (json.take('}'))
        return pairs;
    do {
        std::string key = json.string();
        json.expect(':');
        if (json.atString())
            pairs.emplace_back(std::move(key), json.string());
        else
            json.skip();
    } while (json.take(','));
    json.expect('}');
    return pairs;
}

// Collects all pronunciations of a word under its lower-case form, in file order. Keys that differ
// only in case or in a number in brackets share one entry.
std::map<std::string, std::vector<std::string>> readPronunciations(const std::string &path)
{
    std::map<std::string, std::vector<std::string>> out;
    for (auto &[key, phonemes] : readStringPairs(path)) {
        std::string word = lower(key);
        // "word(2)": the word's second pronunciation.
        if (!word.empty() && word.back() == ')') {
            const std::size_t open = word.rfind('(');
            // A key that begins with its only "(" is kept whole, since cutting it there would
            // leave an empty word.
            if (open != std::string::npos && open > 0)
                word.erase(open);
        }
        out[word].push_back(trim(phonemes));
    }
    if (out.empty())
        fail(path, "no pronunciations");
    return out;
}

Dictionary::Dictionary(const std::string &base)
    : dicPath(base + ".dic")
{
    const std::string aff = base + ".aff";
    // Hunspell_create opens nothing that is missing without saying so: check first.
    readText(aff);
    // The text is thrown away: the call is made for the exception it throws when the file cannot
    // be read.
    readText(dicPath);
    handle = Hunspell_create(aff.c_str(), dicPath.c_str());
    if (!handle)
        fail(base, "Hunspell cannot load the dictionary");
    std::string encoding = Hunspell_get_dic_encoding(handle);
    // The name is put in capitals so that the comparisons below do not depend on how the .aff file
    // writes it.
    std::transform(encoding.begin(), encoding.end(), encoding.begin(), [](unsigned char c) {
        return char(std::toupper(c));
    });
    latin1 = encoding == "ISO8859-1" || encoding == "ISO-8859-1";
    if (encoding != "UTF-8" && !latin1) {
        // The destructor does not run for an object whose constructor throws, so the handle must
        // be released here. The encoding's name is a copy of its own and can still be used in the
        // message.
        Hunspell_destroy(handle);
        handle = nullptr;
        fail(aff, "the dictionary is in " + encoding + ", not UTF-8");
    }
}

Dictionary::~Dictionary()
{
    if (handle)
        Hunspell_destroy(handle);
}

namespace {

// The word in ISO 8859-1, or nothing when it has a letter that encoding lacks.
std::optional<std::string> toLatin1(const std::string &word)
{
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c < 0x80) {
            out += char(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < word.size()) {
            // C2 and C3 lead the two-byte forms of U+0080 to U+00FF. The lead's low two bits
            // become the top bits of the result: "é" is C3 A9, and 0xC0 | 0x29 gives E9.
            out += char(((c & 0x03) << 6) | (static_cast<unsigned char>(word[++i]) & 0x3F));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// A byte of ISO 8859-1 has the value of its code point. Going through unsigned char keeps bytes
// from 0x80 up from turning negative first.
std::string fromLatin1(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        appendUtf8(out, char32_t(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Hunspell takes the word in the dictionary's own encoding, so for ISO 8859-1 it is converted
// first. A word that cannot be converted is refused without asking Hunspell, and so is an empty
// one.
bool Dictionary::accepts(const std::string &word) const
{
    if (word.empty())
        return false;
    if (!latin1)
        return Hunspell_spell(handle, word.c_str()) != 0;
    const std::optional<std::string> encoded = toLatin1(word);
    return encoded && Hunspell_spell(handle, encoded->c_str()) != 0;
}

// Maps each stem of the .dic file to its affix flags. A stem listed more than once gets the flags
// of all its lines joined: "walk/A" and "walk/B" give "AB".
std::map<std::string, std::string> Dictionary::stems() const
{
    std::map<std::string, std::string> out;
    // The whole text becomes UTF-8 before it is split, so stems and flags come out in UTF-8 for
    // both encodings.
    std::istringstream in(latin1 ? fromLatin1(readText(dicPath)) : readText(dicPath));
    std::string line;
    std::getline(in, line);  // the number of entries
    while (std::getline(in, line)) {
        line = trim(line);
        // Morphological fields follow a tab or blank.
        const std::size_t blank = line.find_first_of(" \t");
        if (blank != std::string::npos)
            line.erase(blank);
        const std::size_t slash = line.find('/');
        const std::string stem = line.substr(0, slash);
        if (stem.empty())
            continue;
        // This creates the entry even for a stem without flags, which then maps to an empty
        // string.
        std::string &flags = out[stem];
        if (slash != std::string::npos)
            flags += line.substr(slash + 1);
    }
    return out;
}

namespace {

// The place in this array is the part of speech's number throughout WordNet: it indexes data,
// offsets and exceptions and is the pos of a Sense, so the order must not change on its own.
constexpr const char *kPosNames[4] = { "noun", "verb", "adj", "adv" };

// A gloss cut to its definition: examples and further explanations (after ";") go, and a long
// one is cut at a word with an ellipsis.
std::string shortGloss(std::string gloss)
{
    gloss = trim(gloss.substr(0, gloss.find(';')));
    const std::size_t quote = gloss.find('"');
    if (quote != std::string::npos)
        gloss = trim(gloss.substr(0, quote));
    constexpr std::size_t longest = 100;
    if (gloss.size() > longest) {
        // Finds the last blank at or before byte 100. If there is none, or it lies in the first 50
        // bytes, the text is cut at byte 100 so that not too much is lost.
        std::size_t cut = gloss.rfind(' ', longest);
        if (cut == std::string::npos || cut < longest / 2)
            cut = longest;
        gloss = trim(gloss.substr(0, cut));
        // Punctuation left hanging at the cut goes before the ellipsis is added.
        while (
            !gloss.empty() && std::string_view(",:(").find(gloss.back()) != std::string_view::npos)
            gloss.pop_back();
        gloss += "\u2026";
    }
    return gloss;
}

}  // namespace

// Reads all the files into memory: the data files as plain text, the index as lists of byte
// offsets into that text, then the irregular forms and the usage counts. A file that cannot be
// read or an index line that is too short throws.
WordNet::WordNet(const std::string &folder)
{
    for (int pos = 0; pos < 4; ++pos) {
        const std::string name = kPosNames[pos];
        data[pos] = readText(folder + "/data." + name);
        std::istringstream index(readText(folder + "/index." + name));
        for (std::string line; std::getline(index, line);) {
            if (line.empty() || line[0] == ' ')
                continue;  // the licence at the top
            const std::vector<std::string> f = splitWords(line);
            // lemma pos synset_cnt p_cnt ptr_symbol[p_cnt] sense_cnt tagsense_cnt offset...
            if (f.size() < 6)
                fail(folder + "/index." + name, "a short line: " + line);
            const std::size_t synsets = std::strtoul(f[2].c_str(), nullptr, 10);
            const std::size_t pointers = std::strtoul(f[3].c_str(), nullptr, 10);
            // Four fields stand before the pointer symbols and two counts after them. With 3
            // pointers the offsets start at field 4 + 3 + 2 = 9.
            const std::size_t first = 4 + pointers + 2;
            if (first + synsets > f.size())
                fail(folder + "/index." + name, "a short line: " + line);
            // The offsets keep the order of the index, so sense n is found at place n - 1, as
            // line() expects.
            std::vector<std::size_t> &list = offsets[pos][f[0]];
            for (std::size_t i = first; i < first + synsets; ++i)
                list.push_back(std::strtoul(f[i].c_str(), nullptr, 10));
        }
        std::istringstream exc(readText(folder + "/" + name + ".exc"));
        for (std::string line; std::getline(exc, line);) {
            std::vector<std::string> f = splitWords(line);
            // The first field is the inflected form and the others are its base forms, which
            // baseForm tries in this order.
            if (f.size() >= 2)
                exceptions[pos][f[0]].assign(f.begin() + 1, f.end());
        }
    }
    // sense_key sense_number tag_cnt, the key "lemma%ss_type:…" (ss_type 1 noun, 2 verb,
    // 3 adjective, 4 adverb, 5 adjective satellite).
    std::istringstream tagged(readText(folder + "/cntlist.rev"));
    for (std::string line; std::getline(tagged, line);) {
        const std::vector<std::string> f = splitWords(line);
        if (f.size() < 3)
            continue;
        const std::size_t percent = f[0].find('%');
        if (percent == std::string::npos || percent + 1 >= f[0].size())
            continue;
        const int type = f[0][percent + 1] - '0';
        if (type < 1 || type > 5)
            continue;
        // Types 1 to 4 become positions 0 to 3. Type 5 joins the adjectives at 2, as satellites
        // have no files of their own.
        const int pos = type == 5 ? 2 : type - 1;
        // Counts are added up, because types 3 and 5 can meet under one position and sense number.
        counts[f[0].substr(0, percent)][{ pos, std::strtoul(f[1].c_str(), nullptr, 10) }]
            += std::strtoul(f[2].c_str(), nullptr, 10);
    }
}

// Returns the data file's line for a sense, or nothing if the lemma has no such sense or the
// synset does not hold it in this spelling. The lemma is looked up as given, so describe puts it
// in lower case first.
std::optional<std::string> WordNet::line(const Sense &sense, const std::string &lemma) const
{
    const auto found = offsets[sense.pos].find(lemma);
    // Sense numbers start at 1, so 0 is refused here before 1 is subtracted below.
    if (found == offsets[sense.pos].end() || sense.number < 1
        || sense.number > found->second.size())
        return std::nullopt;
    const std::size_t offset = found->second[sense.number - 1];
    const std::string &text = data[sense.pos];
    if (offset >= text.size())
        return std::nullopt;
    const std::size_t end = text.find('\n', offset);
    // If the last line has no newline, end is npos and substr simply stops at the end of the text.
    const std::string out = text.substr(offset, end - offset);
    // offset lex_filenum ss_type w_cnt word lex_id [word lex_id]… : the sense counts only
    // where the synset holds the word as it is written.
    const std::vector<std::string> f = splitWords(out.substr(0, out.find(" | ")));
    if (f.size() < 4)
        return std::nullopt;
    // The word count is hexadecimal, "0a" being 10 words. Words stand at fields 4, 6, 8 and so on,
    // each followed by its lex_id.
    const std::size_t words = std::strtoul(f[3].c_str(), nullptr, 16);
    for (std::size_t i = 0; i < words && 4 + 2 * i < f.size(); ++i) {
        std::string word = f[4 + 2 * i];
        const std::size_t marker = word.find('(');  // adjectives' "(a)", "(p)", "(ip)"
        if (marker != std::string::npos)
            word.erase(marker);
        // The comparison minds case: a synset that holds only "Polish" does not count for
        // "polish".
        if (word == lemma)
            return out;
    }
    return std::nullopt;
}

// Goes through all senses in all four parts of speech and keeps the one with the highest count. A
// lemma without counts gets its first sense that line() accepts, with a count of 0.
std::optional<WordNet::Sense> WordNet::mostUsed(const std::string &lemma) const
{
    const auto tagged = counts.find(lemma);
    std::optional<Sense> best;
    for (int pos = 0; pos < 4; ++pos) {
        const auto found = offsets[pos].find(lemma);
        if (found == offsets[pos].end())
            continue;
        for (std::size_t number = 1; number <= found->second.size(); ++number) {
            Sense sense { pos, number, 0 };
            if (tagged != counts.end()) {
                const auto count = tagged->second.find({ pos, number });
                if (count != tagged->second.end())
                    sense.count = count->second;
            }
            // The first of equal counts: the earlier part of speech, then the earlier sense.
            if ((!best || sense.count > best->count) && line(sense, lemma))
                best = sense;
        }
    }
    return best;
}

// Asks for more than an index entry: at least one synset must hold the word as it is written.
bool WordNet::hasLemma(const std::string &word) const
{
    return mostUsed(word).has_value();
}

// Tries the irregular forms first and the suffix rules after them, and returns the first base that
// WordNet knows. The order of the rules therefore matters: "making" is tried as "make" before
// "mak".
std::optional<std::string> WordNet::baseForm(const std::string &word) const
{
    // Verbs first: the homophones' forms are mostly past tenses ("knew", "threw", "passed").
    constexpr int order[] = { 1, 0, 2 };
    for (const int pos : order) {
        const auto it = exceptions[pos].find(word);
        if (it == exceptions[pos].end())
            continue;
        for (const std::string &base : it->second) {
            if (hasLemma(base))
                return base;
        }
    }
    // WordNet's own rules of detachment, by part of speech.
    static const std::vector<std::pair<std::string, std::string>> rules[3] = {
        { { "s", "" }, { "ses", "s" }, { "xes", "x" }, { "zes", "z" }, { "ches", "ch" },
            { "shes", "sh" }, { "men", "man" }, { "ies", "y" } },
        { { "s", "" }, { "ies", "y" }, { "es", "e" }, { "es", "" }, { "ed", "e" }, { "ed", "" },
            { "ing", "e" }, { "ing", "" } },
        { { "er", "" }, { "est", "" }, { "er", "e" }, { "est", "e" } },
    };
    for (const int pos : order) {
        const int rulePos = pos == 1 ? 1 : pos == 0 ? 0 : 2;
        for (const auto &[suffix, replacement] : rules[rulePos]) {
            // A word no longer than the suffix is passed over, so at least one letter of it always
            // remains.
            if (word.size() <= suffix.size()
                || word.compare(word.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string base = word.substr(0, word.size() - suffix.size()) + replacement;
            // The base must be listed under the part of speech whose rule made it, and some synset
            // must hold it as written.
            if (offsets[pos].count(base) && hasLemma(base))
                return base;
        }
    }
    return std::nullopt;
}

// Gives a short gloss of the word's most used sense. When the word has no sense of its own, or
// only one with a count of 0, its base form may be described instead, as in "form of know: …" for
// "knew".
std::optional<std::string> WordNet::describe(const std::string &word) const
{
    const std::string lemma = lower(word);
    const auto gloss
        = [&](const std::string &of, const Sense &sense) -> std::optional<std::string> {
        const std::optional<std::string> text = line(sense, of);
        if (!text || text->find(" | ") == std::string::npos)
            return std::nullopt;
        const std::string out = shortGloss(text->substr(text->find(" | ") + 3));
        return out.empty() ? std::nullopt : std::optional(out);
    };
    const std::optional<Sense> own = mostUsed(lemma);
    if (!own || own->count == 0) {
        if (const std::optional<std::string> base = baseForm(lemma)) {
            const std::optional<Sense> sense = mostUsed(*base);
            // A base form with a count of 0 does not displace a sense of the word's own; it serves
            // only when there is none.
            if (sense && (sense->count > 0 || !own)) {
                if (const auto text = gloss(*base, *sense))
                    return "form of " + *base + ": " + *text;
            }
        }
    }
    // Also reached when the base form gave no gloss, so the word's own sense is still used if
    // there is one.
    return own ? gloss(lemma, *own) : std::nullopt;
}

namespace {

// Unpacks the whole file into memory, one buffer at a time, until gzread returns 0 at the end.
std::string gunzip(const std::string &path)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        fail(path, "cannot be read");
    std::string out;
    char buffer[1 << 16];
    for (;;) {
        const int n = gzread(file, buffer, sizeof buffer);
        if (n < 0) {
            // Closed before fail, which throws and would otherwise leave the file open.
            gzclose(file);
            fail(path, "is not a readable gzip file");
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    gzclose(file);
    return out;
}

// dictd's numbers: base 64 with the alphabet of RFC 4648.
std::optional<std::size_t> dictNumber(const std::string &text)
{
    static const std::string_view alphabet
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t value = 0;
    // Each character is one digit, the highest first: "BC" is 1 * 64 + 2 = 66. Empty text gives 0,
    // and a character outside the alphabet gives nothing.
    for (const char c : text) {
        const std::size_t digit = alphabet.find(c);
        if (digit == std::string_view::npos)
            return std::nullopt;
        value = value * 64 + digit;
    }
    return value;
}

}  // namespace

// Unpacks the dictionary, then follows each index line (headword, offset and length, separated by
// tabs) to its entry and stores the senses joined by commas.
Translations::Translations(const std::string &base)
{
    const std::string indexPath = base + ".index";
    const std::string dict = gunzip(base + ".dict.dz");
    std::istringstream index(readText(indexPath));
    for (std::string line; std::getline(index, line);) {
        const std::size_t tab1 = line.find('\t');
        // A missing first tab is passed on as npos, because tab1 + 1 would wrap to 0 and search
        // the line again.
        const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos)
            continue;
        const std::string word = line.substr(0, tab1);
        if (word.rfind("00database", 0) == 0 || word.rfind("00-database", 0) == 0)
            continue;
        const auto offset = dictNumber(line.substr(tab1 + 1, tab2 - tab1 - 1));
        const auto length = dictNumber(trim(line.substr(tab2 + 1)));
        if (!offset || !length || *offset + *length > dict.size())
            fail(indexPath, "an entry outside the dictionary: " + line);
        // The headword with its pronunciation, then one line a sense ("1. …" when several).
        std::istringstream entry(dict.substr(*offset, *length));
        std::string senses;
        std::string text;
        // The headword's line is read only to get past it.
        std::getline(entry, text);
        while (std::getline(entry, text)) {
            text = trim(text);
            std::size_t digits = 0;
            while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
                ++digits;
            // Only a number followed by a point and a blank is a sense number: "2. hus" becomes
            // "hus", while "24 timmar" keeps its number.
            if (digits > 0 && text.compare(digits, 2, ". ") == 0)
                text = trim(text.substr(digits + 2));
            if (text.empty())
                continue;
            senses += (senses.empty() ? "" : ", ") + text;
        }
        if (senses.empty())
            continue;
        // A headword may have several index lines; their senses are joined in the order of the
        // index.
        std::string &known = entries[word];
        known += (known.empty() ? "" : ", ") + senses;
    }
}

std::optional<std::string> Translations::translate(const std::string &word) const
{
    const auto it = entries.find(word);
    return it == entries.end() ? std::nullopt : std::optional(it->second);
}

// Reads one directive a line and throws with the line's number at the first line that is wrong.
// Blank lines and lines starting with "#" are skipped but still counted, so the number fits the
// file.
Table Table::read(const std::string &path)
{
    Table table;
    std::istringstream in(readText(path));
    std::size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t blank = line.find_first_of(" \t");
        const std::string directive = line.substr(0, blank);
        // The test is needed because substr throws when it is asked to start at npos.
        const std::string rest = blank == std::string::npos ? "" : trim(line.substr(blank));
        const std::vector<std::string> words = splitWords(rest);
        // Always throws through fail, so the code after a call can rely on the words being there.
        const auto wrong = [&](const std::string &why) {
            fail(path, "line " + std::to_string(number) + ": " + why);
        };
        if (directive == "exclude" || directive == "keep" || directive == "nocompound") {
            if (words.empty())
                wrong("no words");
            std::set<std::string> &set = directive == "exclude" ? table.exclude
                : directive == "keep"                           ? table.keep
                                                                : table.noCompound;
            set.insert(words.begin(), words.end());
        } else if (directive == "sound" || directive == "describe") {
            if (words.size() < 2)
                wrong("a word and its " + directive + " expected");
            // The text is what follows the first word, with the blanks inside it kept. As rest is
            // already trimmed, it starts with that word and cutting off its length is enough. A
            // later line for the same word replaces the earlier text.
            const std::string text = trim(rest.substr(words[0].size()));
            (directive == "sound" ? table.sound : table.describe)[words[0]] = text;
        } else if (directive == "compound") {
            Compound compound;
            std::istringstream parts(rest);
            // Only the first two "|" separate: a third one stays in the example. Without a second
            // "|" the example is left empty, which is allowed.
            std::getline(parts, compound.wrong, '|');
            std::getline(parts, compound.correct, '|');
            std::getline(parts, compound.example);
            compound.wrong = trim(compound.wrong);
            compound.correct = trim(compound.correct);
            compound.example = trim(compound.example);
            if (compound.wrong.empty() || compound.correct.empty()
                || compound.wrong == compound.correct)
                wrong("a wrong and a different correct form expected");
            table.compounds.push_back(compound);
        } else {
            wrong("unknown directive \"" + directive + "\"");
        }
    }
    return table;
}

}  // namespace spelling
