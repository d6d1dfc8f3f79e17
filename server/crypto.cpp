#include "server/crypto.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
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

namespace {

constexpr std::size_t kSha256Size = 32;
constexpr std::size_t kSha256Block = 64;

// SHA-256 over the pieces, one after another, into `digest`.
void Sha256(std::initializer_list<std::string_view> pieces, unsigned char* digest) {
  unsigned int size = 0;
  // Fetched once: OpenSSL 3 otherwise looks the implementation up (under its
  // locks) on every digest, which cost more than hashing a session token. And
  // one context per thread, used again, rather than one made and freed per digest.
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                                       &EVP_MD_CTX_free);
  bool ok = sha256 && context && EVP_DigestInit_ex2(context.get(), sha256, nullptr) == 1;
  for (std::string_view piece : pieces) ok = ok && EVP_DigestUpdate(context.get(), piece.data(), piece.size()) == 1;
  if (!ok || EVP_DigestFinal_ex(context.get(), digest, &size) != 1 || size != kSha256Size) {
    throw std::runtime_error("sha256 failed");
  }
}

}  // namespace

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[kSha256Size];
  Sha256({text}, digest);
  return ToHex(digest, sizeof digest);
}

std::string HmacSha256Hex(std::string_view key, std::string_view text) {
  // RFC 2104 over the cached digest: OpenSSL's one-call HMAC looks its
  // implementation up on every call, which cost more than the hashing.
  unsigned char block[kSha256Block] = {};
  if (key.size() > kSha256Block) {
    Sha256({key}, block);
  } else {
    std::memcpy(block, key.data(), key.size());
  }
  unsigned char inner[kSha256Block], outer[kSha256Block];
  for (std::size_t i = 0; i < kSha256Block; ++i) {
    inner[i] = block[i] ^ 0x36;
    outer[i] = block[i] ^ 0x5c;
  }
  auto view = [](const unsigned char* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
  };
  unsigned char digest[kSha256Size];
  Sha256({view(inner, sizeof inner), text}, digest);
  Sha256({view(outer, sizeof outer), view(digest, sizeof digest)}, digest);
  OPENSSL_cleanse(block, sizeof block);
  OPENSSL_cleanse(inner, sizeof inner);
  OPENSSL_cleanse(outer, sizeof outer);
  return ToHex(digest, sizeof digest);
}

bool SameSecret(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string LoadOrMakeKey(const std::string& path) {
  constexpr std::size_t kKeyBytes = 32;
  std::string key;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    std::array<unsigned char, kKeyBytes> bytes;
    const bool drawn = RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1;
    bool written =
        drawn && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // The file's name must reach the disk too: a key lost with it would end the sessions it signed.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    written = written && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    key.assign(bytes.begin(), bytes.end());
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (!written) {
      ::unlink(path.c_str());
      throw std::runtime_error("cannot write the session key " + path);
    }
    return key;
  }
  if (errno != EEXIST) throw std::runtime_error("cannot make the session key " + path + ": " + std::strerror(errno));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the session key " + path);
  // A key is short; anything much longer is not one.
  constexpr std::size_t kLongest = 4096;
  key.resize(kLongest + 1);
  in.read(key.data(), static_cast<std::streamsize>(key.size()));
  key.resize(static_cast<std::size_t>(in.gcount()));
  if (key.size() < 16 || key.size() > kLongest) {
    throw std::runtime_error("the session key " + path + " holds " + std::to_string(key.size()) +
                             " bytes: 16 to 4096 are needed");
  }
  return key;
}

}  // namespace raid_server
