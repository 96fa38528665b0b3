// The build's basic prediction dictionary tool (make_prediction) run on small fixtures: a
// frequency list, a tagged corpus, Swedish prose and Hunspell dictionaries of a few words each.
// It shows which words and pairs are kept, how they are counted and scored, and that a failed
// run leaves no dictionary behind.
#include "ResourceToolFixture.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/SQLiteDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

class MakePredictionTest : public resourcetest::ResourceToolTest
{
protected:
    int run(const QStringList &arguments)
    {
        return runTool(QStringLiteral(LECTAVO_MAKE_PREDICTION), arguments, 60000);
    }

    // The English fixture's arguments, with the frequency list given.
    QStringList english(const QString &frequencies)
    {
        const QString corpus = path(QStringLiteral("brown"));
        // Two texts: "./." ends a run of words; "color" is counted as "colour"; a contraction
        // is one word; a possessive ("cat's") and a word the dictionary lacks end a run.
        write(QStringLiteral("brown/ca01"),
            "\n\n\tThe/at cat/nn sat/vbd ./. The/at cat/nn of/in the/at color/nn sat/vbd ./.\n"
            "\tI/ppss don't/do* sat/vbd ,/, the/at cat's/nn$ cat/nn zzyzx/nn the/at cat/nn\n");
        write(QStringLiteral("brown/cb01"), "\tOf/in the/at cat/nn ./.\n");
        // Not a text of the corpus.
        write(QStringLiteral("brown/README"), "the/at cat/nn sat/vbd\n");
        return { QStringLiteral("english"), path(QStringLiteral("out/base.db")),
            QStringLiteral("--schema"), QStringLiteral(LECTAVO_PREDICTION_SCHEMA),
            QStringLiteral("--frequencies"), frequencies, QStringLiteral("--dictionary"),
            dictionary(QStringLiteral("en"),
                { QStringLiteral("the"), QStringLiteral("thee"), QStringLiteral("cat"),
                    QStringLiteral("sat"), QStringLiteral("of"), QStringLiteral("colour"),
                    QStringLiteral("what"), QStringLiteral("I"), QStringLiteral("i"),
                    QStringLiteral("don"), QStringLiteral("don't"), QStringLiteral("London"),
                    QStringLiteral("realize"), QStringLiteral("realise"), QStringLiteral("prize"),
                    QStringLiteral("prise"), QStringLiteral("s") }),
            QStringLiteral("--corpus"), corpus };
    }

    QString frequencyList()
    {
        return write(QStringLiteral("subtlex/index.json"),
            R"([
  {"word": "the", "count": 500000},
  {"word": "What", "count": 100000},
  {"word": "I", "count": 90000},
  {"word": "don", "count": 80000},
  {"word": "s", "count": 70000},
  {"word": "cat", "count": 50000},
  {"word": "of", "count": 40000},
  {"word": "sat", "count": 30000},
  {"word": "color", "count": 20000},
  {"word": "colour", "count": 10000},
  {"word": "london", "count": 9000},
  {"word": "realize", "count": 8000},
  {"word": "realise", "count": 2000},
  {"word": "prize", "count": 1000},
  {"word": "xyzzy", "count": 900},
  {"word": "thee", "count": 1}
])");
    }

    std::map<QString, double> words(const QString &file)
    {
        fw::SQLiteDatabase db;
        db.setDatabaseFile(fw::FolderItem(file));
        db.Connect();
        std::map<QString, double> out;
        for (fw::RowSet rows
             = db.SelectSQL(QStringLiteral("SELECT text, matchText, pronounce, score, userWord "
                                           "FROM tbl_Prediction"));
             !rows.AfterLastRow(); rows.MoveToNextRow()) {
            const QString text = rows.Column(QStringLiteral("text")).StringValue();
            EXPECT_EQ(rows.Column(QStringLiteral("matchText")).StringValue(), text);
            EXPECT_EQ(rows.Column(QStringLiteral("pronounce")).StringValue(), QString());
            EXPECT_EQ(rows.Column(QStringLiteral("userWord")).IntegerValue(), 0);
            out[text] = rows.Column(QStringLiteral("score")).DoubleValue();
        }
        return out;
    }

    std::map<std::pair<QString, QString>, double> pairs(const QString &file)
    {
        fw::SQLiteDatabase db;
        db.setDatabaseFile(fw::FolderItem(file));
        db.Connect();
        std::map<std::pair<QString, QString>, double> out;
        for (fw::RowSet rows
             = db.SelectSQL(QStringLiteral("SELECT prevWord, nextWord, score FROM tbl_NextWord"));
             !rows.AfterLastRow(); rows.MoveToNextRow())
            out[{ rows.ColumnAt(0).StringValue(), rows.ColumnAt(1).StringValue() }]
                = rows.ColumnAt(2).DoubleValue();
        return out;
    }
};

using Pair = std::pair<QString, QString>;

Pair pair(const char *first, const char *second)
{
    return { QString::fromUtf8(first), QString::fromUtf8(second) };
}

// The fixture's corpus has 21 words (tokens of letters); its list counts these.
constexpr double kCorpusWords = 21;
constexpr double kListTotal = 500000 + 100000 + 90000 + 80000 + 70000 + 50000 + 40000 + 30000
    + 20000 + 10000 + 9000 + 8000 + 2000 + 1000 + 900 + 1;

// A shipped word's score for its uses: the uses from 2 on, squeezed between 1 and 2 below, in
// their order.
double shipped(double uses)
{
    return uses >= 2 ? uses : 1 + uses / 2;
}

// An English word's score: its uses in a hundred thousand words (or in reference words), the
// written corpus's share weighing four times the list's.
double englishScore(double inList, double inCorpus, double reference = 1e5)
{
    const double share = 0.8 * inCorpus / kCorpusWords + 0.2 * inList / kListTotal;
    return shipped(share * reference);
}

// A pair's score: its uses in a hundred thousand words of the corpus it was counted in.
double pairScore(double count, double words, double reference = 1e5)
{
    return count * reference / words;
}

TEST_F(MakePredictionTest, EnglishKeepsTheDictionarysWordsScoredByUse)
{
    ASSERT_EQ(run(english(frequencyList())), 0) << errors.toStdString();
    const auto rows = words(path(QStringLiteral("out/base.db")));
    // "The" and "the" six times in the corpus, "cat" five ("cat's" is another token).
    EXPECT_NEAR(rows.at(QStringLiteral("the")), englishScore(500000, 6), 1e-9);
    EXPECT_NEAR(rows.at(QStringLiteral("cat")), englishScore(50000, 5), 1e-9);
    // A word used once in a million and a half still scores above a word just added (1), and
    // rare words keep their order rather than tie.
    EXPECT_DOUBLE_EQ(rows.at(QStringLiteral("thee")), englishScore(1, 0));
    EXPECT_GT(rows.at(QStringLiteral("thee")), 1);

    // The dictionary lacks it.
    EXPECT_EQ(rows.count(QStringLiteral("xyzzy")), 0u);
    // A capital that starts a sentence goes, "I" and a name keep theirs.
    EXPECT_NEAR(rows.at(QStringLiteral("what")), englishScore(100000, 0), 1e-9);
    EXPECT_EQ(rows.count(QStringLiteral("What")), 0u);
    EXPECT_NEAR(rows.at(QStringLiteral("I")), englishScore(90000, 1), 1e-9);
    EXPECT_EQ(rows.count(QStringLiteral("i")), 0u);
    EXPECT_NEAR(rows.at(QStringLiteral("London")), englishScore(9000, 0), 1e-9);
    EXPECT_EQ(rows.count(QStringLiteral("london")), 0u);
    // The American spellings' uses count for the British ones, in the list and in the corpus;
    // a short stem is another word.
    EXPECT_NEAR(rows.at(QStringLiteral("colour")), englishScore(30000, 1), 1e-9);
    EXPECT_EQ(rows.count(QStringLiteral("color")), 0u);
    EXPECT_NEAR(rows.at(QStringLiteral("realise")), englishScore(10000, 0), 1e-9);
    EXPECT_EQ(rows.count(QStringLiteral("realize")), 0u);
    EXPECT_NEAR(rows.at(QStringLiteral("prize")), englishScore(1000, 0), 1e-9);
    EXPECT_EQ(rows.count(QStringLiteral("prise")), 0u);
    // What is written outranks what is only spoken: "what" is used twice as often as "cat" in
    // the list but never in the corpus.
    EXPECT_GT(rows.at(QStringLiteral("cat")), rows.at(QStringLiteral("what")));
    // One letter that is no word.
    EXPECT_EQ(rows.count(QStringLiteral("s")), 0u);
}

TEST_F(MakePredictionTest, EnglishContractionsComeWholeFromTheCorpus)
{
    ASSERT_EQ(run(english(frequencyList())), 0) << errors.toStdString();
    const auto rows = words(path(QStringLiteral("out/base.db")));
    // "don't" once in the corpus's 21 words; its count in the list's scale is the corpus's share.
    EXPECT_NEAR(rows.at(QStringLiteral("don't")), englishScore(kListTotal / kCorpusWords, 1), 1e-9);
    // The list's "don" was the piece of "don't"; the corpus never has it alone.
    EXPECT_EQ(rows.count(QStringLiteral("don")), 0u);
    // A possessive is no word of its own.
    EXPECT_EQ(rows.count(QStringLiteral("cat's")), 0u);
}

TEST_F(MakePredictionTest, EnglishPairsAreCountedWithinRunsOfDictionaryWords)
{
    ASSERT_EQ(run(english(frequencyList())), 0) << errors.toStdString();
    const auto counted = pairs(path(QStringLiteral("out/base.db")));
    const std::map<Pair, double> expected {
        { pair("the", "cat"), pairScore(4, kCorpusWords) },
        { pair("cat", "sat"), pairScore(1, kCorpusWords) },
        { pair("cat", "of"), pairScore(1, kCorpusWords) },
        { pair("of", "the"), pairScore(2, kCorpusWords) },
        { pair("the", "colour"), pairScore(1, kCorpusWords) },
        { pair("colour", "sat"), pairScore(1, kCorpusWords) },
        { pair("i", "don't"), pairScore(1, kCorpusWords) },
        { pair("don't", "sat"), pairScore(1, kCorpusWords) },
    };
    EXPECT_EQ(counted, expected);
}

// The pairs lie in the file a previous word at a time, best first (then by next word), as a
// word's next words are read: in the counting's order they were spread over the whole table.
TEST_F(MakePredictionTest, PairsOfAWordLieTogetherBestFirst)
{
    ASSERT_EQ(run(english(frequencyList())), 0) << errors.toStdString();
    fw::SQLiteDatabase db;
    db.setDatabaseFile(fw::FolderItem(path(QStringLiteral("out/base.db"))));
    db.Connect();
    std::vector<std::pair<QString, QString>> order;
    for (fw::RowSet rows = db.SelectSQL(
             QStringLiteral("SELECT prevWord, nextWord FROM tbl_NextWord ORDER BY rowid"));
         !rows.AfterLastRow(); rows.MoveToNextRow())
        order.emplace_back(rows.ColumnAt(0).StringValue(), rows.ColumnAt(1).StringValue());
    const std::vector<std::pair<QString, QString>> expected { pair("cat", "of"), pair("cat", "sat"),
        pair("colour", "sat"), pair("don't", "sat"), pair("i", "don't"), pair("of", "the"),
        pair("the", "cat"), pair("the", "colour") };
    EXPECT_EQ(order, expected);
}

// The reference the scores count uses in: a smaller one gives smaller scores; words below two
// uses keep their order between 1 and 2 instead of tying at 2 (then alphabetical), and pairs
// keep their fractions below one use, under a pair the user has just used (1).
TEST_F(MakePredictionTest, AReferenceOfFewerWordsScalesWordsAndPairsAlike)
{
    QStringList arguments = english(frequencyList());
    arguments << QStringLiteral("--reference") << QStringLiteral("10");
    ASSERT_EQ(run(arguments), 0) << errors.toStdString();
    const auto rows = words(path(QStringLiteral("out/base.db")));
    EXPECT_NEAR(rows.at(QStringLiteral("the")), englishScore(500000, 6, 10), 1e-9);
    EXPECT_NEAR(rows.at(QStringLiteral("cat")), englishScore(50000, 5, 10), 1e-9);
    EXPECT_NEAR(rows.at(QStringLiteral("of")), englishScore(40000, 2, 10), 1e-9);
    EXPECT_GT(rows.at(QStringLiteral("cat")), rows.at(QStringLiteral("of")));
    EXPECT_GT(rows.at(QStringLiteral("of")), rows.at(QStringLiteral("thee")));
    EXPECT_GT(rows.at(QStringLiteral("thee")), 1);
    // "the cat" 4 times in 21 words, "of the" twice, the others once.
    const auto counted = pairs(path(QStringLiteral("out/base.db")));
    EXPECT_NEAR(counted.at(pair("the", "cat")), pairScore(4, kCorpusWords, 10), 1e-9);
    EXPECT_NEAR(counted.at(pair("of", "the")), pairScore(2, kCorpusWords, 10), 1e-9);
    EXPECT_NEAR(counted.at(pair("cat", "sat")), pairScore(1, kCorpusWords, 10), 1e-9);
    EXPECT_LT(counted.at(pair("cat", "sat")), 1);
}

TEST_F(MakePredictionTest, AReferenceThatIsNoNumberOfWordsIsRefused)
{
    for (const char *given : { "0", "ten", "10x", "-5", "" }) {
        SCOPED_TRACE(given);
        QStringList arguments = english(frequencyList());
        arguments << QStringLiteral("--reference") << QLatin1String(given);
        EXPECT_EQ(run(arguments), 1);
        EXPECT_TRUE(errors.contains(QStringLiteral("--reference"))) << errors.toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("out/base.db"))));
    }
}

TEST_F(MakePredictionTest, SwedishCountsProseAndAddsTheWordList)
{
    const QString prose = path(QStringLiteral("help"));
    write(QStringLiteral("help/a.html"),
        "<html><head><title>Hj&auml;lp</title><script>var och = 'du och jag';</script>"
        "<style>p { hus: och }</style></head><body>\n"
        "<div>Inneh&aring;ll</div>\n"
        "<p>Jag och du <b>&auml;r</b> h&auml;r. Du &#228;r h&auml;r och jag.</p>\n"
        "<p>The cat and the dog are here och.</p>\n"
        "<!-- du och jag -->\n"
        "<p>Jag<br>du</p></body></html>\n");
    write(QStringLiteral("help/sub/b.html"), "<div>Inneh&aring;ll</div><p>Du och jag.</p>\n");
    // A paragraph goes on across the file's line breaks.
    write(QStringLiteral("book.html"), "<p>Hus och\r\n\xc3\xa4ng.</p>");
    ASSERT_EQ(
        run({ QStringLiteral("swedish"), path(QStringLiteral("out/base.db")),
            QStringLiteral("--schema"), QStringLiteral(LECTAVO_PREDICTION_SCHEMA),
            QStringLiteral("--dictionary"),
            dictionary(QStringLiteral("sv"),
                { QStringLiteral("jag"), QStringLiteral("och"), QStringLiteral("du"),
                    QString::fromUtf8("är"), QString::fromUtf8("här"), QString::fromUtf8("hjälp"),
                    QString::fromUtf8("innehåll"), QStringLiteral("hus"), QString::fromUtf8("äng"),
                    QStringLiteral("bil/A"), QStringLiteral("cykel") }),
            QStringLiteral("--prose"), prose, QStringLiteral("--prose"),
            path(QStringLiteral("book.html")) }),
        0)
        << errors.toStdString();
    const auto rows = words(path(QStringLiteral("out/base.db")));
    // 20 words counted: the title (1), the contents line once (1), the first paragraph (10),
    // "Jag", "du", "Du och jag" (3), "Hus och äng" (3); the English paragraph is not Swedish.
    // Scripts, styles and comments are no prose.
    const auto score = [](double count) {
        return shipped(count * 1e5 / 20);
    };
    EXPECT_NEAR(rows.at(QStringLiteral("och")), score(4), 1e-9);
    EXPECT_NEAR(rows.at(QStringLiteral("du")), score(4), 1e-9);
    EXPECT_NEAR(rows.at(QStringLiteral("jag")), score(4), 1e-9);
    EXPECT_NEAR(rows.at(QString::fromUtf8("är")), score(2), 1e-9);
    EXPECT_NEAR(rows.at(QString::fromUtf8("innehåll")), score(1), 1e-9);
    EXPECT_NEAR(rows.at(QString::fromUtf8("äng")), score(1), 1e-9);
    EXPECT_NEAR(rows.at(QStringLiteral("hus")), score(1), 1e-9);
    // The word list's words that the prose lacks, at the lowest score.
    EXPECT_EQ(rows.at(QStringLiteral("bil")), 1);
    EXPECT_EQ(rows.at(QStringLiteral("cykel")), 1);
    EXPECT_EQ(rows.count(QStringLiteral("Jag")), 0u);
    EXPECT_EQ(rows.count(QStringLiteral("cat")), 0u);

    // Pairs in the same scale as the words: uses in a hundred thousand of the 20 words.
    const std::map<Pair, double> expected {
        { pair("jag", "och"), pairScore(1, 20) },
        { pair("och", "du"), pairScore(1, 20) },
        { pair("du", "är"), pairScore(2, 20) },
        { pair("är", "här"), pairScore(2, 20) },
        { pair("här", "och"), pairScore(1, 20) },
        { pair("och", "jag"), pairScore(2, 20) },
        { pair("du", "och"), pairScore(1, 20) },
        { pair("hus", "och"), pairScore(1, 20) },
        { pair("och", "äng"), pairScore(1, 20) },
    };
    EXPECT_EQ(pairs(path(QStringLiteral("out/base.db"))), expected);
}

// A list of everyday words by rank weighs beside the prose: a word's share is seven parts the
// prose's and three parts the share its place gives (0.08 / rank), so that everyday words the
// prose has seldom or never ("affären") are not left at the word list's score.
TEST_F(MakePredictionTest, SwedishRanksOfEverydayWordsWeighBesideTheProse)
{
    write(QStringLiteral("prose.html"), "<p>Jag och du och filen och filen och menyn.</p>\n");
    write(QStringLiteral("ranks.txt"), "jag\ndu\nAffären\nStockholm\nxyz\n");
    const QStringList stems = { QStringLiteral("jag"), QStringLiteral("och"), QStringLiteral("du"),
        QStringLiteral("filen"), QStringLiteral("menyn"), QString::fromUtf8("affären"),
        QStringLiteral("Stockholm"), QStringLiteral("bil") };
    ASSERT_EQ(run({ QStringLiteral("swedish"), path(QStringLiteral("out/base.db")),
                  QStringLiteral("--schema"), QStringLiteral(LECTAVO_PREDICTION_SCHEMA),
                  QStringLiteral("--dictionary"), dictionary(QStringLiteral("sv"), stems),
                  QStringLiteral("--prose"), path(QStringLiteral("prose.html")),
                  QStringLiteral("--ranks"), path(QStringLiteral("ranks.txt")) }),
        0)
        << errors.toStdString();
    const auto rows = words(path(QStringLiteral("out/base.db")));
    // 9 words of prose.
    const auto score = [](double uses, double rank) {
        return shipped((0.7 * uses / 9 + (rank > 0 ? 0.3 * 0.08 / rank : 0)) * 1e5);
    };
    EXPECT_NEAR(rows.at(QStringLiteral("jag")), score(1, 1), 1e-6);
    EXPECT_NEAR(rows.at(QStringLiteral("du")), score(1, 2), 1e-6);
    EXPECT_NEAR(rows.at(QStringLiteral("och")), score(4, 0), 1e-6);
    EXPECT_NEAR(rows.at(QStringLiteral("filen")), score(2, 0), 1e-6);
    // Not in the prose: in lower case as looked up, its share from its place alone.
    EXPECT_NEAR(rows.at(QString::fromUtf8("affären")), score(0, 3), 1e-6);
    // A name (accepted only with its capital) and a word the dictionary lacks stay out of the
    // list's part; the word list's own words still score 1.
    EXPECT_EQ(rows.count(QStringLiteral("stockholm")), 0u);
    EXPECT_EQ(rows.count(QStringLiteral("xyz")), 0u);
    EXPECT_EQ(rows.at(QStringLiteral("Stockholm")), 1);
    EXPECT_EQ(rows.at(QStringLiteral("bil")), 1);
}

// Any other language is counted as Swedish is, with its own words of one letter; one row for a
// word whatever its case, for letters beyond Latin-1 too ("Œuvre"); the Dutch ligature "ĳ",
// which no one types, never comes from the word list; a language without prose has its word
// list alone. A dictionary in ISO 8859-1 (the Norwegian ones) is read as well.
TEST_F(MakePredictionTest, OtherLanguagesCountTheirProseWithTheirOwnOneLetterWords)
{
    write(QStringLiteral("fr/a.html"),
        "<p>Une \xc5\x92uvre \xc3\xa0 lire y est.</p><p>\xc5\x93uvre a lire.</p>");
    ASSERT_EQ(
        run({ QStringLiteral("language"), path(QStringLiteral("fr.db")), QStringLiteral("--schema"),
            QStringLiteral(LECTAVO_PREDICTION_SCHEMA), QStringLiteral("--dictionary"),
            dictionary(QStringLiteral("fr"),
                { QStringLiteral("une"), QString::fromUtf8("œuvre"), QString::fromUtf8("à"),
                    QStringLiteral("lire"), QStringLiteral("y"), QStringLiteral("est"),
                    QStringLiteral("a"), QString::fromUtf8("ĳs") }),
            QStringLiteral("--word"), QString::fromUtf8("à"), QStringLiteral("--word"),
            QStringLiteral("y"), QStringLiteral("--prose"), path(QStringLiteral("fr")) }),
        0)
        << errors.toStdString();
    const auto rows = words(path(QStringLiteral("fr.db")));
    // 9 words counted; "a" is no word of one letter here, so it breaks no run but is left out.
    const auto score = [](double count) {
        return shipped(count * 1e5 / 9);
    };
    EXPECT_NEAR(rows.at(QString::fromUtf8("œuvre")), score(2), 1e-9);
    EXPECT_EQ(rows.count(QString::fromUtf8("Œuvre")), 0u);
    EXPECT_NEAR(rows.at(QString::fromUtf8("à")), score(1), 1e-9);
    EXPECT_NEAR(rows.at(QStringLiteral("y")), score(1), 1e-9);
    EXPECT_EQ(rows.count(QStringLiteral("a")), 0u);
    EXPECT_EQ(rows.count(QString::fromUtf8("ĳs")), 0u);
    EXPECT_EQ(pairs(path(QStringLiteral("fr.db"))).at(pair("œuvre", "à")), pairScore(1, 9));

    write(QStringLiteral("nn_NO.aff"), "SET ISO8859-1\n");
    write(QStringLiteral("nn_NO.dic"), QByteArray("2\nb\xe5t/A\n\xf8y\n"));
    ASSERT_EQ(run({ QStringLiteral("language"), path(QStringLiteral("nn.db")),
                  QStringLiteral("--schema"), QStringLiteral(LECTAVO_PREDICTION_SCHEMA),
                  QStringLiteral("--dictionary"), path(QStringLiteral("nn_NO")) }),
        0)
        << errors.toStdString();
    EXPECT_EQ(words(path(QStringLiteral("nn.db"))),
        (std::map<QString, double> {
            { QString::fromUtf8("båt"), 1 }, { QString::fromUtf8("øy"), 1 } }));
    EXPECT_TRUE(pairs(path(QStringLiteral("nn.db"))).empty());
}

TEST_F(MakePredictionTest, AFailedRunLeavesTheDictionaryAsItWas)
{
    write(QStringLiteral("out/base.db"), "before");
    const struct
    {
        const char *name;
        QStringList arguments;
    } cases[] = {
        { "no frequency list", english(path(QStringLiteral("missing.json"))) },
        { "a list without words", english(write(QStringLiteral("empty.json"), "[]")) },
        { "a count that is no number",
            english(write(QStringLiteral("bad.json"), R"([{"word": "the", "count": "many"}])")) },
        { "no such option",
            english(frequencyList()) << QStringLiteral("--colour") << QStringLiteral("x") },
        { "no prose",
            { QStringLiteral("swedish"), path(QStringLiteral("out/base.db")),
                QStringLiteral("--schema"), QStringLiteral(LECTAVO_PREDICTION_SCHEMA),
                QStringLiteral("--dictionary"),
                dictionary(QStringLiteral("sv"), { QStringLiteral("och") }),
                QStringLiteral("--prose"), path(QStringLiteral("nothing")) } },
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(run(test.arguments), 1);
        EXPECT_TRUE(errors.startsWith(QStringLiteral("make_prediction: "))) << errors.toStdString();
        QFile file(path(QStringLiteral("out/base.db")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("before"));
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out/base.db.part"))));
    }
}

TEST_F(MakePredictionTest, ASchemaThatFailsLeavesNoHalfMadeDictionary)
{
    QStringList arguments = english(frequencyList());
    arguments[arguments.indexOf(QStringLiteral("--schema")) + 1]
        = write(QStringLiteral("bad.sql"), "CREATE TABLE tbl_Prediction (text);\nNOT SQL;\n");
    EXPECT_EQ(run(arguments), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("bad.sql"))) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out/base.db"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out/base.db.part"))));
}

}  // namespace
