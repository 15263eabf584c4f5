#include "graphics/social_window.h"

#include "canvas/club_themes.h"
#include "canvas/lanczos.h"
#include "core/errors.h"
#include "graphics/social.h"
#include "layout/template_editor.h"
#include "store/store.h"
#include "ui/accessibility.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/keyboard.h"
#include "ui/poller.h"
#include "ui/screen_fit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarvo::graphics {

using namespace Qt::StringLiterals;

namespace {

constexpr int POLL_MS = 30;

} // namespace

SocialWindow::SocialWindow(store::Settings& program_settings, QString data_folder, reports::MatchRecord record,
    ui::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_program_settings(program_settings)
    , m_data_folder(std::move(data_folder))
    , m_data(std::move(record))
    , m_dialogs(dialogs)
    , m_working(working_settings(program_settings, m_data))
    , m_identity(store::identity(m_data))
    , m_results(std::make_shared<RenderWorker::Queue>())
{
    setObjectName(u"social_window"_s);
    setWindowTitle(u"Social Media · Vorschau und Bildexport"_s);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(build_design_column());
    row->addWidget(build_preview_area(), 1);
    ui::close_on_escape(this);
    ui::make_keyboard_ready(this);
    ui::fit_to_screen(this, { 1160, 820 }, { 950, 730 });

    m_loading = true;
    const Design design = initial_design(m_working);
    for (const QString& key : DESIGN_KEYS)
        set_value(key, design.values.value(key));
    m_mode->setCurrentText(design.mode);
    m_format->setCurrentText(design.format);
    m_include_report->setChecked(design.include_report);
    try {
        m_generated_text = canvas::caption(m_data, current());
    } catch (const std::exception&) {
        // a caption that cannot be built leaves the text to the user
        m_generated_text.clear();
    }
    try {
        m_text->setPlainText(initial_post_text(m_program_settings, m_identity, m_data, m_working));
    } catch (const std::exception&) {
        m_text->clear();
    }
    m_loading = false;
    mark_stored();

    m_pending.setSingleShot(true);
    m_pending.setInterval(RENDER_DELAY_MS);
    connect(&m_pending, &QTimer::timeout, this, [this] {
        ++m_serial;
        m_waiting_serial = m_serial;
        m_worker->request({ m_serial, m_data, current(), mode(), format() });
    });
    m_worker = std::make_unique<RenderWorker>(m_results);
    m_poller = ui::poll_queue<RenderResult>(this, m_results, POLL_MS, [this](const ui::Event<RenderResult>& event) {
        // a result older than the newest request is dropped: its settings are no longer on screen
        if (event.value.serial != m_serial)
            return;
        m_waiting_serial = 0;
        take_result(event.value);
    });
    refresh();
}

SocialWindow::~SocialWindow()
{
    m_loading = true; // the focus leaving a field while the window goes changes nothing any more
    m_pending.stop();
    if (m_poller)
        m_poller->stop();
    m_worker.reset(); // waits for a render under way
}

Json SocialWindow::current() const
{
    DesignValues values;
    for (const QString& key : DESIGN_KEYS)
        values[key] = value(key);
    return current_settings(m_working, values, m_include_report->isChecked());
}

QString SocialWindow::mode() const
{
    return m_mode->currentText();
}

QString SocialWindow::format() const
{
    return m_format->currentText();
}

QString SocialWindow::post_text() const
{
    return m_text->toPlainText();
}

QString SocialWindow::info() const
{
    return m_info->text();
}

QString SocialWindow::value(const QString& key) const
{
    if (key == u"sender"_s)
        return m_sender->currentText();
    if (key == u"title"_s)
        return m_title->text();
    if (key == u"logo"_s)
        return m_logo;
    if (key == u"transparency"_s)
        return QString::number(m_transparency->value());
    if (QLineEdit* entry = m_colors.value(key))
        return entry->text();
    return {};
}

void SocialWindow::set_value(const QString& key, const QString& text)
{
    if (key == u"sender"_s) {
        // the list's entry of that name becomes current, or leaving the field would apply its preset
        if (const int index = m_sender->findText(text); index >= 0)
            m_sender->setCurrentIndex(index);
        m_sender->setEditText(text);
    } else if (key == u"title"_s) {
        m_title->setText(text);
    } else if (key == u"logo"_s) {
        if (m_logo != text) {
            m_logo = text;
            if (!m_loading)
                schedule();
        }
    } else if (key == u"transparency"_s) {
        bool ok = false;
        const double t = text.trimmed().toDouble(&ok);
        if (ok)
            m_transparency->setValue(int(std::lround(t)));
    } else if (QLineEdit* entry = m_colors.value(key)) {
        entry->setText(text);
    }
}

void SocialWindow::set_mode(const QString& mode)
{
    m_mode->setCurrentText(mode);
}

void SocialWindow::set_format(const QString& format)
{
    m_format->setCurrentText(format);
}

void SocialWindow::follow_sender()
{
    if (post_text() != m_generated_text)
        return; // the user's own text stays
    try {
        m_generated_text = canvas::caption(m_data, current());
    } catch (const std::exception&) {
        return;
    }
    m_text->setPlainText(m_generated_text);
}

QString SocialWindow::design_state() const
{
    return QString::fromStdString(stored_social(current(), mode(), format()).dump());
}

void SocialWindow::mark_stored()
{
    m_stored_design = design_state();
    m_stored_text = post_text();
}

void SocialWindow::update_report_box()
{
    m_include_report->setEnabled(canvas::find_mode(mode()) == canvas::Mode::series);
}

void SocialWindow::schedule()
{
    m_pending.start();
}

void SocialWindow::refresh()
{
    m_pending.stop();
    m_waiting_serial = 0;
    update_report_box();
    ++m_serial; // a background render still under way is outdated now
    take_result(render_job({ m_serial, m_data, current(), mode(), format() }));
}

void SocialWindow::take_result(const RenderResult& result)
{
    update_report_box();
    if (result.error.isEmpty()) {
        m_images = result.pages;
        m_page = std::clamp(m_page, 0, std::max(0, int(m_images.size()) - 1));
        show_page();
    } else {
        m_images.clear();
        m_page = 0;
        m_preview->clear();
        ui::set_status(m_info, result.error);
    }
    Q_EMIT rendered();
}

void SocialWindow::show_page()
{
    if (m_images.isEmpty())
        return;
    m_info->setText(u"Bild %1 von %2 · %3 · PNG\nExportiert lokal. Es wird nichts veröffentlicht."_s.arg(m_page + 1)
                        .arg(m_images.size())
                        .arg(format()));
    // the page is scaled once the window is on screen and the preview has its size
    if (!isVisible())
        return;
    const QImage& page = m_images[m_page];
    const QSize size = preview_size(page.size(), m_preview->size());
    m_preview->setPixmap(QPixmap::fromImage(canvas::resize_lanczos(page, size.width(), size.height())));
}

bool SocialWindow::eventFilter(QObject* watched, QEvent* event)
{
    // a burst of size changes while the user drags the window edge scales the page once, and so does
    // showing the window
    if (watched == m_preview && (event->type() == QEvent::Resize || event->type() == QEvent::Show) && !m_show_pending) {
        m_show_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_show_pending = false;
            show_page();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void SocialWindow::move_page(int delta)
{
    if (m_images.isEmpty())
        return;
    m_page = wrapped_page(m_page, delta, int(m_images.size()));
    show_page();
}

void SocialWindow::select_club(const QString& club)
{
    const ClubChoice choice = club_choice(m_program_settings, club);
    for (auto it = choice.values.cbegin(); it != choice.values.cend(); ++it)
        set_value(it.key(), it.value());
    if (choice.mode)
        set_mode(*choice.mode);
    if (choice.format)
        set_format(*choice.format);
    schedule();
}

void SocialWindow::choose_logo()
{
    const QString path
        = m_dialogs.open_file(this, u"Eigenes Logo auswählen …"_s, { { u"Logo"_s, u"*.png *.jpg *.jpeg"_s } });
    if (!path.isEmpty())
        set_value(u"logo"_s, path);
}

void SocialWindow::choose_color(const QString& key)
{
    const QColor initial = QColor::fromString(value(key).trimmed());
    const std::optional<QColor> chosen
        = m_dialogs.choose_colour(this, u"Farbe auswählen"_s, initial.isValid() ? initial : QColor(Qt::white));
    if (chosen)
        set_value(key, chosen->name(QColor::HexRgb));
}

bool SocialWindow::save()
{
    const Json now = current();
    const RenderResult trial = render_job({ 0, m_data, now, mode(), format() });
    if (!trial.error.isEmpty()) {
        m_dialogs.error(this, u"Gestaltung prüfen"_s, trial.error);
        return false;
    }
    m_program_settings = with_saved_design(m_program_settings, now, mode(), format(), m_identity, post_text());
    try {
        m_program_settings.save(m_data_folder);
    } catch (const std::exception& e) {
        // the values stay in memory and go to disk with the next successful save
        m_dialogs.error(this, u"Gestaltung nicht gespeichert"_s, user_message(e));
        return false;
    }
    mark_stored();
    m_dialogs.information(this, u"Gespeichert"_s,
        u"Gestaltung, Darstellung und Format gespeichert. Der Beitragstext bleibt diesem Spiel zugeordnet."_s);
    return true;
}

void SocialWindow::reset_text()
{
    if (!m_dialogs.ask_yes_no(
            this, u"Text neu erstellen"_s, u"Den bearbeiteten Beitragstext durch die Vorlage ersetzen?"_s))
        return;
    try {
        m_generated_text = canvas::caption(m_data, current());
        m_text->setPlainText(m_generated_text);
    } catch (const std::exception& e) {
        ui::set_status(m_info, user_message(e));
    }
}

void SocialWindow::copy_text()
{
    QGuiApplication::clipboard()->setText(post_text());
    ui::set_status(m_info, u"Beitragstext kopiert."_s);
}

QString SocialWindow::export_images()
{
    const QString folder = m_dialogs.choose_folder(this, u"Zielordner wählen"_s, m_program_settings.export_folder());
    if (folder.isEmpty())
        return {};
    try {
        const QString created = export_pages(m_data, current(), mode(), format(), folder, post_text());
        store::Settings updated = m_program_settings;
        updated.set_export_folder(folder);
        updated.save(m_data_folder);
        m_program_settings = std::move(updated);
        m_dialogs.information(this, u"Export fertig"_s, created);
        return created;
    } catch (const std::exception& e) {
        m_dialogs.error(this, u"Export nicht möglich"_s, user_message(e));
    }
    return {};
}

layout::TemplateEditor* SocialWindow::edit_template()
{
    const QString opened_mode = mode();
    const QString opened_format = format();
    auto on_save = [this, opened_mode, opened_format](const Json& editor_settings) {
        store::Settings updated
            = with_saved_templates(m_program_settings, current(), opened_mode, opened_format, editor_settings);
        updated.save(m_data_folder); // a failure reaches the editor, which reports the save as failed
        m_program_settings = std::move(updated);
        for (const char* key : { "layout_templates", "active_layouts" })
            if (editor_settings.contains(key))
                m_working[key] = editor_settings[key];
        m_stored_design = design_state(); // the template save stored the design values too
        refresh();
    };
    layout::TemplateEditor* editor = nullptr;
    try {
        editor = new layout::TemplateEditor(this, m_data, current(), on_save, m_dialogs, opened_mode, opened_format);
    } catch (const std::exception& e) {
        // the built-in template of the scope cannot be read (a damaged installation)
        m_dialogs.error(this, u"Vorlageneditor nicht geöffnet"_s, user_message(e));
        return nullptr;
    }
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // the editor takes all input of the program until it closes
    editor->setWindowModality(Qt::ApplicationModal);
    if (isVisible())
        editor->show();
    return editor;
}

void SocialWindow::closeEvent(QCloseEvent* event)
{
    if (unsaved()) {
        switch (m_dialogs.ask_yes_no_cancel(
            this, u"Ungespeicherte Gestaltung"_s, u"Änderungen vor dem Verlassen speichern?"_s)) {
        case ui::Answer::Yes:
            if (!save()) {
                event->ignore();
                return;
            }
            break;
        case ui::Answer::No:
            break;
        case ui::Answer::Cancel:
            event->ignore();
            return;
        }
    }
    m_pending.stop();
    event->accept();
}

} // namespace tarvo::graphics
