/*
 * Lookups over the one constant algorithm table. Id and name lookups scan the fifteen rows in
 * order, and a list position indexes the table directly.
 */
#include "hash/hash_algorithm.h"

namespace orvalin {
namespace {

// Only a-z change, so the comparison is the same under any locale and other bytes must match
// exactly.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Lengths are compared first: "crc32b" matches "CRC32B", while "CRC32" does not.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace

// The row index is the list position because the table is stored in list order.
int HashAlgorithmListIndex(HashAlgorithm algorithm) {
  for (int i = 0; i < kHashAlgorithmCount; ++i) {
    if (kHashAlgorithmTable[i].algorithm == algorithm) return i;
  }
  return -1;
}

const HashAlgorithmInfo* FindHashAlgorithm(HashAlgorithm algorithm) {
  const int index = HashAlgorithmListIndex(algorithm);
  return index < 0 ? nullptr : &kHashAlgorithmTable[index];
}

bool IsKnownHashAlgorithm(HashAlgorithm algorithm) { return HashAlgorithmListIndex(algorithm) >= 0; }

std::string_view HashAlgorithmName(HashAlgorithm algorithm) {
  const HashAlgorithmInfo* info = FindHashAlgorithm(algorithm);
  return info == nullptr ? std::string_view() : info->name;
}

std::optional<HashAlgorithm> HashAlgorithmFromName(std::string_view name) {
  for (const HashAlgorithmInfo& info : kHashAlgorithmTable) {
    if (EqualIgnoringAsciiCase(info.name, name)) return info.algorithm;
  }
  return std::nullopt;
}

HashAlgorithm HashAlgorithmFromListIndex(int index) {
  // For example -1, meaning no selection, gives kCrc32, the row at index 1.
  if (index < 0 || index >= kHashAlgorithmCount) return kDefaultHashAlgorithm;
  return kHashAlgorithmTable[index].algorithm;
}

int HashDigestLength(HashAlgorithm algorithm) {
  const HashAlgorithmInfo* info = FindHashAlgorithm(algorithm);
  return info == nullptr ? 0 : info->digest_length;
}

}  // namespace orvalin
