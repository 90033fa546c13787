#include "hash/adler32.h"

#include "hash/cpu_features.h"

namespace orvalin::adler32 {

std::uint32_t UpdatePortable(std::uint32_t adler, const std::uint8_t* data, std::size_t length) {
  std::uint32_t s1 = adler & 0xFFFF;
  std::uint32_t s2 = adler >> 16;
  while (length > 0) {
    std::size_t run = length < kMaxRun ? length : kMaxRun;
    length -= run;
    for (; run >= 8; run -= 8, data += 8) {
      for (int i = 0; i < 8; ++i) {
        s1 += data[i];
        s2 += s1;
      }
    }
    for (; run > 0; --run, ++data) {
      s1 += *data;
      s2 += s1;
    }
    s1 %= kModulus;
    s2 %= kModulus;
  }
  return (s2 << 16) | s1;
}

// Over n bytes with byte sum S and weighted sum T, a start (s1, s2) ends at
// (s1 + S, s2 + n s1 + T); B's own value from (1, 0) is (1 + S, n + T), so
// A then B is (a1 + a2 - 1, b1 + b2 + n (a1 - 1)).
std::uint32_t Combine(std::uint32_t first, std::uint32_t second, std::uint64_t second_length) {
  const std::uint32_t n = static_cast<std::uint32_t>(second_length % kModulus);
  const std::uint32_t a1 = first & 0xFFFF, b1 = first >> 16;
  const std::uint32_t a2 = second & 0xFFFF, b2 = second >> 16;
  const std::uint32_t s1 = (a1 + a2 + kModulus - 1) % kModulus;
  const std::uint64_t s2 =
      (std::uint64_t{b1} + b2 + std::uint64_t{n} * ((a1 + kModulus - 1) % kModulus)) % kModulus;
  return (static_cast<std::uint32_t>(s2) << 16) | s1;
}

bool HasVectorPath() { return CpuFeatures().avx2; }

std::uint32_t Update(std::uint32_t adler, const std::uint8_t* data, std::size_t length) {
  return HasVectorPath() ? UpdateAvx2(adler, data, length) : UpdatePortable(adler, data, length);
}

}  // namespace orvalin::adler32
