// Builders of small media files for the tag reader tests: ID3v1 and Lyrics3
// tags, ID3v2 tags and frames, MPEG audio frames, ASF headers and Ogg pages.
// Each returns the bytes; the tests write them to files or read them from
// memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tags/asf_format.h"

namespace orvalin::testing {

// Writes the low bytes of value, lowest first, and drops higher bits. LittleEndian(0x1234, 4) is
// 34 12 00 00, and LittleEndian(0x10000, 2) is two zero bytes.
inline std::string LittleEndian(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// Same bytes as LittleEndian in the opposite order: BigEndian(1000, 4) is 00 00 03 E8.
inline std::string BigEndian(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// Four bytes of 7 bits each, most significant first, with every top bit clear as ID3v2 sizes need.
// 200 becomes 00 00 01 48, and bits above 28 are lost.
inline std::string Syncsafe(std::uint32_t value) {
  std::string out;
  for (int shift = 21; shift >= 0; shift -= 7) out += static_cast<char>((value >> shift) & 0x7F);
  return out;
}

// Cuts text to size or fills it out with fill: Padded("abc", 5) is abc plus two zero bytes, and
// Padded("abc", 2) is ab.
inline std::string Padded(std::string_view text, std::size_t size, char fill = '\0') {
  std::string out(text.substr(0, size));
  out.resize(size, fill);
  return out;
}

// Code units are written one by one, so surrogate pairs pass through unchanged and no terminator
// is added.
inline std::string Utf16Le(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) out += LittleEndian(unit, 2);
  return out;
}

inline std::string Utf16Be(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) out += BigEndian(unit, 2);
  return out;
}

// --- ID3v1 and Lyrics3 -----------------------------------------------------

struct Id3v1Fields {
  // Id3v1Tag pads or cuts each text field to its fixed width.
  std::string title, artist, album, year, comment;
  int track = -1;  // ID3v1.1 when 1..255
  int genre = 255;
};

// Always 128 bytes: TAG, three 30-byte fields, a 4-byte year, 30 bytes of comment and the genre
// byte. Any track of 0 or more takes the last two comment bytes for a zero and the track number.
inline std::string Id3v1Tag(const Id3v1Fields& fields) {
  std::string tag = "TAG" + Padded(fields.title, 30) + Padded(fields.artist, 30) + Padded(fields.album, 30) +
                    Padded(fields.year, 4);
  if (fields.track >= 0) {
    tag += Padded(fields.comment, 28) + std::string(1, '\0') + static_cast<char>(fields.track);
  } else {
    tag += Padded(fields.comment, 30);
  }
  return tag + static_cast<char>(fields.genre);
}

// Each field is its id, its value length as five decimal digits, and the value, so the value ab
// under id IND gives IND00002ab. The six-digit size counts everything from LYRICSBEGIN to the last
// value, and LYRICS200 ends the block.
inline std::string Lyrics3Block(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string block = "LYRICSBEGIN";
  for (const auto& [id, value] : fields) {
    std::string length = std::to_string(value.size());
    block += id + std::string(5 - length.size(), '0') + length + value;
  }
  std::string size = std::to_string(block.size());
  return block + std::string(6 - size.size(), '0') + size + "LYRICS200";
}

// --- ID3v2 -------------------------------------------------------------------

inline std::string Id3v2Frame(int version, std::string_view id, std::string_view data,
                              std::uint8_t flags2 = 0) {
  // Version 2 frames have only the 3-byte big-endian size after the id, with no flag bytes.
  if (version == 2) return std::string(id) + BigEndian(data.size(), 3) + std::string(data);
  // Version 4 stores the size syncsafe; version 3 stores it as a plain 4-byte number.
  const std::string size =
      version == 4 ? Syncsafe(static_cast<std::uint32_t>(data.size())) : BigEndian(data.size(), 4);
  // The first flag byte is always zero; flags2 fills the second.
  return std::string(id) + size + std::string(1, '\0') + static_cast<char>(flags2) + std::string(data);
}

// A text frame body: encoding byte, then the text.
inline std::string TextData(std::string_view text, std::uint8_t encoding = 0) {
  // Encoding 0 is ISO-8859-1, and no terminating zero is appended.
  return static_cast<char>(encoding) + std::string(text);
}

// A COMM frame body in ISO-8859-1: encoding, language, description, text.
inline std::string CommentData(std::string_view description, std::string_view text) {
  // The zero byte after the description separates it from the text; the language is fixed.
  return std::string(1, '\0') + "eng" + std::string(description) + std::string(1, '\0') + std::string(text);
}

inline std::string Id3v2Tag(int version, std::string_view frames, std::size_t padding = 0,
                            std::uint8_t flags = 0) {
  // The size excludes the 10-byte header and includes the padding. A version 3 tag with one TIT2
  // frame holding TextData("T") is 10 + 12 = 22 bytes.
  const std::size_t size = frames.size() + padding;
  return "ID3" + std::string(1, static_cast<char>(version)) + std::string(1, '\0') +
         static_cast<char>(flags) + Syncsafe(static_cast<std::uint32_t>(size)) + std::string(frames) +
         std::string(padding, '\0');
}

// --- MPEG audio ----------------------------------------------------------

// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo: frames of 417 bytes.
inline constexpr std::string_view kCbrHeader("\xFF\xFB\x90\x00", 4);
// 144 × 128000 / 44100 = 417.96, taken down to 417 because the header's padding bit is clear.
inline constexpr std::size_t kCbrFrameLength = 417;

// `audio_bytes` of audio made of 417-byte frames (the last one cut short).
inline std::string CbrAudio(std::size_t audio_bytes) {
  std::string audio;
  while (audio.size() < audio_bytes) audio += Padded(kCbrHeader, kCbrFrameLength);
  audio.resize(audio_bytes);
  return audio;
}

// --- ASF ---------------------------------------------------------------------

inline std::string AsfGuid(const asf::Guid& guid) { return std::string(guid.begin(), guid.end()); }

inline std::string AsfObject(const asf::Guid& guid, std::string_view body) {
  // The 8-byte size counts the 16-byte GUID and itself, hence 24 + body.
  return AsfGuid(guid) + LittleEndian(24 + body.size(), 8) + std::string(body);
}

// `play_duration` in 100 ns units, `preroll` in milliseconds.
inline std::string AsfFileProperties(std::uint32_t max_bit_rate, std::uint64_t play_duration = 0,
                                     std::uint64_t preroll = 0) {
  // The asf offsets count from the object's start, so 24 is taken off for the body, and the 4-byte
  // maximum bit rate is appended right at kMaxBitRateOffset.
  std::string body(asf::kMaxBitRateOffset - 24, '\0');
  body.replace(asf::kPlayDurationOffset - 24, 8, LittleEndian(play_duration, 8));
  body.replace(asf::kPrerollOffset - 24, 8, LittleEndian(preroll, 8));
  return AsfObject(asf::kFilePropertiesObject, body + LittleEndian(max_bit_rate, 4));
}

inline std::string AsfStreamProperties(int channels, std::uint32_t sample_rate,
                                       std::uint32_t bytes_per_second) {
  // Zero bytes run up to two bytes before kChannelsOffset, where a 2-byte format value precedes
  // the channel count. The sample rate and bytes per second follow, then six zero bytes.
  return AsfObject(asf::kStreamPropertiesObject, std::string(asf::kChannelsOffset - 2 - 24, '\0') +
                                                     LittleEndian(0x161, 2) + LittleEndian(channels, 2) +
                                                     LittleEndian(sample_rate, 4) +
                                                     LittleEndian(bytes_per_second, 4) + LittleEndian(0, 6));
}

// A string value as ASF writes it: UTF-16LE with a terminating zero unit.
inline std::string AsfString(std::u16string_view text) { return Utf16Le(text) + std::string(2, '\0'); }

inline std::string AsfContentDescription(std::u16string_view title, std::u16string_view author,
                                         std::u16string_view description) {
  // Five UTF-16LE strings with terminators. An empty one is written with length 0 and no
  // terminator, and the third and fifth slots are always empty.
  const std::string fields[5] = {title.empty() ? "" : AsfString(title),
                                 author.empty() ? "" : AsfString(author), "",
                                 description.empty() ? "" : AsfString(description), ""};
  std::string body;
  // All five 2-byte lengths come first, then the strings in the same order.
  for (const std::string& field : fields) body += LittleEndian(field.size(), 2);
  for (const std::string& field : fields) body += field;
  return AsfObject(asf::kContentDescriptionObject, body);
}

// One descriptor of an extended content description; type defaults to a Unicode string.
struct AsfDescriptor {
  std::u16string name;
  std::uint16_t type = asf::kUnicodeStringValue;
  std::string value;  // raw value bytes
};

inline std::string AsfExtendedContentDescription(const std::vector<AsfDescriptor>& descriptors) {
  // A 2-byte descriptor count comes first. Each descriptor then gives the name's byte length, the
  // name with its terminator, the type, and the value's length and bytes.
  std::string body = LittleEndian(descriptors.size(), 2);
  for (const AsfDescriptor& descriptor : descriptors) {
    const std::string name = AsfString(descriptor.name);
    body += LittleEndian(name.size(), 2) + name + LittleEndian(descriptor.type, 2) +
            LittleEndian(descriptor.value.size(), 2) + descriptor.value;
  }
  return AsfObject(asf::kExtendedContentDescriptionObject, body);
}

// A header object holding `objects` (each entry one or more whole objects),
// followed by a little audio data.
inline std::string AsfFile(const std::vector<std::string>& objects) {
  std::string body;
  for (const std::string& object : objects) body += object;
  std::size_t count = 0;
  // Counts the objects by walking the 8-byte little-endian size at offset 16 of each, since one
  // entry may hold several objects, as ValidAsfStream does.
  for (std::size_t at = 0; at + 24 <= body.size(); ++count) {
    std::size_t size = 0;
    for (int i = 7; i >= 0; --i) size = size << 8 | static_cast<unsigned char>(body[at + 16 + i]);
    at += size;
  }
  // The header size is its own 30 bytes plus the objects: GUID, size, 4-byte object count and two
  // fixed bytes. The 64 zero bytes follow outside the header.
  return AsfGuid(asf::kHeaderObject) + LittleEndian(30 + body.size(), 8) + LittleEndian(count, 4) +
         "\x01\x02" + body + std::string(64, '\0');
}

inline std::string ValidAsfStream() {
  // 2 channels, 44100 Hz and 16000 bytes per second, which is 128 kbit/s; the invalid-file test
  // changes only the channel count.
  return AsfFileProperties(128000) + AsfStreamProperties(2, 44100, 16000);
}

// --- Ogg ---------------------------------------------------------------------

// One page carrying `body`, laced as a single packet or a part of one.
// `continues`: the packet goes on past this page; `continued`: this page
// carries the rest of a packet begun earlier.
inline std::string OggPage(std::string_view body, std::int64_t granule, std::uint32_t sequence,
                           bool continued = false, bool continues = false) {
  std::string lacing;
  std::size_t left = body.size();
  // Body bytes are laced as 255s and a final smaller value, so a 3000-byte body gives eleven 255s
  // and 195, 12 lacing values. The count is one byte, so a page holds at most 255 lacing values.
  while (left >= 255) {
    lacing += static_cast<char>(255);
    left -= 255;
  }
  // Leaving out the final value makes the page end on 255, which marks the packet as going on. The
  // body must then be a multiple of 255 bytes, like the 255 × 255 part in the spanning test.
  if (!continues) lacing += static_cast<char>(left);
  // The header type is 1 for a continued packet, 2 for the stream's first page and 0 otherwise.
  // The serial is fixed, and the checksum field is left zero.
  std::string header = "OggS" + std::string(1, '\0') +
                       static_cast<char>(continued ? 1 : (sequence == 0 ? 2 : 0)) +
                       LittleEndian(static_cast<std::uint64_t>(granule), 8) + LittleEndian(0x1234, 4) +
                       LittleEndian(sequence, 4) + LittleEndian(0, 4) + static_cast<char>(lacing.size());
  return header + lacing + std::string(body);
}

inline std::string VorbisIdentification(int channels, std::uint32_t sample_rate,
                                        std::int32_t nominal = 128000) {
  // Packet type 1 and the name, version 0, one channel byte, the sample rate, a zero maximum, the
  // nominal rate, a zero minimum and two closing bytes: 30 bytes in all.
  return "\x01vorbis" + LittleEndian(0, 4) + static_cast<char>(channels) + LittleEndian(sample_rate, 4) +
         LittleEndian(0, 4) + LittleEndian(static_cast<std::uint32_t>(nominal), 4) + LittleEndian(0, 4) +
         "\xB8\x01";
}

inline std::string VorbisComment(std::string_view vendor, const std::vector<std::string>& fields) {
  // Packet type 3 and the name, then the vendor and the field count, each length a 4-byte
  // little-endian number; the final byte 1 is the framing bit.
  std::string packet =
      "\x03vorbis" + LittleEndian(vendor.size(), 4) + std::string(vendor) + LittleEndian(fields.size(), 4);
  // Each field is its 4-byte length followed by the raw KEY=value text.
  for (const std::string& field : fields) packet += LittleEndian(field.size(), 4) + field;
  return packet + "\x01";
}

// A stream of the three header pages, some audio and a last page whose
// granule position is `samples`.
inline std::string OggFile(const std::vector<std::string>& fields, std::int64_t samples = 441000,
                           int channels = 2, std::uint32_t sample_rate = 44100) {
  // Pages 0 to 3 are identification, comments, then two 3000-byte audio pages whose granules are
  // samples / 2 and samples. So the last page's granule is the sample count the reader uses for
  // the duration.
  return OggPage(VorbisIdentification(channels, sample_rate), 0, 0) +
         OggPage(VorbisComment("Xiph.Org libVorbis I 20200704", fields), 0, 1) +
         OggPage(std::string(3000, '\x55'), samples / 2, 2) + OggPage(std::string(3000, '\x55'), samples, 3);
}

}  // namespace orvalin::testing
