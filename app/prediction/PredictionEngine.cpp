// The engine's queries and learning statements. The suggestion query OR-s all patterns into
// one statement per dictionary, so a keystroke costs one query per dictionary however many
// phonetic rules apply; the statement text depends only on how many patterns there are and on
// the order, so the kept statements stay few.
#include "prediction/PredictionEngine.h"

#include "platform/framework/Error.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Text.h"
#include "prediction/SuggestionCache.h"
#include "reading/SegmentationText.h"

#include <QSet>

#include <sqlite3.h>

namespace prediction {

namespace {

// The text a phonetic rule gives for t, or nothing when it does not apply.
std::optional<QString> applied(const MapItem &rule, const QString &t)
{
    // The prefix test ignores case, and an empty lookup has length 0, so it matches any t and puts
    // mapsTo in front of it.
    const qsizetype n = rule.lookup.size();
    if (t.size() < n || QStringView(t).left(n).compare(rule.lookup, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Only the prefix is replaced and the rest keeps its typed case: with lookup "f" and mapsTo
    // "ph", "Fone" becomes "phone".
    return rule.mapsTo + QStringView(t).mid(n);
}

// A pattern that fixes fewer characters matches thousands of rows.
constexpr qsizetype kBroadPattern = 3;

}  // namespace

// Builds only the statement's text; the patterns are bound later by number. Because ?1, ?2 and so
// on are numbered, the broad form can repeat the whole condition in its inner query and still take
// each value once. columns goes into the text as it stands, so it must be column names, never
// typed text.
QString SuggestionQuery(std::size_t patterns, bool alphabetical, bool broad, const QString &columns)
{
    // The first pattern is written unconditionally, so a count of 0 gives the same text as 1 and
    // still expects one value.
    QString where = QStringLiteral("matchText LIKE ?1");
    for (std::size_t i = 2; i <= patterns; ++i)
        where += QStringLiteral(" OR matchText LIKE ?%1").arg(i);
    // In alphabetical order the score decides nothing about which rows come first, so broad is
    // ignored there. In the broad form below, the inner query skips 99 rows and reads the 100th
    // best score; if only 60 rows match it yields NULL, and coalesce puts the smallest 64-bit
    // integer in its place so that all 60 pass. Its OR list needs the parentheses, since AND binds
    // tighter than OR. Rows tied with the 100th score all pass too, so the outer sort by text
    // settles ties as in the plain form.
    if (alphabetical || !broad) {
        return QStringLiteral("SELECT %4 FROM tbl_Prediction WHERE %1 ORDER BY %2 LIMIT %3")
            .arg(where,
                alphabetical ? QStringLiteral("text ASC, score DESC")
                             : QStringLiteral("score DESC, text ASC"))
            .arg(kRowsPerQuery)
            .arg(columns);
    }
    // A broad pattern by likelihood: the score of the last row offered is found first from the
    // index of matchText and score alone, and only rows that reach it are read from the table
    // and sorted. For a narrow one the second pass costs more than it saves.
    return QStringLiteral("SELECT %4 FROM tbl_Prediction WHERE (%1) AND score >= coalesce(("
                          "SELECT score FROM tbl_Prediction WHERE %1 ORDER BY score DESC LIMIT 1 "
                          "OFFSET %3), -9223372036854775807 - 1) ORDER BY score DESC, text ASC "
                          "LIMIT %2")
        .arg(where)
        .arg(kRowsPerQuery)
        .arg(kRowsPerQuery - 1)
        .arg(columns);
}

// "ca%" gives 2, "c_t%" gives 1 and "%" gives 0.
qsizetype FixedLength(const QString &pattern)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) == u'%' || pattern.at(i) == u'_')
            return i;
    }
    return pattern.size();
}

// Splits typed at its wildcard, translates that wildcard to its LIKE counterpart and tries the
// phonetic rules on the part before it. An empty typed text gives the main pattern "%", which
// matches every non-null match text.
Patterns LikePatterns(const QString &typed, const std::vector<MapItem> &rules)
{
    Patterns out;
    QString t = typed;  // the text the rules are tried on
    QString before;  // what follows t' in an alternative
    const bool star = typed.contains(u'*');
    const bool underscore = typed.contains(u'_');
    // "*" takes precedence when both occur. A "_" then stays inside its part and keeps the LIKE
    // meaning of one character: "a*b_c" becomes "a_b_c%".
    if (!star && !underscore) {
        out.main = typed.toLower() + u'%';
        before = QStringLiteral("%");
    } else {
        const QStringList parts
            = fw::split(typed, star ? QStringLiteral("*") : QStringLiteral("_"));
        t = parts.at(0);
        // The two wildcards change places on the way to LIKE: "c*t" becomes "c_t%" and "c_t"
        // becomes "c%t%". before carries the same tail, so the alternatives keep the wildcard and
        // what follows it.
        if (parts.size() == 2) {
            const QString join = star ? QStringLiteral("_") : QStringLiteral("%");
            out.main = parts.at(0).toLower() + join + parts.at(1).toLower() + u'%';
            before = join + parts.at(1) + u'%';
        } else {
            // "a*b*c" is searched as plain "a%", and the rules see only "a".
            out.main = parts.at(0).toLower() + u'%';
            before = QStringLiteral("%");
        }
    }
    // Each rule is tried on the same t, so rules do not build on one another. With "f" mapped to
    // "ph", "fo*e" adds "pho_e%" beside the main "fo_e%".
    for (const MapItem &rule : rules) {
        if (const std::optional<QString> alt = applied(rule, t))
            out.alternatives.push_back(*alt + before);
    }
    return out;
}

// The order of the tests matters: text without letters, such as "123", equals both its lower and
// upper form and has to come out as LowerCase.
CaseType CaseTypeOf(const QString &word)
{
    if (word.isEmpty() || word == word.toLower())
        return CaseType::LowerCase;
    // A single capital such as "I" may be the start of a capitalised word, so it counts as title
    // case; otherwise its suggestions would all be in capitals.
    if (word == word.toUpper())
        return segmentation::isOneCharacter(word) ? CaseType::TitleCase : CaseType::UpperCase;
    if (word == fw::titleCase(word))
        return CaseType::TitleCase;
    // Mixed forms such as "iPhone" end here, which makes Recased leave suggestions as stored.
    return CaseType::LowerCase;
}

// LowerCase does not lower anything: a stored "Paris" keeps its capital even when "par" was typed.
QString Recased(const QString &text, CaseType caseType)
{
    switch (caseType) {
    case CaseType::TitleCase:
        return fw::titleCase(text);
    case CaseType::UpperCase:
        return text.toUpper();
    case CaseType::LowerCase:
        break;
    }
    return text;
}

// Tries the rows held by SuggestionCache first and runs SQL only when the cache returns nothing.
// SuggestionCache::answers decides which of its two look-ups is asked; when words has no answer,
// wildcardWords is not tried as well.
std::vector<QString> MatchingWords(
    fw::SQLiteDatabase &db, const Patterns &patterns, bool alphabetical)
{
    if (SuggestionCache::answers(patterns)) {
        if (std::optional<std::vector<QString>> held
            = SuggestionCache::of(db).words(db, patterns, alphabetical))
            return std::move(*held);
    } else if (std::optional<std::vector<QString>> held
        = SuggestionCache::of(db).wildcardWords(db, patterns, alphabetical)) {
        return std::move(*held);
    }
    // The order here is the parameter order: main is bound to ?1 and the alternatives follow from
    // ?2. SuggestionQuery gets the size of this same list, so placeholders and values agree in
    // number.
    fw::SQLValues values;
    values.reserve(1 + patterns.alternatives.size());
    values.emplace_back(patterns.main);
    for (const QString &p : patterns.alternatives)
        values.emplace_back(p);
    std::vector<QString> rows;
    rows.reserve(kRowsPerQuery);
    // One short pattern is enough to make the whole OR broad: "pho%" fixes three characters, but
    // an alternative "fo%" fixes two and switches the statement.
    bool broad = FixedLength(patterns.main) < kBroadPattern;
    for (const QString &p : patterns.alternatives)
        broad = broad || FixedLength(p) < kBroadPattern;
    db.SelectEach(SuggestionQuery(values.size(), alphabetical, broad, QStringLiteral("text")),
        values, [&](sqlite3_stmt *row) {
            rows.push_back(fw::SQLiteDatabase::TextColumn(row, 0));
            return true;
        });
    return rows;
}

// The connection reads its file into its own bounded cache, without a mapping: the look-ups of
// a keystroke (a word's next words, which lie together, and the learning's rows) read a few
// pages, and a mapping kept every page it had touched resident in the program, each with the
// neighbours the system maps in beside it (10 MB after a paragraph typed).
void PrimeSuggestions(fw::SQLiteDatabase &db)
{
    SuggestionCache::of(db).prime(db);
}

std::optional<QString> FirstMatchTextAfter(fw::SQLiteDatabase &db, const QString &from)
{
    return SuggestionCache::firstMatchTextAfter(db, from);
}

bool WarmSuggestions(fw::SQLiteDatabase &db)
{
    return SuggestionCache::of(db).warm(db);
}

// Adds to target without emptying it and without looking for duplicates. The ignore test uses the
// row as stored, before re-casing, and a null ignored turns it off.
void AppendSuggestions(std::vector<QString> &target, const std::vector<QString> &rows,
    CaseType caseType, const std::vector<QString> *ignored)
{
    for (const QString &r : rows) {
        bool leftOut = false;
        if (ignored) {
            for (const QString &e : *ignored) {
                if (r.compare(e, Qt::CaseInsensitive) == 0) {
                    leftOut = true;
                    break;
                }
            }
        }
        if (!leftOut)
            target.push_back(Recased(r, caseType));
    }
}

// Entries already in target keep their place and their spelling: merging "the", "then" and "Then"
// into a list holding "The" gives "The", "then". Duplicates that target held beforehand stay.
void MergeWithoutDuplicates(std::vector<QString> &target, const std::vector<QString> &extra)
{
    QSet<QString> held;
    held.reserve(static_cast<qsizetype>(target.size() + extra.size()));
    for (const QString &t : target)
        held.insert(t.toCaseFolded());
    for (const QString &e : extra) {
        QString key = e.toCaseFolded();
        if (held.contains(key))
            continue;
        // Recording the key as well as appending the entry is what catches repeats within extra
        // itself.
        held.insert(std::move(key));
        target.push_back(e);
    }
}

// Builds the patterns once and runs them on the chosen dictionary, then on the basic one. Both
// lists are emptied before anything can fail, so old suggestions do not survive an error. If the
// basic query fails or basic is null, list already holds the chosen dictionary's rows.
SuggestOutcome Suggest(fw::SQLiteDatabase *chosen, fw::SQLiteDatabase *basic, const QString &typed,
    CaseType caseType, const std::vector<MapItem> &rules, const SuggestionOptions &options,
    const std::vector<QString> &ignored, std::vector<QString> &list,
    std::vector<QString> &basicList)
{
    list.clear();
    basicList.clear();
    const Patterns patterns = LikePatterns(typed, rules);
    const std::vector<QString> *ignore = options.leaveOutIgnored ? &ignored : nullptr;
    // One dictionary's rows into target; the database's message when its query failed.
    const auto query
        = [&](fw::SQLiteDatabase &db, std::vector<QString> &target) -> std::optional<QString> {
        // MatchingWords finishes before AppendSuggestions starts, so a failed query adds no
        // partial rows. Only the two database exceptions become a message; others pass to the
        // caller.
        try {
            AppendSuggestions(
                target, MatchingWords(db, patterns, options.alphabetical), caseType, ignore);
        } catch (const fw::DatabaseException &e) {
            return e.message();
        } catch (const fw::DatabaseIOError &e) {
            return e.message();
        }
        return std::nullopt;
    };
    if (!chosen)
        throw fw::NilObjectError(QStringLiteral("No prediction dictionary is open"));
    if (const auto failed = query(*chosen, list))
        return { QueryFailure::Chosen, *failed };
    if (!options.includeBasic)
        return {};
    if (!basic)
        throw fw::NilObjectError(QStringLiteral("The basic prediction dictionary is not open"));
    if (const auto failed = query(*basic, basicList))
        return { QueryFailure::Basic, *failed };
    // The basic rows go behind the chosen ones and nothing is sorted again, so the order holds
    // within each dictionary's share, and list can reach 200 entries. basicList keeps its rows,
    // including those left out here as duplicates.
    MergeWithoutDuplicates(list, basicList);
    return {};
}

// The word is the second column, hence index 1 below. The limit is a constant, so the statement
// text is the same for every prevWord.
std::vector<QString> NextWords(fw::SQLiteDatabase &db, const QString &prevWord)
{
    std::vector<QString> words;
    db.SelectEach(QStringLiteral("SELECT score, nextWord FROM tbl_NextWord WHERE prevWord = ? "
                                 "ORDER BY score DESC, nextWord ASC LIMIT %1")
                      .arg(kRowsPerQuery),
        { prevWord }, [&](sqlite3_stmt *row) {
            words.push_back(fw::SQLiteDatabase::TextColumn(row, 1));
            return true;
        });
    return words;
}

// "their, there,," gives "their" and "there".
std::vector<QString> HomophonePieces(const QString &related)
{
    std::vector<QString> pieces;
    for (const QString &piece : fw::split(related, QStringLiteral(","))) {
        QString p = fw::trim(piece);
        if (!p.isEmpty())
            pieces.push_back(std::move(p));
    }
    return pieces;
}

namespace {

// Tells a missing row from a zero score: no row leaves the optional empty, while a row whose score
// is NULL reads as 0.0.
std::optional<double> firstScore(
    fw::SQLiteDatabase &db, const QString &sql, const fw::SQLValues &values)
{
    std::optional<double> score;
    db.SelectEach(sql, values, [&](sqlite3_stmt *row) {
        score = sqlite3_column_double(row, 0);
        return false;
    });
    return score;
}

// The lookup's score, or nothing when it failed (reported) or found no row.
std::optional<double> lookedUp(const StatementFailed &failed, int statement,
    const std::function<std::optional<double>()> &lookup)
{
    // To the caller a failed lookup looks the same as an absent row, so learning can go on to the
    // basic dictionary or to adding.
    try {
        return lookup();
    } catch (const fw::DatabaseException &e) {
        // failed may be an empty function, and calling one would throw, hence the test before each
        // report.
        if (failed)
            failed(statement, e.message());
    } catch (const fw::DatabaseIOError &e) {
        if (failed)
            failed(statement, e.message());
    }
    return std::nullopt;
}

// True means the statement ran without a database error, not that a row changed.
bool updated(const StatementFailed &failed, int statement, const std::function<void()> &update)
{
    try {
        update();
        return true;
    } catch (const fw::DatabaseException &e) {
        if (failed)
            failed(statement, e.message());
    } catch (const fw::DatabaseIOError &e) {
        if (failed)
            failed(statement, e.message());
    }
    return false;
}

}  // namespace

// Both columns must equal word, so a row whose matchText differs from its text is not found.
// SetWordScore uses the same key and InsertWord writes it; the three have to change together.
std::optional<double> WordScore(fw::SQLiteDatabase &db, const QString &word)
{
    return firstScore(db,
        QStringLiteral("SELECT score FROM tbl_Prediction WHERE text = ? AND matchText = ?"),
        { word, word });
}

// Stores score as given instead of adding to it; LearnWord works out the new value from its
// earlier lookup. Without a matching row nothing is changed or inserted.
void SetWordScore(fw::SQLiteDatabase &db, const QString &word, double score)
{
    db.ExecuteKept(
        QStringLiteral("UPDATE tbl_Prediction SET score = ? WHERE text = ? AND matchText = ?"),
        { score, word, word });
}

// The starting score of 1 is the first use, so the next LearnWord with frequency on raises it to
// 2.
void InsertWord(fw::SQLiteDatabase &db, const QString &word)
{
    db.ExecuteKept(QStringLiteral("INSERT OR IGNORE INTO tbl_Prediction (text, matchText, "
                                  "pronounce, score, userWord) VALUES (?, ?, '', 1, 1)"),
        { word, word });
}

std::optional<double> PairScore(
    fw::SQLiteDatabase &db, const QString &prevWord, const QString &nextWord)
{
    return firstScore(db,
        QStringLiteral("SELECT score FROM tbl_NextWord WHERE prevWord = ? AND nextWord = ?"),
        { prevWord, nextWord });
}

void SetPairScore(
    fw::SQLiteDatabase &db, const QString &prevWord, const QString &nextWord, double score)
{
    db.ExecuteKept(
        QStringLiteral("UPDATE tbl_NextWord SET score = ? WHERE prevWord = ? AND nextWord = ?"),
        { score, prevWord, nextWord });
}

void InsertPair(fw::SQLiteDatabase &db, const QString &prevWord, const QString &nextWord)
{
    db.ExecuteKept(QStringLiteral("INSERT OR IGNORE INTO tbl_NextWord (prevWord, nextWord, "
                                  "score) VALUES (?, ?, 1)"),
        { prevWord, nextWord });
}

// Looks the word up in both dictionaries before changing anything, then raises it in one of them
// at most or hands it to add. A null basic with includeBasic set therefore throws before any
// update.
Learned LearnWord(fw::SQLiteDatabase &chosen, fw::SQLiteDatabase *basic, const QString &word,
    bool spelledOk, const LearningOptions &options, const StatementFailed &failed,
    const std::function<void(const QString &)> &add)
{
    const std::optional<double> inChosen = lookedUp(failed, kWordLookupChosen, [&] {
        return WordScore(chosen, word);
    });
    std::optional<double> inBasic;
    if (options.includeBasic) {
        if (!basic)
            throw fw::NilObjectError(QStringLiteral("The basic prediction dictionary is not open"));
        inBasic = lookedUp(failed, kWordLookupBasic, [&] {
            return WordScore(*basic, word);
        });
    }
    // A word found here ends the search even when frequency is off or the update fails: it is
    // neither raised in the basic dictionary nor added a second time.
    if (inChosen) {
        if (options.frequency && updated(failed, kWordUpdateChosen, [&] {
                SetWordScore(chosen, word, *inChosen + 1);
            }))
            return Learned::RaisedChosen;
        return Learned::Nothing;
    }
    // inBasic can hold a value only after the null check above has passed, so basic can be
    // dereferenced here. A score of 3.4 becomes 4.4, keeping its fraction.
    if (inBasic) {
        if (options.frequency && updated(failed, kWordUpdateBasic, [&] {
                SetWordScore(*basic, word, *inBasic + 1);
            }))
            return Learned::RaisedBasic;
        return Learned::Nothing;
    }
    // With addOnlyCorrect off, a misspelt word is added too; with it on, spelledOk decides. add
    // runs outside the error handling of lookedUp and updated, so what it throws reaches the
    // caller.
    if (options.newWords && (!options.addOnlyCorrect || spelledOk)) {
        add(word);
        return Learned::Added;
    }
    return Learned::Nothing;
}

// Follows the steps of LearnWord with the pair as the key. It does not read options.wordOrder, so
// a caller that honours that option has to test it before calling.
Learned LearnPair(fw::SQLiteDatabase &chosen, fw::SQLiteDatabase *basic, const QString &prevWord,
    const QString &word, bool spelledOk, const LearningOptions &options,
    const StatementFailed &failed, const std::function<void(const QString &, const QString &)> &add)
{
    const std::optional<double> inChosen = lookedUp(failed, kPairLookupChosen, [&] {
        return PairScore(chosen, prevWord, word);
    });
    std::optional<double> inBasic;
    if (options.includeBasic) {
        if (!basic)
            throw fw::NilObjectError(QStringLiteral("The basic prediction dictionary is not open"));
        inBasic = lookedUp(failed, kPairLookupBasic, [&] {
            return PairScore(*basic, prevWord, word);
        });
    }
    if (inChosen) {
        if (options.frequency && updated(failed, kPairUpdateChosen, [&] {
                SetPairScore(chosen, prevWord, word, *inChosen + 1);
            }))
            return Learned::RaisedChosen;
        return Learned::Nothing;
    }
    if (inBasic) {
        if (options.frequency && updated(failed, kPairUpdateBasic, [&] {
                SetPairScore(*basic, prevWord, word, *inBasic + 1);
            }))
            return Learned::RaisedBasic;
        return Learned::Nothing;
    }
    // Unlike LearnWord this does not ask for newWords: an unknown pair is added even when new
    // words are not being learned.
    if (!options.addOnlyCorrect || spelledOk) {
        add(prevWord, word);
        return Learned::Added;
    }
    return Learned::Nothing;
}

}  // namespace prediction
