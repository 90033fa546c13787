// Reads one file as music: FFmpeg's libraries tell whether its contents are
// audio (by probing the bytes, never by the name), decode the first two
// minutes of sound of its main audio stream (leading silence left out),
// and Chromaprint makes its fingerprint. A file that is no audio (a video
// included), and a damaged, truncated, silent or too short one, gives a
// reason instead; nothing is thrown.
//
// A hostile file cannot hang a read: the demuxer sees only this file (no
// other file or protocol is opened), and a read that runs past its time
// limit or its packet budget is abandoned as damaged.
//
// Any thread may read at once; each read uses one decoding thread (a search
// runs several reads side by side instead).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "similar/audio_format.h"

namespace orvalin {

struct DecodedMusic {
  AudioFormat format = AudioFormat::kOther;
  std::int32_t duration_ms = 0;  // of the whole stream, as the file states it
  std::int32_t bitrate = 0;      // bits per second of the audio stream; 0 unknown
  std::int32_t sample_rate = 0;
  std::int32_t channels = 0;
  std::vector<std::uint32_t> fingerprint;  // Chromaprint's raw items
  bool operator==(const DecodedMusic&) const = default;
};

enum class MusicReadStatus {
  kDecoded,
  kNotAudio,    // the contents are no audio (or a video)
  kSkipped,     // audio, but damaged, truncated, silent, too short or without a decoder
  kUnreadable,  // the file could not be opened or read
};

struct MusicReadResult {
  MusicReadStatus status = MusicReadStatus::kNotAudio;
  DecodedMusic music;  // with kDecoded
  std::string reason;  // with kSkipped and kUnreadable
};

// How much sound is fingerprinted, and the least that makes a fingerprint.
inline constexpr int kFingerprintedSeconds = 120;
inline constexpr int kShortestFingerprintedMs = 3000;

struct MusicReadLimits {
  std::chrono::milliseconds time = std::chrono::seconds(60);
  std::int64_t packets = 2'000'000;
};

MusicReadResult ReadMusic(const std::string& path, const MusicReadLimits& limits = {});

}  // namespace orvalin
