// The publisher's tool end to end: keygen, pack, sign, then the program's own check, download,
// extraction and install against a real loopback HTTPS server.
#include "fixtures.h"
#include "https_server.h"
#include "install_scene.h"
#include "release_tools.h"
#include "test_support.h"
#include "update_core/constants.h"
#include "update_core/download.h"
#include "update_core/extract.h"
#include "update_core/install.h"
#include "update_core/manifest.h"

#include "core/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tarvo;

TEST(ReleaseTool, KeygenWritesAPrivateKeyOnlyItsOwnerReads)
{
    QTemporaryDir dir;
    const QString public_key = release::keygen(dir.filePath(QStringLiteral("keys")));
    EXPECT_EQ(public_key.size(), 44);
    const QFileInfo secret(dir.filePath(QStringLiteral("keys/private-key.pem")));
    EXPECT_EQ(secret.permissions()
            & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
        QFileDevice::Permissions());
    EXPECT_EQ(release::public_key_of(secret.filePath()), public_key);
    EXPECT_EQ(test::read_file(dir.filePath(QStringLiteral("keys/public-key.txt"))), public_key.toLatin1() + "\n");
    // an existing key is never overwritten
    EXPECT_THROW(release::keygen(dir.filePath(QStringLiteral("keys"))), PlatformError);
}

TEST(ReleaseTool, PackRefusesWhatTheInstallerWouldRefuse)
{
    QTemporaryDir dir;
    test::write_installation(
        dir.filePath(QStringLiteral("inst")), QStringLiteral("0.88"), test::program_files(QStringLiteral("new")));
    test::write_file(dir.filePath(QStringLiteral("inst/Extra.txt")), "x");
    try {
        release::pack(
            dir.filePath(QStringLiteral("inst")), QStringLiteral("0.88"), dir.filePath(QStringLiteral("r.zip")));
        ADD_FAILURE() << "packed an unexpected file";
    } catch (const InputError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Das Update enthält unerwartete Dateien: Extra.txt"));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("r.zip"))));
}

TEST(ReleaseTool, SignRefusesAManifestTheProgramWouldNotRead)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("release.zip"));
    test::write_file(zip, "package");
    // 12000 characters are allowed notes, but at four UTF-8 bytes each they make 48000 bytes
    test::write_file(dir.filePath(QStringLiteral("notes.txt")), QByteArray("\xF0\x9F\x8E\xB3").repeated(12000));
    const QString publish = dir.filePath(QStringLiteral("publish"));
    try {
        release::sign(
            { zip, update::BASE_URL + QStringLiteral("release.zip"), QStringLiteral("0.88"), QStringLiteral("0.87"),
                dir.filePath(QStringLiteral("notes.txt")), QStringLiteral(TARVO_DEV_PRIVATE_KEY), publish });
        ADD_FAILURE() << "signed a manifest over the program's limit";
    } catch (const OperationError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("„update.json“ würde größer als 32000 Bytes")))
            << error.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(publish).filePath(QStringLiteral("update.json"))));
}

TEST(ReleaseTool, ReleaseToInstallOverHttps)
{
    QTemporaryDir dir;
    const test::InstallScene scene(dir.filePath(QStringLiteral("scene")));
    const QString publish = dir.filePath(QStringLiteral("publish"));
    const QString public_key = release::keygen(dir.filePath(QStringLiteral("keys")));
    // the staged folder of the scene stands for the publisher's built installation
    const QString zip = dir.filePath(QStringLiteral("Veröffentlichung.zip"));
    release::pack(scene.staged, QStringLiteral("0.88"), zip);
    test::write_file(dir.filePath(QStringLiteral("notes.txt")), "Schnellere Übergabe.");
    EXPECT_EQ(release::sign({ zip, update::BASE_URL + QStringLiteral("TARVO-0.88.zip"), QStringLiteral("0.88"),
                  QStringLiteral("0.87"), dir.filePath(QStringLiteral("notes.txt")),
                  dir.filePath(QStringLiteral("keys/private-key.pem")), publish }),
        public_key);

    const test::TestCa ca(dir.path());
    test::HttpsServer server(ca);
    const std::string tool = "/sites/default/files/tool/";
    const auto serve = [&](const std::string& name, const QString& file) {
        const std::string body = test::read_file(file).toStdString();
        server.routes().Get(tool + name, [body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/octet-stream");
        });
    };
    serve("update.json", QDir(publish).filePath(QStringLiteral("update.json")));
    serve("update.json.sig", QDir(publish).filePath(QStringLiteral("update.json.sig")));
    serve("TARVO-0.88.zip", zip);
    server.start();

    const update::Release found = update::check_release(QStringLiteral("0.87"), server.options(), public_key);
    EXPECT_EQ(found.manifest["notes"], "Schnellere Übergabe.");
    const QString work = dir.filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    update::download_release(found.manifest, QDir(work).filePath(QStringLiteral("release.zip")), {}, server.options());
    const QString verified = QDir(work).filePath(QStringLiteral("verified-1"));
    update::extract_package(QDir(work).filePath(QStringLiteral("release.zip")), verified, found.manifest);
    update::install_files(verified, scene.target, scene.backup, scene.data);
    EXPECT_EQ(scene.differs_from_new(), QString());
}

TEST(ReleaseTool, CommandLineExitCodes)
{
    QTemporaryDir dir;
    test::write_installation(
        dir.filePath(QStringLiteral("inst")), QStringLiteral("0.88"), test::program_files(QStringLiteral("new")));
    const auto run = [](const QStringList& args, QString* output = nullptr) {
        QProcess tool;
        tool.start(QStringLiteral(TARVO_RELEASE_TOOL), args);
        EXPECT_TRUE(tool.waitForFinished(60000));
        if (output)
            *output = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
        return tool.exitCode();
    };
    const QString zip = dir.filePath(QStringLiteral("release.zip"));
    test::write_file(dir.filePath(QStringLiteral("notes.txt")), "Neu");
    EXPECT_EQ(run({ QStringLiteral("pack"), dir.filePath(QStringLiteral("inst")), QStringLiteral("--version"),
                  QStringLiteral("0.88"), QStringLiteral("--out"), zip }),
        0);
    EXPECT_EQ(
        run({ QStringLiteral("sign"), zip, QStringLiteral("--url"), update::BASE_URL + QStringLiteral("release.zip"),
            QStringLiteral("--version"), QStringLiteral("0.88"), QStringLiteral("--minimum-updater"),
            QStringLiteral("0.80"), QStringLiteral("--notes"), dir.filePath(QStringLiteral("notes.txt")),
            QStringLiteral("--key"), QStringLiteral(TARVO_DEV_PRIVATE_KEY), QStringLiteral("--out"),
            dir.filePath(QStringLiteral("pub")) }),
        0);
    const QString manifest = dir.filePath(QStringLiteral("pub/update.json"));
    const QString signature = dir.filePath(QStringLiteral("pub/update.json.sig"));
    const QString dev_public
        = QString::fromLatin1(test::read_file(QStringLiteral(TARVO_DEV_PUBLIC_KEY_FILE)).trimmed());
    QString text;
    EXPECT_EQ(run({ QStringLiteral("verify"), manifest, signature, QStringLiteral("--key"), dev_public }, &text), 0);
    EXPECT_TRUE(text.contains(QStringLiteral("\"version\": \"0.88\"")));
    EXPECT_EQ(run({ QStringLiteral("lint"), zip, QStringLiteral("--manifest"), manifest }, &text), 0);
    EXPECT_TRUE(text.contains(QStringLiteral("update-files.json")) || text.contains(QStringLiteral("\"files\"")));
    EXPECT_EQ(run({ QStringLiteral("verify"), manifest, signature, QStringLiteral("--key"),
                      test::SigningKey().public_base64() },
                  &text),
        1);
    EXPECT_EQ(text.trimmed(), QStringLiteral("Die Signatur der Updateinformationen ist ungültig. Update abgebrochen."));
    test::write_file(zip, test::read_file(zip) + "x");
    EXPECT_EQ(run({ QStringLiteral("lint"), zip, QStringLiteral("--manifest"), manifest }, &text), 1);
    EXPECT_EQ(text.trimmed(), QStringLiteral("Updatepaket wurde verändert."));
    EXPECT_EQ(run({ QStringLiteral("verify"), manifest }), 2);
}

// What libzip refuses reaches the publisher as the program's German sentence, never libzip's text.
TEST(ReleaseTool, LintWordsArchiveFailuresInGerman)
{
    QTemporaryDir dir;
    const QString prefix = QStringLiteral("TARVO-Spielbericht/");
    const auto files = test::program_files(QStringLiteral("new"));
    QList<test::ZipEntry> entries;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        entries << test::ZipEntry { prefix + it.key(), it.value() };
    entries << test::ZipEntry { prefix + update::INVENTORY,
        json_file_text(test::inventory_of(QStringLiteral("0.88"), files)) };
    entries << test::ZipEntry { prefix + QStringLiteral("_internal/twin-a.dll"), "a" }
            << test::ZipEntry { prefix + QStringLiteral("_internal/twin-b.dll"), "b" };
    struct Case {
        const char* label;
        std::function<void(const QString& zip)> damage;
        QString message;
    } cases[] = {
        { "one file name twice", [](const QString& zip) { test::replace_bytes(zip, "twin-b.dll", "twin-a.dll"); },
            QStringLiteral("Unzulässiger Archiveintrag.") },
        { "not an archive", [](const QString& zip) { test::write_file(zip, "kein Archiv\n"); },
            QStringLiteral("Das Updatepaket ist kein ZIP-Archiv oder unvollständig.") },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString zip = dir.filePath(QStringLiteral("release%1.zip").arg(n));
        const QString manifest = dir.filePath(QStringLiteral("update%1.json").arg(n++));
        test::write_zip(zip, entries);
        c.damage(zip);
        test::write_file(manifest, json_file_text(test::manifest_for(zip, QStringLiteral("0.88"))));
        QProcess tool;
        tool.start(QStringLiteral(TARVO_RELEASE_TOOL),
            { QStringLiteral("lint"), zip, QStringLiteral("--manifest"), manifest });
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(tool.readAllStandardError()), c.message + QLatin1Char('\n'));
        EXPECT_EQ(tool.readAllStandardOutput(), QByteArray());
    }
}
