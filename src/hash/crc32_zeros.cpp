// Moving a CRC register over a run of zero bytes without reading them: the
// step over one zero byte is linear in the register, a 32x32 matrix over GF(2),
// and a run of n zeros is that matrix to the n-th power, found by repeated
// squaring in about 2 log2(n) matrix products.
#include <array>

#include "hash/crc32.h"

namespace orvalin::crc32 {
namespace {

// Column i is the image of bit i.
using Operator = std::array<std::uint32_t, 32>;

std::uint32_t Apply(const Operator& op, std::uint32_t reg) {
  std::uint32_t out = 0;
  for (int bit = 0; reg != 0; ++bit, reg >>= 1)
    if (reg & 1u) out ^= op[bit];
  return out;
}

Operator Square(const Operator& op) {
  Operator out;
  for (int bit = 0; bit < 32; ++bit) out[bit] = Apply(op, op[bit]);
  return out;
}

template <std::uint32_t (*Update)(std::uint32_t, const std::uint8_t*, std::size_t)>
std::uint32_t AdvanceOverZeros(std::uint32_t reg, std::uint64_t count) {
  static const Operator kOneZeroByte = [] {
    const std::uint8_t zero = 0;
    Operator op;
    for (int bit = 0; bit < 32; ++bit) op[bit] = Update(std::uint32_t{1} << bit, &zero, 1);
    return op;
  }();
  Operator power = kOneZeroByte;
  for (; count != 0; count >>= 1) {
    if (count & 1u) reg = Apply(power, reg);
    if (count > 1) power = Square(power);
  }
  return reg;
}

}  // namespace

std::uint32_t AdvanceMsbFirstOverZeros(std::uint32_t reg, std::uint64_t count) {
  return AdvanceOverZeros<UpdateMsbFirstPortable>(reg, count);
}

std::uint32_t AdvanceReflectedOverZeros(std::uint32_t reg, std::uint64_t count) {
  return AdvanceOverZeros<UpdateReflectedPortable>(reg, count);
}

}  // namespace orvalin::crc32
