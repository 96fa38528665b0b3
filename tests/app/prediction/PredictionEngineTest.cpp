// The engine's core over small dictionaries of the program's schema: the LIKE patterns of a
// typed word with its phonetic alternatives, the suggestion queries (order, limit, letter case,
// passed-over words, the basic dictionary's merge, a failing query), the next words, the
// homophone pieces, and the learning statements read back row by row.
#include "prediction/PredictionEngine.h"

#include "app/prediction/PredictionDictionaryFixture.h"
#include "core/GlobalMod.h"
#include "mainwindow/SettingsLoadingRules.h"
#include "platform/framework/SQLiteDatabase.h"
#include "prediction/SuggestionCache.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <optional>

namespace {

using namespace prediction;
using predicttest::PredictionDictionaryTest;
using predicttest::residentKbOf;

std::vector<QString> texts(std::initializer_list<const char *> list)
{
    std::vector<QString> out;
    for (const char *t : list)
        out.push_back(QString::fromUtf8(t));
    return out;
}

// --- Patterns -------------------------------------------------------------------------------

struct PatternCase
{
    const char *typed;
    const char *main;
    std::vector<QString> alternatives;
};

TEST(PredictionPatterns, WordsBecomeTheirLikePatterns)
{
    const std::vector<MapItem> rules { { "ph", "f" }, { "c", "k" }, { "stj", "sj" } };
    const PatternCase cases[] = {
        { "hou", "hou%", {} },
        { "HoU", "hou%", {} },
        { "h*se", "h_se%", {} },
        { "h_se", "h%se%", {} },
        { "h*u*e", "h%", {} },
        { "h_u_e", "h%", {} },
        { "*ouse", "_ouse%", {} },
        { "hou*", "hou_%", {} },
        { "hou_", "hou%%", {} },
        // An underscore inside a word split at its asterisks stays, matching one letter.
        { "h*u_e", "h_u_e%", {} },
        { "Pho", "pho%", texts({ "fo%" }) },
        { "PHOTO", "photo%", texts({ "fOTO%" }) },
        { "Ph*TO", "ph_to%", texts({ "f_TO%" }) },
        { "ph_X", "ph%x%", texts({ "f%X%" }) },
        { "ph*o*o", "ph%", texts({ "f%" }) },
        { "Cat", "cat%", texts({ "kat%" }) },
        // A rule longer than the text does not apply.
        { "st", "st%", {} },
        { "Stjärna", "stjärna%", texts({ "sjärna%" }) },
        // A "%" typed keeps its LIKE meaning.
        { "a%b", "a%b%", {} },
    };
    for (const PatternCase &c : cases) {
        const Patterns p = LikePatterns(QString::fromUtf8(c.typed), rules);
        EXPECT_EQ(p.main, QString::fromUtf8(c.main)) << c.typed;
        EXPECT_EQ(p.alternatives, c.alternatives) << c.typed;
    }
}

TEST(PredictionPatterns, EveryApplyingRuleGivesOneAlternativeInRuleOrder)
{
    const std::vector<MapItem> rules { { "k", "c" }, { "kn", "n" }, { "K", "ck" } };
    const Patterns p = LikePatterns(QStringLiteral("knee"), rules);
    EXPECT_EQ(p.alternatives, texts({ "cnee%", "nee%", "cknee%" }));
    EXPECT_TRUE(LikePatterns(QStringLiteral("knee"), {}).alternatives.empty());
}

TEST(PredictionPatterns, LetterCaseClassesAndRecasing)
{
    const std::pair<const char *, CaseType> classes[] = {
        { "", CaseType::LowerCase },
        { "hou", CaseType::LowerCase },
        { "hOu", CaseType::LowerCase },
        { "Hou", CaseType::TitleCase },
        { "H", CaseType::TitleCase },
        { "HOU", CaseType::UpperCase },
        { "H*U", CaseType::UpperCase },
    };
    for (const auto &[word, type] : classes)
        EXPECT_EQ(CaseTypeOf(QString::fromUtf8(word)), type) << word;
    EXPECT_EQ(Recased(QStringLiteral("new york"), CaseType::TitleCase), QStringLiteral("New York"));
    EXPECT_EQ(Recased(QStringLiteral("iPhone"), CaseType::TitleCase), QStringLiteral("Iphone"));
    EXPECT_EQ(Recased(QStringLiteral("photo"), CaseType::UpperCase), QStringLiteral("PHOTO"));
    EXPECT_EQ(Recased(QStringLiteral("iPhone"), CaseType::LowerCase), QStringLiteral("iPhone"));
}

TEST(PredictionPatterns, HomophonePiecesAreTrimmedAndNeverEmpty)
{
    EXPECT_EQ(HomophonePieces(QStringLiteral("too,two")), texts({ "too", "two" }));
    EXPECT_EQ(HomophonePieces(QStringLiteral("too, two")), texts({ "too", "two" }));
    EXPECT_EQ(HomophonePieces(QStringLiteral(" too ,, two,")), texts({ "too", "two" }));
    EXPECT_TRUE(HomophonePieces(QString()).empty());
}

TEST(PredictionPatterns, MergeDropsCaseVariantsOfHeldAndEarlierEntries)
{
    std::vector<QString> list = texts({ "Then", "the" });
    MergeWithoutDuplicates(list, texts({ "then", "They", "THEY", "The" }));
    EXPECT_EQ(list, texts({ "Then", "the", "They" }));
}

// --- Over dictionaries ----------------------------------------------------------------------

class PredictionEngineTest : public PredictionDictionaryTest
{
protected:
    struct Row
    {
        const char *text;
        const char *matchText;
        int score;
    };
    struct Pair
    {
        const char *prev;
        const char *next;
        int score;
    };

    // A dictionary file holding rows and pairs, opened as the program opens one: inside a
    // transaction of its own.
    std::shared_ptr<fw::SQLiteDatabase> dictionary(
        const char *name, const std::vector<Row> &rows, const std::vector<Pair> &pairs = {})
    {
        const QString file = profile(QStringLiteral("Prediction/%1.db").arg(name));
        makeDictionary(file, {});
        auto db = std::make_shared<fw::SQLiteDatabase>();
        db->setDatabaseFile(fw::FolderItem(file));
        db->Connect();
        for (const Row &r : rows) {
            db->ExecuteSQL(QStringLiteral("INSERT INTO tbl_Prediction (text, matchText, "
                                          "pronounce, score) VALUES (?, ?, '', ?)"),
                { r.text, r.matchText, r.score });
        }
        for (const Pair &p : pairs) {
            db->ExecuteSQL(QStringLiteral("INSERT INTO tbl_NextWord VALUES (?, ?, ?)"),
                { p.prev, p.next, p.score });
        }
        db->BeginTransaction();
        return db;
    }
    static std::optional<std::int64_t> score(
        fw::SQLiteDatabase &db, const char *text, const char *matchText)
    {
        auto rows = db.SelectSQL(
            QStringLiteral("SELECT score FROM tbl_Prediction WHERE text = ? AND matchText = ?"),
            { text, matchText });
        if (rows.AfterLastRow())
            return std::nullopt;
        return rows.ColumnAt(0).IntegerValue();
    }
    static std::optional<std::int64_t> pairScore(
        fw::SQLiteDatabase &db, const char *prev, const char *next)
    {
        auto rows = db.SelectSQL(
            QStringLiteral("SELECT score FROM tbl_NextWord WHERE prevWord = ? AND nextWord = ? "
                           "COLLATE BINARY"),
            { prev, next });
        if (rows.AfterLastRow())
            return std::nullopt;
        return rows.ColumnAt(0).IntegerValue();
    }
    static std::int64_t count(fw::SQLiteDatabase &db, const char *table)
    {
        auto rows = db.SelectSQL(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        return rows.ColumnAt(0).IntegerValue();
    }
    std::vector<QString> suggest(fw::SQLiteDatabase *chosen, fw::SQLiteDatabase *basic,
        const char *typed, const SuggestionOptions &options = {},
        const std::vector<QString> &ignored = {}, const std::vector<MapItem> &rules = {})
    {
        std::vector<QString> list { QStringLiteral("stale") };
        basicList = { QStringLiteral("stale") };
        const QString w = QString::fromUtf8(typed);
        outcome
            = Suggest(chosen, basic, w, CaseTypeOf(w), rules, options, ignored, list, basicList);
        return list;
    }

    std::vector<QString> basicList;
    SuggestOutcome outcome;
};

TEST_F(PredictionEngineTest, SuggestionsComeBestFirstOrAlphabetically)
{
    auto db = dictionary("Words",
        { { "house", "house", 3 }, { "hour", "hour", 7 }, { "hot", "hot", 3 },
            { "home", "home", 1 }, { "cat", "cat", 9 } });
    EXPECT_EQ(suggest(db.get(), nullptr, "ho"), texts({ "hour", "hot", "house", "home" }));
    SuggestionOptions alphabetical;
    alphabetical.alphabetical = true;
    EXPECT_EQ(
        suggest(db.get(), nullptr, "ho", alphabetical), texts({ "home", "hot", "hour", "house" }));
    EXPECT_EQ(outcome.failure, QueryFailure::None);
    EXPECT_TRUE(basicList.empty());
}

TEST_F(PredictionEngineTest, WildcardsAndPhoneticAlternativesFindTheirWords)
{
    auto db = dictionary("Words",
        { { "horse", "horse", 5 }, { "house", "house", 4 }, { "hose", "hose", 3 },
            { "photo", "photo", 2 }, { "fox", "fox", 1 }, { "phantom", "phantom", 6 } });
    EXPECT_EQ(suggest(db.get(), nullptr, "h*se"), texts({ "hose" }));
    EXPECT_EQ(suggest(db.get(), nullptr, "h_se"), texts({ "horse", "house", "hose" }));
    const std::vector<MapItem> rules { { "ph", "f" } };
    // The worked case: "Pho" offers the title-cased rows of both patterns, in one query.
    EXPECT_EQ(suggest(db.get(), nullptr, "Pho", {}, {}, rules), texts({ "Photo", "Fox" }));
    EXPECT_EQ(
        suggest(db.get(), nullptr, "PH", {}, {}, rules), texts({ "PHANTOM", "PHOTO", "FOX" }));
}

TEST_F(PredictionEngineTest, RowsAreRecasedToTheTypedWordAndCaseVariantsKept)
{
    auto db = dictionary("Words",
        { { "london", "london", 2 }, { "London", "london", 1 }, { "iPhone", "iphone", 1 } });
    EXPECT_EQ(suggest(db.get(), nullptr, "lo"), texts({ "london", "London" }));
    EXPECT_EQ(suggest(db.get(), nullptr, "Lo"), texts({ "London", "London" }));
    EXPECT_EQ(suggest(db.get(), nullptr, "LON"), texts({ "LONDON", "LONDON" }));
    EXPECT_EQ(suggest(db.get(), nullptr, "ip"), texts({ "iPhone" }));
}

TEST_F(PredictionEngineTest, AtMostAHundredRowsFromEachDictionary)
{
    std::vector<Row> rows;
    std::vector<QByteArray> names;
    names.reserve(150);
    for (int i = 0; i < 150; ++i)
        names.push_back(QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0')).toUtf8());
    for (int i = 0; i < 150; ++i)
        rows.push_back({ names[std::size_t(i)].constData(), names[std::size_t(i)].constData(), i });
    auto db = dictionary("Many", rows);
    const std::vector<QString> list = suggest(db.get(), nullptr, "w");
    ASSERT_EQ(list.size(), std::size_t(kRowsPerQuery));
    EXPECT_EQ(list.front(), QStringLiteral("w149"));
    EXPECT_EQ(list.back(), QStringLiteral("w050"));
}

TEST_F(PredictionEngineTest, ShortAndLongWordsGetTheRowsOfThePlainQuery)
{
    // Many rows with few scores, so ties fall at the hundredth row: the quicker statement of a
    // short word must offer exactly the rows, in the order, of the plain one.
    std::vector<QByteArray> names;
    std::vector<Row> rows;
    const char *starts[] = { "sa", "sb", "st", "str", "stre", "t" };
    for (const char *start : starts) {
        for (int i = 0; i < 80; ++i)
            names.push_back(QByteArray(start) + QByteArray::number(i * 7 % 80));
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        rows.push_back({ names[i].constData(), names[i].constData(), int(i * 13 % 5) });
    auto db = dictionary("Ties", rows);
    const std::vector<MapItem> rules { { "st", "t" } };
    for (const char *typed : { "s", "st", "str", "stre", "t", "s*", "st_e", "x" }) {
        for (bool alphabetical : { false, true }) {
            SCOPED_TRACE(std::string(typed) + (alphabetical ? " alphabetical" : ""));
            const Patterns p = LikePatterns(QString::fromUtf8(typed), rules);
            QString sql = QStringLiteral("SELECT text FROM tbl_Prediction WHERE matchText LIKE ?");
            fw::SQLValues values { p.main };
            for (const QString &alt : p.alternatives) {
                sql += QStringLiteral(" OR matchText LIKE ?");
                values.emplace_back(alt);
            }
            sql += alphabetical ? QStringLiteral(" ORDER BY text ASC, score DESC LIMIT 100")
                                : QStringLiteral(" ORDER BY score DESC, text ASC LIMIT 100");
            std::vector<QString> expected;
            for (auto r = db->SelectSQL(sql, values); !r.AfterLastRow(); r.MoveToNextRow())
                expected.push_back(r.ColumnAt(0).StringValue());
            EXPECT_EQ(MatchingWords(*db, p, alphabetical), expected);
        }
    }
}

// The rows of the plain statement, read fresh from the table, for patterns.
std::vector<QString> plainRows(fw::SQLiteDatabase &db, const Patterns &p, bool alphabetical)
{
    QString sql = QStringLiteral("SELECT text FROM tbl_Prediction WHERE matchText LIKE ?");
    fw::SQLValues values { p.main };
    for (const QString &alt : p.alternatives) {
        sql += QStringLiteral(" OR matchText LIKE ?");
        values.emplace_back(alt);
    }
    sql += alphabetical ? QStringLiteral(" ORDER BY text ASC, score DESC LIMIT 100")
                        : QStringLiteral(" ORDER BY score DESC, text ASC LIMIT 100");
    std::vector<QString> rows;
    for (auto r = db.SelectSQL(sql, values); !r.AfterLastRow(); r.MoveToNextRow())
        rows.push_back(r.ColumnAt(0).StringValue());
    return rows;
}

// The rows held against the table's own query, for each beginning typed and in both orders.
void expectTheTablesRows(fw::SQLiteDatabase &db, std::initializer_list<const char *> typed,
    const std::string &after, const std::vector<MapItem> &rules = {})
{
    for (const char *t : typed) {
        for (bool alphabetical : { false, true }) {
            SCOPED_TRACE(after + ": " + t + (alphabetical ? " a-z" : ""));
            const Patterns p = LikePatterns(QString::fromUtf8(t), rules);
            EXPECT_EQ(MatchingWords(db, p, alphabetical), plainRows(db, p, alphabetical));
        }
    }
}

TEST_F(PredictionEngineTest, TheKeptRowsOfShortWordsStayTheTablesAcrossEveryChange)
{
    // Short words are answered from the rows kept with the connection, read as each first
    // letter is typed or all at once when the dictionary opens; after each change the answer
    // must be the table's own, order and ties at the hundredth row included.
    std::vector<QByteArray> names;
    std::vector<Row> rows;
    for (const char *start : { "sa", "sb", "st", "str", "t", "B", "\xc3\xa5" }) {
        for (int i = 0; i < 80; ++i)
            names.push_back(QByteArray(start) + QByteArray::number(i * 7 % 80));
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        rows.push_back({ names[i].constData(), names[i].constData(), int(i * 13 % 5) });
    // A row whose match text differs from its text in letter case only.
    rows.push_back({ "Stockholm", "stockholm", 3 });
    for (const bool primed : { false, true }) {
        SCOPED_TRACE(primed ? "primed" : "read as typed");
        auto db = dictionary(primed ? "TiesPrimed" : "Ties", rows);
        auto other = dictionary(
            primed ? "OtherPrimed" : "Other", { { "sun", "sun", 2 }, { "sea", "sea", 9 } });
        if (primed) {
            PrimeSuggestions(*db);
            // Every first letter's rows at once.
            EXPECT_EQ(SuggestionCache::of(*db).held(), 4U);
        }
        const std::vector<MapItem> rules { { "st", "t" } };
        const auto check = [&](const char *after) {
            // Words with wildcards first: they match rows of every first letter, which are
            // held only once each letter has been asked for.
            expectTheTablesRows(*db,
                { "_7", "s*0", "st_", "*", "_\xc3\xa5", "_S", "sa_1", "Sa*7", "st*1", "str_",
                    "sb_9", "t_", "s", "S", "st", "sa", "t", "b", "\xc3\xa5", "\xc3\x85", "x",
                    "z" },
                after, rules);
            // Every first character has been asked for: each row of the table is held once,
            // none that is gone.
            std::size_t table = 0;
            for (auto r = db->SelectSQL(QStringLiteral("SELECT count(*) FROM tbl_Prediction"));
                 !r.AfterLastRow(); r.MoveToNextRow())
                table = std::size_t(r.ColumnAt(0).IntegerValue());
            EXPECT_EQ(SuggestionCache::of(*db).rowsHeld(), table) << after;
        };
        check("fresh");
        EXPECT_GT(SuggestionCache::of(*db).held(), 0U);
        LearningOptions options;
        options.frequency = options.newWords = true;
        const auto add = [&](const QString &w) {
            InsertWord(*db, w);
        };
        // Raised from below the hundredth row into the best, and raised where it already is.
        for (int i = 0; i < 4; ++i)
            LearnWord(*db, nullptr, QStringLiteral("sa0"), true, options, {}, add);
        LearnWord(*db, nullptr, QStringLiteral("str7"), true, options, {}, add);
        LearnWord(*db, nullptr, QStringLiteral("Stockholm"), true, options, {}, add);
        check("learned");
        // New words, a few of them then used so much that they lead.
        for (const char *w : { "sz", "salt", "bzz", "\xc3\xa5r", "zest" })
            LearnWord(*db, nullptr, QString::fromUtf8(w), true, options, {}, add);
        SetWordScore(*db, QStringLiteral("salt"), 50);
        check("added");
        // The editor's removal of a word among the best and of one below them.
        db->ExecuteSQL(QStringLiteral("DELETE FROM tbl_Prediction WHERE text = ?"), { "salt" });
        db->ExecuteSQL(QStringLiteral("DELETE FROM tbl_Prediction WHERE text = ?"), { "sb3" });
        check("removed");
        // A row replaced under its own key, a score lowered, a match text changed.
        db->ExecuteSQL(QStringLiteral("INSERT OR REPLACE INTO tbl_Prediction (text, matchText, "
                                      "pronounce, score) VALUES ('sa1', 'SA1', '', 40)"));
        db->ExecuteSQL(QStringLiteral("UPDATE tbl_Prediction SET score = -1 WHERE text = 'sa0'"));
        db->ExecuteSQL(
            QStringLiteral("UPDATE tbl_Prediction SET matchText = 'x' WHERE text = 'st3'"));
        check("rewritten");
        // Undone: to a savepoint, then the whole transaction.
        db->ExecuteSQL(QStringLiteral("SAVEPOINT edit"));
        SetWordScore(*db, QStringLiteral("sb4"), 99);
        check("before the savepoint's undoing");
        db->ExecuteSQL(QStringLiteral("ROLLBACK TO edit"));
        db->ExecuteSQL(QStringLiteral("RELEASE edit"));
        check("rolled back to the savepoint");
        db->RollbackTransaction();
        check("rolled back");
        // Another connection's commit, and the table emptied at once.
        {
            fw::SQLiteDatabase writer;
            writer.setDatabaseFile(db->DatabaseFile());
            writer.Connect();
            writer.ExecuteSQL(
                QStringLiteral("UPDATE tbl_Prediction SET score = 77 WHERE text = ?"), { "t9" });
        }
        check("another connection's commit");
        db->ExecuteSQL(QStringLiteral("DELETE FROM tbl_Prediction"));
        check("emptied");
        // Another dictionary on the same object starts without the first one's rows.
        db->setDatabaseFile(other->DatabaseFile());
        other->Close();
        db->Connect();
        check("another dictionary");
        EXPECT_EQ(MatchingWords(*db, LikePatterns(QStringLiteral("s"), {}), false),
            texts({ "sea", "sun" }));
    }
}

TEST_F(PredictionEngineTest, AWordWithWildcardsIsAnsweredFromTheRowsHeldOnceEveryLetterIs)
{
    auto db = dictionary("Wild",
        { { "horse", "horse", 5 }, { "house", "house", 4 }, { "hose", "hose", 3 },
            { "Photo", "photo", 2 }, { "fox", "fox", 1 }, { "cat", "cat", 6 },
            { "h\xf0\x9d\x92\x9cse", "h\xf0\x9d\x92\x9cse", 0 } });
    // The statements that look rows up by a pattern, as the connection runs them.
    std::vector<QString> lookUps;
    sqlite3_trace_v2(
        db->NativeHandle(), SQLITE_TRACE_STMT,
        [](unsigned, void *context, void *, void *sql) {
            const QString text = QString::fromUtf8(static_cast<const char *>(sql));
            if (text.contains(QStringLiteral("LIKE")))
                static_cast<std::vector<QString> *>(context)->push_back(text);
            return 0;
        },
        &lookUps);
    // "_o" is "%o%": a match anywhere in the word, in rows of any first letter.
    const Patterns wild = LikePatterns(QStringLiteral("_o"), {});
    const std::vector<QString> expected = texts({ "horse", "house", "hose", "Photo", "fox" });
    EXPECT_EQ(MatchingWords(*db, wild, false), expected);
    EXPECT_FALSE(lookUps.empty()) << "nothing is held yet: the table answers";
    PrimeSuggestions(*db);
    lookUps.clear();
    EXPECT_EQ(MatchingWords(*db, wild, false), expected);
    EXPECT_EQ(MatchingWords(*db, LikePatterns(QStringLiteral("h_se"), {}), true),
        texts({ "horse", "hose", "house", "h\xf0\x9d\x92\x9cse" }));
    // One character in the middle, a letter above U+FFFF too.
    EXPECT_EQ(MatchingWords(*db, LikePatterns(QStringLiteral("h*se"), {}), false),
        texts({ "hose", "h\xf0\x9d\x92\x9cse" }));
    EXPECT_TRUE(lookUps.empty()) << lookUps.front().toStdString();
    // A word of a first letter not held: the rows held are not all the table's any more.
    db->ExecuteSQL(QStringLiteral("INSERT INTO tbl_Prediction (text, matchText, pronounce, score) "
                                  "VALUES ('zoo', 'zoo', '', 9)"));
    EXPECT_EQ(MatchingWords(*db, wild, false),
        texts({ "zoo", "horse", "house", "hose", "Photo", "fox" }));
    sqlite3_trace_v2(db->NativeHandle(), 0, nullptr, nullptr);
}

TEST_F(PredictionEngineTest, RowsHeldSortTheirTextsAsTheTableByCodePoint)
{
    // Texts that UTF-16 and the table's UTF-8 order differently: a character above U+FFFF
    // (a surrogate pair) comes after U+FB01 by code point, before it by UTF-16 unit.
    auto db = dictionary("Signs",
        { { "e\xF0\x9F\x98\x80", "e1", 2 }, { "e\xEF\xAC\x81", "e2", 2 }, { "ea", "e3", 2 },
            { "e\xC3\xA9", "e4", 2 }, { "eZ", "e5", 2 }, { "e\xF0\x9F\x98\x81", "e6", 1 },
            { "e\xEF\xBF\xBD", "e7", 1 } });
    const auto check = [&](const char *after) {
        for (bool alphabetical : { false, true }) {
            SCOPED_TRACE(std::string(after) + (alphabetical ? " a-z" : ""));
            const Patterns p = LikePatterns(QStringLiteral("e"), {});
            const std::vector<QString> plain = plainRows(*db, p, alphabetical);
            ASSERT_EQ(plain.size(), 7U);
            EXPECT_EQ(MatchingWords(*db, p, alphabetical), plain);
        }
    };
    check("read as typed");
    PrimeSuggestions(*db);
    check("primed");
}

TEST_F(PredictionEngineTest, FractionalScoresAndNarrowBeginningsKeepThePlainQuerysRows)
{
    // Shipped scores hold fractions that order words within a whole number; a first letter with
    // thousands of rows holds beginnings that few of them share, which are answered from their
    // own range of rows. Either way the rows and their order are the table's.
    auto db = dictionary("Large", {});
    const auto letters = [](int n) {
        QString out;
        for (int k = 0; k < 3; ++k, n /= 26)
            out.prepend(QChar(u'a' + n % 26));
        return out;
    };
    for (int i = 0; i < 6000; ++i) {
        const QString word = u's' + letters(i);
        // Every seventh a whole number, the rest fractions, many of them equal.
        const double score = i % 7 == 0 ? double(1 + i % 5) : 1 + double(i * 37 % 400) / 400;
        db->ExecuteSQL(QStringLiteral("INSERT INTO tbl_Prediction (text, matchText, pronounce, "
                                      "score) VALUES (?, ?, '', ?)"),
            { word, word, score });
    }
    db->ExecuteSQL(QStringLiteral("INSERT INTO tbl_Prediction (text, matchText, pronounce, "
                                  "score) VALUES ('Squash', 'SQUASH', '', 1.75), "
                                  "('squad', 'squad', '', 1.25), ('sq', 'sq', '', 3)"));
    const std::vector<MapItem> rules { { "sk", "sq" } };
    const auto check = [&](const char *after) {
        expectTheTablesRows(
            *db, { "s", "sa", "sab", "sq", "Sq", "squ", "sk", "saz", "sz" }, after, rules);
    };
    check("read as typed");
    PrimeSuggestions(*db);
    check("primed");
    // A use adds one to a fractional score and keeps its fraction.
    LearningOptions options;
    options.frequency = true;
    EXPECT_EQ(LearnWord(*db, nullptr, QStringLiteral("squad"), true, options, {}, {}),
        Learned::RaisedChosen);
    EXPECT_DOUBLE_EQ(WordScore(*db, QStringLiteral("squad")).value_or(0), 2.25);
    db->ExecuteSQL(QStringLiteral("INSERT INTO tbl_NextWord VALUES ('squad', 'sq', 0.25)"));
    EXPECT_EQ(LearnPair(*db, nullptr, QStringLiteral("squad"), QStringLiteral("sq"), true, options,
                  {}, {}),
        Learned::RaisedChosen);
    EXPECT_DOUBLE_EQ(
        PairScore(*db, QStringLiteral("squad"), QStringLiteral("sq")).value_or(0), 1.25);
    check("learned");
}

TEST_F(PredictionEngineTest, AFirstLetterOfVeryManyRowsKeepsOnlyItsBestAndStillGivesTheTablesRows)
{
    // A dictionary of millions of words: a first letter with more rows than a letter is held
    // whole for keeps only the first rows of each order, and a beginning those cannot answer
    // goes to the table. Either way the rows and their order are the table's, through every
    // change that learning and the editor make.
    const int many = SuggestionCache::kWholeRows + 5000;
    auto db = dictionary("Huge", { { "tea", "tea", 3 }, { "Tom", "tom", 7 } });
    // Four letters after "s" from the row's number, in an order of their own; scores of many
    // ties, some fractions.
    db->ExecuteSQL(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO tbl_Prediction (text, matchText, pronounce, score) SELECT w, w, '', "
        "CASE WHEN i % 3 = 0 THEN (i * 37) % 1000 ELSE ((i * 37) % 1000) + 0.5 END FROM (SELECT "
        "i, 's' || char(97 + (j % 26)) || char(97 + (j / 26) % 26) || char(97 + (j / 676) % 26) "
        "|| char(97 + (j / 17576) % 26) AS w FROM (SELECT i, (i * 7919) % 456976 AS j FROM n))")
                       .arg(many - 1));
    ASSERT_EQ(count(*db, "tbl_Prediction"), many + 2);
    const auto check = [&](const char *after) {
        expectTheTablesRows(
            *db, { "s", "S", "sa", "Sq", "sab", "sabc", "sz", "szz", "t", "x" }, after);
    };
    PrimeSuggestions(*db);
    EXPECT_EQ(SuggestionCache::of(*db).held(), 2U);
    // The two orders' first rows of "s", and both rows of "t".
    EXPECT_LE(
        SuggestionCache::of(*db).rowsHeld(), std::size_t(2 * SuggestionCache::kFirstRows + 2));
    check("primed");

    // The best word of all, one lowered from the best to the least, one raised from the
    // least into the best, a new word among the best and one below them, one removed from
    // the best, and a row replaced under its own key.
    const std::vector<QString> best
        = MatchingWords(*db, LikePatterns(QStringLiteral("s"), {}), false);
    ASSERT_EQ(best.size(), std::size_t(kRowsPerQuery));
    const std::vector<QString> first
        = MatchingWords(*db, LikePatterns(QStringLiteral("s"), {}), true);
    SetWordScore(*db, best.at(0), -5);
    SetWordScore(*db, QStringLiteral("szzz"), 5000);
    db->ExecuteSQL(QStringLiteral("UPDATE tbl_Prediction SET score = 2000 WHERE text = ?"),
        { plainRows(*db, LikePatterns(QStringLiteral("sq"), {}), false).back() });
    InsertWord(*db, QStringLiteral("saaaaa"));
    SetWordScore(*db, QStringLiteral("saaaaa"), 3000);
    InsertWord(*db, QStringLiteral("sb"));
    db->ExecuteSQL(QStringLiteral("DELETE FROM tbl_Prediction WHERE text = ?"), { best.at(5) });
    db->ExecuteSQL(QStringLiteral("DELETE FROM tbl_Prediction WHERE text = ?"), { first.at(1) });
    db->ExecuteSQL(QStringLiteral("INSERT OR REPLACE INTO tbl_Prediction (text, matchText, "
                                  "pronounce, score) VALUES (?, ?, '', 4000)"),
        { best.at(9), best.at(9).toUpper() });
    check("changed");
    db->RollbackTransaction();
    check("rolled back");
}

TEST_F(PredictionEngineTest, RowsOfTextsTooLongForTheSmallFormKeepTheTablesRows)
{
    // Lengths past 16 bits are held another way; a row larger than a block of rows gets one of
    // its own. Long texts, match texts and folded texts, beside short rows on either side.
    const QByteArray longText = "s" + QByteArray(SuggestionCache::kShortLength + 7, 'a') + "Z";
    const QByteArray longFolded = longText.toLower();
    const QByteArray longMatch = "se" + QByteArray(40000, 'e');
    const QByteArray justShort = "sa" + QByteArray(SuggestionCache::kShortLength - 2, 'b');
    auto db = dictionary("Long",
        { { "sa", "sa", 4 }, { longText.constData(), longText.constData(), 3 },
            { "Sea", longMatch.constData(), 5 }, { justShort.constData(), "sab", 2 },
            { "Sab", longFolded.constData(), 1 }, { "sz", "sz", 6 } });
    const auto check = [&](const char *after) {
        expectTheTablesRows(*db, { "s", "sa", "saa", "se", "seee", "sab", "sz", "s*a" }, after);
    };
    check("read as typed");
    PrimeSuggestions(*db);
    check("primed");
    // Written row by row: the long rows raised, lowered, replaced and removed.
    SetWordScore(*db, QString::fromLatin1(longText), 50);
    db->ExecuteSQL(QStringLiteral("UPDATE tbl_Prediction SET score = -3 WHERE text = 'Sea'"));
    db->ExecuteSQL(QStringLiteral("INSERT INTO tbl_Prediction (text, matchText, pronounce, score) "
                                  "VALUES (?, ?, '', 9)"),
        { QString::fromLatin1("s" + QByteArray(70000, 'q')),
            QString::fromLatin1("s" + QByteArray(70000, 'Q')) });
    check("written");
    db->ExecuteSQL(QStringLiteral("DELETE FROM tbl_Prediction WHERE text = ?"),
        { QString::fromLatin1(justShort) });
    check("removed");
    EXPECT_EQ(SuggestionCache::of(*db).rowsHeld(), std::size_t(count(*db, "tbl_Prediction")));
}

TEST_F(PredictionEngineTest, TextsHeldOneByteACharacterSortAndMatchAsTheTablesAmongOthers)
{
    // A row whose characters are all below U+0100 holds them a byte each, the rest in UTF-16:
    // in one letter's rows the two kinds meet in every order and every match, at U+00FF
    // against U+0100, against the characters above U+FFFF, and in a row whose text is of one
    // kind and its match text of the other.
    auto db = dictionary("Bytes",
        { { "s\xc3\xbf", "s\xc3\xbf", 2 }, { "s\xc4\x80", "s\xc4\x80", 2 },
            { "s\xc3\xbfz", "s\xc3\xbfz", 1 }, { "s\xc3\xa9", "s\xc3\xa9", 2 },
            { "s\xf0\x9f\x98\x80", "s\xf0\x9f\x98\x80", 2 },
            { "s\xef\xbf\xbd", "s\xef\xbf\xbd", 1 }, { "sA", "sA", 2 }, { "sa", "sa", 3 },
            { "S\xc3\xa9t", "s\xc3\xa9t", 1 }, { "s\xc3\xb8", "s\xc5\x93", 2 },
            { "s\xc5\x93n", "soen", 2 }, { "S\xc3\x85", "S\xc3\x85", 3 },
            { "s\xc3\x85", "s\xc3\x85", 3 } });
    const auto check = [&](const char *after) {
        expectTheTablesRows(*db,
            { "s", "S", "s\xc3\xbf", "s\xc4\x80", "s\xc3\xa9", "s\xc5\x93", "so", "s\xc3\x85", "s_",
                "s*z", "_\xc3\xbf", "_t", "s*" },
            after);
    };
    check("read as typed");
    PrimeSuggestions(*db);
    check("primed");
    // A row rewritten from one kind to the other, and one replaced under its own key.
    db->ExecuteSQL(
        QStringLiteral("UPDATE tbl_Prediction SET text = ?, matchText = ? WHERE text = ?"),
        { QString::fromUtf8("s\xc4\x81"), QString::fromUtf8("s\xc4\x81"),
            QString::fromUtf8("s\xc3\xbf") });
    db->ExecuteSQL(QStringLiteral("UPDATE tbl_Prediction SET text = 'sb', matchText = 'sb' WHERE "
                                  "text = ?"),
        { QString::fromUtf8("s\xef\xbf\xbd") });
    db->ExecuteSQL(QStringLiteral("INSERT OR REPLACE INTO tbl_Prediction (text, matchText, "
                                  "pronounce, score) VALUES (?, ?, '', 9)"),
        { QString::fromUtf8("s\xc3\xa9"), QString::fromUtf8("S\xc3\xa9") });
    check("written");
}

TEST_F(PredictionEngineTest, RowIdsAndScoresPastThirtyTwoBitsKeepTheTablesRows)
{
    // Row ids and scores are held in 32 bits where they fit. Past it: ids beyond 2^32 and
    // below 0, whole scores beyond a float's 24 bits and fractions it cannot hold, each beside
    // the one a 32-bit form would make it equal to, in the opposite order of their texts.
    auto db = dictionary("Numbers", {});
    struct Numbered
    {
        std::int64_t rowid;
        const char *text;
        double score;
    };
    for (const Numbered &n :
        { Numbered { 1, "sa", 16777216 }, Numbered { 2, "sb", 16777217 }, Numbered { 3, "sc", 0.3 },
            Numbered { 4, "sd", 0.30000001 }, Numbered { 12, "se", 1.75 },
            Numbered { 13, "sf", 1e300 }, Numbered { 14, "sg", -0.5 }, Numbered { 0, "sh", 2 },
            Numbered { 4294967295LL, "si", 3 }, Numbered { 4294967296LL, "sj", 3 },
            Numbered { -7, "sk", 3 }, Numbered { 5000000000LL, "sl", 3 } }) {
        db->ExecuteSQL(QStringLiteral("INSERT INTO tbl_Prediction (rowid, text, matchText, "
                                      "pronounce, score) VALUES (?, ?, ?, '', ?)"),
            { qint64(n.rowid), n.text, n.text, n.score });
    }
    const auto check = [&](const char *after) {
        expectTheTablesRows(*db, { "s", "sa", "sb", "sj", "sh" }, after);
    };
    check("read as typed");
    PrimeSuggestions(*db);
    check("primed");
    // Found again by their ids: rewritten, removed.
    db->ExecuteSQL(QStringLiteral("UPDATE tbl_Prediction SET score = 16777218 WHERE rowid = ?"),
        { qint64(4294967295LL) });
    db->ExecuteSQL(QStringLiteral("UPDATE tbl_Prediction SET score = 1 WHERE rowid = ?"),
        { qint64(4294967296LL) });
    db->ExecuteSQL(
        QStringLiteral("DELETE FROM tbl_Prediction WHERE rowid = ?"), { qint64(5000000000LL) });
    db->ExecuteSQL(QStringLiteral("DELETE FROM tbl_Prediction WHERE rowid = -7"));
    check("written");
    EXPECT_EQ(SuggestionCache::of(*db).rowsHeld(), std::size_t(count(*db, "tbl_Prediction")));
}

TEST_F(PredictionEngineTest, RowsWrittenOftenLeaveABoundedShareOfTheirSpaceUnused)
{
    // A row rewritten leaves its old space unused; past a share of the letter's rows the rows
    // are copied together again. Through many writes the space stays bounded and the answers
    // stay the table's, of a letter held whole and of one that keeps only its first rows.
    struct Case
    {
        const char *name;
        int rows;
    };
    for (const Case &c :
        { Case { "Whole", 6000 }, Case { "Bounded", SuggestionCache::kWholeRows + 10 } }) {
        SCOPED_TRACE(c.name);
        auto db = dictionary(c.name, { { "tea", "tea", 3 } });
        db->ExecuteSQL(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO tbl_Prediction (text, matchText, pronounce, score) SELECT w, w, '', "
            "(i * 37) % 1000 FROM (SELECT i, 's' || char(97 + (i % 26)) || char(97 + (i / 26) "
            "% 26) || char(97 + (i / 676) % 26) || char(97 + (i / 17576) % 26) AS w FROM n)")
                           .arg(c.rows - 1));
        // The broad beginning sorts every row of the table: asked for now and then.
        const auto check = [&](const std::string &after, bool broad) {
            for (const char *typed : { "s", "sa", "sab", "t" }) {
                if (!broad && typed == std::string("s"))
                    continue;
                for (bool alphabetical : { false, true }) {
                    SCOPED_TRACE(after + ": " + typed + (alphabetical ? " a-z" : ""));
                    const Patterns p = LikePatterns(QString::fromUtf8(typed), {});
                    ASSERT_EQ(MatchingWords(*db, p, alphabetical), plainRows(*db, p, alphabetical));
                }
            }
        };
        PrimeSuggestions(*db);
        check("primed", true);
        const SuggestionCache::Space read = SuggestionCache::of(*db).space();
        ASSERT_GT(read.bytes, 4 * SuggestionCache::kUnusedFloor);
        EXPECT_EQ(read.unused, 0U);
        std::size_t lastUnused = 0;
        bool given = false;
        for (int round = 0; round < 60 && !HasFailure(); ++round) {
            // The best rows raised (held by a letter of first rows too), and a few others.
            db->ExecuteSQL(QStringLiteral("UPDATE tbl_Prediction SET score = score + 1 WHERE rowid "
                                          "IN (SELECT rowid FROM tbl_Prediction ORDER BY score "
                                          "DESC LIMIT 200) OR rowid % 997 = %1")
                               .arg(round));
            check("round " + std::to_string(round), round % 10 == 9);
            const SuggestionCache::Space now = SuggestionCache::of(*db).space();
            EXPECT_TRUE(now.unused <= SuggestionCache::kUnusedFloor
                || now.unused <= now.bytes / SuggestionCache::kUnusedShare)
                << round << ": " << now.unused << " of " << now.bytes;
            EXPECT_LE(now.bytes, 2 * read.bytes) << round;
            given = given || now.unused < lastUnused;
            lastUnused = now.unused;
        }
        EXPECT_TRUE(given) << "no space was given back";
        EXPECT_EQ(SuggestionCache::of(*db).held(), 2U);
    }
}

TEST_F(PredictionEngineTest, EveryFirstLetterIsReadAheadWhateverTheCaseOfItsFirstRow)
{
    // The match texts' index folds A to Z: a letter whose first row is a capital's ("Bath")
    // comes after the small letter before it, though its code comes before.
    const std::vector<Row> rows { { "apple", "apple", 1 }, { "Bath", "Bath", 1 },
        { "cat", "cat", 1 }, { "Dover", "Dover", 1 }, { "Eel", "Eel", 1 }, { "eel", "eel", 2 },
        { "Fife", "Fife", 1 }, { "\xc3\x85se", "\xc3\x85se", 1 }, { "\xc3\xa5r", "\xc3\xa5r", 1 } };
    auto primed = dictionary("CapitalsPrimed", rows);
    PrimeSuggestions(*primed);
    EXPECT_EQ(SuggestionCache::of(*primed).held(), 8U) << "a to f, \xc3\x85 and \xc3\xa5";
    auto warmed = dictionary("CapitalsWarmed", rows);
    ASSERT_TRUE(WarmSuggestions(*warmed));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return !SuggestionCache::of(*warmed).warmingUp();
    }));
    EXPECT_EQ(SuggestionCache::of(*warmed).held(), 8U);
    for (const char *typed : { "b", "D", "e", "f", "\xc3\xa5" }) {
        SCOPED_TRACE(typed);
        const Patterns p = LikePatterns(QString::fromUtf8(typed), {});
        EXPECT_EQ(MatchingWords(*warmed, p, false), plainRows(*warmed, p, false));
    }
}

// The rows read ahead on a thread of their own: a key typed while they are read, rows written
// meanwhile, a commit, the connection's end and a dictionary opened in its place. Waited for
// by condition (the warm-up's thread), never by a span of time.
bool warmedUp(SuggestionCache &cache)
{
    return testsupport::pumpUntil([&] {
        return !cache.warmingUp();
    });
}

// Rows of several first letters with many ties and a name whose match text differs in case.
std::vector<QByteArray> warmNames()
{
    std::vector<QByteArray> names;
    for (const char *start : { "sa", "sb", "st", "t", "B", "c", "\xc3\xa5" }) {
        for (int i = 0; i < 150; ++i)
            names.push_back(QByteArray(start) + QByteArray::number(i * 7 % 150));
    }
    return names;
}

// 60,000 words of four letters over every first letter, committed, and a new transaction.
void fillCommitted(fw::SQLiteDatabase &db)
{
    db.ExecuteSQL(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 59999) "
        "INSERT INTO tbl_Prediction (text, matchText, pronounce, score) SELECT w, w, '', "
        "(i * 37) % 100 FROM (SELECT i, char(97 + (i % 26)) || char(97 + (i / 26) % 26) || "
        "char(97 + (i / 676) % 26) || char(97 + (i / 17576) % 26) AS w FROM n)"));
    db.CommitTransaction();
    db.BeginTransaction();
}

TEST_F(PredictionEngineTest, RowsReadAheadAreTheTablesWithWhatWasWrittenWhileTheyWereRead)
{
    const std::vector<QByteArray> names = warmNames();
    std::vector<Row> rows;
    for (std::size_t i = 0; i < names.size(); ++i)
        rows.push_back({ names[i].constData(), names[i].constData(), int(i * 13 % 5) });
    rows.push_back({ "Stockholm", "stockholm", 3 });
    auto db = dictionary("Warm", rows);
    SuggestionCache &cache = SuggestionCache::of(*db);
    ASSERT_TRUE(WarmSuggestions(*db));
    // Written here, inside the connection's transaction, while the other connection reads
    // what was committed: a word raised into the best, a new word of a letter read and of one
    // the dictionary lacked, a word removed, a row replaced under its own key.
    LearningOptions options;
    options.frequency = options.newWords = true;
    const auto add = [&](const QString &w) {
        InsertWord(*db, w);
    };
    for (int i = 0; i < 3; ++i)
        LearnWord(*db, nullptr, QStringLiteral("sa149"), true, options, {}, add);
    LearnWord(*db, nullptr, QStringLiteral("szz"), true, options, {}, add);
    SetWordScore(*db, QStringLiteral("szz"), 40);
    LearnWord(*db, nullptr, QStringLiteral("zebra"), true, options, {}, add);
    db->ExecuteSQL(QStringLiteral("DELETE FROM tbl_Prediction WHERE text = ?"), { "t0" });
    db->ExecuteSQL(QStringLiteral("INSERT OR REPLACE INTO tbl_Prediction (text, matchText, "
                                  "pronounce, score) VALUES ('c1', 'C1', '', 30)"));
    ASSERT_TRUE(warmedUp(cache));
    // Every first letter read there, none here: s, t, b, c, å and z (the new word's).
    EXPECT_EQ(cache.held(), 5U) << "z was not in the file read";
    const std::vector<MapItem> rules { { "st", "t" } };
    for (const char *typed :
        { "s", "S", "st", "sa", "sz", "t", "b", "c", "C1", "\xc3\xa5", "\xc3\x85", "z", "x" }) {
        for (bool alphabetical : { false, true }) {
            SCOPED_TRACE(std::string(typed) + (alphabetical ? " a-z" : ""));
            const Patterns p = LikePatterns(QString::fromUtf8(typed), rules);
            EXPECT_EQ(MatchingWords(*db, p, alphabetical), plainRows(*db, p, alphabetical));
        }
    }
    EXPECT_EQ(cache.held(), 7U) << "z and x asked for";
    EXPECT_FALSE(cache.warmingUp());
}

TEST_F(PredictionEngineTest, AWordTypedWhileTheRowsAreReadAheadGetsTheTablesRows)
{
    // Enough rows that the reading ahead is still going when the first words are typed.
    auto db = dictionary("WarmLarge", {});
    fillCommitted(*db);
    SuggestionCache &cache = SuggestionCache::of(*db);
    ASSERT_TRUE(WarmSuggestions(*db));
    for (const char *typed : { "z", "m", "a", "ab", "y", "q" }) {
        for (bool alphabetical : { false, true }) {
            SCOPED_TRACE(std::string(typed) + (alphabetical ? " a-z" : ""));
            const Patterns p = LikePatterns(QString::fromUtf8(typed), {});
            EXPECT_EQ(MatchingWords(*db, p, alphabetical), plainRows(*db, p, alphabetical));
        }
    }
    ASSERT_TRUE(warmedUp(cache));
    for (const char *typed : { "z", "b", "c", "cd", "x" }) {
        SCOPED_TRACE(typed);
        const Patterns p = LikePatterns(QString::fromUtf8(typed), {});
        EXPECT_EQ(MatchingWords(*db, p, false), plainRows(*db, p, false));
    }
    EXPECT_EQ(cache.held(), 26U);
}

TEST_F(PredictionEngineTest, ACommitWhileTheRowsAreReadAheadIsMadeAndWhatWasReadStaysTrue)
{
    auto db = dictionary("WarmCommit", {});
    fillCommitted(*db);
    SuggestionCache &cache = SuggestionCache::of(*db);
    // The reading ahead held inside its read of a letter's rows until it is told to stop.
    std::atomic<bool> reading { false };
    SuggestionCache::setWarmUpHook([&](const std::atomic<bool> &stop) {
        reading = true;
        QDeadlineTimer deadline(testsupport::kHangMs);
        while (!stop && !deadline.hasExpired())
            QThread::msleep(1);
    });
    ASSERT_TRUE(WarmSuggestions(*db));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return reading.load();
    }));
    SetWordScore(*db, QStringLiteral("mmma"), 500);
    // The commit needs the file to itself: the reading ahead gives way rather than fail it.
    EXPECT_NO_THROW(db->CommitTransaction());
    SuggestionCache::setWarmUpHook({});
    EXPECT_FALSE(cache.warmingUp());
    db->BeginTransaction();
    SetWordScore(*db, QStringLiteral("aaaa"), 600);
    {
        fw::SQLiteDatabase reader;
        reader.setDatabaseFile(db->DatabaseFile());
        reader.ConnectReadOnly();
        EXPECT_EQ(MatchingWords(reader, LikePatterns(QStringLiteral("m"), {}), false).at(0),
            QStringLiteral("mmma"))
            << "committed";
    }
    for (const char *typed : { "m", "a", "b", "z" }) {
        SCOPED_TRACE(typed);
        const Patterns p = LikePatterns(QString::fromUtf8(typed), {});
        EXPECT_EQ(MatchingWords(*db, p, false), plainRows(*db, p, false));
    }
}

TEST_F(PredictionEngineTest, ADictionaryOpenedWhileTheLastOneWasReadAheadGetsOnlyItsOwnRows)
{
    auto db = dictionary("WarmFirst", {});
    fillCommitted(*db);
    auto other = dictionary("WarmSecond", { { "sun", "sun", 2 }, { "sea", "sea", 9 } });
    ASSERT_TRUE(WarmSuggestions(*db));
    // Closed at once, as a quit or another choice of dictionary closes it: the reading ends
    // with it.
    db->Close();
    db->setDatabaseFile(other->DatabaseFile());
    other->Close();
    db->Connect();
    db->BeginTransaction();
    ASSERT_TRUE(WarmSuggestions(*db));
    ASSERT_TRUE(warmedUp(SuggestionCache::of(*db)));
    EXPECT_EQ(
        MatchingWords(*db, LikePatterns(QStringLiteral("s"), {}), false), texts({ "sea", "sun" }));
    EXPECT_EQ(
        MatchingWords(*db, LikePatterns(QStringLiteral("a"), {}), false), std::vector<QString>());
    EXPECT_EQ(SuggestionCache::of(*db).held(), 2U) << "s, and a asked for";
}

TEST_F(PredictionEngineTest, RowsAreNotReadAheadWhereAnotherConnectionCannotStandIn)
{
    // Written and not committed: another connection would not see it.
    auto db = dictionary("WarmWritten", { { "sun", "sun", 2 } });
    InsertWord(*db, QStringLiteral("sea"));
    EXPECT_FALSE(WarmSuggestions(*db));
    EXPECT_FALSE(SuggestionCache::of(*db).warmingUp());
    const Patterns p = LikePatterns(QStringLiteral("s"), {});
    EXPECT_EQ(MatchingWords(*db, p, false), plainRows(*db, p, false));
    EXPECT_EQ(MatchingWords(*db, p, false).size(), 2U);
}

TEST_F(PredictionEngineTest, ManyRowsWrittenWhileTheRowsAreReadAheadEndTheReading)
{
    auto db = dictionary("WarmMany", {});
    fillCommitted(*db);
    SuggestionCache &cache = SuggestionCache::of(*db);
    ASSERT_TRUE(WarmSuggestions(*db));
    // An import's worth: its writes would soon need the file to themselves.
    for (int i = 0; i <= int(SuggestionCache::kWarmWrites); ++i)
        InsertWord(*db, QStringLiteral("new%1").arg(i));
    EXPECT_FALSE(cache.warmingUp());
    EXPECT_EQ(cache.held(), 0U) << "what was read is dropped with the reading";
    for (const char *typed : { "n", "ne", "a" }) {
        SCOPED_TRACE(typed);
        const Patterns p = LikePatterns(QString::fromUtf8(typed), {});
        EXPECT_EQ(MatchingWords(*db, p, false), plainRows(*db, p, false));
    }
    EXPECT_NO_THROW(db->CommitTransaction());
}

TEST_F(PredictionEngineTest, PassedOverWordsAreLeftOutOnlyWhenTheOptionSaysSo)
{
    auto db = dictionary("Words", { { "house", "house", 3 }, { "hour", "hour", 2 } });
    SuggestionOptions leaveOut;
    leaveOut.leaveOutIgnored = true;
    EXPECT_EQ(
        suggest(db.get(), nullptr, "hou", leaveOut, texts({ "HOUSE", "" })), texts({ "hour" }));
    EXPECT_EQ(
        suggest(db.get(), nullptr, "hou", {}, texts({ "house" })), texts({ "house", "hour" }));
}

TEST_F(PredictionEngineTest, TheBasicDictionaryIsMergedAfterTheChosenWithoutCaseVariants)
{
    auto chosen = dictionary("Words", { { "Then", "then", 2 }, { "they", "they", 1 } });
    auto basic = dictionary("base",
        { { "then", "then", 9 }, { "theatre", "theatre", 5 }, { "They", "they", 4 },
            { "thesis", "thesis", 1 } });
    SuggestionOptions withBasic;
    withBasic.includeBasic = true;
    EXPECT_EQ(suggest(chosen.get(), basic.get(), "the", withBasic),
        texts({ "Then", "they", "theatre", "thesis" }));
    EXPECT_EQ(basicList, texts({ "then", "theatre", "They", "thesis" }));
    // Not included: the basic dictionary is not read, even when it is open.
    EXPECT_EQ(suggest(chosen.get(), basic.get(), "the"), texts({ "Then", "they" }));
    EXPECT_TRUE(basicList.empty());
}

TEST_F(PredictionEngineTest, AFailingQuerySaysWhichDictionaryFailed)
{
    auto chosen = dictionary("Words", { { "house", "house", 3 } });
    auto basic = dictionary("base", { { "hound", "hound", 3 } });
    SuggestionOptions withBasic;
    withBasic.includeBasic = true;
    basic->ExecuteSQL(QStringLiteral("DROP TABLE tbl_Prediction"));
    EXPECT_EQ(suggest(chosen.get(), basic.get(), "ho", withBasic), texts({ "house" }));
    EXPECT_EQ(outcome.failure, QueryFailure::Basic);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("tbl_Prediction")));
    chosen->ExecuteSQL(QStringLiteral("DROP TABLE tbl_Prediction"));
    EXPECT_TRUE(suggest(chosen.get(), basic.get(), "ho", withBasic).empty());
    EXPECT_EQ(outcome.failure, QueryFailure::Chosen);
    EXPECT_THROW(suggest(nullptr, basic.get(), "ho"), fw::NilObjectError);
    chosen = dictionary("Other", { { "house", "house", 3 } });
    EXPECT_THROW(suggest(chosen.get(), nullptr, "ho", withBasic), fw::NilObjectError);
}

TEST_F(PredictionEngineTest, KeptStatementsSeeWhatTheTransactionWrote)
{
    auto db = dictionary("Words", { { "house", "house", 3 } });
    EXPECT_EQ(suggest(db.get(), nullptr, "ho"), texts({ "house" }));
    InsertWord(*db, QStringLiteral("hotel"));
    SetWordScore(*db, QStringLiteral("hotel"), 5);
    EXPECT_EQ(suggest(db.get(), nullptr, "ho"), texts({ "hotel", "house" }));
    // Rolled back: the kept statements do not hold the transaction open or its rows.
    db->RollbackTransaction();
    EXPECT_EQ(suggest(db.get(), nullptr, "ho"), texts({ "house" }));
}

TEST_F(PredictionEngineTest, APrimedDictionaryKeepsNoPagesOfItsFileResident)
{
    // Thousands of pairs, a few pages' worth, of what is committed.
    auto db = dictionary("Words", {});
    db->ExecuteSQL(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
        "INSERT INTO tbl_Prediction (text, matchText, pronounce, score) "
        "SELECT 'w' || i, 'w' || i, '', i % 17 FROM n"));
    db->ExecuteSQL(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 23999) "
        "INSERT INTO tbl_NextWord SELECT 'w' || (i / 8), 'w' || ((i / 8 * 7 + i % 8 + 1) "
        "% 3000), i % 8 + 1 FROM n"));
    db->CommitTransaction();
    db->BeginTransaction();
    PrimeSuggestions(*db);
    // The primed dictionary reads into its connection's own cache: no page of the file stays
    // resident in the process.
    std::size_t found = 0;
    for (const char *w : { "w1", "w500", "w2999" })
        found += NextWords(*db, QString::fromLatin1(w)).size();
    count(*db, "tbl_NextWord");
    EXPECT_EQ(found, 24U);
    EXPECT_EQ(residentKbOf(db->DatabaseFile().NativePath()), 0)
        << "the primed dictionary is read through a mapping";
}

TEST_F(PredictionEngineTest, NextWordsComeBestFirstThenAlphabetically)
{
    std::vector<Pair> pairs { { "the", "end", 2 }, { "the", "cat", 5 }, { "the", "dog", 5 },
        { "a", "cat", 9 } };
    auto db = dictionary("Words", {}, pairs);
    EXPECT_EQ(NextWords(*db, QStringLiteral("the")), texts({ "cat", "dog", "end" }));
    EXPECT_TRUE(NextWords(*db, QStringLiteral("house")).empty());
}

TEST_F(PredictionEngineTest, NextWordsStopAtAHundred)
{
    std::vector<QByteArray> names;
    std::vector<Pair> pairs;
    names.reserve(120);
    for (int i = 0; i < 120; ++i)
        names.push_back(QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')).toUtf8());
    for (int i = 0; i < 120; ++i)
        pairs.push_back({ "the", names[std::size_t(i)].constData(), 1 });
    auto db = dictionary("Words", {}, pairs);
    const std::vector<QString> words = NextWords(*db, QStringLiteral("the"));
    ASSERT_EQ(words.size(), std::size_t(kRowsPerQuery));
    EXPECT_EQ(words.back(), QStringLiteral("n099"));
}

// --- Learning -------------------------------------------------------------------------------

struct LearnCase
{
    const char *what;
    bool inChosen;
    bool inBasic;
    bool frequency;
    bool newWords;
    bool includeBasic;
    bool addOnlyCorrect;
    bool spelledOk;
    Learned learned;
    std::optional<int> chosenScore;  // "word" in the chosen dictionary afterwards
    std::optional<int> basicScore;
};

TEST_F(PredictionEngineTest, LearningAWordFollowsTheDictionariesAndTheOptions)
{
    const LearnCase cases[] = {
        { "known, raised", true, true, true, false, true, false, false, Learned::RaisedChosen, 3,
            4 },
        { "known, no frequency", true, false, false, true, true, false, false, Learned::Nothing, 2,
            std::nullopt },
        { "basic only, raised there", false, true, true, true, true, false, false,
            Learned::RaisedBasic, std::nullopt, 5 },
        { "basic not included: new", false, true, true, true, false, false, false, Learned::Added,
            1, 4 },
        { "new, added", false, false, true, true, true, false, false, Learned::Added, 1,
            std::nullopt },
        { "new, not spelt correctly", false, false, true, true, true, true, false, Learned::Nothing,
            std::nullopt, std::nullopt },
        { "new, spelt correctly", false, false, false, true, true, true, true, Learned::Added, 1,
            std::nullopt },
        { "new, no new words", false, false, true, false, true, false, true, Learned::Nothing,
            std::nullopt, std::nullopt },
    };
    int n = 0;
    for (const LearnCase &c : cases) {
        const std::string name = "C" + std::to_string(n++);
        std::vector<Row> chosenRows { { "other", "other", 1 } };
        if (c.inChosen)
            chosenRows.push_back({ "word", "word", 2 });
        std::vector<Row> basicRows { { "other", "other", 1 } };
        if (c.inBasic)
            basicRows.push_back({ "word", "word", 4 });
        auto chosen = dictionary((name + "c").c_str(), chosenRows);
        auto basic = dictionary((name + "b").c_str(), basicRows);
        LearningOptions options;
        options.frequency = c.frequency;
        options.newWords = c.newWords;
        options.includeBasic = c.includeBasic;
        options.addOnlyCorrect = c.addOnlyCorrect;
        QStringList failures;
        const Learned learned = LearnWord(
            *chosen, basic.get(), QStringLiteral("word"), c.spelledOk, options,
            [&](int s, const QString &m) {
                failures.append(QString::number(s) + m);
            },
            [&](const QString &w) {
                InsertWord(*chosen, w);
            });
        EXPECT_EQ(learned, c.learned) << c.what;
        EXPECT_EQ(score(*chosen, "word", "word"), c.chosenScore) << c.what;
        EXPECT_EQ(score(*basic, "word", "word"), c.basicScore) << c.what;
        EXPECT_TRUE(failures.isEmpty()) << c.what;
        EXPECT_EQ(score(*chosen, "other", "other"), 1) << c.what;
    }
}

TEST_F(PredictionEngineTest, ANameLearnedWithItsCapitalIsFoundAndRaised)
{
    auto chosen = dictionary("Words", {});
    LearningOptions options;
    options.frequency = options.newWords = true;
    const auto add = [&](const QString &w) {
        InsertWord(*chosen, w);
    };
    EXPECT_EQ(LearnWord(*chosen, nullptr, QStringLiteral("London"), true, options, {}, add),
        Learned::Added);
    EXPECT_EQ(score(*chosen, "London", "London"), 1);
    EXPECT_EQ(LearnWord(*chosen, nullptr, QStringLiteral("London"), true, options, {}, add),
        Learned::RaisedChosen);
    EXPECT_EQ(LearnWord(*chosen, nullptr, QStringLiteral("London"), true, options, {}, add),
        Learned::RaisedChosen);
    EXPECT_EQ(score(*chosen, "London", "London"), 3);
    EXPECT_EQ(count(*chosen, "tbl_Prediction"), 1);
}

TEST_F(PredictionEngineTest, TheBasicDictionaryRaisesOnlyTheRowOfTheWord)
{
    // Two rows share the text: the one looked up by its own match text is raised, not both.
    auto chosen = dictionary("Words", {});
    auto basic = dictionary("base", { { "ok", "ok", 4 }, { "ok", "okay", 7 } });
    LearningOptions options;
    options.frequency = options.includeBasic = true;
    EXPECT_EQ(LearnWord(*chosen, basic.get(), QStringLiteral("ok"), false, options, {},
                  [](const QString &) {
                      FAIL() << "nothing is added";
                  }),
        Learned::RaisedBasic);
    EXPECT_EQ(score(*basic, "ok", "ok"), 5);
    EXPECT_EQ(score(*basic, "ok", "okay"), 7);
    EXPECT_EQ(count(*chosen, "tbl_Prediction"), 0);
}

TEST_F(PredictionEngineTest, AFailingStatementIsReportedAndTheLearningGoesOn)
{
    auto chosen = dictionary("Words", { { "word", "word", 2 } });
    auto basic = dictionary("base", { { "word", "word", 4 } });
    basic->ExecuteSQL(QStringLiteral("DROP TABLE tbl_Prediction"));
    LearningOptions options;
    options.frequency = options.includeBasic = true;
    QStringList failures;
    EXPECT_EQ(LearnWord(*chosen, basic.get(), QStringLiteral("word"), false, options,
                  [&](int s, const QString &) {
                      failures.append(QString::number(s));
                  },
                  {}),
        Learned::RaisedChosen);
    EXPECT_EQ(failures, QStringList { QStringLiteral("2") });
    EXPECT_EQ(score(*chosen, "word", "word"), 3);
    options.includeBasic = false;
    chosen->ExecuteSQL(QStringLiteral("CREATE TRIGGER no_update BEFORE UPDATE ON tbl_Prediction "
                                      "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    failures.clear();
    EXPECT_EQ(LearnWord(*chosen, nullptr, QStringLiteral("word"), false, options,
                  [&](int s, const QString &m) {
                      failures.append(QString::number(s) + m);
                  },
                  {}),
        Learned::Nothing);
    EXPECT_EQ(failures, QStringList { QStringLiteral("3kept") });
    EXPECT_EQ(score(*chosen, "word", "word"), 3);
    options.includeBasic = true;
    EXPECT_THROW(LearnWord(*chosen, nullptr, QStringLiteral("word"), false, options, {}, {}),
        fw::NilObjectError);
}

TEST_F(PredictionEngineTest, APairIsLookedUpRaisedAndAddedUnderOneKey)
{
    // Pairs that compare letter case exactly: a next word with a capital is found again.
    GlobalMod::state().appLanguage = QStringLiteral("de");
    auto chosen = dictionary("Wörter", {});
    LearningOptions options;
    options.frequency = options.wordOrder = true;
    const auto add = [&](const QString &p, const QString &w) {
        InsertPair(*chosen, p, w);
    };
    EXPECT_EQ(LearnPair(*chosen, nullptr, QStringLiteral("das"), QStringLiteral("Haus"), true,
                  options, {}, add),
        Learned::Added);
    EXPECT_EQ(LearnPair(*chosen, nullptr, QStringLiteral("das"), QStringLiteral("Haus"), true,
                  options, {}, add),
        Learned::RaisedChosen);
    EXPECT_EQ(pairScore(*chosen, "das", "Haus"), 2);
    EXPECT_EQ(pairScore(*chosen, "das", "haus"), std::nullopt);
    EXPECT_EQ(count(*chosen, "tbl_NextWord"), 1);
}

TEST_F(PredictionEngineTest, PairsFollowTheDictionariesAndTheOptions)
{
    auto chosen = dictionary("Words", {}, { { "the", "cat", 2 } });
    auto basic = dictionary("base", {}, { { "the", "dog", 6 } });
    LearningOptions options;
    options.wordOrder = options.includeBasic = true;
    int added = 0;
    const auto add = [&](const QString &p, const QString &w) {
        ++added;
        InsertPair(*chosen, p, w);
    };
    // Word order alone: known pairs keep their scores, a new one is added.
    EXPECT_EQ(LearnPair(*chosen, basic.get(), QStringLiteral("the"), QStringLiteral("cat"), false,
                  options, {}, add),
        Learned::Nothing);
    EXPECT_EQ(pairScore(*chosen, "the", "cat"), 2);
    EXPECT_EQ(LearnPair(*chosen, basic.get(), QStringLiteral("the"), QStringLiteral("dog"), false,
                  options, {}, add),
        Learned::Nothing);
    EXPECT_EQ(LearnPair(*chosen, basic.get(), QStringLiteral("the"), QStringLiteral("end"), false,
                  options, {}, add),
        Learned::Added);
    options.frequency = true;
    EXPECT_EQ(LearnPair(*chosen, basic.get(), QStringLiteral("the"), QStringLiteral("dog"), false,
                  options, {}, add),
        Learned::RaisedBasic);
    EXPECT_EQ(pairScore(*basic, "the", "dog"), 7);
    EXPECT_EQ(pairScore(*chosen, "the", "dog"), std::nullopt);
    options.addOnlyCorrect = true;
    EXPECT_EQ(LearnPair(*chosen, basic.get(), QStringLiteral("the"), QStringLiteral("zzq"), false,
                  options, {}, add),
        Learned::Nothing);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(pairScore(*chosen, "the", "end"), 1);
}

}  // namespace

namespace {

// The phonetic rules shipped for a language, read as the settings loading reads them.
std::vector<MapItem> shippedRules(const char *code)
{
    QFile file(QStringLiteral(LECTAVO_SOURCE_DIR "/app/resources/lproj/%1.lproj/phonetic_rules.txt")
                   .arg(QLatin1String(code)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << code;
    std::vector<MapItem> rules;
    for (auto &[lookup, mapsTo] :
        settingsload::parseSingleEqualsLines(QString::fromUtf8(file.readAll())))
        rules.push_back(MapItem { lookup, mapsTo });
    return rules;
}

bool offers(const std::vector<MapItem> &rules, const char *typed, const char *pattern)
{
    const Patterns p = LikePatterns(QString::fromUtf8(typed), rules);
    return std::find(p.alternatives.begin(), p.alternatives.end(), QString::fromUtf8(pattern))
        != p.alternatives.end();
}

TEST(ShippedPhoneticRules, CommonMisspellingsFindTheWordsMeant)
{
    const std::vector<MapItem> en = shippedRules("en-GB");
    ASSERT_FALSE(en.empty());
    const std::pair<const char *, const char *> english[] = {
        { "fone", "phone%" },
        { "kat", "cat%" },
        { "nife", "knife%" },
        { "rong", "wrong%" },
        { "sity", "city%" },
        { "sycho", "psycho%" },
        { "kwick", "quick%" },
        { "jiant", "giant%" },
        { "skool", "school%" },
        { "koras", "choras%" },
        { "wen", "when%" },
        { "erly", "early%" },
        // Sounds after the first letters: "f" for "ph", "k" for "ch" and "c", a silent "h",
        // "ur" for "or" and "ir", "ee" for "ea" and "ie", "u" for "o".
        { "fizics", "physics%" },
        { "kemist", "chemist%" },
        { "egzam", "exam%" },
        { "akross", "across%" },
        { "onest", "honest%" },
        { "wurk", "work%" },
        { "burd", "bird%" },
        { "hed", "head%" },
        { "reech", "reach%" },
        { "feeld", "field%" },
        { "munth", "month%" },
        { "cuntry", "country%" },
    };
    for (const auto &[typed, pattern] : english)
        EXPECT_TRUE(offers(en, typed, pattern)) << typed;
    const std::vector<MapItem> sv = shippedRules("sv");
    ASSERT_FALSE(sv.empty());
    const std::pair<const char *, const char *> swedish[] = {
        { "sjorta", "skjorta%" },
        { "sjärna", "stjärna%" },
        { "skina", "sjina%" },
        { "sjön", "skön%" },
        { "kjugo", "tjugo%" },
        { "tjök", "kök%" },
        { "jul", "hjul%" },
        { "jus", "ljus%" },
        { "jur", "djur%" },
        { "jorde", "gjorde%" },
        { "gäst", "jäst%" },
        { "sentrum", "centrum%" },
    };
    for (const auto &[typed, pattern] : swedish)
        EXPECT_TRUE(offers(sv, typed, pattern)) << typed;
    const std::vector<MapItem> de = shippedRules("de");
    ASSERT_FALSE(de.empty());
    const std::pair<const char *, const char *> german[] = {
        { "fogel", "vogel%" },
        { "ferein", "verein%" },
        { "vahrt", "fahrt%" },
        { "fysik", "physik%" },
        { "teater", "theater%" },
        { "kor", "chor%" },
        { "karakter", "charakter%" },
        { "shule", "schule%" },
        { "schpiel", "spiel%" },
        { "schtein", "stein%" },
        { "kwelle", "quelle%" },
        { "tsimmer", "zimmer%" },
        { "oiro", "euro%" },
        { "sychologie", "psychologie%" },
        { "medchen", "mädchen%" },
        { "kese", "käse%" },
    };
    for (const auto &[typed, pattern] : german)
        EXPECT_TRUE(offers(de, typed, pattern)) << typed;
}

TEST(ShippedPhoneticRules, NoRuleAppliesToAFirstLetterAlone)
{
    // The first letter of a word matches the most rows; alternatives there would multiply the
    // slowest query of all and offer mostly noise.
    for (const char *code : { "en-GB", "sv", "de" }) {
        const std::vector<MapItem> rules = shippedRules(code);
        for (const QChar c : QStringLiteral("abcdefghijklmnopqrstuvwxyzåäöüß")) {
            EXPECT_TRUE(LikePatterns(QString(c), rules).alternatives.empty())
                << code << " " << QString(c).toStdString();
        }
    }
}

TEST(ShippedPhoneticRules, ASilentLetterTypedKeepsItsWords)
{
    // A writer who types "wh", "kn" or "wr" has the spelling already: an alternative without
    // the letter ("w%" for "wh") would put the most used words of the shorter beginning
    // ("with", "we") before "which" and "what".
    const std::vector<MapItem> en = shippedRules("en-GB");
    for (const char *typed : { "wh", "whi", "kn", "kno", "gn", "pn", "wr", "wri", "rh", "ps" }) {
        const Patterns p = LikePatterns(QString::fromUtf8(typed), en);
        for (const QString &alternative : p.alternatives) {
            const QString beginning = alternative.chopped(1);
            EXPECT_FALSE(QString::fromUtf8(typed).startsWith(beginning)
                || QString::fromUtf8(typed).endsWith(beginning))
                << typed << " " << alternative.toStdString();
        }
    }
    // The other way round stays: the plain letters find the spelling.
    EXPECT_TRUE(offers(en, "wich", "which%"));
    EXPECT_TRUE(offers(en, "nock", "knock%"));
    EXPECT_TRUE(offers(en, "rite", "write%"));
}

}  // namespace
