// The spelling data the build made for each language (Spellings.db, CompoundWords.xml,
// TooltipDictionary.xml in share/lectavo/Resources/<code>.lproj), read as the program reads
// it: the homophone groups hold together, the misspellings' corrections are words of the
// language's dictionary, and the XML files parse into usable entries.
#include "platform/framework/FolderItem.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/XMLDocument.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "support/Fixture.h"

#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace {

using SpellingDataTest = testsupport::LectavoTest;

struct Homophone
{
    QStringList related;
    QString description;
    qint64 ignore = -1;
};

fw::FolderItem languageFolder(const QString &code)
{
    return fw::SpecialFolder::Resources().Child(code + QStringLiteral(".lproj"));
}

// Every row of tbl_HPhones, with `related` split at "," and trimmed as the program reads it.
std::map<QString, Homophone> homophones(const QString &code)
{
    fw::SQLiteDatabase db;
    db.setDatabaseFile(languageFolder(code).Child(QStringLiteral("Spellings.db")));
    db.Connect();
    std::map<QString, Homophone> out;
    for (fw::RowSet rows = db.SelectSQL(
             QStringLiteral("SELECT key, related, description, ignore FROM tbl_HPhones"));
         !rows.AfterLastRow(); rows.MoveToNextRow()) {
        Homophone row;
        for (const QString &word : rows.Column(QStringLiteral("related")).StringValue().split(u','))
            row.related.append(word.trimmed());
        // A NULL description is a null text, an empty one an empty text.
        const fw::DatabaseColumn description = rows.Column(QStringLiteral("description"));
        row.description = description.IsNull() ? QString() : description.StringValue();
        if (!description.IsNull() && row.description.isNull())
            row.description = QLatin1String("");
        row.ignore = rows.Column(QStringLiteral("ignore")).IntegerValue();
        out[rows.Column(QStringLiteral("key")).StringValue()] = row;
    }
    return out;
}

QSet<QString> asSet(const QStringList &words)
{
    return QSet<QString>(words.begin(), words.end());
}

TEST_F(SpellingDataTest, TheHomophoneGroupsHoldTogetherInEveryLanguage)
{
    for (const char *language :
        { "en-GB", "en", "sv", "da", "de", "es", "fr", "it", "nb", "nn", "nl" }) {
        const QString code = QLatin1String(language);
        SCOPED_TRACE(code.toStdString());
        const auto rows = homophones(code);
        ASSERT_GT(rows.size(), 20u);
        for (const auto &[key, row] : rows) {
            SCOPED_TRACE(key.toStdString());
            EXPECT_EQ(key, key.toLower());
            EXPECT_EQ(row.ignore, 0);
            // A description, or none (NULL); never an empty text.
            EXPECT_TRUE(row.description.isNull() || !row.description.isEmpty());
            EXPECT_GE(row.related.size(), 2);
            EXPECT_TRUE(row.related.contains(key, Qt::CaseInsensitive));
            EXPECT_EQ(asSet(row.related).size(), row.related.size()) << "a word twice";
            // Each word of the group has its own row with the same group: the lookup of any
            // member (by its lower-case form, as the program looks a word up) gives the others.
            for (const QString &word : row.related) {
                const auto other = rows.find(word.toLower());
                ASSERT_NE(other, rows.end()) << word.toStdString();
                EXPECT_EQ(asSet(other->second.related), asSet(row.related)) << word.toStdString();
            }
        }
    }
}

// The languages made from their word lists and espeak-ng's phonemes: words that sound alike,
// in the form the language's dictionary writes them, described in English where FreeDict has
// the word; words told apart by their stress make no group.
TEST_F(SpellingDataTest, TheOtherLanguagesGroupWordsThatSoundAlike)
{
    const struct
    {
        const char *code;
        std::vector<const char *> group;  // UTF-8, as related holds it
        const char *described;  // a member described from FreeDict, or nullptr
    } samples[] = {
        { "de", { "das", "dass" }, "dass" },
        { "de", { "Meer", "mehr" }, "mehr" },
        { "de", { "Stadt", "statt" }, "statt" },
        { "fr", { "vers", "verre", "vert" }, nullptr },
    };
    for (const auto &sample : samples) {
        SCOPED_TRACE(sample.group.front());
        const auto rows = homophones(QLatin1String(sample.code));
        QStringList group;
        for (const char *word : sample.group)
            group << QString::fromUtf8(word);
        const auto row = rows.find(group.front().toLower());
        ASSERT_NE(row, rows.end());
        for (const QString &word : group)
            EXPECT_TRUE(row->second.related.contains(word))
                << row->second.related.join(u',').toStdString();
        if (sample.described) {
            const auto described = rows.find(QString::fromUtf8(sample.described).toLower());
            ASSERT_NE(described, rows.end());
            EXPECT_TRUE(described->second.description.startsWith(QStringLiteral("Englisch: ")))
                << described->second.description.toStdString();
            EXPECT_LT(described->second.description.size(), 120);
        }
    }
    // "Kaffee" is stressed on its first syllable, "Café" on its last.
    EXPECT_EQ(homophones(QStringLiteral("de")).count(QStringLiteral("café")), 0u);
}

TEST_F(SpellingDataTest, TheEnglishGroupsAreTheOnesWritersConfuse)
{
    const auto rows = homophones(QStringLiteral("en-GB"));
    const struct
    {
        const char *key;
        QStringList group;
    } groups[] = {
        { "their", { "their", "there", "they're" } },
        { "to", { "to", "too", "two" } },
        { "where", { "wear", "where" } },
        { "hear", { "hear", "here" } },
        { "know", { "know", "no" } },
        { "right", { "right", "rite", "write" } },
        { "your", { "you're", "your" } },
        { "its", { "it's", "its" } },
        { "which", { "which", "witch" } },
        { "weather", { "weather", "whether" } },
    };
    for (const auto &expected : groups) {
        SCOPED_TRACE(expected.key);
        const auto row = rows.find(QLatin1String(expected.key));
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(asSet(row->second.related), asSet(expected.group));
    }
    for (const char *word : { "their", "there", "they're" })
        EXPECT_FALSE(rows.at(QLatin1String(word)).description.isEmpty()) << word;
    // American mergers and spellings of one word make no group.
    for (const auto &[a, b] : { std::pair("marry", "merry"), std::pair("cot", "caught"),
             std::pair("do", "due"), std::pair("balm", "bomb"), std::pair("realise", "realize") }) {
        const auto row = rows.find(QLatin1String(a));
        if (row != rows.end()) {
            EXPECT_FALSE(row->second.related.contains(QLatin1String(b))) << a << ' ' << b;
        }
    }
}

TEST_F(SpellingDataTest, TheSwedishGroupsAreTheOnesSwedishSpeakersHear)
{
    const auto rows = homophones(QStringLiteral("sv"));
    ASSERT_NE(rows.find(QStringLiteral("hjul")), rows.end());
    EXPECT_EQ(asSet(rows.at(QStringLiteral("hjul")).related),
        asSet({ QStringLiteral("hjul"), QStringLiteral("jul") }));
    EXPECT_TRUE(rows.at(QStringLiteral("jord")).related.contains(QStringLiteral("gjord")));
    // "vad" ends in a d, "vart" in a t: not alike, whatever espeak-ng makes of them.
    for (const auto &[key, row] : rows)
        EXPECT_FALSE(row.related.contains(QStringLiteral("vad"))
            && row.related.contains(QStringLiteral("vart")));
    for (const char *word : { "hatt", "hyrt", "mej" })
        EXPECT_EQ(rows.count(QString::fromUtf8(word)), 0u) << word;
}

// The Swedish homophones are described in Swedish or not at all: no English translation, and a
// homophone without a description has none (NULL), in no language the text "(null)".
TEST_F(SpellingDataTest, TheSwedishDescriptionsAreSwedishOrNone)
{
    const auto rows = homophones(QStringLiteral("sv"));
    ASSERT_GE(rows.size(), 20u);
    int described = 0;
    for (const auto &[key, row] : rows) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_NE(row.description, QStringLiteral("(null)"));
        EXPECT_FALSE(row.description.startsWith(QStringLiteral("engelska"), Qt::CaseInsensitive))
            << row.description.toStdString();
        EXPECT_TRUE(row.description.isNull() || !row.description.trimmed().isEmpty());
        described += !row.description.isNull();
    }
    // "och" is checked in nearly every sentence: it says what it is in Swedish.
    ASSERT_NE(rows.find(QStringLiteral("och")), rows.end());
    EXPECT_EQ(rows.at(QStringLiteral("och")).description,
        QString::fromUtf8("binder ihop ord och satser: du och jag"));
    EXPECT_GE(described, int(rows.size()) * 3 / 4);
    for (const char *code : { "en-GB", "en", "da", "de", "fr", "nl" }) {
        for (const auto &[key, row] : homophones(QLatin1String(code)))
            EXPECT_NE(row.description, QStringLiteral("(null)"))
                << code << ' ' << key.toStdString();
    }
}

TEST_F(SpellingDataTest, TheEnglishMisspellingsCorrectToBritishWords)
{
    fw::SQLiteDatabase db;
    db.setDatabaseFile(
        languageFolder(QStringLiteral("en-GB")).Child(QStringLiteral("Spellings.db")));
    db.Connect();
    macos::NSSpellCheckerMBS::Folders folders = macos::NSSpellCheckerMBS::defaultFolders();
    folders.personal = path(QStringLiteral("personal"));
    macos::NSSpellCheckerMBS checker(folders);
    checker.setLanguage(QStringLiteral("en_GB"));
    std::map<QString, QStringList> corrections;
    int rows = 0;
    for (fw::RowSet set = db.SelectSQL(QStringLiteral(
             "SELECT error, correction, contender, suppress, manualFreq, listSelectFreq, "
             "lastMade, subLanguage FROM tbl_Spelling"));
         !set.AfterLastRow(); set.MoveToNextRow()) {
        ++rows;
        const QString error = set.Column(QStringLiteral("error")).StringValue();
        const QString correction = set.Column(QStringLiteral("correction")).StringValue();
        SCOPED_TRACE(QString(error + u' ' + correction).toStdString());
        EXPECT_EQ(error, error.toLower());
        EXPECT_NE(error, correction);
        EXPECT_FALSE(correction.contains(u' '));
        EXPECT_EQ(checker.checkWord(correction), macos::SpellingVerdict::Correct);
        EXPECT_EQ(checker.checkWord(error), macos::SpellingVerdict::Misspelt);
        for (const char *column : { "contender", "suppress", "manualFreq", "listSelectFreq" })
            EXPECT_EQ(set.Column(QLatin1String(column)).IntegerValue(), 0) << column;
        EXPECT_TRUE(set.Column(QStringLiteral("lastMade")).IsNull());
        EXPECT_TRUE(set.Column(QStringLiteral("subLanguage")).IsNull());
        corrections[error].append(correction);
    }
    EXPECT_GT(rows, 1000);
    EXPECT_EQ(corrections[QStringLiteral("teh")], QStringList { QStringLiteral("the") });
    EXPECT_EQ(corrections[QStringLiteral("recieve")], QStringList { QStringLiteral("receive") });
    // "alot" is "a lot" run together, a compound-word error, and never "allot".
    EXPECT_EQ(corrections.count(QStringLiteral("alot")), 0u);
    // The Swedish file has the tables, and no misspellings: no free list of them exists.
    fw::SQLiteDatabase swedish;
    swedish.setDatabaseFile(
        languageFolder(QStringLiteral("sv")).Child(QStringLiteral("Spellings.db")));
    swedish.Connect();
    EXPECT_TRUE(swedish.SelectSQL(QStringLiteral("SELECT error FROM tbl_Spelling")).AfterLastRow());
}

// The fields as the program's reader takes them: the first child's text of the first element.
QString firstText(const fw::XMLNode &parent, const QString &name)
{
    const std::vector<fw::XMLNode> found = parent.ChildElements(name);
    if (found.empty() || found.front().FirstChild().isNull())
        return {};
    return found.front().FirstChild().Value();
}

TEST_F(SpellingDataTest, TheCompoundWordsGiveAWrongAndADifferentRightForm)
{
    const struct
    {
        const char *code;
        const char *wrong;  // UTF-8
        const char *correct;
    } samples[] = {
        { "en-GB", "alot", "a lot" },
        { "en-GB", "aswell", "as well" },
        { "sv", "fot boll", "fotboll" },
        { "sv", "sjuk sköterska", "sjuksköterska" },
    };
    for (const QString &code : { QStringLiteral("en-GB"), QStringLiteral("sv") }) {
        SCOPED_TRACE(code.toStdString());
        fw::XMLDocument document;
        ASSERT_NO_THROW(
            document.LoadXml(languageFolder(code).Child(QStringLiteral("CompoundWords.xml"))));
        std::map<QString, QString> entries;
        for (const fw::XMLNode &compound :
            document.DocumentElement().ChildElements(QStringLiteral("compound"))) {
            const std::vector<fw::XMLNode> wrong = compound.ChildElements(QStringLiteral("wrong"));
            const std::vector<fw::XMLNode> correct
                = compound.ChildElements(QStringLiteral("correct"));
            ASSERT_EQ(wrong.size(), 1u);
            ASSERT_EQ(correct.size(), 1u);
            const QString w = firstText(wrong.front(), QStringLiteral("content"));
            const QString c = firstText(correct.front(), QStringLiteral("content"));
            SCOPED_TRACE(QString(w + u'|' + c).toStdString());
            EXPECT_FALSE(w.trimmed().isEmpty());
            EXPECT_FALSE(c.trimmed().isEmpty());
            EXPECT_NE(w.toLower(), c.toLower());
            EXPECT_EQ(w, w.trimmed());
            // One form is the other with the blanks taken out: a split or joined compound.
            EXPECT_EQ(QString(w).remove(u' ').toLower(), QString(c).remove(u' ').toLower());
            EXPECT_EQ(entries.count(w.toLower()), 0u) << "a wrong form twice";
            entries[w.toLower()] = c;
        }
        EXPECT_GT(entries.size(), 20u);
        for (const auto &sample : samples) {
            if (code == QLatin1String(sample.code)) {
                EXPECT_EQ(
                    entries[QString::fromUtf8(sample.wrong)], QString::fromUtf8(sample.correct));
            }
        }
    }
}

TEST_F(SpellingDataTest, TheEnglishDefinitionsHaveAKeyEach)
{
    fw::XMLDocument document;
    ASSERT_NO_THROW(document.LoadXml(
        languageFolder(QStringLiteral("en-GB")).Child(QStringLiteral("TooltipDictionary.xml"))));
    std::map<QString, QString> definitions;
    for (const fw::XMLNode &entry :
        document.DocumentElement().ChildElements(QStringLiteral("entry"))) {
        ASSERT_FALSE(entry.ChildElements(QStringLiteral("key")).empty());
        ASSERT_FALSE(entry.ChildElements(QStringLiteral("definition")).empty());
        const QString key = firstText(entry, QStringLiteral("key"));
        EXPECT_FALSE(key.isEmpty());
        EXPECT_EQ(definitions.count(key), 0u) << key.toStdString();
        definitions[key] = firstText(entry, QStringLiteral("definition"));
    }
    EXPECT_GT(definitions.size(), 1000u);
    EXPECT_EQ(
        definitions[QStringLiteral("their")], QStringLiteral("belonging to them: their house"));
    EXPECT_FALSE(definitions[QStringLiteral("witch")].isEmpty());
    EXPECT_FALSE(definitions[QStringLiteral("house")].isEmpty());
    // Swedish definitions have no free source: the program finds no file and has none.
    EXPECT_FALSE(languageFolder(QStringLiteral("sv"))
                     .Child(QStringLiteral("TooltipDictionary.xml"))
                     .Exists());
}

}  // namespace
