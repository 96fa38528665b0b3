// The fixture of the settings loading tests: an App of the chosen edition for each case, the
// preferences store in the case's own Preferences folder, the profile folders in its own
// Application Support folder, and a small resources tree of the case's own (two languages,
// "en-GB" and "sv"), so that what a load copies and reads is known. The shipped resources are
// checked on their own.
#pragma once

#include "app/support/AppFixture.h"
#include "checking/TranslationMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/frmSplash.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/SettingsLoading.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "platform/framework/Localization.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "prediction/PredictionFacet.h"
#include "scanning/OcravoMod.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace loadtest {

class SettingsLoadingTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setEnv("LECTAVO_RESOURCES", path(QStringLiteral("Resources")));
        makeResources();
        startApp(LectavoType::Main);
    }

    // A new App and main window of edition, ready for a start-up load of the "en-GB" profile,
    // its texts in the interface language given.
    void startApp(LectavoType edition, bool usbBuild = false,
        const QString &interfaceLanguage = QStringLiteral("en-GB"))
    {
        stopApp();
        fw::setInterfaceLanguage(interfaceLanguage);
        App::Options options;
        options.edition = edition;
        options.usbBuild = usbBuild;
        AppTest::startApp(options);
        prepareWindow();
        // Stored profile dictionaries, empty: every profile key takes the default the loading
        // gives in code, whatever the registration holds.
        store().setDictionaryValue(QStringLiteral("en-GB"), {});
        store().setDictionaryValue(QStringLiteral("sv"), {});
    }
    // The window of a new App ready for the settings routines: the start-up held, the store,
    // folders and screen of the test.
    void prepareWindow()
    {
        // The cases call the settings routines themselves; the start-up does not run.
        facets::launch(main()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        GlobalMod::state().appLanguage = QStringLiteral("en-GB");
        QDir().mkpath(path(QStringLiteral("Applications")));
        GlobalMod::state().applicationsDirectory
            = fw::FolderItem(path(QStringLiteral("Applications")));
        macos::NSUserDefaultsMBS::setStandardIdentifier(
            QStringLiteral("com.vantrasoftware.Lectavo"));
        facets::settingsLoading(main()).userPrefs
            = macos::NSUserDefaultsMBS::standardUserDefaults();
        QDir().mkpath(path(QStringLiteral("support")));
        facets::settingsStoring(main()).appSupportFolder
            = fw::FolderItem(path(QStringLiteral("support")));
        facets::settingsStoring(main()).preferencesFolder = fw::SpecialFolder::Preferences();
        facets::prediction(main()).screenWidth = 1280;
        facets::prediction(main()).maxScreenHeight = 800;
        facets::launch(main()).loading = true;
    }
    void stopApp()
    {
        frmSplash::reset();
        app.reset();
        macos::NSUserDefaultsMBS::resetAll();
        TranslationMod::resetState();
        OcravoMod::resetState();
        GlobalMod::resetState();
    }
    macos::NSUserDefaultsMBS &store() { return *facets::settingsLoading(main()).userPrefs; }

    // A value of the active profile's dictionary in the store.
    void setProfile(
        const QString &key, const QVariant &value, const QString &code = QStringLiteral("en-GB"))
    {
        QVariantMap dict = store().dictionaryForKey(code).value_or(QVariantMap());
        dict.insert(key, value);
        store().setDictionaryValue(code, dict);
    }
    void load() { facets::settingsLoading(main()).LoadSettings(); }
    // A profile change to code, as the profile change runs the loading.
    void switchTo(const QString &code)
    {
        facets::launch(main()).loading = false;
        facets::languages(main()).switchingLanguageProfiles = true;
        GlobalMod::state().appLanguage = code;
        facets::settingsLoading(main()).LoadSettings();
        facets::languages(main()).switchingLanguageProfiles = false;
    }

    // Failure lines carrying the tag of one section.
    QStringList failuresOf(const char *tag) const
    {
        QStringList out;
        const QString prefix = QLatin1String(tag) + QStringLiteral(" Error (");
        for (const QString &line : const_cast<SettingsLoadingTest *>(this)->log().failures()) {
            if (line.startsWith(prefix))
                out.append(line);
        }
        return out;
    }
    bool logged(const QString &line) const
    {
        return const_cast<SettingsLoadingTest *>(this)->log().lines().contains(line);
    }

    QString resources(const QString &relative) const
    {
        return path(QStringLiteral("Resources/") + relative);
    }
    QString profile(const QString &relative, const QString &code = QStringLiteral("en-GB")) const
    {
        return path(QStringLiteral("support/") + code + u'/' + relative);
    }

    static void writeBytes(const QString &file, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readBytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // A spelling database with the two tables and one homophone, key.
    static void makeSpellingDatabase(const QString &file, const QString &key)
    {
        makeSpellingDatabaseWith(file, "('" + key.toUtf8() + "', 'd', 'r', 0)");
    }
    // A spelling database whose homophone table holds rows, an SQL list of
    // (key, description, related, ignore) values.
    static void makeSpellingDatabaseWith(const QString &file, const QByteArray &rows)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile::remove(file);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        // In one transaction without syncing: the file is a fixture.
        const QByteArray sql = "PRAGMA synchronous = OFF; BEGIN; CREATE TABLE tbl_Spelling (error "
                               "TEXT, correction TEXT, contender "
                               "INTEGER, suppress INTEGER, manualFreq INTEGER, listSelectFreq "
                               "INTEGER, lastMade TEXT, subLanguage TEXT);"
                               "CREATE TABLE tbl_HPhones (key TEXT UNIQUE, description TEXT, "
                               "related TEXT, ignore INTEGER);"
                               "INSERT INTO tbl_HPhones VALUES "
            + rows + "; COMMIT;";
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // The one homophone key of a database made by makeSpellingDatabase.
    static QString homophoneOf(fw::SQLiteDatabase &db)
    {
        fw::RowSet rows = db.SelectSQL(QStringLiteral("SELECT key FROM tbl_HPhones"));
        return rows.AfterLastRow() ? QString() : rows.ColumnAt(0).StringValue();
    }

    // Two languages' resources: text files, a spelling database each, prediction dictionaries
    // for "en-GB" (a basic one and "Words"), letter sounds for "en-GB" only.
    void makeResources()
    {
        const auto text = [&](const QString &file, const char *content) {
            writeBytes(resources(file), QByteArray(content));
        };
        text(QStringLiteral("en-GB.lproj/pronounce.txt"), "colour=color\nLectavo=Lek tah voh\n");
        text(QStringLiteral("sv.lproj/pronounce.txt"), "t.ex.=till exempel\n");
        text(QStringLiteral("en-GB.lproj/phonetic_rules.txt"), "ph=f\nc=k\nbad=line=two\n");
        text(QStringLiteral("sv.lproj/phonetic_rules.txt"), "sj=sk\n");
        text(QStringLiteral("en-GB.lproj/pictures.ini"), "kitten=cat\r\npuppy=dog\n");
        text(QStringLiteral("sv.lproj/pictures.ini"), "katt=cat\n");
        text(QStringLiteral("sv.lproj/CompoundWords.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rules>"
            "<compound><wrong><content>sjuk sköterska</content></wrong>"
            "<correct><content>sjuksköterska</content><example>Hon är "
            "sjuksköterska.</example></correct></compound>"
            "<compound><correct><content>lost</content><example>bara "
            "exempel</example></correct></compound>"
            "<compound><wrong><content></content><content>andra</content></wrong></compound>"
            "<group><compound><wrong><content>djup</content></wrong></compound></group>"
            "</rules>");
        text(QStringLiteral("en-GB.lproj/letter_sounds/Male/65.wav"), "RIFF");
        text(QStringLiteral("en-GB.lproj/letter_sounds/Female/65.wav"), "RIFF");
        makeSpellingDatabase(
            resources(QStringLiteral("en-GB.lproj/Spellings.db")), QStringLiteral("shipped-en"));
        makeSpellingDatabase(
            resources(QStringLiteral("sv.lproj/Spellings.db")), QStringLiteral("shipped-sv"));
        makePredictionDatabase(resources(QStringLiteral("en-GB.lproj/Prediction/base.db")), 2);
        makePredictionDatabase(resources(QStringLiteral("en-GB.lproj/Prediction/Words.db")), 3);
    }
    static void makePredictionDatabase(const QString &file, int words)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile::remove(file);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        QByteArray sql = "PRAGMA synchronous = OFF; BEGIN; CREATE TABLE tbl_Prediction (text TEXT, "
                         "matchText TEXT, pronounce TEXT, "
                         "score INT, userWord INTEGER DEFAULT 0);"
                         "CREATE TABLE tbl_NextWord (prevWord TEXT, nextWord TEXT, score INT);"
                         "CREATE TABLE tbl_Pronunciation (match TEXT, phonemes TEXT, score INT);";
        for (int i = 0; i < words; ++i)
            sql += "INSERT INTO tbl_Prediction VALUES ('w" + QByteArray::number(i)
                + "', 'w', '', 1, 0);";
        sql += "COMMIT;";
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
};

}  // namespace loadtest
