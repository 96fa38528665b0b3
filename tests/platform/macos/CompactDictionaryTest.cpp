// The compact copies of Hunspell dictionaries: the rewriting of the flags line by line (and
// what it leaves as it is), a small dictionary of every kind of rule answering as its source
// does, the copies the build made answering as the system's dictionaries over their stems, the
// frequency lists' words, compounds and guesses (Hunspell's and the checker's own), the build's
// tool, and the spell checker taking a copy only in place of the very dictionary it was made
// from (a fixture under a shipped copy's name is checked with as it is).
#include "platform/macos/CompactDictionary.h"

#include "platform/macos/NSSpellCheckerMBS.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <hunspell.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using macos::compactDictionary;
using macos::NSSpellCheckerMBS;
using macos::SpellingVerdict;

// Each case gives the two source texts and either the texts wanted back, byte for byte, or a piece
// of the refusal. Every flag set gets a number in the order of its first appearance, the affix
// rules being read before the words, and the AF table lists the sets in that order. In the third
// case s/BC makes BC number 1 and un/A makes A number 2, so walk/BC becomes walk/1.
TEST(CompactDictionaryTest, OnlyTheFlagsAreRewritten)
{
    const struct
    {
        const char *what;
        std::string aff;
        // Where a byte order mark comes before the word count, the mark is a string literal of its
        // own. In one literal the hex escape would swallow the digit after it.
        std::string dic;
        std::string wantedAff;  // "" with a refusal: the source is kept
        std::string wantedDic;
        // Null when the rewriting must succeed.
        const char *refusal;
    } cases[] = {
        { "flag sets numbered in order, shared, the table above the rules",
            "SET UTF-8\nTRY abc\n# rules\nSFX A Y 1\nSFX A 0 s .\n", "3\ncat/AB\ndog\nrat/AB\n",
            "SET UTF-8\nTRY abc\n# rules\nAF 1\nAF AB\nSFX A Y 1\nSFX A 0 s .\n",
            "3\ncat/1\ndog\nrat/1\n", nullptr },
        { "byte order marks kept; the table after the mark's line",
            "\xEF\xBB\xBFSET UTF-8\nSFX A Y 1\nSFX A 0 s .\n",
            "\xEF\xBB\xBF"
            "1\ncat/A\n",
            "\xEF\xBB\xBFSET UTF-8\nAF 1\nAF A\nSFX A Y 1\nSFX A 0 s .\n",
            "\xEF\xBB\xBF"
            "1\ncat/1\n",
            nullptr },
        { "a rule's continuation flags numbered with the entries'; an empty one dropped",
            "SFX A Y 2\nSFX A 0 s/BC .\nSFX A 0 ed/ [^y]\nPFX B N 1\nPFX B 0 un/A . po:x\n",
            "1\nwalk/BC\n",
            "AF 2\nAF BC\nAF A\nSFX A Y 2\nSFX A 0 s/1 .\nSFX A 0 ed [^y]\nPFX B N 1\n"
            "PFX B 0 un/2 . po:x\n",
            "1\nwalk/1\n", nullptr },
        { "escaped slashes stay in the word; morphological fields and tabs after the flags kept",
            "SFX A Y 0\n", "4\nand\\/or/AB\n24\\/7\nwalk/AB po:verb st:walk\nrun/A\tVerb: x/y\n",
            "AF 2\nAF AB\nAF A\nSFX A Y 0\n",
            "4\nand\\/or/1\n24\\/7\nwalk/1 po:verb st:walk\nrun/2\tVerb: x/y\n", nullptr },
        { "entries without flags, a trailing slash and blanks after the flags", "SFX A Y 0\n",
            "4\nad hoc\nplain/\nwalk/A \nt.h.\t\n", "AF 1\nAF A\nSFX A Y 0\n",
            "4\nad hoc\nplain/\nwalk/1 \nt.h.\t\n", nullptr },
        { "FLAG long, num and UTF-8 sets copied into the table as written",
            "SET UTF-8\nFLAG long\nSFX Aa Y 1\nSFX Aa 0 s/Bb .\n", "1\ncat/AaBb\n",
            "SET UTF-8\nFLAG long\nAF 2\nAF Bb\nAF AaBb\nSFX Aa Y 1\nSFX Aa 0 s/1 .\n",
            "1\ncat/2\n", nullptr },
        { "FLAG num", "FLAG num\nSFX 12 Y 1\nSFX 12 0 s .\n", "2\ncat/12,345\ndog/7\n",
            "FLAG num\nAF 2\nAF 12,345\nAF 7\nSFX 12 Y 1\nSFX 12 0 s .\n", "2\ncat/1\ndog/2\n",
            nullptr },
        { "FLAG UTF-8 and a Latin-1 word, bytes as they are",
            "SET ISO8859-1\nFLAG UTF-8\nSFX \xC3\x84 Y 0\n", "1\nk\xE5l/\xC3\x84\xC3\x96\n",
            "SET ISO8859-1\nFLAG UTF-8\nAF 1\nAF \xC3\x84\xC3\x96\nSFX \xC3\x84 Y 0\n",
            "1\nk\xE5l/1\n", nullptr },
        { "Windows line endings kept", "SFX A Y 1\r\nSFX A 0 s/A .\r\n", "1\r\ncat/A\r\n",
            "AF 1\nAF A\nSFX A Y 1\r\nSFX A 0 s/1 .\r\n", "1\r\ncat/1\r\n", nullptr },
        { "no rules: the table at the end", "SET UTF-8", "1\ncat/A\n", "SET UTF-8\nAF 1\nAF A\n",
            "1\ncat/1\n", nullptr },
        { "a table of its own", "AF 1\nAF AB\nSFX A Y 0\n", "1\ncat/1\n", "", "", "its own" },
        { "a word beginning with a slash", "SFX A Y 0\n", "2\n/ a comment\ncat/A\n", "", "",
            "line 2: a word that begins with a slash" },
        { "flags with a blank inside", "SFX A Y 0\n", "1\ncat/AB CD\n", "", "",
            "line 2: flags with a blank in them" },
        { "FLAG below the rules", "SFX A Y 0\nFLAG long\n", "1\ncat/AB\n", "", "",
            "line 2: FLAG after the affix rules" },
        { "no flags at all", "SET UTF-8\n", "1\ncat\n", "", "", "no flags" },
    };
    for (const auto &c : cases) {
        const macos::CompactDictionary made = compactDictionary(c.aff, c.dic);
        if (c.refusal) {
            // A refusal must hand both texts back unchanged, so that the result can be written out
            // as a working dictionary either way.
            EXPECT_FALSE(made.converted) << c.what;
            EXPECT_NE(made.note.find(c.refusal), std::string::npos) << c.what << ": " << made.note;
            EXPECT_EQ(made.aff, c.aff) << c.what;
            EXPECT_EQ(made.dic, c.dic) << c.what;
        } else {
            EXPECT_TRUE(made.converted) << c.what << ": " << made.note;
            EXPECT_EQ(made.aff, c.wantedAff) << c.what;
            EXPECT_EQ(made.dic, c.wantedDic) << c.what;
        }
    }
}

// Owns one Hunspell handle for its lifetime. Copying is ruled out because two owners would destroy
// the same handle twice.
struct Speller
{
    // The encoded file names are temporaries that live until Hunspell_create has returned;
    // pointers to them must not be kept beyond the call.
    Speller(const QString &aff, const QString &dic)
        : handle(
            Hunspell_create(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData()))
    { }
    ~Speller() { Hunspell_destroy(handle); }
    Speller(const Speller &) = delete;
    Speller &operator=(const Speller &) = delete;

    bool spell(const std::string &word) const { return Hunspell_spell(handle, word.c_str()) != 0; }
    // Hunspell allocates the list, and it has to go back to the same handle with the same count.
    // The guesses are copied into strings before that, in Hunspell's order. With no guesses the
    // count is 0 and the result is empty.
    std::vector<std::string> suggest(const std::string &word) const
    {
        char **list = nullptr;
        const int count = Hunspell_suggest(handle, &list, word.c_str());
        std::vector<std::string> out(list, list + count);
        Hunspell_free_list(handle, &list, count);
        return out;
    }
    Hunhandle *handle;
};

// Makes missing folders and replaces an existing file. The steps are joined by &&, so the first
// failure ends the work, and a write that takes fewer bytes than given counts as a failure too.
bool writeFile(const QString &path, const std::string &text)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
        && file.write(text.data(), qint64(text.size())) == qint64(text.size());
}

// An unreadable file gives the same empty string as an empty one, so a caller that depends on the
// contents has to check them, as the tests of the built copies do with the AF table and the number
// of stems.
std::string readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// The words a test asks both dictionaries about: each differing verdict and guess list is a
// failure of its own, at most a few reported.
void expectSameAnswers(const Speller &source, const Speller &copy,
    const std::vector<std::string> &words, const std::vector<std::string> &misspellings,
    const std::string &what)
{
    int differing = 0;
    for (const std::string &word : words) {
        // The counter is raised in the last part of the condition but one, so it moves only when
        // the verdicts differ, and it goes on counting after the fifth difference has been named.
        if (source.spell(word) != copy.spell(word) && ++differing <= 5)
            ADD_FAILURE() << what << ": \"" << word << "\" is "
                          << (source.spell(word) ? "right" : "wrong") << " in the source only";
    }
    // Gives the full number of differences, including those past the five that were named.
    EXPECT_EQ(differing, 0) << what << ": words answered differently, of " << words.size();
    // The lists are compared with their order, so the same guesses in another order count as a
    // difference.
    for (const std::string &word : misspellings)
        EXPECT_EQ(source.suggest(word), copy.suggest(word)) << what << ": guesses for " << word;
}

// Brings in path() for the cases that need files; the rewriting above works on strings and does
// without.
class CompactDictionaryFixture : public testsupport::LectavoTest
{ };

// Compounds, prefixes with continuation classes, a stem that needs an affix, a forbidden word
// and a part only inside compounds, with flag sets that differ only in order.
TEST_F(CompactDictionaryFixture, EveryKindOfRuleAnswersAsInItsSource)
{
    // U and R are prefixes whose rules carry continuation flags: un/SD lets a word with the prefix
    // take the S and D suffixes as well, and G does the same with ing/S. Those sets must be
    // numbered like the words' own, or forms built from two affixes would be lost in the copy.
    const std::string aff = "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\nKEY qwertyuiop|asdfghjkl\n"
                            "COMPOUNDMIN 3\nCOMPOUNDBEGIN B\nCOMPOUNDEND E\nCOMPOUNDMIDDLE M\n"
                            "ONLYINCOMPOUND O\nNEEDAFFIX N\nFORBIDDENWORD F\nKEEPCASE K\n"
                            "REP 1\nREP f ph\n"
                            "PFX U Y 1\nPFX U 0 un/SD .\n"
                            "PFX R Y 1\nPFX R 0 re/S .\n"
                            "SFX S Y 2\nSFX S 0 s [^s]\nSFX S 0 es s\n"
                            "SFX D Y 2\nSFX D 0 ed [^e]\nSFX D 0 d e\n"
                            "SFX G Y 1\nSFX G 0 ing/S .\n";
    // play/SG and sing/GS carry the same flags in a different order and must behave alike. The
    // list also holds what the rewriting has to step over: an escaped slash, fields after a blank
    // and after a tab, an entry of two words without flags, and a blank after the flags.
    const std::string dic = "19\ndo/URSD\nlock/DUSRG\nwalk/SDG\nhouse/BESG\nboat/EBS\n"
                            "bath/BMS\nfoot/NS\nstep/NSD\nteh/F\nrecieve/F\nbe/O\nphone/SD\n"
                            "NASA/K\nkey/SR\nboxes/SD\nand\\/or/S\nplay/SG po:verb st:play\n"
                            "jump/SD\tVerb: x/y\nad hoc\nsing/GS \n";
    ASSERT_TRUE(writeFile(path(QStringLiteral("source/xx_XX.aff")), aff));
    ASSERT_TRUE(writeFile(path(QStringLiteral("source/xx_XX.dic")), dic));
    // Made from the very strings written as the source, so the rewriting is the sole difference
    // between the two dictionaries.
    const macos::CompactDictionary made = compactDictionary(aff, dic);
    ASSERT_TRUE(made.converted) << made.note;
    ASSERT_TRUE(writeFile(path(QStringLiteral("copy/xx_XX.aff")), made.aff));
    ASSERT_TRUE(writeFile(path(QStringLiteral("copy/xx_XX.dic")), made.dic));
    const Speller source(
        path(QStringLiteral("source/xx_XX.aff")), path(QStringLiteral("source/xx_XX.dic")));
    const Speller copy(
        path(QStringLiteral("copy/xx_XX.aff")), path(QStringLiteral("copy/xx_XX.dic")));
    // Right and wrong forms are mixed, down to the empty word, because a copy that accepts too
    // much is as bad as one that accepts too little.
    const std::vector<std::string> words { "do", "undo", "redo", "undoes", "redoes", "undid",
        "unlock", "unlocked", "unlocks", "relocks", "locking", "lockings", "unlocking", "walk",
        "walks", "walked", "walking", "walkings", "house", "houses", "houseboat", "boathouse",
        "bathhouse", "housebathboat", "houseboats", "boathouses", "foot", "foots", "step", "steps",
        "stepped", "steped", "teh", "recieve", "be", "bebe", "housebeboat", "phone", "phones",
        "phoned", "NASA", "Nasa", "nasa", "key", "keys", "rekey", "rekeys", "boxes", "boxesed",
        "unwalk", "rehouse", "and/or", "and/ors", "and", "play", "plays", "playing", "jump",
        "jumps", "jumped", "ad hoc", "sing", "sings", "singing", "singings", "xyzzy", "" };
    // The fixture's rules are in force, or the comparison proves nothing.
    EXPECT_TRUE(source.spell("unlocked"));
    // house may begin a compound through B and boat may end one through E, and both have the three
    // letters COMPOUNDMIN asks for.
    EXPECT_TRUE(source.spell("houseboat"));
    // Flag F forbids the word although it is in the list.
    EXPECT_FALSE(source.spell("teh"));
    // N makes the bare stem wrong, while steps, which has the S suffix, is right.
    EXPECT_FALSE(source.spell("step"));
    EXPECT_TRUE(source.spell("steps"));
    // O allows this entry inside compounds and nowhere else.
    EXPECT_FALSE(source.spell("be"));
    // K ties the word to its capitals, so only the spelling NASA is accepted.
    EXPECT_FALSE(source.spell("Nasa"));
    // The slash belongs to the word because it is escaped in the list; the suffix is added after
    // or.
    EXPECT_TRUE(source.spell("and/ors"));
    // play has a field behind a blank and jump a text behind a tab. If either were read as part of
    // the flags, these two suffixes would not apply.
    EXPECT_TRUE(source.spell("playing"));
    EXPECT_TRUE(source.spell("jumped"));
    // Two suffixes in a row: G makes singing of sing, and the continuation S of that rule adds the
    // last letter.
    EXPECT_TRUE(source.spell("singings"));
    // The REP rule in the affix file leads from fone to phone, so the guesses depend on the affix
    // file's tables as well as on the words.
    expectSameAnswers(
        source, copy, words, { "teh", "fone", "hous", "unlok", "recieve", "wlak" }, "the fixture");
}

// The frequency list's words (its first column; "#" lines are not words).
std::vector<std::string> frequentWords(const QString &file)
{
    std::vector<std::string> words;
    QFile list(file);
    // A missing list gives no words, which the caller has to notice by the size.
    if (!list.open(QIODevice::ReadOnly))
        return words;
    while (!list.atEnd()) {
        const QByteArray line = list.readLine();
        if (line.startsWith('#'))
            continue;
        // In a line without a tab indexOf gives -1, for which left() returns nothing, so such a
        // line is passed over as empty.
        const QByteArray word = line.left(line.indexOf('\t')).trimmed();
        if (!word.isEmpty())
            words.emplace_back(word.constData(), std::size_t(word.size()));
    }
    return words;
}

// The stems of a dictionary file as Hunspell reads them: the text before the flags (escaped
// slashes unescaped) or before a morphological field.
std::vector<std::string> stems(const std::string &dic)
{
    std::vector<std::string> out;
    // The position is that of the newline before the line to be read. Starting at the first one
    // skips the word count at the top, and the test against the size keeps a final newline from
    // adding an empty stem.
    std::size_t at = dic.find('\n');
    while (at != std::string::npos && at + 1 < dic.size()) {
        const std::size_t end = dic.find('\n', at + 1);
        // On a last line without a newline, end is npos, and substr then takes everything that is
        // left. The same npos ends the loop afterwards.
        std::string line = dic.substr(at + 1, end == std::string::npos ? end : end - at - 1);
        at = end;
        std::string word;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // The escape is looked at before the plain slash, so 24\/7 becomes 24/7 where the
            // other branch would have cut it at 24. A slash in first place is kept as part of the
            // word, and a carriage return ends the word like a tab.
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '/') {
                word += '/';
                ++i;
            } else if ((line[i] == '/' && i > 0) || line[i] == '\t' || line[i] == '\r') {
                break;
            } else {
                word += line[i];
            }
        }
        // A blank alone does not end the stem: ad hoc stays whole, while walk po:verb has a colon
        // after its blank and is cut to walk. The cut is made at the first blank.
        if (const std::size_t blank = word.find(' ');
            blank != std::string::npos && word.find(':', blank) != std::string::npos)
            word.resize(blank);
        out.push_back(word);
    }
    return out;
}

// The system's dictionaries the build made copies of that the tests compare, with misspellings
// to guess for.
struct BuiltDictionary
{
    // Names the .aff and .dic files and is also the language the checker is asked in.
    const char *name;
    // The file in the frequency folder that belongs to the language.
    const char *frequencies;
    // Some of these are right spellings, such as colour in en_GB. Guesses are asked for and
    // compared all the same.
    std::vector<std::string> misspellings;
};

// The list is built at the first call and kept for the rest of the run, so the reference stays
// good.
const std::vector<BuiltDictionary> &builtDictionaries()
{
    static const std::vector<BuiltDictionary> dictionaries {
        { "en_GB", "en.txt",
            { "recieve", "seperate", "definately", "occured", "thier", "wierd", "untill",
                "begining", "beleive", "accomodation", "goverment", "neccessary", "enviroment",
                "foriegn", "tommorow", "colour", "color", "skool", "fone", "becuase" } },
        { "sv_SE", "sv.txt",
            { "tyvär", "alldeles", "kanske", "egentligen", "någonting", "fotbolslag", "sjukhuss",
                "bilen", "skolann", "vilken", "iblan", "begrep", "tilsammans", "grattis", "kommunn",
                "rolight", "skrivbort", "hälsningar", "fortfarnade", "bussar" } },
    };
    return dictionaries;
}

TEST_F(CompactDictionaryFixture, TheBuiltCopiesAnswerAsTheSystemDictionaries)
{
    const QString copies = QStringLiteral(LECTAVO_SPELLING_FREQUENCIES "/Hunspell");
    for (const BuiltDictionary &d : builtDictionaries()) {
        const QString name = QString::fromUtf8(d.name);
        const QString aff = QStringLiteral("/usr/share/hunspell/") + name + QStringLiteral(".aff");
        const QString dic = QStringLiteral("/usr/share/hunspell/") + name + QStringLiteral(".dic");
        // A machine without the dictionary has nothing to compare with, so this is printed and
        // passed over instead of failing.
        if (!QFileInfo::exists(aff) || !QFileInfo::exists(dic)) {
            std::printf("%s: not installed, not compared\n", d.name);
            continue;
        }
        const QString copyAff = macos::compactCopyFor(copies, aff, dic);
        // compactCopyFor gives the copy's .aff path when the record beside the copy matches the
        // installed files. An installed dictionary with no matching copy is therefore a failure
        // here, not a reason to skip.
        ASSERT_EQ(copyAff, copies + u'/' + name + QStringLiteral(".aff"))
            << d.name << ": the build made no copy of the installed dictionary";
        const std::string copied = readFile(copyAff);
        // A source the converter refuses is copied as it is, and comparing it with itself would
        // prove nothing. The newline in front makes sure the table's line is meant and not the
        // letters inside another line.
        ASSERT_NE(copied.find("\nAF "), std::string::npos) << d.name << ": not rewritten";
        const Speller source(aff, dic);
        // The four characters taken off are the .aff ending; the word list lies beside it under
        // the same name.
        const Speller copy(copyAff, copyAff.left(copyAff.size() - 4) + QStringLiteral(".dic"));
        std::vector<std::string> words = stems(readFile(dic));
        // An unreadable word list would give no stems and a comparison that passes without asking
        // anything.
        ASSERT_GT(words.size(), std::size_t(50'000)) << d.name;
        const std::vector<std::string> frequent = frequentWords(
            QStringLiteral(LECTAVO_SPELLING_FREQUENCIES "/") + QString::fromUtf8(d.frequencies));
        ASSERT_GT(frequent.size(), std::size_t(1000)) << d.name;
        words.insert(words.end(), frequent.begin(), frequent.end());
        // Compounds (and the words that make none) of pairs of frequent words.
        for (std::size_t i = 0; i < 300; ++i) {
            for (std::size_t j = 0; j < 40; ++j)
                words.push_back(frequent[i] + frequent[(i * 7 + j * 13) % 2000]);
        }
        expectSameAnswers(source, copy, words, d.misspellings, d.name);
    }
}

// Every copy the build made, whatever its FLAG kind (long: fr, nl; num: da; UTF-8: es) or
// encoding (Latin-1: nb, nn), takes the stems of its source as the source does: every fifth
// (all of en_GB's and sv_SE's are compared above), which keeps the case to seconds where the
// compounding languages' stems take some 40 s.
TEST_F(CompactDictionaryFixture, EveryBuiltCopyTakesTheStemsAsItsSource)
{
    const QDir copies(QStringLiteral(LECTAVO_SPELLING_FREQUENCIES "/Hunspell"));
    // Copies without a matching source are skipped silently, so this count is what keeps an empty
    // or outdated folder from passing.
    int compared = 0;
    // The .source records serve as the list of copies: each carries the dictionary's name, and
    // en_GB.source leads to en_GB.aff and en_GB.dic in the system's folder.
    for (const QFileInfo &record : copies.entryInfoList({ QStringLiteral("*.source") })) {
        const QString system = QStringLiteral("/usr/share/hunspell/") + record.completeBaseName();
        const QString copyAff = macos::compactCopyFor(
            copies.path(), system + QStringLiteral(".aff"), system + QStringLiteral(".dic"));
        if (copyAff.isEmpty())
            continue;  // made from a dictionary this machine no longer has
        const Speller source(system + QStringLiteral(".aff"), system + QStringLiteral(".dic"));
        const Speller copy(copyAff, copyAff.left(copyAff.size() - 4) + QStringLiteral(".dic"));
        const std::vector<std::string> all = stems(readFile(system + QStringLiteral(".dic")));
        std::vector<std::string> some;
        for (std::size_t i = 0; i < all.size(); i += 5)
            some.push_back(all[i]);
        // No misspellings are given, so verdicts are compared and guesses are not.
        expectSameAnswers(source, copy, some, {}, record.completeBaseName().toStdString());
        ++compared;
    }
    EXPECT_GE(compared, 3) << "en_GB, en_US and sv_SE at least";
}

// The checker's own verdicts and guesses (its guess index beside Hunspell) with the built copies
// and, given a frequency folder that has none, with the system's files.
TEST_F(CompactDictionaryFixture, TheCheckerAnswersAlikeWithTheCopies)
{
    for (const BuiltDictionary &d : builtDictionaries()) {
        const QString name = QString::fromUtf8(d.name);
        const QString system = QStringLiteral("/usr/share/hunspell/") + name;
        if (!QFileInfo::exists(system + QStringLiteral(".dic")))
            continue;
        // Asked first, because without a copy both checkers would load the system's files and
        // agree for the wrong reason.
        ASSERT_FALSE(macos::compactCopyFor(QStringLiteral(LECTAVO_SPELLING_FREQUENCIES "/Hunspell"),
            system + QStringLiteral(".aff"), system + QStringLiteral(".dic"))
                         .isEmpty())
            << d.name << ": no copy to compare";
        const QString list = QString::fromUtf8(d.frequencies);
        // This folder gets the same frequency list but no Hunspell folder, so the second checker
        // has the same words to go by and finds no copies.
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("plain"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LECTAVO_SPELLING_FREQUENCIES "/") + list,
            path(QStringLiteral("plain/")) + list));
        // Each checker has a personal folder of its own, so the two share no state through it.
        NSSpellCheckerMBS withCopies({ { QStringLiteral("/usr/share/hunspell") },
            QStringLiteral(LECTAVO_SPELLING_FREQUENCIES), path(QStringLiteral("personal1")) });
        NSSpellCheckerMBS withoutCopies({ { QStringLiteral("/usr/share/hunspell") },
            path(QStringLiteral("plain")), path(QStringLiteral("personal2")) });
        std::size_t guessed = 0;
        for (const std::string &misspelling : d.misspellings) {
            const QString word = QString::fromStdString(misspelling);
            EXPECT_EQ(withCopies.checkWord(word, name), withoutCopies.checkWord(word, name))
                << misspelling;
            // The range covers the whole word, from 0 for its full length.
            const QStringList guesses = withCopies.guessesForWord({ 0, word.size() }, word, name);
            EXPECT_EQ(guesses, withoutCopies.guessesForWord({ 0, word.size() }, word, name))
                << misspelling;
            // Counts the words that got guesses, since two empty lists are equal as well.
            guessed += guesses.isEmpty() ? 0 : 1;
        }
        // Guesses were made, or equal lists prove nothing.
        EXPECT_GE(guessed, d.misspellings.size() / 2) << d.name;
        // Leaves the folder with nothing but the list of the dictionary in hand when the next pass
        // begins.
        QFile::remove(path(QStringLiteral("plain/")) + list);
    }
}

// The build's tool: the three files it writes, what it says of a dictionary it copies as it is,
// a copy it cannot write and a source it cannot read.
TEST_F(CompactDictionaryFixture, TheToolWritesTheCopyAndItsRecord)
{
    // Gives the tool's exit code, or -1 when it did not start, crashed or ran longer than two
    // minutes, so that none of these passes for the 0 or the 1 the cases expect. The output is
    // what it printed normally followed by its errors, whatever order they were written in.
    const auto run = [](const QStringList &arguments, QByteArray *output) {
        QProcess tool;
        tool.start(QStringLiteral(LECTAVO_MAKE_COMPACT_DICTIONARY), arguments);
        const bool ended = tool.waitForFinished(120'000);
        *output = tool.readAllStandardOutput() + tool.readAllStandardError();
        return ended && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    };
    ASSERT_TRUE(writeFile(path(QStringLiteral("in/aa_AA.aff")), "SFX A Y 1\nSFX A 0 s .\n"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("in/aa_AA.dic")), "2\ncat/A\ndog/A\n"));
    // This one has an AF table already, which the converter refuses, so the tool has to fall back
    // to plain copying.
    ASSERT_TRUE(writeFile(path(QStringLiteral("in/bb_BB.aff")), "AF 1\nAF A\nSFX A Y 0\n"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("in/bb_BB.dic")), "1\ncat/1\n"));
    QByteArray output;
    ASSERT_EQ(run({ path(QStringLiteral("in/aa_AA")), path(QStringLiteral("out")),
                      QStringLiteral("aa_AA") },
                  &output),
        0)
        << output.toStdString();
    // Both words carry A, so there is one set. The text is compared whole, including the plural.
    EXPECT_EQ(output, "aa_AA: 1 flag sets\n");
    EXPECT_EQ(
        readFile(path(QStringLiteral("out/aa_AA.aff"))), "AF 1\nAF A\nSFX A Y 1\nSFX A 0 s .\n");
    EXPECT_EQ(readFile(path(QStringLiteral("out/aa_AA.dic"))), "2\ncat/1\ndog/1\n");
    // The record is tested through the function that will read it: the copy is found only if what
    // the tool recorded matches the source files.
    EXPECT_EQ(macos::compactCopyFor(path(QStringLiteral("out")),
                  path(QStringLiteral("in/aa_AA.aff")), path(QStringLiteral("in/aa_AA.dic"))),
        path(QStringLiteral("out/aa_AA.aff")));

    ASSERT_EQ(run({ path(QStringLiteral("in/bb_BB")), path(QStringLiteral("out")),
                      QStringLiteral("bb_BB") },
                  &output),
        0)
        << output.toStdString();
    // A dictionary that cannot be rewritten is no failure: the exit code is 0, the output gives
    // the reason in brackets, and both files arrive byte for byte.
    EXPECT_TRUE(output.startsWith("bb_BB: copied as it is (")) << output.toStdString();
    EXPECT_EQ(readFile(path(QStringLiteral("out/bb_BB.dic"))), "1\ncat/1\n");
    EXPECT_EQ(readFile(path(QStringLiteral("out/bb_BB.aff"))), "AF 1\nAF A\nSFX A Y 0\n");

    // A copy that cannot be written whole leaves no record beside it, not even the earlier one.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("out/aa_AA.dic"))));
    // A folder under the file's name cannot be opened for writing whatever the user's rights, so
    // the failure also occurs when the tests run as root.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out/aa_AA.dic"))));
    EXPECT_EQ(run({ path(QStringLiteral("in/aa_AA")), path(QStringLiteral("out")),
                      QStringLiteral("aa_AA") },
                  &output),
        1);
    EXPECT_TRUE(output.contains("cannot write")) << output.toStdString();
    // The first run left a record here. If it stayed, it would still match the source and vouch
    // for a copy that is no longer whole.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out/aa_AA.source"))));

    // No files of this name were written, so the tool fails while reading and must not leave a
    // record either.
    EXPECT_EQ(run({ path(QStringLiteral("in/none")), path(QStringLiteral("out")),
                      QStringLiteral("none") },
                  &output),
        1);
    EXPECT_TRUE(output.contains("cannot read")) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out/none.source"))));
}

// A fixture dictionary under a shipped copy's name is what the checker checks with.
TEST_F(CompactDictionaryFixture, AFixtureDictionaryIsNotTakenForTheShippedOne)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("fixture/en_GB.aff")), "SET UTF-8\n"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("fixture/en_GB.dic")), "2\nzorblat\nfribble\n"));
    // The shipped copy has to exist and match the installed files, or there would be nothing the
    // fixture could be mistaken for.
    ASSERT_FALSE(macos::compactCopyFor(QStringLiteral(LECTAVO_SPELLING_FREQUENCIES "/Hunspell"),
        QStringLiteral("/usr/share/hunspell/en_GB.aff"),
        QStringLiteral("/usr/share/hunspell/en_GB.dic"))
                     .isEmpty())
        << "the build made no copy of en_GB";
    // Set before defaultFolders() is called, since that call has to pick the fixture's folder up.
    setEnv("LECTAVO_HUNSPELL_DIR", path(QStringLiteral("fixture")));
    NSSpellCheckerMBS::Folders folders = NSSpellCheckerMBS::defaultFolders();
    // The real frequency folder, so that the en_GB copy lies within the checker's reach and is
    // turned down because of its record, not because it is out of sight.
    folders.frequencies = QStringLiteral(LECTAVO_SPELLING_FREQUENCIES);
    folders.personal = path(QStringLiteral("personal"));
    NSSpellCheckerMBS checker(folders);
    checker.setLanguage(QStringLiteral("en_GB"));
    // The made-up word is known to the fixture alone and house to the real dictionary alone, so
    // the two verdicts together show which one was loaded.
    EXPECT_EQ(checker.checkWord(QStringLiteral("zorblat")), SpellingVerdict::Correct);
    EXPECT_EQ(checker.checkWord(QStringLiteral("house")), SpellingVerdict::Misspelt);
}

// A "copy" that knows one more word than its source tells which of the two the checker loaded.
class CompactCopyChoiceTest : public testsupport::LectavoTest
{
protected:
    // Leaves a copy that has to be accepted. The record is computed from the files on disk, so the
    // system's two files must be written before it; each case then starts from this state and
    // spoils what it needs to.
    void SetUp() override
    {
        testsupport::LectavoTest::SetUp();
        ASSERT_TRUE(writeFile(system(".aff"), "SET UTF-8\nSFX S Y 1\nSFX S 0 s .\n"));
        ASSERT_TRUE(writeFile(system(".dic"), "2\ncat/S\ndog/S\n"));
        ASSERT_TRUE(writeFile(copy(".aff"), "SET UTF-8\nAF 1\nAF S\nSFX S Y 1\nSFX S 0 s .\n"));
        ASSERT_TRUE(writeFile(copy(".dic"), "3\ncat/1\ndog/1\nzebra/1\n"));
        // The record describes the system's files and not the copy, which is why a copy with an
        // additional word can still count as made from them.
        record(macos::dictionarySourceRecord(system(".aff"), system(".dic")));
    }
    QString system(const char *extension) const
    {
        return path(QStringLiteral("system/xx_XX") + QLatin1String(extension));
    }
    // The Hunspell folder must lie under the frequency folder that check() passes, for that is
    // where the checker looks for copies.
    QString copy(const char *extension) const
    {
        return path(QStringLiteral("Resources/Spelling/Hunspell/xx_XX") + QLatin1String(extension));
    }
    // Replaces the record beside the copy, so a case can put a wrong one in place of the one from
    // SetUp.
    void record(const QByteArray &text) const
    {
        ASSERT_TRUE(writeFile(copy(".source"), text.toStdString()));
    }
    // Makes a new checker for every word, so files changed since the last call are read again and
    // no dictionary loaded earlier can answer.
    SpellingVerdict check(const QString &word)
    {
        NSSpellCheckerMBS checker({ { path(QStringLiteral("system")) },
            path(QStringLiteral("Resources/Spelling")), path(QStringLiteral("Personal")) });
        checker.setLanguage(QStringLiteral("xx_XX"));
        return checker.checkWord(word);
    }
};

TEST_F(CompactCopyChoiceTest, ACopyMadeFromTheVeryDictionaryIsLoaded)
{
    // zebra is in the copy alone, and its plural also needs set 1 of the AF table to resolve to S,
    // so the rewritten flags are in use too.
    EXPECT_EQ(check(QStringLiteral("zebras")), SpellingVerdict::Correct);
    EXPECT_EQ(check(QStringLiteral("cats")), SpellingVerdict::Correct);
    // Neither dictionary has this word, which shows that the checker does not simply accept
    // everything.
    EXPECT_EQ(check(QStringLiteral("cow")), SpellingVerdict::Misspelt);
}

TEST_F(CompactCopyChoiceTest, OtherwiseTheSystemsDictionaryIsLoaded)
{
    // The record of the original files, or of the changed ones with one digit of its last
    // hash wrong.
    enum Record { Original, OneDigitWrong, Garbage, None };
    // Taken before the loop changes the word list, so it goes on describing the files as SetUp
    // wrote them.
    const QByteArray original = macos::dictionarySourceRecord(system(".aff"), system(".dic"));
    // In the first case dog becomes dig and the file keeps its length, so the change can be
    // noticed by the contents but not by the size. The other cases keep the changed list and vary
    // the record, from nearly right to absent.
    const struct
    {
        const char *what;
        std::string dic;  // the system's, changed
        Record record;
        // A record that does not match is reported in the log. A missing one is passed over in
        // silence.
        bool logged;
    } cases[] = {
        { "a word changed, the size the same", "2\ncat/S\ndig/S\n", Original, true },
        { "a word added", "3\ncat/S\ndog/S\ndig/S\n", Original, true },
        { "the record's hash not the file's", "2\ncat/S\ndig/S\n", OneDigitWrong, true },
        { "a record of nothing", "2\ncat/S\ndig/S\n", Garbage, true },
        { "no record", "2\ncat/S\ndig/S\n", None, false },
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(writeFile(system(".dic"), c.dic));
        // Computed after the changed list is written, so it would match that list if the next line
        // did not spoil one digit. This shows that the hash itself is compared.
        QByteArray changed = macos::dictionarySourceRecord(system(".aff"), system(".dic"));
        // The last character but one is the hash's final digit. A 0 becomes 1 and anything else
        // becomes 0, so the digit differs from what it was in every case.
        changed[changed.size() - 2] = changed[changed.size() - 2] == '0' ? '1' : '0';
        if (c.record == None)
            QFile::remove(copy(".source"));
        else
            record(c.record == Original         ? original
                    : c.record == OneDigitWrong ? changed
                                                : QByteArray("garbage\n"));
        // Without this, the line logged in an earlier pass would be found again in a pass that
        // must log nothing.
        log().clear();
        // zebras is right in the copy alone and digs in the changed system dictionary alone, so
        // the two verdicts prove both that the copy was refused and that the system's files were
        // loaded in its place.
        EXPECT_EQ(check(QStringLiteral("zebras")), SpellingVerdict::Misspelt) << c.what;
        EXPECT_EQ(check(QStringLiteral("digs")), SpellingVerdict::Correct) << c.what;
        EXPECT_EQ(
            log().lines().join(u'\n').contains(QStringLiteral("was made from another version")),
            c.logged)
            << c.what;
    }
}

}  // namespace
