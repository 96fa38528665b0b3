// The Check window's commands: each reads the word and the user's choice from the window and
// hands them to the session, and touches nothing of the window afterwards, since the session
// may already have closed it and opened the next one.
#include "analytics/GoogleAnalyticsMod.h"
#include "checking/SpellingMod.h"
#include "checking/frmCheck.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "platform/macos/Workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace frmCheck {

namespace {

void sendSpellcheckEvent(const QString &name)
{
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(
        name, QStringLiteral("Feature"), QStringLiteral("Spellcheck"), std::nullopt);
}

}  // namespace

void Window::btnNextHp_Pressed()
{
    fw::guard("frmCheck.btnNextHp.Pressed", [&] {
        SpellingMod::MoveToNextError(true);
    });
}

void Window::btnNextSp_Pressed()
{
    // "Ignore" moves past the word like "Next"; it adds the word to no list.
    fw::guard("frmCheck.btnNextSp.Pressed", [&] {
        SpellingMod::MoveToNextError(true);
    });
}

void Window::btnChangeHp_Pressed()
{
    fw::guard("frmCheck.btnChangeHp.Pressed", [&] {
        if (lstAlternativesHp.SelectedRowText().isEmpty())
            return;
        const QString word = txtWordHp.Text();
        const QString homophone = lstAlternativesHp.SelectedRowText();
        SpellingMod::UnhighlightCurrentWord();
        SpellingMod::ChangeWord(word, homophone, SpellingMod::CheckItemTypes::Homophone);
    });
}

void Window::btnChangeDi_Pressed()
{
    fw::guard("frmCheck.btnChangeDi.Pressed", [&] {
        const QString word = txtWordDi.Text();
        const QString lookup = SpellingMod::currentselectedword;
        if (lookup == word)
            return;
        SpellingMod::UnhighlightCurrentWord();
        SpellingMod::ChangeWord(word, lookup, SpellingMod::CheckItemTypes::Meaning);
    });
}

void Window::btnChangeSp_Pressed()
{
    fw::guard("frmCheck.btnChangeSp.Pressed", [&] {
        sendSpellcheckEvent(QStringLiteral("SpellcheckReplaced"));
        const QString word = txtWordSp.Text();
        // The caption alone tells a repeated word, which the change deletes.
        const bool deletes = btnChangeSp.Caption() != App::strChange();
        SpellingMod::ChangeWord(word, deletes ? QString() : SpellingMod::currentselectedword,
            SpellingMod::CheckItemTypes::Spelling);
    });
}

void Window::btnChangeAllSp_Pressed()
{
    fw::guard("frmCheck.btnChangeAllSp.Pressed", [&] {
        sendSpellcheckEvent(QStringLiteral("SpellcheckReplaced"));
        const QString word = txtWordSp.Text();
        // The selected suggestion, not the lookup word: a synonym looked up after it is no
        // change for every later error of the word.
        const QString suggestion = lstAlternativesSp.SelectedRowText();
        if (suggestion.isEmpty())
            return;
        SpellingMod::ChangeAllWords(word, suggestion);
    });
}

void Window::btnIgnoreAllSp_Pressed()
{
    fw::guard("frmCheck.btnIgnoreAllSp.Pressed", [&] {
        SpellingMod::IgnoreAllSpelling(txtWordSp.Text());
    });
}

void Window::btnIgnoreAllHp_Pressed()
{
    fw::guard("frmCheck.btnIgnoreAllHp.Pressed", [&] {
        SpellingMod::IgnoreHomophone(txtWordHp.Text());
    });
}

bool Window::cnvAddSpellingSuggestion_MouseDown(int x, int y)
{
    (void)x;
    (void)y;
    // The action belongs to the press: no drag or release follows.
    fw::guard("frmCheck.cnvAddSpellingSuggestion.MouseDown", [&] {
        SpellingMod::AddSpellingSuggestion();
    });
    return false;
}

bool Window::cnvAddFalseMisspelling_MouseDown(int x, int y)
{
    (void)x;
    (void)y;
    fw::guard("frmCheck.cnvAddFalseMisspelling.MouseDown", [&] {
        SpellingMod::AddFalseMisspelling(txtWordSp.Text());
    });
    return false;
}

void Window::btnDictionary_Pressed()
{
    fw::guard("frmCheck.btnDictionary.Pressed", [&] {
        const QString address = DictionaryAddress(SpellingMod::currentselectedword);
        // Without a dictionary application the definition in the side pane is all there is.
        if (!DesktopHasDictionaryHandler()) {
            GlobalMod::DebugPrint(
                QStringLiteral("frmCheck.btnDictionary: no application opens dict: addresses"));
            return;
        }
        macos::Workspace::openAddress(address);
    });
}

void Window::btnSpellCheckAll_Pressed()
{
    fw::guard("frmCheck.btnSpellCheckAll.Pressed", [&] {
        SpellingMod::StopCheck(true);
        SpellingMod::currentCheckMode = SpellingMod::CheckModes::SpellingAll;
        sendSpellcheckEvent(QStringLiteral("SpellcheckAllSelected "));
        SpellingMod::LaunchCheck(SpellingMod::currentCheckMode, SpellingMod::currentAppFocused);
    });
}

void Window::PressClose()
{
    fw::guard("frmCheck.PressClose", [&] {
        SpellingMod::StopCheck(true);
    });
}

QString DictionaryAddress(const QString &word)
{
    return QStringLiteral("dict://") + QString::fromLatin1(word.toUtf8().toPercentEncoding());
}

namespace {

const QString kDictType = QStringLiteral("x-scheme-handler/dict");
// Desktop entries and association lists are a few kilobytes; anything far larger is no such
// file and is not read.
constexpr qint64 kMostDesktopFileBytes = 1 << 20;

// The groups of a desktop entry or an association list, each its keys and values as written
// (keys with a locale, "Name[sv]", kept whole).
using Group = QHash<QString, QString>;
QHash<QString, Group> parseGroups(const QByteArray &text)
{
    QHash<QString, Group> groups;
    QString group;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && !group.isEmpty())
            groups[group].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return groups;
}

// A file's bytes; none when it is missing, unreadable or oversized.
QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (file.size() > kMostDesktopFileBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kMostDesktopFileBytes);
}

QStringList listValue(const Group &group, const QString &key)
{
    return group.value(key).split(u';', Qt::SkipEmptyParts);
}

// The user's folder of a kind (its variable, else under the home folder), then the system's
// (its list of folders, else the usual ones); only absolute paths count.
QStringList baseFolders(const char *userVariable, const QString &userDefault,
    const char *systemVariable, const QString &systemDefault)
{
    QStringList folders;
    const QString user = qEnvironmentVariable(userVariable);
    folders << (QDir::isAbsolutePath(user) ? user : QDir::homePath() + userDefault);
    const QString system = qEnvironmentVariable(systemVariable);
    for (const QString &folder :
        (system.isEmpty() ? systemDefault : system).split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    return folders;
}

// Where the desktop looks for its applications, and for the lists that associate them with
// types, each in the order the first found wins.
struct Associations
{
    QStringList applicationFolders;
    QStringList listFiles;
};

Associations desktopAssociations(
    const QStringList &applicationFolders, const QStringList &configFolders)
{
    // The current desktop's own lists come before the shared ones of each folder.
    QStringList names;
    for (const QString &desktop :
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        names << desktop.toLower() + QStringLiteral("-mimeapps.list");
    names << QStringLiteral("mimeapps.list");
    Associations a;
    a.applicationFolders = applicationFolders;
    for (const QString &folder : configFolders)
        for (const QString &name : names)
            a.listFiles << folder + u'/' + name;
    for (const QString &folder : applicationFolders) {
        for (const QString &name : names)
            a.listFiles << folder + u'/' + name;
        a.listFiles << folder + QStringLiteral("/defaults.list");  // the older name
    }
    return a;
}

// Whether the entry is an application the desktop can start: not hidden (a hidden entry stands
// for a deleted one), with a command, and with its TryExec program present where it names one.
bool startable(const Group &entry)
{
    if (entry.value(QStringLiteral("Type")) != QLatin1String("Application"))
        return false;
    if (entry.value(QStringLiteral("Hidden")) == QLatin1String("true"))
        return false;
    if (entry.value(QStringLiteral("Exec")).isEmpty())
        return false;
    const QString tryExec = entry.value(QStringLiteral("TryExec"));
    if (tryExec.isEmpty())
        return true;
    if (QDir::isAbsolutePath(tryExec))
        return QFileInfo(tryExec).isExecutable();
    return !QStandardPaths::findExecutable(tryExec).isEmpty();
}

// What a path was when it was read: a folder or file changed, made or removed since reads
// differently.
struct Stamp
{
    QString path;
    std::int64_t inode = -1;  // -1: missing
    std::int64_t modified = 0;  // ns
    std::int64_t changed = 0;  // ns
    std::int64_t size = 0;
    bool operator==(const Stamp &) const = default;
};

Stamp stampOf(const QString &path)
{
    Stamp stamp { path };
    struct stat st
    { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.inode = std::int64_t(st.st_ino);
    stamp.modified = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.changed = std::int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    stamp.size = std::int64_t(st.st_size);
    return stamp;
}

// The search for an application for type, with every folder and file it looked at stamped.
class HandlerSearch
{
public:
    HandlerSearch(const QString &type, const Associations &a)
        : type_(type)
        , a_(a)
    { }

    bool found()
    {
        collectEntries();
        // A list's removals hold for its own additions and for every list after it, and for
        // the entries' own types.
        QStringList removed;
        for (const QString &path : a_.listFiles) {
            const QHash<QString, Group> groups = parseGroups(read(path));
            removed << listValue(groups.value(QStringLiteral("Removed Associations")), type_);
            for (const QString &id :
                listValue(groups.value(QStringLiteral("Default Applications")), type_))
                if (usable(id))
                    return true;
            for (const QString &id :
                listValue(groups.value(QStringLiteral("Added Associations")), type_))
                if (!removed.contains(id) && usable(id))
                    return true;
        }
        // Most entries are for other types. A folder whose type cache is newer than the folder
        // and its subfolders names the entries of each type; in any other, only an entry whose
        // text names the type is read whole.
        const QByteArray name = type_.toUtf8();
        for (int folder = 0; folder < a_.applicationFolders.size(); ++folder) {
            const std::optional<QStringList> cached = cachedIds(folder);
            for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
                if (it->folder != folder || removed.contains(it.key())
                    || (cached && !cached->contains(it.key())))
                    continue;
                const QByteArray text = read(it->path);
                if (!text.contains(name))
                    continue;
                const Group entry = parseGroups(text).value(QStringLiteral("Desktop Entry"));
                if (listValue(entry, QStringLiteral("MimeType")).contains(type_)
                    && startable(entry))
                    return true;
            }
        }
        return false;
    }

    // Every folder and file the search read, as it read them.
    const std::vector<Stamp> &stamps() const { return read_; }

private:
    // Every desktop entry by its id (its path below an applications folder, "/" as "-"), the
    // first folder's entry winning, and the latest change of each folder or its subfolders.
    void collectEntries()
    {
        for (int folder = 0; folder < a_.applicationFolders.size(); ++folder) {
            const QString &top = a_.applicationFolders.at(folder);
            read_.push_back(stampOf(top));
            std::int64_t latest = read_.back().modified;
            const QDir root(top);
            QDirIterator it(top, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
            while (it.hasNext()) {
                const QString path = it.next();
                if (it.fileInfo().isDir()) {
                    read_.push_back(stampOf(path));
                    latest = std::max(latest, read_.back().modified);
                    continue;
                }
                if (!path.endsWith(QLatin1String(".desktop")))
                    continue;
                QString id = root.relativeFilePath(path);
                id.replace(u'/', u'-');
                if (!entries_.contains(id))
                    entries_.insert(id, Entry { path, folder });
            }
            latestChange_.push_back(latest);
        }
    }
    // The ids that the folder's mimeinfo.cache gives the type; nullopt when it has none that is
    // newer than the folder's last change.
    std::optional<QStringList> cachedIds(int folder)
    {
        const QString path = a_.applicationFolders.at(folder) + QStringLiteral("/mimeinfo.cache");
        const Stamp stamp = stampOf(path);
        if (stamp.inode < 0 || stamp.modified < latestChange_.at(std::size_t(folder)))
            return std::nullopt;
        return listValue(parseGroups(read(path)).value(QStringLiteral("MIME Cache")), type_);
    }
    QByteArray read(const QString &path)
    {
        read_.push_back(stampOf(path));
        return readSmallFile(path);
    }
    bool usable(const QString &id)
    {
        const auto found = entries_.constFind(id);
        return found != entries_.cend()
            && startable(parseGroups(read(found->path)).value(QStringLiteral("Desktop Entry")));
    }

    struct Entry
    {
        QString path;
        int folder = 0;  // index in applicationFolders
    };
    QString type_;
    Associations a_;
    QHash<QString, Entry> entries_;
    std::vector<std::int64_t> latestChange_;  // ns, by folder
    std::vector<Stamp> read_;
};

bool hasHandler(const QString &type, const Associations &a)
{
    // The last answer stands while nothing it was read from has changed: every window asks,
    // and a desktop has hundreds of entries. Main thread only.
    struct Answer
    {
        QString type;
        QStringList applicationFolders;
        QStringList listFiles;
        std::vector<Stamp> stamps;
        bool found = false;
    };
    static std::optional<Answer> last;
    if (last && last->type == type && last->applicationFolders == a.applicationFolders
        && last->listFiles == a.listFiles
        && std::all_of(last->stamps.cbegin(), last->stamps.cend(), [](const Stamp &stamp) {
               return stampOf(stamp.path) == stamp;
           }))
        return last->found;
    HandlerSearch search(type, a);
    const bool found = search.found();
    last = Answer { type, a.applicationFolders, a.listFiles, search.stamps(), found };
    return found;
}

}  // namespace

bool DesktopHasDictionaryHandler(const QStringList &applicationFolders)
{
    return fw::guard(
        "frmCheck.DesktopHasDictionaryHandler",
        [&] {
            return hasHandler(kDictType, desktopAssociations(applicationFolders, {}));
        },
        false);
}

bool DesktopHasDictionaryHandler()
{
    if (dictionaryHandlerFolders)
        return DesktopHasDictionaryHandler(*dictionaryHandlerFolders);
    return fw::guard(
        "frmCheck.DesktopHasDictionaryHandler",
        [&] {
            QStringList applications;
            for (const QString &folder :
                baseFolders("XDG_DATA_HOME", QStringLiteral("/.local/share"), "XDG_DATA_DIRS",
                    QStringLiteral("/usr/local/share:/usr/share")))
                applications << folder + QStringLiteral("/applications");
            const QStringList config = baseFolders("XDG_CONFIG_HOME", QStringLiteral("/.config"),
                "XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
            return hasHandler(kDictType, desktopAssociations(applications, config));
        },
        false);
}

}  // namespace frmCheck
