/*
 * Reads an Ogg Vorbis file, possibly preceded by an ID3v2 tag. The first page's identification
 * packet gives channels, sample rate and nominal bit rate. The comment packet on the following
 * page fills nine field slots, and the last page's granule position gives the sample count. Read
 * builds title, artist, album and comment from those slots, falling back from ARTIST to PERFORMER
 * and from COMMENT to DESCRIPTION. Duration prefers the sample count and otherwise estimates from
 * the nominal bit rate; BitRate and Valid both build on Duration.
 */
#include "tags/ogg_vorbis.h"

#include <cmath>
#include <string_view>

#include "tags/id3v2_tag.h"
#include "tags/ogg_packet_reader.h"
#include "tags/tag_text.h"
#include "text/ascii_case.h"

namespace orvalin {
namespace {

constexpr std::size_t kIdentificationSize = 30;
constexpr std::size_t kMaxFieldBytes = 250;
constexpr std::string_view kIdentificationMark("\x01vorbis", 7);
constexpr std::string_view kCommentMark("\x03vorbis", 7);
// The last page is looked for among the file's last bytes, from its end back.
constexpr std::uint64_t kLastPageReach = 241 * 50 + 10;
// The "OggS" mark must start at least this many bytes before the end, so the granule bytes read
// after it are present.
constexpr std::uint64_t kLastPageMinTail = 10;
constexpr std::size_t kGranuleOffset = 6;

constexpr std::array<std::string_view, kVorbisFieldCount> kFieldKeys = {
    "TITLE", "ARTIST", "ALBUM", "TRACKNUMBER", "DATE", "GENRE", "COMMENT", "PERFORMER", "DESCRIPTION",
};

std::uint32_t Le32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  // Little-endian: bytes are shifted in from offset+3 down to offset, so the byte at offset ends
  // up lowest.
  for (std::size_t i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// A page header: 27 bytes and the segment table. Empty when no page is there.
std::string ReadPageHeader(ByteSource& source, std::uint64_t position) {
  std::string header = source.ReadString(position, kOggPageHeaderSize);
  if (header.size() < kOggPageHeaderSize || header.compare(0, 4, "OggS") != 0) return {};
  header += source.ReadString(position + kOggPageHeaderSize, static_cast<unsigned char>(header[26]));
  return header;
}

std::size_t SegmentCount(const std::string& page_header) {
  return static_cast<unsigned char>(page_header[26]);
}

const std::string& FirstNonEmpty(const std::string& first, const std::string& second) {
  return first.empty() ? second : first;
}

}  // namespace

void TOggVorbis::Reset() { *this = TOggVorbis(); }

bool TOggVorbis::Read(const std::string& path) {
  Reset();
  const auto source = FileByteSource::Open(path);
  return source != nullptr && Read(*source);
}

bool TOggVorbis::Read(ByteSource& source) {
  Reset();
  info_.file_size = source.Size();
  const std::int64_t id3v2_size = Id3v2TagSize(source.ReadString(0, 10));
  // A tag size larger than the file is treated as no tag, so the page search starts at 0.
  info_.id3v2_size = static_cast<std::uint64_t>(id3v2_size) > info_.file_size ? 0 : id3v2_size;

  info_.first_page_header = ReadPageHeader(source, info_.id3v2_size);
  if (info_.first_page_header.empty()) return false;
  // The identification packet is taken to begin right after the first page's segment table.
  const std::uint64_t identification_start =
      info_.id3v2_size + kOggPageHeaderSize + SegmentCount(info_.first_page_header);
  info_.identification = source.ReadString(identification_start, kIdentificationSize);
  if (info_.identification.size() < kIdentificationSize ||
      info_.identification.compare(0, kIdentificationMark.size(), kIdentificationMark) != 0) {
    info_.identification.clear();
    return false;
  }
  channels_ = static_cast<unsigned char>(info_.identification[11]);
  sample_rate_ = Le32(info_.identification, 12);
  // The field is in bit/s; the stored value is in kbit/s.
  nominal_bit_rate_ = static_cast<std::int32_t>(Le32(info_.identification, 20)) / 1000;

  // The comment page is taken to begin right after the 30-byte identification packet.
  ReadComments(source, identification_start + kIdentificationSize);
  ReadSampleCount(source);

  const auto& fields = info_.fields;
  const auto field = [&fields](VorbisField which) -> const std::string& {
    return fields[static_cast<std::size_t>(which)];
  };
  title_ = field(VorbisField::kTitle);
  artist_ = FirstNonEmpty(field(VorbisField::kArtist), field(VorbisField::kPerformer));
  album_ = field(VorbisField::kAlbum);
  comment_ = FirstNonEmpty(field(VorbisField::kComment), field(VorbisField::kDescription));
  return true;
}

void TOggVorbis::ReadComments(ByteSource& source, std::uint64_t page_start) {
  info_.second_page_header = ReadPageHeader(source, page_start);
  if (info_.second_page_header.empty()) return;
  // The packet may run on over further pages (a cover picture often makes it
  // do so); the reader follows it there.
  OggPacketReader packet(source, page_start);
  if (packet.Read(kCommentMark.size()) != kCommentMark) return;
  bool vendor_done = false;
  std::uint32_t count = 0;
  std::uint32_t handled = 0;
  for (;;) {
    const std::string length_bytes = packet.Read(4);
    if (length_bytes.size() < 4) return;
    const std::uint32_t length = Le32(length_bytes, 0);
    // Only the first 250 bytes of each string are read; the rest is skipped so that the next
    // length prefix lines up.
    const std::size_t kept = std::min<std::size_t>(length, kMaxFieldBytes);
    const std::string field = packet.Read(kept);
    StoreField(TrimControl(field));
    if (field.size() < kept || !packet.Skip(length - kept)) return;
    // The first string is the vendor string, followed by the comment count. handled counts only
    // the comments after it, so a count of 0 ends the loop after the vendor.
    if (!vendor_done) {
      vendor_done = true;
      const std::string count_bytes = packet.Read(4);
      if (count_bytes.size() < 4) return;
      count = Le32(count_bytes, 0);
    } else {
      ++handled;
    }
    if (handled >= count) return;
  }
}

void TOggVorbis::StoreField(std::string_view field) {
  const std::size_t equals = field.find('=');
  if (equals == std::string_view::npos) {
    // Only the first string without '=' is kept as the vendor.
    if (info_.vendor.empty()) info_.vendor = SanitizeUtf8(field);
    return;
  }
  const std::string key = AsciiUpper(field.substr(0, equals));
  // Every matching slot is assigned, so a later comment with the same key replaces an earlier one;
  // keys compare case-insensitively through AsciiUpper.
  for (std::size_t slot = 0; slot < kFieldKeys.size(); ++slot) {
    if (key == kFieldKeys[slot]) {
      // An invalid sequence ends the value; a character cut by the 250-byte
      // limit is dropped the same way.
      info_.fields[slot] = std::string(ValidUtf8Prefix(TrimControl(field.substr(equals + 1))));
    }
  }
}

void TOggVorbis::ReadSampleCount(ByteSource& source) {
  if (info_.file_size < kLastPageMinTail) return;
  const std::uint64_t last = info_.file_size - kLastPageMinTail;
  const std::uint64_t first =
      last > kLastPageReach - kLastPageMinTail ? last - (kLastPageReach - kLastPageMinTail) : 0;
  const std::string tail = source.ReadString(first, static_cast<std::size_t>(info_.file_size - first));
  const std::size_t offset = std::string_view(tail).rfind("OggS", static_cast<std::size_t>(last - first));
  if (offset != std::string_view::npos && offset + kGranuleOffset + 4 <= tail.size()) {
    // Only the low four bytes of the granule position are taken, read little-endian.
    info_.samples = static_cast<std::int32_t>(Le32(tail, offset + kGranuleOffset));
  }
}

double TOggVorbis::Duration() const {
  if (info_.samples > 0) return sample_rate_ == 0 ? 0 : static_cast<double>(info_.samples) / sample_rate_;
  if (nominal_bit_rate_ != 0 && channels_ != 0) {
    // Example: 1000000 bytes at a nominal 128 kbit/s with 2 channels give 1000000 / 128 / 2 / 125
    // * 2 = 62.5 s.
    return static_cast<double>(info_.file_size - info_.id3v2_size) / nominal_bit_rate_ / channels_ / 125 * 2;
  }
  return 0;
}

double TOggVorbis::BitRate() const {
  const double duration = Duration();
  if (!(duration > 0)) return 0;
  // Bytes per second divided by 125 gives kbit/s: 1000000 bytes over 62.5 s gives 128.
  return std::nearbyint(static_cast<double>(info_.file_size - info_.id3v2_size) / duration / 125);
}

bool TOggVorbis::Valid() const {
  // Duration() is 0 when neither the sample count nor the nominal rate is usable, which fails both
  // the duration test and the bit-rate test.
  return (channels_ == 1 || channels_ == 2 || channels_ == 6) && sample_rate_ >= 1 && Duration() > 0.1 &&
         BitRate() != 0;
}

}  // namespace orvalin
