// The HTTP front: accepts connections and reads requests asynchronously on one
// I/O thread (idle keep-alive connections cost no thread), hands each request
// to the router on the storage worker pool, and writes the reply.
#pragma once

#include <utility>  // before asio: C++20 coroutine support in Boost 1.74 needs it

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <string>

#include "server/router.h"

namespace raid_server {

class HttpServer {
 public:
  HttpServer(boost::asio::io_context& io, boost::asio::thread_pool& workers, Router& router);

  // Binds and listens; returns the bound port (useful with port 0). Throws on failure.
  unsigned short Listen(const std::string& address, unsigned short port);
  // Starts accepting on the I/O context.
  void Start();
  // Stops accepting; open connections end with their current request.
  void Stop();

 private:
  boost::asio::io_context& io_;
  boost::asio::thread_pool& workers_;
  Router& router_;
  boost::asio::ip::tcp::acceptor acceptor_;
};

}  // namespace raid_server
