#include "update_core/manifest.h"

#include "core/errors.h"
#include "update_core/address.h"
#include "update_core/constants.h"
#include "update_core/inventory.h"
#include "update_core/server.h"
#include "update_core/signature.h"

#include <QList>

namespace tarvo::update {

Json verify_manifest(const QByteArray& manifest, const QByteArray& signature, const QString& public_key)
{
    verify_signature(manifest, signature, public_key.isEmpty() ? QString::fromLatin1(PUBLIC_KEY) : public_key);
    return check_manifest(manifest);
}

Json check_manifest(const QByteArray& manifest)
{
    const Json map = parse_json(manifest, QStringLiteral("update.json"));
    if (!map.is_object() || !map.contains("schema") || !map["schema"].is_number_integer() || map["schema"] != 1)
        throw InputError(QStringLiteral("Dieses Updateformat wird nicht unterstützt."));
    version_tuple(map.contains("version") ? map["version"] : Json());
    version_tuple(map.contains("minimum_updater") ? map["minimum_updater"] : Json());
    allowed_url(map.contains("url") ? map["url"] : Json());
    if (!map.contains("sha256") || !is_sha256_text(map["sha256"]))
        throw InputError(QStringLiteral("Ungültige Paketprüfsumme."));
    const Json size = map.contains("size") ? map["size"] : Json();
    if (!size.is_number_integer() || size.get<long long>() < 1 || size.get<long long>() > MAX_DOWNLOAD)
        throw InputError(QStringLiteral("Unzulässige Paketgröße."));
    const Json notes = map.contains("notes") ? map["notes"] : Json();
    if (!notes.is_string() || qstr(notes).toUcs4().size() > NOTES_LIMIT)
        throw InputError(QStringLiteral("Ungültige Versionsbeschreibung."));
    return map;
}

Release check_release(const QString& installed_version, const http::HttpOptions& options, const QString& public_key)
{
    Release release;
    release.manifest_bytes = small_download(MANIFEST_URL, std::size_t(MANIFEST_LIMIT), options);
    release.signature_bytes = small_download(SIGNATURE_URL, std::size_t(SIGNATURE_LIMIT), options);
    release.manifest = verify_manifest(release.manifest_bytes, release.signature_bytes, public_key);
    if (version_tuple(release.manifest["minimum_updater"]) > version_tuple(installed_version))
        throw InputError(QStringLiteral(
            "Für diese Version ist ein manueller Download erforderlich. Bitte beim Herausgeber nachfragen."));
    return release;
}

} // namespace tarvo::update
