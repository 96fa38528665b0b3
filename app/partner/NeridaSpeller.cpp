// The partner speller's configuration: the property list its services read, written in
// process as a property list (never through a command line), the change announced on the
// session bus, and the services restarted by reloading them. The configuration lives below the
// maker's group container, which is a fixed folder of the user's data here, so that it is
// found at every start. The dialect options of the settings pane go into it with the
// locations.
#include "analytics/UsageEventCollector.h"
#include "checking/PartnerSpellingServices.h"
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "partner/NeridaMod.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/macos/NSUserDefaultsMBS.h"

#include <QDBusError>
#include <QDBusMessage>

namespace NeridaMod {

namespace {

const QString kStrategyUpdated = QStringLiteral("SpellingStrategyUpdated");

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

void locate()
{
    GlobalMod::SetupSharedSettingsFile();
    fw::FolderItem base = GlobalMod::state().groupContainersDirectory;
    if (base.isNull())
        base = GlobalMod::groupContainerFolder();
    if (!base.Exists())
        base.CreateFolder();
    const fw::FolderItem folder = frmMain::CreateFolderPath(base, wendrikConfigFolder);
    if (folder.isNull())
        throw fw::NilObjectError(
            QStringLiteral("The speller configuration's folder cannot be made"));
    state().wendrikConfigFile = folder.Child(wendrikConfigName);
    partnerservices::setConfigurationFile(state().wendrikConfigFile);
}

}  // namespace

void InitSpellerSettingsFile(bool create)
{
    fw::guard("NeridaMod.InitSpellerSettingsFile", [&] {
        if (state().wendrikConfigFile.isNull())
            locate();
        if (create && !state().wendrikConfigFile.Exists())
            CreateSpellerSettingFile();
        if (!state().wendrikConfigFile.Exists())
            return;
        std::shared_ptr<macos::NSUserDefaultsMBS> own = ownDefaults();
        if (own->boolForKey(kStrategyUpdated))
            return;
        macos::NSUserDefaultsMBS config = configuration();
        config.setStringValue(
            QStringLiteral("SpellingStrategy"), QStringLiteral("RULES_THEN_BASIS"));
        if (!config.synchronize())
            throw fw::IOError(
                EIO, QStringLiteral("The speller configuration could not be written"));
        own->setBoolValue(kStrategyUpdated, true);
        own->synchronize();
        PostNeridaNotification(wendrikConfigChanged, wendrikConfigObject);
    });
}

void CreateSpellerSettingFile()
{
    fw::guard("NeridaMod.CreateSpellerSettingFile", [&] {
        InitSpellerSettingsFile(false);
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
        config.setStringValue(
            QStringLiteral("SpellingStrategy"), QStringLiteral("RULES_THEN_BASIS"));
        config.setBoolValue(QStringLiteral("TypedWordFirst"), true);
        config.setBoolValue(QStringLiteral("UseCorrectivePrediction"), false);
        config.setIntegerValue(QStringLiteral("UserWordFrequency"), 89);
        config.setBoolValue(QStringLiteral("VisualErrorSupportEnabled"), false);
        config.setIntegerValue(QStringLiteral("VocabularyType"), 3);
        const bool written = config.synchronize();
        std::shared_ptr<macos::NSUserDefaultsMBS> own = ownDefaults();
        own->setBoolValue(kStrategyUpdated, true);
        own->synchronize();
        if (!written)
            throw fw::IOError(
                EIO, QStringLiteral("The speller configuration could not be written"));
        PostNeridaNotification(wendrikConfigChanged, wendrikConfigObject);
    });
}

void SaveDialectListSettings()
{
    fw::guard("NeridaMod.SaveDialectListSettings", [&] {
        InitSpellerSettingsFile(true);
        if (state().wendrikConfigFile.isNull())
            throw fw::NilObjectError(QStringLiteral("The speller configuration has no place"));
        if (!state().wendrikConfigFile.Exists())
            return;
        frmMain &m = frmMain::shared();
        QStringList locations;
        for (int row = 0; row < m.lstDialect.RowCount(); ++row)
            locations << QStringLiteral("Municipal_") + m.lstDialect.RowTagAt(row).toString();
        macos::NSUserDefaultsMBS config = configuration();
        config.setStringArrayValue(QStringLiteral("GeoLocalizationIdentifiers"), locations);
        // The options the user set for the services go with the locations.
        config.setBoolValue(QStringLiteral("DialectSupportEnabled"),
            m.chkCorrectDialect.Value() && !locations.isEmpty());
        config.setBoolValue(
            QStringLiteral("VisualErrorSupportEnabled"), m.chkCorrectVisual.Value());
        config.setBoolValue(
            QStringLiteral("UseCorrectivePrediction"), m.chkCorrectivePrediction.Value());
        config.setBoolValue(
            QStringLiteral("AllowWildcardsInPrediction"), m.chkWildcardPrediction.Value());
        if (!config.synchronize())
            throw fw::IOError(
                EIO, QStringLiteral("The speller configuration could not be written"));
    });
}

void PostNeridaNotification(const QString &name, const QString &object)
{
    state().postedNotifications << name;
    partnerservices::listen();
    QDBusConnection bus = partnerservices::bus();
    if (!bus.isConnected()) {
        GlobalMod::DebugPrint(
            QStringLiteral("NeridaMod.PostNeridaNotification: no session bus for ") + name);
        return;
    }
    QDBusMessage signal
        = QDBusMessage::createSignal(partnerservices::objectPath(object), object, name);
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

void DialectListChanged()
{
    fw::guard("NeridaMod.DialectListChanged", [&] {
        SaveDialectListSettings();
        PostNeridaNotification(wendrikConfigChanged, wendrikConfigObject);
        KillAllSpellers();
    });
}

}  // namespace NeridaMod
