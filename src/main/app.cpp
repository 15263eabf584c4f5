#include "main/app.h"

#include "core/build_config.h"
#include "core/version.h"
#include "main/guide.h"
#include "main/match_form.h"
#include "ui/accessibility.h"
#include "ui/fonts.h"
#include "ui/keyboard.h"
#include "ui/poller.h"
#include "ui/screen_fit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace tarvo::app {

namespace {

constexpr int POLL_MS = 150;

QPushButton* button(QWidget* parent, const QString& name, const QString& text, bool enabled = true)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setEnabled(enabled);
    return b;
}

} // namespace

QString window_title()
{
    return QStringLiteral("TARVO · Spielberichtsübergabe – v") + QString::fromUtf8(VERSION);
}

App::App(ui::Dialogs& dialogs, store::Settings settings, QString data_folder, QWidget* parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
    , m_settings(std::move(settings))
    , m_data_folder(std::move(data_folder))
    , m_events(std::make_shared<ui::EventQueue<QString>>())
{
    setObjectName(QStringLiteral("main_window"));
    setWindowTitle(window_title());
    setAcceptDrops(true);
    build();
    ui::fit_to_screen(this, { 1160, 820 }, { 1080, 780 });
    add_guide_key(this, m_dialogs);
    add_shortcuts();
    ui::make_keyboard_ready(this);
    m_poller = ui::poll_queue<QString>(
        this, m_events, POLL_MS, [this](const ui::Event<QString>& event) { handle_event(event); });
    // a confirmed upload opens its QR window; the handoff stays busy meanwhile
    connect(this, &App::image_uploaded, this, [this](const QString& address) { open_qr(address); });
}

App::~App() = default;

void App::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(build_heading());
    column->addWidget(build_button_bar());

    // on a small screen the form scrolls; the bars above and below it stay in view
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("form_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* area = new QWidget(scroll);
    area->setObjectName(QStringLiteral("form_area"));
    m_form_area = new QVBoxLayout(area);
    m_form_area->setContentsMargins(16, 16, 16, 16);
    m_drop_hint = new QLabel(QStringLiteral("Spielbericht-PDF hierher ziehen oder „PDF auswählen …“ klicken"), area);
    m_drop_hint->setObjectName(QStringLiteral("drop_hint"));
    m_drop_hint->setAlignment(Qt::AlignCenter);
    m_drop_hint->setFont(ui::ui_font(12));
    m_drop_hint->setFrameShape(QFrame::StyledPanel);
    m_drop_hint->setStyleSheet(
        QStringLiteral("QLabel#drop_hint { border: 2px dashed palette(mid); border-radius: 8px; }"));
    m_form_area->addWidget(m_drop_hint, 1);
    scroll->setWidget(area);
    column->addWidget(scroll, 1);

    column->addWidget(build_status_line());
    column->addWidget(build_bottom_bar());
}

void App::add_shortcuts()
{
    // a shortcut does what its button does, and nothing while the button is disabled
    const auto add = [this](const QList<QKeySequence>& keys, QPushButton* target, const QString& name) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, this);
            shortcut->setObjectName(name);
            connect(shortcut, &QShortcut::activated, this, [target] {
                if (target->isEnabled())
                    target->click();
            });
        }
    };
    add({ QKeySequence(Qt::CTRL | Qt::Key_O) }, m_load_button, QStringLiteral("load_key"));
    add({ QKeySequence(Qt::Key_F5) }, m_check_button, QStringLiteral("check_key"));
    add({ QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) }, m_send_button,
        QStringLiteral("send_key"));
    add({ QKeySequence(Qt::CTRL | Qt::Key_Comma) }, m_settings_button, QStringLiteral("settings_key"));
}

QWidget* App::build_heading()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* heading = new QLabel(QStringLiteral("Spielbericht an ") + QString::fromUtf8(SITE_HOST), row);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setFont(ui::ui_font(20, true));
    layout->addWidget(heading);
    layout->addStretch(1);
    m_settings_button = button(row, QStringLiteral("settings_button"), QStringLiteral("⚙ Einstellungen"));
    connect(m_settings_button, &QPushButton::clicked, this, &App::open_settings);
    layout->addWidget(m_settings_button);
    // after the settings, so the window's first focus stays on them
    layout->addSpacing(8);
    auto* guide = button(row, QStringLiteral("guide_button"), QStringLiteral("Anleitung"));
    guide->setToolTip(QStringLiteral("Die Anleitung im Browser öffnen (F1)"));
    connect(guide, &QPushButton::clicked, this, [this] { open_guide(m_dialogs, this, guide_path()); });
    layout->addWidget(guide);
    return row;
}

QWidget* App::build_button_bar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(0);
    m_load_button = button(bar, QStringLiteral("load_button"), QStringLiteral("PDF auswählen …"));
    connect(m_load_button, &QPushButton::clicked, this, &App::load);
    layout->addWidget(m_load_button);
    layout->addSpacing(12);
    m_source = new QLabel(QStringLiteral("Noch keine PDF geladen"), bar);
    m_source->setObjectName(QStringLiteral("source"));
    layout->addWidget(m_source, 1);
    layout->addSpacing(8);
    // enabled once the current match passed a check
    m_social_button = button(bar, QStringLiteral("social_button"), QStringLiteral("Social Media · Bilder"), false);
    m_social_button->setToolTip(QStringLiteral("Nach bestandener Plausibilitätsprüfung verfügbar."));
    connect(m_social_button, &QPushButton::clicked, this, [this] { open_social(); });
    layout->addWidget(m_social_button);
    layout->addSpacing(16);
    auto* history = button(bar, QStringLiteral("history_button"), QStringLiteral("Übertragungsverlauf"));
    connect(history, &QPushButton::clicked, this, &App::open_history);
    layout->addWidget(history);
    layout->addSpacing(8);
    auto* pictures = button(bar, QStringLiteral("qr_button"), QStringLiteral("Bilder / QR-Codes"));
    connect(pictures, &QPushButton::clicked, this, [this] { open_qr(); });
    layout->addWidget(pictures);
    return bar;
}

QWidget* App::build_status_line()
{
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(12, 12, 12, 12);
    m_status = new QLabel(m_settings.automatic()
            ? QStringLiteral("PDF auswählen. Automatisches Absenden ist eingeschaltet.")
            : QStringLiteral("PDF auswählen. Automatisches Absenden ist ausgeschaltet."),
        line);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setMaximumWidth(1000); // long check results wrap at 1000 px
    m_status->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui::mark_status_line(m_status);
    layout->addWidget(m_status, 1);
    layout->addStretch(0);
    return line;
}

QWidget* App::build_bottom_bar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 12, 12, 12);
    m_check_button = button(bar, QStringLiteral("check_button"), QStringLiteral("Plausibilität prüfen"));
    connect(m_check_button, &QPushButton::clicked, this, [this] { check(true); });
    layout->addWidget(m_check_button);
    layout->addStretch(1);
    m_send_button = button(bar, QStringLiteral("send_button"),
        QStringLiteral("An ") + QString::fromUtf8(SITE_HOST) + QStringLiteral(" übergeben"));
    connect(m_send_button, &QPushButton::clicked, this, &App::send);
    layout->addWidget(m_send_button);
    update_buttons();
    return bar;
}

QPlainTextEdit* App::report() const
{
    return m_form ? m_form->report() : nullptr;
}

QCheckBox* App::send_report() const
{
    return m_form ? m_form->send_report() : nullptr;
}

} // namespace tarvo::app
