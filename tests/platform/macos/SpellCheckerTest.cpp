// The system spell checker over the installed Hunspell dictionaries: the language names it
// takes, verdicts in British and American English, languages without a dictionary, the user's
// learned words (kept across checkers; a damaged word file, or one that is no small regular file,
// set aside), ignored words, the guesses for phonetic misspellings in English and for Swedish
// ones, and a failing dictionary.
#include "platform/macos/NSSpellCheckerMBS.h"
#include "support/Fixture.h"
#include "support/Waits.h"
#include "support/WithoutAdministratorRights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using macos::NSSpellCheckerMBS;
using macos::SpellingVerdict;

class SpellCheckerTest : public testsupport::LectavoTest
{
protected:
    NSSpellCheckerMBS::Folders folders() const
    {
        return { { QStringLiteral("/usr/share/hunspell") },
            QStringLiteral(LECTAVO_SPELLING_FREQUENCIES), path(QStringLiteral("Spelling")) };
    }
    std::unique_ptr<NSSpellCheckerMBS> checker(const QString &language = QStringLiteral("en_GB"))
    {
        auto made = std::make_unique<NSSpellCheckerMBS>(folders());
        made->setLanguage(language);
        return made;
    }
    QString personalFile() const { return path(QStringLiteral("Spelling/en_GB")); }
    void TearDown() override
    {
        NSSpellCheckerMBS::setFaultHook(nullptr);
        NSSpellCheckerMBS::setLoadHook(nullptr);
        testsupport::LectavoTest::TearDown();
    }
};

TEST_F(SpellCheckerTest, LanguageNamesChooseTheirDictionary)
{
    const QStringList installed { "da_DK", "de_DE", "en_GB", "en_US", "es_AR", "es_ES", "fr",
        "fr_FR", "nb_NO", "nn_NO", "nl", "sv_FI", "sv_SE" };
    const struct
    {
        const char *language;
        const char *dictionary;
    } cases[] = { { "en_GB", "en_GB" }, { "en-GB", "en_GB" }, { "en-gb", "en_GB" },
        { "en", "en_US" }, { "en-US", "en_US" }, { "nb", "nb_NO" }, { "nn_NO", "nn_NO" },
        { "nn", "nn_NO" }, { "sv", "sv_SE" }, { "sv-FI", "sv_FI" }, { "da", "da_DK" },
        { "de", "de_DE" }, { "fr", "fr_FR" }, { "es", "es_ES" }, { "nl", "nl" }, { "en-AU", "" },
        { "cy", "" }, { "", "" } };
    for (const auto &c : cases) {
        EXPECT_EQ(NSSpellCheckerMBS::dictionaryFor(QString::fromUtf8(c.language), installed),
            QString::fromUtf8(c.dictionary))
            << c.language;
    }
}

TEST_F(SpellCheckerTest, EveryPackagedProfileLanguageHasADictionary)
{
    const QStringList available = NSSpellCheckerMBS(folders()).availableLanguages();
    for (const char *language : { "en_GB", "en", "sv", "nb", "nn_NO", "da", "de", "fr", "es" }) {
        EXPECT_FALSE(
            NSSpellCheckerMBS::dictionaryFor(QString::fromUtf8(language), available).isEmpty())
            << language;
    }
}

TEST_F(SpellCheckerTest, BritishAndAmericanSpellingsEachBelongToTheirOwnDictionary)
{
    const struct
    {
        const char *language;
        const char *word;
        SpellingVerdict verdict;
    } cases[] = {
        { "en_GB", "colour", SpellingVerdict::Correct },
        { "en_GB", "color", SpellingVerdict::Misspelt },
        { "en-US", "color", SpellingVerdict::Correct },
        { "en-US", "colour", SpellingVerdict::Misspelt },
        { "en_GB", "Colour", SpellingVerdict::Correct },
        { "en_GB", "don't", SpellingVerdict::Correct },
        { "en_GB", "don\u2019t", SpellingVerdict::Correct },
        { "sv", "hus", SpellingVerdict::Correct },
        { "sv", "huss", SpellingVerdict::Misspelt },
        { "nb", "b\u00e5t", SpellingVerdict::Correct },
    };
    auto spell = checker();
    for (const auto &c : cases) {
        EXPECT_EQ(
            spell->checkWord(QString::fromUtf8(c.word), QString::fromUtf8(c.language)), c.verdict)
            << c.language << " " << c.word;
    }
}

TEST_F(SpellCheckerTest, TheFirstMisspeltWordIsFoundAndEveryOneListed)
{
    auto spell = checker();
    const QString text = QStringLiteral("The colour of teh sky, isn't it wondreful?");
    const auto first = spell->checkSpellingOfString(text, 0, {}, false);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(text.mid(first->location, first->length), QStringLiteral("teh"));
    const auto afterLast = spell->checkSpellingOfString(text, text.indexOf(u'?'), {}, false);
    ASSERT_TRUE(afterLast.has_value());
    EXPECT_EQ(afterLast->location, macos::NSNotFound);
    EXPECT_EQ(afterLast->length, 0);
    const auto wrapped = spell->checkSpellingOfString(text, text.indexOf(u'?'), {}, true);
    ASSERT_TRUE(wrapped.has_value());
    EXPECT_EQ(wrapped->location, text.indexOf(QStringLiteral("teh")));

    const auto all = spell->checkString(text, { 0, text.size() });
    ASSERT_TRUE(all.has_value());
    QStringList words;
    for (const auto &result : *all)
        words.append(text.mid(result.range.location, result.range.length));
    EXPECT_EQ(words, QStringList({ "teh", "wondreful" }));
}

// A long text repeats its words: each place of a word gets the word's verdict, misspelt or not,
// however often and in whatever letter case it comes.
TEST_F(SpellCheckerTest, AWordRepeatedThroughALongTextIsJudgedAtEachPlace)
{
    auto spell = checker();
    QString text;
    QStringList expected;
    for (int i = 0; i < 2000; ++i) {
        text += QStringLiteral("teh colour of Teh sky is wondreful, teh 3teh ");
        expected.append({ "teh", "Teh", "wondreful", "teh" });
    }
    const auto all = spell->checkString(text, { 0, text.size() });
    ASSERT_TRUE(all.has_value());
    QStringList words;
    for (const auto &result : *all)
        words.append(text.mid(result.range.location, result.range.length));
    EXPECT_EQ(words, expected);
}

// A word the dictionary lists with its dots ("t.ex.", "e.g.") is one correct word, also where
// its last dot ends the sentence; every other run of words and dots is split at the dots as
// before, so a misspelling beside a dot is still found and one known word ("end.") is no
// dotted word.
TEST_F(SpellCheckerTest, WordsTheDictionaryKnowsWithTheirDotsAreOneCorrectWord)
{
    const struct
    {
        const char *language;
        const char *text;
        QStringList misspelt;  // in order
    } cases[] = {
        { "sv", "Frukt, t.ex. äpplen, bl.a. päron osv.", {} },
        { "sv", "Det är s.k. frukt, dvs. mat (t.o.m. god) m.m.", {} },
        { "sv", "T.ex. äpplen.", {} },
        { "sv", "Frukt, bl.a päron", { "bl" } },
        { "sv", "Frukt.Äpplen tyker.Päron osv", { "tyker", "osv" } },
        { "en_GB", "Fruit, e.g. apples, i.e. pears etc.", {} },
        { "en_GB", "The end. Teh cat.sat wondreful.", { "Teh", "wondreful" } },
        { "en_GB", "teh.e.g. 3.5.", { "teh" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto spell = checker(QLatin1String(c.language));
        const QString text = QString::fromUtf8(c.text);
        const auto all = spell->checkString(text, { 0, text.size() });
        ASSERT_TRUE(all.has_value());
        QStringList words;
        for (const auto &result : *all)
            words.append(text.mid(result.range.location, result.range.length));
        EXPECT_EQ(words, c.misspelt);
        const auto first = spell->checkSpellingOfString(text, 0, {}, false);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->location == macos::NSNotFound ? QString()
                                                       : text.mid(first->location, first->length),
            c.misspelt.value(0));
    }

    const struct
    {
        const char *language;
        const char *word;
        bool known;
    } words[] = {
        { "sv", "t.ex.", true },
        { "sv", "bl.a.", true },
        { "sv", "osv.", true },
        { "sv", "T.ex.", true },
        { "sv", "tex", false },
        { "sv", "t.ex", false },
        { "sv", "päron.", false },
        { "sv", "päronn.", false },
        { "en_GB", "e.g.", true },
        { "en_GB", "end.", false },
        { "en_GB", "cat.sat", false },
        { "en_GB", "3.5.", false },
        { "en_GB", ".", false },
    };
    auto spell = checker();
    for (const auto &w : words) {
        EXPECT_EQ(
            spell->isKnownWithDots(QString::fromUtf8(w.word), QLatin1String(w.language)), w.known)
            << w.language << ' ' << w.word;
    }
}

TEST_F(SpellCheckerTest, ALanguageWithoutADictionaryIsUnknownAndLoggedOnce)
{
    auto spell = checker(QStringLiteral("cy"));
    EXPECT_EQ(spell->checkWord(QStringLiteral("bore")), SpellingVerdict::Unknown);
    EXPECT_EQ(spell->checkWord(QStringLiteral("da")), SpellingVerdict::Unknown);
    EXPECT_FALSE(spell->checkSpellingOfString(QStringLiteral("bore da"), 0, {}, false));
    EXPECT_FALSE(spell->checkString(QStringLiteral("bore da"), { 0, 7 }));
    EXPECT_TRUE(spell->guessesForWord({ 0, 4 }, QStringLiteral("bore"), {}).isEmpty());
    EXPECT_FALSE(spell->learnWord(QStringLiteral("bore")));
    EXPECT_EQ(spell->checkWord(QStringLiteral("bore")), SpellingVerdict::Unknown);
    EXPECT_EQ(
        log().lines().filter(QStringLiteral("no dictionary for the language \"cy\"")).size(), 1);
}

TEST_F(SpellCheckerTest, LearnedWordsLastAcrossCheckersUntilUnlearned)
{
    const QString word = QStringLiteral("Lectavoish");
    {
        auto spell = checker();
        ASSERT_EQ(spell->checkWord(word), SpellingVerdict::Misspelt);
        EXPECT_TRUE(spell->learnWord(word));
        EXPECT_EQ(spell->checkWord(word), SpellingVerdict::Correct);
    }
    {
        auto spell = checker();
        EXPECT_TRUE(spell->hasLearnedWord(word));
        EXPECT_EQ(spell->checkWord(word), SpellingVerdict::Correct);
        EXPECT_EQ(spell->checkWord(word, QStringLiteral("en-US")), SpellingVerdict::Misspelt);
        EXPECT_TRUE(spell->unlearnWord(word));
        EXPECT_EQ(spell->checkWord(word), SpellingVerdict::Misspelt);
    }
    auto spell = checker();
    EXPECT_FALSE(spell->hasLearnedWord(word));
    EXPECT_EQ(spell->checkWord(word), SpellingVerdict::Misspelt);
    EXPECT_TRUE(log().lines().filter(QStringLiteral("Spell checker:")).isEmpty());
}

TEST_F(SpellCheckerTest, ADamagedWordFileIsSetAsideAndANewOneStarted)
{
    const QByteArray damaged = QByteArray("Lectavoish\n") + QByteArray("\xff\xfe broken\n");
    QDir().mkpath(path(QStringLiteral("Spelling")));
    {
        QFile file(personalFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    auto spell = checker();
    std::vector<std::pair<QString, QString>> told;  // the list, the name it is kept under
    spell->setPersonalSetAsideHandler([&](const QString &list, const QString &keptAs) {
        told.emplace_back(list, keptAs);
    });
    EXPECT_EQ(spell->checkWord(QStringLiteral("Lectavoish")), SpellingVerdict::Misspelt);
    EXPECT_EQ(spell->checkWord(QStringLiteral("colour")), SpellingVerdict::Correct);
    EXPECT_EQ(log().lines().filter(QStringLiteral("is damaged; set aside")).size(), 1);
    QFile aside(personalFile() + QStringLiteral(".damaged"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    // Told once, with the name it is kept under, however often the checker is used.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.at(0).first, personalFile());
    EXPECT_EQ(told.at(0).second, personalFile() + QStringLiteral(".damaged"));

    EXPECT_TRUE(spell->learnWord(QStringLiteral("Lectavoish")));
    EXPECT_EQ(checker()->checkWord(QStringLiteral("Lectavoish")), SpellingVerdict::Correct);
}

// The list is the user's: edited in another editor it may have other line ends, lose the
// program's first line or gain a byte-order mark. Its words still count, and it is written back
// in the program's form; nothing is set aside.
TEST_F(SpellCheckerTest, AWordFileInAnotherEditorsFormKeepsItsWords)
{
    const QByteArray form = QByteArray("# Lectavo personal words 1\n") + "Lectavoish\nZorblaxing\n";
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        { "CR LF", "# Lectavo personal words 1\r\nZorblaxing\r\nLectavoish\r\n" },
        { "CR LF, no first line", "Lectavoish\r\nZorblaxing\r\n" },
        { "no first line", "Lectavoish\nZorblaxing" },
        { "byte-order mark, CR LF",
            "\xef\xbb\xbf# Lectavo personal words 1\r\nLectavoish\r\n"
            "  Zorblaxing \r\n\r\n" },
        { "CR", "Lectavoish\rZorblaxing\r" },
    };
    QDir().mkpath(path(QStringLiteral("Spelling")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        log().clear();
        {
            QFile file(personalFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.bytes);
        }
        auto spell = checker();
        bool told = false;
        spell->setPersonalSetAsideHandler([&](const QString &, const QString &) {
            told = true;
        });
        EXPECT_EQ(spell->checkWord(QStringLiteral("Lectavoish")), SpellingVerdict::Correct);
        EXPECT_EQ(spell->checkWord(QStringLiteral("Zorblaxing")), SpellingVerdict::Correct);
        EXPECT_FALSE(QFile::exists(personalFile() + QStringLiteral(".damaged")));
        EXPECT_FALSE(told) << "nothing was set aside";
        QFile kept(personalFile());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), form);
        EXPECT_EQ(log().lines().filter(QStringLiteral("in the program's form")).size(), 1)
            << log().lines().join(u'\n').toStdString();
    }
    // The program's own form is read as it is, and not written again.
    log().clear();
    EXPECT_EQ(checker()->checkWord(QStringLiteral("Zorblaxing")), SpellingVerdict::Correct);
    EXPECT_TRUE(log().lines().filter(QStringLiteral("Spell checker:")).isEmpty());
}

TEST_F(SpellCheckerTest, AWordFileThatIsNoSmallRegularFileIsSetAsideWithoutBeingRead)
{
    // What was once read whole: a pipe waited for a writer for ever, the zero device until
    // memory ran out, a huge file cost several times its size.
    const QByteArray words = QByteArray("# Lectavo personal words 1\n") + "Lectavoish\n";
    enum class Kind { Pipe, ZeroDevice, Huge };
    const struct
    {
        Kind kind;
        const char *suffix;
    } cases[] = { { Kind::Pipe, ".not-a-file" }, { Kind::ZeroDevice, ".not-a-file" },
        { Kind::Huge, ".too-large" } };
    QDir().mkpath(path(QStringLiteral("Spelling")));
    const QByteArray file = QFile::encodeName(personalFile());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.suffix);
        log().clear();
        QFile::remove(personalFile());
        QFile::remove(personalFile() + QString::fromUtf8(c.suffix));
        switch (c.kind) {
        case Kind::Pipe:
            ASSERT_EQ(::mkfifo(file.constData(), 0600), 0);
            break;
        case Kind::ZeroDevice:
            ASSERT_EQ(::symlink("/dev/zero", file.constData()), 0);
            break;
        case Kind::Huge: {
            // The user's words, then a hole: past the bound without taking the disk.
            QFile huge(personalFile());
            ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
            huge.write(words);
            ASSERT_TRUE(huge.resize(qint64(64) << 20));
            break;
        }
        }
        auto spell = checker();
        QStringList told;  // the names the lists are kept under
        spell->setPersonalSetAsideHandler([&](const QString &, const QString &keptAs) {
            told.append(keptAs);
        });
        auto verdict = std::async(std::launch::async, [&] {
            return spell->checkWord(QStringLiteral("Lectavoish"));
        });
        if (verdict.wait_for(std::chrono::milliseconds(testsupport::kHangMs))
            != std::future_status::ready) {
            // A reader blocked on the pipe: a writer that comes and goes lets it end.
            const int writer = ::open(file.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            verdict.wait();
            ADD_FAILURE() << "the spell check waited on the word file";
            continue;
        }
        EXPECT_EQ(verdict.get(), SpellingVerdict::Misspelt);
        EXPECT_EQ(spell->checkWord(QStringLiteral("colour")), SpellingVerdict::Correct);
        EXPECT_EQ(log()
                      .lines()
                      .filter(QStringLiteral("set aside as ") + personalFile()
                          + QString::fromUtf8(c.suffix))
                      .size(),
            1)
            << log().lines().join(u'\n').toStdString();
        EXPECT_EQ(told, QStringList { personalFile() + QString::fromUtf8(c.suffix) });

        // Set aside as it stood, never read nor removed.
        const QByteArray aside = file + c.suffix;
        struct stat st
        { };
        ASSERT_EQ(::lstat(aside.constData(), &st), 0);
        switch (c.kind) {
        case Kind::Pipe:
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            break;
        case Kind::ZeroDevice:
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            EXPECT_EQ(QFile::symLinkTarget(QString::fromUtf8(aside)), QStringLiteral("/dev/zero"));
            break;
        case Kind::Huge: {
            EXPECT_EQ(st.st_size, qint64(64) << 20);
            QFile kept(QString::fromUtf8(aside));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.read(words.size()), words);
            break;
        }
        }
        // A new word file in its place.
        EXPECT_TRUE(spell->learnWord(QStringLiteral("Lectavoish")));
        EXPECT_EQ(checker()->checkWord(QStringLiteral("Lectavoish")), SpellingVerdict::Correct);
        ASSERT_EQ(::lstat(file.constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
    }
}

// A word file that is there but cannot be read is never written over with only the words of
// this run: the user's words stay in it for a later run that can read it.
TEST_F(SpellCheckerTest, AWordFileThatCannotBeReadIsKeptAsItIs)
{
    const QByteArray words = QByteArray("# Lectavo personal words 1\n") + "Lectavoish\n";
    QDir().mkpath(path(QStringLiteral("Spelling")));
    {
        QFile file(personalFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(words);
    }
    const QByteArray name = QFile::encodeName(personalFile());
    ASSERT_EQ(::chmod(name.constData(), 0), 0);
    {
        const testsupport::WithoutAdministratorRights asUser;
        const int readable = ::open(name.constData(), O_RDONLY);
        if (readable >= 0) {
            ::close(readable);
            ::chmod(name.constData(), 0600);
            GTEST_SKIP() << "the file can be read all the same here";
        }
        auto spell = checker();
        EXPECT_EQ(spell->checkWord(QStringLiteral("Lectavoish")), SpellingVerdict::Misspelt);
        EXPECT_FALSE(spell->learnWord(QStringLiteral("Zorblax")));
        EXPECT_EQ(spell->checkWord(QStringLiteral("Zorblax")), SpellingVerdict::Correct)
            << "the word lasts for the run";
        EXPECT_EQ(
            log().lines().filter(QStringLiteral("cannot read the personal word list")).size(), 1)
            << log().lines().join(u'\n').toStdString();
    }
    ASSERT_EQ(::chmod(name.constData(), 0600), 0);
    QFile kept(personalFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), words);
}

TEST_F(SpellCheckerTest, AFileSetAsideNeverTakesTheNameOfOneSetAsideBefore)
{
    QDir().mkpath(path(QStringLiteral("Spelling")));
    for (int round = 0; round < 2; ++round) {
        QFile huge(personalFile());
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.write("# Lectavo personal words 1\n");
        ASSERT_TRUE(huge.resize(qint64(8 + round) << 20));
        huge.close();
        EXPECT_EQ(checker()->checkWord(QStringLiteral("colour")), SpellingVerdict::Correct);
    }
    EXPECT_EQ(QFileInfo(personalFile() + QStringLiteral(".too-large")).size(), qint64(8) << 20);
    EXPECT_EQ(QFileInfo(personalFile() + QStringLiteral(".too-large-2")).size(), qint64(9) << 20);
    EXPECT_EQ(log().lines().filter(QStringLiteral("set aside as ")).size(), 2);
}

TEST_F(SpellCheckerTest, IgnoredWordsLastOnlyForTheRun)
{
    {
        auto spell = checker();
        spell->ignoreWord(QStringLiteral("Zorblax"));
        EXPECT_EQ(spell->checkWord(QStringLiteral("zorblax")), SpellingVerdict::Correct);
        EXPECT_EQ(spell->checkWord(QStringLiteral("ZORBLAX"), QStringLiteral("sv")),
            SpellingVerdict::Correct);
        const auto found
            = spell->checkSpellingOfString(QStringLiteral("a zorblax here"), 0, {}, false);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->length, 0);
    }
    EXPECT_EQ(checker()->checkWord(QStringLiteral("zorblax")), SpellingVerdict::Misspelt);
    EXPECT_FALSE(QFile::exists(personalFile()));
}

TEST_F(SpellCheckerTest, PhoneticMisspellingsGetTheIntendedWordFirstWithoutRepeats)
{
    // Published misspellings (Wikipedia's list of common misspellings) that espeak-ng
    // pronounces as the word meant, and the plainer ones the checker is known for.
    const struct
    {
        const char *misspelling;
        const char *intended;
    } cases[] = { { "becos", "because" }, { "nite", "night" }, { "fone", "phone" },
        { "accomodate", "accommodate" }, { "seperate", "separate" }, { "definately", "definitely" },
        { "adress", "address" }, { "acheive", "achieve" }, { "beleive", "believe" },
        { "foriegn", "foreign" }, { "Becos", "Because" }, { "NITE", "NIGHT" } };
    auto spell = checker();
    for (const auto &c : cases) {
        const QString word = QString::fromUtf8(c.misspelling);
        const QStringList guesses = spell->guessesForWord({ 0, word.size() }, word, {});
        ASSERT_FALSE(guesses.isEmpty()) << c.misspelling;
        EXPECT_EQ(guesses.first(), QString::fromUtf8(c.intended)) << c.misspelling;
        EXPECT_EQ(guesses.size(), QSet<QString>(guesses.begin(), guesses.end()).size())
            << c.misspelling;
        EXPECT_FALSE(guesses.contains(word)) << c.misspelling;
        for (const QString &guess : guesses)
            EXPECT_EQ(spell->checkWord(guess), SpellingVerdict::Correct) << qPrintable(guess);
    }
}

TEST_F(SpellCheckerTest, SoundSpellingsGetTheIntendedWordAmongTheFirstFive)
{
    // Spellings by sound as writers with dyslexia make them: a word that sounds the same as the
    // misspelling comes before a more frequent one a letter away ("sign"), a word whose
    // consonants sound the same is found with two letters missing, and a word the frequency list
    // writes with a capital comes in the misspelling's own letter case.
    const struct
    {
        const char *misspelling;
        const char *intended;
        qsizetype within;  // the intended word's place is below this
    } cases[] = { { "asign", "assign", 1 }, { "professer", "professor", 1 },
        { "ammendment", "amendment", 1 }, { "Professer", "Professor", 1 }, { "shud", "should", 5 },
        { "cud", "could", 5 }, { "wud", "would", 5 }, { "thort", "thought", 5 } };
    auto spell = checker();
    for (const auto &c : cases) {
        const QString word = QString::fromUtf8(c.misspelling);
        const QStringList guesses = spell->guessesForWord({ 0, word.size() }, word, {});
        const qsizetype place = guesses.indexOf(QString::fromUtf8(c.intended));
        EXPECT_TRUE(place >= 0 && place < c.within)
            << c.misspelling << ": " << guesses.join(u',').toStdString();
        for (const QString &guess : guesses)
            EXPECT_EQ(spell->checkWord(guess), SpellingVerdict::Correct) << qPrintable(guess);
    }
}

TEST_F(SpellCheckerTest, ANameInLowerCaseOrAWordWithoutItsApostropheComesFirst)
{
    const struct
    {
        const char *language;
        const char *typed;
        const char *intended;
    } cases[] = { { "en_GB", "london", "London" }, { "en_GB", "monday", "Monday" },
        // A name's form that the index does not hold (a stem's plural).
        { "en_GB", "dickensians", "Dickensians" }, { "en_GB", "english", "English" },
        { "sv", "sverige", "Sverige" },
        // An apostrophe left out.
        { "en_GB", "wasnt", "wasn't" }, { "en_GB", "dont", "don't" },
        { "en_GB", "doesnt", "doesn't" },
        // A rare abbreviation in capitals does not come before the common word.
        { "en_GB", "parc", "park" },
        // Nor does a rare name the misspelling of a common word spells.
        { "en_GB", "dogg", "dog" } };
    for (const auto &c : cases) {
        auto spell = checker(QString::fromUtf8(c.language));
        const QString word = QString::fromUtf8(c.typed);
        ASSERT_EQ(spell->checkWord(word), SpellingVerdict::Misspelt) << c.typed;
        const QStringList guesses = spell->guessesForWord({ 0, word.size() }, word, {});
        EXPECT_EQ(guesses.value(0), QString::fromUtf8(c.intended))
            << c.typed << ": " << guesses.join(u',').toStdString();
    }
    // An abbreviation typed in lower case is still offered, after the index's first guess.
    for (const char *typed : { "parc", "nasa" }) {
        auto spell = checker(QStringLiteral("en_GB"));
        const QString word = QString::fromUtf8(typed);
        const QStringList guesses = spell->guessesForWord({ 0, word.size() }, word, {});
        EXPECT_EQ(guesses.indexOf(word.toUpper()), 1)
            << typed << ": " << guesses.join(u',').toStdString();
    }
}

TEST_F(SpellCheckerTest, CompoundsComeAsTheDictionaryWritesThemAndOnce)
{
    auto spell = checker();
    // The British dictionary writes "room-mate"; typed as one word with a letter left out.
    const QStringList roommate = spell->guessesForWord({ 0, 7 }, QStringLiteral("roomate"), {});
    const qsizetype place = roommate.indexOf(QStringLiteral("room-mate"));
    EXPECT_TRUE(place >= 0 && place < 5) << roommate.join(u',').toStdString();
    // It takes "prepaid" and "pre-paid" both: one row is theirs, the next is another word's.
    for (const QString &word : { QStringLiteral("prepand"), QStringLiteral("prepayd") }) {
        const QStringList guesses = spell->guessesForWord({ 0, word.size() }, word, {});
        EXPECT_TRUE(guesses.contains(QStringLiteral("prepaid")))
            << guesses.join(u',').toStdString();
        EXPECT_FALSE(guesses.contains(QStringLiteral("pre-paid")))
            << guesses.join(u',').toStdString();
    }
}

TEST_F(SpellCheckerTest, SwedishMisspellingsGetTheIntendedWordFirst)
{
    // A letter left out, and the dots and the ring left off, as pupils write them.
    const struct
    {
        const char *misspelling;
        const char *intended;
    } cases[] = { { "sittr", "sitter" }, { "ater", "äter" }, { "nagon", "någon" },
        { "hundn", "hunden" }, { "mycke", "mycket" }, { "Ater", "Äter" }, { "gar", "går" } };
    auto spell = checker(QStringLiteral("sv"));
    for (const auto &c : cases) {
        const QString word = QString::fromUtf8(c.misspelling);
        const QStringList guesses = spell->guessesForWord({ 0, word.size() }, word, {});
        EXPECT_EQ(guesses.value(0), QString::fromUtf8(c.intended))
            << c.misspelling << ": " << guesses.join(u',').toStdString();
        for (const QString &guess : guesses)
            EXPECT_EQ(spell->checkWord(guess), SpellingVerdict::Correct) << qPrintable(guess);
    }
}

TEST_F(SpellCheckerTest, GuessesFollowTheDictionaryAndTheRange)
{
    auto spell = checker();
    // The British dictionary never offers the American form, and the other way round.
    const QStringList british = spell->guessesForWord({ 0, 4 }, QStringLiteral("colr"), {});
    EXPECT_FALSE(british.contains(QStringLiteral("color")));
    EXPECT_TRUE(spell->guessesForWord({ 0, 4 }, QStringLiteral("colr"), QStringLiteral("en-US"))
                    .contains(QStringLiteral("color")));
    // Only the range is guessed for.
    EXPECT_EQ(spell->guessesForWord({ 4, 4 }, QStringLiteral("the fone"), {}).value(0),
        QStringLiteral("phone"));
    // A language without the frequency list is guessed for by Hunspell.
    EXPECT_TRUE(spell->guessesForWord({ 0, 4 }, QStringLiteral("huss"), QStringLiteral("da"))
                    .contains(QStringLiteral("hus")));
}

TEST_F(SpellCheckerTest, AFailingCheckerAnswersUnknownNeverCorrect)
{
    auto spell = checker();
    ASSERT_EQ(spell->checkWord(QStringLiteral("colour")), SpellingVerdict::Correct);
    NSSpellCheckerMBS::setFaultHook([](const QString &dictionary) {
        return dictionary == "en_GB";
    });
    EXPECT_EQ(spell->checkWord(QStringLiteral("colour")), SpellingVerdict::Unknown);
    EXPECT_EQ(spell->checkWord(QStringLiteral("teh")), SpellingVerdict::Unknown);
    EXPECT_FALSE(spell->checkSpellingOfString(QStringLiteral("teh colour"), 0, {}, false));
    EXPECT_FALSE(spell->checkString(QStringLiteral("teh colour"), { 0, 10 }));
    EXPECT_TRUE(spell->guessesForWord({ 0, 3 }, QStringLiteral("teh"), {}).isEmpty());
    EXPECT_EQ(
        spell->checkWord(QStringLiteral("hus"), QStringLiteral("sv")), SpellingVerdict::Correct);
    EXPECT_FALSE(log().lines().filter(QStringLiteral("Spell checker: the check failed")).isEmpty());
    NSSpellCheckerMBS::setFaultHook(nullptr);
    EXPECT_EQ(spell->checkWord(QStringLiteral("colour")), SpellingVerdict::Correct);
}

// The dictionaries loaded, in order, and whether on the main thread; the loads happen on any
// thread.
class Loads
{
public:
    Loads()
    {
        NSSpellCheckerMBS::setLoadHook([this](const QString &name) {
            std::lock_guard lock(mutex_);
            loads_.push_back(name + (std::this_thread::get_id() == main_ ? " (main)" : ""));
        });
    }
    ~Loads() { NSSpellCheckerMBS::setLoadHook(nullptr); }
    QStringList names()
    {
        std::lock_guard lock(mutex_);
        return loads_;
    }

private:
    const std::thread::id main_ = std::this_thread::get_id();
    std::mutex mutex_;
    QStringList loads_;
};

// A language made ready ahead loads once, on a thread of its own, while the call returns at
// once; the checker then answers as one that loaded it itself, verdicts and guesses alike.
TEST_F(SpellCheckerTest, ALanguageMadeReadyAheadLoadsOnceOffTheMainThread)
{
    Loads loads;
    auto ahead = checker(QStringLiteral("sv"));
    ahead->prepareLanguage();
    ahead->prepareLanguage(QStringLiteral("sv_SE"));  // under way: not again
    ASSERT_TRUE(testsupport::pumpEventsUntil(
        [&] {
            return !loads.names().isEmpty();
        },
        testsupport::kHangMs));
    EXPECT_EQ(loads.names(), QStringList { "sv_SE" }) << "loaded off the main thread";
    ahead->prepareLanguage();  // loaded: not again

    auto itself = checker(QStringLiteral("sv"));
    const QStringList words { "hus", "huss", "sjuksköterska", "skriva", "skrivva", "ZORBLAX" };
    for (const QString &word : words) {
        EXPECT_EQ(ahead->checkWord(word), itself->checkWord(word)) << word.toStdString();
        EXPECT_EQ(ahead->guessesForWord({ 0, word.size() }, word, {}),
            itself->guessesForWord({ 0, word.size() }, word, {}))
            << word.toStdString();
    }
    EXPECT_EQ(loads.names(), (QStringList { "sv_SE", "sv_SE (main)" }))
        << "the checker made ready ahead loaded nothing more";
}

// A checker goes while its language is still loading, and a language without a dictionary is
// left alone, logged once as any use of it is.
TEST_F(SpellCheckerTest, ALoadingAheadOutlivesNoCheckerAndNeedsADictionary)
{
    Loads loads;
    for (int i = 0; i < 3; ++i) {
        auto spell = checker(QStringLiteral("sv"));
        spell->prepareLanguage();
    }
    EXPECT_EQ(loads.names(), (QStringList { "sv_SE", "sv_SE", "sv_SE" }))
        << "each checker waits for its own loading as it goes";

    auto spell = checker(QStringLiteral("cy"));
    spell->prepareLanguage();
    EXPECT_EQ(spell->checkWord(QStringLiteral("bore")), SpellingVerdict::Unknown);
    EXPECT_EQ(loads.names().size(), 3);
    EXPECT_EQ(
        log().lines().filter(QStringLiteral("no dictionary for the language \"cy\"")).size(), 1);
}

}  // namespace
