// spielbericht-cli transfer: the maintainers' way to run the handoff against a site.
#include "browser_fixture.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarvo::test::SiteOptions;
using tarvo::test::TestSite;

namespace {

TEST(CliTransfer, ConfirmedTextOnStandardOutputAndFailuresWithExitTwo)
{
    TARVO_REQUIRE_CHROMIUM();
    TestSite site;
    QTemporaryDir data;
    // the tool finds its data folder like the program; here a fresh one
    qputenv("LOCALAPPDATA", QFile::encodeName(data.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const tarvo::handoff::BrowserOptions options = tarvo::test::browser_options(site);
    const QString settings = data.filePath(QStringLiteral("cli-settings.json"));
    tarvo::test::write_file(settings, R"({"browser": "Chrome", "auto": true, "upload_image": false})");
    QStringList args { QStringLiteral("transfer"), tarvo::test::data_path(QStringLiteral("reports/frauen_4er.pdf")),
        QStringLiteral("--settings"), settings };
    for (const QString& arg : options.extra_arguments)
        args << QStringLiteral("--browser-arg") << arg;

    const tarvo::test::ProcessResult ok = tarvo::test::run_process(QStringLiteral(TARVO_CLI), args);
    EXPECT_EQ(ok.exit_code, 0) << ok.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(ok.out),
        QStringLiteral("Übermittlung bestätigt: ") + SiteOptions().confirmation + QLatin1Char('\n'));
    EXPECT_TRUE(QString::fromUtf8(ok.err).contains(QStringLiteral("Browser wird vorbereitet")));
    EXPECT_EQ(site.submissions().size(), 1u);

    SiteOptions captcha;
    captcha.captcha = true;
    site.set_options(captcha);
    const tarvo::test::ProcessResult refused = tarvo::test::run_process(QStringLiteral(TARVO_CLI), args);
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(
        QString::fromUtf8(refused.err)
            .endsWith(QStringLiteral("Die Website verlangt ein CAPTCHA. Bitte den manuellen Modus verwenden.\n")))
        << refused.err.toStdString();
    EXPECT_EQ(site.submissions().size(), 1u);
}

} // namespace
