#include "https_server.h"

#include "core/build_config.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>

namespace tarvo::test {

HttpsServer::HttpsServer(const TestCa& ca)
    : m_ca(ca)
    , m_server(QFile::encodeName(ca.cert_file).constData(), QFile::encodeName(ca.key_file).constData())
{
}

HttpsServer::~HttpsServer()
{
    m_server.stop();
    // stop() lets listen_after_bind() return, so the join ends; a start() that failed its
    // assertions left no thread to join.
    if (m_thread.joinable())
        m_thread.join();
}

void HttpsServer::start()
{
    ASSERT_TRUE(m_server.is_valid());
    m_port = m_server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(m_port, 0);
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // a stop() before the accept loop runs would be lost and the loop never end
    while (!m_server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

http::HttpOptions HttpsServer::options() const
{
    http::HttpOptions options;
    options.ca_bundle = m_ca.ca_file;
    options.connect_to = QString::fromUtf8(SITE_HOST) + QStringLiteral(":443:127.0.0.1:%1").arg(m_port);
    return options;
}

} // namespace tarvo::test
