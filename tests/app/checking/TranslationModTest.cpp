// The translations: when a pair of languages is offered, how the pair's table and the writing
// language's rule files are read (and what a missing or damaged file does), and the order of a
// lookup, over small files of each case's own resources folder.
#include "checking/TranslationMod.h"

#include "app/support/AppFixture.h"
#include "core/GlobalMod.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/Localization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using TranslationMod::IrregularWord;
using TranslationMod::TranslationItem;
using TranslationMod::WordRule;

// The names follow the fixture's languages, "en-GB" into "sv": the first two characters of both
// codes name the table, those of the writing language alone name the rule files. The paths are
// relative to the Resources folder that write() puts in front of them.
const QString kTable = QStringLiteral("Translations/words/Translations_en_sv.xml");
const QString kRoots = QStringLiteral("Translations/rules/roots/en.xml");
const QString kIrregular = QStringLiteral("Translations/rules/irregular/en.xml");

// The records in body become direct children of the document element, the only level at which the
// loader takes them. body goes in as raw markup, so a caller can also pass records that are odd on
// purpose.
QString rulesDocument(const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rules>") + body
        + QStringLiteral("</rules>\n");
}

QString rule(const QString &remove, const QString &add)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside remove would stay as
    // it is. Nothing is escaped: a text with "&" or "<" has to come in already written as XML.
    return QStringLiteral("<roots><remove>%1</remove><add>%2</add></roots>").arg(remove, add);
}

QString irregular(const QString &word, const QString &root)
{
    return QStringLiteral("<irregular><word>%1</word><root>%2</root></irregular>").arg(word, root);
}

// An empty definition still writes its element, which the loader takes as a valid entry with no
// translation. An entry that lacks the element has to be written out by hand.
QString entry(const QString &key, const QString &definition)
{
    return QStringLiteral("<entry><key>%1</key><definition>%2</definition></entry>")
        .arg(key, definition);
}

QString tableDocument(const QString &entries)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<translations>") + entries
        + QStringLiteral("</translations>\n");
}

// Gives each case an app whose resources lie in a folder of its own, with no table or rule file in
// it at first. A case writes the files it needs, loads, then looks at the module's state and the
// failure log.
class TranslationTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Set before startApp, so that the app already starts with the case's own folder as its
        // resources.
        setEnv("LECTAVO_RESOURCES", path(QStringLiteral("Resources")));
        QDir().mkpath(path(QStringLiteral("Resources")));
        App::Options options;
        // This edition offers English to Swedish without the usePomerel setting, so the other
        // cases get their pair without touching that setting.
        options.edition = LectavoType::Pomerel;
        startApp(options);
        setLanguages(QStringLiteral("en-GB"), QStringLiteral("sv"));
    }

    // Changes the pair only, and reads nothing. What was loaded for the earlier pair stays until
    // the case calls one of the loads.
    void setLanguages(const QString &writing, const QString &interface)
    {
        GlobalMod::state().appLanguage = writing;
        fw::setInterfaceLanguage(interface);
    }

    // Replaces the whole file, so a case can call writePair() and then overwrite one file of it. A
    // failed ASSERT here leaves only this helper: the case is marked as failed but runs on.
    void write(const QString &relative, const QByteArray &bytes)
    {
        const QString file = path(QStringLiteral("Resources/") + relative);
        // QFile creates no folders, so the ones above the file have to be there before it is
        // opened.
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Text goes out as UTF-8, as the documents declare. Cases that need bytes which are not valid
    // UTF-8 use the QByteArray form directly.
    void write(const QString &relative, const QString &text) { write(relative, text.toUtf8()); }

    // The files of a small English to Swedish pair.
    void writePair()
    {
        // Sixteen entries, several of them traps for the lookup: "bank" and "Bank" are one key
        // when letter case is ignored, "dogs" has an empty definition while "dog" has one, and "
        // tree " keeps its blanks and so is not found as "tree".
        write(kTable,
            tableDocument(entry("house", "hus") + entry("go", "gå") + entry("child", "barn")
                + entry("find", "hitta") + entry("found", "grunda") + entry("glass", "glas")
                + entry("glasses", "glasögon") + entry("cat", "katt") + entry("dog", "hund")
                + entry("dogs", "") + entry("horse", "häst") + entry("box", "låda")
                + entry("y", "varför") + entry("bank", "bank (1)") + entry("Bank", "bank (2)")
                + entry(" tree ", "träd")));
        // Six rules whose order matters. "s" ends every word that the four before it end, so it
        // must come last or they would never be reached. The first one has no remove element and
        // must match no word.
        write(kRoots,
            rulesDocument(QStringLiteral("<roots><add>x</add></roots>") + rule("ies", "y")
                + rule("xes", "x") + rule("rses", "r") + rule("sses", "ss") + rule("s", "")));
        // Six forms. "went" is there twice, and its first root is in no table, which shows that
        // the second is not tried. The roots "kitten" and "run" have no entry either.
        write(kIrregular,
            rulesDocument(irregular("went", "gone-nowhere") + irregular("went", "go")
                + irregular("children", "child") + irregular("found", "find")
                + irregular("cats", "kitten") + irregular("ran", "run")));
    }

    // This is the module's one shared state by reference, so a case can also change it, as the one
    // that switches translationsEnabled off does.
    TranslationMod::State &mod() { return TranslationMod::state(); }
    QStringList failures() { return log().failures(); }
    // The tag must be followed directly by " Error (", so it has to be given whole:
    // "TranslationMod.LoadRulesXML" without its 1 or 2 would match none of the rule failures.
    QStringList failuresTagged(const QString &tag)
    {
        QStringList out;
        for (const QString &line : failures()) {
            if (line.startsWith(tag + QStringLiteral(" Error (")))
                out.append(line);
        }
        return out;
    }
};

// Turns the rules into pairs that compare with ==, order included. The example text is left out of
// the comparison.
std::vector<std::pair<QString, QString>> rulesOf(const TranslationMod::State &s)
{
    std::vector<std::pair<QString, QString>> out;
    for (const WordRule &r : s.wordRules)
        out.emplace_back(r.remove, r.add);
    return out;
}

// --- The pair of languages --------------------------------------------------------------------

struct OfferCase
{
    LectavoType edition;
    const char *writing;
    const char *interface;
    bool usePomerel;
    bool offered;
};

// Loads each pair from a fresh state and checks both the flag and whether the table was read.
TEST_F(TranslationTest, TranslationIsOfferedByTheLanguagesAndTheEdition)
{
    // Equal codes are not offered, letter case ignored, but whole codes are compared: "en-GB" into
    // "en" counts as two languages. A pair with Swedish on either side needs the Pomerel edition
    // or the usePomerel setting, and "SV" counts as Swedish too.
    const OfferCase cases[] = {
        { LectavoType::Main, "en-GB", "en-GB", true, false },
        { LectavoType::Pomerel, "EN-gb", "en-GB", true, false },
        { LectavoType::Pomerel, "sv", "sv", true, false },
        { LectavoType::Main, "en-GB", "en", false, true },
        { LectavoType::Main, "en-GB", "de", false, true },
        { LectavoType::Main, "de", "en-GB", false, true },
        { LectavoType::Main, "sv", "en-GB", false, false },
        { LectavoType::Main, "sv", "en-GB", true, true },
        { LectavoType::Main, "en-GB", "sv", false, false },
        { LectavoType::Main, "en-GB", "sv", true, true },
        { LectavoType::SE, "en-GB", "sv", false, false },
        { LectavoType::Nerida, "SV", "en-GB", false, false },
        { LectavoType::Nerida, "sv", "en-GB", true, true },
        { LectavoType::Pomerel, "sv", "en-GB", false, true },
        { LectavoType::Pomerel, "en-GB", "sv", false, true },
    };
    for (const OfferCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 → %2, edition %3, Swedish resources %4")
                         .arg(QLatin1String(c.writing), QLatin1String(c.interface))
                         .arg(int(c.edition))
                         .arg(int(c.usePomerel))
                         .toStdString());
        // The table is written for the pairs that are not offered as well, so a false flag can
        // only come from the choice of languages and not from a missing file. The name keeps the
        // letter case of the code, such as "EN" for "EN-gb".
        const QString name
            = QStringLiteral("Translations/words/Translations_%1_%2.xml")
                  .arg(QLatin1String(c.writing).left(2), QLatin1String(c.interface).left(2));
        write(name, tableDocument(entry("word", "ord")));
        // A pair that is not offered leaves the lists alone, so without the reset the one entry of
        // an earlier case would still be counted here.
        TranslationMod::resetState();
        app->currentTarget = c.edition;
        facets::settingsLoading(main()).usePomerel = c.usePomerel;
        setLanguages(QLatin1String(c.writing), QLatin1String(c.interface));

        TranslationMod::LoadXML();

        EXPECT_EQ(mod().translationsEnabled, c.offered);
        // The table is read exactly when the pair is offered.
        EXPECT_EQ(mod().translationDictionary.size(), c.offered ? 1u : 0u);
    }
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
}

// With a pair that is not offered, the load switches the flag off and leaves the lists untouched,
// unlike a pair whose table is missing, which empties them.
TEST_F(TranslationTest, APairThatIsNotOfferedKeepsWhatTheLastLoadRead)
{
    // Fills all three lists first (16 entries, 6 rules, 6 forms), so that equal sizes after the
    // second load mean kept and not empty both times.
    writePair();
    TranslationMod::LoadXML();
    ASSERT_TRUE(mod().translationsEnabled);
    const std::size_t entries = mod().translationDictionary.size();
    const std::size_t rules = mod().wordRules.size();
    const std::size_t forms = mod().irregularWords.size();

    setLanguages(QStringLiteral("en-GB"), QStringLiteral("en-GB"));
    TranslationMod::LoadXML();

    EXPECT_FALSE(mod().translationsEnabled);
    EXPECT_EQ(mod().translationDictionary.size(), entries);
    EXPECT_EQ(mod().wordRules.size(), rules);
    EXPECT_EQ(mod().irregularWords.size(), forms);
    // Translation being off, nothing is translated from what the lists still hold.
    EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("house")), QString());
}

// A missing table is no failure: the pair goes off, all three lists are emptied and nothing is
// logged.
TEST_F(TranslationTest, APairWithoutATableIsTurnedOffAndItsRulesAreNotRead)
{
    writePair();
    TranslationMod::LoadXML();
    ASSERT_FALSE(mod().wordRules.empty());

    // German has no table into Swedish.
    setLanguages(QStringLiteral("de"), QStringLiteral("sv"));
    // There is a rule file for German, so the empty wordRules below shows that the load stopped at
    // the missing table before it came to the rules.
    write(QStringLiteral("Translations/rules/roots/de.xml"), rulesDocument(rule("en", "")));
    TranslationMod::LoadXML();

    EXPECT_FALSE(mod().translationsEnabled);
    EXPECT_TRUE(mod().translationDictionary.empty());
    EXPECT_TRUE(mod().wordRules.empty());
    EXPECT_TRUE(mod().irregularWords.empty());
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
}

TEST_F(TranslationTest, TheFilesAreNamedByTheFirstTwoCharactersOfEachCode)
{
    // "en-US" into "sv": the table en_sv and the rule files en.xml.
    writePair();
    // Only "en" of "en-US" goes into the names. "houses" then needs both files: the rule "s" makes
    // it "house", and the table gives "hus".
    setLanguages(QStringLiteral("en-US"), QStringLiteral("sv"));
    TranslationMod::LoadXML();
    EXPECT_TRUE(mod().translationsEnabled);
    EXPECT_EQ(mod().wordRules.size(), 6u);
    EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("houses")), QStringLiteral("hus"));
}

TEST_F(TranslationTest, ACodeThatIsNoPlainFileNameReadsNothingOutsideTheFolders)
{
    // "e/" would name "Translations_e/_sv.xml", a file in a folder of its own.
    write(QStringLiteral("Translations/words/Translations_e/_sv.xml"),
        tableDocument(entry("word", "ord")));
    // The first two characters are "e/", and the file they would lead to does exist. Only a check
    // of the name itself can keep it from being read.
    setLanguages(QStringLiteral("e/"), QStringLiteral("sv"));
    TranslationMod::LoadXML();

    EXPECT_FALSE(mod().translationsEnabled);
    EXPECT_TRUE(mod().translationDictionary.empty());
    // One failure is logged here, whereas a table that is merely missing logs none.
    EXPECT_EQ(failuresTagged(QStringLiteral("TranslationMod.LoadTranslationXML")).size(), 1);
}

// --- The translation table --------------------------------------------------------------------

TEST_F(TranslationTest, TheTableKeepsItsEntriesInFileOrderAsTheyAreWritten)
{
    // Covers what makes an entry: child elements in either order, the first key and first
    // definition when there are more, no attributes, and only entry elements directly under the
    // document element. "other" and the nested entry are therefore left out.
    write(kTable,
        tableDocument(QStringLiteral("<entry><definition>hus</definition><key>house</key></entry>"
                                     "<entry><key>  Bank </key><definition> bank\n</definition>"
                                     "<definition>other</definition><key>second</key></entry>"
                                     "<other><key>ignored</key><definition>x</definition></other>"
                                     "<group><entry><key>nested</key><definition>x</definition>"
                                     "</entry></group>"
                                     "<entry><key>R&amp;D &#x4E2D;</key><definition/></entry>"
                                     "<entry key=\"attr\"><key>bank</key><definition>again"
                                     "</definition></entry>")));
    TranslationMod::LoadXML();

    ASSERT_TRUE(mod().translationsEnabled);
    // Blanks and the line break stay, and the character reference and "&amp;" are resolved. "
    // Bank " and "bank" are both kept, since loading drops no duplicates; an empty definition
    // element is accepted.
    const std::vector<std::pair<QString, QString>> expected = {
        { "house", "hus" },
        { "  Bank ", " bank\n" },
        { QStringLiteral("R&D 中"), "" },
        { "bank", "again" },
    };
    ASSERT_EQ(mod().translationDictionary.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(mod().translationDictionary[i].key, expected[i].first) << i;
        EXPECT_EQ(mod().translationDictionary[i].definition, expected[i].second) << i;
    }
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
}

// A bad entry further down stops the reading but keeps the pair on with what came before it, while
// the same fault in the first entry turns the pair off.
TEST_F(TranslationTest, AnEntryWithoutAKeyOrADefinitionEndsTheLoadThere)
{
    struct Case
    {
        const char *name;
        QString fifth;
    };
    // An empty key counts as none. For the definition it is the missing element that matters, as
    // an empty one is valid.
    const Case cases[] = {
        { "no key", QStringLiteral("<entry><definition>fem</definition></entry>") },
        { "empty key", QStringLiteral("<entry><key/><definition>fem</definition></entry>") },
        { "no definition", QStringLiteral("<entry><key>five</key></entry>") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        write(kTable,
            tableDocument(entry("one", "ett") + entry("two", "två") + entry("three", "tre")
                + entry("four", "fyra") + c.fifth + entry("six", "sex")));
        TranslationMod::LoadXML();

        EXPECT_TRUE(mod().translationsEnabled);
        // The four entries before the bad one stay, and "six" after it is never reached, though it
        // is well formed.
        ASSERT_EQ(mod().translationDictionary.size(), 4u);
        EXPECT_EQ(mod().translationDictionary[3].key, QStringLiteral("four"));
        EXPECT_EQ(failuresTagged(QStringLiteral("TranslationMod.LoadTranslationXML")).size(), 1);
        // The total is one as well, so the rule files, which this case never writes, add no
        // failure of their own.
        EXPECT_EQ(failures().size(), 1);
        EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("two")), QStringLiteral("två"));
        EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("six")), QString());
    }
}

TEST_F(TranslationTest, ATableThatCannotBeReadTurnsThePairOffAndIsLogged)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // Each of these leaves no entry at all: two are not well-formed documents, one holds the byte
    // E5, which is not valid UTF-8 at that place, and one has its bad entry first, so that the
    // good one after it is not reached.
    const Case cases[] = {
        { "not well-formed", QByteArray("<translations><entry><key>a</key>") },
        { "two roots", QByteArray("<a/><b/>") },
        { "not UTF-8",
            QByteArray("<t><entry><key>h\xe5s</key><definition>x</definition>"
                       "</entry></t>") },
        { "first entry without a key",
            QByteArray("<t><entry><definition>x</definition></entry>"
                       "<entry><key>a</key><definition>b</definition>"
                       "</entry></t>") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the rule files too, then replaces just the table. With good rule files in place,
        // the empty lists below show that they were not read. The log is cleared last so that it
        // counts this load alone.
        writePair();
        write(kTable, c.bytes);
        log().clear();

        TranslationMod::LoadXML();

        EXPECT_FALSE(mod().translationsEnabled);
        EXPECT_TRUE(mod().translationDictionary.empty());
        // The rules are not read for a pair that is off.
        EXPECT_TRUE(mod().wordRules.empty());
        EXPECT_TRUE(mod().irregularWords.empty());
        EXPECT_EQ(failuresTagged(QStringLiteral("TranslationMod.LoadTranslationXML")).size(), 1);
        EXPECT_EQ(failures().size(), 1);
    }
}

// A table file of no bytes is not treated like a missing or a damaged one: the pair stays on, the
// rules are read and nothing is logged.
TEST_F(TranslationTest, AnEmptyTableLeavesThePairOnWithNothingToTranslate)
{
    writePair();
    write(kTable, QByteArray());
    TranslationMod::LoadXML();

    EXPECT_TRUE(mod().translationsEnabled);
    EXPECT_TRUE(mod().translationDictionary.empty());
    EXPECT_EQ(mod().wordRules.size(), 6u);
    // The rule "s" gives "house", but no entry is there to find, so the answer is the empty
    // string.
    EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("houses")), QString());
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
}

TEST_F(TranslationTest, EntitiesOfADocumentTypeAreNeverExpanded)
{
    // One entity has its text in the document, the other names a file outside it. Neither text may
    // turn up in a definition.
    write(kTable,
        QByteArray("<?xml version=\"1.0\"?>\n"
                   "<!DOCTYPE t [<!ENTITY boom \"EXPANDED\"><!ENTITY file SYSTEM "
                   "\"file:///etc/passwd\">]>\n"
                   "<t><entry><key>a</key><definition>&boom;&file;</definition></entry>"
                   "<entry><key>b</key><definition>plain</definition></entry></t>"));
    TranslationMod::LoadXML();

    for (const TranslationItem &item : mod().translationDictionary) {
        EXPECT_FALSE(item.definition.contains(QStringLiteral("EXPANDED")));
        EXPECT_FALSE(item.definition.contains(QStringLiteral("root:")));
    }
    // The loop above would also pass on an empty table. This entry comes after the one with the
    // entities, so finding it shows that the load went on past them.
    EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("b")), QStringLiteral("plain"));
}

// --- The rule files ---------------------------------------------------------------------------

TEST_F(TranslationTest, RootRulesAreReadFromTheirElementsOnly)
{
    // The rules are read only once a table has been, so even a case about rules needs a table with
    // an entry.
    write(kTable, tableDocument(entry("word", "ord")));
    // A rule needs no part of its content: a missing element gives "", and even an empty roots
    // element makes a rule, where an entry without a key would end the load. The first of two add
    // or remove elements counts, attributes do not, and the element name is case-sensitive.
    write(kRoots,
        rulesDocument(QStringLiteral(
            "<roots><add>y</add><example>cities</example></roots>"  // no remove
            "<roots><remove>ies</remove><add>y</add><add>i</add><example/></roots>"
            "<roots remove=\"attr\"><remove> S </remove><add>Up</add><example>x</example>"
            "<remove>second</remove></roots>"
            "<Roots><remove>case</remove></Roots>"
            "<group><roots><remove>nested</remove></roots></group>"
            "<roots/>"
            "<roots><remove><!--c--></remove><add><b>bold</b></add></roots>")));
    TranslationMod::LoadXML();

    const std::vector<std::tuple<QString, QString, QString>> expected = {
        { "", "y", "cities" },
        { "ies", "y", "" },
        { " S ", "Up", "x" },
        { "", "", "" },
        // A first child that is no text gives what the XML reader gives for it: nothing for
        // a comment, which it leaves out, and "" for an element.
        { "", "", "" },
    };
    ASSERT_EQ(mod().wordRules.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(mod().wordRules[i].remove, std::get<0>(expected[i])) << i;
        EXPECT_EQ(mod().wordRules[i].add, std::get<1>(expected[i])) << i;
        EXPECT_EQ(mod().wordRules[i].example, std::get<2>(expected[i])) << i;
    }
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
}

TEST_F(TranslationTest, ADocumentElementNamedLikeARecordIsNoRecord)
{
    write(kTable, tableDocument(entry("word", "ord")));
    write(kRoots, QStringLiteral("<roots><remove>s</remove><add/></roots>"));
    // The outer element is the document element, so its "went" is no record, while the element of
    // the same name inside it is one. That leaves "ran" alone.
    write(kIrregular,
        QStringLiteral("<irregular><word>went</word><root>go</root>"
                       "<irregular><word>ran</word><root>run</root></irregular></irregular>"));
    TranslationMod::LoadXML();

    EXPECT_TRUE(mod().wordRules.empty());
    ASSERT_EQ(mod().irregularWords.size(), 1u);
    EXPECT_EQ(mod().irregularWords[0].word, QStringLiteral("ran"));
    EXPECT_EQ(mod().irregularWords[0].root, QStringLiteral("run"));
}

// The two rule files are read independently: a fault in one empties only its own list and is
// logged under its own number, and the pair stays on.
TEST_F(TranslationTest, EachRuleFileFailsOnItsOwn)
{
    struct Case
    {
        const char *name;
        QByteArray roots;  // null: no file
        QByteArray irregulars;
        std::size_t rules;
        std::size_t forms;
        int rootFailures;
        int irregularFailures;
    };
    const QByteArray goodRoots = rulesDocument(rule("s", "") + rule("es", "")).toUtf8();
    const QByteArray goodForms = rulesDocument(irregular("went", "go")).toUtf8();
    // The roots element is never closed, so the document is not well-formed and gives no rule,
    // although its remove element is complete.
    const QByteArray broken("<rules><roots><remove>s</remove></rules>");
    // QByteArray() is null and writes no file, while QByteArray("") is empty but not null and
    // writes a file of no bytes. Both give no rules and no failure.
    const Case cases[] = {
        { "both read", goodRoots, goodForms, 2, 1, 0, 0 },
        { "no root file", QByteArray(), goodForms, 0, 1, 0, 0 },
        { "no irregular file", goodRoots, QByteArray(), 2, 0, 0, 0 },
        { "empty root file", QByteArray(""), goodForms, 0, 1, 0, 0 },
        { "broken root file", broken, goodForms, 0, 1, 1, 0 },
        { "broken irregular file", goodRoots, broken, 2, 0, 0, 1 },
        { "root file not UTF-8", QByteArray("<r><roots><remove>\xe4r</remove></roots></r>"),
            goodForms, 0, 1, 1, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the rule files of the case before, which would otherwise still be read in the
        // cases that write none.
        QDir(path(QStringLiteral("Resources/Translations/rules"))).removeRecursively();
        write(kTable, tableDocument(entry("word", "ord")));
        if (!c.roots.isNull())
            write(kRoots, c.roots);
        if (!c.irregulars.isNull())
            write(kIrregular, c.irregulars);
        log().clear();

        TranslationMod::LoadXML();

        EXPECT_TRUE(mod().translationsEnabled);
        EXPECT_EQ(mod().wordRules.size(), c.rules);
        EXPECT_EQ(mod().irregularWords.size(), c.forms);
        // The roots file is logged with 1 after the name and the irregular file with 2. The total
        // below makes sure that nothing else was logged.
        EXPECT_EQ(
            failuresTagged(QStringLiteral("TranslationMod.LoadRulesXML 1")).size(), c.rootFailures);
        EXPECT_EQ(failuresTagged(QStringLiteral("TranslationMod.LoadRulesXML 2")).size(),
            c.irregularFailures);
        EXPECT_EQ(failures().size(), c.rootFailures + c.irregularFailures);
    }
}

TEST_F(TranslationTest, EveryLoadReplacesTheListsWhole)
{
    writePair();
    TranslationMod::LoadXML();
    const std::size_t entries = mod().translationDictionary.size();
    const auto rules = rulesOf(mod());
    TranslationMod::LoadXML();

    // A load that added to the lists would leave 32 entries, 12 rules and 12 forms here.
    EXPECT_EQ(mod().translationDictionary.size(), entries);
    EXPECT_EQ(rulesOf(mod()), rules);
    EXPECT_EQ(mod().irregularWords.size(), 6u);
}

// --- The lookup -------------------------------------------------------------------------------

TEST_F(TranslationTest, ALookupTriesTheWordThenItsIrregularFormThenTheFirstMatchingRule)
{
    writePair();
    TranslationMod::LoadXML();
    ASSERT_TRUE(mod().translationsEnabled);

    // Traced over the pair's files: "dogs" stops at its empty entry and never becomes "dog";
    // "children" goes by "child" to "barn"; "cats" has the root "kitten", which is not in the
    // table, so the rule "s" makes it "cat"; "boxes" loses "xes", gains "x" and finds "box"; "ies"
    // is all ending and becomes "y".
    const std::pair<const char *, QString> cases[] = {
        // The table itself, letter case ignored, nothing trimmed.
        { "house", "hus" },
        { "HoUsE", "hus" },
        { "house ", "" },
        { "house.", "" },
        { "tree", "" },
        // The first of two entries of a key.
        { "BANK", "bank (1)" },
        // An entry with no translation is the answer, empty as it is.
        { "dogs", "" },
        // A direct entry wins over an irregular form and over a rule.
        { "found", "grunda" },
        { "glasses", QStringLiteral("glasögon") },
        // Irregular forms: only the first one of a form counts; its root must be in the table,
        // else the rules work on the word itself.
        { "children", "barn" },
        { "Children", "barn" },
        { "went", "" },
        { "cats", "katt" },
        { "ran", "" },
        // The first rule whose ending ends the word, and only that one ("rses" takes "horses"
        // to "hor", so "s" is not tried). The first rule of the file has no ending and ends
        // nothing.
        { "houses", "hus" },
        { "HOUSES", "hus" },
        { "boxes", QStringLiteral("låda") },
        { "horses", "" },
        { "ies", QStringLiteral("varför") },
        { "unknown", "" },
        { "", "" },
    };
    for (const auto &[word, expected] : cases) {
        EXPECT_EQ(TranslationMod::GetTranslation(QString::fromUtf8(word)), expected)
            << "word “" << word << "”";
    }
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
}

TEST_F(TranslationTest, ALookupWhileTranslationIsOffFindsNothing)
{
    writePair();
    TranslationMod::LoadXML();
    // Only the flag changes and the lists stay full, so the empty answers, one for a direct entry
    // and one for an irregular form, come from the flag alone.
    mod().translationsEnabled = false;
    EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("house")), QString());
    EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("children")), QString());
}

// --- The load the settings load puts off ------------------------------------------------------

TEST_F(TranslationTest, APutOffLoadReadsTheFilesAtTheFirstUseWithTheLanguagesOfTheLoad)
{
    writePair();
    // This call fixes the languages but not the contents: the pair is the one set now, and the
    // files are read as they are at the first use.
    TranslationMod::LoadXMLWhenNeeded();
    // Files changed after the load and before the first use: the first use reads them.
    write(kTable, tableDocument(entry("house", "villa")));
    setLanguages(QStringLiteral("de"), QStringLiteral("sv"));
    // By now the writing language is "de", yet "houses" still goes through the English rule "s" to
    // "house". "villa" instead of "hus" shows that the table was read after it was rewritten.
    EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("houses")), QStringLiteral("villa"))
        << "the English table and rules, as the load was made for";
    EXPECT_TRUE(mod().translationsEnabled);
    EXPECT_EQ(mod().translationDictionary.size(), 1u);
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
}

// A put-off load ends as the eager one does, with the pair off and a damaged table logged once,
// only later.
TEST_F(TranslationTest, APutOffLoadTurnsThePairOffAndLogsAsTheLoadWould)
{
    const struct
    {
        const char *what;
        QByteArray table;  // empty: no file
        int failures;
    } cases[] = {
        { "no table", {}, 0 },
        { "a table that is no XML", "<translations><entry>", 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TranslationMod::resetState();
        log().clear();
        // Both cases use the same table path, so the file is removed before each one and written
        // only where the case has a table.
        QFile::remove(path(QStringLiteral("Resources/") + kTable));
        if (!c.table.isEmpty())
            write(kTable, c.table);
        TranslationMod::LoadXMLWhenNeeded();
        // This has to be checked before the state is read or a word is looked up, since a use may
        // start the reading.
        EXPECT_EQ(failures().size(), 0) << "nothing is read by the load itself";
        EXPECT_FALSE(mod().translationsEnabled);
        EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("house")), QString());
        EXPECT_EQ(
            failuresTagged(QStringLiteral("TranslationMod.LoadTranslationXML")).size(), c.failures);
    }
}

// Putting off a load for a pair that is not offered must not cancel the one still waiting: its
// lists are kept, as after an eager load, and only the flag goes off.
TEST_F(TranslationTest, APairNotOfferedAfterAPutOffLoadKeepsWhatThatLoadReads)
{
    writePair();
    TranslationMod::LoadXMLWhenNeeded();
    setLanguages(QStringLiteral("en-GB"), QStringLiteral("en-GB"));
    TranslationMod::LoadXMLWhenNeeded();
    EXPECT_FALSE(mod().translationsEnabled);
    // No word has been looked up since the first call, yet the lists are full.
    EXPECT_FALSE(mod().translationDictionary.empty());
    EXPECT_FALSE(mod().wordRules.empty());
    EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("house")), QString());
    // An eager load drops a put-off one.
    setLanguages(QStringLiteral("en-GB"), QStringLiteral("sv"));
    TranslationMod::LoadXMLWhenNeeded();
    write(kTable, tableDocument(entry("house", "villa")));
    TranslationMod::LoadXML();
    write(kTable, tableDocument(entry("house", "stuga")));
    // The table read "villa" at the eager load and was changed to "stuga" after it. A put-off load
    // still waiting would run at this lookup and give "stuga".
    EXPECT_EQ(TranslationMod::GetTranslation(QStringLiteral("house")), QStringLiteral("villa"));
}

}  // namespace
