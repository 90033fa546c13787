// Feeds arbitrary bytes to the WMA reader: the ASF header object walk, the
// file and stream properties, the description objects and their strings; and
// to the preview's audio facts, which pick a reader by the first bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tags/audio_facts.h"
#include "tags/wma_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvalin::MemoryByteSource source(std::string_view(reinterpret_cast<const char*>(data), size));
  orvalin::TWMAfile wma;
  if (wma.Read(source) && wma.Valid()) {
    volatile std::size_t total =
        wma.Title().size() + wma.Artist().size() + wma.Album().size() + wma.Comment().size();
    volatile double facts = wma.Duration() + wma.BitRate();
    (void)total;
    (void)facts;
  }
  const orvalin::AudioFacts facts = orvalin::ReadAudioFacts(source, orvalin::DetectAudioFormat("", source));
  volatile std::size_t lines = orvalin::AudioFactLines(facts).size();
  (void)lines;
  return 0;
}
