/*
 * Checks that the verification digest is SHA-256. One-shot results must match published vectors,
 * and feeding the same bytes in pieces of any size must give the one-shot result. Final must leave
 * the object usable for further updates. The SHA-extension block compression must agree with the
 * portable one. OneShotHex supplies the expected value for the streaming comparisons.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hash/cpu_features.h"
#include "hash/sha256.h"
#include "hash/verification_digest.h"

namespace orvalin {
namespace {

// Digests the whole text with a single Update on a fresh object, then renders Final's result as
// hex.
std::string OneShotHex(std::string_view text) {
  VerificationDigest digest;
  digest.Update(text.data(), text.size());
  return CheckDigestHex(digest.Final());
}

// The FIPS 180-4 example messages and the usual long ones.
TEST(CheckDigest, IsSha256OfThePublishedVectors) {
  const std::pair<std::string, const char*> vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopq"
       "rstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [message, expected] : vectors) EXPECT_EQ(OneShotHex(message), expected) << message.size();
}

TEST(CheckDigest, StreamingInPiecesEqualsOneCall) {
  std::mt19937 random(3);
  std::string data(3000, '\0');
  for (char& b : data) b = static_cast<char>(random());
  // 55, 63, 64 and 65 sit around the 64-byte block; 55 is the longest tail whose padding byte and
  // 8-byte length still fit in the same block. The min below shortens the last piece: piece 64
  // gives 46 full pieces and then 56 bytes.
  for (std::size_t piece : {1u, 55u, 63u, 64u, 65u, 1000u}) {
    VerificationDigest digest;
    for (std::size_t at = 0; at < data.size(); at += piece) {
      digest.Update(data.data() + at, std::min(piece, data.size() - at));
    }
    EXPECT_EQ(CheckDigestHex(digest.Final()), OneShotHex(data)) << piece;
  }
  // Final leaves the object usable.
  VerificationDigest digest;
  digest.Update(data.data(), 10);
  const CheckDigest first = digest.Final();
  // A second Final with no update in between must repeat the first, and the update after it must
  // continue from the 10 bytes already taken, giving the digest of the first 30.
  EXPECT_EQ(digest.Final(), first);
  digest.Update(data.data() + 10, 20);
  EXPECT_EQ(CheckDigestHex(digest.Final()), OneShotHex(std::string_view(data).substr(0, 30)));
}

TEST(CheckDigest, ExtensionsPathAgreesWithThePortableCode) {
  if (!CpuFeatures().sha) GTEST_SKIP() << "no SHA extensions on this CPU";
  std::mt19937 random(11);
  std::vector<std::uint8_t> data(64 * 37);
  for (auto& b : data) b = static_cast<std::uint8_t>(random());
  for (std::size_t blocks : {1u, 2u, 37u}) {
    // Arbitrary chaining words rather than the initial ones, so both functions are compared on any
    // state; each starts from the same copy.
    sha256::State portable = {1, 2, 3, 4, 5, 6, 7, 8};
    sha256::State fast = portable;
    sha256::CompressBlocksPortable(portable, data.data(), blocks);
    sha256::CompressBlocksExtensions(fast, data.data(), blocks);
    EXPECT_EQ(fast, portable) << blocks;
  }
}

}  // namespace
}  // namespace orvalin
