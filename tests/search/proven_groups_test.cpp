// A group needs proof that its files' bytes are equal: files made to share a
// checksum or a broken hash never group.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "hash/hash_engine.h"
#include "search/search_run.h"
#include "support/digest_of.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::DigestOf;

std::uint32_t CrcValue(HashAlgorithm algorithm, std::string_view bytes) {
  return static_cast<std::uint32_t>(std::stoul(DigestOf(algorithm, bytes), nullptr, 16));
}

// Appends to `prefix` the four bytes that give it the CRC of `target`. A CRC of
// a message of fixed length is affine in the message bits over GF(2), so the
// 32 bits to append solve a 32 x 32 linear system.
std::string ForgeCrc(HashAlgorithm algorithm, std::string prefix, std::string_view target) {
  auto crc_with = [&](std::uint32_t tail) {
    std::string message = prefix;
    for (int i = 0; i < 4; ++i) message.push_back(static_cast<char>(tail >> (8 * i)));
    return CrcValue(algorithm, message);
  };
  const std::uint32_t base = crc_with(0);
  // Row r: the effect of tail bit r, with the bit itself recorded beside it.
  std::array<std::pair<std::uint32_t, std::uint32_t>, 32> rows;
  for (int bit = 0; bit < 32; ++bit) rows[bit] = {crc_with(1u << bit) ^ base, 1u << bit};
  // Gaussian elimination: rows[k] ends with leading effect bit 31 - k.
  for (int k = 0; k < 32; ++k) {
    const std::uint32_t pivot = 1u << (31 - k);
    for (int r = k; r < 32; ++r) {
      if (rows[r].first & pivot) {
        std::swap(rows[k], rows[r]);
        break;
      }
    }
    EXPECT_TRUE(rows[k].first & pivot);
    for (int r = 0; r < 32; ++r) {
      if (r != k && (rows[r].first & pivot)) {
        rows[r].first ^= rows[k].first;
        rows[r].second ^= rows[k].second;
      }
    }
  }
  std::uint32_t wanted = CrcValue(algorithm, target) ^ base;
  std::uint32_t tail = 0;
  for (int k = 0; k < 32; ++k) {
    if (wanted & (1u << (31 - k))) tail ^= rows[k].second;
  }
  for (int i = 0; i < 4; ++i) prefix.push_back(static_cast<char>(tail >> (8 * i)));
  return prefix;
}

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// The two 128-byte messages of Wang and Yu's published MD5 collision.
const std::string kMd5CollisionA = FromHex(
    "d131dd02c5e6eec4693d9a0698aff95c2fcab58712467eab4004583eb8fb7f89"
    "55ad340609f4b30283e488832571415a085125e8f7cdc99fd91dbdf280373c5b"
    "d8823e3156348f5bae6dacd436c919c6dd53e2b487da03fd02396306d248cda0"
    "e99f33420f577ee8ce54b67080a80d1ec69821bcb6a8839396f9652b6ff72a70");
const std::string kMd5CollisionB = FromHex(
    "d131dd02c5e6eec4693d9a0698aff95c2fcab50712467eab4004583eb8fb7f89"
    "55ad340609f4b30283e4888325f1415a085125e8f7cdc99fd91dbd7280373c5b"
    "d8823e3156348f5bae6dacd436c919c6dd53e23487da03fd02396306d248cda0"
    "e99f33420f577ee8ce54b67080280d1ec69821bcb6a8839396f965ab6ff72a70");

std::string RandomBytes(std::size_t length, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(length, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

// Searches `dir` with every way of proving groups: check digests or compared
// bytes, quick mode or not. `expect` checks each result.
template <class Expect>
void SearchEveryWay(const testing::TempDir& dir, HashAlgorithm algorithm, Expect expect) {
  SearchCriteria criteria;
  criteria.IncludedFolders = {{dir.path().string(), true}};
  criteria.FileMasks = {"*"};
  criteria.ContentAlgorithm = algorithm;
  criteria.ContentLimit = 0;
  for (bool quick : {false, true}) {
    for (bool storable : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "quick " << quick << " storable proof " << storable);
      SearchRun run(criteria, {}, ContentPassOptions{.quick = quick, .storable_proof = storable});
      expect(RunSearch(run));
    }
  }
}

TEST(ProvenGroups, FilesSharingAForgedKeyNeverGroup) {
  const std::string original = RandomBytes(2340, 7);
  const std::string other = RandomBytes(2336, 8);
  // Long files are proven by their bytes; the forgery below differs only past
  // the first block, which the quick mode compares before reading on.
  const std::string long_original = RandomBytes(70000, 9);
  std::string long_other = long_original.substr(0, long_original.size() - 4);
  long_other[5000] ^= 1;
  const std::string suffix = RandomBytes(70000, 10);

  struct Case {
    HashAlgorithm algorithm;
    std::string first, second;
  };
  const Case cases[] = {
      {HashAlgorithm::kCrc32, original, ForgeCrc(HashAlgorithm::kCrc32, other, original)},
      {HashAlgorithm::kCrc32b, original, ForgeCrc(HashAlgorithm::kCrc32b, other, original)},
      {HashAlgorithm::kMd5, kMd5CollisionA, kMd5CollisionB},
      {HashAlgorithm::kCrc32, long_original, ForgeCrc(HashAlgorithm::kCrc32, long_other, long_original)},
      {HashAlgorithm::kMd5, kMd5CollisionA + suffix, kMd5CollisionB + suffix},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.algorithm) << " length " << c.first.size());
    ASSERT_NE(c.first, c.second);
    ASSERT_EQ(c.first.size(), c.second.size());
    ASSERT_EQ(DigestOf(c.algorithm, c.first), DigestOf(c.algorithm, c.second)) << "the forgery must hold";

    testing::TempDir dir;
    dir.WriteFile("a.bin", c.first);
    dir.WriteFile("b.bin", c.second);
    dir.WriteFile("c.bin", c.first);  // a true copy still groups
    SearchEveryWay(dir, c.algorithm, [](const SearchResults& results) {
      ASSERT_EQ(results.Duplicates.size(), 2u);
      for (const DuplicateFileRow& row : results.Duplicates)
        EXPECT_FALSE(row.Data.FullPath.ends_with("b.bin"));
    });
  }
}

// Classes of more files than are read side by side: first many candidates of
// one length (and first block) among which few share a key, then many copies
// sharing a key with a forgery.
TEST(ProvenGroups, LargeClassesOfLongFilesAreProvenToo) {
  const std::string original = RandomBytes(70000, 11);
  std::string near = original.substr(0, original.size() - 4);
  near[60000] ^= 1;
  const std::string forged = ForgeCrc(HashAlgorithm::kCrc32, near, original);
  for (bool copies : {false, true}) {
    SCOPED_TRACE(copies ? "twenty copies" : "twenty others of the same length");
    testing::TempDir dir;
    dir.WriteFile("a.bin", original);
    dir.WriteFile("b.bin", forged);
    dir.WriteFile("c.bin", original);
    for (int i = 0; i < 20; ++i) {
      std::string filler = original;
      if (!copies) filler.replace(filler.size() - 100, 100, RandomBytes(100, 100 + i));
      dir.WriteFile("filler" + std::to_string(i), filler);
    }
    SearchEveryWay(dir, HashAlgorithm::kCrc32, [&](const SearchResults& results) {
      ASSERT_EQ(results.Duplicates.size(), copies ? 22u : 2u);
      for (const DuplicateFileRow& row : results.Duplicates)
        EXPECT_FALSE(row.Data.FullPath.ends_with("b.bin"));
    });
  }
}

TEST(ProvenGroups, KeptEmptyFilesMatchEachOtherByContents) {
  testing::TempDir dir;
  dir.WriteFile("a/empty", "");
  dir.WriteFile("b/empty too", "");
  dir.WriteFile("c/full", "x");
  SearchCriteria criteria;
  criteria.IncludedFolders = {{dir.path().string(), true}};
  criteria.FileMasks = {"*"};
  criteria.SkipZeroLength = false;
  for (HashAlgorithm algorithm : {HashAlgorithm::kCrc32, HashAlgorithm::kSha1}) {
    criteria.ContentAlgorithm = algorithm;
    SearchRun run(criteria);
    const SearchResults results = RunSearch(run);
    EXPECT_TRUE(run.Monitor().Problems().empty());
    ASSERT_EQ(results.Duplicates.size(), 2u);
    std::string empty_digest = DigestOf(algorithm, "");
    for (char& c : empty_digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const DuplicateFileRow& row : results.Duplicates) {
      EXPECT_EQ(row.Data.Size, 0);
      EXPECT_EQ(row.Data.ContentKey, "$ " + empty_digest);
    }
  }
}

}  // namespace
}  // namespace orvalin
