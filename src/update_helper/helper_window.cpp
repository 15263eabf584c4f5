#include "update_helper/helper_window.h"

#include "core/errors.h"
#include "ui/accessibility.h"
#include "ui/poller.h"
#include "ui/worker.h"
#include "update_helper/job.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tarvo::update_helper {

namespace {

constexpr int POLL_MS = 150;

} // namespace

HelperWindow::HelperWindow(ui::Dialogs& dialogs, QString job_path, QWidget* parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
    , m_job_path(std::move(job_path))
    , m_events(std::make_shared<ui::EventQueue<QString>>())
{
    setObjectName(QStringLiteral("helper_window"));
    setWindowTitle(QStringLiteral("TARVO-Spielbericht · Update"));
    resize(590, 180);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    m_status = new QLabel(QStringLiteral("Update wird vorbereitet …"), this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setMaximumWidth(550);
    ui::mark_status_line(m_status);
    column->addWidget(m_status);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 0); // indeterminate: runs until the job ends
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(QStringLiteral("Fortschritt"));
    column->addWidget(m_progress);
    column->addStretch(1);

    const auto events = m_events;
    const QString job = m_job_path;
    ui::start_worker([events, job] {
        try {
            const QString backup
                = run_job(job, [events](const QString& text) { events->post(ui::WorkerEvent::status, text); });
            events->post(ui::WorkerEvent::done, backup);
        } catch (const std::exception& e) {
            write_failure_result(job, user_message(e));
            events->post(ui::WorkerEvent::error, user_message(e));
        }
    });
    m_poller = ui::poll_queue<QString>(this, m_events, POLL_MS, [this](const ui::Event<QString>& e) { handle(e); });
    m_poller->run_once();
}

void HelperWindow::handle(const ui::Event<QString>& event)
{
    if (m_finished)
        return;
    if (event.kind == ui::WorkerEvent::status) {
        ui::set_status(m_status, event.value);
        return;
    }
    m_finished = true;
    m_poller->stop();
    m_progress->setRange(0, 1);
    m_progress->setValue(event.kind == ui::WorkerEvent::done ? 1 : 0);
    if (event.kind == ui::WorkerEvent::error)
        m_dialogs.error(this, QStringLiteral("Update nicht abgeschlossen"), event.value);
    close();
}

void HelperWindow::closeEvent(QCloseEvent* event)
{
    // the window's close button does nothing while the job runs
    if (!m_finished)
        event->ignore();
    else
        event->accept();
}

} // namespace tarvo::update_helper
