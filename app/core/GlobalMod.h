// The program's general module: the log sink, the program's identity and shared values, and
// the helpers that reach the operating system (scripts, processes, files, screens, the
// network, the updater, the manual, the About window). Its values live in one record that
// tests reset. Every routine runs on the main thread and guards itself: a failure is logged
// as "GlobalMod.<routine> Error (<number>): <message>" and gives the routine's neutral result.
#pragma once

#include "platform/framework/Color.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Screens.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace fw {
class DesktopListBox;
class DesktopMenuBar;
class DesktopWindow;
}  // namespace fw

namespace GlobalMod {

// A preferences domain as the user defaults offer it, one value by key: read gives an invalid
// QVariant for a key that is not there; a dictionary travels as a QVariantMap.
struct DefaultsDomain
{
    std::function<QVariant(const QString &key)> read;
    std::function<void(const QString &key, const QVariant &value)> write;
    explicit operator bool() const { return read && write; }
};

// The module's values, with the defaults they have before anything sets them.
struct ModuleState
{
    fw::FolderItem appFolder;  // the folder that holds the program's bundle
    fw::FolderItem applicationsDirectory;  // where applications are installed
    QString appID;  // the main bundle's identifier
    QString appName = QStringLiteral("Lectavo.app");  // the bundle folder's name
    QString appTitle = QStringLiteral("Lectavo");  // the running program's name
    QString appWindowTitle = QStringLiteral("Lectavo DEBUG");
    QString appLanguage;  // the code of the active language profile
    int currentVantraAppName = 0;  // which of the maker's programs runs
    bool canUseGA = false;  // the user's consent to anonymous usage statistics
    QString aboutTitle;
    QString aboutCopyright;
    QString currentApplicationName;
    QString lastApplicationName;
    QString currentApplicationNameNotOurselves;
    fw::Color rowColourEven;  // black until QueryRowColours
    fw::Color rowColourOdd;
    QString sharedSettingsFileName;
    fw::FolderItem groupContainersDirectory;

    // The application's user defaults and the maker-wide shared preferences, installed by
    // the preferences store. Without one, nothing is read and writes are dropped.
    DefaultsDomain userDefaults;
    DefaultsDomain sharedDefaults;

    // The online test's last answer and when it was made (fw::nowMs), kept briefly.
    std::optional<bool> onlineAnswer;
    std::int64_t onlineAnswerAtMs = 0;

    // Tests: removes one item for DeleteEntireFolder in place of FolderItem::Remove, so that
    // a removal can be made to fail (the tests run as the superuser, whom no lock stops).
    std::function<void(const fw::FolderItem &item)> removeHook;
};

ModuleState &state();
// Every value back to its default, and the log window closed (tests).
void resetState();

// ---- The log ----

// The program's one sink for diagnostic lines. A final build keeps only failure lines (those
// that contain " Error (", letter case ignored): each is sent as the usage event "Exception",
// then written to the system log. Other stages write every line to the system log and to the
// log window. A line logged while another is being logged goes to the system log only, so a
// failure inside the log's own path cannot feed itself. Any thread (other threads' lines are
// passed to the main thread); never throws.
void DebugPrint(const QString &message) noexcept;

// ---- Identity ----

// The program's menu bar, which every window shows: the one an open window has; nullptr
// while none has one.
fw::DesktopMenuBar *programMenuBar();

// What the program's executable path and running name say about it.
struct ProgramIdentity
{
    fw::FolderItem appFolder;  // the folder that holds the bundle
    QString appName;  // the bundle folder's name
    QString appTitle;  // the running name without ".debug"
};
// The bundle is the folder three levels above the executable in a bundle layout
// (<name>.app/Contents/MacOS/<exe>), otherwise the program's tree (<tree>/bin/<exe>).
// Raises fw::Error (EINVAL) for a path that lies in neither.
ProgramIdentity identityOf(const QString &executablePath, const QString &runningName);

// The name the user knows the program by, wherever it is shown (window titles, the menus, the
// tray, the docking hint, the About window): its edition's, Pomerel in the Swedish-market
// edition, else appTitle. appTitle stays the running process's own name, by which the program
// knows itself among the running processes.
QString shownTitle();

// Fills the identity values from the running process, in order: appFolder,
// applicationsDirectory, the row colours, appID, appName, appTitle. A failure stops there.
void AppStartup();

// ---- Scripts and processes ----

// Runs lines as one script and returns the final value of its property strtext ("" when it
// sets none or after a failure). The line declaring strtext is inserted at the start of
// lines, so the caller's list grows by one line each call. A script that does not compile is
// logged as the note "GlobalMod.RunApplescript Error: " and the host's message.
QString RunApplescript(QStringList &lines);
// Whether the user administers the computer (superuser, or the group admin, sudo or wheel).
bool IsAdminAccount();
// Ends (SIGTERM) every process of the user whose executable is name, or lies in a bundle of
// that name, or is that path; never another user's process, never this program.
void KillProcessUsingShell(const QString &name);
// Whether a running process has that bundle identifier (letter case ignored).
bool IsProcessIDRunning(const QString &bundleIdentifier);
// Whether a running process was started from that application bundle.
bool IsAppRunning(const fw::FolderItem &applicationFolder);
// Brings the first process of that name to the front, unless the front process has it.
void BringProcessWithNameToFront(const QString &name);
// Brings this program to the front.
void GiveOurselvesFocus();
// The short version of an installed application ("16.78"), "0.0" when it cannot be read.
QString GetAppVersion(const fw::FolderItem &applicationFolder);

// ---- Files ----

// Removes the item for good (permanent) or into the Trash. A missing item does nothing. A
// permanent removal refuses "/", the home folder, the data folder and the folders above them.
void DeleteUsingShell(const fw::FolderItem &item, bool permanent);
// Names the maker-wide shared preferences "com.vantrasoftware.Shared" at its first call and
// carries the old shared file's values over once (analytics/AnalyticsConsent.cpp).
void SetupSharedSettingsFile();
// Moves the item to the Trash; whether it is there now.
bool MoveToTrash(const fw::FolderItem &item);
// The IANA name of the text encoding found in the file's bytes; the system's default
// ("UTF-8") for a file that does not exist; nullopt when nothing known was detected.
std::optional<QString> GetEncodingFromFile(const fw::FolderItem &file);
// A new random identifier: 36 characters, lower-case hex digits in 8-4-4-4-12 groups.
QString GetGUID();
// The position of the last occurrence of find in text (UTF-16 units from 0); minus the
// length of find when it does not occur; -1 after a failure.
std::int64_t LastIndexOf(const QString &text, const QString &find);

// The main window's folder routines, which use none of its state; frmMain derives from this.
class FolderRoutinesFacet
{
public:
    // The deepest folder of path (folder names separated by "/") below base, made where
    // missing; nothing when base does not exist. Empty names, "." and ".." are refused, so
    // the path never leaves base.
    static fw::FolderItem CreateFolderPath(const fw::FolderItem &base, const QString &path);
    // Removes folder with everything in it; links are removed, never followed. 0 when all is
    // gone (or there was nothing), else the errno value of the first failed removal (with
    // continueOnFailure, every other item is still removed), -1 after another failure.
    static std::int64_t DeleteEntireFolder(const fw::FolderItem &folder, bool continueOnFailure);
};

// ---- Screens, text metrics and list rows ----

// The index of the display whose rectangle holds the point, edges included, the lower index
// winning; 0 when none does or there is only one display.
std::int64_t WhichScreen(std::int64_t x, std::int64_t y);
std::int64_t WhichScreenAmong(
    const std::vector<fw::DesktopDisplay> &displays, std::int64_t x, std::int64_t y);
// Text widths and the line height in points. Not guarded: failures go to the caller.
double GetStringWidth(const QString &text);
double GetStringWidth(const QString &text, const QString &fontName, float fontSize, bool bold);
double GetStringHeight();
// Paints a list cell's background in the row colour of its row, unless it is the selected row.
void PaintListboxCellColour(fw::DesktopListBox &list, fw::Graphics &g, std::int64_t row);
// Sets the row colours: white and light grey, then the system's pair when it gives exactly two.
void QueryRowColours();
// The program's icon, size points square with 1x and 2x bitmaps; a null picture after a failure.
fw::Picture GetAppIcon(std::int64_t size);

// ---- Network ----

// The hosts the online test asks, in order: the maker's download server, then a host of
// another firm.
QStringList onlineTestHosts();
// Whether a network request may be tried now: either host reachable. The answer is kept for
// onlineAnswerMs; a host whose name is still being looked up counts as unreachable for now.
inline constexpr std::int64_t onlineAnswerMs = 10'000;
bool AmIOnline();
// The names of the flag word's known bits, each followed by ", " and a carriage return, then
// the word in decimal.
QString Flags(std::int64_t flags);

// ---- Updates and the manual ----

// The weekly update check: at most once a week, for an administrator who is online, starts
// the updater silently; the date of the check is stored under "LastUpdateCheck".
void CheckForUpdates();
// Starts the updater, silently ("-silent") or as the user would open it. A missing updater
// does nothing; one that others could have changed is refused and logged.
void ShowUpdates(bool silent);
// Opens the manual: the maker's page when online, the built-in help otherwise; then reports
// the usage event "HelpOpened".
void ShowHelp(const QString &productCode);
// The manual page's address; every query value percent-encoded.
QString ManualAddress(const QString &productCode, const QString &languageCode, int majorVersion);
// Whether the program at executable may be run by this program: it and every folder from
// it up to top (inclusive) are owned by the superuser or the user, writable by no one else,
// and no link. Raises fw::Error (EPERM) naming the first item that fails.
void requireTrustedProgram(const fw::FolderItem &executable, const fw::FolderItem &top);
// The updater's bundle: "Vantra Software/Rizzet.app" in the shared Application Support.
fw::FolderItem updaterBundle();

// ---- About ----

// The application's version numbers and copyright text (the build's settings).
inline constexpr int majorVersion = LECTAVO_VERSION_MAJOR;
inline constexpr int minorVersion = LECTAVO_VERSION_MINOR;
inline constexpr int bugVersion = LECTAVO_VERSION_BUG;
QString copyrightText();
// The copyright text carried forward to year: a range ending in 2024 ends in year, a single
// 2024 becomes 2024-year; unchanged in 2024.
QString RollCopyright(const QString &copyright, int year);
// The address of the maker's privacy policy.
QString privacyPolicyAddress();
// Shows the About window modally, in front of parent or of the whole program, with extra
// as a second title line when not empty. Returns once the window has closed.
void ShowAbout(const QString &extra, fw::DesktopWindow *parent);

}  // namespace GlobalMod
