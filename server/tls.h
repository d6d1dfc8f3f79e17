// The TLS side of the HTTP front: the server context built from the
// certificate and key files given on the command line.
#pragma once

#include <utility>  // before asio: C++20 coroutine support in Boost 1.74 needs it

#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <string>

namespace raid_server {

// A TLS 1.2+ server context with the PEM certificate chain and private key.
// Throws std::runtime_error with one line naming the file at fault when a
// file is missing or unreadable, not PEM, or the key does not match.
std::unique_ptr<boost::asio::ssl::context> MakeTlsContext(const std::string& certFile, const std::string& keyFile);

}  // namespace raid_server
