// Cryptographic helpers over OpenSSL: AES-256-CBC with PKCS#7 padding,
// PBKDF2-HMAC-SHA1, SHA-1, SHA-256, Base64 and secure random bytes.
//
// Every operation reports failure through its result (an empty optional) and
// never throws: bad keys, truncated or tampered cipher text, wrong padding and
// malformed Base64 are ordinary inputs here, not programming errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline constexpr std::size_t kAes256KeySize = 32;
inline constexpr std::size_t kAesBlockSize = 16;  // also the IV size
inline constexpr std::size_t kSha1Size = 20;
inline constexpr std::size_t kSha256Size = 32;

// The bytes of a text, unchanged (UTF-8 stays UTF-8).
inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string ToText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Empty when the key is not 32 bytes or the IV not 16 bytes.
std::optional<Bytes> Aes256CbcEncrypt(ByteView plain, ByteView key, ByteView iv);
// Empty also when the cipher text is not whole blocks or its padding is wrong
// (which is what a wrong key or IV usually produces).
std::optional<Bytes> Aes256CbcDecrypt(ByteView cipher, ByteView key, ByteView iv);

// `length` derived bytes; empty for a non-positive iteration count or length 0.
std::optional<Bytes> Pbkdf2HmacSha1(std::string_view password, ByteView salt, int iterations, std::size_t length);

Bytes Sha1(ByteView data);
Bytes Sha256(ByteView data);

// Standard alphabet with '=' padding, no line breaks.
std::string Base64Encode(ByteView data);
// Strict: only the standard alphabet, length a multiple of four, at most two
// '=' and only at the end; anything else (spaces, line breaks, URL-safe
// characters) gives an empty result.
std::optional<Bytes> Base64Decode(std::string_view text);

// From the operating system's secure generator; empty if it is unavailable.
std::optional<Bytes> RandomBytes(std::size_t count);

// Lower-case hexadecimal, two digits per byte.
std::string ToHex(ByteView data);

}  // namespace engine::crypto
