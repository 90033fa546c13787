// Placeholder until SHA-1 and RIPEMD land.
#include "hash/hash_families.h"
namespace orvalin {
std::unique_ptr<HashState> MakeShaRipemdState(HashAlgorithm) { return nullptr; }
std::unique_ptr<HashState> MakeHavalState(HashAlgorithm) { return nullptr; }
std::unique_ptr<HashState> MakeTigerState(HashAlgorithm) { return nullptr; }
}  // namespace orvalin
