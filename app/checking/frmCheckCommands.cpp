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
// (keys with a locale, "Name[sv]", kept whole). A missing, unreadable or oversized file has none.
using Group = QHash<QString, QString>;
QHash<QString, Group> readGroups(const QString &path)
{
    QHash<QString, Group> groups;
    QFile file(path);
    if (file.size() > kMostDesktopFileBytes || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return groups;
    QString group;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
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

// Every desktop entry by its id (its path below an applications folder, "/" as "-"), the
// first folder's entry winning.
QHash<QString, QString> desktopEntries(const QStringList &applicationFolders)
{
    QHash<QString, QString> entries;
    for (const QString &folder : applicationFolders) {
        const QDir root(folder);
        QDirIterator it(folder, QStringList { QStringLiteral("*.desktop") }, QDir::Files,
            QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = root.relativeFilePath(path);
            id.replace(u'/', u'-');
            if (!entries.contains(id))
                entries.insert(id, path);
        }
    }
    return entries;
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

bool hasHandler(const QString &type, const Associations &a)
{
    const QHash<QString, QString> entries = desktopEntries(a.applicationFolders);
    const auto usable = [&](const QString &id) {
        const auto found = entries.constFind(id);
        return found != entries.cend()
            && startable(readGroups(*found).value(QStringLiteral("Desktop Entry")));
    };
    // A list's removals hold for its own additions and for every list after it, and for the
    // entries' own types.
    QStringList removed;
    for (const QString &path : a.listFiles) {
        const QHash<QString, Group> groups = readGroups(path);
        removed << listValue(groups.value(QStringLiteral("Removed Associations")), type);
        for (const QString &id :
            listValue(groups.value(QStringLiteral("Default Applications")), type))
            if (usable(id))
                return true;
        for (const QString &id :
            listValue(groups.value(QStringLiteral("Added Associations")), type))
            if (!removed.contains(id) && usable(id))
                return true;
    }
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (removed.contains(it.key()))
            continue;
        const Group entry = readGroups(it.value()).value(QStringLiteral("Desktop Entry"));
        if (listValue(entry, QStringLiteral("MimeType")).contains(type) && startable(entry))
            return true;
    }
    return false;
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
