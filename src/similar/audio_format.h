// The audio codecs a similar-music search names, and what each says about
// how the sound was stored. The decoder maps its own codec ids onto these;
// anything else it decodes is kOther. Plain functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvalin {

// Stored in the fingerprint cache: never renumber.
enum class AudioFormat : std::uint8_t {
  kOther = 0,
  kMp3 = 1,
  kVorbis = 2,
  kOpus = 3,
  kFlac = 4,
  kAac = 5,
  kPcm = 6,  // WAV, AIFF and other uncompressed samples
  kWma = 7,
  kWmaLossless = 8,
  kAlac = 9,
  kApe = 10,
  kWavPack = 11,
  kAc3 = 12,
  kMp2 = 13,
};

// "MP3", "Vorbis", "FLAC", ...; "other" for kOther and values outside the list.
std::string_view AudioFormatName(AudioFormat format);
std::optional<AudioFormat> AudioFormatFromNumber(std::uint8_t number);

// True for the formats that keep every sample as it was recorded.
bool IsLosslessAudioFormat(AudioFormat format);

}  // namespace orvalin
