// Factories of the algorithm families behind the engine's dispatch. Each returns
// a fresh state for an id of its family (and null for any other id).
#pragma once

#include <cstdint>
#include <memory>

#include "hash/hash_algorithm.h"
#include "hash/hash_state.h"

namespace orvalin {

std::unique_ptr<HashState> MakeChecksumState(HashAlgorithm algorithm);   // Adler32, CRC32, CRC32B
std::unique_ptr<HashState> MakeMdState(HashAlgorithm algorithm);         // MD2, MD4, MD5
std::unique_ptr<HashState> MakeShaRipemdState(HashAlgorithm algorithm);  // SHA1, RIPE-MD128/160
std::unique_ptr<HashState> MakeHavalState(HashAlgorithm algorithm);      // HAVAL128/160/192, 3 passes
std::unique_ptr<HashState> MakeTigerState(HashAlgorithm algorithm);      // TIGER128/160/192, 3 passes

// Entry `index` (0-1023) of the four Tiger S-boxes in a row; for tests.
std::uint64_t TigerSboxEntry(int index);

}  // namespace orvalin
