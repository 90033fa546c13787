/*
 * Walks the header object of an ASF file and fills FileData from the File Properties, Stream
 * Properties, Content Description and Extended Content Description objects in its object list.
 * Each value is read through a Cursor placed at a fixed offset from its object's start. A read the
 * file cannot satisfy marks only that cursor broken, and ReadHeader turns a broken cursor into
 * failure. Read then checks the stream facts against fixed ranges and, only for a valid file,
 * converts the four UTF-16 texts to trimmed UTF-8.
 */
#include "tags/wma_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "tags/asf_format.h"
#include "tags/tag_text.h"
#include "text/ascii_case.h"
#include "text/utf16_text.h"

namespace orvalin {
namespace {

// Strings longer than this many bytes keep only their first 250 units.
constexpr std::uint16_t kLongStringBytes = 501;
constexpr std::size_t kMaxStringUnits = 250;

// Reads forward from a position; a read that the data cannot satisfy marks the
// cursor broken, and every later read returns zeros.
class Cursor {
 public:
  Cursor(ByteSource& source, std::uint64_t position) : source_(source), position_(position) {}

  bool ok() const { return ok_; }
  void Skip(std::uint64_t count) { position_ += count; }

  // The returned string always has `count` bytes, zero-filled when the source gives fewer, so
  // callers can index it without checking. Once broken, the cursor no longer reads the source but
  // still advances its position.
  std::string Bytes(std::size_t count) {
    std::string bytes = ok_ ? source_.ReadString(position_, count) : std::string();
    if (bytes.size() < count) {
      ok_ = false;
      bytes.assign(count, '\0');
    }
    position_ += count;
    return bytes;
  }

  // Two little-endian halves, the low one first, so the 64-bit value is little-endian as a whole.
  std::uint64_t Le64() {
    const std::uint64_t low = Le(4);
    return std::uint64_t{Le(4)} << 32 | low;
  }

  // Builds the value from the last byte to the first, so bytes 34 12 give 0x1234; `count` is at
  // most 4.
  std::uint32_t Le(std::size_t count) {
    const std::string bytes = Bytes(count);
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
  }

  // An ASF string of `length` bytes: UTF-16 little-endian units, of which a
  // long string keeps its first 250.
  std::u16string String(std::uint16_t length) {
    // Length 600 keeps 250 units (500 bytes) and skips 100; length 7 keeps 3 units and skips the
    // odd byte. Lengths 500 and 501 also give 250 units, so the cap changes nothing at its
    // boundary.
    const std::size_t units = length > kLongStringBytes ? kMaxStringUnits : length / 2u;
    const std::string bytes = Bytes(units * 2);
    Skip(length - units * 2);
    std::u16string text(units, u'\0');
    for (std::size_t i = 0; i < units; ++i) {
      // The second byte of each pair is the high byte of the unit.
      text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i + 1]) << 8 |
                                      static_cast<unsigned char>(bytes[2 * i]));
    }
    return text;
  }

 private:
  ByteSource& source_;
  std::uint64_t position_;
  bool ok_ = true;
};

bool Is(const std::string& bytes, const asf::Guid& guid) {
  return bytes.size() == guid.size() && std::memcmp(bytes.data(), guid.data(), guid.size()) == 0;
}

// Names are matched after trimming and ASCII upper-casing, so " wm/Title" selects the title; the
// returned pointer refers into `data`.
std::u16string* ExtendedField(TWMAfile::FileData& data, const std::u16string& raw_name) {
  const std::string name = AsciiUpper(Utf16ToUtf8(TrimControl(std::u16string_view(raw_name))));
  if (name == "WM/TITLE") return &data.title;
  if (name == "WM/AUTHOR") return &data.artist;
  if (name == "WM/ALBUMTITLE") return &data.album;
  if (name == "WM/DESCRIPTION") return &data.comment;
  return nullptr;  // track, year and genre are not compared
}

void ReadContentDescription(Cursor& cursor, TWMAfile::FileData& data) {
  std::uint16_t lengths[5];
  // All five 16-bit lengths come before any of the strings.
  for (std::uint16_t& length : lengths) length = static_cast<std::uint16_t>(cursor.Le(2));
  // Title, author, copyright, description, rating.
  std::u16string* targets[5] = {&data.title, &data.artist, nullptr, &data.comment, nullptr};
  for (int i = 0; i < 5; ++i) {
    if (lengths[i] == 0) continue;
    std::u16string text = cursor.String(lengths[i]);
    if (targets[i] != nullptr) *targets[i] = std::move(text);
  }
}

void ReadExtendedContentDescription(Cursor& cursor, TWMAfile::FileData& data) {
  const std::uint32_t count = cursor.Le(2);
  // Stops at the first broken read rather than running through the whole claimed count, which can
  // be up to 65535.
  for (std::uint32_t i = 0; i < count && cursor.ok(); ++i) {
    const std::u16string name = cursor.String(static_cast<std::uint16_t>(cursor.Le(2)));
    const std::uint32_t type = cursor.Le(2);
    const auto length = static_cast<std::uint16_t>(cursor.Le(2));
    // Values of any other type are passed over by their length without being read.
    if (type != asf::kUnicodeStringValue) {
      cursor.Skip(length);
      continue;
    }
    std::u16string value = cursor.String(length);
    // A later descriptor with a matching name replaces the value an earlier one stored.
    if (std::u16string* field = ExtendedField(data, name)) *field = std::move(value);
  }
}

std::string TrimmedUtf8(const std::u16string& text) {
  return Utf16ToUtf8(TrimControl(std::u16string_view(text)));
}

}  // namespace

void TWMAfile::Reset() { *this = TWMAfile(); }

bool TWMAfile::Read(const std::string& path) {
  Reset();
  const auto source = FileByteSource::Open(path);
  return source != nullptr && Read(*source);
}

bool TWMAfile::Read(ByteSource& source) {
  Reset();
  data_.file_size = source.Size();
  // A failure reported by the source discards everything read so far, just as a header that breaks
  // off does.
  if (!ReadHeader(source) || source.Failed()) {
    data_ = TWMAfile::FileData();
    return false;
  }
  // A file that is not ASF leaves every field zero and fails the max_bit_rate test. Stereo at
  // 44100 Hz with 16000 bytes per second and any nonzero max bit rate up to 319999 passes.
  valid_ = data_.max_bit_rate >= 1 && data_.max_bit_rate <= 319999 &&
           (data_.channels == 1 || data_.channels == 2) && data_.sample_rate >= 8000 &&
           data_.sample_rate <= 96000 && data_.average_bytes_per_second >= 1 &&
           data_.average_bytes_per_second <= 39999;
  if (valid_) {
    title_ = TrimmedUtf8(data_.title);
    artist_ = TrimmedUtf8(data_.artist);
    album_ = TrimmedUtf8(data_.album);
    comment_ = TrimmedUtf8(data_.comment);
  }
  // True even when the file is not valid; only a failed header read gives false.
  return true;
}

double TWMAfile::Duration() const {
  if (!valid_) return 0;
  // A play duration of 32,000,000 (3.2 s) with a preroll of 3000 ms gives 0.2 s. A preroll longer
  // than the play duration gives 0.
  const double seconds =
      static_cast<double>(data_.play_duration) / 1e7 - static_cast<double>(data_.preroll) / 1e3;
  return seconds > 0 ? seconds : 0;
}

double TWMAfile::BitRate() const {
  // 16000 bytes per second gives 16000 * 8 / 1000 = 128 kbit/s.
  return valid_ ? static_cast<double>(data_.average_bytes_per_second) * 8 / 1000 : 0;
}

bool TWMAfile::ReadHeader(ByteSource& source) {
  // Not an ASF file: nothing more is read, and Read reports success with every value zero.
  if (!Is(source.ReadString(0, 16), asf::kHeaderObject)) return true;
  Cursor header(source, asf::kHeaderObjectCountOffset);
  const std::uint32_t object_count = header.Le(4);
  if (!header.ok()) return false;

  // Every object moves the walk on by at least its own header, so the walk
  // ends at the end of the file however many objects the header claims.
  std::uint64_t start = asf::kHeaderObjectSize;
  for (std::uint32_t i = 0; i < object_count; ++i) {
    Cursor object(source, start);
    const std::string guid = object.Bytes(16);
    // Only the low 32 bits of the size are used to step to the next object.
    const std::uint32_t size = object.Le(4);  // low half of the 64-bit size
    // A size below one object header would stall the walk or step it back, so the walk stops there
    // and keeps what was read so far.
    if (!object.ok() || size < asf::kObjectHeaderSize) break;
    if (Is(guid, asf::kFilePropertiesObject)) {
      Cursor field(source, start + asf::kMaxBitRateOffset);
      data_.max_bit_rate = field.Le(4);
      if (!field.ok()) return false;
      Cursor times(source, start + asf::kPlayDurationOffset);
      data_.play_duration = times.Le64();
      // The 8 accounts for the bytes Le64 just consumed, so the cursor lands on the preroll.
      times.Skip(asf::kPrerollOffset - asf::kPlayDurationOffset - 8);
      data_.preroll = times.Le64();
      if (!times.ok()) return false;
    } else if (Is(guid, asf::kStreamPropertiesObject)) {
      Cursor field(source, start + asf::kChannelsOffset);
      // Channels, sample rate and average bytes per second lie back to back, so one cursor reads
      // them in turn.
      data_.channels = static_cast<std::uint16_t>(field.Le(2));
      data_.sample_rate = field.Le(4);
      data_.average_bytes_per_second = field.Le(4);
      if (!field.ok()) return false;
    } else if (Is(guid, asf::kContentDescriptionObject)) {
      Cursor fields(source, start + asf::kContentLengthsOffset);
      ReadContentDescription(fields, data_);
      if (!fields.ok()) return false;
    } else if (Is(guid, asf::kExtendedContentDescriptionObject)) {
      Cursor fields(source, start + asf::kDescriptorCountOffset);
      ReadExtendedContentDescription(fields, data_);
      if (!fields.ok()) return false;
    }
    start += size;
  }
  return true;
}

}  // namespace orvalin
