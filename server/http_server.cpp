#include "server/http_server.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <chrono>
#include <cstdio>
#include <type_traits>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/log.h"
#include "net/records/response_records.h"
#include "server/request_log.h"

namespace raid_server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t kBodyLimit = 64 * 1024;
constexpr auto kWriteTimeout = std::chrono::seconds(10);

// The whole answer in one buffer (status line, headers, body), written with
// one send: cheaper than a header container and a serializer per answer.
void WireResponse(const ApiReply& reply, unsigned version, bool keepAlive, std::string& out) {
  out.clear();
  out.reserve(reply.body.size() + 256);
  out += version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
  out += std::to_string(reply.status);
  out += ' ';
  const beast::string_view reason = http::obsolete_reason(static_cast<http::status>(reply.status));
  out.append(reason.data(), reason.size());
  out += "\r\nServer: raid_server\r\nContent-Type: application/json; charset=utf-8\r\n";
  if (!reply.setCookie.empty()) out.append("Set-Cookie: ").append(reply.setCookie).append("\r\n");
  if (reply.retryAfter > 0) out.append("Retry-After: ").append(std::to_string(reply.retryAfter)).append("\r\n");
  // HTTP/1.1 keeps the connection unless told; HTTP/1.0 closes it unless told.
  if (version >= 11 && !keepAlive) out += "Connection: close\r\n";
  if (version < 11 && keepAlive) out += "Connection: keep-alive\r\n";
  out.append("Content-Length: ").append(std::to_string(reply.body.size())).append("\r\n\r\n");
  out += reply.body;
}

ApiReply ReadErrorReply(const beast::error_code& ec) {
  Zenfold::ResponseBase body;
  body.result = 1;
  body.code = static_cast<std::int32_t>(Zenfold::ServerResponceErrorCode::ValidationError);
  body.message = "リクエストが正しくありません。";
  return {ec == http::error::body_limit ? 413 : 400, Zenfold::ToJsonText(body), {}};
}

// A connection over the limits: the 503 goes out in one non-blocking write
// (it fits any socket buffer) and the descriptor is closed at once, so refusing
// costs no coroutine and no waiting on the client.
// Over TLS there is no handshake to spend on it: the connection is only closed.
void Refuse(tcp::socket& socket, bool tls) {
  beast::error_code ec;
  if (!tls) {
    std::string wire;
    WireResponse(ErrorReply(errors::Busy()), 11, false, wire);
    socket.non_blocking(true, ec);
    socket.send(asio::buffer(wire), 0, ec);
  }
  socket.shutdown(tcp::socket::shutdown_both, ec);
  socket.close(ec);
  LogRequestNow("-", "-", 503, 0.0);
}

// Holds one connection's place in the counts for as long as it is served.
class ConnectionSlot {
 public:
  ConnectionSlot(std::shared_ptr<HttpServer::Limits> limits, std::string address)
      : limits_(std::move(limits)), address_(std::move(address)) {}
  ~ConnectionSlot() {
    std::lock_guard lock(limits_->mutex);
    --limits_->open;
    auto it = limits_->perAddress.find(address_);
    if (--it->second == 0) limits_->perAddress.erase(it);
  }
  ConnectionSlot(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(const ConnectionSlot&) = delete;

 private:
  std::shared_ptr<HttpServer::Limits> limits_;
  std::string address_;
};

bool IsClosed(const beast::error_code& ec) {
  return ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::connection_reset ||
         ec == asio::error::eof || ec == asio::error::operation_aborted || ec == asio::ssl::error::stream_truncated;
}

// Writes the whole of `wire`. Over plain TCP the answer is first sent at once,
// without a trip through the I/O loop (it nearly always fits the socket
// buffer); whatever the socket did not take goes out asynchronously.
template <class Stream>
asio::awaitable<void> WriteAll(Stream& stream, const std::string& wire, beast::error_code& ec) {
  std::size_t sent = 0;
  if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
    sent = stream.socket().write_some(asio::buffer(wire), ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) ec = {};
    if (ec || sent == wire.size()) co_return;
  }
  beast::get_lowest_layer(stream).expires_after(kWriteTimeout);
  co_await asio::async_write(stream, asio::buffer(wire.data() + sent, wire.size() - sent),
                             asio::redirect_error(asio::use_awaitable, ec));
}

// The requests of one connection, over plain TCP or TLS alike; deadlines are
// set on the TCP layer underneath. Each request is parsed from the bytes at
// hand, and the socket is read only when they do not hold all of it: one read
// per request in the usual case.
template <class Stream>
asio::awaitable<void> ServeRequests(Stream& stream, WriteBatcher& writer, Router& router, const ServerConfig& config,
                                    const std::string& address) {
  beast::tcp_stream& tcpLayer = beast::get_lowest_layer(stream);
  if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
    beast::error_code ignored;
    tcpLayer.socket().non_blocking(true, ignored);  // for the answers' first, direct send
  }
  beast::flat_buffer buffer;
  std::string wire;  // each answer's bytes; its capacity serves the next one
  beast::error_code ec;
  for (bool first = true;; first = false) {
    http::request_parser<http::string_body> parser;
    parser.body_limit(kBodyLimit);
    parser.eager(true);
    // Between requests the idle limit runs until the next request's first
    // byte; then its header has the header limit, and its body the body limit.
    enum class Phase { Idle, Header, Body } phase = first ? Phase::Header : Phase::Idle;
    if (first) tcpLayer.expires_after(std::chrono::seconds(config.headerTimeout));
    while (!ec) {
      if (buffer.size() > 0) {
        if (phase == Phase::Idle) {
          phase = Phase::Header;
          tcpLayer.expires_after(std::chrono::seconds(config.headerTimeout));
        }
        buffer.consume(parser.put(buffer.data(), ec));
        if (ec == http::error::need_more) ec = {};
        if (ec || parser.is_done()) break;
        if (parser.is_header_done() && phase == Phase::Header) {
          phase = Phase::Body;
          tcpLayer.expires_after(std::chrono::seconds(config.bodyTimeout));
        }
      } else if (phase == Phase::Idle) {
        tcpLayer.expires_after(std::chrono::seconds(config.idleTimeout));
      }
      const std::size_t n =
          co_await stream.async_read_some(buffer.prepare(4096), asio::redirect_error(asio::use_awaitable, ec));
      buffer.commit(n);
    }
    // A request cut short by the peer's end of sending is malformed; an end
    // between requests is only the end.
    if (ec == asio::error::eof && (parser.got_some() || buffer.size() > 0)) ec = http::error::partial_message;
    if (IsClosed(ec)) break;
    if (ec) {
      // Malformed or oversized: answer once and close, the stream cannot be trusted any more.
      const ApiReply error = ReadErrorReply(ec);
      WireResponse(error, 11, false, wire);
      co_await WriteAll(stream, wire, ec);
      LogRequest(stream.get_executor(), "-", "-", error.status, 0.0);
      break;
    }
    auto& req = parser.get();
    ApiRequest request;
    request.method = std::string(req.method_string());
    request.target = std::string(req.target());
    request.contentType = std::string(req[http::field::content_type]);
    request.cookie = std::string(req[http::field::cookie]);
    request.body = std::move(req.body());
    request.address = address;
    const bool keepAlive = req.keep_alive();
    const unsigned version = req.version();

    auto started = std::chrono::steady_clock::now();
    ApiReply reply;
    // Prepared here rather than on the writer's one thread.
    if (router.PrepareWrite(request)) {
      tcpLayer.expires_never();  // the writer's time is not the client's idle time
      reply = co_await writer.AsyncHandle(request, asio::use_awaitable);
    } else {
      reply = router.Handle(request);
    }
    WireResponse(reply, version, keepAlive, wire);
    // Logged before the write: once the client has its answer, a shutdown may
    // stop this thread before the coroutine runs again (the thread writes what
    // it holds as it ends).
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    LogRequest(stream.get_executor(), request.method, request.target, reply.status, ms);
    co_await WriteAll(stream, wire, ec);
    if (ec || !keepAlive) break;
  }
}

asio::awaitable<void> Serve(tcp::socket socket, WriteBatcher& writer, Router& router, const ServerConfig& config,
                            asio::ssl::context* tls, std::shared_ptr<HttpServer::Limits> limits,
                            std::string address) {
  ConnectionSlot slot(std::move(limits), address);
  beast::error_code ec;
  if (!tls) {
    beast::tcp_stream stream(std::move(socket));
    co_await ServeRequests(stream, writer, router, config, address);
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    co_return;
  }
  beast::ssl_stream<beast::tcp_stream> stream(beast::tcp_stream(std::move(socket)), *tls);
  // The handshake counts against the first request's header deadline.
  beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(config.headerTimeout));
  co_await stream.async_handshake(asio::ssl::stream_base::server, asio::redirect_error(asio::use_awaitable, ec));
  // Not TLS (a plain HTTP request), an old protocol or a client gone quiet: nothing to answer.
  if (ec) co_return;
  co_await ServeRequests(stream, writer, router, config, address);
  // close_notify, bounded like a write; the peer's reply is not waited for beyond that.
  beast::get_lowest_layer(stream).expires_after(kWriteTimeout);
  co_await stream.async_shutdown(asio::redirect_error(asio::use_awaitable, ec));
  beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_send, ec);
}

int OpenSpare() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

struct AcceptContext {
  tcp::acceptor& acceptor;
  const std::vector<asio::io_context*>& contexts;
  WriteBatcher& writer;
  Router& router;
  const ServerConfig& config;
  asio::ssl::context* tls;
  int maxConnections;
  std::shared_ptr<HttpServer::Limits> limits;
  int& spareFd;
};

asio::awaitable<void> AcceptLoop(AcceptContext c) {
  for (std::size_t next = 0;; next = (next + 1) % c.contexts.size()) {
    beast::error_code ec;
    // The connections are dealt out to the I/O threads in turn; each is then
    // served by its thread alone, with no locking between the threads.
    tcp::socket socket =
        co_await c.acceptor.async_accept(*c.contexts[next], asio::redirect_error(asio::use_awaitable, ec));
    if (ec == asio::error::operation_aborted || !c.acceptor.is_open()) co_return;
    if (ec == asio::error::no_descriptors || ec.value() == ENFILE) {
      // Out of descriptors: free the spare one to take the waiting connection
      // off the queue and close it, rather than let it hang there.
      if (c.spareFd >= 0) {
        ::close(c.spareFd);
        int fd = ::accept(c.acceptor.native_handle(), nullptr, nullptr);
        if (fd >= 0) ::close(fd);
        c.spareFd = OpenSpare();
      }
      engine::LogWarning("accept: ", ec.message(), "; connection closed");
      continue;
    }
    if (ec) {
      engine::LogWarning("accept: ", ec.message());
      asio::steady_timer pause(c.acceptor.get_executor(), std::chrono::milliseconds(100));
      co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      continue;
    }
    std::string address = socket.remote_endpoint(ec).address().to_string();
    if (ec) continue;  // already gone
    bool refuse = false;
    {
      std::lock_guard lock(c.limits->mutex);
      auto it = c.limits->perAddress.find(address);
      int fromAddress = it == c.limits->perAddress.end() ? 0 : it->second;
      refuse = c.limits->open >= c.maxConnections || fromAddress >= c.config.maxPerAddress;
      if (!refuse) {
        ++c.limits->open;
        ++c.limits->perAddress[address];
      }
    }
    if (refuse) {
      Refuse(socket, c.tls != nullptr);
      continue;
    }
    auto executor = socket.get_executor();
    asio::co_spawn(executor,
                   Serve(std::move(socket), c.writer, c.router, c.config, c.tls, c.limits, std::move(address)),
                   asio::detached);
  }
}

// Descriptors the process needs besides client connections, counted high:
// each storage connection (SQLite: database, WAL, and the WAL index's shared
// memory when the file is shared; PostgreSQL: a socket), one per I/O thread,
// the writer's (one on SQLite, at least 8 on PostgreSQL), the checkpoint
// thread's, the schedule's and its lock's, then the WAL's sync descriptor, the
// listener, the logs and the spare.
int CapToDescriptors(const ServerConfig& config, std::size_t ioThreads) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return config.maxConnections;
  const long threads = static_cast<long>(ioThreads);
  const long others = 32 + 3L * (threads + std::max(8L, threads) + 3);
  const long room = static_cast<long>(limit.rlim_cur) - others;
  return static_cast<int>(std::max(1L, std::min<long>(config.maxConnections, room)));
}

}  // namespace

HttpServer::HttpServer(std::vector<asio::io_context*> contexts, WriteBatcher& writer, Router& router,
                       const ServerConfig& config, asio::ssl::context* tls)
    : contexts_(std::move(contexts)),
      writer_(writer),
      router_(router),
      config_(config),
      tls_(tls),
      maxConnections_(CapToDescriptors(config, contexts_.size())),
      acceptor_(*contexts_.front()),
      spareFd_(OpenSpare()) {
  if (maxConnections_ < config.maxConnections) {
    engine::LogWarning("raid_server: descriptor limit allows ", maxConnections_, " connections, not ",
                       config.maxConnections);
  }
}

HttpServer::~HttpServer() {
  if (spareFd_ >= 0) ::close(spareFd_);
}

unsigned short HttpServer::Listen(const std::string& address, unsigned short port) {
  tcp::endpoint endpoint(asio::ip::make_address(address), port);
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  return acceptor_.local_endpoint().port();
}

void HttpServer::Start() {
  asio::co_spawn(*contexts_.front(), AcceptLoop({acceptor_, contexts_, writer_, router_, config_, tls_, maxConnections_, limits_, spareFd_}),
                 asio::detached);
}

void HttpServer::Stop() {
  beast::error_code ec;
  acceptor_.close(ec);
}

}  // namespace raid_server
