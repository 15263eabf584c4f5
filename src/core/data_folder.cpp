#include "core/data_folder.h"

#include <QDir>

namespace tarvo {

QString data_folder_for(const QString& localappdata, const QString& home)
{
    const QString base = localappdata.isEmpty() ? home : localappdata;
    return QDir(base).filePath(QStringLiteral("TARVO-Spielbericht"));
}

const QString& DATA()
{
    static const QString folder = data_folder_for(qEnvironmentVariable("LOCALAPPDATA"), QDir::homePath());
    return folder;
}

}  // namespace tarvo
