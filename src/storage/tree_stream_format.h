// Layout of a tree stream, the body in which a result list saves its rows.
//
//   signature  12 bytes: UTF-16LE U+2045 "V" "T" <version> " " U+2046
//   row count  u32
//   rows       one node chunk per top-level row
//
// A chunk is a header (u32 type, u32 size of what follows) and its content.
// A node chunk holds a base chunk (17 bytes, then any child node chunks), a
// user chunk (the row's node record), an optional caption chunk (column 0 as
// UTF-16LE) and our 64-bit size chunk. Readers skip chunks they do not know.
// All integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvalin::tree_stream_format {

inline constexpr std::size_t kSignatureSize = 12;
// Bytes 6 and 7 carry the version (a UTF-16 character); the rest never changes.
inline constexpr std::string_view kSignature{"\x45\x20\x56\x00\x54\x00\x02\x00\x20\x00\x46\x20",
                                             kSignatureSize};
inline constexpr std::size_t kVersionOffset = 6;
inline constexpr std::uint16_t kVersion = 2;

inline constexpr std::size_t kChunkHeaderSize = 8;
inline constexpr std::uint32_t kNodeChunk = 1;
inline constexpr std::uint32_t kBaseChunk = 2;
inline constexpr std::uint32_t kCaptionChunk = 3;
inline constexpr std::uint32_t kUserChunk = 4;
// Not used by the list view's format, so its readers skip it: the file size in
// full, since the node records keep only its low 32 bits.
inline constexpr std::uint32_t kFileSize64Chunk = 0x4F52'5653;  // "SVRO"
inline constexpr std::size_t kFileSize64ChunkSize = 8;

// Base chunk fields, by offset within its content.
inline constexpr std::size_t kBaseChildCountOffset = 0;   // u32
inline constexpr std::size_t kBaseRowHeightOffset = 4;    // u32, pixels
inline constexpr std::size_t kBaseStatesOffset = 8;       // u16
inline constexpr std::size_t kBaseAlignmentOffset = 10;   // u8
inline constexpr std::size_t kBaseCheckStateOffset = 11;  // u8
inline constexpr std::size_t kBaseCheckTypeOffset = 12;   // u8
inline constexpr std::size_t kBaseReservedOffset = 13;    // u32, 0
inline constexpr std::size_t kBaseChunkSize = 17;

// Values we write for a flat, visible, initialised row with a check box.
inline constexpr std::uint32_t kRowHeight = 18;
inline constexpr std::uint16_t kStatesInitializedVisible = 0x0081;
inline constexpr std::uint16_t kTransientStates = 0x2216;  // never stored
inline constexpr std::uint8_t kCheckTypeCheckBox = 2;
inline constexpr std::uint8_t kUnchecked = 0;
inline constexpr std::uint8_t kChecked = 2;
// 2 and its pressed form 3 mark a row.
constexpr bool IsCheckedState(std::uint8_t state) { return state == 2 || state == 3; }

inline constexpr std::string_view kErrorNotEnoughData =
    "Unable to load tree structure, not enough data available.";
inline constexpr std::string_view kErrorWrongFormat = "Unable to load tree structure, the format is wrong.";
inline constexpr std::string_view kErrorUnknownVersion =
    "Unable to load tree structure, the version is unknown.";

}  // namespace orvalin::tree_stream_format
