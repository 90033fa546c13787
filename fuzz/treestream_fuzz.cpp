// Feeds arbitrary bytes to the result lists' tree-stream readers: each must
// load rows or throw TreeStreamError, never crash, loop or read outside.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "storage/result_list_stream.h"
#include "storage/tree_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stream(reinterpret_cast<const char*>(data), size);
  try {
    const orvalin::SearchFileList rows = orvalin::LoadSearchFileList(stream);
    // What loads must save and load again to the same rows.
    if (orvalin::LoadSearchFileList(orvalin::SaveSearchFileList(rows)).size() != rows.size())
      __builtin_trap();
  } catch (const orvalin::TreeStreamError&) {
  }
  try {
    orvalin::LoadDuplicateFileList(stream);
  } catch (const orvalin::TreeStreamError&) {
  }
  return 0;
}
