/*
 * Finds the files and folders of chosen engine voices and removes them in two separate passes.
 * collectVoiceItems sends each voice to the collector of its engine and only reads the disk;
 * removeVoiceItems then hands each path to removeInside and gathers the failures, whose errno
 * needsAdministrator can judge. Collecting must be finished first, because the Acapela collector
 * chooses by how many entries a folder holds.
 */
#include "voices/VoiceRemoval.h"

#include "platform/framework/Guard.h"
#include "voices/VoiceFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

namespace voices {

namespace {

// A missing folder gives an empty list, so the callers loop over optional folders without testing
// for them.
QFileInfoList entriesOf(const QString &folder)
{
    // Hidden entries (folder metadata) are not voices and do not count.
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// isDir follows links, so the link test is what keeps the search from walking through a link to a
// folder elsewhere.
bool isRealFolder(const QFileInfo &info)
{
    return info.isDir() && !info.isSymLink();
}

// Whether the identifier is one whole piece of name, pieces split at "_" and ".".
bool hasPiece(const QString &name, const QString &id)
{
    static const QRegularExpression separators(QStringLiteral("[_.]"));
    // "ve_ashby.dat" has the pieces "ve", "ashby" and "dat": the identifier "ashby" matches, "ash"
    // does not.
    for (const QString &piece : name.split(separators))
        if (piece.compare(id, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// An entry of an Acapela voice folder is the voice's when it is named by the identifier, with
// or without an extension.
bool isAcapelaEntry(const QString &name, const QString &id)
{
    // For the identifier "anna", "Anna.hdr" matches and "annabel.hdr" does not, its fifth
    // character being no point. The size test keeps at() within the name.
    return name.compare(id, Qt::CaseInsensitive) == 0
        || (name.startsWith(id, Qt::CaseInsensitive) && name.size() > id.size()
            && name.at(id.size()) == QLatin1Char('.'));
}

// The name must end or break off after the folder's name: for "Swedish", "Swedish_x" matches, but
// "Swedish2" does not.
bool namesLanguageOf(const QString &languageEntry, const QString &voiceFolder)
{
    if (languageEntry.compare(voiceFolder, Qt::CaseInsensitive) == 0)
        return true;
    return languageEntry.startsWith(voiceFolder, Qt::CaseInsensitive)
        && languageEntry.size() > voiceFolder.size()
        && !languageEntry.at(voiceFolder.size()).isLetterOrNumber();
}

void collectCerence(const QString &folder, const QString &id, QStringList &items)
{
    const QString speech = folder + QStringLiteral("/speech");
    for (const QFileInfo &language : entriesOf(speech)) {
        if (!isRealFolder(language))
            continue;
        // This folder sits among the language folders but is laid out differently, so it is
        // searched in its own way and then skipped as a language.
        if (language.fileName() == QLatin1String("languages")) {
            for (const QFileInfo &lang : entriesOf(language.filePath())) {
                if (!isRealFolder(lang))
                    continue;
                for (const char *part : { "components", "ve" })
                    for (const QFileInfo &file : entriesOf(
                             lang.filePath() + QStringLiteral("/speech/") + QLatin1String(part)))
                        if (hasPiece(file.fileName(), id))
                            items.append(file.filePath());
            }
            continue;
        }
        for (const QFileInfo &voice : entriesOf(language.filePath()))
            if (voice.fileName().compare(id, Qt::CaseInsensitive) == 0)
                items.append(voice.filePath());
    }
}

void collectAcapela(const QString &folder, const QString &id, QStringList &items)
{
    // The group folder is the identifier's last two characters: one ending in "_NT" is looked for
    // in "22k/NT". collectVoiceItems has already dropped shorter identifiers.
    const QString group = folder + QStringLiteral("/Voices/22k/") + id.right(2);
    for (const QFileInfo &voiceFolder : entriesOf(group)) {
        if (!isRealFolder(voiceFolder))
            continue;
        const QFileInfoList entries = entriesOf(voiceFolder.filePath());
        for (const QFileInfo &entry : entries) {
            if (!isAcapelaEntry(entry.fileName(), id))
                continue;
            // Any other visible entry keeps the shared folder and its language. With two voices in
            // a folder and both chosen, the count is 2 each time, so the two entries are listed
            // and the folder stays.
            if (entries.size() == 1) {
                items.append(voiceFolder.filePath());
                for (const QFileInfo &language : entriesOf(folder + QStringLiteral("/Languages")))
                    if (namesLanguageOf(language.fileName(), voiceFolder.fileName())) {
                        items.append(language.filePath());
                        // Only the first language entry in name order is taken.
                        break;
                    }
            } else {
                items.append(entry.filePath());
            }
            // Ends the search of this voice folder only; the group's other folders are still
            // looked through.
            break;
        }
    }
}

}  // namespace

QStringList collectVoiceItems(const std::vector<VoiceToRemove> &voices,
    const QString &cerenceFolder, const QString &acapelaFolder)
{
    QStringList items;
    for (const VoiceToRemove &voice : voices) {
        const QString id = voice.voiceID;
        // Identifiers are compared with single file names, which cannot contain a slash.
        if (id.size() < 2 || id.contains(QLatin1Char('/')))
            continue;
        if (voice.voiceType == VoiceTypes::Cerence && !cerenceFolder.isEmpty())
            collectCerence(cerenceFolder, id, items);
        else if (voice.voiceType == VoiceTypes::Acapela && !acapelaFolder.isEmpty())
            collectAcapela(acapelaFolder, id, items);
    }
    // A voice chosen twice, or two voice folders that match one language entry, would otherwise
    // list a path twice.
    items.removeDuplicates();
    return items;
}

// An error of 0, which marks a refusal, gives false: more rights would not help there.
bool needsAdministrator(const NotRemoved &failure)
{
    return failure.error == EACCES || failure.error == EPERM || failure.error == EROFS;
}

// A failure does not stop the loop, so the remaining items are still tried.
std::vector<NotRemoved> removeVoiceItems(const QStringList &items, const QString &root)
{
    std::vector<NotRemoved> failed;
    for (const QString &item : items) {
        NotRemoved f { item, 0, {} };
        if (!removeInside(root, item, &f.why, &f.error)) {
            fw::reportFailure("frmVoices.DeleteAllUsingShell", f.error,
                QStringLiteral("A voice's item was not removed: ") + f.why);
            // Moved only after the log line has read f.
            failed.push_back(std::move(f));
        }
    }
    return failed;
}

}  // namespace voices
