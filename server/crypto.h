// Random identifiers and hashing for accounts and sessions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace raid_server {

// `bytes` bytes from the OpenSSL generator as lower-case hex. Throws when the
// generator fails: an id must never be predictable.
std::string RandomHex(std::size_t bytes);

// SHA-256 of `text` as lower-case hex.
std::string Sha256Hex(std::string_view text);

// HMAC-SHA256 of `text` under `key` (any length), as lower-case hex.
std::string HmacSha256Hex(std::string_view key, std::string_view text);

// Whether two strings are equal, in a time that depends on their length only.
bool SameSecret(std::string_view a, std::string_view b);

// The key a server signs its session tokens with, from `path`: 32 random
// bytes, made there (readable by the owner only) when the file is missing.
// Throws when it can be neither read nor made, or holds no usable key.
std::string LoadOrMakeKey(const std::string& path);

}  // namespace raid_server
