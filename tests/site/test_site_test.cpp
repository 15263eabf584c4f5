#include "test_site.h"
#include "test_support.h"

#include "update_core/server.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvo::test {
namespace {

// Two sites run side by side on port 443 of different loopback addresses, and curl reaches each
// one under SITE_HOST with the test CA as the only added trust.
TEST(TestSite, ParallelSitesServeTheirOwnFilesOverVerifiedHttps)
{
    TestSite first;
    TestSite second;
    EXPECT_NE(first.address(), second.address());
    EXPECT_TRUE(first.address().startsWith(QStringLiteral("127.")));
    write_file(QDir(first.files_folder()).filePath(QStringLiteral("tool/update.json")), "{\"version\": \"1\"}");
    write_file(QDir(second.files_folder()).filePath(QStringLiteral("tool/update.json")), "{\"version\": \"2\"}");

    const QString address = TestSite::url(QStringLiteral("/sites/default/files/tool/update.json"));
    EXPECT_EQ(update::small_download(address, 1000, first.http_options()), QByteArray("{\"version\": \"1\"}"));
    EXPECT_EQ(update::small_download(address, 1000, second.http_options()), QByteArray("{\"version\": \"2\"}"));

    http::HttpOptions untrusted = first.http_options();
    untrusted.ca_bundle.clear();
    EXPECT_ANY_THROW(update::small_download(address, 1000, untrusted));
}

TEST(TestSite, MissingUpdateFileIs404)
{
    TestSite site;
    try {
        update::small_download(
            TestSite::url(QStringLiteral("/sites/default/files/tool/update.json")), 1000, site.http_options());
        FAIL() << "no error";
    } catch (const update::HttpError& e) {
        EXPECT_EQ(e.status(), 404);
    }
}

// Chromium reaches the site under SITE_HOST with the test CA as its only added trust.
TEST(TestSite, ChromiumLoadsTheWebformWithTheTestCaTrusted)
{
    TARVO_REQUIRE_PRESENT(chromium_missing());
    TestSite site;
    QTemporaryDir profile;
    QProcess chromium;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), site.browser_home());
    chromium.setProcessEnvironment(env);
    chromium.start(QStringLiteral("chromium"),
        chromium_test_arguments() + site.browser_arguments()
            + QStringList { QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--dump-dom"),
                TestSite::url(QStringLiteral("/?q=node/243")) });
    ASSERT_TRUE(chromium.waitForFinished(60000));
    const QString dom = QString::fromUtf8(chromium.readAllStandardOutput());
    EXPECT_TRUE(dom.contains(QStringLiteral("id=\"edit-submitted-liga\""))) << dom.toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("BOL (vor 2023/2024)")));
    EXPECT_TRUE(dom.contains(QStringLiteral("edit-submitted-6-starter-sp")));
}

} // namespace
} // namespace tarvo::test
