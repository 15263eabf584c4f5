#include "handoff/login_window.h"

#include "core/build_config.h"
#include "core/errors.h"
#include "core/text.h"
#include "handoff/credentials.h"
#include "store/store.h"
#include "ui/accessibility.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/poller.h"
#include "ui/worker.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace tarvo::handoff {

namespace {

constexpr int POLL_MS = 150;
constexpr int WRAP_PX = 590;

QString site()
{
    return QString::fromUtf8(SITE_HOST);
}

QString busy_text()
{
    return QStringLiteral("Bitte zuerst die laufende Übertragung abschließen.");
}

QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setMaximumWidth(WRAP_PX);
    return label;
}

} // namespace

LoginWindow::LoginWindow(QWidget* settings_window, LoginContext context, const QString& browser)
    : QDialog(settings_window)
    , m_context(std::move(context))
    , m_browser(browser)
    , m_results(std::make_shared<ui::EventQueue<QString>>())
{
    setObjectName(QStringLiteral("login_window"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Anmeldung auf ") + site());
    resize(630, 440);
    setModal(true);
    build();
    m_poller = ui::poll_queue<QString>(this, m_results, POLL_MS, [this](const ui::Event<QString>& event) {
        ui::set_status(m_status, event.value);
        set_testing(false);
    });
}

void LoginWindow::build()
{
    const store::Settings& settings = *m_context.settings;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(0);

    m_enabled = new QCheckBox(QStringLiteral("Als angemeldeter Nutzer übermitteln"), this);
    m_enabled->setObjectName(QStringLiteral("login_enabled"));
    m_enabled->setChecked(settings.login_enabled());
    column->addWidget(m_enabled);
    column->addSpacing(14);

    column->addWidget(new QLabel(QStringLiteral("Benutzername auf ") + site(), this));
    column->addSpacing(3);
    m_username = new QLineEdit(this);
    m_username->setObjectName(QStringLiteral("login_username"));
    m_username->setText(settings.login_username());
    column->addWidget(m_username);
    column->addSpacing(10);

    column->addWidget(
        new QLabel(QStringLiteral("Passwort · leer lassen, um das gespeicherte Passwort beizubehalten"), this));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("login_password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 9679; }")); // "●"
    column->addWidget(m_password);
    column->addSpacing(10);

    column->addWidget(wrapped(QStringLiteral("Die Zugangsdaten gelten nur für dieses Windows-Benutzerkonto auf "
                                             "diesem PC.\nBei fehlgeschlagener Anmeldung wird nicht als Gast "
                                             "weitergesendet."),
        this));
    column->addSpacing(10);
    m_status
        = wrapped(QStringLiteral("Das Passwort wird geschützt in Windows gespeichert, nicht in settings.json."), this);
    m_status->setObjectName(QStringLiteral("login_status"));
    ui::mark_status_line(m_status);
    column->addWidget(m_status);
    column->addSpacing(10);

    auto* tests = new QHBoxLayout;
    m_test = new QPushButton(QStringLiteral("Anmeldung testen"), this);
    m_test->setObjectName(QStringLiteral("login_test"));
    connect(m_test, &QPushButton::clicked, this, &LoginWindow::test);
    m_remove = new QPushButton(QStringLiteral("Gespeichertes Passwort entfernen"), this);
    m_remove->setObjectName(QStringLiteral("login_remove"));
    connect(m_remove, &QPushButton::clicked, this, &LoginWindow::remove_password);
    tests->addWidget(m_test);
    tests->addSpacing(8);
    tests->addWidget(m_remove);
    tests->addStretch(1);
    column->addLayout(tests);
    column->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("login_cancel"));
    connect(m_cancel, &QPushButton::clicked, this, &LoginWindow::reject);
    m_save = new QPushButton(QStringLiteral("Speichern"), this);
    m_save->setObjectName(QStringLiteral("login_save"));
    m_save->setAutoDefault(false);
    m_save->setDefault(true); // Return in a field saves; a focused button still takes Return itself
    connect(m_save, &QPushButton::clicked, this, &LoginWindow::save);
    bottom->addWidget(m_cancel);
    bottom->addSpacing(8);
    bottom->addWidget(m_save);
    column->addLayout(bottom);
    set_testing(false);
    ui::make_keyboard_ready(this);
}

QString LoginWindow::status() const
{
    return m_status->text();
}

QString LoginWindow::selected_password() const
{
    const QString user = trimmed(m_username->text());
    if (user.isEmpty())
        throw InputError(QStringLiteral("Bitte den Benutzernamen eingeben."));
    return m_password->text().isEmpty() ? credentials::password_for(user) : m_password->text();
}

void LoginWindow::apply_login_settings(bool enabled, const std::optional<QString>& username)
{
    // the whole map is saved with the keys changed; the live map follows only after the save
    store::Settings changed = *m_context.settings;
    changed.set_login_enabled(enabled);
    if (username)
        changed.set_login_username(*username);
    changed.save(m_context.data_folder);
    *m_context.settings = std::move(changed);
}

bool LoginWindow::save()
{
    try {
        const QString user = trimmed(m_username->text());
        if (m_enabled->isChecked())
            selected_password();
        if (!m_password->text().isEmpty())
            credentials::write(user, m_password->text());
        apply_login_settings(m_enabled->isChecked(), user);
    } catch (const std::exception& e) {
        m_context.dialogs->error(this, QStringLiteral("Anmeldung nicht gespeichert"), user_message(e));
        return false;
    }
    end();
    QDialog::reject();
    return true;
}

void LoginWindow::remove_password()
{
    if (!m_context.dialogs->ask_yes_no(this, QStringLiteral("Passwort entfernen"),
            QStringLiteral("Gespeichertes Passwort für ") + site()
                + QStringLiteral(" entfernen und die angemeldete Übertragung ausschalten?")))
        return;
    try {
        apply_login_settings(false, std::nullopt);
        m_enabled->setChecked(false);
        credentials::delete_credential();
        m_password->clear();
        ui::set_status(
            m_status, QStringLiteral("Gespeichertes Passwort entfernt. Übertragung als Gast ist eingestellt."));
    } catch (const std::exception& e) {
        m_context.dialogs->error(this, QStringLiteral("Passwort entfernen"), user_message(e));
    }
}

void LoginWindow::test()
{
    if (m_testing || !m_context.test_login)
        return;
    if (m_context.busy && m_context.busy()) {
        ui::set_status(m_status, busy_text());
        return;
    }
    QString password;
    try {
        password = selected_password();
    } catch (const std::exception& e) {
        ui::set_status(m_status, user_message(e));
        return;
    }
    set_testing(true);
    ui::set_status(m_status,
        QStringLiteral("Anmeldung wird im Hintergrund geprüft … Zugangsdaten werden erst mit "
                       "„Speichern“ hinterlegt."));
    ui::start_worker([results = m_results, run = m_context.test_login, browser = m_browser,
                         user = trimmed(m_username->text()), password] {
        QString text;
        try {
            text = run(browser, user, password);
        } catch (const LoginError& e) {
            text = e.message();
        } catch (const std::exception&) {
            // any other failure's own text is not shown; the user gets the one general message
            text = QStringLiteral("Anmeldung fehlgeschlagen. Bitte Benutzername, Passwort, Kontostatus und "
                                  "Internetverbindung prüfen. Es wurde keine Meldung gesendet.");
        }
        results->post(ui::WorkerEvent::done, text);
    });
}

void LoginWindow::poll()
{
    m_poller->run_once();
}

void LoginWindow::set_testing(bool testing)
{
    m_testing = testing;
    for (QWidget* control : { static_cast<QWidget*>(m_enabled), static_cast<QWidget*>(m_username),
             static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_test), static_cast<QWidget*>(m_remove),
             static_cast<QWidget*>(m_save), static_cast<QWidget*>(m_cancel) })
        control->setEnabled(!testing);
    if (!m_context.test_login)
        m_test->setEnabled(false);
}

void LoginWindow::end()
{
    m_poller->stop();
    m_password->clear();
}

void LoginWindow::reject()
{
    if (m_testing)
        return;
    end();
    QDialog::reject(); // closes; WA_DeleteOnClose destroys the window
}

void LoginWindow::closeEvent(QCloseEvent* event)
{
    if (m_testing) {
        event->ignore();
        return;
    }
    end();
    QDialog::closeEvent(event);
}

} // namespace tarvo::handoff
