// Voice packages as the voice manager installs them (voices::installPackage): the archive is
// signed with a key made for the run and trusted in a keys folder of the run's own, so that
// the archive itself is what is tried (entry names, links, sizes, damaged zip data). First
// byte: bit 0, the next 64 bytes are the signature instead, as a forged one would be; bit 1,
// the rest gives the archive's entries (each a kind byte: 0 a file, 1 a folder, 2 a link;
// its name and its contents, each up to a byte 0), packed here, so that entries go beyond
// what mutations of zip bytes reach; otherwise the rest is the archive's bytes; bit 2, the
// package is installed twice. A refused package leaves the voice root as it found it.
#include "FuzzSupport.h"
#include "voices/VoicePackage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace {

struct Keys
{
    EVP_PKEY *key = nullptr;
    QString folder;
};

// A new Ed25519 key; its public half in a keys folder of the run.
const Keys &keys()
{
    static const Keys made = [] {
        Keys k;
        k.key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
        k.folder = fuzzsupport::scratchFolder() + QStringLiteral("/../keys");
        QDir().mkpath(k.folder);
        const QByteArray pem = QFile::encodeName(k.folder + QStringLiteral("/fuzz.pem"));
        FILE *out = std::fopen(pem.constData(), "w");
        if (!k.key || !out || PEM_write_PUBKEY(out, k.key) != 1) {
            std::fprintf(stderr, "fuzz: cannot make the signing key\n");
            std::abort();
        }
        std::fclose(out);
        return k;
    }();
    return made;
}

QByteArray signatureOf(const QByteArray &bytes)
{
    QByteArray signature(voices::ed25519SignatureBytes, '\0');
    std::size_t length = std::size_t(signature.size());
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    const bool ok = context
        && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, keys().key) == 1
        && EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &length,
               reinterpret_cast<const unsigned char *>(bytes.constData()),
               std::size_t(bytes.size()))
            == 1;
    EVP_MD_CTX_free(context);
    if (!ok)
        std::abort();
    return signature;
}

// An archive of the entries the input gives, written to path.
void packEntries(const QString &path, fuzzsupport::Input &input)
{
    std::vector<QByteArray> contents;  // kept until the archive is closed
    int error = 0;
    zip_t *archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        std::abort();
    while (!input.atEnd()) {
        const std::uint8_t kind = input.byte() % 3;
        const QByteArray name = input.piece();
        contents.push_back(input.piece());
        if (kind == 1) {
            zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        zip_source_t *source = zip_source_buffer(
            archive, contents.back().constData(), zip_uint64_t(contents.back().size()), 0);
        const zip_int64_t index
            = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);  // a name the archive refuses (empty, repeated)
            continue;
        }
        if (kind == 2)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    if (zip_close(archive) != 0)
        zip_discard(archive);
}

// What lies in folder: each item's path inside it and its size.
QStringList contentsOf(const QString &folder)
{
    QStringList items;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        items.append(
            it.filePath().mid(folder.size()) + u' ' + QString::number(it.fileInfo().size()));
    }
    items.sort();
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::setUp();
    fuzzsupport::Input input(data, size);
    const std::uint8_t options = input.byte();
    const bool forged = options & 1;
    QByteArray signature;
    if (forged) {
        for (int i = 0; i < voices::ed25519SignatureBytes; ++i)
            signature.append(char(input.byte()));
    }
    fuzzsupport::clearScratchFolder();
    const QString package = fuzzsupport::scratchFolder() + QStringLiteral("/voice.zip");
    if (options & 2) {
        packEntries(package, input);
    } else {
        fuzzsupport::writeScratchFile(QStringLiteral("voice.zip"), input.rest());
    }
    if (!forged) {
        QFile file(package);
        signature = signatureOf(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }

    const QString root = fuzzsupport::scratchFolder() + QStringLiteral("/Vantra Software");
    QDir().mkpath(root);
    // Small bounds, so that a small archive that unpacks to much is refused quickly.
    voices::PackageLimits limits;
    limits.maxPackageBytes = 1 << 20;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    limits.maxEntries = 200;
    for (int round = (options & 4) ? 2 : 1; round > 0; --round) {
        const QStringList before = contentsOf(root);
        const voices::InstallResult result
            = voices::installPackage(package, signature, root, keys().folder, limits);
        // Nothing of a refused package stays.
        if (result.failure != voices::PackageFailure::None && contentsOf(root) != before)
            __builtin_trap();
    }
    return 0;
}
