#include "hash/adler32.h"

namespace orvalin::adler32 {
namespace {
constexpr std::uint32_t kModulus = 65521;
// Largest n with 255 n (n + 1) / 2 + (n + 1) (kModulus - 1) < 2^32: the sums
// can run that many bytes before a reduction without overflowing, and reducing
// late gives the same value as reducing at every byte.
constexpr std::size_t kMaxRun = 5552;
}  // namespace

std::uint32_t Update(std::uint32_t adler, const std::uint8_t* data, std::size_t length) {
  std::uint32_t s1 = adler & 0xFFFF;
  std::uint32_t s2 = adler >> 16;
  while (length > 0) {
    std::size_t run = length < kMaxRun ? length : kMaxRun;
    length -= run;
    for (; run >= 8; run -= 8, data += 8) {
      s1 += data[0]; s2 += s1;
      s1 += data[1]; s2 += s1;
      s1 += data[2]; s2 += s1;
      s1 += data[3]; s2 += s1;
      s1 += data[4]; s2 += s1;
      s1 += data[5]; s2 += s1;
      s1 += data[6]; s2 += s1;
      s1 += data[7]; s2 += s1;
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

}  // namespace orvalin::adler32
