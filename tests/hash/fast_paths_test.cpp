// The CPU-specific paths against their portable twins, on random lengths and
// misalignments, plus the constant tables they rest on.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "hash/adler32.h"
#include "hash/crc32.h"
#include "hash/hash_families.h"
#include "hash/sha1.h"

namespace orvalin {
namespace {

// Keeps the low byte of each mt19937 output; the fixed seed at each call site makes every run see
// the same bytes.
std::vector<std::uint8_t> RandomBytes(std::size_t size, std::mt19937& random) {
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// For byte 1 the MSB-first table entry is the polynomial itself, and for byte 128 the reflected
// entry is the reflected polynomial; the last check pins the first entry of the Tiger S-box.
TEST(Crc32Tables, StandardEntries) {
  EXPECT_EQ(crc32::MsbFirstTableEntry(1), 0x04C11DB7u);
  EXPECT_EQ(crc32::ReflectedTableEntry(128), 0xEDB88320u);
  EXPECT_EQ(crc32::ReflectedTableEntry(1), 0x77073096u);
  EXPECT_EQ(TigerSboxEntry(0), 0x02AAB17CF7E90C5Eull);
}

TEST(Crc32FastPath, MatchesPortableOnRandomLengthsAndAlignments) {
  if (!crc32::HasFoldingPath()) GTEST_SKIP() << "no carry-less multiplication on this CPU";
  using Update = std::uint32_t (*)(std::uint32_t, const std::uint8_t*, std::size_t);
  struct FoldingPath {
    const char* name;
    bool available;
    Update msb_first;
    Update reflected;
  };
  // The 128-bit path is taken as present once HasFoldingPath passed; the wider ones are compared
  // only where their own probes report them.
  const FoldingPath paths[] = {
      {"128-bit", true, crc32::UpdateMsbFirstFolding, crc32::UpdateReflectedFolding},
      {"256-bit", crc32::HasWideFoldingPath(), crc32::UpdateMsbFirstWideFolding,
       crc32::UpdateReflectedWideFolding},
      {"512-bit", crc32::HasAvx512FoldingPath(), crc32::UpdateMsbFirstAvx512Folding,
       crc32::UpdateReflectedAvx512Folding},
  };
  std::mt19937 random(20261214);
  const std::vector<std::uint8_t> data = RandomBytes(70000, random);
  // Fixed lengths at and beside 16, 256, 384, 1024 and larger powers of two, then 300 random ones
  // below 66000; with an offset under 16 the last byte read is at most 66013, inside the 70000
  // bytes.
  std::vector<std::size_t> lengths = {0,   1,    15,   16,   255,  256,  257,  383,
                                      384, 1023, 1024, 1025, 1088, 4096, 65536};
  for (int i = 0; i < 300; ++i) lengths.push_back(random() % 66000);
  for (std::size_t length : lengths) {
    const std::size_t offset = random() % 16;
    // A random incoming register checks each path as a continuation of earlier data, not only from
    // a fresh start.
    const std::uint32_t reg = random();
    const std::uint8_t* p = data.data() + offset;
    for (const FoldingPath& path : paths) {
      if (!path.available) continue;
      // ASSERT ends the test at the first mismatch, reporting the path, length and offset.
      ASSERT_EQ(path.msb_first(reg, p, length), crc32::UpdateMsbFirstPortable(reg, p, length))
          << path.name << " length " << length << " offset " << offset;
      ASSERT_EQ(path.reflected(reg, p, length), crc32::UpdateReflectedPortable(reg, p, length))
          << path.name << " length " << length << " offset " << offset;
    }
  }
}

// The portable slice-by-8 loop against the one-byte-at-a-time definition.
TEST(Crc32Portable, SlicingMatchesBytewise) {
  std::mt19937 random(7);
  const std::vector<std::uint8_t> data = RandomBytes(1000, random);
  for (std::size_t length : {0u, 7u, 8u, 9u, 999u}) {
    // Both start from all ones and advance one byte per call, the byte-at-a-time reference for the
    // whole-buffer calls below; 7, 8 and 9 straddle one 8-byte slice.
    std::uint32_t msb = 0xFFFFFFFFu, reflected = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
      msb = crc32::UpdateMsbFirstPortable(msb, &data[i], 1);
      reflected = crc32::UpdateReflectedPortable(reflected, &data[i], 1);
    }
    EXPECT_EQ(crc32::UpdateMsbFirstPortable(0xFFFFFFFFu, data.data(), length), msb) << length;
    EXPECT_EQ(crc32::UpdateReflectedPortable(0xFFFFFFFFu, data.data(), length), reflected) << length;
  }
}

TEST(Adler32FastPath, MatchesPortableOnRandomLengthsAndWorstCaseBytes) {
  if (!adler32::HasVectorPath()) GTEST_SKIP() << "no AVX2 on this CPU";
  std::mt19937 random(11);
  const std::vector<std::uint8_t> data = RandomBytes(40000, random);
  const std::vector<std::uint8_t> all_ff(40000, 0xFF);  // the largest sums, for overflow
  // Lengths near 5552 and its double 11104 straddle the longest run over which zlib's Adler-32
  // lets its 32-bit sums grow before reducing them modulo 65521.
  std::vector<std::size_t> lengths = {0, 31, 32, 33, 5535, 5536, 5537, 5552, 5553, 11104, 39000};
  for (int i = 0; i < 200; ++i) lengths.push_back(random() % 39000);
  for (std::size_t length : lengths) {
    // Offsets under 32 shift the start against 32-byte vector loads; 39000 plus 31 stays inside
    // the 40000 bytes.
    const std::size_t offset = random() % 32;
    // Start values near the modulus as well as the initial 1.
    for (std::uint32_t start :
         {1u, (65520u << 16) | 65520u, static_cast<std::uint32_t>(random() % 65521) << 16}) {
      for (const auto* bytes : {&data, &all_ff}) {
        const std::uint8_t* p = bytes->data() + offset;
        ASSERT_EQ(adler32::UpdateAvx2(start, p, length), adler32::UpdatePortable(start, p, length))
            << "length " << length << " start " << start;
      }
    }
  }
}

TEST(Sha1FastPath, MatchesPortableOnRandomBlocks) {
  if (!sha1::HasExtensionsPath()) GTEST_SKIP() << "no SHA extensions on this CPU";
  std::mt19937 random(99);
  const std::vector<std::uint8_t> data = RandomBytes(64 * 40 + 16, random);
  // Block counts 0 to 39 and offsets 0 to 15 keep every read within 64*40+16 bytes: 39 blocks at
  // offset 15 end at byte 2511.
  for (int i = 0; i < 100; ++i) {
    const std::size_t blocks = random() % 40;
    const std::size_t offset = random() % 16;
    sha1::State fast = sha1::kInitialState, portable = sha1::kInitialState;
    fast[random() % 5] ^= random();  // any chaining value, not only the initial one
    // Copied after the change so both functions start from the same perturbed state.
    portable = fast;
    sha1::CompressBlocksExtensions(fast, data.data() + offset, blocks);
    sha1::CompressBlocksPortable(portable, data.data() + offset, blocks);
    ASSERT_EQ(fast, portable) << blocks << " blocks at offset " << offset;
  }
}

}  // namespace
}  // namespace orvalin
