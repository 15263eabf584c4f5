#include "image_handoff/preview.h"

#include "core/errors.h"
#include "http/curl_handle.h"
#include "image_handoff/image_handoff.h"

#include <QBuffer>
#include <QImageReader>

#include <curl/curl.h>

#include <memory>

namespace tarvo::image_handoff {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void unreachable()
{
    throw OperationError(preview_failure_message());
}

struct Body {
    CURL* easy = nullptr;
    QByteArray bytes;
    bool too_large = false;
};

size_t on_body(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<Body*>(user);
    long status = 0;
    http::curl().easy_getinfo(body->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return 0; // a redirect's or an error page's body is never read
    const size_t total = size * count;
    if (std::size_t(body->bytes.size()) + total > MAX_PREVIEW_BYTES) {
        body->too_large = true;
        return 0;
    }
    body->bytes.append(data, qsizetype(total));
    return total;
}

// One GET without following redirects: the body, or the redirect target in `next`.
QByteArray request(const QString& url, const http::HttpOptions& options, long timeout_ms, QString& next)
{
    const http::CurlEasy easy(http::curl().easy_init());
    if (!easy)
        unreachable();
    CURL* h = easy.get();
    Body body;
    body.easy = h;
    const http::CurlList route = http::set_connection(h, url, true, options);
    http::curl().easy_setopt(h, CURLOPT_USERAGENT, "TARVO-Spielbericht");
    http::curl().easy_setopt(h, CURLOPT_TIMEOUT_MS, timeout_ms);
    http::curl().easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    http::curl().easy_setopt(h, CURLOPT_WRITEDATA, &body);

    const CURLcode result = http::curl().easy_perform(h);
    long status = 0;
    http::curl().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status <= 399) {
        const char* target = nullptr;
        http::curl().easy_getinfo(h, CURLINFO_REDIRECT_URL, &target);
        if (!target)
            unreachable();
        next = QString::fromUtf8(target);
        return {};
    }
    if (result != CURLE_OK || body.too_large || status < 200 || status > 299)
        unreachable();
    return body.bytes;
}

} // namespace

QString preview_failure_message()
{
    return QStringLiteral("Bildvorschau nicht erreichbar. Der gespeicherte Link bleibt verfügbar.");
}

QImage fetch_preview(const QString& address, const http::HttpOptions& options, std::chrono::milliseconds timeout)
{
    if (!http::init_downloads())
        unreachable();
    const Clock::time_point deadline = Clock::now() + timeout;
    QString url = checked_url(address);
    for (int hop = 0; hop <= options.max_redirects; ++hop) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            unreachable();
        QString next;
        const QByteArray body = request(url, options, long(left), next);
        if (next.isEmpty())
            return preview_image(body);
        try {
            url = checked_url(next);
        } catch (const InputError&) {
            unreachable(); // a redirect away from the site's pictures is never followed
        }
    }
    unreachable();
}

QImage preview_image(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // the size comes from the header; nothing is decoded before it is known to be small enough
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > MAX_PREVIEW_PIXELS)
        unreachable();
    QImage image;
    if (!reader.read(&image) || image.isNull())
        unreachable();
    if (image.width() > PREVIEW_BOX.width() || image.height() > PREVIEW_BOX.height())
        image = image.scaled(PREVIEW_BOX, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace tarvo::image_handoff
