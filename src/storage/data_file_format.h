// Layout of the keyed data file: a flat run of records, each an 80-byte header
// followed by its body. Shared by the reader and the writer (data_file.cpp) and
// by the tools that copy records between files.
//
// Header:  0  u32  signature, always 274
//          4  36   section name, zero-ended when shorter than 36 bytes
//         40  36   key name, same form
//         76  i32  body size in bytes
// Every header and every body is scrambled as its own run (see ScrambleRun).
// All integers are little-endian.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvalin::data_file_format {

inline constexpr std::uint32_t kSignature = 274;
inline constexpr std::size_t kHeaderSize = 80;
inline constexpr std::size_t kSignatureOffset = 0;
inline constexpr std::size_t kSectionOffset = 4;
inline constexpr std::size_t kKeyOffset = 40;
inline constexpr std::size_t kNameFieldSize = 36;
inline constexpr std::size_t kBodySizeOffset = 76;

// Fixed for good: every file ever written depends on it.
inline constexpr std::string_view kScrambleKey = "ftve4cpk96Rft0JdPJb6hhNNU6KcHAlXekglbRY4HZOdW8nQmKO";
static_assert(kScrambleKey.size() == 51);

// A lookup with this key (compared with case) matches any key of the section.
inline constexpr std::string_view kAnyKey = "$test";

inline constexpr std::string_view kInvalidFileFormat = "Invalid file format.";

// Scrambles or unscrambles one run in place; both are the same operation.
// Byte 0 stays clear, byte j (j >= 1) is xor-ed with key character (j - 1) mod 51.
// `run_offset` is the position of data[0] within its run, for partial runs.
inline void ScrambleRun(char* data, std::size_t size, std::string_view key = kScrambleKey,
                        std::size_t run_offset = 0) {
  std::size_t i = 0;
  if (run_offset == 0) {
    i = 1;  // stays clear
    run_offset = 1;
  }
  std::size_t k = (run_offset - 1) % key.size();
  // One key period at a time, so the inner loop is a plain xor of two arrays.
  while (i < size) {
    const std::size_t n = std::min(size - i, key.size() - k);
    for (std::size_t j = 0; j < n; ++j) data[i + j] = static_cast<char>(data[i + j] ^ key[k + j]);
    i += n;
    k = 0;
  }
}

}  // namespace orvalin::data_file_format
