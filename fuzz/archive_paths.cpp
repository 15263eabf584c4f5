// The checks of an update archive's entry names.
#include "fuzz_support.h"

#include "update_core/package_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvo;
    const QString name = QString::fromUtf8(fuzz::bytes_of(data, size));
    fuzz::expect_own_errors([&] { update::safe_relative(name); });
    fuzz::expect_own_errors([&] { update::managed_path(name); });
    return 0;
}
