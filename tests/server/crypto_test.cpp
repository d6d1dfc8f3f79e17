#include <gtest/gtest.h>

#include <set>
#include <string>

#include "server/crypto.h"

namespace raid_server {
namespace {

TEST(CryptoTest, Sha256HexMatchesTheStandardVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The same again on the thread's reused context.
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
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
      if (bytes >= 8) {
        EXPECT_TRUE(seen.insert(hex).second) << "repeated: " << hex;
      }
    }
  }
}

}  // namespace
}  // namespace raid_server
