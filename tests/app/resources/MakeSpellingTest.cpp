// The build's spelling data tool (make_spelling) run on small fixtures: a pronouncing
// dictionary, a frequency list, a Hunspell dictionary, a WordNet and a hand-written table of a
// few words each. It shows which words make a group (a shared pronunciation that British
// English or Swedish agrees with, within the frequency cut) and what each source adds.
#include "ResourceToolFixture.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/XMLDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

class MakeSpellingTest : public resourcetest::ResourceToolTest
{
protected:
    int run(const QStringList &arguments)
    {
        return runTool(QStringLiteral(LECTAVO_MAKE_SPELLING), arguments, 120000);
    }

    // key: the group's words as a set, with the key's description.
    std::map<QString, std::pair<QSet<QString>, QString>> groups(const QString &folder)
    {
        fw::SQLiteDatabase db;
        db.setDatabaseFile(fw::FolderItem(folder + QStringLiteral("/Spellings.db")));
        db.Connect();
        std::map<QString, std::pair<QSet<QString>, QString>> out;
        for (fw::RowSet rows
             = db.SelectSQL(QStringLiteral("SELECT key, related, description FROM tbl_HPhones"));
             !rows.AfterLastRow(); rows.MoveToNextRow()) {
            QSet<QString> words;
            for (const QString &word :
                rows.Column(QStringLiteral("related")).StringValue().split(u','))
                words.insert(word.trimmed());
            // No description (NULL) reads as "NULL", so that it differs from an empty one.
            const fw::DatabaseColumn description = rows.Column(QStringLiteral("description"));
            out[rows.Column(QStringLiteral("key")).StringValue()] = { words,
                description.IsNull() ? QStringLiteral("NULL") : description.StringValue() };
        }
        return out;
    }

    std::vector<std::pair<QString, QString>> spellings(const QString &folder)
    {
        fw::SQLiteDatabase db;
        db.setDatabaseFile(fw::FolderItem(folder + QStringLiteral("/Spellings.db")));
        db.Connect();
        std::vector<std::pair<QString, QString>> out;
        for (fw::RowSet rows = db.SelectSQL(
                 QStringLiteral("SELECT error, correction FROM tbl_Spelling ORDER BY rowid"));
             !rows.AfterLastRow(); rows.MoveToNextRow())
            out.emplace_back(rows.Column(QStringLiteral("error")).StringValue(),
                rows.Column(QStringLiteral("correction")).StringValue());
        return out;
    }

    // wrong form, correct form, example: in file order.
    std::vector<QStringList> compounds(const QString &folder)
    {
        fw::XMLDocument document;
        document.LoadXml(fw::FolderItem(folder + QStringLiteral("/CompoundWords.xml")));
        std::vector<QStringList> out;
        for (const fw::XMLNode &entry :
            document.DocumentElement().ChildElements(QStringLiteral("compound"))) {
            const auto text = [&](const QString &xpath) {
                const std::vector<fw::XMLNode> found = entry.XPath(xpath);
                return found.empty() ? QString() : found.front().Text();
            };
            out.push_back({ text(QStringLiteral("wrong/content")),
                text(QStringLiteral("correct/content")), text(QStringLiteral("correct/example")) });
        }
        return out;
    }

    QString schema() const { return QStringLiteral(LECTAVO_SPELLING_SCHEMA); }
};

using Group = QSet<QString>;

// The pronunciations of the English cases: shared American pronunciations, of which British
// English keeps some.
const char englishPronunciations[] = R"js(/** @type {{ [word: string]: string }} */
export const dictionary = {
  "air": "EH1 R",
  "heir": "EH1 R",
  "their": "DH EH1 R",
  "there": "DH EH1 R",
  "they're": "DH EH1 R",
  "to": "T UW1",
  "to(2)": "T AH0",
  "too": "T UW1",
  "two": "T UW1",
  "the": "DH AH0",
  "thuh": "DH AH0",
  "marry": "M EH1 R IY0",
  "merry": "M EH1 R IY0",
  "realise": "R IY1 AH0 L AY2 Z",
  "realize": "R IY1 AH0 L AY2 Z",
  "cans": "K AE1 N Z",
  "can's": "K AE1 N Z",
  "your": "Y AO1 R",
  "your(2)": "Y UH1 R",
  "you're": "Y UH1 R",
  "yore": "Y AO1 R",
  "mat": "M AE1 T",
  "matt": "M AE1 T"
};
)js";

// Most frequent first; "heir" is the rarest, "they're" ranks as "re".
const char englishFrequencies[] = R"js([
  {"word": "the", "count": 900}, {"word": "to", "count": 800}, {"word": "you", "count": 700},
  {"word": "their", "count": 600}, {"word": "there", "count": 590}, {"word": "they", "count": 580},
  {"word": "re", "count": 570}, {"word": "your", "count": 560}, {"word": "two", "count": 550},
  {"word": "too", "count": 540}, {"word": "can", "count": 530}, {"word": "s", "count": 520},
  {"word": "cans", "count": 510}, {"word": "air", "count": 500}, {"word": "marry", "count": 490},
  {"word": "merry", "count": 480}, {"word": "realise", "count": 470},
  {"word": "realize", "count": 460}, {"word": "thuh", "count": 450}, {"word": "mat", "count": 440},
  {"word": "Matt", "count": 430}, {"word": "yore", "count": 420}, {"word": "heir", "count": 10}
]
)js";

const QStringList englishWords = { "air", "heir", "their", "there", "they're", "to", "too", "two",
    "the", "thuh", "marry", "merry", "realise", "realize", "cans", "can's", "can", "your", "you're",
    "yore", "mat", "matt", "a", "lot", "allot", "colour", "America", "receive", "as", "well",
    "knew", "new", "know", "oh", "owe" };

TEST_F(MakeSpellingTest, EnglishGroupsAreWordsThatSoundTheSameInBritishEnglish)
{
    const QStringList sources = { QStringLiteral("--schema"), schema(),
        QStringLiteral("--pronunciations"),
        write(QStringLiteral("cmu/index.js"), englishPronunciations),
        QStringLiteral("--frequencies"), write(QStringLiteral("subtlex.json"), englishFrequencies),
        QStringLiteral("--dictionary"), dictionary(QStringLiteral("hunspell/en_GB"), englishWords),
        QStringLiteral("--table"),
        write(QStringLiteral("table.txt"),
            "# they're as British English says it\n"
            "sound they're De@\n"
            "exclude matt\n"
            "describe their belonging to them\n") };
    // "heir" is the 23rd word: a cut of 22 leaves it out.
    const QString out = path(QStringLiteral("out"));
    ASSERT_EQ(run(QStringList { QStringLiteral("english"), out } + sources
                  + QStringList { QStringLiteral("--common"), QStringLiteral("22") }),
        0)
        << errors.toStdString();
    auto rows = groups(out);
    const Group their { "their", "there", "they're" };
    const Group to { "to", "too", "two" };
    const Group your { "you're", "your" };
    for (const char *word : { "their", "there", "they're" })
        EXPECT_EQ(rows[QLatin1String(word)].first, their) << word;
    for (const char *word : { "to", "too", "two" })
        EXPECT_EQ(rows[QLatin1String(word)].first, to) << word;
    // "your" sounds like "you're" in one pronunciation and like "yore" in the other; the two
    // others share none, so the rarer "yore" leaves the group.
    EXPECT_EQ(rows[QStringLiteral("your")].first, your);
    EXPECT_EQ(rows[QStringLiteral("you're")].first, your);
    // Every other word stays out: "heir" is past the cut (so "air" has no partner), British
    // English keeps "marry" and "merry" apart, "realise" and "realize" are one word, "can's" is a
    // possessive, "the" and "thuh" share only a weak form, the table excludes "matt".
    EXPECT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[QStringLiteral("their")].second, QStringLiteral("belonging to them"));
    EXPECT_EQ(rows[QStringLiteral("there")].second, QStringLiteral("NULL"));

    // With the rare word inside the cut, it makes its group.
    const QString wider = path(QStringLiteral("wider"));
    ASSERT_EQ(run(QStringList { QStringLiteral("english"), wider } + sources), 0)
        << errors.toStdString();
    rows = groups(wider);
    EXPECT_EQ(rows[QStringLiteral("heir")].first, (Group { "air", "heir" }));
    EXPECT_EQ(rows.size(), 10u);
}

TEST_F(MakeSpellingTest, EnglishMisspellingsBecomeSpellingsOrCompoundWords)
{
    const QString out = path(QStringLiteral("out"));
    ASSERT_EQ(
        run({ QStringLiteral("english"), out, QStringLiteral("--schema"), schema(),
            QStringLiteral("--pronunciations"),
            write(QStringLiteral("cmu.js"), englishPronunciations), QStringLiteral("--frequencies"),
            write(QStringLiteral("subtlex.json"), englishFrequencies),
            QStringLiteral("--dictionary"), dictionary(QStringLiteral("en_GB"), englishWords),
            QStringLiteral("--misspellings"),
            write(QStringLiteral("misspellings.json"),
                R"js({"teh": "the", "alot": "a lot,allot", "colur": "color,colour",
                          "Amercia": "America", "recieve": "receive", "aswell": "as well",
                          "there": "their", "mispelt": "misspelt"})js"),
            QStringLiteral("--table"),
            write(
                QStringLiteral("table.txt"), "compound it self | itself | It shut by itself.\n") }),
        0)
        << errors.toStdString();
    // Kept: one-word corrections that the dictionary has ("color" is American, "misspelt" not
    // in this dictionary), for misspellings it has not ("there" is a word) and that are not
    // names ("Amercia").
    EXPECT_EQ(spellings(out),
        (std::vector<std::pair<QString, QString>> {
            { "teh", "the" }, { "colur", "colour" }, { "recieve", "receive" } }));
    // Words run together are compound-word errors, after the table's own.
    EXPECT_EQ(compounds(out),
        (std::vector<QStringList> { { "it self", "itself", "It shut by itself." },
            { "alot", "a lot", "" }, { "aswell", "as well", "" } }));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/TooltipDictionary.xml")));
}

TEST_F(MakeSpellingTest, EnglishMisspellingsGrowFromCodespellAndFromSoundSpellings)
{
    const QString out = path(QStringLiteral("out"));
    const QStringList words = { "the", "having", "have", "people", "seed", "said", "tabulate",
        "table", "nation", "photo", "read", "reed", "Wednesday", "class", "which", "witch", "about",
        "it", "a", "lot", "allot" };
    QStringList arguments = { QStringLiteral("english"), out, QStringLiteral("--schema"), schema(),
        QStringLiteral("--pronunciations"),
        write(QStringLiteral("cmu.js"), R"js({"the": "DH AH1"})js"),
        QStringLiteral("--frequencies"),
        // Most used first: "seed" before "said", "tabulate" before "table".
        write(QStringLiteral("list.json"),
            R"js([{"word": "the"}, {"word": "having"}, {"word": "have"}, {"word": "people"},
                {"word": "seed"}, {"word": "said"}, {"word": "tabulate"}, {"word": "table"},
                {"word": "nation"}, {"word": "photo"}, {"word": "read"},
                {"word": "wednesday"}])js"),
        QStringLiteral("--dictionary"), dictionary(QStringLiteral("en_GB"), words),
        QStringLiteral("--misspellings"),
        write(QStringLiteral("misspellings.json"), R"js({"teh": "the", "alot": "a lot"})js"),
        QStringLiteral("--codespell"),
        write(QStringLiteral("codespell.txt"),
            "teh->ten\n"
            "wich->which, witch,\n"
            "clas->class, disabled because of name clash in c++\n"
            "aboutit->about it\n"
            "alot->a lot, allot,\n"
            "itabout->it about, about,\n"
            "foto->photo\n"),
        QStringLiteral("--sound"),
        write(QStringLiteral("sound.txt"),
            "# rewrites\n"
            "eo e\n"
            "le$ ul\n"
            "tion shun\n"
            "ph f\n"
            "ea ee\n"
            "e$ -\n"
            "ai e\n"
            "ee e 2\n"
            "dnes ns\n"
            "o u 3\n") };
    ASSERT_EQ(run(arguments), 0) << errors.toStdString();
    // npm's pairs, then codespell's (its reason and phrases left out, no second row for a
    // misspelling npm has, none for words run together), then the sound spellings of the words by use, each word's in
    // alphabetical order: "pepul" rewrites two pieces; "sed" is the cheaper of "said" and
    // "seed"; "reed" is a word; "tabul" begins "tabulate", used more than "table", and "th",
    // "hav", "peopl" and "tabl" begin their own words; "foto" is codespell's already; "o u"
    // costs more than a spelling may; a word written with its capital is corrected to it.
    EXPECT_EQ(spellings(out),
        (std::vector<std::pair<QString, QString>> { { "teh", "the" }, { "wich", "which" },
            { "wich", "witch" }, { "clas", "class" }, { "foto", "photo" }, { "peopul", "people" },
            { "pepl", "people" }, { "peple", "people" }, { "pepul", "people" }, { "sed", "said" },
            { "nashun", "nation" }, { "wensday", "Wednesday" } }));

    // A rule not in the table's form fails with its file and line.
    write(QStringLiteral("sound.txt"), "ph f\ntion\n");
    EXPECT_EQ(run(arguments), 1);
    EXPECT_TRUE(errors.contains(QLatin1String("sound.txt:2: not \"from to [cost]\"")))
        << errors.toStdString();
    write(QStringLiteral("sound.txt"), "Ph f\n");
    EXPECT_EQ(run(arguments), 1);
    EXPECT_TRUE(errors.contains(QLatin1String("sound.txt:1: a rule is lower-case letters")))
        << errors.toStdString();
}

// A WordNet of a few synsets, each line at the byte offset its index gives.
void writeWordNet(const std::function<QString(const QString &, const QByteArray &)> &write)
{
    const auto data = [&](const QString &pos, char type, const QList<QByteArrayList> &synsets,
                          QByteArray &index) {
        QByteArray text = "  1 This software and database is being provided to you\n";
        for (const QByteArrayList &synset : synsets) {
            // synset: lemma for the index, the synset's words, the gloss
            const QByteArray offset = QByteArray::number(text.size()).rightJustified(8, '0');
            QByteArray words;
            for (const QByteArray &word : synset.mid(1, synset.size() - 2))
                words += word + " 0 ";
            text += offset + " 00 " + type + ' '
                + QByteArray::number(synset.size() - 2).rightJustified(2, '0') + ' ' + words
                + "000 | " + synset.last() + '\n';
            index += synset.first() + ' ' + type + " 1 0 1 0 " + offset + '\n';
        }
        write(QStringLiteral("wordnet/data.") + pos, text);
    };
    QByteArray noun;
    QByteArray verb;
    QByteArray adj;
    QByteArray adv;
    data(QStringLiteral("noun"), 'n',
        { { "air", "air", "a mixture of gases; \"air pollution\"" },
            { "heir", "heir", "a person who is entitled by law to inherit the estate of another" },
            { "oh", "Ohio", "OH", "a midwestern state of the United States" } },
        noun);
    data(QStringLiteral("verb"), 'v',
        { { "know", "know", "be cognizant or aware of a fact; \"I know that the President lied\"" },
            { "owe", "owe", "be obliged to pay or repay" } },
        verb);
    data(QStringLiteral("adj"), 'a', { { "new", "new", "not of long duration" } }, adj);
    data(QStringLiteral("adv"), 'r', {}, adv);
    write(QStringLiteral("wordnet/index.noun"), "  1 licence\n" + noun);
    write(QStringLiteral("wordnet/index.verb"), verb);
    write(QStringLiteral("wordnet/index.adj"), adj);
    write(QStringLiteral("wordnet/index.adv"), "");
    write(QStringLiteral("wordnet/noun.exc"), "");
    write(QStringLiteral("wordnet/verb.exc"), "knew know\n");
    write(QStringLiteral("wordnet/adj.exc"), "");
    write(QStringLiteral("wordnet/adv.exc"), "");
    write(QStringLiteral("wordnet/cntlist.rev"), "know%2:31:01:: 1 100\nowe%2:40:00:: 1 5\n");
}

TEST_F(MakeSpellingTest, EnglishDescriptionsAndDefinitionsComeFromWordNet)
{
    writeWordNet([this](const QString &name, const QByteArray &bytes) {
        return write(name, bytes);
    });
    const QString out = path(QStringLiteral("out"));
    ASSERT_EQ(run({ QStringLiteral("english"), out, QStringLiteral("--schema"), schema(),
                  QStringLiteral("--pronunciations"),
                  write(QStringLiteral("cmu.js"),
                      R"js({"air": "EH1 R", "heir": "EH1 R", "knew": "N UW1", "new": "N UW1",
                          "oh": "OW1", "owe": "OW1"})js"),
                  QStringLiteral("--frequencies"),
                  write(QStringLiteral("list.json"),
                      R"js([{"word": "know"}, {"word": "new"}, {"word": "knew"}, {"word": "oh"},
                          {"word": "owe"}, {"word": "air"}, {"word": "heir"}])js"),
                  QStringLiteral("--dictionary"), dictionary(QStringLiteral("en_GB"), englishWords),
                  QStringLiteral("--wordnet"), path(QStringLiteral("wordnet")),
                  QStringLiteral("--tooltips"), QStringLiteral("1") }),
        0)
        << errors.toStdString();
    auto rows = groups(out);
    ASSERT_EQ(rows.size(), 6u);
    // The gloss without its example; an inflected form by its base; "oh" is no sense of
    // "Ohio, OH".
    EXPECT_EQ(rows[QStringLiteral("air")].second, QStringLiteral("a mixture of gases"));
    EXPECT_EQ(rows[QStringLiteral("knew")].second,
        QStringLiteral("form of know: be cognizant or aware of a fact"));
    EXPECT_EQ(rows[QStringLiteral("new")].second, QStringLiteral("not of long duration"));
    EXPECT_EQ(rows[QStringLiteral("oh")].second, QStringLiteral("NULL"));
    EXPECT_EQ(rows[QStringLiteral("owe")].second, QStringLiteral("be obliged to pay or repay"));

    // The homophones that have a description, and the most frequent word ("know") besides.
    fw::XMLDocument document;
    ASSERT_NO_THROW(
        document.LoadXml(fw::FolderItem(out + QStringLiteral("/TooltipDictionary.xml"))));
    std::map<QString, QString> definitions;
    for (const fw::XMLNode &entry :
        document.DocumentElement().ChildElements(QStringLiteral("entry")))
        definitions[entry.XPath(QStringLiteral("key")).front().Text()]
            = entry.XPath(QStringLiteral("definition")).front().Text();
    EXPECT_EQ(definitions,
        (std::map<QString, QString> { { "air", "a mixture of gases" },
            { "heir", "a person who is entitled by law to inherit the estate of another" },
            { "knew", "form of know: be cognizant or aware of a fact" },
            { "know", "be cognizant or aware of a fact" }, { "new", "not of long duration" },
            { "owe", "be obliged to pay or repay" } }));
}

TEST_F(MakeSpellingTest, SwedishGroupsAndSplitCompoundsComeFromTheWordList)
{
    const QByteArray list = "jul\nhjul\nvad\nvart\nhatt\nhat\nfot\nboll\nfotboll\nstor\nstad\n"
                            "storstad\nmig\nmej\n";
    const QStringList stems = { "jul/DXY", "hjul/BXY", "vad", "vart", "hatt/DXY", "hat/DXY",
        "fot/DXY", "boll/DXY", "fotboll/DXY", "stor/QX", "stad/DXY", "storstad/DY", "mig", "mej" };
    const QStringList sources
        = { QStringLiteral("--schema"), schema(), QStringLiteral("--frequencies"),
              write(QStringLiteral("swedish.txt"), list), QStringLiteral("--dictionary"),
              dictionary(QStringLiteral("sv_SE"), stems), QStringLiteral("--table"),
              write(QStringLiteral("sv.txt"),
                  "exclude mej\n"
                  "describe jul högtiden i december\n"
                  "compound sjuk sköterska | sjuksköterska | Hon är sjuksköterska.\n") };
    const QString out = path(QStringLiteral("out"));
    ASSERT_EQ(run(QStringList { QStringLiteral("swedish"), out } + sources), 0)
        << errors.toStdString();
    auto rows = groups(out);
    // "hatt" and "hat" differ in the vowel's length, "vad" and "vart" in their end, "mej" is
    // only another spelling of "mig".
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[QStringLiteral("hjul")].first, (Group { "hjul", "jul" }));
    EXPECT_EQ(rows[QStringLiteral("jul")].second, QString::fromUtf8("högtiden i december"));
    EXPECT_EQ(rows[QStringLiteral("hjul")].second, QStringLiteral("NULL"));
    // Two nouns written apart; an adjective before a noun ("stor stad") is a phrase.
    EXPECT_EQ(compounds(out),
        (std::vector<QStringList> {
            { QString::fromUtf8("sjuk sköterska"), QString::fromUtf8("sjuksköterska"),
                QString::fromUtf8("Hon är sjuksköterska.") },
            { "fot boll", "fotboll", "" } }));
    EXPECT_TRUE(spellings(out).empty());
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/TooltipDictionary.xml")));

    // Only the most frequent word is common: no group is left.
    const QString cut = path(QStringLiteral("cut"));
    ASSERT_EQ(run(QStringList { QStringLiteral("swedish"), cut } + sources
                  + QStringList { QStringLiteral("--common"), QStringLiteral("1") }),
        0)
        << errors.toStdString();
    EXPECT_TRUE(groups(cut).empty());
}

// Any other language: its frequent words grouped by espeak-ng's phonemes in its own voice, the
// forms its dictionary writes (German nouns with their capital) under lower-case keys; words
// stressed on different syllables make no group, and without --capitals a word only a capital
// makes right is a name and left out. A Norwegian dictionary in ISO 8859-1 serves as well.
TEST_F(MakeSpellingTest, OtherLanguagesGroupTheirWordsByTheirOwnVoice)
{
    const QByteArray list = "das\ndass\nmehr\nmeer\nkaffee\ncafé\nhaus\nstadt\nstatt\n";
    const QStringList stems = { "das", "dass", "mehr", "Meer", "Kaffee", QString::fromUtf8("Café"),
        "Haus", "Stadt", "statt" };
    const QStringList sources = { QStringLiteral("--schema"), schema(),
        QStringLiteral("--frequencies"), write(QStringLiteral("german.txt"), list),
        QStringLiteral("--dictionary"), dictionary(QStringLiteral("de_DE"), stems),
        QStringLiteral("--voice"), QStringLiteral("de") };
    const QString out = path(QStringLiteral("out"));
    ASSERT_EQ(run(QStringList { QStringLiteral("language"), out } + sources
                  + QStringList { QStringLiteral("--capitals"), QStringLiteral("yes") }),
        0)
        << errors.toStdString();
    auto rows = groups(out);
    EXPECT_EQ(rows[QStringLiteral("das")].first, (Group { "das", "dass" }));
    EXPECT_EQ(rows[QStringLiteral("meer")].first, (Group { "Meer", "mehr" }));
    EXPECT_EQ(rows[QStringLiteral("mehr")].first, (Group { "Meer", "mehr" }));
    EXPECT_EQ(rows[QStringLiteral("stadt")].first, (Group { "Stadt", "statt" }));
    EXPECT_EQ(rows.count(QStringLiteral("kaffee")), 0u);
    EXPECT_EQ(rows.count(QString::fromUtf8("café")), 0u);
    EXPECT_EQ(rows[QStringLiteral("das")].second, QStringLiteral("NULL"));
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_TRUE(compounds(out).empty());
    EXPECT_TRUE(spellings(out).empty());

    // Without capitals "Meer" and "Stadt" are names: their partners stay alone.
    const QString names = path(QStringLiteral("names"));
    ASSERT_EQ(run(QStringList { QStringLiteral("language"), names } + sources), 0)
        << errors.toStdString();
    rows = groups(names);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[QStringLiteral("dass")].first, (Group { "das", "dass" }));

    // Bokmål's "hjørne" and its spelling without the silent "h" sound alike (so do "hjul" and
    // "jul"), "får" and "for" do not; the dictionary is in ISO 8859-1.
    write(QStringLiteral("nb_NO.aff"), "SET ISO8859-1\n");
    write(QStringLiteral("nb_NO.dic"), QByteArray("5\nhj\xf8rne\nj\xf8rne\nf\xe5r\nfor\nbil\n"));
    const QString norwegian = path(QStringLiteral("nb"));
    ASSERT_EQ(run({ QStringLiteral("language"), norwegian, QStringLiteral("--schema"), schema(),
                  QStringLiteral("--frequencies"),
                  write(QStringLiteral("norwegian.txt"),
                      "hj\xc3\xb8rne\nj\xc3\xb8rne\nf\xc3\xa5r\nfor\nbil\n"),
                  QStringLiteral("--dictionary"), path(QStringLiteral("nb_NO")),
                  QStringLiteral("--voice"), QStringLiteral("nb") }),
        0)
        << errors.toStdString();
    rows = groups(norwegian);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[QString::fromUtf8("jørne")].first,
        (Group { QString::fromUtf8("hjørne"), QString::fromUtf8("jørne") }));
}

TEST_F(MakeSpellingTest, AMissingSourceFailsAndLeavesNoFile)
{
    const QString out = path(QStringLiteral("out"));
    const struct
    {
        const char *option;
        const char *value;
        const char *message;
    } cases[] = {
        { "--frequencies", "missing.json", "missing.json: cannot be read" },
        { "--dictionary", "missing", "missing.aff: cannot be read" },
        { "--common", "many", "--common needs a number, not many" },
        { "--colour", "red", "unknown option --colour" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        QStringList arguments = { QStringLiteral("english"), out, QStringLiteral("--schema"),
            schema(), QStringLiteral("--pronunciations"),
            write(QStringLiteral("cmu.js"), englishPronunciations), QStringLiteral("--frequencies"),
            write(QStringLiteral("list.json"), englishFrequencies), QStringLiteral("--dictionary"),
            dictionary(QStringLiteral("en_GB"), englishWords) };
        const qsizetype at = arguments.indexOf(QLatin1String(c.option));
        if (at >= 0) {
            arguments[at + 1] = path(QLatin1String(c.value));
        } else {
            arguments << QLatin1String(c.option) << QLatin1String(c.value);
        }
        EXPECT_EQ(run(arguments), 1);
        EXPECT_TRUE(errors.contains(QLatin1String(c.message))) << errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/Spellings.db")));
        EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    }
}

}  // namespace
