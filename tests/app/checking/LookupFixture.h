// The fixture of the word lookups' tests: a started App of the main edition (stage 0, so plain
// log lines reach the log) with the "en-GB" profile, a current check item, the real system
// spell checker over the installed Hunspell dictionaries and the program's word frequencies,
// and a spelling database of the case's own made from the program's schema. Word, when a case
// wants it, is a scripted application that records each one-off script and answers it.
#pragma once

#include "analytics/GoogleAnalyticsMod.h"
#include "app/support/AppFixture.h"
#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/macos/ScriptHost.h"
#include "platform/macos/SystemConfigurationMBS.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lookuptest {

// "Microsoft Word" for one-off scripts: records the top-level lines of each script it runs and
// sets strtext to answer, or fails as Word would inside the script's try block.
class ScriptedWord : public macos::ScriptableApplication
{
public:
    QString applicationName() const override { return QStringLiteral("Microsoft Word"); }
    QVariant runHandler(macos::HandlerInvocation &call) override
    {
        throw fw::Error(-1708, QStringLiteral("Word does not know %1").arg(call.name));
    }
    QVariant runStatements(const QStringList &lines, QHash<QString, QVariant> &properties) override
    {
        scripts.push_back(lines);
        if (fails)
            throw fw::Error(-1728, QStringLiteral("Word got an error"));
        properties.insert(QStringLiteral("strtext"), answer);
        return {};
    }

    QString answer;
    bool fails = false;
    std::vector<QStringList> scripts;
};

class LookupTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        start(LectavoType::Main);
    }

    void start(LectavoType edition)
    {
        App::Options options;
        options.edition = edition;
        options.stage = 0;
        startApp(options);
        facets::launch(main()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        GlobalMod::state().appLanguage = QStringLiteral("en-GB");
        SpellingMod::currentCheckItem = std::make_shared<SpellingMod::CheckItem>();
    }

    SpellingMod::CheckItem &item() { return *SpellingMod::currentCheckItem; }

    // A new database of the program's spelling database schema in a file of the case's own,
    // then sql, as the main window's open database.
    fw::SQLiteDatabase &useDatabase(const QString &sql = {})
    {
        QFile schema(QStringLiteral(LECTAVO_SOURCE_DIR "/app/resources/sql/spellings-schema.sql"));
        EXPECT_TRUE(schema.open(QIODevice::ReadOnly));
        // A database made before in the case is replaced.
        facets::settingsLoading(main()).spellingDB.reset();
        QFile::remove(path(QStringLiteral("Spellings.db")));
        auto db = std::make_shared<fw::SQLiteDatabase>();
        db->setDatabaseFile(fw::FolderItem(path(QStringLiteral("Spellings.db"))));
        db->CreateDatabase();
        db->ExecuteSQL(QString::fromUtf8(schema.readAll()));
        if (!sql.isEmpty())
            db->ExecuteSQL(sql);
        facets::settingsLoading(main()).spellingDB = db;
        return *db;
    }

    // Word running with the script host of the program.
    ScriptedWord &runWord()
    {
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        auto word = std::make_shared<ScriptedWord>();
        macos::registerScriptableApplication(word);
        word_ = word;
        return *word;
    }

    // Usage events are sent (consent given, the network up), each to poster.
    static void sendUsageEventsTo(
        std::function<void(const GoogleAnalyticsMod::UsageEvent &)> poster)
    {
        GlobalMod::state().canUseGA = true;
        macos::setReachabilityResponder([](const QString &) {
            return std::optional<std::uint32_t>(macos::ReachabilityFlags::Reachable);
        });
        GoogleAnalyticsMod::setEventPoster(std::move(poster));
    }
    // The log lines that begin with prefix.
    QStringList logged(const QString &prefix) const
    {
        QStringList out;
        for (const QString &line : const_cast<LookupTest *>(this)->log().lines())
            if (line.startsWith(prefix))
                out.append(line);
        return out;
    }

private:
    std::shared_ptr<ScriptedWord> word_;
};

}  // namespace lookuptest
