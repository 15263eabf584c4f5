#include "update_core/signature.h"

#include "core/errors.h"
#include "update_core/openssl_free.h"

#include <QRegularExpression>

#include <memory>

namespace tarvo::update {

namespace {

QString invalid_signature()
{
    return QStringLiteral("Die Signatur der Updateinformationen ist ungültig. Update abgebrochen.");
}

bool is_ascii_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

QByteArray strict_base64(const QByteArray& text, const QString& message)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?\\z"));
    const QString as_text = QString::fromLatin1(text);
    if (!pattern.match(as_text).hasMatch())
        throw InputError(message);
    const QByteArray decoded = QByteArray::fromBase64(text);
    // unused low bits in the last character must be zero, so each value has one spelling
    if (decoded.toBase64() != text)
        throw InputError(message);
    return decoded;
}

QByteArray strip_ascii_space(const QByteArray& bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && is_ascii_space(bytes[begin]))
        ++begin;
    while (end > begin && is_ascii_space(bytes[end - 1]))
        --end;
    return bytes.mid(begin, end - begin);
}

void verify_signature(const QByteArray& message, const QByteArray& signature_file, const QString& public_key)
{
    const QByteArray key = strict_base64(public_key.toLatin1(), invalid_signature());
    const QByteArray signature = strict_base64(strip_ascii_space(signature_file), invalid_signature());
    if (key.size() != 32 || signature.size() != 64)
        throw InputError(invalid_signature());
    std::unique_ptr<EVP_PKEY, PkeyFree> pkey(libcrypto().EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), size_t(key.size())));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(libcrypto().EVP_MD_CTX_new());
    if (!pkey || !ctx || libcrypto().EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
        libcrypto().ERR_clear_error();
        throw InputError(invalid_signature());
    }
    const int verdict = libcrypto().EVP_DigestVerify(ctx.get(),
        reinterpret_cast<const unsigned char*>(signature.constData()), size_t(signature.size()),
        reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
    if (verdict != 1) {
        libcrypto().ERR_clear_error();
        throw InputError(invalid_signature());
    }
}

} // namespace tarvo::update
