/*
 * Lowercases the ASCII letters A to Z in a copy and passes every other byte through unchanged.
 */
#include "i18n/text_case.h"

namespace orvalin {

std::string FoldAsciiCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

}  // namespace orvalin
