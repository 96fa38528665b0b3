// Opening libzip and libcrypto at their first use (platform/OpenedLibrary.h).
#include "core/OpenedLibraries.h"

#include "platform/OpenedLibrary.h"
#include "platform/framework/SystemLog.h"

#include <QString>

#include <string>

namespace openedlibraries {

namespace {

// Opens the library and fills every call of table from it; false (logged) when one is missing.
template <typename Table, typename Fill> bool open(const char *library, Table &table, Fill fill)
{
    // Stays empty unless the opening or a lookup writes its reason here for the log line below.
    std::string why;
    void *handle = openedlibrary::open(library, why);
    bool all = handle != nullptr;
    const auto resolve = [&](auto &call, const char *name) {
        // The && stops at the first call that cannot be had: later names are not looked up, so why
        // still tells of that first one.
        all = all && openedlibrary::resolve(handle, call, name, why);
    };
    if (handle)
        fill(table, resolve);
    // The handle is not closed here, since the filled pointers lead into the library and hold only
    // while it stays loaded.
    if (!all)
        fw::systemLog(QStringLiteral("%1: %2").arg(
            QString::fromLatin1(library), QString::fromStdString(why)));
    return all;
}

}  // namespace

const Zip *zip()
{
    // The language runs this initialiser once, and threads arriving meanwhile wait for it. A
    // failure is kept too: later calls return the same nullptr without trying again.
    static const Zip *const opened = []() -> const Zip * {
        static Zip calls {};
        // Each name is plain text that the compiler cannot match with its member, whose type comes
        // from the header, so a new call needs both to agree.
        const bool all = open("libzip.so.4", calls, [](Zip &z, auto &resolve) {
            resolve(z.open, "zip_open");
            resolve(z.discard, "zip_discard");
            resolve(z.getNumEntries, "zip_get_num_entries");
            resolve(z.getName, "zip_get_name");
            resolve(z.statInit, "zip_stat_init");
            resolve(z.statIndex, "zip_stat_index");
            resolve(z.fileGetExternalAttributes, "zip_file_get_external_attributes");
            resolve(z.fopen, "zip_fopen");
            resolve(z.fopenIndex, "zip_fopen_index");
            resolve(z.fread, "zip_fread");
            resolve(z.fclose, "zip_fclose");
            resolve(z.strerror, "zip_strerror");
            resolve(z.fileStrerror, "zip_file_strerror");
            resolve(z.errorInitWithCode, "zip_error_init_with_code");
            resolve(z.errorStrerror, "zip_error_strerror");
            resolve(z.errorFini, "zip_error_fini");
        });
        // All or nothing: were only zip_error_fini missing, the fifteen calls already found would
        // still be withheld, so callers test one pointer and not each call.
        return all ? &calls : nullptr;
    }();
    return opened;
}

const Crypto *crypto()
{
    static const Crypto *const opened = []() -> const Crypto * {
        static Crypto calls {};
        const bool all = open("libcrypto.so.3", calls, [](Crypto &c, auto &resolve) {
            resolve(c.bioNewMemBuf, "BIO_new_mem_buf");
            resolve(c.bioFree, "BIO_free");
            resolve(c.pemReadBioPubkey, "PEM_read_bio_PUBKEY");
            // This is the exported name in OpenSSL 3; the 1.1 library has EVP_PKEY_id instead.
            resolve(c.pkeyGetId, "EVP_PKEY_get_id");
            resolve(c.pkeyFree, "EVP_PKEY_free");
            resolve(c.mdCtxNew, "EVP_MD_CTX_new");
            resolve(c.mdCtxFree, "EVP_MD_CTX_free");
            resolve(c.digestVerifyInit, "EVP_DigestVerifyInit");
            resolve(c.digestVerify, "EVP_DigestVerify");
        });
        return all ? &calls : nullptr;
    }();
    return opened;
}

}  // namespace openedlibraries
