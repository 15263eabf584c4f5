#include "handoff/websocket_transport.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace tarvo::handoff {

namespace asio = boost::asio;
namespace beast = boost::beast;

struct WebSocketTransport::Impl {
    asio::io_context io;
    beast::websocket::stream<beast::tcp_stream> socket { io };
    beast::flat_buffer buffer;
    bool reading = false; // a read was started and has not finished
    bool read_done = false;
    beast::error_code read_error;
    bool closed = false;

    // Runs the handlers until `finished` or `until`; false when time ran out.
    bool run_until(const bool& finished, Clock::time_point until)
    {
        while (!finished) {
            io.restart();
            if (io.run_one_until(until) == 0 && Clock::now() >= until)
                return finished;
        }
        return true;
    }
};

WebSocketTransport::WebSocketTransport(int port, const std::string& path, std::chrono::milliseconds timeout)
    : m_impl(std::make_unique<Impl>())
{
    const Clock::time_point until = Clock::now() + timeout;
    const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
    beast::error_code error;
    bool done = false;
    beast::get_lowest_layer(m_impl->socket).expires_at(until);
    beast::get_lowest_layer(m_impl->socket).async_connect(endpoint, [&](beast::error_code e) {
        error = e;
        done = true;
    });
    if (!m_impl->run_until(done, until) || error)
        throw Closed {};
    beast::get_lowest_layer(m_impl->socket).expires_never();
    m_impl->socket.set_option(beast::websocket::stream_base::timeout {
        std::chrono::seconds(30), beast::websocket::stream_base::none(), false });
    m_impl->socket.read_message_max(256 * 1024 * 1024);
    done = false;
    m_impl->socket.async_handshake("127.0.0.1:" + std::to_string(port), path, [&](beast::error_code e) {
        error = e;
        done = true;
    });
    if (!m_impl->run_until(done, until) || error)
        throw Closed {};
    m_impl->socket.text(true);
}

WebSocketTransport::~WebSocketTransport()
{
    beast::error_code ignored;
    beast::get_lowest_layer(m_impl->socket).socket().close(ignored);
    // the handlers of a read that is still pending run (and end) before the context goes
    m_impl->io.restart();
    m_impl->io.poll();
}

void WebSocketTransport::send(const std::string& message)
{
    if (m_impl->closed)
        throw Closed {};
    bool done = false;
    beast::error_code error;
    m_impl->socket.async_write(asio::buffer(message), [&](beast::error_code e, std::size_t) {
        error = e;
        done = true;
    });
    // a write to loopback finishes at once unless the browser stopped reading
    if (!m_impl->run_until(done, Clock::now() + std::chrono::seconds(60)) || error) {
        m_impl->closed = true;
        throw Closed {};
    }
}

std::optional<std::string> WebSocketTransport::receive(Clock::time_point until)
{
    if (m_impl->closed)
        throw Closed {};
    if (!m_impl->reading) {
        m_impl->reading = true;
        m_impl->read_done = false;
        m_impl->socket.async_read(m_impl->buffer, [impl = m_impl.get()](beast::error_code e, std::size_t) {
            impl->read_error = e;
            impl->read_done = true;
        });
    }
    if (!m_impl->run_until(m_impl->read_done, until))
        return std::nullopt;
    m_impl->reading = false;
    if (m_impl->read_error) {
        m_impl->closed = true;
        throw Closed {};
    }
    std::string message = beast::buffers_to_string(m_impl->buffer.data());
    m_impl->buffer.consume(m_impl->buffer.size());
    return message;
}

} // namespace tarvo::handoff
