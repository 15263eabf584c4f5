#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>

namespace tarvo::update {

// The functions of OpenSSL's libcrypto that the updater uses (checksums and the release signature);
// the library loads with the first checksum or signature, so that a program's start does not load it.
#define TARVO_CRYPTO_FUNCTIONS(X)                                                                                      \
    X(ERR_clear_error)                                                                                                 \
    X(EVP_DigestFinal_ex)                                                                                              \
    X(EVP_DigestInit_ex)                                                                                               \
    X(EVP_DigestUpdate)                                                                                                \
    X(EVP_DigestVerify)                                                                                                \
    X(EVP_DigestVerifyInit)                                                                                            \
    X(EVP_MD_CTX_free)                                                                                                 \
    X(EVP_MD_CTX_new)                                                                                                  \
    X(EVP_PKEY_free)                                                                                                   \
    X(EVP_PKEY_new_raw_public_key)                                                                                     \
    X(EVP_sha256)

struct Crypto {
#define TARVO_DECLARE(name) decltype(&::name) name = nullptr;
    TARVO_CRYPTO_FUNCTIONS(TARVO_DECLARE)
#undef TARVO_DECLARE
};

// libcrypto, loaded on first use; PlatformError with the system's text when it or one of its
// functions is missing (the next use tries again).
const Crypto& libcrypto();

} // namespace tarvo::update
