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

// The built-in texts, sorted by id; some numbers are unused, so a language file may have gaps.
std::span<const EnglishText> EnglishTexts();

}  // namespace orvalin
