#include "graphics/club_themes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tarvo::graphics {

QString resource_folder()
{
    QStringList candidates;
    if (QCoreApplication::instance()) {
        const QString exe_dir = QCoreApplication::applicationDirPath();
        candidates << exe_dir + QStringLiteral("/resources") << exe_dir + QStringLiteral("/_internal/resources");
    }
    // a build run from the source tree uses the shipped data in place
    const QString source = QStringLiteral(TARVO_SOURCE_RESOURCES);
    for (const QString& c : candidates)
        if (QFileInfo(c).isDir())
            return QDir::cleanPath(c);
    return QDir::cleanPath(source);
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

}  // namespace tarvo::graphics
