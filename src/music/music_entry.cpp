/*
 * Turns a MusicReadResult into the bytes a memory entry keeps, and back. A skip is 'S' plus its
 * reason. A decoded result is 'M', a format byte, the duration, bitrate and sample rate as
 * little-endian int32, a channel byte, then the encoded fingerprint. Other statuses give an empty
 * string, and decoding gives none for bytes it cannot read.
 */
#include "music/music_entry.h"

#include <algorithm>

#include "similar/audio_fingerprint.h"

namespace orvalin {
namespace {

constexpr char kDecodedEntry = 'M';
constexpr char kSkippedEntry = 'S';
// Tag, format, duration, bitrate, sample rate, channels.
constexpr std::size_t kDecodedHeaderBytes = 1 + 1 + 4 + 4 + 4 + 1;

void AppendInt32(std::string& out, std::int32_t value) {
  // Little-endian: 128000 (0x0001F400) is stored as the bytes 00 F4 01 00, and a negative value
  // keeps its bit pattern.
  for (int i = 0; i < 4; ++i) out += static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
}

std::int32_t Int32At(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string EncodeMusicEntry(const MusicReadResult& result) {
  std::string bytes;
  if (result.status == MusicReadStatus::kSkipped) {
    bytes += kSkippedEntry;
    bytes += result.reason;
  } else if (result.status == MusicReadStatus::kDecoded) {
    const DecodedMusic& music = result.music;
    bytes += kDecodedEntry;
    bytes += static_cast<char>(music.format);
    AppendInt32(bytes, music.duration_ms);
    AppendInt32(bytes, music.bitrate);
    AppendInt32(bytes, music.sample_rate);
    // Channels are clamped to one byte, so 300 is stored as 255.
    bytes += static_cast<char>(std::clamp(music.channels, 0, 255));
    bytes += EncodeAudioFingerprint(music.fingerprint);
  }
  return bytes;
}

std::optional<MusicReadResult> DecodeMusicEntry(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  MusicReadResult result;
  if (bytes[0] == kSkippedEntry) {
    result.status = MusicReadStatus::kSkipped;
    result.reason = std::string(bytes.substr(1));
    return result;
  }
  // The bytes must be longer than the 15-byte header, so at least one fingerprint byte follows.
  // The offsets are 1 format, 2 duration, 6 bitrate, 10 rate and 14 channels.
  if (bytes[0] != kDecodedEntry || bytes.size() <= kDecodedHeaderBytes) return std::nullopt;
  const std::optional<AudioFormat> format = AudioFormatFromNumber(static_cast<std::uint8_t>(bytes[1]));
  std::optional<std::vector<std::uint32_t>> fingerprint =
      DecodeAudioFingerprint(bytes.substr(kDecodedHeaderBytes));
  if (!format || !fingerprint) return std::nullopt;
  result.status = MusicReadStatus::kDecoded;
  DecodedMusic& music = result.music;
  music.format = *format;
  music.duration_ms = Int32At(bytes, 2);
  music.bitrate = Int32At(bytes, 6);
  music.sample_rate = Int32At(bytes, 10);
  music.channels = static_cast<std::uint8_t>(bytes[14]);
  music.fingerprint = std::move(*fingerprint);
  return result;
}

}  // namespace orvalin
