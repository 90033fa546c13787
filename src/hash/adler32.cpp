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

bool HasVectorPath() { return CpuFeatures().avx2; }

std::uint32_t Update(std::uint32_t adler, const std::uint8_t* data, std::size_t length) {
  return HasVectorPath() ? UpdateAvx2(adler, data, length) : UpdatePortable(adler, data, length);
}

}  // namespace orvalin::adler32
