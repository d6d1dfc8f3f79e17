#include "server/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace raid_server {
namespace {

std::string ToHex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    out[2 * i] = kDigits[data[i] >> 4];
    out[2 * i + 1] = kDigits[data[i] & 0x0f];
  }
  return out;
}

}  // namespace

std::string RandomHex(std::size_t bytes) {
  // The generator's cost is mostly per call: each thread draws a block at a
  // time and hands it out, wiping what it has handed out.
  constexpr std::size_t kBlock = 1024;
  thread_local std::array<unsigned char, kBlock> pool;
  thread_local std::size_t used = kBlock;
  auto draw = [](unsigned char* out, std::size_t size) {
    if (RAND_bytes(out, static_cast<int>(size)) != 1) throw std::runtime_error("random generator failed");
  };
  if (bytes > kBlock) {
    std::vector<unsigned char> buffer(bytes);
    draw(buffer.data(), buffer.size());
    return ToHex(buffer.data(), buffer.size());
  }
  if (kBlock - used < bytes) {
    draw(pool.data(), kBlock);
    used = 0;
  }
  std::string hex = ToHex(pool.data() + used, bytes);
  OPENSSL_cleanse(pool.data() + used, bytes);
  used += bytes;
  return hex;
}

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // Fetched once: OpenSSL 3 otherwise looks the implementation up (under its
  // locks) on every digest, which cost more than hashing a session token. And
  // one context per thread, used again, rather than one made and freed per digest.
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                                       &EVP_MD_CTX_free);
  if (!sha256 || !context || EVP_DigestInit_ex2(context.get(), sha256, nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest, &size) != 1) {
    throw std::runtime_error("sha256 failed");
  }
  return ToHex(digest, size);
}

}  // namespace raid_server
