// The spelling database's own operations: quoting a text for an SQL literal, and adding a
// user's spelling pair. Every value reaches SQL as a bound parameter.
#include "checking/SpellingDatabase.h"

#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/DateTime.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Text.h"

namespace spellingdb {

QString lastMadeText(const QDate &date)
{
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString lastMadeToday()
{
    return lastMadeText(fw::DateTime::Now().toQDateTime().date());
}

std::optional<QString> subLanguage()
{
    const QString ui = GlobalMod::strLanguage();
    if (fw::textEquals(ui, GlobalMod::state().appLanguage))
        return std::nullopt;
    return ui;
}

}  // namespace spellingdb

QString SpellingDataFacet::SanitiseSQLText(const QString &text)
{
    QString out = text;
    return out.replace(QLatin1Char('\''), QStringLiteral("''"));
}

void SpellingDataFacet::AddMisspelling(const QString &misspelling, const QString &correction)
{
    fw::guard("frmMain.AddMisspelling", [&] {
        // Every lookup asks for the word in lower case, so a pair is kept in the form it is
        // found by; the correction is offered as the user wrote it.
        const QString error = fw::trim(misspelling).toLower();
        const QString right = fw::trim(correction);
        if (error.isEmpty() || right.isEmpty()) {
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.AddMisspelling: a pair with an empty word is not kept"));
            return;
        }
        if (!links.settingsLoading.spellingDB)
            throw fw::NilObjectError(QStringLiteral("There is no spelling database"));
        const std::optional<QString> sub = spellingdb::subLanguage();
        fw::SQLValues values { error, right, spellingdb::lastMadeToday() };
        QString sql = QStringLiteral("INSERT OR IGNORE INTO tbl_Spelling (error, correction, "
                                     "contender, suppress, manualFreq, listSelectFreq, lastMade");
        if (sub) {
            sql += QStringLiteral(", subLanguage) VALUES (?, ?, 0, 0, 0, 0, ?, ?)");
            values.emplace_back(*sub);
        } else {
            sql += QStringLiteral(") VALUES (?, ?, 0, 0, 0, 0, ?)");
        }
        try {
            links.settingsLoading.spellingDB->ExecuteSQL(sql, values);
        } catch (const fw::DatabaseException &e) {
            fw::reportFailure("frmMain.AddMisspelling DB", 2, e.message());
            return;
        } catch (const fw::DatabaseIOError &e) {
            fw::reportFailure("frmMain.AddMisspelling DB", 2, e.message());
            return;
        }
        // The list shows what the database holds: a pair it had already is listed once, and
        // a list not read yet shows the pair when it is read.
        if (links.settingsLoading.spellingDB->Changes() == 0
            || !links.spellingLists.spellingsListLoaded)
            return;
        links.checkControls.lstSpellings.AddRow(QStringList { error, right });
        links.spellingLists.SpellingPairListed(error, right);
        links.checkControls.lstSpellings.setSortingColumn(1);
        links.checkControls.lstSpellings.Sort();
    });
}
