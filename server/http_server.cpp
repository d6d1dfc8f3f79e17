#include "server/http_server.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>

#include "engine/log.h"
#include "net/records/response_records.h"

namespace raid_server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t kBodyLimit = 64 * 1024;
constexpr auto kIdleTimeout = std::chrono::seconds(120);

// One line per request on stderr: method, target, status, milliseconds.
void LogRequest(const std::string& method, const std::string& target, int status, double ms) {
  std::fprintf(stderr, "%s %s %d %.1fms\n", method.c_str(), target.c_str(), status, ms);
}

http::response<http::string_body> MakeResponse(const ApiReply& reply, unsigned version, bool keepAlive) {
  http::response<http::string_body> res{static_cast<http::status>(reply.status), version};
  res.set(http::field::server, "raid_server");
  res.set(http::field::content_type, "application/json; charset=utf-8");
  if (!reply.setCookie.empty()) res.set(http::field::set_cookie, reply.setCookie);
  res.keep_alive(keepAlive);
  res.body() = reply.body;
  res.prepare_payload();
  return res;
}

ApiReply ReadErrorReply(const beast::error_code& ec) {
  Zenfold::ResponseBase body;
  body.result = 1;
  body.code = static_cast<std::int32_t>(Zenfold::ServerResponceErrorCode::ValidationError);
  body.message = "リクエストが正しくありません。";
  return {ec == http::error::body_limit ? 413 : 400, Zenfold::ToJsonText(body), {}};
}

asio::awaitable<void> Serve(tcp::socket socket, asio::thread_pool& workers, Router& router) {
  beast::tcp_stream stream(std::move(socket));
  beast::flat_buffer buffer;
  beast::error_code ec;
  for (;;) {
    http::request_parser<http::string_body> parser;
    parser.body_limit(kBodyLimit);
    stream.expires_after(kIdleTimeout);
    co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::connection_reset ||
        ec == asio::error::eof || ec == asio::error::operation_aborted) {
      break;
    }
    if (ec) {
      // Malformed or oversized: answer once and close, the stream cannot be trusted any more.
      auto res = MakeResponse(ReadErrorReply(ec), 11, false);
      stream.expires_after(std::chrono::seconds(10));
      co_await http::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
      LogRequest("-", "-", static_cast<int>(res.result_int()), 0.0);
      break;
    }
    auto& req = parser.get();
    ApiRequest request;
    request.method = std::string(req.method_string());
    request.target = std::string(req.target());
    request.contentType = std::string(req[http::field::content_type]);
    request.cookie = std::string(req[http::field::cookie]);
    request.body = std::move(req.body());
    const bool keepAlive = req.keep_alive();
    const unsigned version = req.version();

    auto started = std::chrono::steady_clock::now();
    stream.expires_never();  // the worker's time is not the client's idle time
    ApiReply reply = co_await asio::co_spawn(
        workers, [&router, &request]() -> asio::awaitable<ApiReply> { co_return router.Handle(request); },
        asio::use_awaitable);
    auto res = MakeResponse(reply, version, keepAlive);
    stream.expires_after(std::chrono::seconds(30));
    co_await http::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    LogRequest(request.method, request.target, reply.status, ms);
    if (ec || !keepAlive) break;
  }
  stream.socket().shutdown(tcp::socket::shutdown_send, ec);
}

asio::awaitable<void> AcceptLoop(tcp::acceptor& acceptor, asio::thread_pool& workers, Router& router) {
  for (;;) {
    beast::error_code ec;
    tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) co_return;
    if (ec) {
      // E.g. out of file descriptors: back off instead of spinning on the same error.
      engine::LogWarning("accept: ", ec.message());
      asio::steady_timer pause(acceptor.get_executor(), std::chrono::milliseconds(100));
      co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      continue;
    }
    asio::co_spawn(acceptor.get_executor(), Serve(std::move(socket), workers, router), asio::detached);
  }
}

}  // namespace

HttpServer::HttpServer(asio::io_context& io, asio::thread_pool& workers, Router& router)
    : io_(io), workers_(workers), router_(router), acceptor_(io) {}

unsigned short HttpServer::Listen(const std::string& address, unsigned short port) {
  tcp::endpoint endpoint(asio::ip::make_address(address), port);
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  return acceptor_.local_endpoint().port();
}

void HttpServer::Start() { asio::co_spawn(io_, AcceptLoop(acceptor_, workers_, router_), asio::detached); }

void HttpServer::Stop() {
  beast::error_code ec;
  acceptor_.close(ec);
}

}  // namespace raid_server
