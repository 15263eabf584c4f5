#include "update_core/zip_library.h"

#include "core/errors.h"
#include "core/system_text.h"
#include "platform/shared_library.h"
#include "platform/system_error.h"

namespace tarvo::update {

namespace {

#ifdef _WIN32
const char* const ZIP_LIBRARY = "libzip.dll";
#else
const char* const ZIP_LIBRARY = "libzip.so.4";
#endif

} // namespace

const Zip& libzip()
{
    static const Zip loaded = [] {
        try {
            const platform::SharedLibrary library(ZIP_LIBRARY);
            Zip functions;
#define TARVO_RESOLVE(name) library.resolve(functions.name, #name);
            TARVO_ZIP_FUNCTIONS(TARVO_RESOLVE)
#undef TARVO_RESOLVE
            return functions;
        } catch (const platform::SystemError& e) {
            throw PlatformError(QStringLiteral("Das Updatepaket kann nicht entpackt werden: die Bibliothek libzip "
                                               "fehlt. Bitte TARVO-Spielbericht neu installieren."),
                system_text(e));
        }
    }();
    return loaded;
}

} // namespace tarvo::update
