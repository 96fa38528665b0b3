// Scripts and processes: short scripts through the script host, the administrator test, and
// the process walks. Processes are matched by their executable, never by their command line,
// and only those of this session count: the same user may be logged in on another display.
#include "core/FrontApplication.h"
#include "core/GlobalMod.h"
#include "core/GlobalModScripts.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/Bundles.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/ScriptHost.h"
#include "platform/macos/UserAccount.h"
#include "platform/macos/X11Connection.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace GlobalMod {

namespace {

// Whether the process the cursor is on runs the program name stands for: its executable's
// path (when name is a path), its file name, or the name of the bundle it lies in.
bool runsProgram(const macos::ProcessMBS &process, const QString &name)
{
    const fw::FolderItem exe = process.Path();
    if (exe.isNull())
        return false;
    const fw::FolderItem bundle = macos::bundleOfExecutable(exe.NativePath());
    if (name.startsWith(QLatin1Char('/'))) {
        const QString path = fw::FolderItem(name).NativePath();
        return exe.NativePath() == path || (!bundle.isNull() && bundle.NativePath() == path);
    }
    return fw::textEquals(process.Name(), name)
        || (!bundle.isNull() && fw::textEquals(bundle.Name(), name));
}

}  // namespace

QString RunApplescript(QStringList &lines)
{
    bool ran = false;
    return RunApplescript(lines, ran);
}

QString RunApplescript(QStringList &lines, bool &ran)
{
    ran = false;
    return fw::guard(
        "GlobalMod.RunApplescript",
        [&] {
            lines.insert(0, QStringLiteral("property strtext : \"\""));
            macos::NSAppleScriptMBS script(lines);
            fw::Dictionary errors;
            if (!script.compile(errors)) {
                // Without a message the look-up raises, and the guard reports the failure.
                const QString message
                    = errors.Value(QLatin1String(macos::NSAppleScriptErrorMessage)).toString();
                DebugPrint(QStringLiteral("GlobalMod.RunApplescript Error: ") + message);
                return QString();
            }
            fw::Dictionary failure;
            script.execute(&failure);
            ran = failure.KeyCount() == 0;
            return script.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue();
        },
        QString());
}

bool IsAdminAccount()
{
    return fw::guard(
        "GlobalMod.IsAdminAccount",
        [] {
            return macos::isAdministrator(macos::currentUserGroups());
        },
        false);
}

void KillProcessUsingShell(const QString &name)
{
    fw::guard("GlobalMod.KillProcessUsingShell", [&] {
        if (name.isEmpty())
            return;
        const std::int64_t self = std::int64_t(::getpid());
        macos::ProcessMBS process;
        for (bool more = process.GetFirstProcess(); more; more = process.GetNextProcess()) {
            if (process.ProcessID() == self || !runsProgram(process, name))
                continue;
            // Another user's process runs the same program, or another session's of the
            // user's: it is not ours to end.
            if (process.UserID() != std::int64_t(macos::currentUserID())
                || !process.InThisSession())
                continue;
            const int err = process.Terminate();
            if (err != 0 && err != ESRCH) {
                DebugPrint(fw::failureLine("GlobalMod.KillProcessUsingShell", err,
                    QStringLiteral("Cannot end process %1 (%2): %3")
                        .arg(process.ProcessID())
                        .arg(process.Name(), QString::fromUtf8(std::strerror(err)))));
            }
        }
    });
}

bool IsProcessIDRunning(const QString &bundleIdentifier)
{
    return fw::guard(
        "GlobalMod.IsProcessIDRunning",
        [&] {
            // Word is the office's Writer here: the office connection knows whether it runs,
            // and a walk of the processes (at every pick in the Check window) would not.
            if (const std::optional<bool> standIn
                = macos::standInApplicationRunning(bundleIdentifier))
                return *standIn;
            macos::ProcessMBS process;
            for (bool more = process.GetFirstProcess(); more; more = process.GetNextProcess()) {
                if (fw::textEquals(process.BundleID(), bundleIdentifier))
                    return true;
            }
            return false;
        },
        false);
}

bool IsAppRunning(const fw::FolderItem &applicationFolder)
{
    return fw::guard(
        "GlobalMod.IsAppRunning",
        [&] {
            const QString wanted = applicationFolder.NativePath();
            macos::ProcessMBS process;
            for (bool more = process.GetFirstProcess(); more; more = process.GetNextProcess()) {
                // A process whose executable cannot be read (another user's, a kernel
                // thread) tells nothing; the walk goes on past it.
                const fw::FolderItem exe = process.Path();
                if (exe.isNull())
                    continue;
                const fw::FolderItem bundle = macos::bundleOfExecutable(exe.NativePath());
                // Only this session's: another display's instance cannot be brought forward.
                if (!bundle.isNull() && fw::textEquals(bundle.NativePath(), wanted)
                    && process.InThisSession())
                    return true;
            }
            return false;
        },
        false);
}

namespace {
// The program runs on a desktop whose window manager knows the other programs' windows.
bool desktopDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}
}  // namespace

bool FrontApplicationIs(const QString &name)
{
    return fw::guard(
        "GlobalMod.FrontApplicationIs",
        [&] {
            if (name.isEmpty())
                return false;
            macos::ProcessMBS front;
            if (front.GetFrontProcess() && fw::textEquals(front.Name(), name))
                return true;
            // Another program's window: named as the front-application tracking names it.
            return desktopDisplay() && fw::textEquals(macos::x11ActiveApplicationName(), name);
        },
        false);
}

bool NamesThisProgram(const QString &name)
{
    const QString &title = state().appTitle;
    return !title.isEmpty() && (name == title || name == title + QStringLiteral(".debug"));
}

QString UsersApplicationName()
{
    const ModuleState &g = state();
    return NamesThisProgram(g.currentApplicationName) ? g.currentApplicationNameNotOurselves
                                                      : g.currentApplicationName;
}

bool KeyboardIsWith(const QString &name)
{
    return fw::guard(
        "GlobalMod.KeyboardIsWith",
        [&] {
            if (!FrontApplicationIs(name))
                return false;
            if (!desktopDisplay())
                return true;
            return fw::textEquals(macos::x11KeyboardFocusApplicationName(), name);
        },
        false);
}

void ActivateApplication(const QString &name)
{
    fw::guard("GlobalMod.ActivateApplication", [&] {
        if (desktopDisplay() && macos::x11ActivateApplication(name))
            return;
        BringProcessWithNameToFront(name);
    });
}

void BringProcessWithNameToFront(const QString &name)
{
    fw::guard("GlobalMod.BringProcessWithNameToFront", [&] {
        if (FrontApplicationIs(name))
            return;
        // Another program is brought forward by the window manager, which knows its windows.
        if (desktopDisplay() && macos::x11ActivateApplication(name))
            return;
        // The user's own process of this session: another user's, or the same program on
        // another display, would come forward where this user does not see it.
        macos::ProcessMBS process;
        for (bool more = process.GetFirstProcess(); more; more = process.GetNextProcess()) {
            if (fw::textEquals(process.Name(), name)
                && process.UserID() == std::int64_t(macos::currentUserID())
                && process.InThisSession()) {
                process.SetFrontProcessWithOptions(0);
                return;
            }
        }
    });
}

void GiveOurselvesFocus()
{
    // Our own process, not the first one that carries our name: a second instance (a
    // relaunch, another user's session) must not be raised in our place.
    fw::guard("GlobalMod.GiveOurselvesFocus", [] {
        const std::int64_t self = std::int64_t(::getpid());
        macos::ProcessMBS front;
        if (front.GetFrontProcess() && front.ProcessID() == self)
            return;
        macos::ProcessMBS process;
        for (bool more = process.GetFirstProcess(); more; more = process.GetNextProcess()) {
            if (process.ProcessID() == self) {
                process.SetFrontProcessWithOptions(0);
                return;
            }
        }
    });
}

QString GetAppVersion(const fw::FolderItem &applicationFolder)
{
    const QString none = QStringLiteral("0.0");
    return fw::guard(
        "GlobalMod.GetAppVersion",
        [&] {
            if (applicationFolder.isNull() || !applicationFolder.Exists())
                return none;
            QString version = macos::bundleInfoText(
                applicationFolder, QStringLiteral("CFBundleShortVersionString"));
            if (version.isEmpty())
                return none;
            version.remove(QLatin1Char('\r'));
            version.remove(QLatin1Char('\n'));
            return version;
        },
        none);
}

}  // namespace GlobalMod
