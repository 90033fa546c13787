// LanguageTable: the numbered user-interface texts every window shows.
//
// The table is an ordered list of lines "id=text" (UTF-8). It starts as the
// built-in English texts (english_texts.h); loading a language file replaces
// the lines with the file's, in the file's order. A lookup returns the text of
// the first line whose id matches, compared without regard to letter case, or
// the empty text when no line has that id; it never fails.
//
// Not synchronised: the owner (the main window) changes it on the UI thread.
// Const lookups may run on any thread while nobody changes the table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "i18n/text_id.h"

namespace orvalin {

class LanguageTable {
 public:
  // Holds the built-in English texts.
  LanguageTable();

  // The text of `id`, or "" when the table has no such line.
  std::string LookupText(TextId id) const { return LookupText(TextNumber(id)); }
  // Same, for an id number read from a file (decimal).
  std::string LookupText(int id) const;
  // Same, for an id given as text; ids are compared without regard to case.
  std::string LookupText(std::string_view id) const;

  // Back to the built-in English texts.
  void Reset();
  // Replaces every line. A line is "id=text": the id is everything before the
  // first "=", the text everything after it (it may hold "=" itself). Lines
  // without "=" are kept but never match.
  void Assign(std::vector<std::string> lines);
  // No lines: every lookup gives "".
  void Clear() { Assign({}); }

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  void RebuildIndex();

  std::vector<std::string> lines_;
  // Case-folded id -> index of its first line. Built when the lines change so
  // lookups stay read-only and fast.
  std::unordered_map<std::string, std::size_t> first_line_of_id_;
};

// The "id=text" lines of the built-in English texts, in id order.
std::vector<std::string> EnglishLines();

}  // namespace orvalin
