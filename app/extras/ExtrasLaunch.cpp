// Opening Extras entries: web sites in the browser, desktop entries from their Exec line as an
// argument list, executables and bundles by their program file.
#include "extras/ExtrasLaunch.h"

#include "core/QuitList.h"
#include "extras/OfficeLaunch.h"
#include "platform/framework/Error.h"
#include "platform/framework/Process.h"
#include "platform/framework/Text.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>

namespace extras {

namespace {

// The list that startApplication fills instead of starting programs, or null for real starts. It
// returns a reference to the pointer so that setLaunchRecorder can change it; the list belongs to
// whoever set it.
std::vector<Launch> *&recorder()
{
    static std::vector<Launch> *r = nullptr;
    return r;
}

// The escapes of a desktop entry's string values.
QString unescapedValue(const QString &raw)
{
    // Reads from left to right in one pass, so each escape is used up once: two backslashes
    // followed by "s" give one backslash and "s", not a blank. A backslash at the very end has no
    // partner and is kept.
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const QChar n = raw.at(++i);
        switch (n.unicode()) {
        case u's':
            out += QLatin1Char(' ');
            break;
        case u'n':
            out += QLatin1Char('\n');
            break;
        case u't':
            out += QLatin1Char('\t');
            break;
        case u'r':
            out += QLatin1Char('\r');
            break;
        case u'\\':
            out += QLatin1Char('\\');
            break;
        default:
            // Not a value escape: it belongs to the Exec quoting, which reads it next.
            out += c;
            out += n;
        }
    }
    return out;
}

// A value of several strings, each ended by ";".
QStringList listValue(const QString &value)
{
    QStringList out;
    // Empty and blank items are dropped, so the usual closing ";" adds nothing: "Office; ;Viewer;"
    // gives "Office" and "Viewer".
    for (const QString &item : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!item.trimmed().isEmpty())
            out.append(item.trimmed());
    }
    return out;
}

bool isExecutableFile(const QString &path)
{
    // The test for a file matters because folders usually carry the execute permission too.
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

}  // namespace

// Sorts by the beginning only, which is enough to tell web entries from absolute paths, as those
// start with "/". Whether the address can really be opened is decided later by webAddress.
bool isWebEntry(const QString &url)
{
    return fw::textBeginsWith(url, QStringLiteral("http"))
        || fw::textBeginsWith(url, QStringLiteral("www"));
}

EntryState entryState(const QVariant &stored)
{
    // Entries come from stored settings and may have any shape, so types are checked before values
    // are used. The url must be a text that is not blank; the title may be absent, but if present
    // it must be a text.
    if (stored.typeId() != QMetaType::QVariantMap)
        return EntryState::Malformed;
    const QVariantMap entry = stored.toMap();
    const QVariant url = entry.value(QStringLiteral("url"));
    const QVariant title = entry.value(QStringLiteral("title"));
    if (url.typeId() != QMetaType::QString || url.toString().trimmed().isEmpty()
        || (title.isValid() && title.typeId() != QMetaType::QString))
        return EntryState::Malformed;
    const QString address = url.toString();
    // Web entries are not looked up on disk, and their address is not checked either: a bare
    // "http" is Usable here, though openWebsite will refuse it.
    if (isWebEntry(address))
        return EntryState::Usable;
    // A relative path names nothing that can be found; it stays as it was stored.
    const fw::FolderItem item(address);
    return !item.isNull() && item.Exists() ? EntryState::Usable : EntryState::Missing;
}

std::optional<QString> webAddress(const QString &url)
{
    QString address = url.trimmed();
    // Without a scheme the parser would take the whole text for a path and find no host, so this
    // comes before the parsing.
    if (fw::textBeginsWith(address, QStringLiteral("www")))
        address.prepend(QStringLiteral("https://"));
    const QUrl parsed(address, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || parsed.host().isEmpty())
        return std::nullopt;
    // Returns the text as the user wrote it, apart from trimming and the added scheme, not the
    // parser's own spelling of it.
    return address;
}

std::optional<DesktopEntry> readDesktopEntry(const QString &file)
{
    QFile f(file);
    // A desktop entry is a small text file; a large one is no entry of ours.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 1024 * 1024)
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    DesktopEntry entry;
    // inGroup follows the current group, while seenGroup remembers that the main one occurred at
    // all. Other groups, such as those of an entry's actions, can have their own Name and Exec,
    // which would overwrite the application's if they were read.
    bool inGroup = false;
    bool seenGroup = false;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            seenGroup = seenGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" (-1) and lines with nothing before it (0).
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Only the first "=" divides the line, so a command such as "env A=b prog" keeps its own.
        const QString value = unescapedValue(line.mid(eq + 1).trimmed());
        if (key.startsWith(QLatin1String("Name[")) && key.endsWith(QLatin1Char(']'))) {
            // "Name[" takes 5 characters and "]" one: "Name[sv]" has 8, so mid(5, 2) gives "sv".
            entry.localizedNames.insert(key.mid(5, key.size() - 6), value);
            continue;
        }
        // Keys are compared whole, so a translated "Icon[sv]" is ignored. When a key occurs twice
        // in the group, the later value stands.
        if (key == QLatin1String("Type"))
            entry.type = value;
        else if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("TryExec"))
            entry.tryExec = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if (key == QLatin1String("Path"))
            entry.path = value;
        else if (key == QLatin1String("Terminal"))
            entry.terminal = value == QLatin1String("true");
        else if (key == QLatin1String("NoDisplay"))
            entry.noDisplay = value == QLatin1String("true");
        else if (key == QLatin1String("Hidden"))
            entry.hidden = value == QLatin1String("true");
        else if (key == QLatin1String("Categories"))
            entry.categories = listValue(value);
        else if (key == QLatin1String("MimeType"))
            entry.mimeTypes = listValue(value);
        else if (key == QLatin1String("OnlyShowIn"))
            entry.onlyShowIn = listValue(value);
        else if (key == QLatin1String("NotShowIn"))
            entry.notShowIn = listValue(value);
    }
    // A file without the main group is no desktop entry. One with an empty group still returns an
    // entry with empty fields, which the callers have to check.
    if (!seenGroup)
        return std::nullopt;
    return entry;
}

QString applicationTitle(const fw::FolderItem &item, const QString &language)
{
    if (item.HasExtension(QStringLiteral("desktop")) && !item.IsFolder()) {
        if (const auto entry = readDesktopEntry(item.NativePath())) {
            // Desktop entries write "en_GB" where the program says "en-GB". The lookup goes from
            // the exact language to the bare one, here "en_GB" and then "en", then to the plain
            // Name and last to the file's name; blank names are passed over.
            QString code = language;
            code.replace(QLatin1Char('-'), QLatin1Char('_'));
            const QString bare = code.section(QLatin1Char('_'), 0, 0);
            for (const QString &key : { code, bare }) {
                const QString name = key.isEmpty() ? QString() : entry->localizedNames.value(key);
                if (!name.trimmed().isEmpty())
                    return name;
            }
            if (!entry->name.trimmed().isEmpty())
                return entry->name;
        }
    }
    return item.NameWithoutExtension();
}

std::optional<QStringList> execArguments(
    const DesktopEntry &entry, const QString &file, QString &refusal)
{
    // Splits the command without a shell. current collects the argument, and inArgument says
    // whether there is one, which an empty current cannot: a quoted "" is an argument, a second
    // blank is not. For example, prog --a="x y" %U gives "prog" and "--a=x y", as the code at the
    // end adds nothing.
    QStringList args;
    QString current;
    bool inArgument = false;
    const QString &exec = entry.exec;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == QLatin1Char('"')) {
            // A quoted argument: \" \` \$ \\ stand for the character; field codes are text.
            inArgument = true;
            ++i;
            bool closed = false;
            // The inner loop stops on the closing quote, and the outer loop's own step then moves
            // past it. Text that follows without a blank continues the same argument.
            for (; i < exec.size(); ++i) {
                const QChar q = exec.at(i);
                if (q == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                if (q == QLatin1Char('\\') && i + 1 < exec.size()) {
                    const QChar n = exec.at(i + 1);
                    if (n == QLatin1Char('"') || n == QLatin1Char('`') || n == QLatin1Char('$')
                        || n == QLatin1Char('\\')) {
                        current += n;
                        ++i;
                        continue;
                    }
                }
                // A backslash before any other character is kept along with that character.
                current += q;
            }
            if (!closed) {
                refusal = QStringLiteral("Its command has an unclosed quote");
                return std::nullopt;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                args << current;
            current.clear();
            inArgument = false;
            continue;
        }
        // A "%" that is the last character has no code after it and is taken as plain text below.
        if (c == QLatin1Char('%') && i + 1 < exec.size()) {
            const QChar code = exec.at(++i);
            // True when the code stands alone between blanks or the ends of the command. The index
            // already points at the code letter, so the next position is the one to look at.
            const bool whole = !inArgument
                && (i + 1 == exec.size() || exec.at(i + 1) == QLatin1Char(' ')
                    || exec.at(i + 1) == QLatin1Char('\t'));
            switch (code.unicode()) {
            case u'%':
                current += QLatin1Char('%');
                inArgument = true;
                break;
            case u'f':
            case u'F':
            case u'u':
            case u'U':
            case u'd':
            case u'D':
            case u'n':
            case u'N':
            case u'v':
            case u'm':
                // No files are given; an argument that was only the code goes.
                break;
            case u'i':
                // The icon becomes two arguments, which is possible only where the code is an
                // argument by itself; inside other text, or without an icon, it adds nothing.
                if (whole && !entry.icon.isEmpty()) {
                    args << QStringLiteral("--icon") << entry.icon;
                    ++i;  // the blank after it
                    current.clear();
                    inArgument = false;
                }
                break;
            case u'c':
                // Added to the current argument without being split, so a name with blanks stays
                // in one piece.
                current += entry.name;
                inArgument = true;
                break;
            case u'k':
                current += file;
                inArgument = true;
                break;
            default:
                // Only "%1" is replaced, so the first percent sign stays and the message shows the
                // code as written, such as "%x".
                refusal = QStringLiteral("Its command has the unknown field code %%1").arg(code);
                return std::nullopt;
            }
            continue;
        }
        current += c;
        inArgument = true;
    }
    // The last argument has no blank after it to end it, so it is added here.
    if (inArgument)
        args << current;
    // The first argument is the program. This check is what lets launchFor take it off the list
    // without looking.
    if (args.isEmpty() || args.front().isEmpty()) {
        refusal = QStringLiteral("It has no command");
        return std::nullopt;
    }
    return args;
}

// Works out how the item would be started but starts nothing, so it also serves as a test of
// whether it can be. refusal holds the reason, as a sentence for the user, whenever the result is
// empty. The three kinds are tried in turn: desktop entry, application bundle, plain executable.
std::optional<Launch> launchFor(const fw::FolderItem &item, QString &refusal)
{
    if (item.isNull() || !item.Exists()) {
        refusal = QStringLiteral("It is not there");
        return std::nullopt;
    }
    const QString path = item.NativePath();
    // Each path through this block returns, so a desktop entry that has the execute permission is
    // never run as a program itself further down.
    if (item.HasExtension(QStringLiteral("desktop")) && !item.IsFolder()) {
        const std::optional<DesktopEntry> entry = readDesktopEntry(path);
        if (!entry) {
            refusal = QStringLiteral("It is no desktop entry");
            return std::nullopt;
        }
        if (entry->type != QLatin1String("Application")) {
            refusal = QStringLiteral("Its desktop entry is no application");
            return std::nullopt;
        }
        if (entry->terminal) {
            refusal = QStringLiteral("It runs in a terminal");
            return std::nullopt;
        }
        if (!entry->tryExec.isEmpty()) {
            // A value with a slash is taken as a path; a bare name is searched for in the PATH
            // folders.
            const QString tryExec = entry->tryExec.contains(QLatin1Char('/'))
                ? entry->tryExec
                : QStandardPaths::findExecutable(entry->tryExec);
            if (tryExec.isEmpty() || !isExecutableFile(tryExec)) {
                refusal = QStringLiteral("Its program is not installed");
                return std::nullopt;
            }
        }
        std::optional<QStringList> args = execArguments(*entry, path, refusal);
        if (!args)
            return std::nullopt;
        const QString name = args->takeFirst();
        const QString program
            = name.contains(QLatin1Char('/')) ? name : QStandardPaths::findExecutable(name);
        // A name such as "bin/prog" contains a slash and so skips the search, but it is refused
        // here because its meaning would depend on the current folder.
        if (program.isEmpty() || !QFileInfo(program).isAbsolute() || !isExecutableFile(program)) {
            refusal = QStringLiteral("Its program is not installed");
            return std::nullopt;
        }
        return Launch { program, withOfficeListening(program, *args), entry->path };
    }
    // A bundle is a folder, so what gets started is the program inside it, with no arguments and
    // no working directory of its own.
    if (item.IsFolder() && item.HasExtension(QStringLiteral("app"))) {
        const QString program = macos::Workspace::bundleExecutable(item).NativePath();
        if (!isExecutableFile(program)) {
            refusal = QStringLiteral("Its program is not there");
            return std::nullopt;
        }
        return Launch { program, withOfficeListening(program, {}), {} };
    }
    if (isExecutableFile(path)) {
        // Made absolute, so that the start does not depend on the current folder.
        const QString program = QFileInfo(path).absoluteFilePath();
        return Launch { program, withOfficeListening(program, {}), {} };
    }
    refusal = QStringLiteral("It is no application");
    return std::nullopt;
}

void startApplication(const fw::FolderItem &item)
{
    QString refusal;
    const std::optional<Launch> launch = launchFor(item, refusal);
    if (!launch)
        throw fw::Error(
            ENOEXEC, QStringLiteral("“%1” cannot be opened: %2").arg(item.NativePath(), refusal));
    // The recorder is asked only after the launch has been worked out, so an item that cannot be
    // opened raises the same error with or without one.
    if (std::vector<Launch> *r = recorder()) {
        r->push_back(*launch);
        return;
    }
    fw::Process::StartDetached(launch->program, launch->arguments, launch->workingDirectory);
}

// Returns true once a running process of the application has been sent to the front, and false
// when there is none or the item cannot be told by its processes. It starts nothing itself. The
// first match ends the search, so further processes of the application are left alone.
bool bringRunningToFront(const fw::FolderItem &item)
{
    if (item.isNull())
        return false;
    // The processes that are this application's, as the quit list counts them: a command
    // that runs a shell, an interpreter or a launcher names no program of its own, and any
    // of the user's processes of that program would be taken for the application.
    const quitlist::Application application = quitlist::applicationOf(item.NativePath());
    if (application.kind == quitlist::Application::Kind::None)
        return false;
    const std::int64_t self = QCoreApplication::applicationPid();
    macos::ProcessMBS process;
    for (bool more = process.GetFirstProcess(); more; more = process.GetNextProcess()) {
        // The same user's program on another display (a second login) is not the one to
        // raise: this session's user would see nothing come forward.
        if (process.ProcessID() == self || process.UserID() != std::int64_t(macos::currentUserID())
            || !process.InThisSession())
            continue;
        const fw::FolderItem exe = process.Path();
        // A process whose program file is unknown cannot be matched and is passed over.
        if (exe.isNull() || !application.owns(exe.NativePath()))
            continue;
        process.SetFrontProcessWithOptions(0);
        return true;
    }
    return false;
}

void openWebsite(const QString &url)
{
    const std::optional<QString> address = webAddress(url);
    if (!address)
        throw fw::Error(EINVAL, QStringLiteral("“%1” is no web address").arg(url));
    // Opens the address from webAddress and not the stored text, which may lack its scheme.
    macos::Workspace::openURL(*address);
}

QString applicationName(const QString &url)
{
    // What lies in the user's own folders may be named after the user or their work; only
    // installed applications are reported by name.
    const QString home = QDir::homePath();
    // The slash is added before comparing, so that with the home folder /home/a a path below
    // /home/ab does not count as the user's own.
    if (home.size() > 1
        && (url == home || url.startsWith(home + QLatin1Char('/'))
            || url.startsWith(QDir::tempPath() + QLatin1Char('/'))))
        return QStringLiteral("Application");
    return fw::FolderItem(url).NameWithoutExtension();
}

fw::Picture applicationIcon(const fw::FolderItem &item)
{
    QIcon icon;
    if (item.HasExtension(QStringLiteral("desktop"))) {
        // An absolute path is loaded as a file, and anything else is looked up as a name in the
        // icon theme. If neither yields an icon, the generic one for programs is tried next.
        if (const auto entry = readDesktopEntry(item.NativePath()); entry && !entry->icon.isEmpty())
            icon = QFileInfo(entry->icon).isAbsolute() ? QIcon(entry->icon)
                                                       : QIcon::fromTheme(entry->icon);
    }
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    std::vector<QImage> images;
    for (int pixels : { 16, 32 }) {
        QImage image = icon.isNull() ? QImage() : icon.pixmap(QSize(pixels, pixels)).toImage();
        if (image.isNull()) {
            // No icon theme (a bare session): a plain square stands in.
            image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(0x80, 0x80, 0x80));
        }
        // The ratio is 1 for 16 pixels and 2 for 32, so both images measure 16 units and differ
        // only in sharpness.
        image.setDevicePixelRatio(pixels / 16.0);
        images.push_back(image);
    }
    return fw::Picture::fromRepresentations(std::move(images));
}

// Sets the list for later starts; null returns to real ones. Only the pointer is kept, so the list
// must outlive its use here.
void setLaunchRecorder(std::vector<Launch> *r)
{
    recorder() = r;
}

}  // namespace extras
