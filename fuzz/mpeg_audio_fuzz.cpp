// Feeds arbitrary bytes to the MP3 reader: ID3v2 frames, ID3v1 and Lyrics3
// fields, the first-frame search and the VBR header.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tags/mpeg_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvalin::MemoryByteSource source(std::string_view(reinterpret_cast<const char*>(data), size));
  orvalin::TMPEGaudio mpeg;
  if (mpeg.Read(source) && mpeg.Valid()) {
    volatile std::size_t total =
        mpeg.ID3v1().Title().size() + mpeg.ID3v2().Title().size() + mpeg.ID3v2().Comment().size();
    (void)total;
  }
  (void)mpeg.Duration();
  return 0;
}
