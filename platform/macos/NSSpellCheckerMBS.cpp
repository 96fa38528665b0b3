#include "platform/macos/NSSpellCheckerMBS.h"

#include "platform/OpenedLibrary.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/FreedMemory.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/SystemLog.h"
#include "platform/framework/TextStream.h"
#include "platform/kits/espeak/EspeakSynth.h"
#include "platform/macos/CompactDictionary.h"
#include "platform/macos/GrammarChecker.h"
#include "platform/macos/GuessIndex.h"
#include "platform/macos/SummaryMBS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

// Only the declarations: Hunspell is opened at the first dictionary's loading.
#include <hunspell.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

namespace macos {

namespace {

constexpr int maxGuesses = 10;
// Candidates the index ranks before Hunspell has accepted maxGuesses of them.
constexpr std::size_t maxCandidates = 60;
const QByteArray personalHeader = "# Lectavo personal words 1\n";
// The most a personal word file may hold: some hundred thousand words.
constexpr qint64 maxPersonalBytes = qint64(4) << 20;

// Sets the personal word file at path aside as path + suffix (numbered when taken) and logs
// what is wrong with it.
// Kept beside, not lost: the user may want the words back from it. The entry itself is renamed
// (a pipe is never opened, a link is moved, not what it names).
// Renames the list out of the way; the name it is kept under, empty when it could not be moved.
QString setPersonalAside(const QString &path, const QString &suffix, const QString &why)
{
    const auto taken = [](const QString &name) {
        struct stat st
        { };
        return ::lstat(QFile::encodeName(name).constData(), &st) == 0;
    };
    QString aside = path + suffix;
    for (int n = 2; taken(aside); ++n)
        aside = path + suffix + QStringLiteral("-%1").arg(n);
    const bool moved
        = ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0;
    fw::systemLog(QStringLiteral("Spell checker: the personal word list %1 %2; %3")
                      .arg(path, why,
                          moved ? QStringLiteral("set aside as ") + aside
                                : QStringLiteral("it could not be set aside")));
    return moved ? aside : QString();
}

NSSpellCheckerMBS::FaultHook &faultHook()
{
    static NSSpellCheckerMBS::FaultHook hook;
    return hook;
}

// The state below is never destroyed: the program's checker lives until the program's own end,
// where it may still wait for a loading that uses it.

struct LoadHookState
{
    std::mutex mutex;
    NSSpellCheckerMBS::LoadHook hook;
};

LoadHookState &loadHook()
{
    static auto *state = new LoadHookState;
    return *state;
}

// Hunspell's C interface, opened at the first dictionary's loading and kept, not linked: a
// start that checks no spelling (prediction off) does not map it.
struct HunspellLibrary
{
    decltype(&::Hunspell_create) create = nullptr;
    decltype(&::Hunspell_destroy) destroy = nullptr;
    decltype(&::Hunspell_spell) spell = nullptr;
    decltype(&::Hunspell_get_dic_encoding) encoding = nullptr;
    decltype(&::Hunspell_suggest) suggest = nullptr;
    decltype(&::Hunspell_free_list) freeList = nullptr;
    bool loaded = false;
};

const HunspellLibrary &hunspellLibrary()
{
    static const HunspellLibrary library = [] {
        HunspellLibrary l;
        std::string why;
        void *handle = openedlibrary::open("libhunspell-1.7.so.0", why);
        l.loaded = handle && openedlibrary::resolve(handle, l.create, "Hunspell_create", why)
            && openedlibrary::resolve(handle, l.destroy, "Hunspell_destroy", why)
            && openedlibrary::resolve(handle, l.spell, "Hunspell_spell", why)
            && openedlibrary::resolve(handle, l.encoding, "Hunspell_get_dic_encoding", why)
            && openedlibrary::resolve(handle, l.suggest, "Hunspell_suggest", why)
            && openedlibrary::resolve(handle, l.freeList, "Hunspell_free_list", why);
        if (!l.loaded)
            fw::systemLog(QStringLiteral("Spell checker: no words can be checked (%1)")
                              .arg(QString::fromStdString(why)));
        return l;
    }();
    return library;
}

// Hunspell counts the users of a table that all its objects share, without a lock: its objects
// are made and destroyed one at a time, on whichever thread.
std::mutex &hunspellLifeMutex()
{
    static auto *mutex = new std::mutex;
    return *mutex;
}

// Guess indexes are the same for every checker of a dictionary: made once a run, by the first
// thread that asks; one asked for while it is being made is waited for.
std::shared_ptr<const GuessIndex> sharedIndex(
    const QString &frequencyFile, const QString &dictionaryFile, bool latin1)
{
    using Made = std::shared_future<std::shared_ptr<const GuessIndex>>;
    struct Indexes
    {
        std::mutex mutex;
        std::map<QString, Made> made;
    };
    static auto *indexes = new Indexes;
    const QString key
        = frequencyFile + u'\n' + dictionaryFile + (latin1 ? QStringLiteral("\nL") : QString());
    std::promise<std::shared_ptr<const GuessIndex>> making;
    std::optional<Made> made;
    {
        std::lock_guard lock(indexes->mutex);
        if (const auto it = indexes->made.find(key); it != indexes->made.end())
            made = it->second;
        else
            indexes->made.emplace(key, making.get_future().share());
    }
    if (made)
        return made->get();
    try {
        // The resource tools write the index of a shipped language beside its frequency list,
        // named after the dictionary: mapped, it costs only the pages a look-up reads.
        const std::string frequencies = QFile::encodeName(frequencyFile).toStdString();
        const std::string dictionary = QFile::encodeName(dictionaryFile).toStdString();
        const QString mappedFile = QFileInfo(frequencyFile)
                                       .dir()
                                       .filePath(QFileInfo(dictionaryFile).completeBaseName()
                                           + QStringLiteral(".guesses"));
        std::string why;
        std::shared_ptr<const GuessIndex> index
            = GuessIndex::map(QFile::encodeName(mappedFile).toStdString(),
                GuessIndex::sourceOf(frequencies, dictionary, latin1), why);
        if (!index) {
            fw::systemLog(
                QStringLiteral("Spell checker: the guess index %1 is not used (%2); it is "
                               "made from the word lists instead")
                    .arg(mappedFile, QString::fromStdString(why)));
            index = GuessIndex::build(frequencies, dictionary, latin1);
            // The making's working memory goes back to the system rather than staying with the
            // thread that made it.
            fw::giveBackFreedMemory();
        }
        making.set_value(index);
        return index;
    } catch (...) {
        // A failed build is tried again by the next that asks.
        making.set_exception(std::current_exception());
        std::lock_guard lock(indexes->mutex);
        indexes->made.erase(key);
        throw;
    }
}

// Whether Hunspell will read the dictionary as Latin-1, as the affix file's SET line says
// (Hunspell's default, ISO8859-1, when it has none), so that the guess index can be made while
// Hunspell loads; Hunspell's own answer is checked once it has.
bool affixFileSaysLatin1(const QString &affFile)
{
    QFile file(affFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray encoding = "ISO8859-1";
    for (int n = 0; n < 10'000 && !file.atEnd(); ++n) {
        QByteArray line = file.readLine();
        if (n == 0 && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        if (line.startsWith("SET") && line.size() > 3
            && std::isspace(static_cast<unsigned char>(line[3]))) {
            encoding = line.mid(3).simplified().split(' ').value(0);
            break;
        }
    }
    return encoding.contains("8859-1");
}

bool isWordCharacter(QChar c)
{
    return c.isLetter() || c.isMark() || c.isDigit();
}

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == u'\u2019';
}

// The words of text inside [from, to): letters, marks and digits, with an apostrophe inside.
// A run of words joined by dots, with its last dot where it has one ("t.ex.", "bl.a."), that
// known(at, length) accepts is one word, passed over as correct; any other run is split at its
// dots as before.
template <typename Known, typename Visit>
bool forEachWord(const QString &text, qsizetype from, qsizetype to, Known known, Visit visit)
{
    const auto wordEnd = [&](qsizetype i) {
        const qsizetype start = i;
        while (i < to
            && (isWordCharacter(text[i])
                || (isApostrophe(text[i]) && i + 1 < to && isWordCharacter(text[i + 1])
                    && i > start)))
            ++i;
        return i;
    };
    qsizetype i = from;
    while (i < to) {
        if (!isWordCharacter(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        i = wordEnd(i);
        if (i < to && text[i] == u'.') {
            qsizetype run = i;
            while (run < to && text[run] == u'.') {
                if (run + 1 < to && isWordCharacter(text[run + 1])) {
                    run = wordEnd(run + 1);
                } else {
                    ++run;  // the run's last dot
                    break;
                }
            }
            if (known(start, run - start)) {
                i = run;
                continue;
            }
        }
        if (!visit(start, i - start))
            return false;
    }
    return true;
}

// How many words' verdicts one check of a text keeps: enough for the vocabulary of a book.
constexpr qsizetype kVerdictsKept = 200'000;

bool hasDigit(QStringView word)
{
    for (const QChar c : word) {
        if (c.isDigit())
            return true;
    }
    return false;
}

}  // namespace

struct NSSpellCheckerMBS::Dictionary
{
    QString name;  // "en_GB"
    Hunhandle *hunspell = nullptr;  // none when Hunspell cannot be opened
    bool latin1 = false;  // the dictionary's encoding, else UTF-8
    std::shared_ptr<const GuessIndex> index;
    bool indexLoaded = false;
    QString frequencyFile;
    QString dicFile;
    QSet<QString> learned;
    bool personalLoaded = false;
    // The word file is there but could not be read: writing it would replace the user's words
    // with this run's.
    bool personalUnreadable = false;

    Dictionary() = default;
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;
    ~Dictionary()
    {
        std::lock_guard lock(hunspellLifeMutex());
        if (hunspell)
            hunspellLibrary().destroy(hunspell);
    }

    std::string encode(const QString &word) const
    {
        if (!latin1 && !word.contains(u'\u2019'))
            return word.toStdString();
        QString w = word;
        w.replace(u'\u2019', u'\'');
        if (!latin1)
            return w.toStdString();
        for (const QChar c : w) {
            if (c.unicode() > 0xFF)
                throw std::runtime_error("a letter outside the dictionary's character set");
        }
        return w.toLatin1().toStdString();
    }
    QString decode(const std::string &word) const
    {
        return latin1 ? QString::fromLatin1(word.data(), qsizetype(word.size()))
                      : QString::fromStdString(word);
    }
    bool spell(const QString &word)
    {
        if (faultHook() && faultHook()(name))
            throw std::runtime_error("the dictionary failed");
        if (!hunspell)
            throw std::runtime_error("Hunspell cannot be opened");
        return hunspellLibrary().spell(hunspell, encode(word).c_str()) != 0;
    }
    std::vector<std::string> suggest(const QString &word) const
    {
        if (!hunspell)
            throw std::runtime_error("Hunspell cannot be opened");
        const HunspellLibrary &library = hunspellLibrary();
        char **list = nullptr;
        const int count = library.suggest(hunspell, &list, encode(word).c_str());
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i)
            out.emplace_back(list[i]);
        library.freeList(hunspell, &list, count);
        return out;
    }
};

NSSpellCheckerMBS::Folders NSSpellCheckerMBS::defaultFolders()
{
    Folders folders;
    const QString override = qEnvironmentVariable("LECTAVO_HUNSPELL_DIR");
    folders.dictionaries
        = { override.isEmpty() ? QStringLiteral("/usr/share/hunspell") : override };
    folders.frequencies
        = fw::SpecialFolder::Resources().Child(QStringLiteral("Spelling")).NativePath();
    folders.personal
        = fw::SpecialFolder::ApplicationData().Child(QStringLiteral("Spelling")).NativePath();
    return folders;
}

NSSpellCheckerMBS::NSSpellCheckerMBS()
    : NSSpellCheckerMBS(defaultFolders())
{ }

NSSpellCheckerMBS::NSSpellCheckerMBS(Folders folders)
    : folders_(std::move(folders))
{ }

NSSpellCheckerMBS::~NSSpellCheckerMBS() = default;

void NSSpellCheckerMBS::setFaultHook(FaultHook hook)
{
    faultHook() = std::move(hook);
}

void NSSpellCheckerMBS::setLoadHook(LoadHook hook)
{
    std::lock_guard lock(loadHook().mutex);
    loadHook().hook = std::move(hook);
}

QStringList NSSpellCheckerMBS::availableLanguages() const
{
    QStringList names;
    for (const QString &folder : folders_.dictionaries) {
        const QDir dir(folder);
        for (const QFileInfo &aff : dir.entryInfoList({ QStringLiteral("*.aff") }, QDir::Files)) {
            if (QFileInfo::exists(dir.filePath(aff.completeBaseName() + QStringLiteral(".dic")))
                && !names.contains(aff.completeBaseName()))
                names.append(aff.completeBaseName());
        }
    }
    names.sort();
    return names;
}

QString NSSpellCheckerMBS::dictionaryFor(const QString &language, const QStringList &available)
{
    QString name = language.trimmed();
    name.replace(u'-', u'_');
    const qsizetype cut = name.indexOf(u'_');
    const QString code = (cut < 0 ? name : name.left(cut)).toLower();
    if (code.isEmpty())
        return {};
    const QString region = cut < 0 ? QString() : name.mid(cut + 1).toUpper();
    const auto has = [&](const QString &n) {
        return available.contains(n) ? n : QString();
    };
    if (!region.isEmpty())
        return has(code + u'_' + region);
    static const std::map<QString, QString> usual { { QStringLiteral("en"),
                                                        QStringLiteral("en_US") },
        { QStringLiteral("sv"), QStringLiteral("sv_SE") },
        { QStringLiteral("nb"), QStringLiteral("nb_NO") },
        { QStringLiteral("nn"), QStringLiteral("nn_NO") },
        { QStringLiteral("no"), QStringLiteral("nb_NO") },
        { QStringLiteral("da"), QStringLiteral("da_DK") },
        { QStringLiteral("de"), QStringLiteral("de_DE") },
        { QStringLiteral("fr"), QStringLiteral("fr_FR") },
        { QStringLiteral("es"), QStringLiteral("es_ES") },
        { QStringLiteral("it"), QStringLiteral("it_IT") },
        { QStringLiteral("nl"), QStringLiteral("nl_NL") } };
    if (const auto it = usual.find(code); it != usual.end() && available.contains(it->second))
        return it->second;
    if (available.contains(code))
        return code;
    for (const QString &n : available) {
        if (n.startsWith(code + u'_'))
            return n;
    }
    return {};
}

QString NSSpellCheckerMBS::resolvedLanguage(const QString &language) const
{
    return language.isEmpty() ? language_ : language;
}

QString NSSpellCheckerMBS::dictionaryName(const QString &language)
{
    const QString wanted = resolvedLanguage(language);
    // Listing the dictionary folders at every word would cost more than the check itself.
    auto named = names_.find(wanted);
    if (named == names_.end())
        named = names_.emplace(wanted, dictionaryFor(wanted, availableLanguages())).first;
    const QString &name = named->second;
    if (name.isEmpty() && !reportedMissing_.contains(wanted)) {
        reportedMissing_.insert(wanted);
        fw::systemLog(QStringLiteral("Spell checker: no dictionary for the language \"%1\"; "
                                     "its words are not checked")
                          .arg(wanted));
    }
    return name;
}

QString NSSpellCheckerMBS::affFile(const QString &name) const
{
    for (const QString &folder : folders_.dictionaries) {
        const QDir dir(folder);
        if (QFileInfo::exists(dir.filePath(name + QStringLiteral(".aff"))))
            return dir.filePath(name + QStringLiteral(".aff"));
    }
    return {};
}

std::unique_ptr<NSSpellCheckerMBS::Dictionary> NSSpellCheckerMBS::loadDictionary(
    const QString &name, const QString &aff, const QString &frequencies, bool withIndex)
{
    auto dictionary = std::make_unique<Dictionary>();
    dictionary->name = name;
    dictionary->dicFile = aff.left(aff.size() - 4) + QStringLiteral(".dic");
    dictionary->frequencyFile = QDir(frequencies).filePath(name.left(2) + QStringLiteral(".txt"));
    // The index is made beside Hunspell's own loading, which takes as long.
    std::future<std::shared_ptr<const GuessIndex>> index;
    const bool latin1Read = affixFileSaysLatin1(aff);
    if (withIndex && QFileInfo::exists(dictionary->frequencyFile)) {
        index = std::async(std::launch::async,
            [frequencyFile = dictionary->frequencyFile, dicFile = dictionary->dicFile, latin1Read] {
                return sharedIndex(frequencyFile, dicFile, latin1Read);
            });
    }
    const HunspellLibrary &library = hunspellLibrary();
    if (library.loaded) {
        // The program's compact copy of this very dictionary where it has one; the index still
        // reads the system's files, which it is identified by.
        QString stale;
        QString loadedAff = compactCopyFor(QDir(frequencies).filePath(QStringLiteral("Hunspell")),
            aff, dictionary->dicFile, &stale);
        if (!stale.isEmpty())
            fw::systemLog(QStringLiteral("Spell checker: the program's copy of the dictionary %1 "
                                         "was made from another version of it (%2); the "
                                         "system's is used")
                              .arg(name, stale));
        if (loadedAff.isEmpty())
            loadedAff = aff;
        const QString loadedDic = loadedAff.left(loadedAff.size() - 4) + QStringLiteral(".dic");
        std::lock_guard lock(hunspellLifeMutex());
        dictionary->hunspell = library.create(
            QFile::encodeName(loadedAff).constData(), QFile::encodeName(loadedDic).constData());
    }
    const char *encoding = dictionary->hunspell ? library.encoding(dictionary->hunspell) : nullptr;
    dictionary->latin1
        = encoding ? QString::fromLatin1(encoding).contains(QStringLiteral("8859-1")) : latin1Read;
    if (index.valid()) {
        std::shared_ptr<const GuessIndex> made = index.get();
        if (dictionary->latin1 == latin1Read) {
            dictionary->index = std::move(made);
            dictionary->indexLoaded = true;
        }
    }
    if (withIndex)
        loadIndex(*dictionary);
    {
        std::lock_guard lock(loadHook().mutex);
        if (loadHook().hook)
            loadHook().hook(name);
    }
    return dictionary;
}

void NSSpellCheckerMBS::loadIndex(Dictionary &dictionary)
{
    if (dictionary.indexLoaded)
        return;
    dictionary.indexLoaded = true;
    if (QFileInfo::exists(dictionary.frequencyFile))
        dictionary.index
            = sharedIndex(dictionary.frequencyFile, dictionary.dicFile, dictionary.latin1);
}

NSSpellCheckerMBS::Dictionary *NSSpellCheckerMBS::dictionary(const QString &language)
{
    const QString name = dictionaryName(language);
    if (name.isEmpty())
        return nullptr;
    if (const auto it = dictionaries_.find(name); it != dictionaries_.end())
        return it->second.get();
    std::unique_ptr<Dictionary> dictionary;
    if (const auto ready = preparing_.find(name); ready != preparing_.end()) {
        // Made ready ahead: waited for when it is not done yet; a failure there leaves the
        // loading to be done here.
        std::future<std::unique_ptr<Dictionary>> made = std::move(ready->second);
        preparing_.erase(ready);
        try {
            dictionary = made.get();
        } catch (const std::exception &e) {
            fw::systemLog(QStringLiteral("Spell checker: the dictionary %1 was not made ready "
                                         "ahead (%2)")
                              .arg(name, QString::fromUtf8(e.what())));
        }
    }
    if (!dictionary)
        dictionary = loadDictionary(name, affFile(name), folders_.frequencies, false);
    Dictionary *out = dictionary.get();
    dictionaries_.emplace(name, std::move(dictionary));
    return out;
}

void NSSpellCheckerMBS::prepareLanguage(const QString &language)
{
    try {
        const QString name = dictionaryName(language);
        if (name.isEmpty() || dictionaries_.count(name) || preparing_.count(name))
            return;
        // The work touches nothing of this checker: the values it needs go with it.
        preparing_.emplace(name,
            std::async(std::launch::async,
                [name, aff = affFile(name), frequencies = folders_.frequencies] {
                    return loadDictionary(name, aff, frequencies, true);
                }));
    } catch (const std::exception &e) {
        fw::systemLog(QStringLiteral("Spell checker: cannot make the language %1 ready ahead (%2)")
                          .arg(language, QString::fromUtf8(e.what())));
    }
}

bool NSSpellCheckerMBS::holdsDictionary(const QString &language)
{
    const QString name = dictionaryName(language);
    return !name.isEmpty() && (dictionaries_.count(name) || preparing_.count(name));
}

void NSSpellCheckerMBS::loadPersonal(Dictionary &dictionary)
{
    if (dictionary.personalLoaded)
        return;
    dictionary.personalLoaded = true;
    const QString path = QDir(folders_.personal).filePath(dictionary.name);
    QByteArray bytes;
    try {
        // Read as every user file is: a pipe or a device (a link to one) would block or never
        // end, and a huge file would cost many times its size in memory.
        bytes = fw::readFileBytes(fw::FolderItem(path), maxPersonalBytes);
    } catch (const fw::UnsuitableFileError &e) {
        tellSetAside(path,
            setPersonalAside(path,
                e.number() == EFBIG ? QStringLiteral(".too-large") : QStringLiteral(".not-a-file"),
                QStringLiteral("cannot be used (") + e.message() + u')'));
        return;
    } catch (const fw::IOError &e) {
        if (e.number() != ENOENT) {
            dictionary.personalUnreadable = true;
            fw::systemLog(QStringLiteral("Spell checker: cannot read the personal word list %1 "
                                         "(%2); it is kept as it is, and words learnt in this run "
                                         "last for the run only")
                              .arg(path, e.message()));
        }
        return;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        // Not text: nothing in it can be taken for the user's words.
        tellSetAside(
            path, setPersonalAside(path, QStringLiteral(".damaged"), QStringLiteral("is damaged")));
        return;
    }
    // The user's own list, perhaps edited elsewhere: its words whatever the line ends, with or
    // without the program's first line (or an editor's byte-order mark); then written back in
    // the program's form.
    const bool programsForm = bytes.startsWith(personalHeader) && !bytes.contains('\r');
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    const QString header = QString::fromUtf8(personalHeader).trimmed();
    if (!lines.isEmpty() && lines.front().trimmed() == header)
        lines.removeFirst();
    QSet<QString> words;
    for (const QString &line : lines) {
        const QString word = line.trimmed();
        if (!word.isEmpty())
            words.insert(word);
    }
    dictionary.learned = words;
    if (!programsForm && !bytes.isEmpty() && savePersonal(dictionary))
        fw::systemLog(QStringLiteral("Spell checker: the personal word list %1 was written again "
                                     "in the program's form, with its %2 words")
                          .arg(path)
                          .arg(words.size()));
}

void NSSpellCheckerMBS::tellSetAside(const QString &list, const QString &keptAs)
{
    // Its words no longer count: the log alone would leave the user wondering why.
    if (!keptAs.isEmpty() && setAsideHandler_)
        setAsideHandler_(list, keptAs);
}

bool NSSpellCheckerMBS::savePersonal(Dictionary &dictionary)
{
    if (dictionary.personalUnreadable)
        return false;
    QStringList words(dictionary.learned.begin(), dictionary.learned.end());
    words.sort();
    QByteArray contents = personalHeader;
    for (const QString &word : words)
        contents += word.toUtf8() + '\n';
    const QString path = QDir(folders_.personal).filePath(dictionary.name);
    try {
        QDir().mkpath(folders_.personal);
        fw::writeFileAtomically(fw::FolderItem(path), contents);
        return true;
    } catch (const std::exception &e) {
        fw::systemLog(QStringLiteral("Spell checker: cannot write the personal word list %1 (%2)")
                          .arg(path, QString::fromUtf8(e.what())));
        return false;
    }
}

void NSSpellCheckerMBS::setSupplementaryWords(const QSet<QString> &words)
{
    supplementary_.clear();
    for (const QString &w : words)
        supplementary_.insert(w.toCaseFolded());
}

bool NSSpellCheckerMBS::isAccepted(Dictionary &dictionary, const QString &word)
{
    if (!ignored_.isEmpty() && ignored_.contains(word.toCaseFolded()))
        return true;
    if (!supplementary_.isEmpty() && supplementary_.contains(word.toCaseFolded()))
        return true;
    loadPersonal(dictionary);
    if (!dictionary.learned.isEmpty()
        && (dictionary.learned.contains(word) || dictionary.learned.contains(word.toLower())))
        return true;
    return dictionary.spell(word);
}

bool NSSpellCheckerMBS::knownWithDots(Dictionary &dictionary, const QString &word)
{
    const qsizetype dot = word.indexOf(u'.');
    if (dot <= 0 || hasDigit(word) || !isAccepted(dictionary, word))
        return false;
    if (dot < word.size() - 1)
        return true;
    // Hunspell takes a word with a full stop after it when it takes the word alone.
    return !isAccepted(dictionary, word.first(dot));
}

bool NSSpellCheckerMBS::isKnownWithDots(const QString &word, const QString &language)
{
    try {
        Dictionary *dictionary = this->dictionary(language);
        return dictionary && knownWithDots(*dictionary, word);
    } catch (const std::exception &e) {
        fw::systemLog(QStringLiteral("Spell checker: the check failed (%1)")
                          .arg(QString::fromUtf8(e.what())));
        return false;
    }
}

SpellingVerdict NSSpellCheckerMBS::checkWord(const QString &word, const QString &language)
{
    try {
        Dictionary *dictionary = this->dictionary(language);
        if (!dictionary)
            return SpellingVerdict::Unknown;
        if (word.isEmpty() || hasDigit(word))
            return SpellingVerdict::Correct;
        return isAccepted(*dictionary, word) ? SpellingVerdict::Correct : SpellingVerdict::Misspelt;
    } catch (const std::exception &e) {
        fw::systemLog(QStringLiteral("Spell checker: the check failed (%1)")
                          .arg(QString::fromUtf8(e.what())));
        return SpellingVerdict::Unknown;
    }
}

std::optional<TextRange> NSSpellCheckerMBS::checkSpellingOfString(
    const QString &text, qsizetype start, const QString &language, bool wrap)
{
    try {
        Dictionary *dictionary = this->dictionary(language);
        if (!dictionary)
            return std::nullopt;
        start = std::clamp<qsizetype>(start, 0, text.size());
        TextRange found { NSNotFound, 0 };
        const auto known = [&](qsizetype at, qsizetype length) {
            return knownWithDots(*dictionary, text.mid(at, length));
        };
        const auto look = [&](qsizetype from, qsizetype to) {
            return forEachWord(text, from, to, known, [&](qsizetype at, qsizetype length) {
                const QString word = text.mid(at, length);
                if (hasDigit(word) || isAccepted(*dictionary, word))
                    return true;
                found = { at, length };
                return false;
            });
        };
        if (look(start, text.size()) && wrap && start > 0)
            look(0, start);
        return found;
    } catch (const std::exception &e) {
        fw::systemLog(QStringLiteral("Spell checker: the check failed (%1)")
                          .arg(QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

std::optional<std::vector<NSTextCheckingResult>> NSSpellCheckerMBS::checkString(
    const QString &text, TextRange range)
{
    try {
        Dictionary *dictionary = this->dictionary({});
        if (!dictionary)
            return std::nullopt;
        const qsizetype from = std::clamp<qsizetype>(range.location, 0, text.size());
        const qsizetype to = std::clamp<qsizetype>(from + range.length, from, text.size());
        std::vector<NSTextCheckingResult> results;
        const auto known = [&](qsizetype at, qsizetype length) {
            return knownWithDots(*dictionary, text.mid(at, length));
        };
        // A long text repeats its words: each is asked of the dictionary once a call. The
        // verdicts are kept for a bounded number of words, the text's own views as keys.
        QHash<QStringView, bool> verdicts;
        forEachWord(text, from, to, known, [&](qsizetype at, qsizetype length) {
            const QStringView view = QStringView(text).mid(at, length);
            const auto seen = verdicts.constFind(view);
            bool misspelt = false;
            if (seen != verdicts.constEnd()) {
                misspelt = *seen;
            } else {
                const QString word = view.toString();
                misspelt = !hasDigit(word) && !isAccepted(*dictionary, word);
                if (verdicts.size() < kVerdictsKept)
                    verdicts.insert(view, misspelt);
            }
            if (misspelt)
                results.push_back({ 2, { at, length } });
            return true;
        });
        return results;
    } catch (const std::exception &e) {
        fw::systemLog(QStringLiteral("Spell checker: the check failed (%1)")
                          .arg(QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

QStringList NSSpellCheckerMBS::guessesForWord(
    TextRange range, const QString &word, const QString &language)
{
    try {
        Dictionary *dictionary = this->dictionary(language);
        if (!dictionary)
            return {};
        const qsizetype from = std::clamp<qsizetype>(range.location, 0, word.size());
        const QString target
            = word.mid(from, std::clamp<qsizetype>(range.length, 0, word.size() - from));
        if (target.isEmpty())
            return {};
        loadIndex(*dictionary);
        const bool allCapitals
            = target.size() > 1 && target == target.toUpper() && target != target.toLower();
        const bool firstCapital = target[0].isUpper();
        const auto recase = [&](const QString &guess) -> QString {
            if (guess != guess.toLower())
                return guess;  // "I", "London": the word's own capitals
            if (allCapitals)
                return guess.toUpper();
            if (firstCapital)
                return guess.left(1).toUpper() + guess.mid(1);
            return guess;
        };
        QStringList guesses;
        // The dictionary may take a compound both joined and hyphenated ("prepaid",
        // "pre-paid"): one of them is enough, and the other would take a row from another word.
        const auto joined = [](QString text) {
            return text.remove(u'-');
        };
        QStringList joinedGuesses;
        const auto take = [&](const QString &guess) {
            const QString cased = recase(guess);
            if (cased == target || joinedGuesses.contains(joined(cased)))
                return;
            guesses.append(cased);
            joinedGuesses.append(joined(cased));
        };
        // A name written in lower case ("london"): the index ranks the dictionary's own
        // capitals by how common the name is ("Dogg" comes after "dog"); a form of it the index
        // does not hold ("dickensians"), or any without an index, comes first. An abbreviation
        // in capitals ("nasa") comes after the index's first guess: the dictionaries hold rare
        // ones that a common word's misspelling matches ("parc" is "park" far more often than
        // "PARC").
        QString abbreviation, nameForm;
        if (target == target.toLower()) {
            const QString name = target.left(1).toUpper() + target.mid(1);
            if (name != target && dictionary->spell(name))
                nameForm = name;
            else if (target.toUpper() != target && dictionary->spell(target.toUpper()))
                abbreviation = target.toUpper();
        }
        const auto takeAbbreviation = [&] {
            if (!abbreviation.isEmpty() && guesses.size() < maxGuesses)
                take(abbreviation);
            abbreviation.clear();
        };
        std::vector<std::string_view> candidates;
        if (dictionary->index) {
            const std::string lower = target.toLower().toStdString();
            const std::string &voice = dictionary->index->voice();
            const std::string phonemes
                = voice.empty() ? std::string() : espeaksynth::phonemes(lower, voice);
            candidates = dictionary->index->candidates(lower, phonemes, maxCandidates);
        }
        const auto isTyped = [&](std::string_view candidate) {
            return QString::fromUtf8(candidate.data(), qsizetype(candidate.size()))
                       .compare(target, Qt::CaseInsensitive)
                == 0;
        };
        if (!nameForm.isEmpty() && std::none_of(candidates.begin(), candidates.end(), isTyped))
            take(nameForm);
        for (const std::string_view candidate : candidates) {
            // The typed word as the list writes it, in lower case: its name, where the
            // dictionary has one, at the name's rank.
            QString guess = !nameForm.isEmpty() && isTyped(candidate)
                ? nameForm
                : QString::fromUtf8(candidate.data(), qsizetype(candidate.size()));
            if (!dictionary->spell(guess))
                continue;
            // The frequency list writes some common words as it met them most, with a first
            // capital ("Professor"): where the dictionary takes the word in lower case, that
            // is the guess, re-cased as the misspelling is.
            if (guess.size() > 1 && guess[0].isUpper() && guess.mid(1) == guess.mid(1).toLower()) {
                const QString lowered = guess.toLower();
                if (dictionary->spell(lowered))
                    guess = lowered;
            }
            take(guess);
            takeAbbreviation();
            if (guesses.size() >= maxGuesses)
                break;
        }
        // A Check asks for many words' guesses, each reading other pages of the index.
        if (dictionary->index)
            dictionary->index->release();
        takeAbbreviation();
        if (guesses.isEmpty()) {
            if (faultHook() && faultHook()(dictionary->name))
                throw std::runtime_error("the dictionary failed");
            for (const std::string &guess : dictionary->suggest(target))
                take(dictionary->decode(guess));
        }
        return guesses;
    } catch (const std::exception &e) {
        fw::systemLog(QStringLiteral("Spell checker: the guesses failed (%1)")
                          .arg(QString::fromUtf8(e.what())));
        return {};
    }
}

void NSSpellCheckerMBS::ignoreWord(const QString &word)
{
    if (!word.isEmpty())
        ignored_.insert(word.toCaseFolded());
}

bool NSSpellCheckerMBS::learnWord(const QString &word)
{
    try {
        Dictionary *dictionary = this->dictionary({});
        if (!dictionary || word.isEmpty())
            return false;
        loadPersonal(*dictionary);
        for (const QChar c : word) {
            if (c.isSpace() || c.category() == QChar::Other_Control)
                return false;
        }
        dictionary->learned.insert(word);
        return savePersonal(*dictionary);
    } catch (const std::exception &e) {
        fw::systemLog(QStringLiteral("Spell checker: cannot learn a word (%1)")
                          .arg(QString::fromUtf8(e.what())));
        return false;
    }
}

bool NSSpellCheckerMBS::unlearnWord(const QString &word)
{
    try {
        Dictionary *dictionary = this->dictionary({});
        if (!dictionary)
            return false;
        loadPersonal(*dictionary);
        if (!dictionary->learned.remove(word))
            return true;
        return savePersonal(*dictionary);
    } catch (const std::exception &e) {
        fw::systemLog(QStringLiteral("Spell checker: cannot forget a word (%1)")
                          .arg(QString::fromUtf8(e.what())));
        return false;
    }
}

bool NSSpellCheckerMBS::hasLearnedWord(const QString &word)
{
    Dictionary *dictionary = this->dictionary({});
    if (!dictionary)
        return false;
    loadPersonal(*dictionary);
    return dictionary->learned.contains(word);
}

std::optional<TextRange> NSSpellCheckerMBS::checkGrammarOfString(const QString &text,
    qsizetype start, const QString &language, bool wrap, std::vector<fw::Dictionary> *details)
{
    if (details)
        details->clear();
    const QString name = language.isEmpty() ? language_ : language;
    start = std::clamp<qsizetype>(start, 0, text.size());
    // Sentence by sentence: the details are those of the first sentence with a problem.
    const auto checkFrom = [&](qsizetype from, qsizetype to) -> std::optional<TextRange> {
        const SummaryMBS sentences(text.mid(from, to - from));
        std::optional<std::vector<GrammarProblem>> problems;
        for (std::int64_t i = 0; i < sentences.SentenceCount(); ++i) {
            const QString sentence = sentences.SentenceAtIndex(i);
            problems = GrammarChecker::check(sentence, name);
            if (!problems)
                return std::nullopt;
            if (!problems->empty())
                break;
            from += sentence.size();
        }
        if (!problems || problems->empty())
            return TextRange { NSNotFound, 0 };
        if (details) {
            for (const GrammarProblem &problem : *problems) {
                fw::Dictionary detail;
                detail.setValue(QStringLiteral("NSGrammarRange"),
                    QVariant::fromValue(TextRange { from + problem.location, problem.length }));
                detail.setValue(QStringLiteral("NSGrammarUserDescription"), problem.description);
                details->push_back(std::move(detail));
            }
        }
        return TextRange { from + problems->front().location, problems->front().length };
    };
    std::optional<TextRange> found = checkFrom(start, text.size());
    if (found && found->location == NSNotFound && wrap && start > 0)
        found = checkFrom(0, start);
    return found;
}

}  // namespace macos
