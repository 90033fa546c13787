// The fifteen checksum and hash algorithms of the engine, their numeric engine
// ids (stored in projects and options, so never renumber them), display names
// and the order in which lists show them. Everything here is constant data and
// safe to use from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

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

// List order of the algorithm choosers (index 0 is "Adler32").
inline constexpr std::array<HashAlgorithm, kHashAlgorithmCount> kHashAlgorithmsInListOrder = {
    HashAlgorithm::kAdler32,  HashAlgorithm::kCrc32,     HashAlgorithm::kCrc32b,    HashAlgorithm::kHaval128,
    HashAlgorithm::kHaval160, HashAlgorithm::kHaval192,  HashAlgorithm::kMd2,       HashAlgorithm::kMd4,
    HashAlgorithm::kMd5,      HashAlgorithm::kRipemd128, HashAlgorithm::kRipemd160, HashAlgorithm::kSha1,
    HashAlgorithm::kTiger128, HashAlgorithm::kTiger160,  HashAlgorithm::kTiger192,
};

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
