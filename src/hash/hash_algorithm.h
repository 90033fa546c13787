// The fifteen checksum and hash algorithms of the engine, their numeric engine
// ids (stored in projects and options, so never renumber them), display names
// and the order in which lists show them. Everything here is constant data and
// safe to use from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "hash/hash_families.h"

namespace orvalin {

enum class HashAlgorithm : std::uint32_t {
  kMd2 = 257,
  kMd4 = 258,
  kMd5 = 259,
  kCrc32 = 260,   // most-significant-bit first (CRC-32/BZIP2), bytes reversed in the text
  kCrc32b = 261,  // reflected (zlib, PNG), bytes reversed in the text
  kAdler32 = 262,
  kHaval128 = 264,
  kHaval160 = 265,
  kHaval192 = 266,
  kSha1 = 269,
  kTiger128 = 273,
  kTiger160 = 274,
  kTiger192 = 275,
  kRipemd128 = 276,
  kRipemd160 = 277,
};

inline constexpr int kHashAlgorithmCount = 15;

// Everything known about one algorithm.
struct HashAlgorithmInfo {
  HashAlgorithm algorithm;
  std::string_view name;
  int digest_length;  // hexadecimal digits of the digest text
  int passes;         // what HashInit reports: 3 for HAVAL and Tiger, otherwise 0
  std::unique_ptr<HashState> (*make_state)();
};

// The one table of the algorithms, in the list order of the algorithm choosers
// (index 0 is "Adler32").
inline constexpr std::array<HashAlgorithmInfo, kHashAlgorithmCount> kHashAlgorithmTable = {{
    {HashAlgorithm::kAdler32, "Adler32", 8, 0, &MakeAdler32State},
    {HashAlgorithm::kCrc32, "CRC32", 8, 0, &MakeCrc32State},
    {HashAlgorithm::kCrc32b, "CRC32B", 8, 0, &MakeCrc32bState},
    {HashAlgorithm::kHaval128, "HAVAL128", 32, 3, &MakeHaval128State},
    {HashAlgorithm::kHaval160, "HAVAL160", 40, 3, &MakeHaval160State},
    {HashAlgorithm::kHaval192, "HAVAL192", 48, 3, &MakeHaval192State},
    {HashAlgorithm::kMd2, "MD2", 32, 0, &MakeMd2State},
    {HashAlgorithm::kMd4, "MD4", 32, 0, &MakeMd4State},
    {HashAlgorithm::kMd5, "MD5", 32, 0, &MakeMd5State},
    {HashAlgorithm::kRipemd128, "RIPE-MD128", 32, 0, &MakeRipemd128State},
    {HashAlgorithm::kRipemd160, "RIPE-MD160", 40, 0, &MakeRipemd160State},
    {HashAlgorithm::kSha1, "SHA1", 40, 0, &MakeSha1State},
    {HashAlgorithm::kTiger128, "TIGER128", 32, 3, &MakeTiger128State},
    {HashAlgorithm::kTiger160, "TIGER160", 40, 3, &MakeTiger160State},
    {HashAlgorithm::kTiger192, "TIGER192", 48, 3, &MakeTiger192State},
}};

// The ids of kHashAlgorithmTable, in its order.
inline constexpr std::array<HashAlgorithm, kHashAlgorithmCount> kHashAlgorithmsInListOrder = [] {
  std::array<HashAlgorithm, kHashAlgorithmCount> order{};
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = kHashAlgorithmTable[i].algorithm;
  return order;
}();

// The table's row of `algorithm`, or null for an unknown id.
const HashAlgorithmInfo* FindHashAlgorithm(HashAlgorithm algorithm);

// Index 1 of the list.
inline constexpr HashAlgorithm kDefaultHashAlgorithm = HashAlgorithm::kCrc32;

// True for the fifteen ids above; any other value (the six unbuilt ids 263,
// 267, 268, 270-272 included) is unknown to the engine.
bool IsKnownHashAlgorithm(HashAlgorithm algorithm);

// "Adler32", "CRC32", ..., "TIGER192"; empty for an unknown id.
std::string_view HashAlgorithmName(HashAlgorithm algorithm);

// The algorithm whose display name equals `name`, ignoring ASCII case.
std::optional<HashAlgorithm> HashAlgorithmFromName(std::string_view name);

// The algorithm at a list index; anything outside 0..14 (-1 = no selection) is CRC32.
HashAlgorithm HashAlgorithmFromListIndex(int index);

// Position in the list order, or -1 for an unknown id.
int HashAlgorithmListIndex(HashAlgorithm algorithm);

// Number of hexadecimal digits of the digest text (8 to 48); 0 for an unknown id.
int HashDigestLength(HashAlgorithm algorithm);

}  // namespace orvalin
