// Linked to orvalin_core alone: if any core area needed Qt, this program would
// not link, or a Qt library would be loaded into it. Uses one function of each
// area so that every area's library is pulled into the link.
#include <fstream>
#include <iostream>
#include <string>

#include "hash/hash_algorithm.h"
#include "i18n/language_table.h"
#include "languages/language_menu.h"
#include "platform/date_time.h"
#include "results/copy_naming.h"
#include "search/search_run.h"
#include "storage/string_list_text.h"
#include "tags/media_tags.h"
#include "text/ascii_case.h"
#include "tools/batch_rename_name.h"

int main() {
  using namespace orvalin;
  SearchRun run(SearchCriteria{});
  run.Start();
  run.Wait();
  const bool used_every_area =
      run.Finished() && AsciiUpper("crc") == "CRC" && HashAlgorithmName(HashAlgorithm::kMd5) == "MD5" &&
      !LanguageTable().LookupText(TextId::kSearchStartedLine).empty() &&
      ListLanguages("/nonexistent").size() == 1 && DaysFromCivil(1899, 12, 30) == 0 &&
      !CopyCandidateName("a", 2).empty() && DecodeStringList(EncodeStringList({"x"})).size() == 1 &&
      !MediaTagLabel(0).empty() && static_cast<int>(RenameCaseRuleOf(0)) == 0;
  if (!used_every_area) {
    std::cerr << "a core function gave an unexpected result\n";
    return 1;
  }
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("libQt") != std::string::npos) {
      std::cerr << "Qt is loaded into a core-only program: " << line << '\n';
      return 1;
    }
  }
  return 0;
}
