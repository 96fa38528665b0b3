// The copies of a profile's first start begun ahead, during the start-up's pauses: the profile
// they are made for is the one the load makes active, the load takes them whole, and a copy no
// load takes leaves nothing behind.
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "support/Waits.h"

namespace {

using loadtest::SettingsLoadingTest;

// The hidden part files of copies in folder.
QStringList partFiles(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral(".*.part") }, QDir::Files | QDir::Hidden);
}

void waitForCopiesAhead()
{
    ASSERT_TRUE(testsupport::pumpEventsUntil(settingsload::copiesAheadDone, testsupport::kHangMs));
}

TEST_F(SettingsLoadingTest, TheProfileToldFromTheStoreIsTheOneTheLoadMakesActive)
{
    const QStringList none;
    struct Case
    {
        const char *what;
        QStringList list;  // the stored profile list; empty: none stored
        QString active;  // the stored active profile; empty: none stored
        bool legacyFile = false;  // an older profile list file waits to be converted
        bool told = true;  // false: the store alone does not tell
    } cases[] = {
        { "a first start: the interface language's profile", none, QString() },
        { "the stored active profile", { "sv", "en-GB" }, QStringLiteral("sv") },
        { "an active code that is no code keeps the current one", { "sv" },
            QStringLiteral("../sv") },
        { "a list of no codes counts as none", { "../x", "" }, QString() },
        { "a list of no codes counts as none: not told with a stored profile", { "../x", "" },
            QStringLiteral("sv"), false, false },
        { "a stored profile with no list: not told", none, QStringLiteral("sv"), false, false },
        { "an older file to convert: not told", { "sv" }, QStringLiteral("sv"), true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startApp(LectavoType::Main);
        if (!c.list.isEmpty())
            store().setStringArrayValue(QStringLiteral("languageProfileList"), c.list);
        if (!c.active.isEmpty())
            store().setStringValue(QStringLiteral("languageProfile"), c.active);
        const QString legacy = fw::SpecialFolder::Preferences().NativePath() + u'/'
            + facets::settingsStoring(main()).prefFileStartNoLang
            + QStringLiteral(".languageProfiles.ini");
        QFile::remove(legacy);
        if (c.legacyFile)
            writeBytes(legacy, "[profiles]\n");
        const QString told = facets::languages(main()).profileAtNextLoad();
        QFile::remove(legacy);
        if (!c.told) {
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
            continue;
        }
        facets::languages(main()).LoadLanguageProfiles();
        EXPECT_FALSE(told.isEmpty());
        EXPECT_EQ(told, GlobalMod::state().appLanguage);
    }
}

TEST_F(SettingsLoadingTest, AFirstStartsCopiesMadeAheadAreTakenWholeByTheLoad)
{
    settingsload::copyFirstStartFilesAhead(main());
    waitForCopiesAhead();
    // The load takes what was copied ahead, not the files as they are now.
    const QByteArray spellings = readBytes(resources(QStringLiteral("en-GB.lproj/Spellings.db")));
    const QByteArray base = readBytes(resources(QStringLiteral("en-GB.lproj/Prediction/base.db")));
    const QByteArray words
        = readBytes(resources(QStringLiteral("en-GB.lproj/Prediction/Words.db")));
    makeSpellingDatabase(
        resources(QStringLiteral("en-GB.lproj/Spellings.db")), QStringLiteral("changed"));
    load();
    EXPECT_EQ(readBytes(profile(QStringLiteral("Spellings.db"))), spellings);
    EXPECT_EQ(readBytes(profile(QStringLiteral("Prediction/base.db"))), base);
    EXPECT_EQ(readBytes(profile(QStringLiteral("Prediction/Words.db"))), words);
    ASSERT_TRUE(facets::settingsLoading(main()).spellingDB);
    EXPECT_EQ(
        homophoneOf(*facets::settingsLoading(main()).spellingDB), QStringLiteral("shipped-en"));
    // Ready when the load needs them: the chooser lists the dictionaries, and the chosen one is
    // open.
    EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.RowCount(), 2);
    EXPECT_TRUE(facets::predictionDictionaries(main()).predictDBSubject
        || facets::predictionDictionaries(main()).predictDBBase);
    EXPECT_TRUE(partFiles(profile(QString())).isEmpty());
    EXPECT_TRUE(partFiles(profile(QStringLiteral("Prediction"))).isEmpty());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(SettingsLoadingTest, AProfileWithFilesOfItsOwnGetsNoCopiesAhead)
{
    makeSpellingDatabase(profile(QStringLiteral("Spellings.db")), QStringLiteral("users-own"));
    makePredictionDatabase(profile(QStringLiteral("Prediction/Mine.db")), 4);
    settingsload::copyFirstStartFilesAhead(main());
    waitForCopiesAhead();
    // Only the basic dictionary, which the profile lacks, is being copied.
    EXPECT_EQ(partFiles(profile(QStringLiteral("Prediction"))),
        QStringList { QStringLiteral(".base.db.part") });
    EXPECT_TRUE(partFiles(profile(QString())).isEmpty());
    load();
    QStringList kept = entries(profile(QStringLiteral("Prediction")));
    kept.sort();
    EXPECT_EQ(kept, (QStringList { QStringLiteral("Mine.db"), QStringLiteral("base.db") }));
    ASSERT_TRUE(facets::settingsLoading(main()).spellingDB);
    EXPECT_EQ(
        homophoneOf(*facets::settingsLoading(main()).spellingDB), QStringLiteral("users-own"));
}

TEST_F(SettingsLoadingTest, ACopyAheadThatNoLoadTakesLeavesNothing)
{
    const fw::FolderItem source(resources(QStringLiteral("sv.lproj/Spellings.db")));
    const fw::FolderItem target(profile(QStringLiteral("Spellings.db"), QStringLiteral("sv")));
    settingsload::copyAhead({ { source, target } });
    waitForCopiesAhead();
    settingsload::dropCopiesAhead();
    EXPECT_FALSE(target.Exists());
    EXPECT_TRUE(entries(profile(QString(), QStringLiteral("sv"))).isEmpty());

    // A file that came before the copy was taken is the one kept.
    settingsload::copyAhead({ { source, target } });
    waitForCopiesAhead();
    makeSpellingDatabase(target.NativePath(), QStringLiteral("users-own"));
    const QByteArray own = readBytes(target.NativePath());
    EXPECT_TRUE(settingsload::copyWhenMissing(source, target));
    settingsload::dropCopiesAhead();
    EXPECT_EQ(readBytes(target.NativePath()), own);
    EXPECT_EQ(entries(profile(QString(), QStringLiteral("sv"))),
        QStringList { QStringLiteral("Spellings.db") });
}

TEST_F(SettingsLoadingTest, ACopyAheadThatFailedIsMadeAgainByTheLoadWithItsOwnError)
{
    // The profile's folder is a file: neither copy can be made.
    writeBytes(path(QStringLiteral("support/sv")), "not a folder");
    const fw::FolderItem source(resources(QStringLiteral("sv.lproj/Spellings.db")));
    const fw::FolderItem target(path(QStringLiteral("support/sv/Spellings.db")));
    settingsload::copyAhead({ { source, target } });
    waitForCopiesAhead();
    EXPECT_THROW(settingsload::copyWhenMissing(source, target), fw::IOError);
    settingsload::dropCopiesAhead();
    EXPECT_EQ(readBytes(path(QStringLiteral("support/sv"))), QByteArray("not a folder"));

    // A source gone since: the copy is made from nothing, as without a copy ahead.
    QFile::remove(path(QStringLiteral("support/sv")));
    const fw::FolderItem gone(resources(QStringLiteral("sv.lproj/Gone.db")));
    settingsload::copyAhead({ { gone, target } });
    waitForCopiesAhead();
    EXPECT_FALSE(settingsload::copyWhenMissing(gone, target));
    EXPECT_FALSE(target.Exists());
    settingsload::dropCopiesAhead();
}

}  // namespace
