// What the preview tells about an audio file: its tags (title, artist, album)
// and stream facts (duration, bit rate, sample rate, channels), read by our
// own MP3, Ogg Vorbis and WMA readers. The format comes from the first bytes,
// else from the extension. Never throws; a damaged or unknown file gives
// kNone. Keeps no state, so any thread may call it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tags/byte_source.h"

namespace orvalin {

enum class AudioFormat { kNone, kMp3, kOggVorbis, kWma };

struct AudioFacts {
  AudioFormat format = AudioFormat::kNone;
  std::string title, artist, album;  // UTF-8
  double duration = 0;               // seconds
  int bit_rate = 0;                  // kbit/s, rounded
  int sample_rate = 0;               // Hz
  int channels = 0;
};

// The format the first bytes show (an ID3v2 tag, an Ogg page, an ASF header,
// an MPEG frame), else the one the extension (".mp3", ".ogg", ".wma", any
// case) names.
AudioFormat DetectAudioFormat(const std::string& path, ByteSource& source);
AudioFacts ReadAudioFacts(ByteSource& source, AudioFormat format);
AudioFacts ReadAudioFacts(const std::string& path);

// The preview's lines: each fact the file has, in the order below, with its
// value as shown ("3:07", "1:02:03", "128 kbit/s", "44100 Hz", "2").
enum class AudioFactLabel { kFormat, kTitle, kArtist, kAlbum, kDuration, kBitRate, kSampleRate, kChannels };
inline constexpr std::size_t kAudioFactLabelCount = 8;
struct AudioFactLine {
  AudioFactLabel label;
  std::string value;
  bool operator==(const AudioFactLine&) const = default;
};
std::vector<AudioFactLine> AudioFactLines(const AudioFacts& facts);

// Minutes and seconds ("0:05", "3:07"), with hours when there are any ("1:02:03").
std::string AudioDurationText(double seconds);

}  // namespace orvalin
