#include "main/app.h"

#include "core/errors.h"
#include "main/match_form.h"
#include "main/report_prefill.h"
#include "reports/parser.h"
#include "ui/accessibility.h"
#include "ui/keyboard.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tarvo::app {

namespace {

// The one local PDF file a drag carries, or an empty text.
QString dropped_pdf(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return {};
    const QUrl url = mime->urls().constFirst();
    if (!url.isLocalFile() || !url.toLocalFile().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return {};
    return url.toLocalFile();
}

} // namespace

void App::load()
{
    if (m_busy)
        return;
    const QString path = m_dialogs.open_file(
        this, QStringLiteral("PDF auswählen …"), { { QStringLiteral("PDF-Spielbericht"), QStringLiteral("*.pdf") } });
    if (path.isEmpty())
        return;
    load_file(path);
}

bool App::load_file(const QString& path)
{
    if (m_busy)
        return false;
    reports::MatchRecord record;
    try {
        record = reports::parse(path);
    } catch (const std::exception& e) {
        m_dialogs.error(this, QStringLiteral("PDF nicht erkannt"), user_message(e));
        return false;
    }
    take_record(record);
    return true;
}

bool App::open_from_outside(const QString& path)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    return load_file(path);
}

void App::take_record(const reports::MatchRecord& record)
{
    m_current = record;
    m_social_button->setEnabled(false); // until this match passes a check
    m_source->setText(record.source);
    render(record);
    check(false);
    // the generation message stays visible on its own line after the check's result
    if (!m_prefill_failure.isEmpty())
        ui::set_status(m_status, m_status->text() + QLatin1Char('\n') + m_prefill_failure);
}

void App::render(const reports::MatchRecord& record)
{
    if (m_form) {
        m_form_area->removeWidget(m_form);
        delete m_form;
        m_form = nullptr;
    }
    const Prefill prefill = prefill_report(record);
    m_form = new MatchForm(record, prefill.text, this);
    m_form->editorial_button()->setEnabled(true);
    connect(m_form->editorial_button(), &QPushButton::clicked, this, [this] { open_editorial(); });
    m_form_area->addWidget(m_form);
    m_prefill_failure.clear();
    if (!prefill.failure.isEmpty()) {
        m_prefill_failure = QStringLiteral("Automatischer Bericht konnte nicht erstellt werden: ") + prefill.failure;
        ui::set_status(m_status, m_prefill_failure);
    }

    const int height_needed = minimum_height_for(record);
    const bool too_low = height() < height_needed;
    setMinimumSize(1080, height_needed);
    if (too_low)
        resize(1160, height_needed);
    ui::make_keyboard_ready(this); // the new fields join the tab order and get their mnemonics
}

void App::dragEnterEvent(QDragEnterEvent* event)
{
    if (!dropped_pdf(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void App::dropEvent(QDropEvent* event)
{
    const QString path = dropped_pdf(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    load_file(path);
}

} // namespace tarvo::app
