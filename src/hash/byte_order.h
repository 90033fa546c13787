// Little- and big-endian loads and stores of unaligned words, and rotations,
// for the digest algorithms.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace orvalin::bytes {

inline std::uint32_t LoadLe32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return std::endian::native == std::endian::little ? v : __builtin_bswap32(v);
}
inline std::uint64_t LoadLe64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return std::endian::native == std::endian::little ? v : __builtin_bswap64(v);
}
inline std::uint32_t LoadBe32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return std::endian::native == std::endian::big ? v : __builtin_bswap32(v);
}
inline void StoreLe32(std::uint8_t* p, std::uint32_t v) {
  if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
}
inline void StoreLe64(std::uint8_t* p, std::uint64_t v) {
  if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}
inline void StoreBe32(std::uint8_t* p, std::uint32_t v) {
  if constexpr (std::endian::native != std::endian::big) v = __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
}
inline void StoreBe64(std::uint8_t* p, std::uint64_t v) {
  if constexpr (std::endian::native != std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// Asks for the cache line `distance` bytes ahead of `p`; the compression
// loops outrun the hardware prefetcher on streams from memory. Never faults,
// even past the end of the data (the address is only computed, not formed as
// a pointer into the buffer).
inline void PrefetchAhead(const void* p, std::uintptr_t distance = 1024) {
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) + distance), 0, 3);
}

}  // namespace orvalin::bytes
