// The release manifest (update.json) and its signature text.
#include "fuzz_support.h"

#include "update_core/manifest.h"
#include "update_core/signature.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvo;
    const QByteArray bytes = fuzz::bytes_of(data, size);
    fuzz::expect_own_errors([&] { update::check_manifest(bytes); });
    fuzz::expect_own_errors([&] { update::strict_base64(update::strip_ascii_space(bytes), QStringLiteral("x")); });
    return 0;
}
