/*
 * Finds the words of an English sentence that link-grammar cannot fit into a parse, and reports
 * them as ranges of the sentence with a message. The library and its dictionary are loaded by the
 * first check that needs them and then shared by later ones. A check first asks for a parse using
 * every word; failing that, it parses again with words left out and turns the unlinked words into
 * problems. An empty result means nothing to report, while no result (nullopt) means the check
 * itself failed.
 */
#include "platform/macos/GrammarChecker.h"

#include "platform/OpenedLibrary.h"
#include "platform/framework/SystemLog.h"

#include <algorithm>
#include <clocale>
#include <memory>
#include <string>

// Only the declarations: the library is opened at its first use.
extern "C" {
#include <link-grammar/link-includes.h>
}

namespace macos {

namespace {

// link-grammar, opened at the first English check and kept, not linked: a start that checks no
// grammar does not map it. Its functions by name, all or none.
struct LinkGrammar
{
    // decltype takes each pointer's type from the library's header without referring to the
    // function itself, so the declared signatures are followed and nothing has to be linked.
    decltype(&::dictionary_create_lang) dictionary_create_lang = nullptr;
    decltype(&::dictionary_delete) dictionary_delete = nullptr;
    decltype(&::lg_error_set_handler) lg_error_set_handler = nullptr;
    decltype(&::linkage_create) linkage_create = nullptr;
    decltype(&::linkage_delete) linkage_delete = nullptr;
    decltype(&::linkage_get_link_lword) linkage_get_link_lword = nullptr;
    decltype(&::linkage_get_link_rword) linkage_get_link_rword = nullptr;
    decltype(&::linkage_get_num_links) linkage_get_num_links = nullptr;
    decltype(&::linkage_get_num_words) linkage_get_num_words = nullptr;
    decltype(&::linkage_get_word_byte_end) linkage_get_word_byte_end = nullptr;
    decltype(&::linkage_get_word_byte_start) linkage_get_word_byte_start = nullptr;
    decltype(&::parse_options_create) parse_options_create = nullptr;
    decltype(&::parse_options_delete) parse_options_delete = nullptr;
    decltype(&::parse_options_set_islands_ok) parse_options_set_islands_ok = nullptr;
    decltype(&::parse_options_set_linkage_limit) parse_options_set_linkage_limit = nullptr;
    decltype(&::parse_options_set_max_null_count) parse_options_set_max_null_count = nullptr;
    decltype(&::parse_options_set_max_parse_time) parse_options_set_max_parse_time = nullptr;
    decltype(&::parse_options_set_min_null_count) parse_options_set_min_null_count = nullptr;
    decltype(&::parse_options_set_verbosity) parse_options_set_verbosity = nullptr;
    decltype(&::sentence_create) sentence_create = nullptr;
    decltype(&::sentence_delete) sentence_delete = nullptr;
    decltype(&::sentence_length) sentence_length = nullptr;
    decltype(&::sentence_parse) sentence_parse = nullptr;
    decltype(&::sentence_split) sentence_split = nullptr;
    // True only when every name above was found. While it is false some pointers may be null, so
    // nothing may be called through the struct.
    bool loaded = false;
};

const LinkGrammar &lg()
{
    // Initialised once, whatever the outcome: a failed opening is remembered too and is not tried
    // again during the run.
    static const LinkGrammar library = [] {
        LinkGrammar l;
        std::string why;
        void *handle = openedlibrary::open("liblink-grammar.so.5", why);
        const auto resolve = [&](auto &call, const char *name) {
            return openedlibrary::resolve(handle, call, name, why);
        };
        // The chain stops at the first name that fails, and a null handle resolves nothing at all.
        // The pointers after that point stay null.
        l.loaded = handle && resolve(l.dictionary_create_lang, "dictionary_create_lang")
            && resolve(l.dictionary_delete, "dictionary_delete")
            && resolve(l.lg_error_set_handler, "lg_error_set_handler")
            && resolve(l.linkage_create, "linkage_create")
            && resolve(l.linkage_delete, "linkage_delete")
            && resolve(l.linkage_get_link_lword, "linkage_get_link_lword")
            && resolve(l.linkage_get_link_rword, "linkage_get_link_rword")
            && resolve(l.linkage_get_num_links, "linkage_get_num_links")
            && resolve(l.linkage_get_num_words, "linkage_get_num_words")
            && resolve(l.linkage_get_word_byte_end, "linkage_get_word_byte_end")
            && resolve(l.linkage_get_word_byte_start, "linkage_get_word_byte_start")
            && resolve(l.parse_options_create, "parse_options_create")
            && resolve(l.parse_options_delete, "parse_options_delete")
            && resolve(l.parse_options_set_islands_ok, "parse_options_set_islands_ok")
            && resolve(l.parse_options_set_linkage_limit, "parse_options_set_linkage_limit")
            && resolve(l.parse_options_set_max_null_count, "parse_options_set_max_null_count")
            && resolve(l.parse_options_set_max_parse_time, "parse_options_set_max_parse_time")
            && resolve(l.parse_options_set_min_null_count, "parse_options_set_min_null_count")
            && resolve(l.parse_options_set_verbosity, "parse_options_set_verbosity")
            && resolve(l.sentence_create, "sentence_create")
            && resolve(l.sentence_delete, "sentence_delete")
            && resolve(l.sentence_length, "sentence_length")
            && resolve(l.sentence_parse, "sentence_parse")
            && resolve(l.sentence_split, "sentence_split");
        if (!l.loaded)
            fw::systemLog(QStringLiteral("Grammar checker: ") + QString::fromStdString(why));
        return l;
    }();
    return library;
}

// A parse that takes longer gives up: the user waits for every sentence in turn.
constexpr int maxParseSeconds = 3;
// The cap on the linkages a parse may keep; check reads just the one at index 0.
constexpr int maxLinkages = 50;

GrammarChecker::FaultHook &faultHook()
{
    static GrammarChecker::FaultHook hook;
    return hook;
}

// The library's notes and warnings would go to standard error; its errors are logged.
void libraryMessage(lg_errinfo *info, void *)
{
    // Lower severity numbers are graver in link-grammar, so this lets errors and worse through and
    // drops warnings and notes.
    if (info && info->severity <= lg_Error && info->text)
        fw::systemLog(
            QStringLiteral("Grammar checker: ") + QString::fromUtf8(info->text).trimmed());
}

// Owns the dictionary and the parse options. Either may be null after construction, so check tests
// both before it uses them.
struct English
{
    Dictionary dictionary = nullptr;
    Parse_Options options = nullptr;

    English()
    {
        // Without the library every check answers nothing; its opening has said why.
        if (!lg().loaded)
            return;
        // Set before the dictionary is read, so that errors met while reading it reach the log as
        // well.
        lg().lg_error_set_handler(libraryMessage, nullptr);
        // The library may set the program's character locale to its dictionary's own.
        const char *current = std::setlocale(LC_CTYPE, nullptr);
        // Copied because the text setlocale returns may be overwritten by the next setlocale call,
        // which reading the dictionary can make.
        const std::string saved = current ? current : "";
        dictionary = lg().dictionary_create_lang("en");
        if (!saved.empty())
            std::setlocale(LC_CTYPE, saved.c_str());
        options = lg().parse_options_create();
        if (options) {
            lg().parse_options_set_verbosity(options, 0);
            lg().parse_options_set_max_parse_time(options, maxParseSeconds);
            lg().parse_options_set_linkage_limit(options, maxLinkages);
            // Without islands, words that cannot be joined to the rest count as left out instead
            // of forming a separate linked group, and check relies on finding them unlinked.
            lg().parse_options_set_islands_ok(options, false);
        }
        if (!dictionary)
            fw::systemLog(QStringLiteral("Grammar checker: the English dictionary of link-grammar "
                                         "cannot be read"));
    }
    ~English()
    {
        // The tests for null also cover a library that did not load: both members are null then,
        // and the function pointers must not be called.
        if (options)
            lg().parse_options_delete(options);
        if (dictionary)
            lg().dictionary_delete(dictionary);
    }
    // A copy would delete the same dictionary and options a second time.
    English(const English &) = delete;
    English &operator=(const English &) = delete;
};

// Made at the first English check and kept for the run: reading the dictionary takes a while.
English &english()
{
    static English instance;
    return instance;
}

// unique_ptr calls a deleter just for a non-null pointer, and such a pointer can come only from a
// loaded library, so lg() needs no test here.
struct SentenceDeleter
{
    void operator()(Sentence_s *sentence) const { lg().sentence_delete(sentence); }
};
struct LinkageDeleter
{
    void operator()(Linkage_s *linkage) const { lg().linkage_delete(linkage); }
};

// UTF-16 length of the first bytes of a UTF-8 text.
qsizetype utf16Length(const QByteArray &utf8, int bytes)
{
    // Decodes the prefix and counts its units: the first 5 bytes of "Café" give 4, since "é" takes
    // two bytes but one UTF-16 unit. The cut must fall between characters, or the broken one is
    // decoded as a replacement character.
    return QString::fromUtf8(utf8.left(bytes)).size();
}

QString describe(const QString &words)
{
    return QStringLiteral("\u201C%1\u201D does not fit into the sentence.").arg(words);
}

}  // namespace

// Accepts "en" alone or followed by "_" or "-", in any letter case: "en_US" and "EN-gb" pass,
// "eng" and "" do not.
bool GrammarChecker::hasChecker(const QString &language)
{
    return language.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0
        || language.startsWith(QLatin1String("en_"), Qt::CaseInsensitive)
        || language.startsWith(QLatin1String("en-"), Qt::CaseInsensitive);
}

std::optional<std::vector<GrammarProblem>> GrammarChecker::check(
    const QString &sentence, const QString &language)
{
    // Asked before anything else, so a hook that returns true makes the check fail even for a
    // blank sentence or another language.
    if (faultHook() && faultHook()(sentence))
        return std::nullopt;
    std::vector<GrammarProblem> problems;
    // Returning before english() keeps blank text and other languages from loading the library.
    if (!hasChecker(language) || sentence.trimmed().isEmpty())
        return problems;
    English &parser = english();
    if (!parser.dictionary || !parser.options)
        return std::nullopt;

    // Kept in a variable for the whole check, because the word positions read later are byte
    // offsets into this text.
    const QByteArray utf8 = sentence.toUtf8();
    std::unique_ptr<Sentence_s, SentenceDeleter> parsed(
        lg().sentence_create(utf8.constData(), parser.dictionary));
    if (!parsed || lg().sentence_split(parsed.get(), parser.options) < 0)
        return std::nullopt;

    // A complete parse first: most sentences have one, and then there is nothing to report.
    lg().parse_options_set_min_null_count(parser.options, 0);
    // The options are shared between checks, and an earlier one may have left the wider range of
    // the second pass in them, so both limits are set again each time.
    lg().parse_options_set_max_null_count(parser.options, 0);
    int found = lg().sentence_parse(parsed.get(), parser.options);
    if (found < 0)
        return std::nullopt;
    if (found > 0)
        return problems;

    lg().parse_options_set_min_null_count(parser.options, 1);
    // The range runs from one word left out to all that the split produced. The library tries the
    // smaller counts first, so the linkage leaves out as few words as it can.
    lg().parse_options_set_max_null_count(parser.options, lg().sentence_length(parsed.get()));
    found = lg().sentence_parse(parsed.get(), parser.options);
    if (found < 0)
        return std::nullopt;
    if (found == 0) {
        // Not even a partial parse (it ran out of time): the whole sentence is the problem.
        problems.push_back({ 0, sentence.size(), describe(sentence.trimmed()) });
        return problems;
    }
    // Declared after parsed and therefore destroyed before it, as the linkage belongs to that
    // sentence.
    std::unique_ptr<Linkage_s, LinkageDeleter> linkage(
        lg().linkage_create(0, parsed.get(), parser.options));
    if (!linkage)
        return std::nullopt;

    const std::size_t words = lg().linkage_get_num_words(linkage.get());
    // A word counts as fitting when it is at either end of at least one link; those still false
    // after the loop were left out of the parse.
    std::vector<bool> linked(words, false);
    const std::size_t links = lg().linkage_get_num_links(linkage.get());
    for (std::size_t link = 0; link < links; ++link) {
        const std::size_t left = lg().linkage_get_link_lword(linkage.get(), link);
        const std::size_t right = lg().linkage_get_link_rword(linkage.get(), link);
        if (left < words)
            linked[left] = true;
        if (right < words)
            linked[right] = true;
    }
    // Words left out side by side are one problem ("the cats sits": "the cats").
    int runStart = -1;
    int runEnd = -1;
    const auto close = [&] {
        if (runStart < 0)
            return;
        // Turns the run's bytes into a UTF-16 range. In "é x y" with the last two words unlinked,
        // bytes 3 to 6 become units 2 to 5: a problem at 2 of length 3, quoting "x y".
        const qsizetype from = utf16Length(utf8, runStart);
        const qsizetype to = utf16Length(utf8, runEnd);
        if (to > from)
            problems.push_back({ from, to - from, describe(sentence.mid(from, to - from)) });
        runStart = runEnd = -1;
    };
    for (std::size_t word = 0; word < words; ++word) {
        if (linked[word]) {
            close();
            continue;
        }
        const int start = lg().linkage_get_word_byte_start(linkage.get(), word);
        const int end = lg().linkage_get_word_byte_end(linkage.get(), word);
        // A word without text of its own, such as the library's marks for the sentence's edges,
        // has no range to report. It is passed over without closing the run.
        if (start < 0 || end <= start || end > utf8.size())
            continue;
        if (runStart < 0)
            runStart = start;
        // Only the end moves as the run grows, so the blanks between its words are part of the
        // reported range.
        runEnd = end;
    }
    // A run that reaches the end of the sentence has no linked word after it to close it.
    close();
    return problems;
}

// An empty hook removes the one in place, since check tests it before calling.
void GrammarChecker::setFaultHook(FaultHook hook)
{
    faultHook() = std::move(hook);
}

}  // namespace macos
