#include "canvas/club_themes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tarvo::canvas {

QString resource_folder_for(const QString& exe_dir, const QString& source_resources)
{
    if (!exe_dir.isEmpty())
        for (const QString& c :
            { exe_dir + QStringLiteral("/resources"), exe_dir + QStringLiteral("/_internal/resources") })
            if (QFileInfo(c).isDir())
                return QDir::cleanPath(c);
    return QDir::cleanPath(source_resources);
}

QString resource_folder()
{
    const QString exe_dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    // a build run from the source tree uses the shipped data in place
    return resource_folder_for(exe_dir, QStringLiteral(TARVO_SOURCE_RESOURCES));
}

QString logo_path(const QString& value)
{
    if (value.startsWith(QStringLiteral("club:")))
        return resource_folder() + QStringLiteral("/Logos/") + value.mid(5);
    return value;
}

QString default_logo()
{
    const QString root = resource_folder();
    const QString direct = root + QStringLiteral("/skc_franken.png");
    if (QFileInfo(direct).isFile())
        return direct;
    return root + QStringLiteral("/Logos/skc_franken.png");
}

} // namespace tarvo::canvas
