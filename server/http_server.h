// The HTTP front: accepts connections and reads requests asynchronously on
// the I/O threads, one I/O context each; a connection stays on the thread it
// was given (idle keep-alive connections cost no thread). A read-only API is answered
// right there on its own database connection, never waiting behind a writer;
// a call that may write goes to the WriteBatcher and its reply is written once
// the transaction that holds it (SQLite: its batch) has committed.
//
// [Limits]
// - At most `maxConnections` open connections in all and `maxPerAddress` from
//   one client address; a connection beyond either is answered 503 and closed
//   at once, so slow clients cannot take every descriptor from the others.
// - One descriptor is kept in reserve: when the process runs out, it is freed
//   to accept and close the waiting connection instead of leaving it queued.
// - A request's headers must arrive within `headerTimeout` of its first byte
//   (of the connection, for the first request), its body within `bodyTimeout`
//   after them; a keep-alive connection idle for `idleTimeout` is closed.
// Connection counts are shared by the I/O threads under a mutex.
//
// [TLS] Given a TLS context, every connection is HTTPS: the handshake must end
// within `headerTimeout`, a connection that fails it (plain HTTP included) is
// closed without an answer, and one over the limits is closed without the 503.
// Everything else is the same code for both.
#pragma once

#include <utility>  // before asio: C++20 coroutine support in Boost 1.74 needs it

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/config.h"
#include "server/router.h"
#include "server/write_batcher.h"

namespace raid_server {

class HttpServer {
 public:
  // `contexts`: one per I/O thread; the first one also accepts. `tls`: HTTPS
  // with this context (kept by the caller); null: plain HTTP.
  HttpServer(std::vector<boost::asio::io_context*> contexts, WriteBatcher& writer, Router& router,
             const ServerConfig& config, boost::asio::ssl::context* tls = nullptr);
  ~HttpServer();

  // Binds and listens; returns the bound port (useful with port 0). Throws on failure.
  unsigned short Listen(const std::string& address, unsigned short port);
  // Starts accepting on the I/O context.
  void Start();
  // Stops accepting; open connections end with their current request.
  void Stop();

  // The connection cap in force: the configured one, lowered to what the
  // descriptor limit leaves after the storage connections and the reserve.
  int MaxConnections() const { return maxConnections_; }

  struct Limits {
    std::mutex mutex;
    int open = 0;
    std::map<std::string, int> perAddress;
  };

 private:
  std::vector<boost::asio::io_context*> contexts_;
  WriteBatcher& writer_;
  Router& router_;
  const ServerConfig& config_;
  boost::asio::ssl::context* tls_;
  int maxConnections_;
  boost::asio::ip::tcp::acceptor acceptor_;
  // Shared with the connections: a connection's coroutine may be destroyed
  // with the I/O context, after this object.
  std::shared_ptr<Limits> limits_ = std::make_shared<Limits>();
  int spareFd_ = -1;
};

}  // namespace raid_server
