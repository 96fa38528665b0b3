// Finding the desktop's own applications for the first Extras list. A desktop entry's id is its
// path below an "applications" folder with "/" made "-"; the first folder in the search order
// that holds an id decides what it is, so a user's own copy (or a hidden one) stands for the
// system's.
#include "extras/ExtrasDefaults.h"

#include "extras/ExtrasLaunch.h"
#include "platform/framework/FolderItem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QVariantMap>

#include <algorithm>
#include <optional>
#include <vector>

namespace extras {

namespace {

// What the list is to hold, in menu order: the type whose default application the user has
// chosen (none for the calculator, which opens nothing), else the category of the desktop's
// menus.
struct Role
{
    const char *mimeTypes[2];
    const char *category;
    bool calculator;
};
constexpr Role kRoles[] = {
    { { "application/vnd.oasis.opendocument.text", nullptr }, "WordProcessor", false },
    { { "x-scheme-handler/https", "x-scheme-handler/http" }, "WebBrowser", false },
    { { "inode/directory", nullptr }, "FileManager", false },
    { { nullptr, nullptr }, "Calculator", true },
};

struct Application
{
    QString id;
    QString file;
    DesktopEntry entry;
};

QString homeFolder(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

QStringList folderList(const char *variable, const QString &fallback)
{
    QString value = qEnvironmentVariable(variable);
    if (value.trimmed().isEmpty())
        value = fallback;
    QStringList out;
    for (const QString &folder : value.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative folders are no part of the search (the base directory rules).
        if (QDir::isAbsolutePath(folder))
            out.append(QDir::cleanPath(folder));
    }
    return out;
}

// Every application entry of the folders, each id once, in the search order (within a folder
// by id, so that the choice among equals never depends on the file system's order).
std::vector<Application> installedApplications(const DesktopFolders &folders)
{
    std::vector<Application> out;
    QSet<QString> seen;
    for (const QString &data : folders.data) {
        const QString base = data + QStringLiteral("/applications");
        std::vector<std::pair<QString, QString>> found;  // id, file
        QDirIterator it(base, { QStringLiteral("*.desktop") }, QDir::Files | QDir::Readable,
            QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString file = it.next();
            QString id = QDir(base).relativeFilePath(file);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            found.emplace_back(id, file);
        }
        std::sort(found.begin(), found.end());
        for (const auto &[id, file] : found) {
            if (seen.contains(id))
                continue;
            seen.insert(id);
            // A hidden entry counts as removed, and so does the system's entry of its id.
            std::optional<DesktopEntry> entry = readDesktopEntry(file);
            if (entry && entry->type == QLatin1String("Application") && !entry->hidden)
                out.push_back({ id, file, *entry });
        }
    }
    return out;
}

bool shownOnThisDesktop(const DesktopEntry &entry, const QStringList &desktops)
{
    auto named = [&](const QStringList &list) {
        for (const QString &d : list) {
            if (desktops.contains(d.toLower()))
                return true;
        }
        return false;
    };
    if (!entry.onlyShowIn.isEmpty() && !named(entry.onlyShowIn))
        return false;
    return !named(entry.notShowIn);
}

bool canStart(const Application &app)
{
    QString refusal;
    return launchFor(fw::FolderItem(app.file), refusal).has_value();
}

// The mimeapps.list files in the order they count: the user's configuration, the system's,
// then the applications folders; each desktop's own file before the common one.
QStringList mimeappsFiles(const DesktopFolders &folders)
{
    QStringList bases = folders.config;
    for (const QString &data : folders.data)
        bases.append(data + QStringLiteral("/applications"));
    QStringList out;
    for (const QString &base : bases) {
        for (const QString &desktop : folders.desktops)
            out.append(base + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
        out.append(base + QStringLiteral("/mimeapps.list"));
    }
    return out;
}

// The ids the files name as the default applications of mimeType, in the order they count.
QStringList defaultIds(const QStringList &files, const QString &mimeType)
{
    QStringList ids;
    for (const QString &path : files) {
        QFile file(path);
        // A mimeapps.list is a small text file; a large one is none of the desktop's.
        if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
            continue;
        bool inDefaults = false;
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                inDefaults = line == QLatin1String("[Default Applications]");
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (!inDefaults || eq <= 0 || line.left(eq).trimmed() != mimeType)
                continue;
            for (const QString &id : line.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                ids.append(id.trimmed());
        }
    }
    return ids;
}

const Application *byId(const std::vector<Application> &apps, const QString &id)
{
    for (const Application &app : apps) {
        if (app.id == id)
            return &app;
    }
    return nullptr;
}

// The application for the role: the first default the user's files name that is installed and
// can start (the user chose it, so it counts even where the menus leave it out), else the first
// application of the role's category that the desktop's menus show and that can start.
const Application *applicationFor(const Role &role, const std::vector<Application> &apps,
    const DesktopFolders &folders, const QStringList &files)
{
    for (const char *mimeType : role.mimeTypes) {
        if (!mimeType)
            continue;
        for (const QString &id : defaultIds(files, QLatin1String(mimeType))) {
            const Application *app = byId(apps, id);
            if (app && canStart(*app))
                return app;
        }
    }
    for (const Application &app : apps) {
        if (app.entry.categories.contains(QLatin1String(role.category)) && !app.entry.noDisplay
            && shownOnThisDesktop(app.entry, folders.desktops) && canStart(app))
            return &app;
    }
    return nullptr;
}

}  // namespace

DesktopFolders desktopFolders()
{
    const QString home = QDir::homePath();
    DesktopFolders folders;
    folders.data
        = QStringList { homeFolder("XDG_DATA_HOME", home + QStringLiteral("/.local/share")) };
    folders.config
        = QStringList { homeFolder("XDG_CONFIG_HOME", home + QStringLiteral("/.config")) };
    if (!QStandardPaths::isTestModeEnabled()) {
        folders.data += folderList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
        folders.config += folderList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    }
    for (const QString &desktop :
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders.desktops.append(desktop.trimmed().toLower());
    return folders;
}

QVariantList defaultEntries(
    const DesktopFolders &folders, const QString &language, const QString &calculatorTitle)
{
    const std::vector<Application> apps = installedApplications(folders);
    const QStringList files = mimeappsFiles(folders);
    QVariantList out;
    QSet<QString> listed;
    for (const Role &role : kRoles) {
        const Application *app = applicationFor(role, apps, folders, files);
        if (!app || listed.contains(app->file))
            continue;
        listed.insert(app->file);
        const QString title = role.calculator
            ? calculatorTitle
            : applicationTitle(fw::FolderItem(app->file), language);
        out.append(QVariantMap {
            { QStringLiteral("url"), app->file }, { QStringLiteral("title"), title } });
    }
    return out;
}

}  // namespace extras
