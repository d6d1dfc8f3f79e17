// Reversible encryption of short texts: AES-256-CBC with PKCS#7 padding, the
// key (32 bytes) and IV (16 bytes) derived by PBKDF2-HMAC-SHA1 with 1000
// iterations from a password and a salt, the result as Base64.
//
// Password and salt are settings. Their defaults can be replaced from the
// environment (RAID_ENCRYPTOR_PASSWORD, RAID_ENCRYPTOR_SALT, read on first use)
// or by Configure. Neither is ever logged.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Zenfold {

class StringEncryptor {
 public:
  static constexpr int kIterations = 1000;
  static constexpr std::size_t kMinSaltBytes = 8;

  // Replaces password and salt; false (and nothing changed) for an empty
  // password or a salt of fewer than 8 bytes.
  static bool Configure(std::string password, std::string salt);
  // Back to the defaults (environment first, then the built-in values).
  static void UseDefaultSettings();

  // Base64 of the encrypted UTF-8 bytes; empty only if the cipher itself failed.
  static std::optional<std::string> Encrypt(std::string_view sourceString);
  // The text whose encryption `sourceString` is; empty when it is not Base64 or
  // was not made with the same password and salt.
  static std::optional<std::string> Decrypt(std::string_view sourceString);
};

}  // namespace Zenfold
