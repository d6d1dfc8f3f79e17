/*
 * Checks the digest, key derivation, AES-CBC, Base64 and random helpers, mostly by comparing their
 * results with known answers written as hex or text. Encryption is also checked by decrypting its
 * own output, which covers lengths that have no known answer here. Calls that can fail return
 * something testable as a bool, so a test asserts on it before dereferencing, and bad arguments
 * are expected to give an empty result. The tests share no state and can run in any order.
 */
#include "engine/crypto.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::crypto {
namespace {

// Takes two digits per byte, so "0a0b" gives {10, 11}. An odd last digit is dropped silently, and
// std::stoi throws when a pair does not start with a hex digit.
Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// Published vectors: FIPS 180 digests, RFC 6070 PBKDF2, NIST SP 800-38A AES-256-CBC.
TEST(CryptoDigest, KnownVectors) {
  struct Case { std::string input; std::string sha1; std::string sha256; };
  const Case cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToHex(Sha1(AsBytes(c.input))), c.sha1) << c.input;
    EXPECT_EQ(ToHex(Sha256(AsBytes(c.input))), c.sha256) << c.input;
  }
}

TEST(CryptoPbkdf2, Rfc6070Vectors) {
  struct Case { std::string password; std::string salt; int iterations; size_t length; std::string hex; };
  // The last row gives explicit lengths (9 and 5) because its texts contain a zero byte; built
  // from the bare literals, they would stop at "pass" and "sa".
  const Case cases[] = {
      {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const auto& c : cases) {
    auto out = Pbkdf2HmacSha1(c.password, AsBytes(c.salt), c.iterations, c.length);
    ASSERT_TRUE(out) << c.password;
    EXPECT_EQ(ToHex(*out), c.hex) << c.password;
  }
}

TEST(CryptoPbkdf2, RejectsNonsenseParameters) {
  EXPECT_FALSE(Pbkdf2HmacSha1("p", AsBytes("salt"), 0, 16));
  EXPECT_FALSE(Pbkdf2HmacSha1("p", AsBytes("salt"), -5, 16));
  EXPECT_FALSE(Pbkdf2HmacSha1("p", AsBytes("salt"), 1000, 0));
}

TEST(CryptoAes, Sp80038aVectorWithPaddingBlock) {
  const Bytes key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
  auto cipher = Aes256CbcEncrypt(plain, key, iv);
  ASSERT_TRUE(cipher);
  // One block of data plus one whole block of PKCS#7 padding.
  ASSERT_EQ(cipher->size(), 32u);
  // Only the first block is compared, since the published vector has no padding block. In CBC the
  // first block does not depend on what follows it.
  EXPECT_EQ(ToHex(ByteView(*cipher).subspan(0, 16)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
  auto back = Aes256CbcDecrypt(*cipher, key, iv);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, plain);
}

TEST(CryptoAes, RoundTripsEveryLengthAroundTheBlockSize) {
  const Bytes key(32, 0x11), iv(16, 0x22);
  // 0 to 33 covers the empty text and both sides of one and two full blocks.
  for (size_t n = 0; n <= 33; ++n) {
    Bytes plain(n);
    for (size_t i = 0; i < n; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 1);
    auto cipher = Aes256CbcEncrypt(plain, key, iv);
    ASSERT_TRUE(cipher) << n;
    // Padding adds 1 to 16 bytes, so a full block still grows: 15 bytes give 16, 16 give 32 and 33
    // give 48.
    EXPECT_EQ(cipher->size(), (n / 16 + 1) * 16) << n;
    auto back = Aes256CbcDecrypt(*cipher, key, iv);
    ASSERT_TRUE(back) << n;
    EXPECT_EQ(*back, plain) << n;
  }
}

TEST(CryptoAes, BadInputFailsCleanly) {
  const Bytes key(32, 0x11), iv(16, 0x22), otherKey(32, 0x33);
  // This text is exactly 16 bytes, so the cipher text is two blocks: the text, then padding alone.
  // The 20-byte cut below therefore ends inside the second block.
  auto cipher = Aes256CbcEncrypt(AsBytes("some secret text"), key, iv);
  ASSERT_TRUE(cipher);

  EXPECT_FALSE(Aes256CbcEncrypt(AsBytes("x"), Bytes(16, 1), iv)) << "short key";
  EXPECT_FALSE(Aes256CbcEncrypt(AsBytes("x"), key, Bytes(8, 1))) << "short iv";
  EXPECT_FALSE(Aes256CbcDecrypt({}, key, iv)) << "empty cipher text";
  EXPECT_FALSE(Aes256CbcDecrypt(ByteView(*cipher).subspan(0, 20), key, iv)) << "not whole blocks";

  // A wrong key almost always yields bad padding; when it happens to look valid
  // the text must still differ.
  auto wrong = Aes256CbcDecrypt(*cipher, otherKey, iv);
  if (wrong) {
    EXPECT_NE(ToText(*wrong), "some secret text");
  }

  Bytes tampered = *cipher;
  // Changing the last cipher byte scrambles the whole padding block on decryption. CBC carries no
  // integrity check, so a result that happens to have valid padding is tolerated as long as the
  // text differs.
  tampered.back() ^= 0x5A;
  auto t = Aes256CbcDecrypt(tampered, key, iv);
  if (t) {
    EXPECT_NE(ToText(*t), "some secret text");
  }
}

TEST(CryptoBase64, EncodesRfc4648Vectors) {
  // The last row needs both characters beyond letters and digits' usual reach: ff fe fd splits
  // into 63, 63, 59, 61, which is "//79" in the standard alphabet.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"}};
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(AsBytes(plain)), encoded) << plain;
    auto decoded = Base64Decode(encoded);
    ASSERT_TRUE(decoded) << encoded;
    EXPECT_EQ(ToText(*decoded), plain) << encoded;
  }
}

TEST(CryptoBase64, RejectsMalformedText) {
  // Covers missing, surplus and misplaced padding, white space, and the URL alphabet's '-' and
  // '_', none of which the decoder may skip or accept.
  const char* bad[] = {"Zg=", "Zg", "Z===", "=Zg=", "Zm9v\n", " Zm9v", "Zm-v", "Zm_v", "Zm9v====", "Z=g=", "@@@@"};
  for (const char* text : bad) EXPECT_FALSE(Base64Decode(text)) << text;
}

TEST(CryptoRandom, GivesRequestedLengthAndVaries) {
  auto a = RandomBytes(32), b = RandomBytes(32);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 32u);
  EXPECT_NE(*a, *b);
  // Zero bytes is a valid request: the result is present but empty, unlike a failure.
  auto none = RandomBytes(0);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace engine::crypto
