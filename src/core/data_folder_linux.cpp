#include "core/data_folder.h"

#include <QDir>

namespace tarvo {

// XDG base directories: a relative XDG_DATA_HOME is invalid and counts as unset
QString default_data_base(const DataFolderEnvironment& env)
{
    if (!env.xdg_data_home.isEmpty() && QDir::isAbsolutePath(env.xdg_data_home))
        return env.xdg_data_home;
    return QDir(env.home).filePath(QStringLiteral(".local/share"));
}

} // namespace tarvo
