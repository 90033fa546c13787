// Multipliers for CRC folding with carry-less multiplication, shared by the
// 128-bit and 512-bit paths. Folding a 128-bit lane forward by D bits splits it
// into two 64-bit halves and multiplies each by x^k mod P for the right k, so
// the result stays congruent to the message modulo the polynomial.
#pragma once

#include <cstdint>

namespace orvalin::crc32::fold {

inline constexpr std::uint32_t kPolynomial = 0x04C11DB7u;

// x^n mod P, bit i standing for x^i.
constexpr std::uint32_t XPowerModP(unsigned n) {
  std::uint32_t r = 1;
  for (unsigned i = 0; i < n; ++i) r = (r & 0x80000000u) ? (r << 1) ^ kPolynomial : r << 1;
  return r;
}

constexpr std::uint32_t Reverse32(std::uint32_t v) {
  std::uint32_t r = 0;
  for (int i = 0; i < 32; ++i) r |= ((v >> i) & 1u) << (31 - i);
  return r;
}

// A remainder as a 64-bit operand of a reflected product (x^k at bit 63 - k).
constexpr std::uint64_t Reflect64(std::uint32_t r) { return static_cast<std::uint64_t>(Reverse32(r)) << 32; }

// The two multipliers as they sit in a 128-bit register: `low_qword` multiplies
// the lane's lower 64 bits (selector 0x00), `high_qword` its upper (0x11).
struct Multipliers {
  std::uint64_t low_qword;
  std::uint64_t high_qword;
};

// The multipliers are worked out while compiling (consteval): x^n mod P takes a
// step per bit of distance, thousands for a round, which every call would
// otherwise repeat (microseconds per call, more than folding a 64 KiB block).

// Most-significant-bit first, lanes byte-swapped into natural order: the upper
// qword holds the high-degree half, and products need no correction.
consteval Multipliers MsbFirst(unsigned distance_bits) {
  return {XPowerModP(distance_bits), XPowerModP(distance_bits + 64)};
}

// Reflected: the lower qword holds the high-degree half, and a reflected
// product comes out one degree short, so each exponent is one lower.
consteval Multipliers Reflected(unsigned distance_bits) {
  return {Reflect64(XPowerModP(distance_bits + 63)), Reflect64(XPowerModP(distance_bits - 1))};
}

// What a wide path folds by: a whole round of registers, one register, and one
// 128-bit lane.
struct WideMultipliers {
  Multipliers round;
  Multipliers register_step;
  Multipliers lane;
};

// Those of a path whose round is `round_bytes` long in registers of `register_bits`.
consteval WideMultipliers MsbFirstWide(unsigned round_bytes, unsigned register_bits) {
  return {MsbFirst(round_bytes * 8), MsbFirst(register_bits), MsbFirst(128)};
}
consteval WideMultipliers ReflectedWide(unsigned round_bytes, unsigned register_bits) {
  return {Reflected(round_bytes * 8), Reflected(register_bits), Reflected(128)};
}

}  // namespace orvalin::crc32::fold
