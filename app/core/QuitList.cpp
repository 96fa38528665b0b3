// Telling which application a quit-list entry names. Every path is taken with its links
// followed before it is compared, so a link cannot make a system folder look like an
// application's own ("Tools.app" pointing at /usr/bin is /usr/bin).
#include "core/QuitList.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <filesystem>
#include <system_error>

namespace quitlist {

namespace {

namespace fs = std::filesystem;

// Folders of the system, not of one application: nothing at or below them is an application's
// own folder. The program folders first, then the system's own files.
constexpr const char *kSystemFolders[] = { "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32",
    "/usr/bin", "/usr/sbin", "/usr/lib", "/usr/lib32", "/usr/lib64", "/usr/libx32", "/usr/libexec",
    "/usr/games", "/usr/local/bin", "/usr/local/sbin", "/usr/local/lib", "/usr/local/libexec",
    "/usr/local/games", "/snap/bin", "/etc", "/proc", "/sys", "/dev", "/run", "/boot" };
// The user's own program folders, below the home folder.
constexpr const char *kUserProgramFolders[] = { "bin", ".local/bin", ".local/lib" };
// Folders where applications are installed or keep their files, one folder each: a child can be
// an application's own folder, the folder itself never is.
constexpr const char *kApplicationRoots[]
    = { "/opt", "/snap", "/usr/share", "/usr/local/share", "/usr/src", "/var", "/var/lib",
          "/var/opt", "/home", "/media", "/mnt", "/srv", "/tmp", "/Applications" };
// The same below the home folder.
constexpr const char *kUserApplicationRoots[] = { "Applications", ".local/share" };

// Programs that run another program given in their arguments (shells, interpreters, launchers):
// many applications share them, so ending their processes would end other applications.
// Compared by file name without a version at its end ("python3.11" is "python").
constexpr const char *kLaunchers[] = { "sh", "bash", "dash", "zsh", "ksh", "mksh", "csh", "tcsh",
    "fish", "busybox", "env", "python", "perl", "ruby", "node", "nodejs", "java", "gjs", "php",
    "lua", "tclsh", "wish", "mono", "dotnet", "electron", "wine", "flatpak", "snap", "xdg-open",
    "gio", "gtk-launch", "exo-open", "kioclient", "sudo", "pkexec", "nice", "nohup", "setsid",
    "bwrap", "firejail", "dbus-launch", "dbus-run-session", "systemd-run" };

constexpr qint64 kMaxDesktopEntryBytes = 1 << 20;  // real ones are a few kilobytes

// The path with every link followed, or "" when it leads nowhere.
QString canonical(const QString &path)
{
    std::error_code ec;
    const fs::path p = fs::canonical(fs::path(QFile::encodeName(path).toStdString()), ec);
    return ec ? QString() : QFile::decodeName(QByteArray::fromStdString(p.native()));
}

// The path and, when it exists, the path with its links followed (on a merged /usr, /bin is
// /usr/bin).
QStringList bothForms(const QString &path)
{
    QStringList forms { QDir::cleanPath(path) };
    const QString followed = canonical(path);
    if (!followed.isEmpty() && followed != forms.first())
        forms.append(followed);
    return forms;
}

bool atOrBelow(const QString &path, const QString &folder)
{
    if (path == folder)
        return true;
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

QString nameOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

QStringList systemFolders()
{
    QStringList out;
    for (const char *folder : kSystemFolders)
        out += bothForms(QString::fromLatin1(folder));
    return out;
}

QStringList userProgramFolders()
{
    QStringList out;
    const QString home = QDir::homePath();
    for (const char *folder : kUserProgramFolders)
        out += bothForms(home + QLatin1Char('/') + QString::fromLatin1(folder));
    for (const QString &folder :
        QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (folder.startsWith(QLatin1Char('/')))
            out += bothForms(folder);
    }
    return out;
}

// Why folder cannot be an application's own folder, or "" when it can.
QString systemFolderRefusal(const QString &folder)
{
    const QString name = nameOf(folder);
    const QStringList programs = systemFolders() + userProgramFolders();
    for (const QString &system : programs) {
        if (atOrBelow(folder, system))
            return QStringLiteral("“%1” is a system folder, not an application's own").arg(name);
    }
    QStringList held = programs;
    held += bothForms(QDir::homePath());
    for (const QString &system : held) {
        if (atOrBelow(system, folder))
            return QStringLiteral("“%1” holds system folders, not one application").arg(name);
    }
    QStringList roots;
    for (const char *root : kApplicationRoots)
        roots += bothForms(QString::fromLatin1(root));
    for (const char *root : kUserApplicationRoots)
        roots += bothForms(QDir::homePath() + QLatin1Char('/') + QString::fromLatin1(root));
    if (roots.contains(folder))
        return QStringLiteral("“%1” is where applications are installed, not one application")
            .arg(name);
    return {};
}

// Whether the folder holds a program at its top or in its bin folder.
bool holdsProgram(const QString &folder)
{
    for (const QString &place : { folder, QString(folder + QStringLiteral("/bin")) }) {
        if (!QDir(place).entryList(QDir::Files | QDir::Executable | QDir::Hidden).isEmpty())
            return true;
    }
    return false;
}

// The name without a version at its end: "python3.11" is "python", "wine64" is "wine".
QString withoutVersion(QString name)
{
    while (!name.isEmpty() && (name.back().isDigit() || name.back() == QLatin1Char('.')))
        name.chop(1);
    return name;
}

bool isLauncher(const QString &programPath, const QString &asNamed)
{
    for (const QString &name : { nameOf(programPath), nameOf(asNamed) }) {
        const QString bare = withoutVersion(name);
        for (const char *launcher : kLaunchers) {
            if (bare == QLatin1String(launcher))
                return true;
        }
    }
    // The system's own list of shells, which may name shells the table does not.
    QFile shells(QStringLiteral("/etc/shells"));
    if (shells.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : shells.read(kMaxDesktopEntryBytes).split('\n')) {
            const QString shell = QString::fromLocal8Bit(line.trimmed());
            if (shell.startsWith(QLatin1Char('/')) && canonical(shell) == programPath)
                return true;
        }
    }
    return false;
}

// The value of a desktop entry's text with its escapes (\s, \n, \t, \r, \\) read.
QString unescapedValue(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else
            out += QStringLiteral("\\") + next;  // an escape of the command's own quoting
    }
    return out;
}

// The words of a desktop entry's command: separated by spaces, a word in double quotes may
// hold spaces and escapes ", `, $ and \ with a backslash. Empty when the quotes do not close.
QStringList commandWords(const QString &command, bool &ok)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < command.size()
                && QStringLiteral("\"`$\\").contains(command.at(i + 1))) {
                word += command.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            if (c == QLatin1Char('"'))
                quoted = true;
            else
                word += c;
            inWord = true;
        }
    }
    ok = !quoted;
    if (inWord)
        words.append(word);
    return ok ? words : QStringList();
}

// The program file a command's word names (a path, or a name looked up in PATH), links
// followed; "" when there is none.
QString programFile(const QString &word)
{
    QString path;
    if (word.startsWith(QLatin1Char('/')))
        path = word;
    else if (!word.contains(QLatin1Char('/')))
        path = QStandardPaths::findExecutable(word);
    if (path.isEmpty())
        return {};
    const QString file = canonical(path);
    const QFileInfo info(file);
    return !file.isEmpty() && info.isFile() && info.isExecutable() ? file : QString();
}

Application refused(const QString &why)
{
    Application app;
    app.refusal = why;
    return app;
}

Application desktopEntryApplication(const QString &file)
{
    const QString name = nameOf(file);
    QFile entry(file);
    if (QFileInfo(file).size() > kMaxDesktopEntryBytes || !entry.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("The desktop entry “%1” cannot be read").arg(name));
    // The keys of the group "Desktop Entry", which comes first.
    QString type;
    QString exec;
    bool inGroup = false;
    for (const QByteArray &raw : entry.read(kMaxDesktopEntryBytes).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (inGroup)
                break;
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Type"))
            type = value;
        else if (key == QLatin1String("Exec"))
            exec = value;
    }
    if (type != QLatin1String("Application") || exec.isEmpty())
        return refused(QStringLiteral("“%1” is no desktop entry of an application").arg(name));

    bool ok = false;
    QStringList words = commandWords(unescapedValue(exec), ok);
    const QString unusable
        = QStringLiteral("The command of “%1” names no program of its own, whose processes could "
                         "be told apart")
              .arg(name);
    if (!ok || words.isEmpty())
        return refused(unusable);
    QString program = programFile(words.first());
    // "env NAME=value… program": the program is the one env starts.
    if (!program.isEmpty() && nameOf(program) == QLatin1String("env")) {
        words.removeFirst();
        while (!words.isEmpty() && words.first().contains(QLatin1Char('='))
            && !words.first().startsWith(QLatin1Char('-')))
            words.removeFirst();
        if (words.isEmpty() || words.first().startsWith(QLatin1Char('-')))
            return refused(unusable);
        program = programFile(words.first());
    }
    if (program.isEmpty())
        return refused(QStringLiteral("The program of “%1” cannot be found").arg(name));
    if (isLauncher(program, words.first()))
        return refused(unusable);
    QFile programText(program);
    if (programText.open(QIODevice::ReadOnly) && programText.read(2) == "#!")
        return refused(unusable);  // its processes run the script's interpreter

    Application app;
    app.kind = Application::Kind::Program;
    app.path = program;
    return app;
}

}  // namespace

bool Application::owns(const QString &executable) const
{
    switch (kind) {
    case Kind::None:
        return false;
    case Kind::Program:
        return executable == path;
    case Kind::Bundle:
    case Kind::InstalledFolder:
        return executable.startsWith(path + QLatin1Char('/'));
    }
    return false;
}

Application applicationOf(const QString &entry)
{
    if (!entry.startsWith(QLatin1Char('/')))
        return refused(QStringLiteral("The entry is no path of an application"));
    const QString path = canonical(entry);
    if (path.isEmpty())
        return refused(QStringLiteral("“%1” cannot be found").arg(nameOf(entry)));
    std::error_code ec;
    const fs::file_type type
        = fs::status(fs::path(QFile::encodeName(path).toStdString()), ec).type();
    if (type == fs::file_type::directory) {
        Application app;
        app.path = path;
        if (path.endsWith(QStringLiteral(".app"), Qt::CaseInsensitive)) {
            app.kind = Application::Kind::Bundle;
            return app;
        }
        const QString refusal = systemFolderRefusal(path);
        if (!refusal.isEmpty())
            return refused(refusal);
        if (!holdsProgram(path)) {
            return refused(QStringLiteral("The folder “%1” holds no program of an application")
                               .arg(nameOf(path)));
        }
        app.kind = Application::Kind::InstalledFolder;
        return app;
    }
    if (type == fs::file_type::regular && path.endsWith(QStringLiteral(".desktop")))
        return desktopEntryApplication(path);
    // A program of its own, as the editor takes one; a shell, an interpreter, a launcher or a
    // script runs other programs, whose processes are not this entry's.
    const QFileInfo info(path);
    if (type == fs::file_type::regular && info.isExecutable()) {
        if (isLauncher(path, entry))
            return refused(QStringLiteral("“%1” starts other programs").arg(nameOf(entry)));
        QFile programText(path);
        if (programText.open(QIODevice::ReadOnly) && programText.read(2) == "#!")
            return refused(QStringLiteral("“%1” is a script: its processes run its interpreter")
                               .arg(nameOf(entry)));
        Application app;
        app.kind = Application::Kind::Program;
        app.path = path;
        return app;
    }
    return refused(QStringLiteral("“%1” is no application").arg(nameOf(path)));
}

}  // namespace quitlist
