// The portable build's settings: one text file beside the program, read once at start into
// usbSettingsDictionary and rewritten whole at quit, on a change of profile and after an edit
// of the Extras list. The rewrite replaces the file in one step, so a failure leaves the old
// file whole; it keeps every line it does not write itself (the other profiles' settings, and
// the keys whose controls are hidden), and the dictionary follows the file, so a profile
// loaded again in the same run finds what was saved for it.
#include "core/GlobalMod.h"
#include "mainwindow/PortableSettings.h"
#include "mainwindow/SettingsKeys.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "platform/framework/DateTime.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"

namespace {

using settingskeys::Kind;
using settingskeys::Line;
using settingskeys::Row;
using settingskeys::Scope;
using settingskeys::Section;

QString keyOf(const Row &row)
{
    return QString::fromUtf8(row.key.data(), qsizetype(row.key.size()));
}

// A file that cannot be read is moved aside under a name of its own, never overwritten, so
// that what it holds can still be recovered.
void setAside(fw::FolderItem file)
{
    const QString stamp = fw::DateTime::Now().SQLDateTime().replace(u' ', u'_').remove(u':');
    file.setName(file.Name() + QStringLiteral(".unreadable-") + stamp);
}

}  // namespace

void SettingsStoringFacet::LoadUSBSettingsDictionary()
{
    fw::guard("frmMain.LoadUSBSettingsDictionary", [&] {
        // The entry itself: one that cannot be read is set aside as it stands in the folder.
        usbPrefsFile = settingsload::entryIn(
            preferencesFolder, GlobalMod::state().appID + QStringLiteral(".settings"));
        if (!usbPrefsFile.Exists())
            portable::writeFile(usbPrefsFile, {});
        fw::Dictionary entries;
        try {
            entries = portable::readFile(usbPrefsFile);
        } catch (const fw::Error &e) {
            const fw::FolderItem unreadable = usbPrefsFile;
            try {
                setAside(unreadable);
            } catch (...) {
                // It can be neither read nor moved: leave it alone, and write nothing over it.
                usbPrefsFile = fw::FolderItem();
                throw;
            }
            fw::reportFailure("frmMain.LoadUSBSettingsDictionary", e.number(),
                e.message() + QStringLiteral(" (the file was set aside; the settings start anew)"));
            portable::writeFile(usbPrefsFile, {});
        }
        links.settingsLoading.usbSettingsDictionary
            = std::make_shared<fw::Dictionary>(std::move(entries));
    });
}

bool SettingsStoringFacet::SaveUSBSettings()
{
    bool saved = false;
    fw::guard("frmMain.SaveUSBSettings", [&] {
        settingskeys::enterSection("frmMain.SaveUSBSettings");
        frmMain &w = self();
        if (usbPrefsFile.isNull())
            throw fw::NilObjectError(QStringLiteral("The portable settings file was not read"));
        const QString code = GlobalMod::state().appLanguage;
        portable::Lines lines;
        fw::Dictionary written;

        const auto writeLine = [&](const Row &row) {
            if (row.kind == Kind::Step) {
                if (row.portable.when && row.portable.when(w))
                    row.action(w);
                return;
            }
            QString text;
            if (row.line == Line::Own) {
                if (!row.portable.when(w))
                    return;
                text = row.portable.value(w).toString();
            } else {
                if (!row.stored.when(w))
                    return;
                const QVariant value = row.stored.value(w);
                if (!value.isValid())
                    return;
                text = settingskeys::portableText(row.kind, value);
            }
            const QString key = row.scope == Scope::Profile ? keyOf(row) + u'-' + code : keyOf(row);
            lines.emplace_back(key, text);
            written.setValue(key, text);
        };

        const std::span<const std::string_view> order = settingskeys::portableOrder();
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Row &row = *settingskeys::find(order[i]);
            if (row.section != Section::TwoA) {
                writeLine(row);
                continue;
            }
            std::size_t end = i;
            while (end < order.size() && settingskeys::find(order[end])->section == Section::TwoA)
                ++end;
            fw::guard("frmMain.SaveUSBSettings(2a)", [&] {
                settingskeys::enterSection("frmMain.SaveUSBSettings(2a)");
                for (std::size_t j = i; j < end; ++j)
                    writeLine(*settingskeys::find(order[j]));
            });
            i = end - 1;
        }

        // What this save does not write keeps the value the file held.
        if (links.settingsLoading.usbSettingsDictionary) {
            const fw::Dictionary &held = *links.settingsLoading.usbSettingsDictionary;
            for (const QString &key : held.Keys()) {
                if (!written.HasKey(key)) {
                    const QString text = held.LookupText(key, QString());
                    lines.emplace_back(key, text);
                    written.setValue(key, text);
                }
            }
        }
        portable::writeFile(usbPrefsFile, lines);
        links.settingsLoading.usbSettingsDictionary
            = std::make_shared<fw::Dictionary>(std::move(written));
        saved = true;
    });
    return saved;
}
