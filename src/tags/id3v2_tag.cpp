#include "tags/id3v2_tag.h"

#include <algorithm>
#include <string_view>

#include "tags/tag_text.h"
#include "text/utf16_text.h"

namespace orvalin {
namespace {

constexpr std::size_t kHeaderSize = 10;
constexpr std::size_t kMaxUtf16Units = 249;

constexpr std::array<std::string_view, kId3v2FrameCount> kFrameIds = {
    "TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM", "TCOM", "TENC",
    "TCOP", "TLAN", "WXXX", "TDRC", "TOPE", "TIT1", "TOAL", "TSIZ",
};
constexpr std::array<std::string_view, kId3v2FrameCount> kFrameIdsV22 = {
    "TT2", "TP1", "TAL", "TRK", "TYE", "TCO", "COM", "TCM", "TEN",
    "TCR", "TLA", "WXX", "TOR", "TOA", "TT1", "TOT", "TSI",
};

// Text encodings of ID3v2 frames.
constexpr unsigned char kUtf16 = 1;
constexpr unsigned char kUtf16BigEndian = 2;
constexpr unsigned char kUtf8 = 3;

// Tag header flags.
// An unsynchronised tag of 2.2 or 2.3 is undone in memory; this much of it at
// most, which leaves room for big cover pictures in front of the texts.
constexpr std::uint64_t kMaxUnsynchronisedTag = 16 << 20;
constexpr unsigned char kUnsynchronisedFlag = 0x80;
constexpr unsigned char kExtendedHeaderFlag = 0x40;
constexpr unsigned char kFooterFlag = 0x10;
// Frame flags of version 2.3 (second byte).
constexpr unsigned char kV23Compressed = 0x80;
constexpr unsigned char kV23Encrypted = 0x40;
constexpr unsigned char kV23Grouped = 0x20;
// Frame format flags of version 2.4 (second byte).
constexpr unsigned char kV24Grouped = 0x40;
constexpr unsigned char kV24Compressed = 0x08;
constexpr unsigned char kV24Encrypted = 0x04;
constexpr unsigned char kV24Unsynchronised = 0x02;
constexpr unsigned char kV24DataLength = 0x01;

unsigned char Byte(std::string_view bytes, std::size_t index) {
  return static_cast<unsigned char>(bytes[index]);
}

std::uint32_t BigEndian(std::string_view bytes, std::size_t offset, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = (value << 8) | Byte(bytes, offset + i);
  return value;
}

std::uint32_t Syncsafe(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 7) | (Byte(bytes, offset + i) & 0x7F);
  return value;
}

bool IsUtf16(unsigned char encoding) { return encoding == kUtf16 || encoding == kUtf16BigEndian; }

// Undoes unsynchronisation: every 0xFF 0x00 pair loses its zero.
std::string Resynchronise(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += bytes[i];
    if (Byte(bytes, i) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0') ++i;
  }
  return out;
}

std::string DecodeUtf16(std::string_view bytes, bool big_endian) {
  std::u16string units;
  const std::size_t count = std::min(bytes.size() / 2, kMaxUtf16Units);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char first = Byte(bytes, 2 * i);
    const unsigned char second = Byte(bytes, 2 * i + 1);
    if (i == 0 && ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF))) {
      big_endian = first == 0xFE;
      continue;
    }
    const char16_t unit =
        big_endian ? static_cast<char16_t>(first << 8 | second) : static_cast<char16_t>(second << 8 | first);
    if (unit == 0) break;
    units += unit;
  }
  return Utf16ToUtf8(TrimControl(std::u16string_view(units)));
}

// A frame text: its encoding byte, then the text.
std::string DecodeFrameText(std::string_view text) {
  if (text.empty()) return {};
  const unsigned char encoding = Byte(text, 0);
  const std::string_view body = text.substr(1);
  if (IsUtf16(encoding)) return DecodeUtf16(body, encoding == kUtf16BigEndian);
  if (encoding == kUtf8) return std::string(TrimControl(SanitizeUtf8(TrimControl(body))));
  return Windows1252ToUtf8(TrimControl(body));
}

// A "COMM" frame text: encoding, language, a short description ended by a
// terminator, then the comment itself.
std::string DecodeCommentText(std::string_view text) {
  if (text.empty()) return {};
  const unsigned char encoding = Byte(text, 0);
  const std::string_view rest = text.size() > 4 ? text.substr(4) : std::string_view();
  std::size_t skip = 0;
  if (IsUtf16(encoding)) {
    // Only whole code units can terminate: an odd offset would shift the text.
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
      if (rest[i] == '\0' && rest[i + 1] == '\0') {
        skip = i + 2;
        break;
      }
    }
  } else if (const std::size_t zero = rest.find('\0'); zero != std::string_view::npos) {
    skip = zero + 1;
  }
  std::string comment(1, static_cast<char>(encoding));
  comment.append(rest.substr(skip));
  return DecodeFrameText(comment);
}

std::string FirstNonEmpty(std::string first, std::string second) { return first.empty() ? second : first; }

}  // namespace

std::int64_t Id3v2TagSize(const std::string& header) {
  if (header.size() < kHeaderSize || header.compare(0, 3, "ID3") != 0) return 0;
  // Each size byte carries seven bits; stray high bits are kept, so a broken
  // size simply exceeds the file and is dropped by the caller.
  const std::int64_t size = (std::int64_t{Byte(header, 6)} << 21) + (std::int64_t{Byte(header, 7)} << 14) +
                            (std::int64_t{Byte(header, 8)} << 7) + Byte(header, 9);
  return size + ((Byte(header, 5) & kFooterFlag) ? 20 : 10);
}

void TID3v2::Reset() { *this = TID3v2(); }

bool TID3v2::Read(const std::string& path) {
  Reset();
  const auto source = FileByteSource::Open(path);
  return source != nullptr && Read(*source);
}

bool TID3v2::Read(ByteSource& source) {
  Reset();
  const std::string header = source.ReadString(0, kHeaderSize);
  if (header.size() < kHeaderSize) return false;
  std::copy_n(header.begin(), kHeaderSize, info_.header.begin());
  info_.file_size = source.Size();
  if (header.compare(0, 3, "ID3") != 0) return true;
  exists_ = true;
  version_ = Byte(header, 3);
  size_ = Id3v2TagSize(header);
  if (static_cast<std::uint64_t>(size_) > info_.file_size) size_ = 0;
  if (version_ < 2 || version_ > 4 || size_ == 0) return true;

  if (version_ < 4 && (info_.header[5] & kUnsynchronisedFlag)) {
    // Frame headers and sizes count the bytes as they were before the
    // writer inserted a zero after each 0xFF that needed one.
    const std::string tag =
        header + Resynchronise(source.ReadString(
                     kHeaderSize, std::min<std::uint64_t>(size_, kMaxUnsynchronisedTag) - kHeaderSize));
    MemoryByteSource plain(tag);
    ReadFrames(plain, tag.size());
  } else {
    ReadFrames(source, static_cast<std::uint64_t>(size_));
  }
  const auto text = [this](Id3v2Frame frame) {
    return DecodeFrameText(info_.frames[static_cast<int>(frame)]);
  };
  title_ = FirstNonEmpty(text(Id3v2Frame::kTitle), text(Id3v2Frame::kContentGroup));
  artist_ = FirstNonEmpty(text(Id3v2Frame::kArtist), text(Id3v2Frame::kOriginalArtist));
  album_ = FirstNonEmpty(text(Id3v2Frame::kAlbum), text(Id3v2Frame::kOriginalAlbum));
  comment_ = DecodeCommentText(info_.frames[static_cast<int>(Id3v2Frame::kComment)]);
  return true;
}

void TID3v2::ReadFrames(ByteSource& source, std::uint64_t limit) {
  const bool v22 = version_ == 2;
  const bool v24 = version_ == 4;
  const std::size_t frame_header_size = v22 ? 6 : 10;
  const std::size_t id_size = v22 ? 3 : 4;
  const auto& ids = v22 ? kFrameIdsV22 : kFrameIds;

  std::uint64_t position = kHeaderSize;
  if (!v22 && (info_.header[5] & kExtendedHeaderFlag)) {
    // The frames follow the extended header; its size counts itself in 2.4
    // but not in 2.3.
    const std::string size = source.ReadString(position, 4);
    if (size.size() < 4) return;
    position += v24 ? Syncsafe(size, 0) : std::uint64_t{BigEndian(size, 0, 4)} + 4;
  }

  while (position < limit && position < source.Size() && !source.Failed()) {
    const std::string header = source.ReadString(position, frame_header_size);
    if (header.size() < frame_header_size || header[0] < 'A' || header[0] > 'Z') return;
    std::uint32_t data_size;
    if (v22) {
      data_size = BigEndian(header, 3, 3);
    } else if (v24) {
      data_size = Syncsafe(header, 4);
    } else {
      data_size = BigEndian(header, 4, 4);
      if (static_cast<std::int32_t>(data_size) < 0) return;
    }
    const unsigned char flags = v22 ? 0 : Byte(header, 9);
    const std::uint64_t data_start = position + frame_header_size;
    position = data_start + data_size;

    // Bytes that some flags put in front of the frame's text: a group
    // identifier, and in 2.4 the data length.
    bool readable;
    std::uint32_t skip = 0;
    if (v24) {
      readable = !(flags & (kV24Compressed | kV24Encrypted));
      skip = ((flags & kV24Grouped) ? 1 : 0) + ((flags & kV24DataLength) ? 4 : 0);
    } else {
      readable = v22 || !(flags & (kV23Compressed | kV23Encrypted));
      skip = (flags & kV23Grouped) ? 1 : 0;
    }
    if (!readable || skip > data_size) continue;
    std::string data =
        source.ReadString(data_start + skip, std::min<std::size_t>(data_size - skip, kId3v2FrameTextSize));
    if (v24 && (flags & kV24Unsynchronised)) data = Resynchronise(data);
    data.resize(kId3v2FrameTextSize, '\0');
    if (Byte(data, 0) > kUtf8) continue;
    const std::string_view id = std::string_view(header).substr(0, id_size);
    for (std::size_t slot = 0; slot < ids.size(); ++slot) {
      if (ids[slot] == id) info_.frames[slot] = data;
    }
  }
}

}  // namespace orvalin
