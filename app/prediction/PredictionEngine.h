// The word prediction engine's queries and learning statements over the two open dictionary
// connections (the chosen one and the basic one), free of the main window, so the window's
// routines and the benchmark share them. Values reach SQL only as bound parameters; a typed
// word's "%" and "_" keep their LIKE meaning. Every statement is kept prepared per connection,
// as these run at every keystroke. Database failures raise fw::DatabaseException or
// fw::DatabaseIOError; callers decide what to log. Main thread only.
#pragma once

#include "core/LectavoMod.h"
#include "mainwindow/MapItem.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace fw {
class SQLiteDatabase;
}

namespace prediction {

using LectavoMod::CaseType;

// At most this many rows come from each dictionary for one query.
constexpr int kRowsPerQuery = 100;

// The LIKE patterns of a word being typed: the main one, then one for each phonetic rule that
// applies, in rule order.
struct Patterns
{
    QString main;
    std::vector<QString> alternatives;
};

// "*" between two parts stands for exactly one letter, "_" for any run; three or more parts
// keep only the first. The main pattern is in lower case; the alternatives are as typed but
// for the rule's replacement.
Patterns LikePatterns(const QString &typed, const std::vector<MapItem> &rules);
// How many characters a pattern fixes before its first wildcard ("%" or "_").
qsizetype FixedLength(const QString &pattern);

// The letter-case class of a word, as the main window's GetCaseTypeFromWord gives it.
CaseType CaseTypeOf(const QString &word);
// text adapted to the class: title case (each word's first letter capital), capitals, or as
// stored.
QString Recased(const QString &text, CaseType caseType);

// The options a suggestion query reads, each as its control says at that moment.
struct SuggestionOptions
{
    bool alphabetical = false;  // "List words alphabetically" shown and selected
    bool includeBasic = false;  // "Include basic dictionary" enabled and ticked
    bool leaveOutIgnored = false;  // "Show ignored words" shown and not ticked
};

// The suggestion query's statement for that many OR-ed patterns ("?1" on), reading columns.
// broad: a pattern fixes fewer than three characters, so the statement first finds the score
// of the last row offered (by likelihood only).
QString SuggestionQuery(
    std::size_t patterns, bool alphabetical, bool broad, const QString &columns);

// The texts of one dictionary's rows matching patterns, in the option's order, at most
// kRowsPerQuery. Short beginnings, which match thousands of rows, are answered from the best
// rows kept with the connection (SuggestionCache), the same rows in the same order.
std::vector<QString> MatchingWords(
    fw::SQLiteDatabase &db, const Patterns &patterns, bool alphabetical);

// The first match text after from in the order of the match texts' index, or nothing: the walk
// from one first character to the next (from: SuggestionCache::pastBeginning of the one before).
std::optional<QString> FirstMatchTextAfter(fw::SQLiteDatabase &db, const QString &from);

// Reads the rows of one dictionary that its connection keeps for the suggestions of short
// beginnings (see SuggestionCache), so that no keystroke waits for them; for a dictionary just
// opened.
void PrimeSuggestions(fw::SQLiteDatabase &db);
// The same read on a thread of its own (SuggestionCache::warm), so that db's thread never
// waits for it; false, with nothing started, where it cannot be (PrimeSuggestions then).
bool WarmSuggestions(fw::SQLiteDatabase &db);

// Appends rows to target re-cased to caseType, leaving out a row equal (ignoring case) to an
// entry of ignored when ignored is given.
void AppendSuggestions(std::vector<QString> &target, const std::vector<QString> &rows,
    CaseType caseType, const std::vector<QString> *ignored);

// Appends each entry of extra that target does not hold yet (ignoring case, target as it
// grows).
void MergeWithoutDuplicates(std::vector<QString> &target, const std::vector<QString> &extra);

// Which dictionary's query failed.
enum class QueryFailure { None, Chosen, Basic };

struct SuggestOutcome
{
    QueryFailure failure = QueryFailure::None;
    QString message;  // the database's message
};

// The suggestions for a word being typed: list and basicList are emptied, the chosen
// dictionary's rows go into list, the basic dictionary's (when included) into basicList and
// are merged into list. A failed query ends the work there and says which. An absent chosen
// dictionary, or an absent basic one that is included, raises fw::NilObjectError.
SuggestOutcome Suggest(fw::SQLiteDatabase *chosen, fw::SQLiteDatabase *basic, const QString &typed,
    CaseType caseType, const std::vector<MapItem> &rules, const SuggestionOptions &options,
    const std::vector<QString> &ignored, std::vector<QString> &list,
    std::vector<QString> &basicList);

// The words that followed prevWord (already cleaned and in lower case) in one dictionary,
// best score first, ties alphabetical, at most kRowsPerQuery.
std::vector<QString> NextWords(fw::SQLiteDatabase &db, const QString &prevWord);

// The case-insensitive homophones of a word: the pieces of related, split at commas, with
// blanks at their ends removed and empty pieces left out.
std::vector<QString> HomophonePieces(const QString &related);

// Learning. A word is looked up, raised and added under one key, the word as it is learned,
// so a name learned with its capital is found again; a pair likewise. A score is a use count,
// whole for what the user added; a shipped one may hold a fraction that keeps the shipped
// words' order, and a use adds 1 to it.
std::optional<double> WordScore(fw::SQLiteDatabase &db, const QString &word);
void SetWordScore(fw::SQLiteDatabase &db, const QString &word, double score);
// Adds word as the user's own with score 1; an existing row is left as it is.
void InsertWord(fw::SQLiteDatabase &db, const QString &word);
std::optional<double> PairScore(
    fw::SQLiteDatabase &db, const QString &prevWord, const QString &nextWord);
void SetPairScore(
    fw::SQLiteDatabase &db, const QString &prevWord, const QString &nextWord, double score);
void InsertPair(fw::SQLiteDatabase &db, const QString &prevWord, const QString &nextWord);

// Which kinds of learning apply to one finished word.
struct LearningOptions
{
    bool frequency = false;  // raise a known word's or pair's score
    bool newWords = false;  // add a word no dictionary holds
    bool wordOrder = false;  // learn pairs of consecutive words
    bool addOnlyCorrect = false;  // add only words found spelt correctly
    bool includeBasic = false;
};

// What happened to a word or pair; for the interval commit and the tests.
enum class Learned { Nothing, RaisedChosen, RaisedBasic, Added };

// The numbers of the learning's statements, for their failure lines.
enum LearningStatement {
    kWordLookupChosen = 1,
    kWordLookupBasic,
    kWordUpdateChosen,
    kWordUpdateBasic,
    kPairLookupChosen,
    kPairLookupBasic,
    kPairUpdateChosen,
    kPairUpdateBasic,
};

// Called with the statement's number and the database's message when one fails; the learning
// goes on (a failed lookup finds nothing, a failed update leaves the row).
using StatementFailed = std::function<void(int statement, const QString &message)>;

// Learns word (not empty): raises it where a dictionary holds it, chosen first, else adds it
// through add. spelledOk: the spell check accepted it. basic may be null when not included.
Learned LearnWord(fw::SQLiteDatabase &chosen, fw::SQLiteDatabase *basic, const QString &word,
    bool spelledOk, const LearningOptions &options, const StatementFailed &failed,
    const std::function<void(const QString &)> &add);

// Learns the pair prevWord → word the same way, adding through add(prevWord, word).
Learned LearnPair(fw::SQLiteDatabase &chosen, fw::SQLiteDatabase *basic, const QString &prevWord,
    const QString &word, bool spelledOk, const LearningOptions &options,
    const StatementFailed &failed,
    const std::function<void(const QString &, const QString &)> &add);

}  // namespace prediction
