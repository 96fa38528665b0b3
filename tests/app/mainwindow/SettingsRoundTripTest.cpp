// A save, a restart and a load give back every value the settings keys keep: driven by the
// table of keys, each key given a value other than its default. A hidden control leaves its
// key as it was; a part of the save that fails costs that part only, across the restart too.
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsKeys.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "platform/framework/Error.h"
#include "prediction/PredictionFacet.h"

#include <algorithm>
#include <map>

namespace {

using loadtest::SettingsLoadingTest;
using settingskeys::Kind;
using settingskeys::Row;
using settingskeys::Scope;

QString keyOf(const Row &row)
{
    return QString::fromUtf8(row.key.data(), qsizetype(row.key.size()));
}

bool isKey(const Row &row)
{
    return row.kind != Kind::Step && row.kind != Kind::StoreProfile;
}

class SettingsRoundTripTest : public SettingsLoadingTest
{
protected:
    void TearDown() override
    {
        settingskeys::sectionHook() = nullptr;
        SettingsLoadingTest::TearDown();
    }

    // The program started anew over the same folders: the store is read from its file again
    // and nothing of the last run stays in memory.
    void restart()
    {
        stopApp();
        fw::setInterfaceLanguage(QStringLiteral("en-GB"));
        App::Options options;
        options.edition = LectavoType::Main;
        app = std::make_unique<App>(options);
        app->Start();
        GlobalMod::state().appID = QStringLiteral("com.vantrasoftware.Lectavo");
        prepareWindow();
        installFolivo();
    }
    // The maker's PDF application, which the scan result may open in.
    void installFolivo()
    {
        QDir().mkpath(path(QStringLiteral("Applications/Folivo.app")));
        facets::installedSoftware(main()).folivoFile
            = fw::FolderItem(path(QStringLiteral("Applications/Folivo.app")));
    }

    // What the save would write for each key now, read from the window by the keys' table.
    std::map<QString, QVariant> current()
    {
        std::map<QString, QVariant> out;
        for (const Row &row : settingskeys::rows()) {
            if (!isKey(row) || !row.stored.when || !row.stored.when(main()))
                continue;
            const QVariant value = row.stored.value(main());
            if (value.isValid())
                out[keyOf(row)] = value;
        }
        return out;
    }

    // Puts value under the row's key in the store, as a save of an earlier run left it.
    void put(const Row &row, const QVariant &value)
    {
        if (row.scope == Scope::Profile)
            setProfile(keyOf(row), value);
        else
            store().setObject(keyOf(row), value);
    }

    // The same value in the form the portable file and the store compare on.
    static QString text(const Row &row, const QVariant &value)
    {
        // The Extras entries are dictionaries: compared by their address and title.
        QStringList entries;
        for (const QVariant &entry : value.toList()) {
            if (entry.typeId() == QMetaType::QVariantMap)
                entries << entry.toMap().value("url").toString() + u'|'
                        + entry.toMap().value("title").toString();
        }
        if (!entries.isEmpty())
            return entries.join(u'\n');
        return settingskeys::portableText(row.kind, value);
    }

    // A value other than value that the key's control or property can hold.
    QVariant changed(const Row &row, const QVariant &value)
    {
        const QString key = keyOf(row);
        const auto special = specialValues().find(key);
        if (special != specialValues().end())
            return special->second;
        switch (row.kind) {
        case Kind::Boolean:
            return !value.toBool();
        case Kind::Integer:
            return QVariant::fromValue<qint64>(value.toLongLong() + 1);
        case Kind::Text:
            return QVariant(value.toString() + QStringLiteral(" 2"));
        case Kind::TextList: {
            QStringList list = value.toStringList();
            std::reverse(list.begin(), list.end());
            return list.size() > 1 ? QVariant(list) : QVariant(QStringList { "one", "two" });
        }
        case Kind::List: {
            QVariantList list = value.toList();
            std::reverse(list.begin(), list.end());
            return list;
        }
        case Kind::Step:
        case Kind::StoreProfile:
            break;
        }
        return value;
    }

    // Keys whose values must name something that exists or fit a control's range.
    std::map<QString, QVariant> &specialValues()
    {
        if (special_.empty()) {
            const QString folder = path(QStringLiteral("chosen"));
            QDir().mkpath(folder);
            special_ = {
                { "saveaudiodir", folder },
                { "predictionfileinputdirectory", folder },
                { "scanfileinputdirectory", folder },
                { "scanfileoutputdirectory", folder },
                { "highlightcolour", fw::Color::RGB(10, 120, 30).toText() },
                { "homophonecolour", fw::Color::RGB(5, 60, 200).toText() },
                { "predicttextcolour", fw::Color::RGB(40, 40, 40).toText() },
                { "predictbackcolour", fw::Color::RGB(250, 240, 200).toText() },
                { "predicttextcolourdm", fw::Color::RGB(230, 230, 230).toText() },
                { "predictbackcolourdm", fw::Color::RGB(20, 30, 40).toText() },
                { "highlightbackcolour", QStringLiteral("turquoise") },
                { "lastscanfiletype", QStringLiteral("docx") },
                { "scanviewresultoption", QStringLiteral("default") },
                { "predictlistwords", QVariant::fromValue<qint64>(0) },
                // The row the changed "predictdictionaryindex" names.
                { "predictdictionaryname", QStringLiteral("Words") },
                { "ExtrasFiles",
                    QVariantList { QVariantMap {
                        { "url", folder }, { "title", QStringLiteral("Chosen") } } } },
                { "ExtrasFilesOnStartup", QVariantList { folder } },
                { "ExtrasFilesOnQuit", QVariantList { folder } },
            };
        }
        return special_;
    }
    std::map<QString, QVariant> special_;
};

// Keys that the loading does not give back on its own, and why.
const std::map<QString, const char *> notByTheLoading {
    { "languageProfile", "the profile in use: changed by the profile switch, not by a value" },
    { "ShowScan", "follows the OCR application found at start" },
    { "ToolbarOrder", "the toolbar's list is rebuilt from it by the toolbar loading" },
    { "predicttrainingsource", "the launch fills the training sources and selects it" },
    { "scanlanguage", "the OCR languages' list is filled by the scan settings" },
    { "voicename", "chosen among the installed voices by the voice loading" },
};

TEST_F(SettingsRoundTripTest, EveryKeptValueComesBackAfterASaveARestartAndALoad)
{
    // Start-up entries of the Extras list are opened by the loading: not on this desktop.
    QStringList opened;
    settingsload::hooks().openItem = [&](const fw::FolderItem &item) {
        opened << item.NativePath();
    };
    installFolivo();
    load();
    const std::map<QString, QVariant> defaults = current();
    ASSERT_FALSE(defaults.empty());

    // Every key a value of its own, then one run to read them in and write them out.
    std::map<QString, QString> wanted;
    for (const Row &row : settingskeys::rows()) {
        const QString key = keyOf(row);
        if (!isKey(row) || notByTheLoading.count(key) || !defaults.count(key))
            continue;
        const QVariant before = defaults.at(key);
        const QVariant value = changed(row, before);
        EXPECT_NE(text(row, value), text(row, before)) << key.toStdString();
        put(row, value);
        wanted[key] = text(row, value);
    }
    store().synchronize();

    restart();
    load();
    facets::settingsStoring(main()).SaveSettings();
    macos::NSUserDefaultsMBS::synchronizeAll();
    restart();
    load();

    const std::map<QString, QVariant> after = current();
    // A key the save does not write now (its control hidden by another setting) keeps what
    // the store holds.
    const QVariantMap disk = store().dictionaryRepresentation();
    const QVariantMap profileOnDisk = store().dictionaryForKey("en-GB").value_or(QVariantMap());
    QStringList lost;
    for (const auto &[key, value] : wanted) {
        const Row &row = *settingskeys::find(key.toStdString());
        const QVariant kept
            = row.scope == Scope::Profile ? profileOnDisk.value(key) : disk.value(key);
        const QString got = after.count(key) ? text(row, after.at(key))
            : kept.isValid()                 ? text(row, kept)
                                             : QStringLiteral("<none>");
        if (got != value)
            lost << key + ": wanted \"" + value + "\", got \"" + got + "\"";
    }
    EXPECT_TRUE(lost.isEmpty()) << lost.join('\n').toStdString();
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
    EXPECT_TRUE(opened.contains(path("chosen")));
}

}  // namespace

namespace {

TEST_F(SettingsRoundTripTest, AHiddenControlLeavesItsKeyAsItWas)
{
    struct Case
    {
        const char *key;
        fw::DesktopUIControl &(*control)(frmMain &);
        void (*change)(frmMain &);
    };
    const Case cases[] = {
        { "voicespeed",
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).sldSpeed;
            },
            [](frmMain &w) {
                facets::speechControls(w).sldSpeed.setValue(120);
            } },
        { "hover",
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).chkHover;
            },
            [](frmMain &w) {
                facets::speechControls(w).chkHover.setValue(
                    !facets::speechControls(w).chkHover.Value());
            } },
        { "select",
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).chkSelects;
            },
            [](frmMain &w) {
                facets::speechControls(w).chkSelects.setValue(
                    !facets::speechControls(w).chkSelects.Value());
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        restart();
        load();
        const Row &row = *settingskeys::find(c.key);
        ASSERT_TRUE(row.stored.when(main()));
        const QString before = text(row, row.stored.value(main()));
        facets::settingsStoring(main()).SaveSettings();
        c.control(main()).setVisible(false);
        c.change(main());
        facets::settingsStoring(main()).SaveSettings();
        macos::NSUserDefaultsMBS::synchronizeAll();
        restart();
        const QVariantMap profile = store().dictionaryForKey("en-GB").value_or(QVariantMap());
        EXPECT_EQ(text(row, profile.value(c.key)), before);
    }
}

TEST_F(SettingsRoundTripTest, APartOfTheSaveThatFailsIsLoggedAndTheOthersStillReachTheNextRun)
{
    QDir().mkpath(path("Applications/Microsoft Word.app"));
    load();
    facets::settingsLoading(main()).msWordLocation
        = fw::FolderItem(path("Applications/Microsoft Word.app"));
    facets::speechControls(main()).sldSpeed.setValue(222);
    settingskeys::sectionHook() = [](const char *tag) {
        if (qstrcmp(tag, "frmMain.SaveSettings(2a)") == 0)
            throw fw::Error(-36, QStringLiteral("injected"));
    };
    facets::settingsStoring(main()).SaveSettings();
    settingskeys::sectionHook() = nullptr;
    macos::NSUserDefaultsMBS::synchronizeAll();
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("frmMain.SaveSettings(2a) Error (-36): injected") });

    restart();
    // The file as the next run finds it, before anything is registered.
    const QVariantMap disk = store().dictionaryRepresentation();
    EXPECT_FALSE(disk.contains("wordlocation"));
    EXPECT_TRUE(disk.contains("top"));
    load();
    EXPECT_EQ(facets::speechControls(main()).sldSpeed.Value(), 222);
}

}  // namespace
