#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;

namespace tarvo::app {

// The folder in the data folder through which a second start hands its PDF to the running window.
QString open_requests_folder(const QString& data_folder);

// Leaves a request to open `pdf` (made absolute) for the window that holds the instance lock;
// PlatformError when it cannot be written.
void hand_over(const QString& data_folder, const QString& pdf);

// The running window's side: reports every request, oldest first, and removes it. Requests left
// while no window ran (during an update) are reported by take_pending() at start.
class OpenRequests : public QObject {
    Q_OBJECT
public:
    // PlatformError when the folder cannot be made.
    explicit OpenRequests(QString data_folder, QObject* parent = nullptr);

    void take_pending();

Q_SIGNALS:
    void requested(const QString& pdf);

private:
    QString m_folder;
    QFileSystemWatcher* m_watcher = nullptr;
};

} // namespace tarvo::app
