// Finding the applications the program works with, asking others to quit, and the older voices
// that no longer work.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/QuitList.h"
#include "core/frmLogging.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "platform/macos/Bundles.h"
#include "platform/macos/DistributedNotificationCenter.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/Workspace.h"
#include "reading/VoiceSelectionFacet.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <functional>
#include <set>

namespace {

// The maker's own helper applications (the OCR application, the updater) lie beside the
// program in the shared application data, not among the user's applications.
fw::FolderItem helperBundle(const QString &name)
{
    const fw::FolderItem maker
        = fw::SpecialFolder::SharedApplicationData().Child(QStringLiteral("Vantra Software"));
    return maker.isNull() ? fw::FolderItem() : maker.Child(name + QStringLiteral(".app"));
}

// The processes of this session's instance of a helper: those this program opened, and the one
// that holds the helper's identifier on this session's bus (an earlier run may have opened it).
// An instance of another session, which has a bus of its own, is left alone.
std::set<std::int64_t> sessionProcessesOf(const fw::FolderItem &bundle)
{
    std::set<std::int64_t> pids;
    for (const std::int64_t pid : macos::Workspace::openedProcesses(bundle))
        pids.insert(pid);
    const QString identifier = macos::bundleInfoText(bundle, QStringLiteral("CFBundleIdentifier"));
    QDBusConnection bus = macos::DistributedNotificationCenter::defaultBus();
    if (!identifier.isEmpty() && bus.isConnected() && bus.interface()) {
        const QDBusReply<uint> owner = bus.interface()->servicePid(identifier);
        if (owner.isValid() && owner.value() > 0)
            pids.insert(std::int64_t(owner.value()));
    }
    return pids;
}

// Asks every other process of this session that runs application's program, and that chosen
// lets through, to quit (SIGTERM); a process whose executable cannot be read is skipped, not the
// end of the walk. Failures are logged under routine.
void terminateRunning(const quitlist::Application &application, const char *routine,
    const std::function<bool(std::int64_t pid)> &chosen)
{
    const std::int64_t ownPid = QCoreApplication::applicationPid();
    macos::ProcessMBS process;
    for (bool more = process.GetFirstProcess(); more; more = process.GetNextProcess()) {
        if (process.ProcessID() == ownPid || !chosen(process.ProcessID()))
            continue;
        const fw::FolderItem exe = process.Path();
        // Another session's instance (the same user logged in on another display) is that
        // session's to end.
        if (exe.isNull() || !application.owns(exe.NativePath()) || !process.InThisSession())
            continue;
        const int err = process.Terminate();
        if (err != 0 && err != ESRCH)
            GlobalMod::DebugPrint(fw::failureLine(routine, err,
                QStringLiteral("Cannot ask process %1 to quit").arg(process.ProcessID())));
    }
}

// Asks this session's instance of the helper to quit (SIGTERM).
void quitSessionInstance(const fw::FolderItem &bundle)
{
    const quitlist::Application application = quitlist::applicationOf(bundle.NativePath());
    if (application.kind != quitlist::Application::Kind::Bundle)
        return;
    const std::set<std::int64_t> pids = sessionProcessesOf(bundle);
    if (pids.empty())
        return;
    // Only while it still runs the helper's own program: a process id is reused, and the bus
    // name could be held by any program of the user's.
    terminateRunning(application, "frmMain.QuitAppCalled", [&](std::int64_t pid) {
        return pids.count(pid) > 0;
    });
}

}  // namespace

void InstalledSoftwareFacet::findApplication(const QString &name, const QString &bundleIdentifier,
    fw::FolderItem &location, bool &exists, double &version, const char *existsLog,
    const char *locationLog)
{
    try {
        const fw::FolderItem applications = GlobalMod::state().applicationsDirectory;
        if (location.isNull() && !applications.isNull())
            location = applications.Child(name);
        exists = !location.isNull() && location.Exists();
        if (!exists) {
            location = {};
            const QString path = GetAppPath(bundleIdentifier);
            if (!path.isEmpty()) {
                const fw::FolderItem found = fw::FolderItem(path).Resolved();
                if (found.Exists()) {
                    exists = true;
                    location = found;
                }
            }
        }
        if (exists)
            version = GlobalMod::GetAppVersion(location).toDouble();
        GlobalMod::DebugPrint(QString::fromLatin1(existsLog)
            + (exists ? QStringLiteral("True") : QStringLiteral("False")));
        if (!location.isNull())
            GlobalMod::DebugPrint(QString::fromLatin1(locationLog) + location.NativePath());
    } catch (...) {
        // A failed look-up counts as an absent application.
        location = {};
        exists = false;
        version = 0.0;
    }
}

bool InstalledSoftwareFacet::OlderVoicesInstalled()
{
    const fw::FolderItem maker = fw::SpecialFolder::Library()
                                     .Child(QStringLiteral("Speech"))
                                     .Child(QStringLiteral("Vantra Software"));
    if (!maker.Exists())
        return false;
    if (maker.Child(QStringLiteral("Vocalizer Embedded Voices")).Exists()
        && !maker.Child(QStringLiteral("Cerence Voices")).Exists())
        return true;
    if (GlobalMod::strLanguage() != QLatin1String("sv"))
        return false;
    const fw::FolderItem acapela = maker.Child(QStringLiteral("Acapela Voices"));
    if (!acapela.Exists())
        return false;
    const fw::FolderItem rate
        = acapela.Child(QStringLiteral("Voices")).Child(QStringLiteral("22k"));
    return rate.Child(QStringLiteral("HQ")).Exists() && !rate.Child(QStringLiteral("NT")).Exists();
}

void InstalledSoftwareFacet::askAboutOlderVoices()
{
    frmMain &w = self();
    // The portable build keeps no store: there is no answer to remember, so it never asks.
    if (!links.settingsLoading.userPrefs)
        return;
    const QString key = QStringLiteral("LegacyVoiceCheck");
    if (links.settingsLoading.userPrefs->boolForKey(key))
        return;
    if (!askLegacyVoices)
        return;
    if (!GlobalMod::IsAdminAccount() || !GlobalMod::AmIOnline())
        return;  // asked again at the next start
    auto remember = [&] {
        links.settingsLoading.userPrefs->setBoolValue(key, true);
        links.settingsLoading.userPrefs->synchronize();
    };
    if (!OlderVoicesInstalled()) {
        remember();
        return;
    }
    fw::MessageDialog dialog;
    dialog.IconType = fw::MessageDialog::IconTypes::Question;
    dialog.ActionButton.Caption = GlobalMod::strYes();
    dialog.AlternateActionButton.Visible = true;
    dialog.AlternateActionButton.Caption = GlobalMod::strNo();
    dialog.CancelButton.Visible = true;
    dialog.CancelButton.Caption = App::strNever();
    dialog.Message
        = fw::replaceAll(App::strLegacyVoices1(), QStringLiteral("{0}"), GlobalMod::shownTitle());
    dialog.Explanation = App::strLegacyVoices2();
    const fw::MessageDialog::Button *answer
        = links.window.Visible() ? dialog.ShowModalWithin(facets::window(w)) : dialog.ShowModal();
    if (answer == &dialog.ActionButton) {
        links.voiceSelection.ManageVoices(true);
        remember();
    } else if (answer == &dialog.CancelButton) {
        remember();
    }
}

void InstalledSoftwareFacet::QuitAppCalled(const QString &name)
{
    fw::guard("frmMain.QuitAppCalled", [&] {
        if (name.isEmpty())
            return;
        const fw::FolderItem folder = GlobalMod::state().applicationsDirectory;
        if (!folder.isNull()) {
            const fw::FolderItem bundle = folder.Child(name + QStringLiteral(".app"));
            if (bundle.Exists())
                KillProcess(bundle);
        }
        const fw::FolderItem helper = helperBundle(name);
        if (!helper.isNull() && helper.Exists())
            quitSessionInstance(helper);
    });
}

void InstalledSoftwareFacet::KillProcess(const fw::FolderItem &bundle)
{
    fw::guard("frmMain.KillProcess", [&] {
        // Only what names one application: a system folder would end the user's every
        // program in it.
        const quitlist::Application application = quitlist::applicationOf(bundle.NativePath());
        if (application.kind == quitlist::Application::Kind::None) {
            GlobalMod::DebugPrint(fw::failureLine("frmMain.KillProcess", EINVAL,
                application.refusal + QStringLiteral(": nothing is asked to quit")));
            return;
        }
        terminateRunning(application, "frmMain.KillProcess", [](std::int64_t) {
            return true;
        });
    });
}

QString InstalledSoftwareFacet::GetAppPath(const QString &bundleIdentifier)
{
    return fw::guard(
        "frmMain.GetAppPath",
        [&]() -> QString {
            const fw::FolderItem folder = GlobalMod::state().applicationsDirectory;
            if (folder.isNull() || !folder.IsFolder())
                return {};
            for (int i = 0; i < folder.Count(); ++i) {
                const fw::FolderItem item = folder.ChildAt(i);
                if (!item.HasExtension(QStringLiteral("app")))
                    continue;
                if (fw::textEquals(
                        macos::bundleInfoText(item, QStringLiteral("CFBundleIdentifier")),
                        bundleIdentifier))
                    return item.NativePath();
            }
            return {};
        },
        QString());
}
