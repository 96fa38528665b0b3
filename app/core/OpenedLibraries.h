// libzip and OpenSSL's libcrypto, opened at their first use and kept, not linked: only a voice
// package, a prediction archive or a word document being imported uses them, and loaded with
// the program they cost every start 1.6 MB of resident pages (libcrypto's relocations most of
// it). Each accessor opens its library once, from any thread, and gives the calls used here, or
// nullptr when the library or one of its calls cannot be had (logged once); the caller then
// fails as it does for a damaged file.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zip.h>

namespace openedlibraries {

// The libzip calls used by the program.
struct Zip
{
    decltype(&::zip_open) open;
    decltype(&::zip_discard) discard;
    decltype(&::zip_get_num_entries) getNumEntries;
    decltype(&::zip_get_name) getName;
    decltype(&::zip_stat_init) statInit;
    decltype(&::zip_stat_index) statIndex;
    decltype(&::zip_file_get_external_attributes) fileGetExternalAttributes;
    decltype(&::zip_fopen) fopen;
    decltype(&::zip_fopen_index) fopenIndex;
    decltype(&::zip_fread) fread;
    decltype(&::zip_fclose) fclose;
    decltype(&::zip_strerror) strerror;
    decltype(&::zip_file_strerror) fileStrerror;
    decltype(&::zip_error_init_with_code) errorInitWithCode;
    decltype(&::zip_error_strerror) errorStrerror;
    decltype(&::zip_error_fini) errorFini;
};

// The libcrypto calls that check a voice package's Ed25519 signature.
struct Crypto
{
    decltype(&::BIO_new_mem_buf) bioNewMemBuf;
    decltype(&::BIO_free) bioFree;
    decltype(&::PEM_read_bio_PUBKEY) pemReadBioPubkey;
    decltype(&::EVP_PKEY_get_id) pkeyGetId;
    decltype(&::EVP_PKEY_free) pkeyFree;
    decltype(&::EVP_MD_CTX_new) mdCtxNew;
    decltype(&::EVP_MD_CTX_free) mdCtxFree;
    decltype(&::EVP_DigestVerifyInit) digestVerifyInit;
    decltype(&::EVP_DigestVerify) digestVerify;
};

// libzip ("libzip.so.4"); nullptr when it cannot be had.
const Zip *zip();
// libcrypto ("libcrypto.so.3"); nullptr when it cannot be had.
const Crypto *crypto();

}  // namespace openedlibraries
