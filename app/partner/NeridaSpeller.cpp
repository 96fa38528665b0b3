// The partner speller's configuration: the property list its services read, written in
// process as a property list (never through a command line), the change announced on the
// session bus, and the services restarted by reloading them. The configuration lives below the
// maker's group container, which is a fixed folder of the user's data here, so that it is
// found at every start. The dialect options of the settings pane go into it with the
// locations, and the settings loading reads the chosen places and options back from it, so
// that the file is their one store across restarts.
#include "analytics/UsageEventCollector.h"
#include "checking/PartnerSpellingServices.h"
#include "core/GlobalMod.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaMod.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "platform/macos/NSUserDefaultsMBS.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QHash>
#include <QSet>

namespace NeridaMod {

namespace {

// This key lives in the program's own defaults, not in the configuration file. Once it is true,
// InitSpellerSettingsFile no longer touches the strategy, so a value changed in the file later is
// kept.
const QString kStrategyUpdated = QStringLiteral("SpellingStrategyUpdated");
const QString kLocations = QStringLiteral("GeoLocalizationIdentifiers");
// Stands before the identifier in each stored location: a row tagged 12 is saved as
// "Municipal_12", and loading strips the prefix to get 12 back.
const QString kLocationPrefix = QStringLiteral("Municipal_");

// Each call makes a new object on the file's path, so a caller keeps one object for its changes
// and for the synchronize() that ends them. It throws while no place is set, so locate() or
// locateExisting() has to come first.
macos::NSUserDefaultsMBS configuration()
{
    const fw::FolderItem file = state().wendrikConfigFile;
    if (file.isNull())
        throw fw::NilObjectError(QStringLiteral("The speller configuration has no place"));
    return macos::NSUserDefaultsMBS(file.NativePath());
}

std::shared_ptr<macos::NSUserDefaultsMBS> ownDefaults()
{
    return macos::NSUserDefaultsMBS::standardUserDefaults();
}

// Finds the configuration's place and makes the folders on the way, but not the file itself. The
// state is set only after the folder is there, so a failure before that leaves it null and the
// next call tries again.
void locate()
{
    GlobalMod::SetupSharedSettingsFile();
    fw::FolderItem base = GlobalMod::state().groupContainersDirectory;
    if (base.isNull())
        base = GlobalMod::groupContainerFolder();
    if (!base.Exists())
        base.CreateFolder();
    const fw::FolderItem folder
        = GlobalMod::FolderRoutinesFacet::CreateFolderPath(base, wendrikConfigFolder);
    if (folder.isNull())
        throw fw::NilObjectError(
            QStringLiteral("The speller configuration's folder cannot be made"));
    state().wendrikConfigFile = folder.Child(wendrikConfigName);
    // The services must be given the same file that the state holds, or they would read another
    // configuration than the one written here.
    partnerservices::setConfigurationFile(state().wendrikConfigFile);
}

// Finds a configuration that is already there, making no folder: reading it at start leaves
// the disk as it was.
void locateExisting()
{
    if (!state().wendrikConfigFile.isNull())
        return;
    // Starts from the same base and walks the same folder path as locate(), so both arrive at the
    // same file.
    fw::FolderItem file = GlobalMod::state().groupContainersDirectory;
    if (file.isNull())
        file = GlobalMod::groupContainerFolder();
    // The constant is cut into its five parts, from "Data" to "Wendrik", and followed one child at
    // a time.
    for (const QString &part : fw::split(wendrikConfigFolder, QStringLiteral("/")))
        file = file.Child(part);
    file = file.Child(wendrikConfigName);
    // The state stays null here, so a later locate() still runs and makes the folders when a
    // configuration has to be written.
    if (!file.Exists())
        return;
    state().wendrikConfigFile = file;
    partnerservices::setConfigurationFile(file);
}

struct Place
{
    QString county;
    QString municipality;
};

// The county and name of every municipality of the shipped list, by identifier.
QHash<QString, Place> placesByIdentifier()
{
    // GetCounties() and each GetMunicipals() call read and parse the shipped list anew: 20
    // counties mean 21 readings. Build the map once for a whole load, not once per location.
    QHash<QString, Place> places;
    const std::optional<QStringList> counties = GetCounties();
    if (!counties)
        return places;
    // The position in the county names is the index GetMunicipals() expects, so the names must not
    // be sorted or filtered before this loop.
    for (qsizetype county = 0; county < counties->size(); ++county) {
        for (const QString &entry : GetMunicipals(county)) {
            const QStringList pieces = entry.trimmed().split(u'/');
            // An entry "Name/12" is stored under 12 with "Name" as the municipality. One without
            // an identifier is passed over, and a repeated identifier keeps the last entry.
            if (pieces.size() >= 2 && !pieces[1].trimmed().isEmpty())
                places.insert(pieces[1], Place { counties->at(county), pieces[0] });
        }
    }
    return places;
}

// Sets the box from the key where the file holds it; a missing key leaves the box as it is.
void restoreOption(
    const macos::NSUserDefaultsMBS &config, const QString &key, fw::DesktopCheckBox &box)
{
    if (config.objectForKey(key).isValid())
        box.setValue(config.boolForKey(key));
}

}  // namespace

// Works together with CreateSpellerSettingFile(), which calls back with create false so that the
// two do not recurse without end. When the file has just been created, the strategy flag is
// already set, and the call ends without a second write or notification.
void InitSpellerSettingsFile(bool create)
{
    fw::guard("NeridaMod.InitSpellerSettingsFile", [&] {
        if (state().wendrikConfigFile.isNull())
            locate();
        if (create && !state().wendrikConfigFile.Exists())
            CreateSpellerSettingFile();
        // Still missing means that create was false or that the creation wrote nothing; the
        // strategy step must not make a file holding only that one key.
        if (!state().wendrikConfigFile.Exists())
            return;
        std::shared_ptr<macos::NSUserDefaultsMBS> own = ownDefaults();
        if (own->boolForKey(kStrategyUpdated))
            return;
        macos::NSUserDefaultsMBS config = configuration();
        config.setStringValue(
            QStringLiteral("SpellingStrategy"), QStringLiteral("RULES_THEN_BASIS"));
        // Throwing here skips the flag below, so a failed write is tried again at the next call.
        if (!config.synchronize())
            throw fw::IOError(
                EIO, QStringLiteral("The speller configuration could not be written"));
        own->setBoolValue(kStrategyUpdated, true);
        own->synchronize();
        // Announced after the write, so that a listener reading the file finds the new strategy.
        PostNeridaNotification(wendrikConfigChanged, wendrikConfigObject);
    });
}

void CreateSpellerSettingFile()
{
    fw::guard("NeridaMod.CreateSpellerSettingFile", [&] {
        // Only finds the place; passing true would lead straight back into this method.
        InitSpellerSettingsFile(false);
        // An existing file is left alone, since the defaults below would replace the user's stored
        // locations and options.
        if (state().wendrikConfigFile.isNull() || state().wendrikConfigFile.Exists())
            return;
        macos::NSUserDefaultsMBS config = configuration();
        config.setBoolValue(QStringLiteral("AllowWildcardsInPrediction"), true);
        config.setStringValue(
            QStringLiteral("CompoundingStrategy"), QStringLiteral("SUGGEST_COMPOUND"));
        config.setIntegerValue(QStringLiteral("CorrectivePredictionMinPrefixLength"), 1);
        config.setBoolValue(QStringLiteral("DialectSupportEnabled"), false);
        config.setBoolValue(QStringLiteral("ExtendedSupportEnabled"), true);
        config.setIntegerValue(QStringLiteral("FrequencyFloor"), 0);
        config.setBoolValue(QStringLiteral("FrequencySorted"), true);
        config.setStringArrayValue(QStringLiteral("GeoLocalizationIdentifiers"), {});
        config.setBoolValue(QStringLiteral("IgnoreIncorrectForms"), false);
        config.setBoolValue(QStringLiteral("IgnoreSideForms"), false);
        config.setBoolValue(QStringLiteral("IgnoreUserWords"), false);
        config.setIntegerValue(QStringLiteral("MaxNumberOfSuggestions"), 20);
        // The same value InitSpellerSettingsFile() would set, which is why the strategy flag can
        // be set below without a further step.
        config.setStringValue(
            QStringLiteral("SpellingStrategy"), QStringLiteral("RULES_THEN_BASIS"));
        config.setBoolValue(QStringLiteral("TypedWordFirst"), true);
        config.setBoolValue(QStringLiteral("UseCorrectivePrediction"), false);
        config.setIntegerValue(QStringLiteral("UserWordFrequency"), 89);
        config.setBoolValue(QStringLiteral("VisualErrorSupportEnabled"), false);
        config.setIntegerValue(QStringLiteral("VocabularyType"), 3);
        const bool written = config.synchronize();
        std::shared_ptr<macos::NSUserDefaultsMBS> own = ownDefaults();
        // Set whether or not the write succeeded: a file that is still missing gets its strategy
        // from the next creation.
        own->setBoolValue(kStrategyUpdated, true);
        own->synchronize();
        if (!written)
            throw fw::IOError(
                EIO, QStringLiteral("The speller configuration could not be written"));
        PostNeridaNotification(wendrikConfigChanged, wendrikConfigObject);
    });
}

// Replaces the stored locations with the rows of the dialect list, so LoadDialectListSettings()
// has to fill that list before the first save, or the stored places are lost. It only writes;
// announcing and reloading are left to writeAndAnnounce().
void SaveDialectListSettings()
{
    fw::guard("NeridaMod.SaveDialectListSettings", [&] {
        InitSpellerSettingsFile(true);
        if (state().wendrikConfigFile.isNull())
            throw fw::NilObjectError(QStringLiteral("The speller configuration has no place"));
        if (!state().wendrikConfigFile.Exists())
            return;
        frmMain &m = facets::mainWindow();
        QStringList locations;
        // Only the row's tag is stored, never its visible cells, so whatever adds a row must also
        // set its tag. A row with an empty tag would be saved as the bare prefix, which loading
        // leaves out.
        for (int row = 0; row < facets::checkControls(m).lstDialect.RowCount(); ++row)
            locations << kLocationPrefix
                    + facets::checkControls(m).lstDialect.RowTagAt(row).toString();
        macos::NSUserDefaultsMBS config = configuration();
        config.setStringArrayValue(kLocations, locations);
        // The options the user set for the services go with the locations.
        config.setBoolValue(QStringLiteral("DialectSupportEnabled"),
            facets::checkControls(m).chkCorrectDialect.Value() && !locations.isEmpty());
        // Unlike the dialect option, which is stored as true only when there is at least one
        // location, these three follow their boxes alone.
        config.setBoolValue(QStringLiteral("VisualErrorSupportEnabled"),
            facets::predictControls(m).chkCorrectVisual.Value());
        config.setBoolValue(QStringLiteral("UseCorrectivePrediction"),
            facets::predictControls(m).chkCorrectivePrediction.Value());
        config.setBoolValue(QStringLiteral("AllowWildcardsInPrediction"),
            facets::predictControls(m).chkWildcardPrediction.Value());
        if (!config.synchronize())
            throw fw::IOError(
                EIO, QStringLiteral("The speller configuration could not be written"));
    });
}

void LoadDialectListSettings()
{
    fw::guard("NeridaMod.LoadDialectListSettings", [&] {
        frmMain &m = facets::mainWindow();
        // Cleared before the file is looked for, so a repeated load does not double the rows and a
        // missing file leaves the list empty.
        facets::checkControls(m).lstDialect.RemoveAllRows();
        locateExisting();
        const fw::FolderItem file = state().wendrikConfigFile;
        if (file.isNull() || !file.Exists())
            return;
        const macos::NSUserDefaultsMBS config = configuration();
        const QStringList locations = config.stringArrayForKey(kLocations).value_or(QStringList {});
        // Without locations there is nothing to name, so the repeated reading of the shipped list
        // is spared.
        const QHash<QString, Place> places
            = locations.isEmpty() ? QHash<QString, Place> {} : placesByIdentifier();
        QSet<QString> added;
        for (const QString &location : locations) {
            // "Municipal_12" gives 12, while a location without the prefix gives an empty
            // identifier and is skipped below.
            const QString id = location.startsWith(kLocationPrefix)
                ? location.mid(kLocationPrefix.size())
                : QString();
            // Of two equal locations the first keeps its row. The ones left out here also
            // disappear from the file at the next save, as that writes the rows only.
            if (id.isEmpty() || added.contains(id)) {
                GlobalMod::DebugPrint(QStringLiteral(
                    "NeridaMod.LoadDialectListSettings: the location “%1” is left out")
                                          .arg(location));
                continue;
            }
            added.insert(id);
            // A place the shipped list no longer names keeps its row, shown by its number, so
            // the next write does not drop it.
            const auto known = places.constFind(id);
            // With 99 unknown to the shipped list, the cells are an empty county and "99"; a known
            // identifier shows its county and municipality.
            const QStringList cells = known == places.constEnd()
                ? QStringList { QString(), id }
                : QStringList { known->county, known->municipality };
            facets::checkControls(m).lstDialect.AddRow(cells);
            // Has to follow AddRow() directly, as it tags the row added last. This tag is what
            // SaveDialectListSettings() writes back.
            facets::checkControls(m).lstDialect.setRowTagAt(
                facets::checkControls(m).lstDialect.LastAddedRowIndex(), id);
        }
        // Uses the same condition as saving: a stored true with no row loaded still leaves the box
        // off.
        facets::checkControls(m).chkCorrectDialect.setValue(
            config.boolForKey(QStringLiteral("DialectSupportEnabled"))
            && facets::checkControls(m).lstDialect.RowCount() > 0);
        restoreOption(config, QStringLiteral("VisualErrorSupportEnabled"),
            facets::predictControls(m).chkCorrectVisual);
        restoreOption(config, QStringLiteral("UseCorrectivePrediction"),
            facets::predictControls(m).chkCorrectivePrediction);
        restoreOption(config, QStringLiteral("AllowWildcardsInPrediction"),
            facets::predictControls(m).chkWildcardPrediction);
        // The services work from the stored choice from the start, not only after a change.
        KillAllSpellers();
    });
}

// Has no guard of its own, so a failed send throws into the caller; the callers here all run it
// inside theirs.
void PostNeridaNotification(const QString &name, const QString &object)
{
    // Recorded before the bus is tried, so the name is kept even when nothing can be sent.
    state().postedNotifications << name;
    partnerservices::listen();
    QDBusConnection bus = partnerservices::bus();
    if (!bus.isConnected()) {
        GlobalMod::DebugPrint(
            QStringLiteral("NeridaMod.PostNeridaNotification: no session bus for ") + name);
        // A missing bus is logged but not raised, so the caller goes on to its next step, such as
        // reloading the services.
        return;
    }
    // The object's name serves as the signal's interface, and the path is derived from it, so a
    // receiver has to match on both.
    QDBusMessage signal
        = QDBusMessage::createSignal(partnerservices::objectPath(object), object, name);
    // A true result means only that the message was queued, not that anyone received it.
    if (!bus.send(signal))
        throw fw::Error(EIO,
            QStringLiteral("The notification %1 could not be sent: %2")
                .arg(name, bus.lastError().message()));
}

void KillAllSpellers()
{
    fw::guard("NeridaMod.KillAllSpellers (2)", [&] {
        // The services run inside the spell checker: ending them is reading their
        // configuration again.
        partnerservices::reload();
    });
}

namespace {

// The order matters: the file is written first, so that listeners and the reloaded services read
// the new values. The tag tells the guard which of the two public methods was running.
void writeAndAnnounce(const char *tag)
{
    fw::guard(tag, [&] {
        SaveDialectListSettings();
        PostNeridaNotification(wendrikConfigChanged, wendrikConfigObject);
        KillAllSpellers();
    });
}

}  // namespace

void DialectListChanged()
{
    writeAndAnnounce("NeridaMod.DialectListChanged");
}

// Does the same full write as DialectListChanged(), locations included, so the dialect list must
// be loaded here too.
void SpellerOptionsChanged()
{
    writeAndAnnounce("NeridaMod.SpellerOptionsChanged");
}

}  // namespace NeridaMod
