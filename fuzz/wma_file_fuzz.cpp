// Feeds arbitrary bytes to the WMA reader: the ASF header object walk, the
// description objects and their strings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tags/wma_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvalin::MemoryByteSource source(std::string_view(reinterpret_cast<const char*>(data), size));
  orvalin::TWMAfile wma;
  if (wma.Read(source) && wma.Valid()) {
    volatile std::size_t total =
        wma.Title().size() + wma.Artist().size() + wma.Album().size() + wma.Comment().size();
    (void)total;
  }
  return 0;
}
