#include "update_core/crypto_library.h"

#include "core/errors.h"
#include "core/system_text.h"
#include "platform/shared_library.h"
#include "platform/system_error.h"

namespace tarvo::update {

namespace {

#ifdef _WIN32
const char* const CRYPTO_LIBRARY = "libcrypto-3-x64.dll";
#else
const char* const CRYPTO_LIBRARY = "libcrypto.so.3";
#endif

} // namespace

const Crypto& libcrypto()
{
    static const Crypto loaded = [] {
        try {
            const platform::SharedLibrary library(CRYPTO_LIBRARY);
            Crypto functions;
#define TARVO_RESOLVE(name) library.resolve(functions.name, #name);
            TARVO_CRYPTO_FUNCTIONS(TARVO_RESOLVE)
#undef TARVO_RESOLVE
            return functions;
        } catch (const platform::SystemError& e) {
            throw PlatformError(
                QStringLiteral("Das Update kann nicht geprüft werden: die Bibliothek libcrypto (OpenSSL) "
                               "fehlt. Bitte TARVO-Spielbericht neu installieren."),
                system_text(e));
        }
    }();
    return loaded;
}

} // namespace tarvo::update
