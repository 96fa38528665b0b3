// The least of the language profiles and the settings migration that the
// settings loading needs: the active profile fixed from the store, the
// once-only conversion of a legacy settings file, and the interface-language
// chooser's rows.
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextStream.h"
#include "platform/macos/NSUserDefaultsMBS.h"

#include <QRegularExpression>

namespace {

// A language code as the profiles use them ("sv", "en-GB"): nothing that could
// name another folder when it becomes a folder name.
bool isLanguageCode(const QString &code)
{
    // Static, so the pattern is compiled at the first call only. "sv" and "en-GB" match; an empty
    // text, "s" or anything with a slash or a dot does not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*$"));
    return pattern.match(code).hasMatch();
}

}  // namespace

// Settles the active language in steps: the code already set or the built-in one, then the profile
// that the edition or the store asks for. The defaults are loaded for the first and again if the
// second differs.
void LanguagesFacet::LoadLanguageProfiles()
{
    fw::guard("frmMain.LoadLanguageProfiles", [&] {
        frmMain &m = self();
        GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadLanguageProfiles"));
        // A reference into the shared state: assigning to code below changes the active language
        // for the whole program.
        QString &code = GlobalMod::state().appLanguage;
        if (code.isEmpty())
            code = GlobalMod::strLanguage();
        // Runs before the store is read, so that defaults are in place even when no profile is
        // stored or the stored one is rejected.
        m.LoadDefaultSettings();
        QString wanted;
        // This edition takes its language from the application title and reads no stored profile
        // or list.
        if (App::shared().currentTarget == LectavoType::Pomerel) {
            wanted = GlobalMod::state().appTitle.contains(QStringLiteral("Pomerel engelska"))
                ? QStringLiteral("en-GB")
                : QStringLiteral("sv");
        } else if (m.userPrefs) {
            // Emptied first, so that a repeated load does not add the same codes twice.
            languageProfileList.clear();
            for (const QString &c :
                m.userPrefs->stringArrayForKey(QStringLiteral("languageProfileList"))
                    .value_or(QStringList())) {
                // Codes of the wrong form are left out one by one; the rest of the list is kept.
                if (isLanguageCode(c))
                    languageProfileList.push_back(c);
            }
            wanted = m.userPrefs->stringForKey(QStringLiteral("languageProfile"));
        } else if (m.usbSettingsDictionary) {
            languageProfileList.clear();
            // Consulted only when there is no preferences store. Here the list is one text,
            // "sv,en-GB" for two profiles, while the store holds an array.
            for (const QString &c : fw::split(m.usbSettingsDictionary->LookupText(
                                                  QStringLiteral("languageProfileList"), QString()),
                     QStringLiteral(","))) {
                if (isLanguageCode(c))
                    languageProfileList.push_back(c);
            }
            wanted
                = m.usbSettingsDictionary->LookupText(QStringLiteral("languageProfile"), QString());
        }
        if (!wanted.isEmpty() && !isLanguageCode(wanted)) {
            GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadLanguageProfiles Error (22): The "
                                                 "stored language profile is no language code"));
            // An empty wanted means no change of profile, so the code settled above stays in
            // force.
            wanted.clear();
        }
        // The comparison is exact. When the stored profile is the active one already, the defaults
        // are not loaded a second time.
        if (!wanted.isEmpty() && wanted != code) {
            code = wanted;
            m.LoadDefaultSettings();  // the defaults belong under the profile now in
                // force
        }
        // Comes after the switch, so the single entry is the profile finally in force. From here
        // on the list has at least one code.
        if (languageProfileList.empty())
            languageProfileList.push_back(code);
    });
}

void LanguagesFacet::ConvertSettingsToPlist(const fw::FolderItem &file, bool perLanguage)
{
    fw::guard("frmMain.ConvertSettingsToPlist", [&] {
        frmMain &m = self();
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.ConvertSettingsToPlist : ") + file.NativePath());
        // Without a store there is nowhere to put the values; the file is neither opened nor
        // renamed.
        if (!m.userPrefs)
            return;
        const auto in = fw::TextInputStream::Open(file);
        QVariantMap profile;
        const QString code = GlobalMod::state().appLanguage;
        // Starts from what the profile holds, since the dictionary is written back whole; keys the
        // file does not name are kept.
        if (perLanguage)
            profile = m.userPrefs->dictionaryForKey(code).value_or(QVariantMap());
        while (!in->EndOfFile()) {
            const QString line = in->ReadLine();
            const qsizetype eq = line.indexOf(u'=');
            // Drops lines without "=" (-1) and lines that begin with it (0), which would give an
            // empty key.
            if (eq <= 0)
                continue;
            const QString key = line.left(eq);
            // Splits at the first "=" only: "voicename=A=B" gives the key "voicename" and the
            // value "A=B". Values are stored as text, without conversion to numbers or booleans.
            const QString value = line.mid(eq + 1);
            if (perLanguage)
                profile.insert(key, value);
            else
                m.userPrefs->setStringValue(key, value);
        }
        if (perLanguage)
            m.userPrefs->setDictionaryValue(code, profile);
        if (App::shared().currentTarget == LectavoType::Main) {
            m.userPrefs->setBoolValue(QStringLiteral("ShowFont"), false);
            m.userPrefs->setBoolValue(QStringLiteral("ShowSpacing"), false);
        }
        // Asks for the values to be written out before the file gets its new name.
        m.userPrefs->synchronize();
        // Kept under another name rather than deleted: it is converted once either
        // way.
        fw::FolderItem done = file;
        // "x.ini" becomes "x.ini.converted". The parameter is const, so the rename goes through a
        // copy of the item.
        done.setName(file.Name() + QStringLiteral(".converted"));
    });
}

void LanguagesFacet::ConvertResources()
{
    // The legacy resource files stay where they are until the migration moves
    // them.
    GlobalMod::DebugPrint(QStringLiteral("frmMain.ConvertResources"));
}

void LanguagesFacet::LoadUILanguageOptions()
{
    fw::guard("frmMain.LoadUILanguageOptions", [&] {
        frmMain &m = self();
        GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadUILanguageOptions"));
        // Clears the rows of an earlier call before the system default and then one row per
        // profile are added.
        m.cboUILanguage.RemoveAllRows();
        m.cboUILanguage.AddRow(AppTexts::strUISystemDefault());
        bool welsh = false;
        for (const QString &c : languageProfileList) {
            // The row shows the bare code, such as "en-GB", and carries no tag.
            m.cboUILanguage.AddRow(c);
            welsh = welsh || fw::textEquals(c, QStringLiteral("cy"));
        }
        // The label follows the chooser, so both show or both are hidden. Welsh ("cy") in the list
        // is enough, whatever the number of profiles.
        m.cboUILanguage.setVisible(welsh);
        m.lblUILanguage.setVisible(welsh);
    });
}
