// The interface-language choice, and the migration of an earlier version's files: its
// key=value settings files into the store, and its resource files of the active profile into
// the profile's folder. A migration step that fails keeps the legacy file, so nothing is lost.
// A settings file that failed is tried again at the next load, its resource files with it; the
// resource files move only at the load that migrates a settings file, so one whose own step
// failed then stays in the Preferences folder as it was. A step that succeeded is not repeated.
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextStream.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "reading/VoiceSelectionFacet.h"

#include <QHash>

#include <initializer_list>

namespace {

// The macOS user-defaults key for an application's preferred languages, in order of preference.
// The code here reads its first entry and stores a list of one.
const QString kAppleLanguages = QStringLiteral("AppleLanguages");
// Set once a per-language file has been converted. While it is unset, such a file also supplies
// the shared keys of tableB; after that its tableB keys are ignored.
const QString kMarker = QStringLiteral("hasconvertedalanguagealready");
// The legacy files whose conversion finished but that could not be deleted: they are only
// deleted again, never converted a second time.
const QString kConverted = QStringLiteral("convertedlegacyfiles");

// An absent list and an empty one both give an empty string, which is also the tag of the
// system-default row, so callers can compare the result with row tags directly.
QString currentInterfaceChoice()
{
    const QStringList list = macos::NSUserDefaultsMBS::standardUserDefaults()
                                 ->stringArrayForKey(kAppleLanguages)
                                 .value_or(QStringList());
    return list.isEmpty() ? QString() : list.front();
}

// Says how a legacy text is turned into a typed value and, for keys at the top level of the store,
// which setter writes it.
enum class Conv { Text, Whole, Boolean, Colour, List };

struct KeyRow
{
    // migrate() reads the names in this order into a buffer of three, so a Colour row must name
    // exactly three keys: red, green, blue. The other kinds use only the first name.
    std::initializer_list<const char *> legacy;  // one key, or red, green and blue
    const char *storedAs;  // nullptr: the legacy key's own name
    Conv conv;
};

// Profile keys of a per-language file.
const KeyRow tableA[] = {
    { { "voicename" }, nullptr, Conv::Text },
    { { "voicespeed" }, nullptr, Conv::Whole },
    { { "hover" }, nullptr, Conv::Boolean },
    { { "hoversafari" }, nullptr, Conv::Boolean },
    { { "select" }, nullptr, Conv::Boolean },
    { { "echocharacters" }, nullptr, Conv::Boolean },
    { { "characterwav" }, nullptr, Conv::Boolean },
    { { "characterwavmale" }, nullptr, Conv::Boolean },
    { { "echowords" }, nullptr, Conv::Boolean },
    { { "echosentences" }, nullptr, Conv::Boolean },
    { { "echodictation" }, nullptr, Conv::Boolean },
    { { "pause" }, nullptr, Conv::Boolean },
    { { "stopsentence" }, nullptr, Conv::Boolean },
    { { "homophonecolumnwidths" }, nullptr, Conv::Text },
    { { "spellingscolumnwidths" }, nullptr, Conv::Text },
    { { "predictdictionaryindex" }, nullptr, Conv::Whole },
    { { "predictincbasic" }, nullptr, Conv::Boolean },
    { { "scanlanguage" }, nullptr, Conv::Whole },
};

// Shared keys, from the first per-language file only.
const KeyRow tableB[] = {
    { { "saveaudiodir" }, nullptr, Conv::Text },
    { { "highlightelement" }, nullptr, Conv::Whole },
    { { "focussentence" }, nullptr, Conv::Boolean },
    { { "showbackground" }, nullptr, Conv::Boolean },
    { { "highlightred", "highlightgreen", "highlightblue" }, "highlightcolour", Conv::Colour },
    { { "highlightbackcolour" }, nullptr, Conv::Text },
    { { "checkscreenexpanded" }, nullptr, Conv::Boolean },
    { { "speakcheckonhover" }, nullptr, Conv::Boolean },
    { { "homophonered", "homophonegreen", "homophoneblue" }, "homophonecolour", Conv::Colour },
    { { "predict" }, nullptr, Conv::Boolean },
    { { "predictionfileinputdirectory" }, nullptr, Conv::Text },
    { { "predictautoadd" }, nullptr, Conv::Boolean },
    { { "predictspellcheck" }, nullptr, Conv::Boolean },
    { { "predictlearnorder" }, nullptr, Conv::Boolean },
    { { "predictnextword" }, nullptr, Conv::Boolean },
    { { "predictshowpictures" }, nullptr, Conv::Boolean },
    { { "predictlearnfreq" }, nullptr, Conv::Boolean },
    { { "predictsave" }, nullptr, Conv::Boolean },
    { { "predictlistwords" }, nullptr, Conv::Whole },
    { { "predictshowignored" }, nullptr, Conv::Boolean },
    { { "predicttrainingsource" }, nullptr, Conv::Whole },
    { { "predicttrainnewwords" }, nullptr, Conv::Boolean },
    { { "predicttrainwordorder" }, nullptr, Conv::Boolean },
    { { "predicttrainwordfreq" }, nullptr, Conv::Boolean },
    { { "scanviewresult" }, nullptr, Conv::Boolean },
    { { "scanviewresultoption" }, nullptr, Conv::Text },
    { { "lastscanfiletype" }, nullptr, Conv::Text },
    { { "scanfileinputdirectory" }, nullptr, Conv::Text },
    { { "scanfileoutputdirectory" }, nullptr, Conv::Text },
    { { "scantype" }, nullptr, Conv::Whole },
};

// Window places, application locations and prediction colours.
const KeyRow tableC[] = {
    { { "top" }, nullptr, Conv::Whole },
    { { "left" }, nullptr, Conv::Whole },
    { { "wordlocation" }, nullptr, Conv::Text },
    { { "pageslocation" }, nullptr, Conv::Text },
    { { "checkscreentop" }, nullptr, Conv::Whole },
    { { "checkscreenleft" }, nullptr, Conv::Whole },
    { { "predictscreentop" }, nullptr, Conv::Whole },
    { { "predictscreenleft" }, nullptr, Conv::Whole },
    { { "predictscreenwidth" }, nullptr, Conv::Whole },
    { { "predictscreenheight" }, nullptr, Conv::Whole },
    { { "predicttextred", "predicttextgreen", "predicttextblue" }, "predicttextcolour",
        Conv::Colour },
    { { "predictbackred", "predictbackgreen", "predictbackblue" }, "predictbackcolour",
        Conv::Colour },
};

// The legacy profile list file.
const KeyRow tableD[] = {
    { { "selected" }, "languageProfile", Conv::Text },
    { { "list" }, "languageProfileList", Conv::List },
};

using Legacy = QHash<QString, QString>;

// Each row whose legacy value is not empty gives (key, typed value) to put.
template <typename Put> void migrate(const Legacy &legacy, std::span<const KeyRow> table, Put put)
{
    // Works through the table, not the file, so legacy keys that no row names are dropped. The
    // caller's put decides where a value lands: in the profile's map or at the top level of the
    // store.
    for (const KeyRow &row : table) {
        const QString first = QString::fromLatin1(*row.legacy.begin());
        const QString key = row.storedAs ? QString::fromLatin1(row.storedAs) : first;
        if (row.conv == Conv::Colour) {
            // The three components are gathered before anything is put. Text that is no number
            // reads as 0, since toLongLong gives 0 on failure.
            std::int64_t rgb[3] = {};
            int i = 0;
            bool complete = true;
            for (const char *k : row.legacy) {
                const QString v = legacy.value(QString::fromLatin1(k));
                complete = complete && !v.isEmpty();
                rgb[i++] = v.toLongLong();
            }
            // With one component missing or empty the colour is left out as a whole, so a colour
            // already stored is not replaced by a half-known one.
            if (!complete)
                continue;
            // Clamps to 0..255 and pads to two hex digits, which keeps the result at a fixed
            // length: 255, 128, 0 gives ff, 80, 00 and so "&h00ff8000"; 300 becomes ff and -5
            // becomes 00.
            const auto part = [](std::int64_t c) {
                return QStringLiteral("%1").arg(
                    std::clamp<std::int64_t>(c, 0, 255), 2, 16, QLatin1Char('0'));
            };
            // Handed on as Text, because the colour is a finished string by now and must go
            // through the string setter.
            put(key, QVariant(QStringLiteral("&h00") + part(rgb[0]) + part(rgb[1]) + part(rgb[2])),
                Conv::Text);
            continue;
        }
        // A key the file lacks and a key with nothing after its "=" look the same here. Neither is
        // put, so the value already stored stays.
        const QString v = legacy.value(first);
        if (v.isEmpty())
            continue;
        switch (row.conv) {
        case Conv::Text:
            put(key, QVariant(v), Conv::Text);
            break;
        case Conv::Whole:
            put(key, QVariant(qint64(v.toLongLong())), Conv::Whole);
            break;
        case Conv::Boolean:
            // "True" and "TRUE" count as true; any other text that is not empty, "1" and "yes"
            // included, is stored as false.
            put(key, QVariant(v.toLower() == QLatin1String("true")), Conv::Boolean);
            break;
        case Conv::List:
            // "sv,en-GB" becomes a list of two codes. Spaces around a comma are not trimmed and
            // would become part of the code.
            put(key, QVariant(v.split(QLatin1Char(','))), Conv::List);
            break;
        // Not reached, as colour rows have already continued above; the case lets the switch name
        // each value of Conv.
        case Conv::Colour:
            break;
        }
    }
}

}  // namespace

void LanguagesFacet::LoadUILanguageOptions()
{
    fw::guard("frmMain.LoadUILanguageOptions", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadUILanguageOptions"));
        // "cy" is the language code of Welsh. The chooser is offered only when Welsh is among at
        // least two profiles.
        const bool welsh = std::any_of(
            languageProfileList.begin(), languageProfileList.end(), [](const QString &c) {
                return fw::textEquals(c, QStringLiteral("cy"));
            });
        // Leaves before the pop-up is touched, so its old rows remain in the hidden control.
        if (languageProfileList.size() < 2 || !welsh) {
            links.windowControls.lblUILanguage.setVisible(false);
            links.windowControls.cboUILanguage.setVisible(false);
            return;
        }
        links.windowControls.lblUILanguage.setVisible(true);
        links.windowControls.cboUILanguage.setVisible(true);
        // Filling the pop-up selects a row by code: that is no choice of the user's.
        refillingUILanguage = true;
        // Resets the flag at the end of the scope, also when a call below throws. A flag left set
        // would make cboUILanguage_SelectionChanged() ignore each later choice of the user.
        struct Done
        {
            bool &flag;
            ~Done() { flag = false; }
        } done { refillingUILanguage };
        links.windowControls.cboUILanguage.RemoveAllRows();
        links.windowControls.cboUILanguage.AddRow(App::strUISystemDefault());
        // The empty tag marks the system default. cboUILanguage_SelectionChanged() reads it back
        // and removes the stored key instead of writing a code.
        links.windowControls.cboUILanguage.setRowTagAt(0, QString());
        for (const QString &code : languageProfileList) {
            links.windowControls.cboUILanguage.AddRow(
                links.voiceSelection.GetLocalisedLanguageName(code));
            // LastRowIndex() means the row just added, so the tag must be set before another row
            // follows. The tag carries the code because the row shows a localised name.
            links.windowControls.cboUILanguage.setRowTagAt(
                links.windowControls.cboUILanguage.LastRowIndex(), code);
        }
        const QString current = currentInterfaceChoice();
        // Row 0, the system default, stays selected when no row carries the current code. With the
        // profiles sv and cy the rows are 0 default, 1 sv, 2 cy, so a current choice of "cy"
        // selects row 2.
        int selected = 0;
        for (int i = 0; i < links.windowControls.cboUILanguage.RowCount(); ++i) {
            if (fw::textEquals(
                    links.windowControls.cboUILanguage.RowTagAt(i).toString(), current)) {
                selected = i;
                break;
            }
        }
        // Must stay inside the lifetime of done: a selection change this call reports is then
        // ignored rather than taken as the user's.
        links.windowControls.cboUILanguage.setSelectedRowIndex(selected);
    });
}

void LanguagesFacet::connectLanguageControls()
{
    // The handler captures this, so the facet must live as long as the control can call it. The
    // row passed in is ignored; the method asks the control for its selected row itself.
    links.windowControls.cboUILanguage.SelectionChanged = [this](int) {
        cboUILanguage_SelectionChanged();
    };
}

void LanguagesFacet::cboUILanguage_SelectionChanged()
{
    fw::guard("frmMain.cboUILanguage.SelectionChanged", [&] {
        if (links.launch.loading || refillingUILanguage)
            return;
        const int row = links.windowControls.cboUILanguage.SelectedRowIndex();
        // A negative row means that nothing is selected, so there is no tag to read.
        if (row < 0)
            return;
        const QString current = currentInterfaceChoice();
        const QString chosen = links.windowControls.cboUILanguage.RowTagAt(row).toString();
        // Selecting the language already in force neither writes to the store nor starts the
        // timer.
        if (fw::textEquals(chosen, current))
            return;
        auto store = macos::NSUserDefaultsMBS::standardUserDefaults();
        // For the system default the key is removed, not set to an empty list, so the application
        // no longer overrides the language order of macOS.
        if (chosen.isEmpty())
            store->removeObjectForKey(kAppleLanguages);
        else
            store->setStringArrayValue(kAppleLanguages, { chosen });
        (void)store->synchronize();
        // Started last, after the choice was put in the store and synchronised, so that whatever
        // the timer sets off finds the new value there.
        links.windowControls.tmrRestart.setRunMode(fw::Timer::RunModes::Single);
    });
}

void LanguagesFacet::ConvertSettingsToPlist(const fw::FolderItem &file, bool isLanguageFile)
{
    fw::guard("frmMain.ConvertSettingsToPlist", [&] {
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.ConvertSettingsToPlist : ") + file.NativePath());
        if (!file.Exists())
            return;
        // Thrown before the file is opened or changed, so the legacy file remains for a later
        // load.
        if (!links.settingsLoading.userPrefs)
            throw fw::Error(0, QStringLiteral("The preferences store is missing"));
        macos::NSUserDefaultsMBS &store = *links.settingsLoading.userPrefs;
        QStringList converted = store.stringArrayForKey(kConverted).value_or(QStringList());
        // The full path identifies the file. If Remove() throws, the path stays on the list and
        // the next load tries only the deletion again.
        if (converted.contains(file.NativePath())) {
            // Converted before; converting again would undo what the user changed since.
            file.Remove();
            converted.removeAll(file.NativePath());
            store.setStringArrayValue(kConverted, converted);
            (void)store.synchronize();
            return;
        }
        Legacy legacy;
        {
            // A settings file of an earlier version: some hundred lines.
            const auto in
                = fw::TextInputStream::Open(file, QStringLiteral("UTF-8"), qint64(8) << 20);
            while (!in->EndOfFile()) {
                // Only a line that splits into exactly two parts is taken, so blank lines and
                // section headings without "=" fall away. If a key occurs twice, the later line
                // wins.
                const QStringList parts = in->ReadLine().split(QLatin1Char('='));
                if (parts.size() == 2)
                    legacy.insert(parts[0], parts[1]);
            }
        }
        // Writes a value at the top level of the store with the setter of its type. Colours arrive
        // here as Text and are stored as strings.
        const auto top = [&](const QString &key, const QVariant &value, Conv conv) {
            switch (conv) {
            case Conv::Whole:
                store.setIntegerValue(key, value.toLongLong());
                break;
            case Conv::Boolean:
                store.setBoolValue(key, value.toBool());
                break;
            case Conv::List:
                store.setStringArrayValue(key, value.toStringList());
                break;
            default:
                store.setStringValue(key, value.toString());
                break;
            }
        };
        if (isLanguageFile) {
            // Into what the profile already holds: keys the old file lacks stay as they are.
            const QString code = GlobalMod::state().appLanguage;
            // The whole dictionary is written back below, so it has to be read first; starting
            // from an empty map would drop the profile's other keys. It belongs to the language
            // active at the call, so appLanguage must already name the file's profile.
            QVariantMap profile = store.dictionaryForKey(code).value_or(QVariantMap());
            migrate(legacy, tableA, [&](const QString &key, const QVariant &value, Conv) {
                profile.insert(key, value);
            });
            store.setDictionaryValue(code, profile);
            // Tested before the marker is set further down. Setting it earlier would keep the
            // shared keys of the first file from being migrated.
            if (!store.boolForKey(kMarker))
                migrate(legacy, tableB, top);
            // Not bound to the marker: each per-language file writes these keys, so the values of
            // the last one converted remain.
            migrate(legacy, tableC, top);
            store.setBoolValue(kMarker, true);
        } else if (file.Name().endsWith(QStringLiteral(".languageProfiles.ini"))) {
            // The profile list file holds only the chosen profile and the list of profiles;
            // "selected" and "list" are stored under the longer names given in tableD.
            migrate(legacy, tableD, top);
        } else {
            migrate(legacy, tableC, top);
        }
        if (App::shared().currentTarget == LectavoType::Main) {
            store.setBoolValue(QStringLiteral("ShowFont"), false);
            store.setBoolValue(QStringLiteral("ShowSpacing"), false);
        }
        // Marked as converted before the deletion, so a file that cannot be deleted is not
        // converted again at the next load.
        converted.append(file.NativePath());
        store.setStringArrayValue(kConverted, converted);
        // A failed write throws ahead of Remove(), so the legacy file is still on disk.
        if (!store.synchronize())
            throw fw::Error(0, QStringLiteral("The preferences could not be written"));
        file.Remove();
        // Once the file is gone its path is taken off the list again; otherwise a new file at the
        // same path would be deleted without being converted.
        converted.removeAll(file.NativePath());
        store.setStringArrayValue(kConverted, converted);
        (void)store.synchronize();
    });
}
