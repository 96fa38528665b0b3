// The frame of the settings loading: the opening steps (profiles and registered
// defaults, the profile's folders, the legacy settings files, the
// Swedish-market edition's resources), then every section in its fixed order
// under its own guard, the whole under the method's guard.
#include "checking/SpellingListsFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/frmSplash.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/SettingsLoading.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "partner/NeridaMod.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "platform/macos/NSUserDefaultsMBS.h"

namespace settingsload {

// The static local is built on the first call and then shared, so a hook set through this
// reference is seen by each section that runs afterwards.
Hooks &hooks()
{
    static Hooks h;
    return h;
}

SettingsLoader::SettingsLoader(frmMain &window)
    : m_(window)
{ }

// Runs one step of the loading under the given tag. The reader is told the tag too, because
// reports about a bad value take their place from r.section(). Once the guard returns, the next
// step goes ahead whether or not this one finished.
template <typename F> void SettingsLoader::section(const char *tag, F &&body)
{
    // reader_ holds a value only once openingSteps() has emplaced it, hence the test here and
    // again after the guard.
    if (reader_)
        reader_->setSection(tag);
    // The hook runs inside the guard, so a hook that throws counts as a failure of this section
    // and its body is skipped.
    fw::guard(tag, [&] {
        if (hooks().beforeSection)
            hooks().beforeSection(tag);
        body();
    });
    // The tag goes back to the method's general name, not to the tag that was set before. A
    // section started inside another would therefore leave the outer one reporting under the wrong
    // name; phoneticRules() sets its tags by hand for this reason.
    if (reader_)
        reader_->setSection("frmMain.LoadSettings");
}

void SettingsLoader::splash(const QString &text)
{
    if (!facets::languages(m_).switchingLanguageProfiles)
        frmSplash::shared().SetLoadingText(text);
}

QString SettingsLoader::language() const
{
    return GlobalMod::state().appLanguage;
}

fw::FolderItem SettingsLoader::languageResources() const
{
    return fw::SpecialFolder::Resources().Child(language() + QStringLiteral(".lproj"));
}

fw::FolderItem SettingsLoader::profileFolder() const
{
    // Child refuses a code that is no plain name, so nothing lands outside the
    // folder.
    return facets::settingsStoring(m_).appSupportFolder.Child(language());
}

// Chooses where the settings come from: the dictionary in the USB build, otherwise the user
// defaults store. The language is taken at the time of the call, so a reader made for one profile
// does not serve the next, and openingSteps() makes a new one each time.
SettingsReader SettingsLoader::makeReader() const
{
    if (App::shared().usbBuild)
        return SettingsReader(facets::settingsLoading(m_).usbSettingsDictionary, language());
    // With no store the reader is built on std::nullopt; run() leaves settingsRead false in the
    // same case.
    if (!facets::settingsLoading(m_).userPrefs)
        return SettingsReader(std::nullopt);
    // The closures hold their own copy of the shared pointer, so the store lives as long as the
    // reader does, even if userPrefs is replaced meanwhile. They ask the store at each call and
    // take no snapshot of it.
    std::shared_ptr<macos::NSUserDefaultsMBS> store = facets::settingsLoading(m_).userPrefs;
    StoreAccess access;
    access.object = [store](const QString &key) {
        return store->objectForKey(key);
    };
    access.dictionary = [store](const QString &key) {
        return store->dictionaryForKey(key);
    };
    return SettingsReader(std::move(access));
}

void SettingsLoader::run()
{
    // Cleared first, so that a failure in the opening steps, which skips everything after them,
    // leaves the flag false.
    facets::settingsLoading(m_).settingsRead = false;
    fw::guard("frmMain.LoadSettings", [&] {
        openingSteps();
        // Set before the sections run: true means that a source of settings was there, not that
        // each section got through.
        facets::settingsLoading(m_).settingsRead = App::shared().usbBuild
            ? facets::settingsLoading(m_).usbSettingsDictionary != nullptr
            : facets::settingsLoading(m_).userPrefs != nullptr;

        section("frmMain.LoadSettings (View settings)", [&] {
            viewSettings();
        });
        section("frmMain.LoadSettings (Extras settings)", [&] {
            extrasSettings();
        });
        // The two calls share one guard, so a failure in the first skips the second.
        // voiceAndSpeechOptions() comes first because it fetches the profile's values, which
        // readingAndWindowPlaces() reads as well.
        section("frmMain.LoadSettings (settings 1)", [&] {
            voiceAndSpeechOptions();
            readingAndWindowPlaces();
        });
        section("frmMain.LoadSettings (Pron)", [&] {
            pronunciationList();
        });
        section("frmMain.LoadSettings (settings 2)", [&] {
            dictionaryWindow();
        });

        if (facets::settingsTabs(m_).tabCheckShowing
            && (facets::settingsTabs(m_).tabCheckSpellingsShowing
                || facets::settingsTabs(m_).tabCheckHomophonesShowing)) {
            // The step common to both lists runs once, when either panel shows, and ahead of the
            // sections that fill them.
            section("frmMain.LoadSettings (Spellings and homophones)", [&] {
                spellingDatabase();
            });
            if (facets::settingsTabs(m_).tabCheckSpellingsShowing)
                section("frmMain.LoadSettings (Spellings)", [&] {
                    spellingList();
                });
            if (facets::settingsTabs(m_).tabCheckHomophonesShowing) {
                section("frmMain.LoadSettings (settings 3)", [&] {
                    homophoneList();
                });
                // Emptied also when the section failed: the rows are the old profile's.
                facets::checkControls(m_).lstHomophones.RemoveAllRows();
                section("frmMain.LoadSettings (Comp words)", [&] {
                    compoundWords();
                });
            }
            // Outside the list sections, so it runs whether or not they succeeded.
            facets::spellingLists(m_).RefreshCheckTab();
        }
        // The chosen dialects are kept in the partner speller's configuration only: the list
        // is filled from there at a start, so a restart neither empties it nor lets the next
        // addition write over the stored places. A profile change keeps the list as it is.
        if (facets::settingsTabs(m_).tabCheckShowing
            && facets::settingsTabs(m_).tabCheckDialectShowing
            && !facets::languages(m_).switchingLanguageProfiles)
            section("frmMain.LoadSettings (Dialect)", [&] {
                NeridaMod::LoadDialectListSettings();
            });

        section("frmMain.LoadSettings (Prediction)", [&] {
            prediction();
        });
        section("frmMain.LoadSettings (Pictures)", [&] {
            pictures();
        });
        if (facets::settingsTabs(m_).tabScanShowing)
            section("frmMain.LoadSettings (Scanning)", [&] {
                scanning();
            });
        section("frmMain.LoadSettings (Voices)", [&] {
            voices();
        });
        section("frmMain.LoadSettings (Misc)", [&] {
            misc();
        });
    });
}

// The defaults are registered and the globals set before the reader is made. These first calls
// have no section of their own: if one throws, the guard in run() ends the whole loading.
void SettingsLoader::openingSteps()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadSettings"));
    // Without this, a failure before voiceAndSpeechOptions() stores the new name would leave the
    // previous profile's voice asked for.
    requestedVoiceName_.clear();
    if (!facets::languages(m_).switchingLanguageProfiles)
        facets::languages(m_).LoadLanguageProfiles();  // registers the defaults too
    else
        facets::settingsStoring(m_).LoadDefaultSettings();  // under the new profile's code
    facets::settingsStoring(m_).SetGlobals();
    reader_.emplace(makeReader());

    section("frmMain.LoadSettings (resourceFolder)", [&] {
        resourceFolder_ = profileFolder();
        if (!resourceFolder_.Exists())
            resourceFolder_.CreateFolder();
    });
    // Must follow the section above, since the folder is a child of resourceFolder_.
    section("frmMain.LoadSettings (predictionFolder)", [&] {
        predictionFolder_ = resourceFolder_.Child(QStringLiteral("Prediction"));
        if (!predictionFolder_.Exists())
            predictionFolder_.CreateFolder();
    });
    convertLegacySettings();
    detectPomerel();
}

void SettingsLoader::convertLegacySettings()
{
    if (facets::settingsStoring(m_).preferencesFolder.isNull())
        return;
    // ConvertResources() runs once after one or both conversions, and not at all when neither
    // legacy file exists.
    bool converted = false;
    // The profile's own file first, then the shared one; each is gone once
    // converted.
    const fw::FolderItem perLanguage = facets::settingsStoring(m_).preferencesFolder.Child(
        facets::settingsStoring(m_).prefFileStart + QStringLiteral(".settings"));
    if (perLanguage.Exists()) {
        facets::languages(m_).ConvertSettingsToPlist(perLanguage, true);
        converted = true;
    }
    const fw::FolderItem shared = facets::settingsStoring(m_).preferencesFolder.Child(
        facets::settingsStoring(m_).prefFileStartNoLang + QStringLiteral(".settings"));
    if (shared.Exists()) {
        facets::languages(m_).ConvertSettingsToPlist(shared, false);
        converted = true;
    }
    if (converted)
        facets::languages(m_).ConvertResources();
}

void SettingsLoader::detectPomerel()
{
    const QString code = language();
    const LectavoType edition = App::shared().currentTarget;
    // Reset first, so that a change to another language, or any folder missing below, leaves the
    // flag false.
    facets::settingsLoading(m_).usePomerel = false;
    if ((fw::textEquals(code, QStringLiteral("sv"))
            || fw::textEquals(code, QStringLiteral("en-gb")))
        && edition != LectavoType::Pomerel && edition != LectavoType::Nerida) {
        const fw::FolderItem maker
            = fw::SpecialFolder::SharedApplicationData().Child(QStringLiteral("Vantra Software"));
        if (maker.Exists()) {
            // The folder is narrowed in two steps, first to the application, then to its resources
            // for the language, for example Contents/Resources/sv.lproj. pomerelFolder can thus
            // name a place that does not exist, so usePomerel has to be tested before the folder
            // is used.
            facets::settingsLoading(m_).pomerelFolder = maker.Child(QStringLiteral("Pomerel.app"));
            if (facets::settingsLoading(m_).pomerelFolder.Exists()) {
                facets::settingsLoading(m_).pomerelFolder
                    = facets::settingsLoading(m_)
                          .pomerelFolder.Child(QStringLiteral("Contents"))
                          .Child(QStringLiteral("Resources"))
                          .Child(code + QStringLiteral(".lproj"));
                facets::settingsLoading(m_).usePomerel
                    = facets::settingsLoading(m_).pomerelFolder.Exists();
            }
        }
    }
    // The splash label is touched only while the program starts, not on a later change of profile.
    if (facets::launch(m_).loading)
        frmSplash::shared().lblPomerel.setVisible(facets::settingsLoading(m_).usePomerel);
    GlobalMod::DebugPrint(QStringLiteral("usePomerel = ")
        + (facets::settingsLoading(m_).usePomerel ? QStringLiteral("True")
                                                  : QStringLiteral("False")));
}

}  // namespace settingsload
