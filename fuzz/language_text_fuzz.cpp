// Translated texts are user data: any lines must load, look up and format
// without crashing or reading outside a buffer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/language_table.h"
#include "i18n/text_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splits at each newline; the <= makes empty input one empty line and input ending in a newline
  // end with an empty line.
  while (start <= input.size()) {
    const std::size_t end = input.find('\n', start);
    lines.emplace_back(
        input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  orvalin::LanguageTable table;
  table.Assign(lines);
  // Fixed ids, looked up and each text formatted with three arguments, positive and negative.
  for (int id : {0, 27, 159, 163, 246}) {
    const std::string text = table.LookupText(id);
    orvalin::FormatText(text, {1, -2, 3});
  }
  for (const std::string& line : lines) {
    table.LookupText(line);
    orvalin::FormatText(line, {});
    // The largest and smallest 64-bit integers, as arguments to every line.
    orvalin::FormatText(line, {9'223'372'036'854'775'807LL, -9'223'372'036'854'775'807LL - 1});
  }
  return 0;
}
