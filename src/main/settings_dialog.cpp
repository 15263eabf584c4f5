#include "main/settings_dialog.h"

#include "core/build_config.h"
#include "core/errors.h"
#include "handoff/login_window.h"
#include "main/app.h"
#include "store/settings.h"

#include "ui/buttons.h"
#include "ui/keyboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::app {

namespace {

QString busy_text()
{
    return QStringLiteral("Bitte zuerst die laufende Übertragung abschließen.");
}

// One control centred in the column with `side` px left and right and `above`/`below` px of space.
void add(QVBoxLayout* column, QWidget* widget, int side, int above, int below)
{
    column->addSpacing(above);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(side, 0, side, 0);
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    column->addLayout(row);
    column->addSpacing(below);
}

} // namespace

SettingsDialog::SettingsDialog(App& app)
    : QDialog(&app)
    , m_app(app)
{
    setObjectName(QStringLiteral("settings_dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Einstellungen"));
    setModal(true);
    const store::Settings& settings = app.settings();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* browser_label = new QLabel(QStringLiteral("Browser"), this);
    add(column, browser_label, 12, 12, 12);
    m_browser = new QComboBox(this);
    browser_label->setBuddy(m_browser);
    m_browser->setObjectName(QStringLiteral("settings_browser"));
    for (const store::BrowserKind browser : store::browsers())
        m_browser->addItem(store::browser_name(browser));
    m_browser->setCurrentIndex(int(store::browsers().indexOf(settings.browser())));
    add(column, m_browser, 20, 0, 0);

    m_auto = new QCheckBox(QStringLiteral("Automatisch im Hintergrund absenden"), this);
    m_auto->setObjectName(QStringLiteral("settings_auto"));
    m_auto->setChecked(settings.automatic());
    add(column, m_auto, 20, 15, 15);

    m_upload = new QCheckBox(QStringLiteral("9:16-Infografik mit hochladen und QR-Code anzeigen"), this);
    m_upload->setObjectName(QStringLiteral("settings_upload_image"));
    m_upload->setChecked(settings.upload_image());
    add(column, m_upload, 20, 5, 5);

    auto* info = new QLabel(QStringLiteral("Aus: Im sichtbaren Browser prüfen und selbst absenden.\nEin: Der Klick auf "
                                           "„Übergeben“ sendet die Meldung ab.\nBildgestaltung: nach dem PDF-Import "
                                           "unter „Social Media · Bilder“."),
        this);
    add(column, info, 12, 12, 12);

    auto* save_button = ui::push_button(this, QStringLiteral("settings_save"), QStringLiteral("Speichern"));
    save_button->setDefault(true); // Return saves unless another button has the focus
    connect(save_button, &QPushButton::clicked, this, &SettingsDialog::save);
    add(column, save_button, 0, 12, 12);

    auto* login_button = ui::push_button(this, QStringLiteral("settings_login"),
        QStringLiteral("Anmeldung auf ") + QString::fromUtf8(SITE_HOST) + QStringLiteral(" …"));
    connect(login_button, &QPushButton::clicked, this, &SettingsDialog::open_login);
    add(column, login_button, 0, 6, 6);

    column->addSpacing(8);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(16, 0, 16, 0);
    line->addWidget(separator);
    column->addLayout(line);
    column->addSpacing(8);

    add(column,
        new QLabel(
            QStringLiteral("Version ") + QString::fromUtf8(VERSION) + QStringLiteral(" · Updateprüfung nur auf Wunsch"),
            this),
        16, 0, 0);
    auto* update_button
        = ui::push_button(this, QStringLiteral("settings_updates"), QStringLiteral("Nach Updates suchen …"));
    connect(update_button, &QPushButton::clicked, this, &SettingsDialog::check_updates);
    add(column, update_button, 0, 12, 12);
    ui::make_keyboard_ready(this);
    adjustSize();
    // placed over the main window
    move(app.geometry().center() - rect().center());
}

bool SettingsDialog::save()
{
    store::Settings& settings = m_app.settings();
    settings.set_browser(store::browsers().value(m_browser->currentIndex()));
    settings.set_automatic(m_auto->isChecked());
    settings.set_upload_image(m_upload->isChecked());
    try {
        settings.save(m_app.data_folder());
    } catch (const std::exception& e) {
        // the main window keeps the new values; the dialog stays open for another try
        m_app.dialogs().error(this, QStringLiteral("Einstellungen nicht gespeichert"), user_message(e));
        return false;
    }
    close();
    return true;
}

handoff::LoginWindow* SettingsDialog::open_login()
{
    if (m_app.busy()) {
        m_app.dialogs().information(this, QStringLiteral("Anmeldung"), busy_text());
        return nullptr;
    }
    auto* window = new handoff::LoginWindow(this, m_app.login_context(), m_browser->currentText());
    window->show();
    return window;
}

void SettingsDialog::check_updates()
{
    if (m_app.busy()) {
        m_app.dialogs().information(this, QStringLiteral("Updates"), busy_text());
        return;
    }
    if (save())
        m_app.open_updates();
}

} // namespace tarvo::app
