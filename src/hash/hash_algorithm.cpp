#include "hash/hash_algorithm.h"

namespace orvalin {
namespace {

struct AlgorithmInfo {
  HashAlgorithm algorithm;
  std::string_view name;
  int digest_length;
};

// In list order.
constexpr std::array<AlgorithmInfo, kHashAlgorithmCount> kAlgorithms = {{
    {HashAlgorithm::kAdler32, "Adler32", 8},
    {HashAlgorithm::kCrc32, "CRC32", 8},
    {HashAlgorithm::kCrc32b, "CRC32B", 8},
    {HashAlgorithm::kHaval128, "HAVAL128", 32},
    {HashAlgorithm::kHaval160, "HAVAL160", 40},
    {HashAlgorithm::kHaval192, "HAVAL192", 48},
    {HashAlgorithm::kMd2, "MD2", 32},
    {HashAlgorithm::kMd4, "MD4", 32},
    {HashAlgorithm::kMd5, "MD5", 32},
    {HashAlgorithm::kRipemd128, "RIPE-MD128", 32},
    {HashAlgorithm::kRipemd160, "RIPE-MD160", 40},
    {HashAlgorithm::kSha1, "SHA1", 40},
    {HashAlgorithm::kTiger128, "TIGER128", 32},
    {HashAlgorithm::kTiger160, "TIGER160", 40},
    {HashAlgorithm::kTiger192, "TIGER192", 48},
}};

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace

int HashAlgorithmListIndex(HashAlgorithm algorithm) {
  for (int i = 0; i < kHashAlgorithmCount; ++i) {
    if (kAlgorithms[i].algorithm == algorithm) return i;
  }
  return -1;
}

bool IsKnownHashAlgorithm(HashAlgorithm algorithm) { return HashAlgorithmListIndex(algorithm) >= 0; }

std::string_view HashAlgorithmName(HashAlgorithm algorithm) {
  const int index = HashAlgorithmListIndex(algorithm);
  return index < 0 ? std::string_view() : kAlgorithms[index].name;
}

std::optional<HashAlgorithm> HashAlgorithmFromName(std::string_view name) {
  for (const AlgorithmInfo& info : kAlgorithms) {
    if (EqualIgnoringAsciiCase(info.name, name)) return info.algorithm;
  }
  return std::nullopt;
}

HashAlgorithm HashAlgorithmFromListIndex(int index) {
  if (index < 0 || index >= kHashAlgorithmCount) return kDefaultHashAlgorithm;
  return kAlgorithms[index].algorithm;
}

int HashDigestLength(HashAlgorithm algorithm) {
  const int index = HashAlgorithmListIndex(algorithm);
  return index < 0 ? 0 : kAlgorithms[index].digest_length;
}

}  // namespace orvalin
