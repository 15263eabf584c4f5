#pragma once

#include "update_core/crypto_library.h"

namespace tarvo::update {

// Deleters for OpenSSL's objects held in std::unique_ptr.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { libcrypto().EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { libcrypto().EVP_MD_CTX_free(ctx); }
};

} // namespace tarvo::update
