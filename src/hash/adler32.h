// Adler-32 (RFC 1950) over a running 32-bit value: s1 in the low half, s2 in
// the high half, starting at 1. Update uses AVX2 where the CPU has it (decided
// once per process) and the portable loop elsewhere; both give the same value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvalin::adler32 {

inline constexpr std::uint32_t kModulus = 65521;
// Largest n with 255 n (n + 1) / 2 + (n + 1) (kModulus - 1) < 2^32: the sums
// can run that many bytes before a reduction without overflowing, and reducing
// late gives the same value as reducing at every byte.
inline constexpr std::size_t kMaxRun = 5552;

std::uint32_t Update(std::uint32_t adler, const std::uint8_t* data, std::size_t length);
std::uint32_t UpdatePortable(std::uint32_t adler, const std::uint8_t* data, std::size_t length);

// The value of A then B, given A's value, B's value started from 1, and B's
// length: how pieces of a file digested side by side are joined.
std::uint32_t Combine(std::uint32_t first, std::uint32_t second, std::uint64_t second_length);

bool HasVectorPath();
// Only when HasVectorPath().
std::uint32_t UpdateAvx2(std::uint32_t adler, const std::uint8_t* data, std::size_t length);

}  // namespace orvalin::adler32
