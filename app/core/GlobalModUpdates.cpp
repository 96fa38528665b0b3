// The weekly update check, the updater and the online manual. The updater is a program of
// the maker installed in the shared Application Support folder; it is started only when
// nobody but the superuser or the user could have put it there or changed it.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/DateTime.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Process.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "platform/macos/Workspace.h"

#include <QDate>
#include <QUrl>
#include <QVariantMap>

#include <cerrno>
#include <sys/stat.h>

namespace GlobalMod {

namespace {

const QString lastCheckKey = QStringLiteral("LastUpdateCheck");

// The entry names must match those storedDate reads back.
QVariantMap dateEntries(const QDate &date)
{
    return { { QStringLiteral("day"), date.day() }, { QStringLiteral("month"), date.month() },
        { QStringLiteral("year"), date.year() } };
}

// The stored date with missing entries taken from today. A date that names no real day
// (31 April, month 13) is moved to the nearest one, so the check still runs weekly.
QDate storedDate(const QVariantMap &stored, const QDate &today)
{
    fw::Dictionary entries;
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        entries.setValue(it.key(), it.value());
    // An entry that is missing, or no whole number, is taken from today.
    auto entry = [&](const char *key, int fallback) {
        // The value is limited while still 64 bits wide, so a stored 5,000,000,000 becomes 999,999
        // instead of being cut to an unrelated int.
        const std::int64_t v = entries.LookupInteger(QLatin1String(key), fallback);
        return int(std::clamp<std::int64_t>(v, -999'999, 999'999));
    };
    const int year = entry("year", today.year());
    const int month = std::clamp(entry("month", today.month()), 1, 12);
    // The first of the month exists in every month, so this date tests the year alone and gives
    // the month's length for limiting the day. Qt's calendar has no year 0, so a stored 0 throws
    // here.
    const QDate first(year, month, 1);
    if (!first.isValid())
        throw fw::InvalidDateError(QStringLiteral("The last update check names no date"));
    // A stored 31 February 2025 becomes 28 February, since daysInMonth gives 28.
    const int day = std::clamp(entry("day", today.day()), 1, first.daysInMonth());
    return QDate(year, month, day);
}

// Without a defaults domain nothing is written, so the caller need not test for one.
void storeToday(const DefaultsDomain &defaults, const QDate &today)
{
    if (defaults)
        defaults.write(lastCheckKey, dateEntries(today));
}

// Throws unless the item is no link, belongs to the superuser or the current user, and is writable
// by its owner alone. It looks at this one item; requireTrustedProgram applies it to the folders
// above.
void requireTrustedItem(const fw::FolderItem &item)
{
    struct stat st
    { };
    const QByteArray path = item.NativePath().toUtf8();
    // lstat examines a link itself, where stat would report on its target and the link test below
    // could never match.
    if (::lstat(path.constData(), &st) != 0)
        throw fw::IOError(errno, QStringLiteral("Cannot examine “%1”").arg(item.Name()));
    const auto user = macos::currentUserID();
    if (S_ISLNK(st.st_mode))
        throw fw::Error(EPERM, QStringLiteral("“%1” is a link").arg(item.Name()));
    if (st.st_uid != 0 && st.st_uid != user) {
        throw fw::Error(EPERM, QStringLiteral("“%1” belongs to another user").arg(item.Name()));
    }
    // Either write bit is enough to refuse: mode 0755 passes, 0775 fails on the group bit and 0757
    // on the bit for others.
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        throw fw::Error(
            EPERM, QStringLiteral("“%1” can be changed by other users").arg(item.Name()));
    }
}

}  // namespace

// Walks from the executable up to top, because whoever can write to a folder can replace what lies
// in it. For the silent start that is six items: the executable, MacOS, Contents, the bundle, the
// maker's folder and top. Folders above top are not examined.
void requireTrustedProgram(const fw::FolderItem &executable, const fw::FolderItem &top)
{
    for (fw::FolderItem item = executable; !item.isNull(); item = item.Parent()) {
        // The check comes before the comparison, so top itself is examined too.
        requireTrustedItem(item);
        if (item == top)
            return;
    }
    // The parents ran out without meeting top, so the program lies elsewhere and is refused even
    // though each item passed.
    throw fw::Error(
        EPERM, QStringLiteral("“%1” does not lie in “%2”").arg(executable.Name(), top.Name()));
}

// Only builds the path; whether the bundle exists is for the caller to test.
fw::FolderItem updaterBundle()
{
    return fw::SpecialFolder::SharedApplicationData()
        .Child(QStringLiteral("Vantra Software"))
        .Child(QStringLiteral("Rizzet.app"));
}

void CheckForUpdates()
{
    fw::guard("GlobalMod.CheckForUpdates", [] {
        const fw::DateTime now = fw::DateTime::Now();
        const QDate today(now.Year(), now.Month(), now.Day());
        const DefaultsDomain &defaults = state().userDefaults;
        const QVariant stored = defaults ? defaults.read(lastCheckKey) : QVariant();
        // With no stored date the last check counts as today, so a first start only begins the
        // week and checks nothing.
        QDate last = today;
        if (stored.typeId() == QMetaType::QVariantMap)
            last = storedDate(stored.toMap(), today);
        else
            storeToday(defaults, today);
        // A last check on 1 March falls due on 8 March; a start on 7 March still returns here.
        const fw::DateTime due = fw::DateTime(last.year(), last.month(), last.day()).AddDays(7);
        if (!(now > due))
            return;
        // The online test is made only for an administrator.
        if (IsAdminAccount() && AmIOnline())
            ShowUpdates(true);
        // The date is stored whether or not the updater was started, so an offline start or
        // another kind of account also waits a week for the next try. Failures inside ShowUpdates
        // stay in its own guard and do not prevent this.
        storeToday(defaults, today);
    });
}

// Does nothing when the maker's folder or the updater is missing. Otherwise it checks the program,
// starts it and asks for it to come to the front. CheckForUpdates calls it with silent set.
void ShowUpdates(bool silent)
{
    fw::guard("GlobalMod.ShowUpdates", [&] {
        const fw::FolderItem shared = fw::SpecialFolder::SharedApplicationData();
        fw::FolderItem vantra;
        try {
            vantra = shared.Child(QStringLiteral("Vantra Software"));
        } catch (const fw::Error &) {
            return;  // a folder that cannot be looked up counts as missing
        }
        if (!vantra.Exists())
            return;
        const fw::FolderItem bundle = vantra.Child(QStringLiteral("Rizzet.app"));
        if (!bundle.Exists())
            return;
        DebugPrint(QStringLiteral("Running Rizzet, silent = ")
            + (silent ? QStringLiteral("True") : QStringLiteral("False")));
        // The silent start needs the executable itself, since it passes an argument. The other
        // opens the bundle, and looks up its executable only to have it checked.
        const fw::FolderItem executable = silent
            ? fw::FolderItem(bundle.NativePath() + QStringLiteral("/Contents/MacOS/Rizzet"))
            : macos::Workspace::bundleExecutable(bundle);
        // This must stay ahead of both ways of starting: its exception leaves the lambda before
        // anything runs.
        requireTrustedProgram(executable, shared);
        std::int64_t pid = 0;
        if (silent)
            pid = fw::Process::StartDetached(
                executable.NativePath(), { QStringLiteral("-silent") });
        else
            pid = macos::Workspace::openApplication(bundle);
        macos::ProcessMBS started;
        if (started.GetFirstProcess()) {
            // GetFirstProcess already stands on an entry, so that one is compared before moving
            // on. If the new process is not in the list, nothing is brought forward.
            do {
                if (started.ProcessID() == pid) {
                    started.SetFrontProcessWithOptions(0);
                    break;
                }
            } while (started.GetNextProcess());
        }
    });
}

// Both codes are lowercased and percent-encoded, so a character such as & cannot begin a new query
// field: "A&B" becomes "a%26b", while "en-GB" becomes "en-gb".
QString ManualAddress(const QString &productCode, const QString &languageCode, int major)
{
    const QString host = macos::effectiveHost(QStringLiteral("www.vantrasoftware.com"));
    auto encoded = [](const QString &value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    return QStringLiteral("https://") + host
        + QStringLiteral("/help/help_files/manuals.php?product=") + encoded(productCode.toLower())
        + QStringLiteral("&os=linux&language=") + encoded(languageCode.toLower())
        + QStringLiteral("&version=") + QString::number(major);
}

namespace {
// No web browser opened the help: the user is told its address, which Copy puts on the
// clipboard, to open it in a browser of their own.
void tellHelpAddress(const QString &address)
{
    // It has its own guard because it is also handed to Workspace as a callback.
    fw::guard("GlobalMod.ShowHelp", [&] {
        fw::MessageDialog d;
        d.IconType = fw::MessageDialog::IconTypes::Caution;
        d.Message = strHelpNotOpened();
        d.Explanation = texts::fillPlaceholder(
            strHelpAddress(), QStringLiteral("{0}"), address, texts::Occurrences::First);
        d.ActionButton.Caption = strCopy();
        d.CancelButton.Visible = true;
        d.CancelButton.Caption = strClose();
        // ShowModal answers with the button pressed, compared by address; any other answer leaves
        // the clipboard as it was.
        if (d.ShowModal() != &d.ActionButton)
            return;
        fw::Clipboard clipboard;
        clipboard.setText(address);
        clipboard.Close();
    });
}
}  // namespace

// Online it opens the web manual for the interface language and major version, offline the help
// book. Both are given tellHelpAddress for when no browser opens.
void ShowHelp(const QString &productCode)
{
    fw::guard("GlobalMod.ShowHelp", [&] {
        if (AmIOnline()) {
            const QString address = ManualAddress(productCode, strLanguage(), majorVersion);
            try {
                macos::Workspace::openURL(address, tellHelpAddress);
            } catch (...) {
                // No browser at all: the user still gets the address.
                tellHelpAddress(address);
                // Passed on so that the outer guard still sees the failure; the usage event below
                // is then not sent.
                throw;
            }
        } else {
            macos::Workspace::openHelpBook(tellHelpAddress);
        }
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("HelpOpened"),
            QStringLiteral("Help"), QStringLiteral("NA"),
            fw::Dictionary {
                { QStringLiteral("screen"), state().currentApplicationNameNotOurselves } });
    });
}

}  // namespace GlobalMod
