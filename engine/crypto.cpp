/*
 * Wraps OpenSSL's ciphers, key derivation, digests, Base64 and random generator in functions that
 * work on whole buffers and keep no state between calls. Failure comes back as nullopt, or as an
 * empty result from the digests and Base64Encode. OpenSSL takes many of its lengths as int, so
 * sizes are checked or the input is sliced before narrowing.
 */
#include "engine/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace engine::crypto {
namespace {

// Frees the context on every return path of AesCbc, early failures included.
struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// Shared by both directions. The size limit leaves room for one block of padding within an int,
// and ciphertext must be a non-empty whole number of blocks, since padding makes even an empty
// plaintext one block long.
std::optional<Bytes> AesCbc(ByteView input, ByteView key, ByteView iv, bool encrypt) {
  if (key.size() != kAes256KeySize || iv.size() != kAesBlockSize) return std::nullopt;
  if (input.size() > static_cast<std::size_t>(INT_MAX - static_cast<int>(kAesBlockSize))) return std::nullopt;
  if (!encrypt && (input.empty() || input.size() % kAesBlockSize != 0)) return std::nullopt;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  // Padding is on by default (PKCS#7) for CBC in EVP.
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    return std::nullopt;
  // Padding adds 1 to 16 bytes: 5 bytes of plaintext become 16 and 16 become 32. The spare block
  // covers this, and the final resize cuts the buffer to what was written.
  Bytes out(input.size() + kAesBlockSize);
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
    return std::nullopt;
  int last = 0;
  // The last block is written behind the output of the update step, hence the offset. When
  // decrypting, malformed padding makes this call fail.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) return std::nullopt;
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

// An empty result can only mean failure, because even empty input has a digest of full length.
Bytes Digest(const EVP_MD* md, ByteView data) {
  Bytes out(static_cast<std::size_t>(EVP_MD_get_size(md)));
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &size, md, nullptr) != 1) return {};
  out.resize(size);
  return out;
}

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::optional<Bytes> Aes256CbcEncrypt(ByteView plain, ByteView key, ByteView iv) {
  return AesCbc(plain, key, iv, true);
}

std::optional<Bytes> Aes256CbcDecrypt(ByteView cipher, ByteView key, ByteView iv) {
  return AesCbc(cipher, key, iv, false);
}

// Zero iterations or a zero length are refused before OpenSSL is called; an empty password or salt
// passes these checks.
std::optional<Bytes> Pbkdf2HmacSha1(std::string_view password, ByteView salt, int iterations, std::size_t length) {
  if (iterations <= 0 || length == 0 || length > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  if (password.size() > static_cast<std::size_t>(INT_MAX) || salt.size() > static_cast<std::size_t>(INT_MAX))
    return std::nullopt;
  Bytes out(length);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                        iterations, EVP_sha1(), static_cast<int>(length), out.data()) != 1)
    return std::nullopt;
  return out;
}

Bytes Sha1(ByteView data) { return Digest(EVP_sha1(), data); }
Bytes Sha256(ByteView data) { return Digest(EVP_sha256(), data); }

std::string Base64Encode(ByteView data) {
  if (data.empty()) return {};
  // Each started group of three bytes takes four characters: 4 bytes need 8, plus 1 for the
  // terminator, which the last resize removes.
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');  // EVP_EncodeBlock writes a terminator
  // EVP_EncodeBlock takes an int length; encode in slices that keep whole groups of three.
  constexpr std::size_t kSlice = 3u << 20;
  // Slices are multiples of three bytes, so only the last can end in '='. Each later slice starts
  // on the terminator of the one before and overwrites it.
  std::size_t outPos = 0;
  for (std::size_t pos = 0; pos < data.size(); pos += kSlice) {
    std::size_t n = std::min(kSlice, data.size() - pos);
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + outPos), data.data() + pos,
                                  static_cast<int>(n));
    if (written < 0) return {};
    outPos += static_cast<std::size_t>(written);
  }
  out.resize(outPos);
  return out;
}

// Strict decoding: line breaks and missing padding are rejected, while empty text gives empty
// bytes rather than a failure.
std::optional<Bytes> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return Bytes{};
  std::size_t padding = 0;
  // Reading the second to last character is valid because the text holds at least four here.
  // "TQ==" has padding 2, so its 3 decoded bytes are cut to 1.
  if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  // Allows '=' only in the counted padding, and rejects whitespace that EVP_DecodeBlock would trim
  // at the ends.
  for (std::size_t i = 0; i < text.size() - padding; ++i)
    if (!IsBase64Char(text[i])) return std::nullopt;
  // EVP_DecodeBlock works on whole groups and counts padding as zero bytes.
  Bytes out(text.size() / 4 * 3);
  constexpr std::size_t kSlice = 4u << 20;
  std::size_t outPos = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += kSlice) {
    std::size_t n = std::min(kSlice, text.size() - pos);
    int written = EVP_DecodeBlock(out.data() + outPos, reinterpret_cast<const unsigned char*>(text.data() + pos),
                                  static_cast<int>(n));
    if (written < 0) return std::nullopt;
    outPos += static_cast<std::size_t>(written);
  }
  // Keeps the unsigned subtraction below from wrapping.
  if (outPos < padding) return std::nullopt;
  out.resize(outPos - padding);
  return out;
}

std::optional<Bytes> RandomBytes(std::size_t count) {
  Bytes out(count);
  if (count == 0) return out;
  if (count > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  if (RAND_bytes(out.data(), static_cast<int>(count)) != 1) return std::nullopt;
  return out;
}

// Writes the high four bits first, so 0xAF becomes "af".
std::string ToHex(ByteView data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (std::uint8_t b : data) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

}  // namespace engine::crypto
