// Layout of the ASF (Windows Media) header that TWMAfile reads and the tests
// write: object identifiers, field offsets and value types.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvalin::asf {

using Guid = std::array<std::uint8_t, 16>;

namespace detail {
constexpr std::uint8_t HexDigit(char c) {
  return static_cast<std::uint8_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}
constexpr std::uint8_t HexByte(const char* text) {
  return static_cast<std::uint8_t>(HexDigit(text[0]) << 4 | HexDigit(text[1]));
}
}  // namespace detail

// A GUID in its text form "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" laid out as
// stored: the first three groups little-endian, the last two as written.
constexpr Guid GuidFromText(const char (&text)[37]) {
  constexpr int kOrder[16] = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};
  Guid guid{};
  for (int i = 0; i < 16; ++i) guid[i] = detail::HexByte(text + kOrder[i]);
  return guid;
}

inline constexpr Guid kHeaderObject = GuidFromText("75B22630-668E-11CF-A6D9-00AA0062CE6C");
inline constexpr Guid kFilePropertiesObject = GuidFromText("8CABDCA1-A947-11CF-8EE4-00C00C205365");
inline constexpr Guid kStreamPropertiesObject = GuidFromText("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
inline constexpr Guid kContentDescriptionObject = GuidFromText("75B22633-668E-11CF-A6D9-00AA0062CE6C");
inline constexpr Guid kExtendedContentDescriptionObject =
    GuidFromText("D2D0A440-E307-11D2-97F0-00A0C95EA850");

// Header object: GUID, 64-bit size, 32-bit object count, two reserved bytes.
inline constexpr std::size_t kHeaderObjectCountOffset = 24;
inline constexpr std::size_t kHeaderObjectSize = 30;
// Every object: GUID and 64-bit size.
inline constexpr std::size_t kObjectHeaderSize = 24;
inline constexpr std::size_t kPlayDurationOffset = 64;  // File Properties: 100 ns units
inline constexpr std::size_t kPrerollOffset = 80;       // File Properties: milliseconds
inline constexpr std::size_t kMaxBitRateOffset = 100;   // File Properties
inline constexpr std::size_t kChannelsOffset = 80;      // Stream Properties (WAVEFORMATEX)
inline constexpr std::size_t kSampleRateOffset = 82;
inline constexpr std::size_t kAverageBytesPerSecondOffset = 86;
inline constexpr std::size_t kContentLengthsOffset = 24;   // Content Description: five lengths
inline constexpr std::size_t kDescriptorCountOffset = 24;  // Extended Content Description

inline constexpr std::uint16_t kUnicodeStringValue = 0;
inline constexpr std::uint16_t kBoolValue = 2;

}  // namespace orvalin::asf
