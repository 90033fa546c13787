/*
 * Only bytes a-z change, so UTF-8 multi-byte bytes, all 0x80 or above, stay as they are.
 */
#include "text/ascii_case.h"

namespace orvalin {

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace orvalin
