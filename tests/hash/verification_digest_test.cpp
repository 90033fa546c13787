/*
 * Checks the 128-bit VerificationDigest against the reference verification value, on empty input,
 * in its hex form, and when it is streamed in pieces or used again after Final.
 */
#include "hash/verification_digest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace orvalin {
namespace {

Digest128 OneShot(const void* data, std::size_t length, std::uint32_t seed = 0) {
  VerificationDigest digest(seed);
  digest.Update(data, length);
  return digest.Final();
}

// SMHasher's verification code for MurmurHash3_x64_128: keys 0, 0 1, 0 1 2, ...
// hashed with seeds 256 - length, the 256 results hashed again with seed 0.
TEST(VerificationDigest, MatchesTheReferenceVerificationValue) {
  std::uint8_t key[256];
  std::uint8_t results[256 * 16];
  for (int i = 0; i < 256; ++i) {
    key[i] = static_cast<std::uint8_t>(i);
    // Hashes the first i bytes with seed 256 - i. key[i] is set just before, but it only enters
    // the next length. Then h1 and h2 are stored in slot i.
    const Digest128 d = OneShot(key, static_cast<std::size_t>(i), static_cast<std::uint32_t>(256 - i));
    std::memcpy(results + 16 * i, &d.h1, 8);
    std::memcpy(results + 16 * i + 8, &d.h2, 8);
  }
  const Digest128 final = OneShot(results, sizeof results);
  EXPECT_EQ(static_cast<std::uint32_t>(final.h1), 0x6384BA69u);
}

TEST(VerificationDigest, EmptyInputAndHexForm) {
  EXPECT_EQ(OneShot("", 0), Digest128{});
  // Each half is written low byte first: h1 0x0123456789abcdef gives efcdab8967452301, and h2 1
  // gives 01 followed by fourteen zeros.
  EXPECT_EQ(Digest128Hex(Digest128{0x0123456789abcdefull, 0x1ull}), "efcdab89674523010100000000000000");
}

TEST(VerificationDigest, StreamingInPiecesEqualsOneCall) {
  std::mt19937 random(3);
  std::vector<std::uint8_t> data(3000);
  for (auto& b : data) b = static_cast<std::uint8_t>(random());
  // Piece sizes 15, 16 and 17 straddle the 16-byte block. With 17 the last piece is 8 bytes, as
  // 3000 is 176 times 17 plus 8.
  for (std::size_t piece : {1u, 5u, 15u, 16u, 17u, 100u}) {
    VerificationDigest digest;
    for (std::size_t at = 0; at < data.size(); at += piece) {
      digest.Update(data.data() + at, std::min(piece, data.size() - at));
    }
    EXPECT_EQ(digest.Final(), OneShot(data.data(), data.size())) << piece;
  }
  // Final leaves the object usable.
  VerificationDigest digest;
  digest.Update(data.data(), 10);
  const Digest128 first = digest.Final();
  EXPECT_EQ(digest.Final(), first);
  digest.Update(data.data() + 10, 20);
  EXPECT_EQ(digest.Final(), OneShot(data.data(), 30));
}

}  // namespace
}  // namespace orvalin
