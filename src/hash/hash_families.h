// Factories of the algorithm states, one per algorithm; the algorithm table
// (hash_algorithm.h) names each one beside its id.
#pragma once

#include <cstdint>
#include <memory>

#include "hash/hash_state.h"

namespace orvalin {

std::unique_ptr<HashState> MakeAdler32State();
std::unique_ptr<HashState> MakeCrc32State();   // most-significant-bit first
std::unique_ptr<HashState> MakeCrc32bState();  // reflected
std::unique_ptr<HashState> MakeMd2State();
std::unique_ptr<HashState> MakeMd4State();
std::unique_ptr<HashState> MakeMd5State();
std::unique_ptr<HashState> MakeSha1State();
std::unique_ptr<HashState> MakeRipemd128State();
std::unique_ptr<HashState> MakeRipemd160State();
std::unique_ptr<HashState> MakeHaval128State();  // 3 passes
std::unique_ptr<HashState> MakeHaval160State();
std::unique_ptr<HashState> MakeHaval192State();
std::unique_ptr<HashState> MakeTiger128State();  // 3 passes
std::unique_ptr<HashState> MakeTiger160State();
std::unique_ptr<HashState> MakeTiger192State();

// Entry `index` (0-1023) of the four Tiger S-boxes in a row; for tests.
std::uint64_t TigerSboxEntry(int index);

}  // namespace orvalin
