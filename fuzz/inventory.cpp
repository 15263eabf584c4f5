// The file inventory of an installation or an update package ("update-files.json").
#include "stored_file.h"

#include "update_core/constants.h"
#include "update_core/inventory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvo;
    const QString folder = fuzz::folder_with(update::INVENTORY, data, size);
    fuzz::expect_own_errors([&] { update::inventory(folder); });
    return 0;
}
