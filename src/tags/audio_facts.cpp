/*
 * Picks the audio format of a file, runs the matching tag reader over a ByteSource and copies its
 * tags and stream facts into AudioFacts, which AudioFactLines then turns into labelled preview
 * lines. Detection trusts content first (an Ogg page or the ASF header object's GUID), then the
 * extension, then an ID3v2 tag or MPEG frame sync. Reading by path opens one FileByteSource and
 * passes it to both detection and reading. A reader that fails leaves the facts at their defaults
 * with format kNone, and kNone yields no lines.
 */
#include "tags/audio_facts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "tags/asf_format.h"
#include "tags/mpeg_audio.h"
#include "tags/ogg_vorbis.h"
#include "tags/wma_file.h"
#include "text/ascii_case.h"

namespace orvalin {
namespace {

AudioFormat FormatOfExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // A dot followed later by '/' belongs to a directory name, so "dir.mp3/track" has no extension.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return AudioFormat::kNone;
  // substr(dot) keeps the dot, hence the comparisons with ".MP3" and the others.
  const std::string extension = AsciiUpper(std::string_view(path).substr(dot));
  if (extension == ".MP3") return AudioFormat::kMp3;
  if (extension == ".OGG") return AudioFormat::kOggVorbis;
  if (extension == ".WMA") return AudioFormat::kWma;
  return AudioFormat::kNone;
}

// A value a hostile header may make huge or not a number, as a whole number the lines can show.
int Rounded(double value) {
  // The negated test also rejects NaN; 127.6 becomes 128, and 0, negative or above 1e9 become 0.
  if (!(value > 0) || value > 1e9) return 0;
  return static_cast<int>(std::lround(value));
}

const char* FormatName(AudioFormat format) {
  switch (format) {
    case AudioFormat::kMp3:
      return "MP3";
    case AudioFormat::kOggVorbis:
      return "Ogg Vorbis";
    case AudioFormat::kWma:
      return "WMA";
    case AudioFormat::kNone:
      break;
  }
  // Only kNone reaches this; AudioFactLines never asks for its name.
  return "";
}

}  // namespace

AudioFormat DetectAudioFormat(const std::string& path, ByteSource& source) {
  // Fewer than 16 bytes come back for a short file, so the GUID test below requires all 16.
  const std::string head = source.ReadString(0, 16);
  if (head.starts_with("OggS")) return AudioFormat::kOggVorbis;
  if (head.size() == 16 &&
      std::equal(asf::kHeaderObject.begin(), asf::kHeaderObject.end(), head.begin(),
                 [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
    return AudioFormat::kWma;
  // The extension outranks the ID3 and sync checks: "song.wma" starting with "ID3" is read as WMA.
  const AudioFormat by_extension = FormatOfExtension(path);
  if (by_extension != AudioFormat::kNone) return by_extension;
  // An ID3v2 tag or an MPEG frame sync; the reader then proves the audio.
  if (head.starts_with("ID3") ||
      (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xFF && (head[1] & 0xE0) == 0xE0))
    return AudioFormat::kMp3;
  return AudioFormat::kNone;
}

AudioFacts ReadAudioFacts(ByteSource& source, AudioFormat format) {
  AudioFacts facts;
  switch (format) {
    case AudioFormat::kMp3: {
      TMPEGaudio mpeg;
      // Returning here keeps format kNone, so a damaged file shows no lines.
      if (!mpeg.Read(source) || !mpeg.Valid()) return facts;
      const TID3v2& v2 = mpeg.ID3v2();
      const TID3v1& v1 = mpeg.ID3v1();
      // The fuller ID3v2 text wins; ID3v1 fills what it lacks.
      facts.title = !v2.Title().empty() ? v2.Title() : v1.Title();
      facts.artist = !v2.Artist().empty() ? v2.Artist() : v1.Artist();
      facts.album = !v2.Album().empty() ? v2.Album() : v1.Album();
      facts.duration = mpeg.Duration();
      facts.bit_rate = Rounded(mpeg.BitRate());
      facts.sample_rate = mpeg.FirstFrame().SampleRate();
      // Channel mode 3 counts as one channel; every other mode as two.
      facts.channels = mpeg.FirstFrame().channel_mode == 3 ? 1 : 2;
      break;
    }
    case AudioFormat::kOggVorbis: {
      TOggVorbis ogg;
      if (!ogg.Read(source) || !ogg.Valid()) return facts;
      facts.title = ogg.Title();
      facts.artist = ogg.Artist();
      facts.album = ogg.Album();
      facts.duration = ogg.Duration();
      facts.bit_rate = Rounded(ogg.BitRate());
      facts.sample_rate = Rounded(ogg.SampleRate());
      facts.channels = ogg.Channels();
      break;
    }
    case AudioFormat::kWma: {
      TWMAfile wma;
      if (!wma.Read(source) || !wma.Valid()) return facts;
      facts.title = wma.Title();
      facts.artist = wma.Artist();
      facts.album = wma.Album();
      facts.duration = wma.Duration();
      facts.bit_rate = Rounded(wma.BitRate());
      facts.sample_rate = Rounded(wma.Data().sample_rate);
      facts.channels = wma.Data().channels;
      break;
    }
    case AudioFormat::kNone:
      return facts;
  }
  // A negative, NaN or implausibly long duration becomes 0; format is set only once a reader
  // succeeded.
  if (!(facts.duration >= 0) || facts.duration > 1e9) facts.duration = 0;
  facts.format = format;
  return facts;
}

AudioFacts ReadAudioFacts(const std::string& path) {
  const std::unique_ptr<FileByteSource> source = FileByteSource::Open(path);
  if (!source) return {};
  // Detection's 16-byte read at offset 0 has already filled the source's window, so the reader's
  // first header reads are served from it.
  return ReadAudioFacts(*source, DetectAudioFormat(path, *source));
}

std::vector<AudioFactLine> AudioFactLines(const AudioFacts& facts) {
  std::vector<AudioFactLine> lines;
  if (facts.format == AudioFormat::kNone) return lines;
  lines.push_back({AudioFactLabel::kFormat, FormatName(facts.format)});
  if (!facts.title.empty()) lines.push_back({AudioFactLabel::kTitle, facts.title});
  if (!facts.artist.empty()) lines.push_back({AudioFactLabel::kArtist, facts.artist});
  if (!facts.album.empty()) lines.push_back({AudioFactLabel::kAlbum, facts.album});
  // Zero or empty facts are left out, so the lines follow the label order but may skip any of
  // them.
  if (facts.duration > 0) lines.push_back({AudioFactLabel::kDuration, AudioDurationText(facts.duration)});
  if (facts.bit_rate > 0)
    lines.push_back({AudioFactLabel::kBitRate, std::to_string(facts.bit_rate) + " kbit/s"});
  if (facts.sample_rate > 0)
    lines.push_back({AudioFactLabel::kSampleRate, std::to_string(facts.sample_rate) + " Hz"});
  if (facts.channels > 0) lines.push_back({AudioFactLabel::kChannels, std::to_string(facts.channels)});
  return lines;
}

std::string AudioDurationText(double seconds) {
  // Rounds to whole seconds, and anything non-positive or huge becomes 0: 187.4 gives 187, shown
  // as "3:07"; 3723 gives "1:02:03".
  const long long total = seconds > 0 && seconds < 1e12 ? std::llround(seconds) : 0;
  char text[48];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  }
  return text;
}

}  // namespace orvalin
