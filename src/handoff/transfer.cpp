#include "handoff/transfer.h"

#include "core/build_config.h"
#include "core/system_text.h"
#include "handoff/credentials.h"
#include "handoff/payload.h"
#include "handoff/site_login.h"
#include "handoff/start_cache.h"
#include "image_handoff/image_handoff.h"
#include "reports/validate.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace tarvo::handoff {

namespace {

const QString TRANSFER_SITE = QString::fromUtf8(SITE_HOST);
using store::HistoryStatus;

struct Answer {
    HistoryStatus status;
    QString detail;
};

QString visible_texts(Browser& driver, const std::vector<Element>& elements, const QString& separator)
{
    QStringList texts;
    for (const Element& element : elements)
        texts.append(driver.text(element));
    return texts.join(separator);
}

// The website's answer to a submission, if it shows one yet.
std::optional<Answer> answer_check(Browser& driver)
{
    const std::vector<Element> errors = driver.find_all(By::css, QStringLiteral(".messages.error"));
    if (!errors.empty())
        return Answer { HistoryStatus::Rejected, visible_texts(driver, errors, QStringLiteral("\n")) };
    const std::vector<Element> confirmations = driver.find_all(By::css, QStringLiteral(".webform-confirmation"));
    if (!confirmations.empty()) {
        const QString text = driver.text(confirmations.front()).trimmed();
        if (!text.isEmpty())
            return Answer { HistoryStatus::Confirmed, text };
    }
    return std::nullopt;
}

// The address of the picture the form shows as uploaded, or empty.
QString current_image_address(Browser& driver)
{
    const std::vector<Element> links
        = driver.find_all(By::css, QStringLiteral("#edit-submitted-infografik-ajax-wrapper .file a[href]"));
    if (links.empty())
        return {};
    return image_handoff::checked_url(driver.property(links.front(), QStringLiteral("href")));
}

bool has_window(Browser& driver)
{
    try {
        return !driver.window_handles().isEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

QString lf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The picture and the browser of one handoff, removed however it ends.
struct Resources {
    QString image;
    std::unique_ptr<Browser> driver;

    ~Resources()
    {
        if (!image.isEmpty()) {
            QFile::remove(image);
            QDir().rmdir(QFileInfo(image).absolutePath());
        }
        if (driver)
            driver->quit();
    }
};

class Handoff {
public:
    Handoff(const reports::MatchRecord& record, const store::Settings& settings, const Notify& notify,
        const Notify& on_image, const BrowserOptions& options, const QString& data_folder)
        : m_record(record)
        , m_notify(notify)
        , m_on_image(on_image)
        , m_options(options)
        , m_folder(data_folder)
        , m_browser(store::browser_name(settings.browser()))
        , m_automatic(settings.automatic())
        , m_login(settings.login_enabled())
        , m_username(settings.login_username().trimmed())
        , m_upload(settings.upload_image())
        , m_settings(settings)
    {
    }

    QString run()
    {
        if (m_automatic)
            headless_argument(m_browser); // an unknown browser fails before anything starts
        Resources resources;
        if (m_upload) {
            notify(QStringLiteral("9:16-Infografik wird erstellt …"));
            resources.image
                = image_handoff::prepare(m_record, m_settings, QDir(m_folder).filePath(QStringLiteral("uploads")));
        }
        notify(QStringLiteral("Browser wird vorbereitet …"));
        resources.driver = create_driver(m_browser, m_automatic, m_options);
        Browser& driver = *resources.driver;
        if (m_login) {
            notify(QStringLiteral("Anmeldung auf ") + TRANSFER_SITE + QStringLiteral(" wird geprüft …"));
            QString password = credentials::password_for(m_username);
            login(driver, m_username, password);
            password.fill(QChar(0));
        }
        fill(driver, resources.image);
        store::record(m_record, HistoryStatus::Prepared, {}, {}, m_folder);
        return m_automatic ? submit(driver) : wait_for_user(driver);
    }

private:
    void notify(const QString& text)
    {
        if (m_notify)
            m_notify(text);
    }

    void fill(Browser& driver, const QString& image)
    {
        const reports::FormEntry* form = reports::find_form(m_record.form);
        if (!form)
            throw InputError(QStringLiteral("Formular auswählen."));
        driver.open(QString::fromUtf8(SITE_URL) + QStringLiteral("/?q=node/") + form->node);
        const Element league = driver.wait_until<Element>(
            20,
            [&]() -> std::optional<Element> {
                const std::vector<Element> found = driver.find_all(By::id, QStringLiteral("edit-submitted-liga"));
                return found.empty() ? std::nullopt : std::optional<Element>(found.front());
            },
            QStringLiteral("Das Meldeformular ist nicht innerhalb von 20 s erschienen."));
        if (m_login) {
            require_session(driver);
            notify(QStringLiteral("Anmeldung bestätigt. Meldeformular wird ausgefüllt …"));
        }
        driver.select_by_text(league, m_record.league);

        const Payload fields = payload(m_record);
        FieldList ids;
        for (const auto& [key, value] : fields.text)
            ids.emplace_back(QStringLiteral("edit-submitted-") + key, value);
        const std::vector<QString> values = driver.fill_texts(ids);
        for (size_t i = 0; i < fields.text.size(); ++i)
            if (lf(values.at(i)) != lf(fields.text[i].second))
                throw InputError(
                    QStringLiteral("Feld konnte nicht vollständig befüllt werden: ") + fields.text[i].first);
        FieldList lists;
        for (const auto& [key, value] : fields.select)
            lists.emplace_back(QStringLiteral("edit-submitted-") + key, value);
        driver.select_values(lists);

        if (!image.isEmpty()) {
            driver.type(driver.find(By::id, QStringLiteral("edit-submitted-infografik-upload")),
                QFileInfo(image).absoluteFilePath());
            driver.click(driver.find(By::id, QStringLiteral("edit-submitted-infografik-upload-button")));
            m_image_url = driver.wait_until<QString>(
                40,
                [&]() -> std::optional<QString> {
                    const std::vector<Element> errors = driver.find_all(By::css, QStringLiteral(".messages.error"));
                    if (!errors.empty())
                        throw InputError(QStringLiteral("Bild-Upload abgelehnt: ")
                            + visible_texts(driver, errors, QStringLiteral(" ")));
                    const std::vector<Element> fid
                        = driver.find_all(By::name, QStringLiteral("submitted[infografik][fid]"));
                    if (fid.empty())
                        return std::nullopt;
                    const QString id = driver.value(fid.front());
                    if (id.isEmpty() || id == QStringLiteral("0"))
                        return std::nullopt;
                    const QString address = current_image_address(driver);
                    return address.isEmpty() ? std::nullopt : std::optional<QString>(address);
                },
                QStringLiteral("Der Bild-Upload wurde nicht innerhalb von 40 s abgeschlossen."));
        }
    }

    QString finish(const Answer& answer)
    {
        const bool confirmed = answer.status == HistoryStatus::Confirmed;
        store::record(m_record, answer.status, answer.detail, confirmed ? m_image_url : QString(), m_folder);
        if (confirmed && !m_image_url.isEmpty() && m_on_image)
            m_on_image(m_image_url);
        return (confirmed ? QStringLiteral("Übermittlung bestätigt: ") : REJECTED_TEXT) + answer.detail;
    }

    QString wait_for_user(Browser& driver)
    {
        notify(QStringLiteral("Formular ist ausgefüllt. Bitte im Browser prüfen und absenden. Für den QR-Code die "
                              "Bestätigung abwarten."));
        for (;;) {
            std::optional<Answer> answer;
            try {
                if (driver.window_handles().isEmpty())
                    break;
                answer = answer_check(driver);
                if (!answer || answer->status != HistoryStatus::Confirmed) {
                    answer.reset(); // an error box: the user may correct the form and submit again
                    if (!driver.find_all(By::id, QStringLiteral("edit-submitted-infografik-ajax-wrapper")).empty()) {
                        if (m_login)
                            require_session(driver);
                        m_image_url = current_image_address(driver);
                    }
                }
            } catch (const LoginError&) {
                throw;
            } catch (const std::exception&) {
                // a page the user is just leaving fails the checks too: only a session without an
                // open window ends the wait, never a browser the user still works in
                if (!has_window(driver))
                    break;
            }
            if (answer)
                return finish(*answer);
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        return QStringLiteral("Browser geschlossen. Manuelle Übermittlung wurde nicht automatisch bestätigt.");
    }

    QString submit(Browser& driver)
    {
        for (const Element& captcha : driver.find_all(By::css, QStringLiteral("iframe[src*=\"recaptcha\"], .captcha")))
            if (driver.displayed(captcha))
                throw InputError(
                    QStringLiteral("Die Website verlangt ein CAPTCHA. Bitte den manuellen Modus verwenden."));
        if (m_login)
            require_session(driver);
        store::record(m_record, HistoryStatus::Unclear,
            QStringLiteral("Absenden wird ausgelöst; Website-Bestätigung steht aus."), {}, m_folder);
        const Element button = driver.find(By::css, QStringLiteral(".form-actions .webform-submit"));
        try {
            // from the click on, nothing is repeated: every failure leaves the status unclear
            driver.click(button);
            const Answer answer = driver.wait_until<Answer>(
                25, [&] { return answer_check(driver); },
                QStringLiteral("Die Website hat nicht innerhalb von 25 s geantwortet."));
            return finish(answer);
        } catch (const std::exception& e) {
            const auto* error = dynamic_cast<const Error*>(&e);
            throw OperationError(QStringLiteral("Übermittlungsstatus unklar. Vor einem erneuten Versuch auf ")
                + TRANSFER_SITE + QStringLiteral(" prüfen. ") + (error ? error->message() : platform_text(e.what())));
        }
    }

    const reports::MatchRecord& m_record;
    const Notify& m_notify;
    const Notify& m_on_image;
    const BrowserOptions& m_options;
    const QString m_folder;
    const QString m_browser;
    const bool m_automatic;
    const bool m_login;
    const QString m_username;
    const bool m_upload;
    const store::Settings& m_settings;
    QString m_image_url;
};

} // namespace

QString transfer(const reports::MatchRecord& record, const store::Settings& settings, const Notify& notify,
    const Notify& on_image, const BrowserOptions& options, const QString& data_folder)
{
    const QStringList problems = reports::validate(record);
    if (!problems.isEmpty())
        throw InputError(problems.join(QLatin1Char('\n')));
    BrowserOptions browser_options = options;
    if (browser_options.start_cache.isEmpty())
        browser_options.start_cache = start_cache_folder(data_folder);
    return Handoff(record, settings, notify, on_image, browser_options, data_folder).run();
}

} // namespace tarvo::handoff
