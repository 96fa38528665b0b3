// The basic prediction dictionaries the build made (share/lectavo/Resources/<code>.lproj/
// Prediction/base.db), read as the program reads them: the dictionary file's schema, enough
// words and word pairs to predict from, rows in the form the program's statements expect, words
// of the language's spelling dictionary, and an order that follows how often words are used.
#include "platform/framework/FolderItem.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "support/Fixture.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using PredictionDataTest = testsupport::LectavoTest;

struct Language
{
    const char *code;
    const char *spelling;  // the Hunspell dictionary
    std::int64_t words;  // at least
    std::int64_t pairs;  // at least
    // The longest word the checker is asked about, 0 for every word. Hunspell gives up a
    // compound's check after 50 ms, and a long Danish or German compound takes over 10 ms
    // unsanitised; under the sanitisers on a loaded machine 16 letters have run out of that
    // time too, so only words of up to 12 letters are asked about.
    int checkedLength = 0;
};

// Nynorsk has no prose in Debian: its words come from its word list alone, without pairs. The
// pairs kept are those used at least once in a hundred thousand words of their source.
constexpr Language kLanguages[] = {
    { "en-GB", "en_GB", 50000, 20000 },
    { "en", "en_US", 50000, 20000 },
    { "sv", "sv_SE", 30000, 25000 },
    { "da", "da_DK", 50000, 15000, 12 },
    { "de", "de_DE", 50000, 15000, 12 },
    { "es", "es_ES", 50000, 15000, 12 },
    { "fr", "fr_FR", 50000, 15000, 12 },
    { "it", "it_IT", 50000, 15000, 12 },
    { "nb", "nb_NO", 100000, 4000, 12 },
    { "nn", "nn_NO", 100000, 0, 12 },
    { "nl", "nl_NL", 50000, 15000, 12 },
};

std::unique_ptr<fw::SQLiteDatabase> open(const QString &code)
{
    auto db = std::make_unique<fw::SQLiteDatabase>();
    db->setDatabaseFile(fw::SpecialFolder::Resources()
                            .Child(code + QStringLiteral(".lproj"))
                            .Child(QStringLiteral("Prediction"))
                            .Child(QStringLiteral("base.db")));
    EXPECT_TRUE(db->DatabaseFile().Exists()) << db->DatabaseFile().NativePath().toStdString();
    db->Connect();
    return db;
}

std::int64_t number(fw::SQLiteDatabase &db, const QString &sql, const fw::SQLValues &values = {})
{
    fw::RowSet rows = db.SelectSQL(sql, values);
    return rows.AfterLastRow() ? -1 : rows.ColumnAt(0).IntegerValue();
}

// A score: a use count with its fraction.
double fraction(fw::SQLiteDatabase &db, const QString &sql, const fw::SQLValues &values = {})
{
    fw::RowSet rows = db.SelectSQL(sql, values);
    return rows.AfterLastRow() ? -1 : rows.ColumnAt(0).DoubleValue();
}

// The score of a word, -1 when the dictionary lacks it.
double score(fw::SQLiteDatabase &db, const QString &word)
{
    return fraction(
        db, QStringLiteral("SELECT score FROM tbl_Prediction WHERE text = ?"), { word });
}

// The score of a pair, -1 when the dictionary lacks it.
double pairScore(fw::SQLiteDatabase &db, const char *previous, const char *next)
{
    return fraction(db,
        QStringLiteral("SELECT score FROM tbl_NextWord WHERE prevWord = ? AND nextWord = ?"),
        { QString::fromUtf8(previous), QString::fromUtf8(next) });
}

// The next words after a word, best first, as the next-word look-up orders them.
QStringList nextWords(fw::SQLiteDatabase &db, const QString &word, int limit = 100)
{
    QStringList out;
    for (fw::RowSet rows = db.SelectSQL(QStringLiteral("SELECT score, nextWord FROM tbl_NextWord "
                                                       "WHERE prevWord = ? ORDER BY score DESC, "
                                                       "nextWord ASC LIMIT ?"),
             { word.toLower(), limit });
         !rows.AfterLastRow(); rows.MoveToNextRow())
        out.append(rows.Column(QStringLiteral("nextWord")).StringValue());
    return out;
}

// The statements of the dictionary schema file, as the database keeps them (without the ";").
QSet<QString> schemaStatements()
{
    QFile file(QStringLiteral(LECTAVO_PREDICTION_SCHEMA));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << LECTAVO_PREDICTION_SCHEMA;
    QString text;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (!line.startsWith(QStringLiteral("--")))
            text += line + u'\n';
    }
    QSet<QString> out;
    for (const QString &statement : text.split(u';')) {
        if (!statement.trimmed().isEmpty())
            out.insert(statement.trimmed());
    }
    return out;
}

TEST_F(PredictionDataTest, TheBasicDictionariesHaveTheDictionaryFilesSchema)
{
    const QSet<QString> expected = schemaStatements();
    ASSERT_EQ(expected.size(), 8);
    for (const Language &language : kLanguages) {
        SCOPED_TRACE(language.code);
        auto db = open(QLatin1String(language.code));
        QSet<QString> actual;
        QSet<QString> names;
        for (fw::RowSet rows = db->SelectSQL(QStringLiteral("SELECT name, sql FROM sqlite_master"));
             !rows.AfterLastRow(); rows.MoveToNextRow()) {
            names.insert(rows.Column(QStringLiteral("name")).StringValue());
            // The primary keys' own indexes have no statement.
            if (!rows.Column(QStringLiteral("sql")).IsNull())
                actual.insert(rows.Column(QStringLiteral("sql")).StringValue());
        }
        EXPECT_EQ(actual, expected);
        for (const char *name : { "tbl_NextWord", "tbl_Prediction", "tbl_Pronunciation",
                 "prediction_nextword", "prediction_pronounce", "prediction_text",
                 "pronunciation_match", "pronunciation_phonemes" })
            EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
        EXPECT_EQ(number(*db, QStringLiteral("SELECT COUNT(*) FROM tbl_Pronunciation")), 0);
        fw::RowSet check = db->SelectSQL(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_FALSE(check.AfterLastRow());
        EXPECT_EQ(check.ColumnAt(0).StringValue(), QStringLiteral("ok"));
    }
}

TEST_F(PredictionDataTest, TheBasicDictionariesHoldEnoughWordsAndPairs)
{
    for (const Language &language : kLanguages) {
        SCOPED_TRACE(language.code);
        auto db = open(QLatin1String(language.code));
        EXPECT_GE(
            number(*db, QStringLiteral("SELECT COUNT(*) FROM tbl_Prediction")), language.words);
        EXPECT_GE(number(*db, QStringLiteral("SELECT COUNT(*) FROM tbl_NextWord")), language.pairs);
    }
}

// Every row is in the form the program's statements rely on: the same text in `text` and
// `matchText`, no pronunciation, not a user's word, a use count (a number, with a fraction below
// one use for a rare pair); one row for a word whatever its
// letter case; the pairs' previous word in lower case (the look-up's form) and their next word a
// word of the dictionary as it is offered.
TEST_F(PredictionDataTest, EveryRowIsInTheFormTheProgramReads)
{
    for (const Language &language : kLanguages) {
        SCOPED_TRACE(language.code);
        auto db = open(QLatin1String(language.code));
        EXPECT_EQ(number(*db,
                      QStringLiteral(
                          "SELECT COUNT(*) FROM tbl_Prediction WHERE text <> matchText "
                          "COLLATE BINARY OR pronounce <> '' OR userWord IS NOT 0 OR "
                          "score < 1 OR text = '' OR typeof(score) NOT IN ('integer', 'real')")),
            0);
        EXPECT_EQ(number(*db,
                      QStringLiteral("SELECT COUNT(*) FROM tbl_NextWord WHERE score <= 0 OR "
                                     "prevWord = '' OR typeof(score) NOT IN ('integer', 'real')")),
            0);
        QSet<QString> texts;
        QSet<QString> lowered;
        for (fw::RowSet rows = db->SelectSQL(QStringLiteral("SELECT text FROM tbl_Prediction"));
             !rows.AfterLastRow(); rows.MoveToNextRow()) {
            const QString text = rows.ColumnAt(0).StringValue();
            texts.insert(text);
            EXPECT_TRUE(!lowered.contains(text.toLower())) << "twice: " << text.toStdString();
            lowered.insert(text.toLower());
        }
        std::int64_t badPrevious = 0;
        std::int64_t badNext = 0;
        for (fw::RowSet rows
             = db->SelectSQL(QStringLiteral("SELECT prevWord, nextWord FROM tbl_NextWord"));
             !rows.AfterLastRow(); rows.MoveToNextRow()) {
            const QString previous = rows.ColumnAt(0).StringValue();
            const QString next = rows.ColumnAt(1).StringValue();
            if (previous != previous.toLower() || !lowered.contains(previous)) {
                if (++badPrevious < 5)
                    ADD_FAILURE() << "previous word " << previous.toStdString();
            }
            if (!texts.contains(next)) {
                if (++badNext < 5)
                    ADD_FAILURE() << "next word " << next.toStdString();
            }
        }
        EXPECT_EQ(badPrevious, 0);
        EXPECT_EQ(badNext, 0);
    }
}

// One case a language, so that the languages' checks run side by side.
class PredictionDataWordsTest : public testsupport::LectavoTest,
                                public ::testing::WithParamInterface<Language>
{ };

TEST_P(PredictionDataWordsTest, EveryWordIsInTheLanguagesSpellingDictionary)
{
    const Language &language = GetParam();
    auto db = open(QLatin1String(language.code));
    macos::NSSpellCheckerMBS::Folders folders = macos::NSSpellCheckerMBS::defaultFolders();
    folders.personal = path(QStringLiteral("personal"));
    macos::NSSpellCheckerMBS checker(folders);
    checker.setLanguage(QLatin1String(language.spelling));
    std::int64_t rejected = 0;
    for (fw::RowSet rows = db->SelectSQL(QStringLiteral("SELECT text FROM tbl_Prediction"));
         !rows.AfterLastRow(); rows.MoveToNextRow()) {
        const QString word = rows.ColumnAt(0).StringValue();
        if (language.checkedLength > 0 && word.size() > language.checkedLength)
            continue;
        if (checker.checkWord(word) != macos::SpellingVerdict::Correct && ++rejected < 10)
            ADD_FAILURE() << word.toStdString();
    }
    EXPECT_EQ(rejected, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, PredictionDataWordsTest, ::testing::ValuesIn(kLanguages),
    [](const ::testing::TestParamInfo<Language> &c) {
        return std::string(c.param.spelling);
    });

TEST_F(PredictionDataTest, EnglishWordsAndPairsRankByUse)
{
    auto db = open(QStringLiteral("en-GB"));
    // More used words score higher.
    for (const auto &[more, less] :
        { std::pair("the", "thee"), std::pair("the", "then"), std::pair("you", "yours"),
            std::pair("because", "becalmed"), std::pair("people", "peopled") }) {
        SCOPED_TRACE(std::string(more) + " over " + less);
        EXPECT_GT(score(*db, QLatin1String(more)), score(*db, QLatin1String(less)));
        // Above a word the user has just added.
        EXPECT_GT(score(*db, QLatin1String(less)), 1);
    }
    // British spellings, the American ones' uses counted for them (a rare one above a word just
    // added, 1).
    for (const auto &[british, american] :
        { std::pair("colour", "color"), std::pair("centre", "center"),
            std::pair("realise", "realize"), std::pair("organisation", "organization"),
            std::pair("travelled", "traveled"), std::pair("defence", "defense") }) {
        SCOPED_TRACE(british);
        EXPECT_GT(score(*db, QLatin1String(british)), 1);
        EXPECT_EQ(score(*db, QLatin1String(american)), -1);
    }
    // The rare ones keep their order above the rarest words, squeezed between 1 and 2.
    EXPECT_GT(score(*db, QStringLiteral("colour")), score(*db, QStringLiteral("becalmed")));
    EXPECT_GT(score(*db, QStringLiteral("defence")), score(*db, QStringLiteral("becalmed")));
    // Uses in a thousand words, writing weighing more than speech: "or" before "oh".
    EXPECT_GT(score(*db, QStringLiteral("the")), 30);
    EXPECT_LT(score(*db, QStringLiteral("the")), 100);
    EXPECT_GT(score(*db, QStringLiteral("or")), score(*db, QStringLiteral("oh")));
    // A word in its usual case: "I" and names with a capital, a sentence's first word not.
    EXPECT_GT(score(*db, QStringLiteral("I")), 5);
    EXPECT_EQ(score(*db, QStringLiteral("i")), -1);
    EXPECT_GT(score(*db, QStringLiteral("London")), 1);
    EXPECT_EQ(score(*db, QStringLiteral("london")), -1);
    EXPECT_GT(score(*db, QStringLiteral("what")), 2);
    EXPECT_EQ(score(*db, QStringLiteral("What")), -1);
    // Contractions are whole words; the pieces a split leaves ("don" of "don't", the letters)
    // are not counted as words.
    // Below two uses a score is 1 + uses / 2: "don" has under a quarter of the uses of "don't".
    EXPECT_GT(score(*db, QStringLiteral("don't")), 1.1);
    EXPECT_LT(score(*db, QStringLiteral("don")) - 1, (score(*db, QStringLiteral("don't")) - 1) / 4);
    for (const char *piece : { "s", "t", "m", "d", "ll", "ve" })
        EXPECT_EQ(score(*db, QLatin1String(piece)), -1) << piece;
    // Next words, best first.
    EXPECT_EQ(nextWords(*db, QStringLiteral("of"), 1), QStringList { QStringLiteral("the") });
    EXPECT_EQ(nextWords(*db, QStringLiteral("in"), 1), QStringList { QStringLiteral("the") });
    EXPECT_EQ(nextWords(*db, QStringLiteral("Of"), 1), QStringList { QStringLiteral("the") });
    EXPECT_TRUE(nextWords(*db, QStringLiteral("I")).contains(QStringLiteral("don't")));
    EXPECT_GT(pairScore(*db, "of", "the"), pairScore(*db, "of", "a"));
    EXPECT_GT(pairScore(*db, "of", "a"), 0.5);
    // Only the most used pairs stay above a pair the user has just used (1).
    EXPECT_LT(
        number(*db, QStringLiteral("SELECT COUNT(*) FROM tbl_NextWord WHERE score >= 1")), 100);
    // The corpus's American spellings count for the British words.
    EXPECT_GT(pairScore(*db, "the", "colour"), 0);
    EXPECT_EQ(pairScore(*db, "the", "color"), -1);
}

TEST_F(PredictionDataTest, SwedishWordsAndPairsRankByUse)
{
    auto db = open(QStringLiteral("sv"));
    for (const char *word : { "och", "inte", "att", "det", "är" }) {
        SCOPED_TRACE(word);
        EXPECT_GT(score(*db, QString::fromUtf8(word)), 100);
    }
    EXPECT_GT(score(*db, QStringLiteral("och")), score(*db, QStringLiteral("inte")));
    // The dictionary's word list at the lowest score, below every counted word.
    EXPECT_GT(
        number(*db, QStringLiteral("SELECT COUNT(*) FROM tbl_Prediction WHERE score = 1")), 50000);
    EXPECT_GT(
        fraction(*db, QStringLiteral("SELECT MIN(score) FROM tbl_Prediction WHERE score > 1")), 1);
    // Words counted in prose, in lower case.
    for (const char *word : { "hus", "skola", "cykel" })
        EXPECT_GE(score(*db, QString::fromUtf8(word)), 1) << word;
    EXPECT_EQ(score(*db, QStringLiteral("Och")), -1);
    const QStringList afterInte = nextWords(*db, QStringLiteral("inte"));
    EXPECT_TRUE(afterInte.contains(QString::fromUtf8("är")));
    EXPECT_TRUE(afterInte.contains(QStringLiteral("att")));
    EXPECT_TRUE(nextWords(*db, QStringLiteral("du")).contains(QStringLiteral("kan")));
    // Words of untranslated English passages are not counted as Swedish.
    for (const char *word : { "the", "of", "with" })
        EXPECT_EQ(score(*db, QLatin1String(word)), -1) << word;
}

}  // namespace
