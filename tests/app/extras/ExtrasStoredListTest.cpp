// The stored Extras list through a load and a save: an entry without a usable address or whose
// application cannot be found now is left out of the menus with the rest still read, and the
// settings writer and the editor store back everything they read but what the user removed.
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "extras/ExtrasFacet.h"
#include "extras/frmExtras.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Menu.h"
#include "platform/framework/WindowInstance.h"

namespace {

QVariant entry(const QVariant &url, const QString &title)
{
    return QVariantMap { { QStringLiteral("url"), url }, { QStringLiteral("title"), title } };
}

class ExtrasStoredListTest : public loadtest::SettingsLoadingTest
{
protected:
    void TearDown() override
    {
        fw::WindowInstance<frmExtras>::reset();
        SettingsLoadingTest::TearDown();
    }
    QVariantList storedList()
    {
        return store().arrayForKey(QStringLiteral("ExtrasFiles")).value_or(QVariantList());
    }
    // The texts of the menu bar's Extras items, the edit item left out.
    QStringList menuTexts()
    {
        fw::DesktopMenuItem *menu
            = facets::window(main()).MenuBar()->Child(QStringLiteral("mnuExtras"));
        QStringList out;
        for (int i = 0; menu && i + 1 < menu->Count(); ++i)
            out << menu->MenuAt(i).Text();
        return out;
    }
};

TEST_F(ExtrasStoredListTest, BadEntriesAreSkippedAndTheWholeListIsStoredBack)
{
    QDir().mkpath(path(QStringLiteral("Apps/Tool.app")));
    const QVariantList bad {
        entry(QString(), QStringLiteral("Empty address")),
        entry(QStringLiteral("   "), QStringLiteral("Blank address")),
        entry(qint64(5), QStringLiteral("A number")),
        entry(QVariantList { QStringLiteral("/a") }, QStringLiteral("A list")),
        QVariantMap { { QStringLiteral("title"), QStringLiteral("No address") } },
        QStringLiteral("no entry at all"),
        QVariantMap { { QStringLiteral("url"), path(QStringLiteral("Apps/Tool.app")) },
            { QStringLiteral("title"), qint64(7) } },
    };
    // A long list with the bad entries early in it: every later entry is still read.
    QVariantList stored { entry(path(QStringLiteral("Apps/Tool.app")), QStringLiteral("Tool")) };
    stored += bad;
    stored.append(entry(QStringLiteral("Apps/Tool.app"), QStringLiteral("Relative")));
    stored.append(entry(path(QStringLiteral("Apps/Gone.app")), QStringLiteral("Gone")));
    for (int i = 0; i < 1994; ++i)
        stored.append(entry(
            QStringLiteral("https://example.org/%1").arg(i), QStringLiteral("Site %1").arg(i)));
    ASSERT_EQ(stored.size(), 2004);
    store().setArrayValue(QStringLiteral("ExtrasFiles"), stored);

    load();
    const auto &files = facets::settingsLoading(main()).extrasFiles;
    ASSERT_EQ(files.size(), 1995u);
    EXPECT_EQ(
        files.front().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Tool"));
    EXPECT_EQ(files.back().toMap().value(QStringLiteral("title")).toString(),
        QStringLiteral("Site 1993"));
    const QStringList failures = failuresOf("frmMain.LoadSettings (Extras settings)");
    EXPECT_EQ(failures.size(), bad.size()) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(failures.filter(QStringLiteral("Entry 2 of")).size() == 1)
        << "the line names the entry";
    facets::extras(main()).LoadExtrasMenus();
    const QStringList shown = menuTexts();
    ASSERT_EQ(shown.size(), 1995);
    EXPECT_EQ(shown.front(), QStringLiteral("Tool"));
    EXPECT_EQ(shown.back(), QStringLiteral("Site 1993"));

    // The program quits: what was read goes back as it was, in its order.
    facets::settingsStoring(main()).SaveSettings();
    EXPECT_EQ(storedList(), stored);
}

TEST_F(ExtrasStoredListTest, TheEditorStoresWhatTheUserLeftAndKeepsWhatItCouldNotShow)
{
    QDir().mkpath(path(QStringLiteral("Apps/Tool.app")));
    QDir().mkpath(path(QStringLiteral("Apps/Other.app")));
    const QVariantList stored {
        entry(path(QStringLiteral("Apps/Tool.app")), QStringLiteral("Tool")),
        entry(QString(), QStringLiteral("Empty address")),
        entry(path(QStringLiteral("Apps/Gone.app")), QStringLiteral("Gone")),
        entry(QStringLiteral("https://example.org"), QStringLiteral("Site")),
        entry(path(QStringLiteral("Apps/Other.app")), QStringLiteral("Other")),
    };
    store().setArrayValue(QStringLiteral("ExtrasFiles"), stored);
    load();
    ASSERT_EQ(facets::settingsLoading(main()).extrasFiles.size(), 3u);

    // The user removes the web site and closes the editor.
    frmExtras &editor = fw::WindowInstance<frmExtras>::get();
    editor.Show();
    ASSERT_EQ(editor.lstExtras.RowCount(), 3);
    ASSERT_EQ(editor.lstExtras.RowTagAt(1).toString(), QStringLiteral("https://example.org"));
    editor.lstExtras.setSelectedRowIndex(1);
    editor.segAddRemoveExtras_Pressed(1);
    editor.Close();
    const QVariantList kept { stored[0], stored[1], stored[2], stored[4] };
    EXPECT_EQ(storedList(), kept);
    EXPECT_EQ(menuTexts(), (QStringList { QStringLiteral("Tool"), QStringLiteral("Other") }));

    // Quitting later stores the same, and so does a second opening of the editor.
    facets::settingsStoring(main()).SaveSettings();
    EXPECT_EQ(storedList(), kept);
    fw::WindowInstance<frmExtras>::get().Show();
    fw::WindowInstance<frmExtras>::get().Close();
    EXPECT_EQ(storedList(), kept);

    // The missing application is back at its place once it is there again.
    QDir().mkpath(path(QStringLiteral("Apps/Gone.app")));
    load();
    facets::extras(main()).LoadExtrasMenus();
    EXPECT_EQ(menuTexts(),
        (QStringList { QStringLiteral("Tool"), QStringLiteral("Gone"), QStringLiteral("Other") }));
}

TEST_F(ExtrasStoredListTest, ThePortableFileKeepsEntriesWhoseApplicationsAreAway)
{
    startApp(LectavoType::Main, true);
    facets::settingsLoading(main()).userPrefs.reset();
    QDir().mkpath(path(QStringLiteral("Apps/Tool.app")));
    auto dict = std::make_shared<fw::Dictionary>();
    const QString urls = path(QStringLiteral("Apps/Away.app")) + QStringLiteral(":-:")
        + path(QStringLiteral("Apps/Tool.app")) + QStringLiteral(":-:https://example.org");
    dict->setValue(QStringLiteral("ExtrasFiles"), urls);
    dict->setValue(QStringLiteral("ExtrasFilesTitles"), QStringLiteral("Away:-:Tool:-:Site"));
    facets::settingsLoading(main()).usbSettingsDictionary = dict;
    load();
    ASSERT_EQ(facets::settingsLoading(main()).extrasFiles.size(), 2u);
    QStringList stored;
    for (const QVariant &v : facets::settingsLoading(main()).extrasFilesToStore())
        stored << v.toMap().value(QStringLiteral("url")).toString();
    EXPECT_EQ(stored,
        (QStringList { path(QStringLiteral("Apps/Away.app")), path(QStringLiteral("Apps/Tool.app")),
            QStringLiteral("https://example.org") }));
}

}  // namespace
