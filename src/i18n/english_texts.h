// The built-in English user-interface texts, one per id in ascending order.
// They are the defaults of every LanguageTable and the "English" column of the
// language editor. Immutable; safe to read from any thread.
#pragma once

#include <span>
#include <string_view>

namespace orvalin {

struct EnglishText {
  int id;
  std::string_view text;
};

// All 249 built-in texts (ids 0 to 287, some numbers unused), sorted by id.
std::span<const EnglishText> EnglishTexts();

}  // namespace orvalin
