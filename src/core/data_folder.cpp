#include "core/data_folder.h"

#include <QDir>

namespace tarvo {

QString data_folder_for(const DataFolderEnvironment& env)
{
    const QString base = env.localappdata.isEmpty() ? default_data_base(env) : env.localappdata;
    return QDir(base).filePath(QStringLiteral("TARVO-Spielbericht"));
}

const QString& DATA()
{
    static const QString folder = data_folder_for(
        { qEnvironmentVariable("LOCALAPPDATA"), qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath() });
    return folder;
}

} // namespace tarvo
