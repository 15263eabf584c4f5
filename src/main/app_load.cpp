#include "main/app.h"

#include "core/errors.h"
#include "main/match_form.h"
#include "main/report_prefill.h"
#include "reports/parser.h"
#include "ui/accessibility.h"
#include "ui/keyboard.h"
#include "ui/screen_fit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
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
    const QString path = m_dialogs.open_file(this, QStringLiteral("PDF auswählen …"),
        { { QStringLiteral("PDF-Spielbericht"), QStringLiteral("*.pdf") } }, pdf_start_folder());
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
    const QString unsaved = remember_pdf_folder(QFileInfo(path).absolutePath());
    take_record(record);
    if (!unsaved.isEmpty())
        ui::set_status(m_status, m_status->text() + QLatin1Char('\n') + unsaved);
    return true;
}

QString App::remember_pdf_folder(const QString& folder)
{
    if (m_settings.pdf_folder() == folder)
        return {}; // the file stays untouched when nothing changes
    m_settings.set_pdf_folder(folder); // this run remembers it even when the file cannot be written
    try {
        m_settings.save(m_data_folder);
    } catch (const std::exception& e) {
        return QStringLiteral("Der Ordner der PDF wurde nicht gespeichert: ") + user_message(e);
    }
    return {};
}

QString App::pdf_start_folder() const
{
    const QString last = m_settings.pdf_folder();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    // where a browser saves the report Sportwinner's page offers, else the user's documents
    for (const auto location : { QStandardPaths::DownloadLocation, QStandardPaths::DocumentsLocation }) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return {};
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
    if (m_drop_hint) {
        m_form_area->removeWidget(m_drop_hint);
        delete m_drop_hint;
        m_drop_hint = nullptr;
    }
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
    ui::raise_to_height(this, 1160, height_needed, 1080, height_needed);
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
