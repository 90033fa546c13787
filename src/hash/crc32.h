// The two 32-bit CRCs of polynomial 0x04C11DB7: most-significant-bit first
// (CRC-32/BZIP2, the engine's "CRC32") and reflected (zlib's CRC-32, the
// engine's "CRC32B"). The functions advance a raw register: callers start at
// 0xFFFFFFFF and invert at the end.
//
// Update functions pick, from CPU features detected once per process, the
// carry-less multiplication paths (512-bit or 256-bit VPCLMULQDQ for long
// inputs, 128-bit PCLMULQDQ otherwise) and the portable slice-by-8 path elsewhere; all give
// identical registers, and the explicit variants below let tests compare them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvalin::crc32 {

std::uint32_t UpdateMsbFirst(std::uint32_t reg, const std::uint8_t* data, std::size_t length);
std::uint32_t UpdateReflected(std::uint32_t reg, const std::uint8_t* data, std::size_t length);

std::uint32_t UpdateMsbFirstPortable(std::uint32_t reg, const std::uint8_t* data, std::size_t length);
std::uint32_t UpdateReflectedPortable(std::uint32_t reg, const std::uint8_t* data, std::size_t length);

// True when this CPU runs the carry-less multiplication path (PCLMULQDQ, SSE4.1).
bool HasFoldingPath();
// Only when HasFoldingPath().
std::uint32_t UpdateMsbFirstFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length);
std::uint32_t UpdateReflectedFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length);

// True when the CPU and OS run the 256-bit path (VPCLMULQDQ with AVX2).
bool HasWideFoldingPath();
// Only when HasWideFoldingPath().
std::uint32_t UpdateMsbFirstWideFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length);
std::uint32_t UpdateReflectedWideFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length);

// True when the CPU and OS run the 512-bit path (VPCLMULQDQ with AVX-512 F/BW).
bool HasAvx512FoldingPath();
// Only when HasAvx512FoldingPath().
std::uint32_t UpdateMsbFirstAvx512Folding(std::uint32_t reg, const std::uint8_t* data, std::size_t length);
std::uint32_t UpdateReflectedAvx512Folding(std::uint32_t reg, const std::uint8_t* data, std::size_t length);

// The register after `count` zero bytes, computed in about 64 steps however
// long the run. A register of 0 stays 0, and the register after A then B is
// the one of B started from 0, XOR the one of A advanced over |B| zeros: how
// pieces of a file digested side by side are joined.
std::uint32_t AdvanceMsbFirstOverZeros(std::uint32_t reg, std::uint64_t count);
std::uint32_t AdvanceReflectedOverZeros(std::uint32_t reg, std::uint64_t count);

// Entry 1 of the MSB-first table and entry 128 of the reflected one; for tests.
std::uint32_t MsbFirstTableEntry(int index);
std::uint32_t ReflectedTableEntry(int index);

}  // namespace orvalin::crc32
