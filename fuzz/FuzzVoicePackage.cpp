// Voice packages as the voice manager installs them (voices::installPackage): the input is
// the archive's bytes, signed with a key made for the run and trusted in a keys folder of
// the run's own, so that the archive itself is what is tried (entry names, links, sizes,
// damaged zip data). With bit 0 of the first byte set the next 64 bytes are the signature
// instead, as a forged one would be. A refused package leaves nothing in the voice root.
#include "FuzzSupport.h"
#include "voices/VoicePackage.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <openssl/evp.h>
#include <openssl/pem.h>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::setUp();
    fuzzsupport::Input input(data, size);
    const bool forged = input.byte() & 1;
    QByteArray signature;
    if (forged) {
        for (int i = 0; i < voices::ed25519SignatureBytes; ++i)
            signature.append(char(input.byte()));
    }
    const QByteArray archive = input.rest();
    if (!forged)
        signature = signatureOf(archive);

    fuzzsupport::clearScratchFolder();
    const QString package = fuzzsupport::writeScratchFile(QStringLiteral("voice.zip"), archive);
    const QString root = fuzzsupport::scratchFolder() + QStringLiteral("/Vantra Software");
    QDir().mkpath(root);
    // Small bounds, so that a small archive that unpacks to much is refused quickly.
    voices::PackageLimits limits;
    limits.maxPackageBytes = 1 << 20;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    limits.maxEntries = 200;
    const voices::InstallResult result
        = voices::installPackage(package, signature, root, keys().folder, limits);
    if (result.failure != voices::PackageFailure::None) {
        // Nothing of a refused package stays.
        if (!QDir(root).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            __builtin_trap();
    }
    return 0;
}
