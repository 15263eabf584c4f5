#include "main/open_requests.h"

#include "core/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QUuid>

namespace tarvo::app {

namespace {

const QString REQUEST_SUFFIX = QStringLiteral(".txt");

} // namespace

QString open_requests_folder(const QString& data_folder)
{
    return QDir(data_folder).filePath(QStringLiteral("Zu öffnen"));
}

void hand_over(const QString& data_folder, const QString& pdf)
{
    const QString folder = open_requests_folder(data_folder);
    files::make_folders(folder);
    // names sort by time; the random part keeps two starts in the same millisecond apart
    const QString name = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"))
        + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString target = QDir(folder).filePath(name + REQUEST_SUFFIX);
    // written whole before it appears, so the running window never reads half a path
    files::replace_file_atomically(
        target, QFileInfo(pdf).absoluteFilePath().toUtf8(), QDir(folder).filePath(name + QStringLiteral(".tmp")));
}

OpenRequests::OpenRequests(QString data_folder, QObject* parent)
    : QObject(parent)
    , m_folder(open_requests_folder(data_folder))
    , m_watcher(new QFileSystemWatcher(this))
{
    files::make_folders(m_folder);
    m_watcher->addPath(m_folder);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &OpenRequests::take_pending);
}

void OpenRequests::take_pending()
{
    const QDir folder(m_folder);
    const QStringList names
        = folder.entryList({ QStringLiteral("*") + REQUEST_SUFFIX }, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue; // another pass takes it once it can be read
        const QString pdf = QString::fromUtf8(file.readAll()).trimmed();
        file.close();
        // removed first, so a failed load is not repeated at the next start
        if (!file.remove())
            continue;
        if (!pdf.isEmpty())
            Q_EMIT requested(pdf);
    }
}

} // namespace tarvo::app
