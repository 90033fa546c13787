#include "hash/crc32.h"

#include <array>

#include "hash/byte_order.h"
#include "hash/cpu_features.h"

namespace orvalin::crc32 {
namespace {

using SliceTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr SliceTables MakeMsbFirstTables() {
  SliceTables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    t[0][i] = r;
  }
  for (int k = 1; k < 8; ++k) {
    for (int i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
  }
  return t;
}

constexpr SliceTables MakeReflectedTables() {
  SliceTables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t r = i;
    for (int bit = 0; bit < 8; ++bit) r = (r & 1u) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
    t[0][i] = r;
  }
  for (int k = 1; k < 8; ++k) {
    for (int i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  }
  return t;
}

constexpr SliceTables kMsbFirst = MakeMsbFirstTables();
constexpr SliceTables kReflected = MakeReflectedTables();

// The carry-less multiplier takes as long for 512 bits as for 128 here (Zen 5),
// so the wide paths fold up to four times as fast on one long buffer. In a
// search of many small files, though, taking them from 4 KiB made the whole
// run 11% slower (wide registers wake slowly after idle, and a SHA-256 runs
// beside each CRC there): they start where a file digest's 1 MiB blocks use them.
constexpr std::size_t kWideMinimumLength = std::size_t{512} << 10;

}  // namespace

std::uint32_t MsbFirstTableEntry(int index) { return kMsbFirst[0][index & 0xFF]; }
std::uint32_t ReflectedTableEntry(int index) { return kReflected[0][index & 0xFF]; }

std::uint32_t UpdateMsbFirstPortable(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  const auto& t = kMsbFirst;
  for (; length >= 8; data += 8, length -= 8) {
    const std::uint32_t a = reg ^ bytes::LoadBe32(data);
    const std::uint32_t b = bytes::LoadBe32(data + 4);
    reg = t[7][a >> 24] ^ t[6][(a >> 16) & 0xFF] ^ t[5][(a >> 8) & 0xFF] ^ t[4][a & 0xFF] ^ t[3][b >> 24] ^
          t[2][(b >> 16) & 0xFF] ^ t[1][(b >> 8) & 0xFF] ^ t[0][b & 0xFF];
  }
  for (; length > 0; ++data, --length) reg = (reg << 8) ^ t[0][(reg >> 24) ^ *data];
  return reg;
}

std::uint32_t UpdateReflectedPortable(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  const auto& t = kReflected;
  for (; length >= 8; data += 8, length -= 8) {
    const std::uint32_t a = reg ^ bytes::LoadLe32(data);
    const std::uint32_t b = bytes::LoadLe32(data + 4);
    reg = t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24] ^ t[3][b & 0xFF] ^
          t[2][(b >> 8) & 0xFF] ^ t[1][(b >> 16) & 0xFF] ^ t[0][b >> 24];
  }
  for (; length > 0; ++data, --length) reg = (reg >> 8) ^ t[0][(reg ^ *data) & 0xFF];
  return reg;
}

bool HasFoldingPath() { return CpuFeatures().clmul; }
bool HasWideFoldingPath() { return CpuFeatures().wide_clmul; }
bool HasAvx512FoldingPath() { return CpuFeatures().avx512_clmul; }

std::uint32_t UpdateMsbFirst(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  if (length >= kWideMinimumLength) {
    if (HasAvx512FoldingPath()) return UpdateMsbFirstAvx512Folding(reg, data, length);
    if (HasWideFoldingPath()) return UpdateMsbFirstWideFolding(reg, data, length);
  }
  if (HasFoldingPath()) return UpdateMsbFirstFolding(reg, data, length);
  return UpdateMsbFirstPortable(reg, data, length);
}

std::uint32_t UpdateReflected(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  if (length >= kWideMinimumLength) {
    if (HasAvx512FoldingPath()) return UpdateReflectedAvx512Folding(reg, data, length);
    if (HasWideFoldingPath()) return UpdateReflectedWideFolding(reg, data, length);
  }
  if (HasFoldingPath()) return UpdateReflectedFolding(reg, data, length);
  return UpdateReflectedPortable(reg, data, length);
}

}  // namespace orvalin::crc32
