#pragma once

#include "ui/dialogs.h"
#include "ui/event_queue.h"

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;

namespace tarvo::ui {
class Poller;
}

namespace tarvo::update_helper {

// The helper's one window: a status line and a running progress bar while the job runs on a
// worker thread. It cannot be closed by the user; it closes itself when the job has ended.
class HelperWindow : public QWidget {
    Q_OBJECT
public:
    HelperWindow(ui::Dialogs& dialogs, QString job_path, QWidget* parent = nullptr);

    QLabel* status() const { return m_status; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void handle(const ui::Event<QString>& event);

    ui::Dialogs& m_dialogs;
    QString m_job_path;
    std::shared_ptr<ui::EventQueue<QString>> m_events;
    ui::Poller* m_poller = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_finished = false;
};

} // namespace tarvo::update_helper
