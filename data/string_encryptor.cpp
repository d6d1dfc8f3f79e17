/*
 * Encrypt and Decrypt share one path: Derive copies the password and salt out of a single
 * mutex-guarded settings object, stretches them into a key and an IV, and the cipher runs with
 * those. The settings fill themselves on first use unless Configure or UseDefaultSettings ran
 * earlier. A failure at one stage ends the call with an empty optional.
 */
#include "data/string_encryptor.h"

#include <cstdlib>
#include <mutex>

#include "engine/crypto.h"

namespace Zenfold {
namespace {

namespace crypto = engine::crypto;

// Built-in defaults: a 20-character password and a 13-character salt.
constexpr const char* kDefaultPassword = "vQ7#mK2pZ9xL4tR8wN1c";
constexpr const char* kDefaultSalt = "Hs4Jq8Ld2Vn6T";

struct Settings {
  std::mutex mutex;
  bool initialised = false;
  std::string password;
  std::string salt;
};

Settings& S() {
  static Settings s;
  return s;
}

// The caller holds s.mutex. Each value falls back on its own: a set password with a 5-byte salt
// keeps that password but takes the built-in salt.
void LoadDefaults(Settings& s) {
  const char* password = std::getenv("RAID_ENCRYPTOR_PASSWORD");
  const char* salt = std::getenv("RAID_ENCRYPTOR_SALT");
  s.password = (password && password[0] != '\0') ? password : kDefaultPassword;
  s.salt = (salt && std::string_view(salt).size() >= StringEncryptor::kMinSaltBytes) ? salt : kDefaultSalt;
  s.initialised = true;
}

struct KeyAndIv {
  crypto::Bytes key;
  crypto::Bytes iv;
};

// Derived afresh on every call so that a changed setting takes effect at once.
std::optional<KeyAndIv> Derive() {
  std::string password, salt;
  {
    // The lock covers only the copy, so the slow derivation below does not block Configure.
    Settings& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.initialised) LoadDefaults(s);
    password = s.password;
    salt = s.salt;
  }
  // One derivation yields 48 bytes: the first 32 become the key, the last 16 the IV.
  auto stream = crypto::Pbkdf2HmacSha1(password, crypto::AsBytes(salt), StringEncryptor::kIterations,
                                       crypto::kAes256KeySize + crypto::kAesBlockSize);
  if (!stream) return std::nullopt;
  KeyAndIv out;
  out.key.assign(stream->begin(), stream->begin() + crypto::kAes256KeySize);
  out.iv.assign(stream->begin() + crypto::kAes256KeySize, stream->end());
  return out;
}

}  // namespace

bool StringEncryptor::Configure(std::string password, std::string salt) {
  if (password.empty() || salt.size() < kMinSaltBytes) return false;
  Settings& s = S();
  std::lock_guard lock(s.mutex);
  s.password = std::move(password);
  s.salt = std::move(salt);
  // Without this mark the next Derive would load the defaults over the configured values.
  s.initialised = true;
  return true;
}

void StringEncryptor::UseDefaultSettings() {
  Settings& s = S();
  std::lock_guard lock(s.mutex);
  LoadDefaults(s);
}

std::optional<std::string> StringEncryptor::Encrypt(std::string_view sourceString) {
  auto k = Derive();
  if (!k) return std::nullopt;
  auto cipher = crypto::Aes256CbcEncrypt(crypto::AsBytes(sourceString), k->key, k->iv);
  if (!cipher) return std::nullopt;
  return crypto::Base64Encode(*cipher);
}

std::optional<std::string> StringEncryptor::Decrypt(std::string_view sourceString) {
  // Decoding comes first, so text that is not Base64 is refused without paying for a derivation.
  auto cipher = crypto::Base64Decode(sourceString);
  if (!cipher) return std::nullopt;
  auto k = Derive();
  if (!k) return std::nullopt;
  auto plain = crypto::Aes256CbcDecrypt(*cipher, k->key, k->iv);
  if (!plain) return std::nullopt;
  return crypto::ToText(*plain);
}

}  // namespace Zenfold
