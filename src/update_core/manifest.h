#pragma once

#include "core/json_form.h"
#include "http/http.h"

#include <QByteArray>
#include <QString>

namespace tarvo::update {

// A verified release: the manifest and the exact bytes it was verified from.
struct Release {
    Json manifest;
    QByteArray manifest_bytes;
    QByteArray signature_bytes;
};

// Checks the signature over the exact bytes, then every field; the manifest map or InputError.
// An empty public_key means the built-in PUBLIC_KEY.
Json verify_manifest(const QByteArray& manifest, const QByteArray& signature, const QString& public_key = {});

// The field checks of verify_manifest alone, for bytes whose signature is checked elsewhere or not
// yet made (the publisher's tool).
Json check_manifest(const QByteArray& manifest);

// Fetches and verifies the published release; InputError when the installed version is too old
// to install it itself. Whether it is newer is the caller's decision.
Release check_release(
    const QString& installed_version, const http::HttpOptions& options = {}, const QString& public_key = {});

} // namespace tarvo::update
