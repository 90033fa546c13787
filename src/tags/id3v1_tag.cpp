/*
 * Reads the ID3v1 tag in a file's last 128 bytes, then a Lyrics3 v2 block that ends right before
 * the tag, or at the file's end when there is no tag. Reset clears every field, so each Read
 * starts from nothing, and Lyrics3 fields override the texts the ID3v1 tag gave. TotalEndSize adds
 * the block, its trailer and the tag.
 */
#include "tags/id3v1_tag.h"

#include <optional>
#include <string_view>

#include "tags/tag_text.h"

namespace orvalin {
namespace {

constexpr std::size_t kTagSize = 128;
constexpr std::size_t kLyrics3TrailerSize = 15;  // six-digit size and "LYRICS200"
constexpr std::size_t kLyrics3FieldHeaderSize = 8;
constexpr std::string_view kLyrics3Begin = "LYRICSBEGIN";

std::string FixedText(std::string_view tag, std::size_t offset, std::size_t length) {
  return Windows1252ToUtf8(TrimControlRight(tag.substr(offset, length)));
}

// Only an all-digit string is a number; empty or any other character gives nullopt. At most six
// digits are passed, so "000123" gives 123 and nothing overflows.
std::optional<std::int32_t> DecimalNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::int32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

void TID3v1::Reset() { *this = TID3v1(); }

// For a 1000-byte Lyrics3 block and an ID3v1 tag: 1000 + 15 + 128 = 1143.
std::int64_t TID3v1::TotalEndSize() const {
  return (lyrics3_size_ > 0 ? lyrics3_size_ + static_cast<std::int64_t>(kLyrics3TrailerSize) : 0) +
         (exists_ ? static_cast<std::int64_t>(kTagSize) : 0);
}

bool TID3v1::Read(const std::string& path) {
  Reset();
  const auto source = FileByteSource::Open(path);
  return source != nullptr && Read(*source);
}

bool TID3v1::Read(ByteSource& source) {
  Reset();
  const std::uint64_t file_size = source.Size();
  if (file_size >= kTagSize) {
    const std::string tag = source.ReadString(file_size - kTagSize, kTagSize);
    if (tag.size() == kTagSize && tag.compare(0, 3, "TAG") == 0) {
      exists_ = true;
      // ID3v1.1 puts a zero (or space) at byte 125 and a nonzero track at 126, shortening the
      // comment from 30 to 28 bytes.
      const bool v11 = (tag[125] == '\0' && tag[126] != '\0') || (tag[125] == ' ' && tag[126] != ' ');
      version_ = v11 ? 2 : 1;
      title_ = FixedText(tag, 3, 30);
      artist_ = FixedText(tag, 33, 30);
      album_ = FixedText(tag, 63, 30);
      comment_ = FixedText(tag, 97, v11 ? 28 : 30);
      if (v11) track_ = static_cast<unsigned char>(tag[126]);
    }
  }
  // With a tag, a 10000-byte file has its trailer at 10000 - 143 = 9857; without one at 9985.
  const std::uint64_t end_offset = kLyrics3TrailerSize + (exists_ ? kTagSize : 0);
  if (file_size >= end_offset) ReadLyrics3(source, file_size - end_offset);
  // A missing tag or block is no failure; only a failed read is.
  return !source.Failed();
}

void TID3v1::ReadLyrics3(ByteSource& source, std::uint64_t trailer_offset) {
  const std::string trailer = source.ReadString(trailer_offset, kLyrics3TrailerSize);
  if (trailer.size() != kLyrics3TrailerSize || trailer.compare(6, 9, "LYRICS200") != 0) return;
  // The size counts the bytes from "LYRICSBEGIN" up to the trailer; non-digit sizes become 0.
  lyrics3_size_ = DecimalNumber(std::string_view(trailer).substr(0, 6)).value_or(0);
  if (lyrics3_size_ <= 0) return;
  // A block that cannot fit before the trailer or does not start with "LYRICSBEGIN" is dropped, so
  // TotalEndSize does not count it.
  if (static_cast<std::uint64_t>(lyrics3_size_) > trailer_offset ||
      source.ReadString(trailer_offset - lyrics3_size_, kLyrics3Begin.size()) != kLyrics3Begin) {
    lyrics3_size_ = 0;
    return;
  }
  lyrics3_present_ = true;
  // Each field moves the position by at least its header, so the walk ends
  // at the end of the file at the latest.
  std::uint64_t position = trailer_offset - lyrics3_size_ + kLyrics3Begin.size();
  for (;;) {
    // Each field header is a three-letter id and five decimal digits of length.
    const std::string header = source.ReadString(position, kLyrics3FieldHeaderSize);
    if (header.size() != kLyrics3FieldHeaderSize) return;
    const std::optional<std::int32_t> length = DecimalNumber(std::string_view(header).substr(3, 5));
    if (!length) return;
    position += kLyrics3FieldHeaderSize;
    // ReadString clamps a length running past the data, so only what exists is read.
    const std::string raw = source.ReadString(position, static_cast<std::size_t>(*length));
    position += static_cast<std::uint64_t>(*length);
    const std::string value = Windows1252ToUtf8(TrimControl(raw));
    const std::string_view id = std::string_view(header).substr(0, 3);
    if (id == "INF") {
      comment_ = value;
    } else if (id == "EAL") {
      album_ = value;
    } else if (id == "EAR") {
      artist_ = value;
    } else if (id == "ETT") {
      title_ = value;
    } else if (id != "IND" && id != "LYR" && id != "AUT" && id != "IMG") {
      return;
    }
  }
}

}  // namespace orvalin
