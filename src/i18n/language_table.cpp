/*
 * Implements LanguageTable's lookups over an index that maps a case-folded id to the position of
 * its first line. Every change to the lines goes through Assign, which rebuilds the index, so
 * lookups only read.
 */
#include "i18n/language_table.h"

#include "i18n/english_texts.h"
#include "i18n/text_case.h"

namespace orvalin {

// Each entry becomes its decimal id, "=", then its text; id 12 with text Open gives "12=Open".
std::vector<std::string> EnglishLines() {
  std::vector<std::string> lines;
  lines.reserve(EnglishTexts().size());
  for (const EnglishText& entry : EnglishTexts()) {
    lines.push_back(std::to_string(entry.id) + "=" + std::string(entry.text));
  }
  return lines;
}

LanguageTable::LanguageTable() { Reset(); }

std::string LanguageTable::LookupText(int id) const { return LookupText(std::to_string(id)); }

std::string LanguageTable::LookupText(std::string_view id) const {
  const auto found = first_line_of_id_.find(FoldAsciiCase(id));
  if (found == first_line_of_id_.end()) return {};
  const std::string& line = lines_[found->second];
  // A '=' is always present here, because RebuildIndex indexes only lines that contain one. The
  // text after it may hold further '=' characters.
  return line.substr(line.find('=') + 1);
}

void LanguageTable::Reset() { Assign(EnglishLines()); }

void LanguageTable::Assign(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  RebuildIndex();
}

// Lines without '=' stay in lines_ but get no index entry, so they never match.
void LanguageTable::RebuildIndex() {
  first_line_of_id_.clear();
  for (std::size_t index = 0; index < lines_.size(); ++index) {
    const std::string& line = lines_[index];
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // emplace keeps an existing entry, so the first line of an id wins.
    first_line_of_id_.emplace(FoldAsciiCase(std::string_view(line).substr(0, equals)), index);
  }
}

}  // namespace orvalin
