#include "update_core/download.h"

#include "core/errors.h"
#include "core/files.h"
#include "update_core/file_steps.h"
#include "update_core/openssl_free.h"
#include "update_core/server.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace tarvo::update {

namespace {

constexpr qsizetype HASH_BLOCK = 1048576;
constexpr qsizetype DOWNLOAD_BLOCK = 262144;

// Writes whole blocks of the body; the size bound is checked on every piece received.
class PackageWriter {
public:
    PackageWriter(QFile& file, qint64 size, const PercentProgress& progress)
        : m_file(file)
        , m_size(size)
        , m_progress(progress)
    {
        m_block.reserve(DOWNLOAD_BLOCK);
    }

    bool take(const char* data, std::size_t length)
    {
        m_received += qint64(length);
        if (m_received > m_size)
            throw InputError(QStringLiteral("Das Updatepaket ist größer als angekündigt."));
        m_block.append(data, qsizetype(length));
        if (m_block.size() >= DOWNLOAD_BLOCK)
            write_block();
        return true;
    }

    void finish()
    {
        if (!m_block.isEmpty())
            write_block();
        files::flush_to_disk(m_file);
    }

    qint64 received() const { return m_received; }

private:
    void write_block()
    {
        if (m_file.write(m_block) != m_block.size())
            file_failure(m_file, QStringLiteral("„%1“ konnte nicht geschrieben werden."));
        m_written += m_block.size();
        m_block.clear();
        if (m_progress)
            m_progress(int((m_written * 100 + m_size / 2) / m_size));
    }

    QFile& m_file;
    qint64 m_size;
    const PercentProgress& m_progress;
    QByteArray m_block;
    qint64 m_received = 0;
    qint64 m_written = 0;
};

} // namespace

QString sha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        file_failure(file, QStringLiteral("„%1“ konnte nicht gelesen werden."));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(libcrypto().EVP_MD_CTX_new());
    if (!ctx || libcrypto().EVP_DigestInit_ex(ctx.get(), libcrypto().EVP_sha256(), nullptr) != 1)
        throw PlatformError(QStringLiteral("Prüfsumme konnte nicht berechnet werden."));
    QByteArray block(HASH_BLOCK, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(block.data(), HASH_BLOCK);
        if (n < 0)
            file_failure(file, QStringLiteral("„%1“ konnte nicht gelesen werden."));
        if (n == 0)
            break;
        libcrypto().EVP_DigestUpdate(ctx.get(), block.constData(), size_t(n));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    libcrypto().EVP_DigestFinal_ex(ctx.get(), digest, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

void download_release(
    const Json& manifest, const QString& destination, const PercentProgress& progress, const http::HttpOptions& options)
{
    const qint64 size = manifest.at("size").get<qint64>();
    QFile file(destination);
    // an existing file is not ours: it is neither overwritten nor removed
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file_failure(file, QStringLiteral("„%1“ konnte nicht angelegt werden."));
    try {
        PackageWriter writer(file, size, progress);
        open_url(
            qstr(manifest.at("url")), [&](const char* data, std::size_t length) { return writer.take(data, length); },
            options);
        writer.finish();
        file.close();
        if (writer.received() != size || sha256(destination) != qstr(manifest.at("sha256")))
            throw InputError(
                QStringLiteral("Download unvollständig oder Prüfsumme falsch. Die Installation bleibt unverändert."));
    } catch (const std::exception&) {
        file.close();
        file.remove();
        throw;
    }
}

} // namespace tarvo::update
