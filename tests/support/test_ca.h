#pragma once

#include <QString>

namespace tarvo::test {

// A certificate authority made at run time and a server certificate it issued for SITE_HOST and
// "www." + SITE_HOST, written as PEM files into `folder`.
struct TestCa {
    explicit TestCa(const QString& folder);
    QString ca_file; // the CA certificate: the trust a curl client adds
    QString cert_file; // the server certificate
    QString key_file; // the server's private key
    QString spki_hash; // Base64 SHA-256 of the server key's SubjectPublicKeyInfo (Chromium's pin form)
};

} // namespace tarvo::test
