/*
 * Checks a voice package's detached signature and places its files in a voice root. installPackage
 * drives the rest in a fixed order: stale folders go first, then come the signature check, the
 * unpacking into a scratch folder, the plan of moves and the renames. A failed step sets the
 * PackageFailure and the later steps are not run. The libcrypto and libzip functions are reached
 * through pointers that can be null, so the helpers test them before use, and a missing library
 * ends in a refusal. Library handles sit in unique_ptr, which frees them on the early returns.
 */
#include "voices/VoicePackage.h"

#include "core/OpenedLibraries.h"
#include "platform/framework/SpecialFolder.h"
#include "voices/VoiceFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace voices {

namespace {

// unique_ptr calls its deleter only for a non-null handle, and such a handle was made through the
// same library pointer, so the pointer is not tested again here.
struct KeyFree
{
    void operator()(EVP_PKEY *k) const { openedlibraries::crypto()->pkeyFree(k); }
};
struct MdFree
{
    void operator()(EVP_MD_CTX *c) const { openedlibraries::crypto()->mdCtxFree(c); }
};
struct BioFree
{
    void operator()(BIO *b) const { openedlibraries::crypto()->bioFree(b); }
};
// Discarding closes the archive without writing anything back, which suits one opened read-only.
struct ZipClose
{
    void operator()(zip_t *z) const { openedlibraries::zip()->discard(z); }
};
// In unpack the entry stream is declared after the archive, so it is closed before the archive it
// reads from.
struct ZipFileClose
{
    void operator()(zip_file_t *f) const { openedlibraries::zip()->fclose(f); }
};

// Owns its key and can therefore be moved but not copied; a raw pointer from key.get() is valid
// only while the list holding it lives.
struct TrustedKey
{
    QString file;  // its name in the keys folder
    std::unique_ptr<EVP_PKEY, KeyFree> key;
};

// Reads the folder afresh on each call, in file name order. A file that cannot be read or parsed
// is passed over, so one bad file does not disable the other keys; a missing folder gives an empty
// list.
std::vector<TrustedKey> trustedKeys(const QString &folder)
{
    std::vector<TrustedKey> keys;
    // Without libcrypto no key is trusted, and so no package.
    const openedlibraries::Crypto *const crypto = openedlibraries::crypto();
    if (!crypto)
        return keys;
    const QDir dir(folder);
    for (const QFileInfo &info :
        dir.entryInfoList({ QStringLiteral("*.pem") }, QDir::Files, QDir::Name)) {
        // Tested before the file is opened, which bounds what readAll brings into memory: 16384
        // bytes still pass, 16385 do not.
        if (info.isSymLink() || info.size() > 16 * 1024)
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray pem = file.readAll();
        // The BIO reads from pem's own memory without copying it, so pem must outlive it; being
        // declared first, it does.
        std::unique_ptr<BIO, BioFree> bio(crypto->bioNewMemBuf(pem.constData(), int(pem.size())));
        if (!bio)
            continue;
        std::unique_ptr<EVP_PKEY, KeyFree> key(
            crypto->pemReadBioPubkey(bio.get(), nullptr, nullptr, nullptr));
        // Any public key type may parse from PEM, an RSA key for instance; one that is not Ed25519
        // is dropped here and freed at the end of this round.
        if (key && crypto->pkeyGetId(key.get()) == EVP_PKEY_ED25519)
            keys.push_back({ info.fileName(), std::move(key) });
    }
    return keys;
}

bool verifyWith(EVP_PKEY *key, const uchar *data, std::size_t size, const QByteArray &signature)
{
    const openedlibraries::Crypto *const crypto = openedlibraries::crypto();
    if (!crypto)
        return false;
    std::unique_ptr<EVP_MD_CTX, MdFree> ctx(crypto->mdCtxNew());
    // The digest argument stays null because Ed25519 does its own hashing; naming a digest makes
    // the initialisation fail.
    if (!ctx || crypto->digestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key) != 1)
        return false;
    // Ed25519 takes the whole message in one call, with no update steps. Only 1 means a match: 0
    // is a mismatch and a negative value an error, so a plain truth test would accept errors.
    return crypto->digestVerify(ctx.get(), reinterpret_cast<const uchar *>(signature.constData()),
               std::size_t(signature.size()), data, size)
        == 1;
}

// Answers true, which makes unpack refuse the entry, also when the library or the entry's
// attributes cannot be had.
bool isLinkOrSpecial(zip_t *archive, zip_uint64_t index)
{
    const openedlibraries::Zip *const zip = openedlibraries::zip();
    if (!zip)
        return true;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip->fileGetExternalAttributes(archive, index, 0, &system, &attributes) != 0)
        return true;
    // The upper half of the attributes is a Unix mode only for entries marked as made on Unix; for
    // others there is no file type to test.
    if (system != ZIP_OPSYS_UNIX)
        return false;
    // For attributes 0xA1FF0000 the mode is 0xA1FF and its type 0xA000, a symbolic link, so the
    // answer is true; 0x81A40000 gives type 0x8000, a regular file, and false. A type of 0 means
    // that only permissions were recorded, and it passes.
    const mode_t mode = mode_t(attributes >> 16);
    const mode_t type = mode & S_IFMT;
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

// Unpacks every entry into folder; false with why on the first refused entry.
bool unpack(
    const QString &packageFile, const QString &folder, const PackageLimits &limits, QString &why)
{
    const openedlibraries::Zip *const zip = openedlibraries::zip();
    if (!zip) {
        why = QStringLiteral("libzip cannot be opened");
        return false;
    }
    int error = 0;
    // ZIP_CHECKCONS adds libzip's stricter consistency checks, so an archive whose headers
    // disagree fails here, before any entry is unpacked.
    std::unique_ptr<zip_t, ZipClose> archive(
        zip->open(QFile::encodeName(packageFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        why = QStringLiteral("not a zip archive (") + QString::number(error) + QLatin1Char(')');
        return false;
    }
    const zip_int64_t count = zip->getNumEntries(archive.get(), 0);
    // An empty archive is refused too, since it would otherwise count as an install that placed
    // nothing.
    if (count <= 0 || count > limits.maxEntries) {
        why = QStringLiteral("the archive holds ") + QString::number(count) + " entries";
        return false;
    }
    std::int64_t total = 0;
    std::vector<char> buffer(64 * 1024);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip->statInit(&st);
        if (zip->statIndex(archive.get(), zip_uint64_t(i), 0, &st) != 0 || !st.name) {
            why = QStringLiteral("an entry cannot be read");
            return false;
        }
        const QString name = QString::fromUtf8(st.name);
        const bool isFolder = name.endsWith(QLatin1Char('/'));
        // Only one slash is cut: "Cerence Voices/speech/" becomes "Cerence Voices/speech", while a
        // name ending in two slashes keeps one and is refused for its empty last piece.
        const QString relative = isFolder ? name.chopped(1) : name;
        if (!acceptableEntryName(relative, isFolder)) {
            why = QStringLiteral("refused entry name: ") + name;
            return false;
        }
        if (isLinkOrSpecial(archive.get(), zip_uint64_t(i))) {
            why = QStringLiteral("refused link or special entry: ") + name;
            return false;
        }
        const QString target = folder + QLatin1Char('/') + relative;
        if (isFolder) {
            // mkpath also succeeds for a folder that exists, so a folder entry may follow the
            // files inside it or be repeated.
            if (!QDir().mkpath(target)) {
                why = QStringLiteral("cannot make ") + relative;
                return false;
            }
            continue;
        }
        // The declared size must be present because the read loop below measures against it. With
        // the default limits, two entries of 0.9 GiB followed by one of 0.3 GiB are refused at the
        // third, as 2.1 GiB exceeds the 2 GiB total, though each entry alone is within its limit.
        if (!(st.valid & ZIP_STAT_SIZE) || std::int64_t(st.size) > limits.maxEntryBytes
            || total + std::int64_t(st.size) > limits.maxTotalBytes) {
            why = QStringLiteral("entry too large: ") + name;
            return false;
        }
        // An archive need not list its folders as entries, so a file's parent folders are made
        // here.
        if (!QDir().mkpath(QFileInfo(target).path())) {
            why = QStringLiteral("cannot make the folder of ") + relative;
            return false;
        }
        std::unique_ptr<zip_file_t, ZipFileClose> in(
            zip->fopenIndex(archive.get(), zip_uint64_t(i), 0));
        QFile out(target);
        // A name repeated in the archive, or one that met a link, is refused: O_EXCL semantics.
        if (!in || QFileInfo::exists(target) || QFileInfo(target).isSymLink()
            || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            why = QStringLiteral("cannot unpack ") + name;
            return false;
        }
        std::int64_t written = 0;
        for (;;) {
            const zip_int64_t got = zip->fread(in.get(), buffer.data(), buffer.size());
            if (got < 0) {
                why = QStringLiteral("damaged entry: ") + name;
                return false;
            }
            if (got == 0)
                break;
            // Counted before the write, so bytes beyond the declared size do not reach the disk:
            // with 100000 declared and full reads of 65536, the second read makes 131072 and is
            // refused.
            written += got;
            // The declared size is not trusted: the data may run on.
            if (written > std::int64_t(st.size) || written > limits.maxEntryBytes) {
                why = QStringLiteral("entry larger than declared: ") + name;
                return false;
            }
            if (out.write(buffer.data(), got) != got) {
                why = QStringLiteral("cannot write ") + relative;
                return false;
            }
        }
        total += written;
        // QFile buffers its writes, so a full disk may show only at the flush; left to the
        // destructor, the error would go unnoticed.
        if (!out.flush()) {
            why = QStringLiteral("cannot write ") + relative;
            return false;
        }
    }
    return true;
}

// One planned rename, from the scratch folder to a path that was free when the plan was made.
struct Move
{
    QString from;
    QString to;
};

// Plans the moves that merge the unpacked folder src into dst: an item dst lacks moves whole,
// folders present in both are merged, anything else is a conflict.
bool planMerge(const QString &src, const QString &dst, std::vector<Move> &moves, QString &why)
{
    const QDir dir(src);
    // Hidden entries are listed as well, so they are moved or reported as conflicts like the
    // others.
    for (const QFileInfo &entry :
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString target = dst + QLatin1Char('/') + entry.fileName();
        const QFileInfo existing(target);
        // exists() follows links and is false for a dangling one, so the link test is needed to
        // make that a conflict rather than let the rename replace it.
        if (!existing.exists() && !existing.isSymLink()) {
            // A missing folder takes one move and is not entered: if "speech/en-gb" exists but
            // "ashby" in it does not, the plan holds a single move for "ashby".
            moves.push_back({ entry.filePath(), target });
        } else if (entry.isDir() && existing.isDir() && !existing.isSymLink()) {
            if (!planMerge(entry.filePath(), target, moves, why))
                return false;
        } else {
            // The plan is complete before the first rename, so a conflict found here leaves the
            // installed files as they were.
            why = QStringLiteral("already installed: ") + target;
            return false;
        }
    }
    return true;
}

}  // namespace

// acceptableEntryName compares an entry's first piece with these names exactly, so a name added
// here widens what a package may write.
QStringList engineFolderNames()
{
    return { QStringLiteral("Acapela Voices"), QStringLiteral("Cerence Voices"),
        QStringLiteral("CereProc Voices") };
}

QString trustedKeysFolder()
{
    return fw::SpecialFolder::Library().NativePath() + QStringLiteral("/keys");
}

QString systemVoiceRoot()
{
    return fw::SpecialFolder::Library().NativePath() + QStringLiteral("/Speech/Vantra Software");
}

QString userVoiceRoot()
{
    return fw::SpecialFolder::ApplicationData().NativePath()
        + QStringLiteral("/lectavo/Speech/Vantra Software");
}

QString installVoiceRoot()
{
    // The nearest folder that exists decides: the root itself, or where it would be made.
    QFileInfo folder(systemVoiceRoot());
    // Climbs one level at a time: with "Speech/Vantra Software" and "Speech" both missing, the
    // folder above them decides. The last test ends the loop should the path stop changing.
    while (!folder.exists() && !folder.isRoot() && folder.absolutePath() != folder.filePath())
        folder = QFileInfo(folder.absolutePath());
    // Only chooses a path and creates nothing; installPackage makes the folder.
    if (folder.isDir() && folder.isWritable())
        return systemVoiceRoot();
    return userVoiceRoot();
}

QStringList voiceRoots()
{
    return { systemVoiceRoot(), userVoiceRoot() };
}

bool acceptableEntryName(const QString &name, bool isFolder)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)))
        return false;
    // split keeps empty pieces, so a doubled or trailing slash shows up as one and is refused.
    const QStringList pieces = name.split(QLatin1Char('/'));
    for (const QString &piece : pieces)
        if (piece.isEmpty() || piece == QLatin1String(".") || piece == QLatin1String(".."))
            return false;
    if (pieces.size() == 1 && !isFolder)
        return false;
    // Letter case counts: "cerence voices/x" is refused.
    return engineFolderNames().contains(pieces.first());
}

QStringList trustedKeyFiles(const QString &keysFolder)
{
    QStringList files;
    for (const TrustedKey &key : trustedKeys(keysFolder))
        files << key.file;
    return files;
}

bool verifyPackageSignature(const QString &packageFile, const QByteArray &signature,
    const QString &keysFolder, QString *why, const PackageLimits &limits)
{
    auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    // The checks that need no package data come first, so a wrong length or a missing key costs no
    // reading of a large file.
    if (signature.size() != ed25519SignatureBytes)
        return fail(QStringLiteral("no signature of the right length"));
    const auto keys = trustedKeys(keysFolder);
    if (keys.empty())
        return fail(QStringLiteral("no trusted key in ") + keysFolder);
    QFile file(packageFile);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the package cannot be read"));
    // An empty file has to be refused before map, which cannot map zero bytes.
    if (file.size() <= 0 || file.size() > limits.maxPackageBytes)
        return fail(QStringLiteral("the package is empty or too large"));
    // The signature covers the whole file at once, so it is mapped rather than read.
    uchar *data = file.map(0, file.size());
    if (!data)
        return fail(QStringLiteral("the package cannot be read"));
    bool good = false;
    for (const auto &key : keys)
        if (verifyWith(key.key.get(), data, std::size_t(file.size()), signature)) {
            good = true;
            break;
        }
    // Unmapped only after the loop, because each verifyWith call reads the mapped bytes.
    file.unmap(data);
    return good ? true : fail(QStringLiteral("the signature matches no trusted key"));
}

InstallResult installPackage(const QString &packageFile, const QByteArray &signature,
    const QString &voiceRoot, const QString &keysFolder, const PackageLimits &limits)
{
    InstallResult result;
    // Whatever this install's outcome, what killed installs left is of no use to anyone.
    result.stale = removeStaleInstallFolders(voiceRoot);
    if (!verifyPackageSignature(packageFile, signature, keysFolder, &result.detail, limits)) {
        result.failure = PackageFailure::Signature;
        return result;
    }
    // mkpath is content with an existing folder whatever its permissions, hence the access test:
    // making entries in a folder needs both write and search permission.
    if (!QDir().mkpath(voiceRoot)
        || ::access(QFile::encodeName(voiceRoot).constData(), W_OK | X_OK) != 0) {
        result.failure = PackageFailure::NotWritable;
        result.detail = QStringLiteral("cannot write into ") + voiceRoot;
        return result;
    }
    // Held while this install runs, and removed with all it holds at the end.
    const InstallFolder scratchFolder(voiceRoot);
    const QString &scratch = scratchFolder.path();
    if (scratch.isEmpty()) {
        result.failure = PackageFailure::NotWritable;
        result.detail = QStringLiteral("cannot make a folder in ") + voiceRoot;
        return result;
    }
    std::vector<Move> moves;
    if (!unpack(packageFile, scratch, limits, result.detail)) {
        result.failure = PackageFailure::Archive;
    } else if (!planMerge(scratch, voiceRoot, moves, result.detail)) {
        result.failure = PackageFailure::Conflict;
    } else {
        // Each move is one rename within the voice root's file system.
        for (const Move &m : moves) {
            if (std::rename(
                    QFile::encodeName(m.from).constData(), QFile::encodeName(m.to).constData())
                != 0) {
                result.failure = PackageFailure::NotWritable;
                result.detail = QStringLiteral("cannot move into place: ") + m.to + ": "
                    + QString::fromLocal8Bit(std::strerror(errno));
                break;
            }
            // Recorded only after its rename succeeded, so the list holds exactly what a later
            // failure has to undo.
            result.placed.append(m.to);
        }
        // The placed paths were absent when planned, and folders merged into are not among them,
        // so taking these back spares the voices installed earlier.
        if (result.failure != PackageFailure::None) {
            // Take back what was placed, so no half voice stays.
            for (const QString &placed : result.placed)
                removeInside(voiceRoot, placed);
            result.placed.clear();
        }
    }
    return result;
}

}  // namespace voices
