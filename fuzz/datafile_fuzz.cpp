// Feeds arbitrary bytes to TDataFile as a whole file: every read, write and
// delete must either work or throw DataFileError, never crash, hang or read
// outside the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/data_file.h"
#include "storage/string_list_text.h"

namespace {

void Exercise(orvalin::TDataFile& file) {
  for (const auto& record : file.ListRecords()) file.ReadBody(record);
  file.ReadString("fMain", "Theme", "Dream");
  file.ReadWideString("fMain", "LangStr", "");
  file.ReadInteger("fMain", "cbContentsType", 1);
  file.ReadFloat("fMain", "Date1", 0);
  file.ReadBool("fMain", "Maximized", false);
  std::vector<std::string> list;
  file.ReadStrings("fMain", "MRU_WSL", list);
  char small[3];
  file.ReadBuffer("fMain", "$test", small, sizeof small);
  file.WriteInteger("FMAIN", "THEME", 7);
  file.DeleteRecord("fMain", "LangStr");
  file.WriteStrings("fPaths", "Paths", {"/a", "b"});
  file.ReadStrings("fPaths", "Paths", list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    orvalin::TDataFile file(std::make_unique<orvalin::MemoryStorage>(bytes));
    Exercise(file);
  } catch (const orvalin::DataFileError&) {
  }
  // The text decoder sees raw bodies too.
  orvalin::DecodeStringList(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
