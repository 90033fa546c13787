// Feeds arbitrary bytes to the Ogg Vorbis reader: pages, the identification
// and comment headers (across pages) and the last-page search.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tags/ogg_vorbis.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvalin::MemoryByteSource source(std::string_view(reinterpret_cast<const char*>(data), size));
  orvalin::TOggVorbis ogg;
  if (ogg.Read(source) && ogg.Valid()) {
    volatile std::size_t total =
        ogg.Title().size() + ogg.Artist().size() + ogg.Album().size() + ogg.Comment().size();
    (void)total;
  }
  return 0;
}
