// Reading one setting: the store's two scopes, the portable dictionary's names, fallbacks, and
// values of the wrong kind (logged with the section's tag, never passed on).
#include "app/support/AppFixture.h"
#include "mainwindow/SettingsLoadingValues.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Error.h"

#include <QVariantMap>

namespace {

using namespace settingsload;

// Runs SettingsReader against in-memory data and checks both the value returned and what reaches
// the failure log. One group of tests builds the reader over two closures that look things up in
// the fixture's map, then calls fetchProfile before any Profile read. Another hands it a portable
// dictionary and a language, with no fetch step. Expected values are mostly chosen to differ from
// the fallback, so a result shows which path produced it.
class SettingsReaderTest : public apptest::AppTest
{
protected:
    // A store whose top level holds top and whose dictionary under "en-GB" is profile.
    SettingsReader storeReader()
    {
        StoreAccess access;
        // Both closures capture the fixture and look in the map when called, so the reader must
        // not outlive the test. A key that is absent comes back as an invalid QVariant, not as an
        // error.
        access.object = [this](const QString &key) {
            return top.value(key);
        };
        access.dictionary = [this](const QString &key) -> std::optional<QVariantMap> {
            const QVariant v = top.value(key);
            // The exact type is checked because toMap() on a text or a missing value would give an
            // empty map, making "no dictionary" look like "a dictionary without keys".
            if (v.typeId() != QMetaType::QVariantMap)
                return std::nullopt;
            return v.toMap();
        };
        SettingsReader r(access);
        // The tag set here is the prefix the logging tests expect at the start of each failure
        // line.
        r.setSection("frmMain.LoadSettings (settings 1)");
        return r;
    }

    QVariantMap top;
};

TEST_F(SettingsReaderTest, TopLevelKeysGiveTheStoresAnswerAndProfileKeysTheirFallback)
{
    top.insert(QStringLiteral("ShowPlay"), false);
    top.insert(QStringLiteral("top"), 42);
    top.insert(QStringLiteral("en-GB"), QVariantMap { { QStringLiteral("voicespeed"), 200 } });
    SettingsReader r = storeReader();
    r.fetchProfile(QStringLiteral("en-GB"));
    // The stored false must win over the fallback true.
    EXPECT_FALSE(r.Boolean(Scope::TopLevel, QStringLiteral("ShowPlay"), true));
    EXPECT_EQ(r.Integer(Scope::TopLevel, QStringLiteral("top"), 7), 42);
    // Nothing stored or registered at the top level: the store's neutral answer.
    EXPECT_FALSE(r.Boolean(Scope::TopLevel, QStringLiteral("ShowStop"), true));
    // The fallback 7 is ignored here: a missing top-level number reads as 0.
    EXPECT_EQ(r.Integer(Scope::TopLevel, QStringLiteral("left"), 7), 0);
    EXPECT_EQ(
        r.Text(Scope::TopLevel, QStringLiteral("wordlocation"), QStringLiteral("x")), QString());
    // A profile key the dictionary lacks: the fallback given at the call.
    EXPECT_EQ(r.Integer(Scope::Profile, QStringLiteral("voicespeed"), 180), 200);
    // Same absence as "ShowStop" above, opposite result: in the Profile scope the fallback true is
    // returned.
    EXPECT_TRUE(r.Boolean(Scope::Profile, QStringLiteral("echowords"), true));
    // Missing keys are ordinary in both scopes and leave no failure behind.
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(SettingsReaderTest, ValuesOfTheWrongKindTakeTheirFallbackAndAreLogged)
{
    // Three values cannot be converted (a word for a number, a list for a Boolean, a dictionary
    // for a text) and three can.
    top.insert(QStringLiteral("en-GB"),
        QVariantMap { { QStringLiteral("voicespeed"), QStringLiteral("fast") },
            { QStringLiteral("hover"), QVariantList { 1, 2 } },
            { QStringLiteral("voicename"), QVariantMap {} },
            { QStringLiteral("pause"), QStringLiteral("YES") },
            { QStringLiteral("select"), QStringLiteral("0") },
            { QStringLiteral("echowords"), 1 } });
    SettingsReader r = storeReader();
    r.fetchProfile(QStringLiteral("en-GB"));
    EXPECT_EQ(r.Integer(Scope::Profile, QStringLiteral("voicespeed"), 180), 180);
    EXPECT_TRUE(r.Boolean(Scope::Profile, QStringLiteral("hover"), true));
    EXPECT_EQ(r.Text(Scope::Profile, QStringLiteral("voicename"), QStringLiteral("Vantra Daniel")),
        QStringLiteral("Vantra Daniel"));
    // Texts and numbers that say yes or no are no wrong kind.
    EXPECT_TRUE(r.Boolean(Scope::Profile, QStringLiteral("pause"), false));
    // The text "0" reads as false, against a fallback of true.
    EXPECT_FALSE(r.Boolean(Scope::Profile, QStringLiteral("select"), true));
    EXPECT_TRUE(r.Boolean(Scope::Profile, QStringLiteral("echowords"), false));
    const QStringList failures = log().failures();
    // Asserted, not expected, since the at() calls below need three entries. The entries follow
    // the order of the reads above.
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures.at(0).startsWith(
        QStringLiteral("frmMain.LoadSettings (settings 1) Error (1009): ")))
        << failures.at(0).toStdString();
    EXPECT_TRUE(failures.at(0).contains(QStringLiteral("voicespeed")));
    EXPECT_TRUE(failures.at(1).contains(QStringLiteral("hover")));
    EXPECT_TRUE(failures.at(2).contains(QStringLiteral("voicename")));
}

TEST_F(SettingsReaderTest, AProfileWithoutADictionaryTakesTheFallbacksAfterOneLine)
{
    // A text under the profile's key makes the dictionary closure return nullopt.
    top.insert(QStringLiteral("en-GB"), QStringLiteral("not a dictionary"));
    SettingsReader r = storeReader();
    r.fetchProfile(QStringLiteral("en-GB"));
    EXPECT_EQ(r.Integer(Scope::Profile, QStringLiteral("voicespeed"), 180), 180);
    // One line in total for the fetch and the read together, so the read adds none of its own.
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(log().failures().at(0).startsWith(
        QStringLiteral("frmMain.LoadSettings (settings 1) Error (1001): ")));
}

TEST_F(SettingsReaderTest, WithoutASourceEveryReadRaises)
{
    // Having no source differs from lacking a key: the fallback true is not used and the read
    // throws.
    SettingsReader none(std::nullopt);
    EXPECT_THROW(
        none.Boolean(Scope::TopLevel, QStringLiteral("ShowPlay"), true), fw::NilObjectError);
    EXPECT_THROW(none.fetchProfile(QStringLiteral("en-GB")), fw::NilObjectError);
    // A null dictionary is accepted by the constructor; the exception comes at the first read.
    SettingsReader portable(nullptr, QStringLiteral("sv"));
    EXPECT_THROW(
        portable.Integer(Scope::Profile, QStringLiteral("voicespeed"), 180), fw::NilObjectError);
}

TEST_F(SettingsReaderTest, ThePortableDictionaryNamesProfileKeysWithTheLanguage)
{
    auto dict = std::make_shared<fw::Dictionary>();
    dict->setValue(QStringLiteral("voicespeed-sv"), QStringLiteral("210"));
    // A second language's entry, which must not be picked up: the reader for "sv" has to answer
    // 210, not 150.
    dict->setValue(QStringLiteral("voicespeed-en-GB"), QStringLiteral("150"));
    dict->setValue(QStringLiteral("ShowPlay"), QStringLiteral("False"));
    dict->setValue(QStringLiteral("ExtrasFilesOnStartup"), QStringLiteral("/a:-:/b"));
    // An empty text must give an empty list, whereas a plain split would give one empty element.
    dict->setValue(QStringLiteral("ExtrasFilesOnQuit"), QString());
    // In the stored text a backslash breaks up the separator inside an element. "/x:\-:y:-:/z" is
    // cut only at the bare ":-:", giving "/x:\-:y" and "/z", and the first then loses its
    // backslash.
    dict->setValue(QStringLiteral("ExtrasFiles"), QStringLiteral("/x:\\-:y:-:/z"));
    SettingsReader r(dict, QStringLiteral("sv"));
    EXPECT_TRUE(r.isPortable());
    EXPECT_EQ(r.Integer(Scope::Profile, QStringLiteral("voicespeed"), 180), 210);
    EXPECT_FALSE(r.Boolean(Scope::TopLevel, QStringLiteral("ShowPlay"), true));
    // Absent names take the portable defaults given at the call.
    EXPECT_TRUE(r.Boolean(Scope::TopLevel, QStringLiteral("ShowStop"), true));
    // Neither "hover" nor "hover-sv" is in the dictionary, so the fallback 1 is returned.
    EXPECT_EQ(r.Integer(Scope::Profile, QStringLiteral("hover"), 1), 1);
    EXPECT_EQ(r.List(Scope::TopLevel, QStringLiteral("ExtrasFilesOnStartup")),
        (QVariantList { QStringLiteral("/a"), QStringLiteral("/b") }));
    EXPECT_TRUE(r.List(Scope::TopLevel, QStringLiteral("ExtrasFilesOnQuit")).isEmpty());
    // An element holding the separator itself comes back whole.
    EXPECT_EQ(r.List(Scope::TopLevel, QStringLiteral("ExtrasFiles")),
        (QVariantList { QStringLiteral("/x:-:y"), QStringLiteral("/z") }));
}

TEST_F(SettingsReaderTest, AListKeyHoldingNoListGivesNoEntriesSilently)
{
    // Unlike the number, Boolean and text reads, a list read that finds a text logs nothing.
    top.insert(QStringLiteral("ExtrasFilesOnStartup"), QString());
    top.insert(QStringLiteral("ExtrasFiles"), QVariantList { QStringLiteral("x") });
    SettingsReader r = storeReader();
    EXPECT_TRUE(r.List(Scope::TopLevel, QStringLiteral("ExtrasFilesOnStartup")).isEmpty());
    EXPECT_EQ(r.List(Scope::TopLevel, QStringLiteral("ExtrasFiles")).size(), 1);
    EXPECT_TRUE(log().failures().isEmpty());
}

}  // namespace
