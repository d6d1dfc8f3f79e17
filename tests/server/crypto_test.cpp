/*
 * Checks the server's hashes against published test values, the session key file over its first
 * and later uses, and the random hex strings for length, alphabet and repeats. The key tests work
 * on real files in a temporary folder.
 */
#include "server/crypto.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

namespace raid_server {
namespace {

TEST(CryptoTest, Sha256HexMatchesTheStandardVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The same again on the thread's reused context.
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CryptoTest, HmacSha256MatchesTheStandardVectors) {
  // RFC 4231, cases 1, 2 and 6 (a key longer than the hash's block).
  EXPECT_EQ(HmacSha256Hex(std::string(20, '\x0b'), "Hi There"),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(HmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // The 131-byte key is longer than SHA-256's 64-byte block, so HMAC hashes the key first; the
  // shorter keys above do not take that path.
  EXPECT_EQ(HmacSha256Hex(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First"),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
  EXPECT_TRUE(SameSecret("abc", "abc"));
  EXPECT_FALSE(SameSecret("abc", "abd"));
  // A shared beginning is not enough: different lengths must compare as different.
  EXPECT_FALSE(SameSecret("abc", "abcd"));
}

TEST(CryptoTest, TheSessionKeyIsMadeOnceAndReadBackAfter) {
  testsupport::TempDir dir("raid_crypto_test");
  const std::string path = dir / "game.db.session-key";
  const std::string key = LoadOrMakeKey(path);
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(LoadOrMakeKey(path), key) << "the same key at the next start";
  struct stat made {};
  ASSERT_EQ(::stat(path.c_str(), &made), 0);
  // The mask drops the file type and leaves the permission bits; 0600 lets the owner alone read
  // and write the key.
  EXPECT_EQ(made.st_mode & 0777, 0600u);
  EXPECT_NE(LoadOrMakeKey(dir / "other.key"), key);

  // The temporary stream closes at the end of this statement, so the 9 bytes are in the file
  // before it is read. A key of the wrong size throws and is not replaced.
  std::ofstream(dir / "short.key") << "too short";
  EXPECT_THROW(LoadOrMakeKey(dir / "short.key"), std::runtime_error);
  EXPECT_THROW(LoadOrMakeKey(dir / "no-such-folder/k"), std::runtime_error);
}

// Draws of every size, across the refills of the per-thread block and past
// its size, are hex of the asked length and never repeat.
TEST(CryptoTest, RandomHexIsFreshHexOfTheAskedLength) {
  std::set<std::string> seen;
  for (std::size_t bytes : {32u, 1u, 31u, 1000u, 24u, 2048u}) {
    for (int i = 0; i < 100; ++i) {
      const std::string hex = RandomHex(bytes);
      ASSERT_EQ(hex.size(), bytes * 2);
      ASSERT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
      // A single byte has just 256 values, so 100 draws would almost surely repeat; repeats are
      // therefore checked from 8 bytes up.
      if (bytes >= 8) {
        EXPECT_TRUE(seen.insert(hex).second) << "repeated: " << hex;
      }
    }
  }
}

}  // namespace
}  // namespace raid_server
