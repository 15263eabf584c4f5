// Manifest fields, version numbers and the address rule.
#include "fixtures.h"
#include "update_core/address.h"
#include "update_core/constants.h"
#include "update_core/manifest.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarvo;

namespace {

const QString BAD_SIGNATURE = QStringLiteral("Die Signatur der Updateinformationen ist ungültig. Update abgebrochen.");

Json base_manifest()
{
    Json m = Json::object();
    m["schema"] = 1;
    m["version"] = "0.88";
    m["minimum_updater"] = "0.80";
    m["url"] = jstr(update::BASE_URL + QStringLiteral("TARVO-0.88.zip"));
    m["sha256"] = std::string(64, 'a');
    m["size"] = 1000;
    m["notes"] = "Neu";
    return m;
}

// The message of the InputError, or "" when the call passed.
QString input_outcome(const std::function<void()>& call)
{
    try {
        call();
        return {};
    } catch (const InputError& error) {
        return error.message();
    }
}

} // namespace

TEST(Manifest, FieldTable)
{
    const test::SigningKey key;
    const QString size_message = QStringLiteral("Unzulässige Paketgröße.");
    const QString notes_message = QStringLiteral("Ungültige Versionsbeschreibung.");
    const QString url_message = QStringLiteral("Updateadresse außerhalb des erlaubten HTTPS-Verzeichnisses.");
    const QString version_message = QStringLiteral("Ungültige Versionsnummer.");
    const QString format_message = QStringLiteral("Dieses Updateformat wird nicht unterstützt.");
    const QString digest_message = QStringLiteral("Ungültige Paketprüfsumme.");
    struct Case {
        const char* label;
        std::function<void(Json&)> change;
        QString message;
    };
    const Case cases[] = {
        { "valid", [](Json&) {}, {} },
        { "schema 2", [](Json& m) { m["schema"] = 2; }, format_message },
        { "schema true", [](Json& m) { m["schema"] = true; }, format_message },
        { "schema missing", [](Json& m) { m.erase("schema"); }, format_message },
        { "version 1.2.3", [](Json& m) { m["version"] = "1.2.3"; }, {} },
        { "version 1", [](Json& m) { m["version"] = "1"; }, version_message },
        { "version 1.2.3.4", [](Json& m) { m["version"] = "1.2.3.4"; }, version_message },
        { "version 12345.1", [](Json& m) { m["version"] = "12345.1"; }, version_message },
        { "version number", [](Json& m) { m["version"] = 0.88; }, version_message },
        { "version missing", [](Json& m) { m.erase("version"); }, version_message },
        { "minimum_updater bad", [](Json& m) { m["minimum_updater"] = "0.8a"; }, version_message },
        { "url missing", [](Json& m) { m.erase("url"); }, url_message },
        { "url http",
            [](Json& m) {
                m["url"]
                    = jstr(QString(update::BASE_URL).replace(0, 5, QStringLiteral("http")) + QStringLiteral("a.zip"));
            },
            url_message },
        { "sha256 capitals", [](Json& m) { m["sha256"] = std::string(64, 'A'); }, digest_message },
        { "sha256 63 digits", [](Json& m) { m["sha256"] = std::string(63, 'a'); }, digest_message },
        { "sha256 missing", [](Json& m) { m.erase("sha256"); }, digest_message },
        { "size 0", [](Json& m) { m["size"] = 0; }, size_message },
        { "size max", [](Json& m) { m["size"] = update::MAX_DOWNLOAD; }, {} },
        { "size max+1", [](Json& m) { m["size"] = update::MAX_DOWNLOAD + 1; }, size_message },
        { "size true", [](Json& m) { m["size"] = true; }, size_message },
        { "size text", [](Json& m) { m["size"] = "1000"; }, size_message },
        { "size fraction", [](Json& m) { m["size"] = 1000.0; }, size_message },
        { "size negative", [](Json& m) { m["size"] = -5; }, size_message },
        { "notes 12000", [](Json& m) { m["notes"] = std::string(12000, 'x'); }, {} },
        { "notes 12000 umlauts", [](Json& m) { m["notes"] = jstr(QString(12000, QChar(0xE4))); }, {} },
        { "notes 12001", [](Json& m) { m["notes"] = std::string(12001, 'x'); }, notes_message },
        { "notes missing", [](Json& m) { m.erase("notes"); }, notes_message },
        { "notes list", [](Json& m) { m["notes"] = Json::array(); }, notes_message },
        { "not an object", [](Json& m) { m = Json::array({ 1 }); }, format_message },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Json manifest = base_manifest();
        c.change(manifest);
        const QByteArray bytes = json_file_text(manifest);
        EXPECT_EQ(
            input_outcome([&] { update::verify_manifest(bytes, key.sign(bytes), key.public_base64()); }), c.message);
    }
}

TEST(Manifest, SignatureCoversExactBytes)
{
    const test::SigningKey key;
    const QByteArray bytes = json_file_text(base_manifest());
    const QByteArray signature = key.sign(bytes);
    QByteArray one_blank_more = bytes;
    one_blank_more.insert(1, ' ');
    QByteArray one_byte_changed = bytes;
    one_byte_changed[one_byte_changed.indexOf("0.88") + 3] = '9';
    QByteArray inner_blank = signature;
    inner_blank.insert(20, ' ');
    struct Case {
        const char* label;
        QByteArray manifest;
        QByteArray signature;
        QString message;
    };
    const Case cases[] = {
        { "as signed", bytes, signature, {} },
        { "trailing line feed in signature", bytes, signature + "\n", {} },
        { "blank inside signature", bytes, inner_blank, BAD_SIGNATURE },
        { "one blank added", one_blank_more, signature, BAD_SIGNATURE },
        { "one byte changed", one_byte_changed, signature, BAD_SIGNATURE },
        { "re-serialised", QByteArray::fromStdString(base_manifest().dump()), signature, BAD_SIGNATURE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(
            input_outcome([&] { update::verify_manifest(c.manifest, c.signature, key.public_base64()); }), c.message);
    }
    // the built-in key belongs to someone else
    EXPECT_EQ(input_outcome([&] { update::verify_manifest(bytes, signature); }), BAD_SIGNATURE);
}

TEST(Manifest, VersionTuples)
{
    EXPECT_EQ(update::version_tuple(QStringLiteral("0.87")), (update::VersionTuple { 0, 87, 0 }));
    EXPECT_EQ(update::version_tuple(QStringLiteral("1.2.3")), (update::VersionTuple { 1, 2, 3 }));
    EXPECT_GT(update::version_tuple(QStringLiteral("0.87")), update::version_tuple(QStringLiteral("0.9")));
    EXPECT_EQ(update::version_tuple(QStringLiteral("1.2")), update::version_tuple(QStringLiteral("1.2.0")));
    for (const char* bad :
        { "", "1", "1.", ".1", "1..2", "a.b", "1.2.3.4", "12345.0", " 1.2", "1.2 ", "1,2", "-1.2", "١.٢", "1.2\n" }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(input_outcome([&] { update::version_tuple(QString::fromUtf8(bad)); }),
            QStringLiteral("Ungültige Versionsnummer."));
    }
    EXPECT_EQ(input_outcome([] { update::version_tuple(Json(87)); }), QStringLiteral("Ungültige Versionsnummer."));
}

TEST(Manifest, AddressRule)
{
    const QString host = QString::fromUtf8(SITE_HOST);
    const QString folder = QStringLiteral("/sites/default/files/tool/");
    struct Case {
        QString url;
        bool allowed;
    };
    const Case cases[] = {
        { QStringLiteral("https://") + host + folder + QStringLiteral("update.json"), true },
        { QStringLiteral("https://") + host + folder + QStringLiteral("TARVO_0.88-win.zip"), true },
        { QStringLiteral("http://") + host + folder + QStringLiteral("update.json"), false },
        { QStringLiteral("HTTPS://") + host + folder + QStringLiteral("update.json"), false },
        { QStringLiteral("https://www.") + host + folder + QStringLiteral("update.json"), false },
        { QStringLiteral("https://") + host + QStringLiteral(":443") + folder + QStringLiteral("update.json"), false },
        { QStringLiteral("https://user@") + host + folder + QStringLiteral("update.json"), false },
        { QStringLiteral("https://") + host + QStringLiteral(".evil.example") + folder + QStringLiteral("a.zip"),
            false },
        { QStringLiteral("https://evil.example") + folder + QStringLiteral("a.zip"), false },
        { QStringLiteral("https://") + host + folder + QStringLiteral("update.json?x=1"), false },
        { QStringLiteral("https://") + host + folder + QStringLiteral("update.json#top"), false },
        { QStringLiteral("https://") + host + folder + QStringLiteral("sub/update.json"), false },
        { QStringLiteral("https://") + host + folder, false },
        { QStringLiteral("https://") + host + folder + QStringLiteral(".."), false },
        { QStringLiteral("https://") + host + folder + QStringLiteral("."), false },
        { QStringLiteral("https://") + host + folder + QStringLiteral("a%2Fb"), false },
        { QStringLiteral("https://") + host + QStringLiteral("/sites/default/files/") + QStringLiteral("a.zip"),
            false },
        { QStringLiteral("https://") + host + folder + QStringLiteral("a.zip\n"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const QString result = input_outcome([&] { update::allowed_url(c.url); });
        EXPECT_EQ(result.isEmpty(), c.allowed) << result.toStdString();
        if (!c.allowed) {
            EXPECT_EQ(result, QStringLiteral("Updateadresse außerhalb des erlaubten HTTPS-Verzeichnisses."));
        }
    }
}
