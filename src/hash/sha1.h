// SHA-1 block compression (FIPS 180-1). CompressBlocks uses the CPU's SHA
// extensions when present (decided once per process) and the portable code
// elsewhere; the explicit variants let tests compare them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvalin::sha1 {

using State = std::array<std::uint32_t, 5>;
inline constexpr State kInitialState = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

void CompressBlocks(State& state, const std::uint8_t* blocks, std::size_t count);
void CompressBlocksPortable(State& state, const std::uint8_t* blocks, std::size_t count);

bool HasExtensionsPath();
// Only when HasExtensionsPath().
void CompressBlocksExtensions(State& state, const std::uint8_t* blocks, std::size_t count);

}  // namespace orvalin::sha1
