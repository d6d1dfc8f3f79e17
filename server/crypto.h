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

}  // namespace raid_server
