// Manifest and package downloads from a real HTTPS server on loopback, trusted through a test CA.
#include "fixtures.h"
#include "https_server.h"
#include "test_support.h"
#include "update_core/constants.h"
#include "update_core/download.h"
#include "update_core/manifest.h"
#include "update_core/server.h"

#include "core/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using namespace tarvo;

namespace {

const std::string TOOL = "/sites/default/files/tool/";
const QString ADDRESS_MESSAGE = QStringLiteral("Updateadresse außerhalb des erlaubten HTTPS-Verzeichnisses.");

QString http_outcome(const std::function<void()>& call)
{
    try {
        call();
        return {};
    } catch (const update::HttpError& error) {
        return QStringLiteral("HTTP %1").arg(error.status());
    } catch (const Error& error) {
        return error.message();
    }
}

std::string url_of(const std::string& name)
{
    return update::BASE_URL.toStdString() + name;
}

class Download : public ::testing::Test {
protected:
    Download()
        : ca(dir.path())
        , server(ca)
    {
        package = QByteArray(700000, 'p');
        for (int i = 0; i < package.size(); ++i)
            package[i] = char((qint64(i) * 7919) % 251); // i × 7919 leaves int beyond 271,000
        Json m = Json::object();
        m["schema"] = 1;
        m["version"] = "0.88";
        m["minimum_updater"] = "0.87";
        m["url"] = url_of("release.zip");
        m["sha256"] = jstr(test::sha256_hex(package));
        m["size"] = package.size();
        m["notes"] = "Neue Funktionen";
        manifest = m;
        manifest_bytes = json_file_text(m);
        add_routes();
        server.start();
    }

    void add_routes()
    {
        auto& r = server.routes();
        r.Get(TOOL + "update.json", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            user_agent = req.get_header_value("User-Agent");
            cache_control = req.get_header_value("Cache-Control");
            res.set_content(manifest_bytes.toStdString(), "application/json");
        });
        r.Get(TOOL + "update.json.sig", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content((key.sign(manifest_bytes) + "\n").toStdString(), "text/plain");
        });
        r.Get(TOOL + "release.zip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(package.toStdString(), "application/zip");
        });
        r.Get(TOOL + "longer.zip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content((package + "x").toStdString(), "application/zip");
        });
        r.Get(TOOL + "truncated.zip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(package.left(package.size() / 2).toStdString(), "application/zip");
        });
        r.Get(TOOL + "dropped.zip", [this](const httplib::Request&, httplib::Response& res) {
            // announces the whole package, sends half, then closes the connection
            res.set_content_provider(
                size_t(package.size()), "application/zip", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset >= size_t(package.size() / 2))
                        return false;
                    sink.write(package.constData() + offset, 65536);
                    return true;
                });
        });
        r.Get(TOOL + "endless.json", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                size_t(50) << 20, "application/json", [this](size_t, size_t length, httplib::DataSink& sink) {
                    static const std::string block(16384, ' ');
                    sent += std::min(length, block.size());
                    sink.write(block.data(), std::min(length, block.size()));
                    return true;
                });
        });
        r.Get(TOOL + "silent.json", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            res.set_content("{}", "application/json");
        });
        r.Get(TOOL + "missing.json", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        r.Get(TOOL + "busy.json", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("later", "text/plain");
        });
        const auto redirect = [&r](const std::string& from, const std::string& to) {
            r.Get(TOOL + from, [to](const httplib::Request&, httplib::Response& res) { res.set_redirect(to, 302); });
        };
        const std::string host = SITE_HOST;
        redirect("to-http.zip", "http://" + host + TOOL + "release.zip");
        redirect("to-other-host.zip", "https://other.example" + TOOL + "release.zip");
        redirect("to-subfolder.zip", "https://" + host + TOOL + "sub/release.zip");
        redirect("to-query.zip", "https://" + host + TOOL + "release.zip?x=1");
        redirect("to-allowed.zip", "https://" + host + TOOL + "release.zip");
        redirect("relative.zip", "release.zip");
        redirect("loop.zip", "loop.zip");
    }

    Json manifest_for(const std::string& name) const
    {
        Json m = manifest;
        m["url"] = url_of(name);
        return m;
    }

    QTemporaryDir dir;
    test::TestCa ca;
    test::HttpsServer server;
    test::SigningKey key;
    QByteArray package;
    Json manifest;
    QByteArray manifest_bytes;
    std::mutex mutex;
    std::string user_agent, cache_control;
    std::atomic<size_t> sent { 0 };
};

} // namespace

TEST_F(Download, CheckReleaseVerifiesTheSignedManifest)
{
    const update::Release release
        = update::check_release(QStringLiteral("0.87"), server.options(), key.public_base64());
    EXPECT_EQ(release.manifest_bytes, manifest_bytes);
    EXPECT_EQ(release.manifest["version"], "0.88");
    EXPECT_TRUE(release.signature_bytes.endsWith("\n"));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(user_agent, "TARVO-Spielbericht-Updater");
        EXPECT_EQ(cache_control, "no-cache");
    }
    EXPECT_EQ(
        http_outcome([&] { update::check_release(QStringLiteral("0.86"), server.options(), key.public_base64()); }),
        QStringLiteral(
            "Für diese Version ist ein manueller Download erforderlich. Bitte beim Herausgeber nachfragen."));
    EXPECT_EQ(http_outcome([&] {
        update::check_release(QStringLiteral("0.87"), server.options(), test::SigningKey().public_base64());
    }),
        QStringLiteral("Die Signatur der Updateinformationen ist ungültig. Update abgebrochen."));
}

TEST_F(Download, SmallDownloadStatusesAndLimits)
{
    struct Case {
        std::string name;
        std::size_t limit;
        QString message;
    };
    const Case cases[] = {
        { "update.json", 32000, {} },
        { "update.json", std::size_t(manifest_bytes.size()), {} },
        { "update.json", std::size_t(manifest_bytes.size() - 1), QStringLiteral("Updateinformationen sind zu groß.") },
        { "endless.json", 32000, QStringLiteral("Updateinformationen sind zu groß.") },
        { "missing.json", 32000, QStringLiteral("HTTP 404") },
        { "busy.json", 32000, QStringLiteral("HTTP 503") },
        { "to-http.zip", 32000, ADDRESS_MESSAGE },
        { "to-other-host.zip", 32000, ADDRESS_MESSAGE },
        { "to-subfolder.zip", 32000, ADDRESS_MESSAGE },
        { "to-query.zip", 32000, ADDRESS_MESSAGE },
        { "loop.zip", 32000, QStringLiteral("Der Updateserver leitet zu oft weiter. Update abgebrochen.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(http_outcome([&] {
            update::small_download(QString::fromStdString(url_of(c.name)), c.limit, server.options());
        }),
            c.message);
    }
    // the endless body was stopped near the bound, not read to its 50 MiB end
    EXPECT_LT(sent.load(), size_t(8) << 20);
}

TEST_F(Download, PackageTable)
{
    struct Case {
        std::string name;
        QString message;
    };
    const Case cases[] = {
        { "release.zip", {} },
        { "to-allowed.zip", {} },
        { "relative.zip", {} },
        { "longer.zip", QStringLiteral("Das Updatepaket ist größer als angekündigt.") },
        { "truncated.zip",
            QStringLiteral("Download unvollständig oder Prüfsumme falsch. Die Installation bleibt unverändert.") },
        { "dropped.zip",
            QStringLiteral("Die Verbindung zum Updateserver wurde unterbrochen. Bitte später erneut versuchen.") },
        { "missing.json", QStringLiteral("HTTP 404") },
        { "busy.json", QStringLiteral("HTTP 503") },
        { "to-http.zip", ADDRESS_MESSAGE },
        { "to-other-host.zip", ADDRESS_MESSAGE },
        { "to-subfolder.zip", ADDRESS_MESSAGE },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString destination = dir.filePath(QStringLiteral("release%1.zip").arg(n++));
        QList<int> percents;
        const QString message = http_outcome([&] {
            update::download_release(
                manifest_for(c.name), destination, [&](int p) { percents << p; }, server.options());
        });
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
        if (c.message.isEmpty()) {
            EXPECT_EQ(test::read_file(destination), package);
            ASSERT_FALSE(percents.isEmpty());
            EXPECT_EQ(percents.last(), 100);
            EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        } else {
            EXPECT_FALSE(QFileInfo::exists(destination));
        }
    }
}

TEST_F(Download, ExistingFileIsNeitherOverwrittenNorRemoved)
{
    const QString destination = dir.filePath(QStringLiteral("release.zip"));
    test::write_file(destination, "mine");
    EXPECT_THROW(update::download_release(manifest, destination, {}, server.options()), PlatformError);
    EXPECT_EQ(test::read_file(destination), "mine");
}

// Each kind of network failure has its German sentence; curl's English text never shows.
TEST_F(Download, NetworkFailuresInGerman)
{
    http::HttpOptions impatient = server.options();
    impatient.read_timeout_s = 1;
    // without trust in the test CA the server's certificate is refused
    http::HttpOptions untrusted = server.options();
    untrusted.ca_bundle.clear();
    // a CA that did not issue the certificate is no help either
    QTemporaryDir other_dir;
    const test::TestCa other(other_dir.path());
    http::HttpOptions wrong_ca = server.options();
    wrong_ca.ca_bundle = other.ca_file;
    // nothing listens on port 1 of the loopback address
    http::HttpOptions closed = server.options();
    closed.connect_to = QString::fromUtf8(SITE_HOST) + QStringLiteral(":443:127.0.0.1:1");
    const QString certificate
        = QStringLiteral("Das Zertifikat des Updateservers ist nicht vertrauenswürdig. Update abgebrochen.");
    struct Case {
        const char* label;
        std::string name;
        http::HttpOptions options;
        QString message;
    } cases[] = {
        { "silent server", "silent.json", impatient,
            QStringLiteral("Der Updateserver antwortet nicht (Zeitüberschreitung). Bitte später erneut versuchen.") },
        { "no trusted CA", "update.json", untrusted, certificate },
        { "another CA", "update.json", wrong_ca, certificate },
        { "connection refused", "update.json", closed,
            QStringLiteral("Der Updateserver ist nicht erreichbar. Bitte die Internetverbindung prüfen. (")
                + qt_error_string(ECONNREFUSED) + QStringLiteral(")") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(
            http_outcome([&] { update::small_download(QString::fromStdString(url_of(c.name)), 32000, c.options); }),
            c.message);
    }
}
