// Short recordings made in the test: a melody of a few seconds (a plucked
// tone with overtones, a note every 0.4 s) written through FFmpeg's own
// encoders and muxers in the container and codec asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalin::testing {

// Mono samples at `rate`: `silence` seconds of nothing, then the melody
// numbered `tune` (different tunes share instrument and tempo) for
// `seconds`, scaled by `gain`.
std::vector<float> Melody(int tune, int rate, double seconds, double silence = 0, double gain = 0.5);

struct Encoding {
  const char* container;  // a muxer name: "flac", "mp3", "ogg", "ipod" (M4A), "wav"
  const char* codec;      // an encoder name: "flac", "libmp3lame", "libvorbis", "aac", "pcm_s16le"
  int rate = 44100;
  int channels = 2;
  std::int64_t bitrate = 0;  // 0: the encoder's default
};

// True when this FFmpeg build has the encoder.
bool HasEncoder(const char* codec);

// Writes `samples` (mono, at encoding.rate) to `path`; the error when it fails.
std::string Encode(const std::vector<float>& samples, const Encoding& encoding, const std::string& path);

}  // namespace orvalin::testing
