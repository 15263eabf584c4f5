#include "core/data_folder.h"

namespace tarvo {

QString default_data_base(const DataFolderEnvironment& env)
{
    return env.home;
}

} // namespace tarvo
