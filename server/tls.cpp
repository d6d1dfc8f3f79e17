/*
 * Builds a server TLS context in order: file checks, protocol floor and options, certificate
 * chain, then private key. A failed check throws, so the caller gets a context only after the key
 * has been matched to the certificate.
 */
#include "server/tls.h"

#include <fstream>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace raid_server {
namespace {

// OpenSSL's reason for the last failure, without its queue of details.
std::string LastTlsError() {
  // Peeked before the clear, which would discard the code.
  unsigned long code = ERR_peek_last_error();
  ERR_clear_error();
  if (code == 0) return "unknown error";
  const char* reason = ERR_reason_error_string(code);
  return reason ? reason : "error " + std::to_string(code);
}

void RequireReadable(const std::string& file, const char* what) {
  std::ifstream in(file, std::ios::binary);
  // An empty file is refused too: it opens, but the first peek is already at its end.
  if (!in || in.peek() == std::ifstream::traits_type::eof()) {
    throw std::runtime_error(std::string("cannot read TLS ") + what + " " + file);
  }
}

}  // namespace

std::unique_ptr<boost::asio::ssl::context> MakeTlsContext(const std::string& certFile, const std::string& keyFile) {
  // Checked first so a typo in a path reads as such, not as a PEM parse error.
  RequireReadable(certFile, "certificate");
  RequireReadable(keyFile, "key");
  auto context = std::make_unique<boost::asio::ssl::context>(boost::asio::ssl::context::tls_server);
  SSL_CTX* native = context->native_handle();
  ERR_clear_error();
  if (SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION) != 1) {
    throw std::runtime_error("cannot require TLS 1.2: " + LastTlsError());
  }
  SSL_CTX_set_options(native, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
  if (SSL_CTX_use_certificate_chain_file(native, certFile.c_str()) != 1) {
    throw std::runtime_error("bad TLS certificate " + certFile + ": " + LastTlsError());
  }
  const bool keyLoaded = SSL_CTX_use_PrivateKey_file(native, keyFile.c_str(), SSL_FILETYPE_PEM) == 1;
  // The certificate is loaded first, so a key that does not fit it can be refused while loading.
  // The reason is peeked here because LastTlsError empties the queue.
  const bool mismatch = !keyLoaded && ERR_GET_REASON(ERR_peek_last_error()) == X509_R_KEY_VALUES_MISMATCH;
  if (!keyLoaded && !mismatch) throw std::runtime_error("bad TLS key " + keyFile + ": " + LastTlsError());
  // A key of another type than the certificate can load without complaint; this check catches it.
  if (mismatch || SSL_CTX_check_private_key(native) != 1) {
    ERR_clear_error();
    throw std::runtime_error("TLS key " + keyFile + " does not match certificate " + certFile);
  }
  return context;
}

}  // namespace raid_server
