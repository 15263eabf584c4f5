#include "main/self_test.h"
#include "main/app.h"
#include "main/start_modes.h"
#include "store/settings.h"

#include "core/errors.h"
#include "store/store.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

namespace tarvo::app {

namespace {

// A box during the self-test would wait for a user who is not there: every box fails the run.
class SelfTestDialogs final : public ui::Dialogs {
public:
    void information(QWidget*, const QString& title, const QString& text) override { fail(title, text); }
    void warning(QWidget*, const QString& title, const QString& text) override { fail(title, text); }
    void error(QWidget*, const QString& title, const QString& text) override { fail(title, text); }
    bool ask_yes_no(QWidget*, const QString& title, const QString& text) override
    {
        fail(title, text);
        return false;
    }
    ui::Answer ask_yes_no_cancel(QWidget*, const QString& title, const QString& text) override
    {
        fail(title, text);
        return ui::Answer::Cancel;
    }
    QString open_file(QWidget*, const QString& title, const QList<ui::FileFilter>&, const QString&) override
    {
        fail(title, {});
        return {};
    }
    QString choose_folder(QWidget*, const QString& title, const QString&) override
    {
        fail(title, {});
        return {};
    }
    std::optional<QColor> choose_colour(QWidget*, const QString& title, const QColor&) override
    {
        fail(title, {});
        return std::nullopt;
    }

private:
    [[noreturn]] static void fail(const QString& title, const QString& text)
    {
        throw OperationError(
            QStringLiteral("Selbsttest: unerwartete Meldung „") + title + QStringLiteral("“: ") + text);
    }
};

} // namespace

int run_self_test()
{
    return run_reporting_failure([] {
        SelfTestDialogs dialogs;
        const QDir folder = QDir::current();
        QStringList passed;
        {
            // a user's own data folder plays no part in the self-test, and it leaves no settings behind
            QTemporaryDir data;
            require(data.isValid(), QStringLiteral("kein temporärer Ordner für die Einstellungen."));
            App window(dialogs, store::Settings(), data.path());
            SelfTestContext context { window, folder };
            for (const SelfTestStep& step : window_steps())
                step.run(context);
            for (const QString& file : SELF_TEST_REPORTS) {
                require(folder.exists(file), file + QStringLiteral(" fehlt im Arbeitsordner."));
                for (const ReportStep& step : report_steps())
                    step.run(context, file);
                passed.append(file);
            }
        }
        Json result = Json::object();
        result["passed"] = Json::array();
        for (const QString& file : passed)
            result["passed"].push_back(jstr(file));
        store::save_json(QStringLiteral("self-test-result.json"), result, folder.absolutePath());
    });
}

} // namespace tarvo::app
