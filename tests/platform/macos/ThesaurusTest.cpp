// The thesauri over the installed WordNet and LibreOffice Swedish thesaurus (mythes-sv), and
// the thesaurus reader over small files of its format, damaged ones among them.
#include "platform/macos/Thesaurus.h"

#include "platform/macos/DictionaryServiceMBS.h"
#include "platform/macos/WordNet.h"
#include "support/Fixture.h"
#include "support/ResidentPages.h"

#include <QDir>
#include <QFile>

namespace {

using macos::MyThesThesaurus;
using macos::Thesaurus;
using macos::ThesaurusMeaning;
using testsupport::residentKb;

QStringList texts(const std::vector<ThesaurusMeaning> &meanings)
{
    QStringList out;
    for (const auto &m : meanings)
        out.append(m.text);
    return out;
}

class ThesaurusTest : public testsupport::LectavoTest
{
protected:
    // A thesaurus of the given entries ("word" → its meaning lines), written sorted.
    MyThesThesaurus fixture(const QByteArray &encoding,
        const std::vector<std::pair<QByteArray, std::vector<QByteArray>>> &entries,
        const QByteArray &count = {})
    {
        QByteArray data = encoding + '\n';
        QByteArray index = encoding + '\n'
            + (count.isNull() ? QByteArray::number(qsizetype(entries.size())) : count) + '\n';
        for (const auto &[word, lines] : entries) {
            index += word + '|' + QByteArray::number(data.size()) + '\n';
            data += word + '|' + QByteArray::number(qsizetype(lines.size())) + '\n';
            for (const QByteArray &l : lines)
                data += l + '\n';
        }
        writeFile(QStringLiteral("th.idx"), index);
        writeFile(QStringLiteral("th.dat"), data);
        return MyThesThesaurus(path(QStringLiteral("th.idx")), path(QStringLiteral("th.dat")));
    }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(ThesaurusTest, EnglishMeaningsAreWordNetSenses)
{
    const Thesaurus *english = Thesaurus::forLanguage(QStringLiteral("en-US"));
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(Thesaurus::forLanguage(QStringLiteral("en_GB")), english);
    const auto meanings = english->meanings(QStringLiteral("happy"));
    // "happy" has four senses, all adjectives.
    ASSERT_EQ(meanings.size(), 4u);
    // The first sense has no other word: its synonyms are the words it refers to and the
    // similar senses', never its opposite "unhappy".
    const QStringList &first = meanings[0].synonyms;
    EXPECT_TRUE(first.contains(QStringLiteral("cheerful")));
    EXPECT_TRUE(first.contains(QStringLiteral("glad")));
    EXPECT_TRUE(first.contains(QStringLiteral("blissful")));
    EXPECT_FALSE(first.contains(QStringLiteral("unhappy")));
    EXPECT_EQ(meanings[0].text, QStringLiteral("cheerful"));
    // "glad, happy": eagerly disposed to act.
    EXPECT_EQ(meanings[2].text, QStringLiteral("glad"));
    EXPECT_EQ(meanings[2].synonyms.first(), QStringLiteral("glad"));
    for (const auto &m : meanings) {
        EXPECT_FALSE(m.synonyms.isEmpty());
        EXPECT_TRUE(m.synonyms.contains(m.text));
        for (const QString &s : m.synonyms)
            EXPECT_NE(s.compare(QStringLiteral("happy"), Qt::CaseInsensitive), 0);
    }
}

TEST_F(ThesaurusTest, EnglishNounsReachBroaderWordsAndBaseForms)
{
    const Thesaurus *english = Thesaurus::forLanguage(QStringLiteral("en"));
    ASSERT_NE(english, nullptr);
    // The river bank's sense has no other word; its broader sense gives "slope".
    const auto banks = english->meanings(QStringLiteral("banks"));
    ASSERT_FALSE(banks.empty());
    EXPECT_TRUE(banks[0].synonyms.contains(QStringLiteral("slope")));
    // The plural has the meanings of "bank", with the name "Banks" after its ten nouns.
    const QStringList bank = texts(english->meanings(QStringLiteral("bank")));
    QStringList plural = texts(banks);
    EXPECT_EQ(plural.indexOf(QStringLiteral("botanist")), 10);
    plural.removeAll(QStringLiteral("botanist"));
    EXPECT_EQ(
        plural.join(QLatin1Char('|')).toStdString(), bank.join(QLatin1Char('|')).toStdString());
    // A meaning is shown by a single word where it has one.
    for (const auto &m : banks)
        EXPECT_FALSE(m.text.contains(QLatin1Char(' ')) && m.synonyms.size() > 1
            && std::any_of(m.synonyms.begin(), m.synonyms.end(),
                [](const QString &s) {
                    return !s.contains(QLatin1Char(' '));
                }))
            << m.text.toStdString();
    EXPECT_TRUE(english->meanings(QStringLiteral("xqzzyvv")).empty());
    EXPECT_TRUE(english->meanings(QString()).empty());
}

TEST_F(ThesaurusTest, SwedishMeaningsComeFromTheLibreOfficeThesaurus)
{
    const Thesaurus *swedish = Thesaurus::forLanguage(QStringLiteral("sv-SE"));
    ASSERT_NE(swedish, nullptr);
    EXPECT_EQ(Thesaurus::forLanguage(QStringLiteral("sv-SE")), swedish);
    const auto glad = swedish->meanings(QStringLiteral("glad"));
    ASSERT_EQ(glad.size(), 1u);
    EXPECT_TRUE(glad[0].synonyms.contains(QStringLiteral("munter")));
    EXPECT_TRUE(glad[0].synonyms.contains(QStringLiteral("lycklig")));
    // Letters beyond ASCII are read in the file's own encoding.
    EXPECT_TRUE(glad[0].synonyms.contains(QStringLiteral("på gott humör")));
    // A capital at the start of a sentence.
    EXPECT_EQ(texts(swedish->meanings(QStringLiteral("Glad"))), texts(glad));
    const auto lycklig = swedish->meanings(QStringLiteral("lycklig"));
    ASSERT_FALSE(lycklig.empty());
    EXPECT_TRUE(lycklig[0].synonyms.contains(QStringLiteral("nöjd")));
    EXPECT_TRUE(swedish->meanings(QStringLiteral("xqzzyvv")).empty());
    // Finnish Swedish has a thesaurus too; a language with none has no thesaurus.
    EXPECT_NE(Thesaurus::forLanguage(QStringLiteral("sv_FI")), nullptr);
    EXPECT_EQ(Thesaurus::forLanguage(QStringLiteral("xx-XX")), nullptr);
    EXPECT_EQ(Thesaurus::forLanguage(QString()), nullptr);
}

TEST_F(ThesaurusTest, ReaderTakesEachLineAsAMeaning)
{
    const auto t = fixture("UTF-8",
        { { "a\"b\\c", { "-|quoted|q u o t e d" } },
            { "bright",
                { "(adj)|smart|clever|bright|dull (antonym)", "(adj)|vivid (similar term)" } },
            { "snö", { "|snö|" } } });
    const auto bright = t.meanings(QStringLiteral("bright"));
    ASSERT_EQ(bright.size(), 2u);
    EXPECT_EQ(bright[0].synonyms, QStringList({ "smart", "clever" }));
    EXPECT_EQ(bright[1].synonyms, QStringList({ "vivid" }));
    EXPECT_EQ(texts(bright), QStringList({ "smart", "vivid" }));
    const auto quoted = t.meanings(QStringLiteral("a\"b\\c"));
    ASSERT_EQ(quoted.size(), 1u);
    EXPECT_EQ(quoted[0].synonyms, QStringList({ "quoted", "q u o t e d" }));
    // A line of nothing but the word itself is no meaning.
    EXPECT_TRUE(t.meanings(QStringLiteral("snö")).empty());
    EXPECT_TRUE(t.meanings(QStringLiteral("brigh")).empty());
    EXPECT_TRUE(log().lines().isEmpty());
}

TEST_F(ThesaurusTest, DamagedFilesGiveNoMeaningsAndAreLogged)
{
    struct Case
    {
        const char *name;
        QByteArray encoding;
        QByteArray count;
        const char *logged;
    };
    const Case cases[] = {
        { "unknown encoding", "KLINGON-1", "1", "names an unknown encoding" },
        { "no entry count", "UTF-8", "many", "damaged (no entry count)" },
    };
    for (const Case &c : cases) {
        log().clear();
        const auto t = fixture(c.encoding, { { "word", { "-|synonym" } } }, c.count);
        EXPECT_TRUE(t.meanings(QStringLiteral("word")).empty()) << c.name;
        EXPECT_TRUE(t.meanings(QStringLiteral("word")).empty()) << c.name;
        ASSERT_EQ(log().lines().size(), 1) << c.name;
        EXPECT_TRUE(log().lines().first().contains(QLatin1String(c.logged)))
            << log().lines().first().toStdString();
    }

    log().clear();
    const MyThesThesaurus missing(
        path(QStringLiteral("none.idx")), path(QStringLiteral("none.dat")));
    EXPECT_TRUE(missing.meanings(QStringLiteral("word")).empty());
    EXPECT_TRUE(missing.meanings(QStringLiteral("other")).empty());
    ASSERT_EQ(log().lines().size(), 1);
    EXPECT_TRUE(log().lines().first().contains(QStringLiteral("cannot read")));

    // An index entry whose offset holds another word's entry.
    log().clear();
    writeFile(QStringLiteral("bad.idx"), "UTF-8\n2\nalpha|6\nbeta|99999\n");
    writeFile(QStringLiteral("bad.dat"), "UTF-8\ngamma|1\n-|delta\n");
    const MyThesThesaurus bad(path(QStringLiteral("bad.idx")), path(QStringLiteral("bad.dat")));
    EXPECT_TRUE(bad.meanings(QStringLiteral("alpha")).empty());
    EXPECT_TRUE(bad.meanings(QStringLiteral("beta")).empty());
    EXPECT_EQ(log().lines().size(), 2);
}

}  // namespace

// A word's definition and synonyms in the Check window read a few pages of each database file;
// once they are found the pages go back to the system's cache rather than stay with the program
// for its run (WordNet's index bisection kept 2 MB resident after a few words).
TEST_F(ThesaurusTest, ALookUpGivesBackThePagesOfTheFilesItRead)
{
    // A private copy of the installed WordNet, so that no other test's look-up shares its pages.
    const QStringList names { QStringLiteral("index.noun"), QStringLiteral("data.noun"),
        QStringLiteral("index.verb"), QStringLiteral("data.verb"), QStringLiteral("index.adj"),
        QStringLiteral("data.adj"), QStringLiteral("index.adv"), QStringLiteral("data.adv"),
        QStringLiteral("noun.exc"), QStringLiteral("verb.exc"), QStringLiteral("adj.exc"),
        QStringLiteral("adv.exc") };
    QDir().mkpath(path(QStringLiteral("wn")));
    for (const QString &n : names)
        ASSERT_TRUE(QFile::copy(
            macos::WordNet::defaultFolder() + u'/' + n, path(QStringLiteral("wn/") + n)))
            << n.toStdString();
    const macos::WordNet wordNet(path(QStringLiteral("wn")));
    const auto resident = [&](const QString &n) {
        return residentKb(QFile::encodeName(path(QStringLiteral("wn/") + n)).toStdString());
    };
    // Bisection alone keeps what it read: the figures can tell.
    ASSERT_FALSE(wordNet.senses(QStringLiteral("bank"), macos::WordClass::Noun).empty());
    ASSERT_TRUE(resident(QStringLiteral("index.noun")));
    EXPECT_GT(*resident(QStringLiteral("index.noun")), 0L);

    EXPECT_TRUE(macos::DictionaryServiceMBS::definition(wordNet, QStringLiteral("houses"))
                    .startsWith(QStringLiteral("house noun")));
    for (const QString &n : names)
        EXPECT_EQ(resident(n), 0L) << "after a definition: " << n.toStdString();

    const macos::WordNetThesaurus thesaurus(wordNet);
    EXPECT_FALSE(thesaurus.meanings(QStringLiteral("happy")).empty());
    for (const QString &n : names)
        EXPECT_EQ(resident(n), 0L) << "after the synonyms: " << n.toStdString();

    const MyThesThesaurus swedish = fixture("UTF-8", { { "glad", { "(adj)|munter|lycklig" } } });
    ASSERT_EQ(swedish.meanings(QStringLiteral("glad")).size(), 1u);
    EXPECT_EQ(residentKb(QFile::encodeName(path(QStringLiteral("th.idx"))).toStdString()), 0L);
    EXPECT_EQ(residentKb(QFile::encodeName(path(QStringLiteral("th.dat"))).toStdString()), 0L);
}
