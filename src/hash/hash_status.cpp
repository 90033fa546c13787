/*
 * Maps a status code to its fixed text by indexing seven entries kept in enum order, with a
 * fallback for any larger code.
 */
#include "hash/hash_status.h"

#include <array>

namespace orvalin {

std::string_view HashErrorText(std::uint32_t code) {
  static constexpr std::array<std::string_view, 7> kTexts = {
      "No error",
      "Unknown hash type",
      "Hash context is null",
      "Invalid hash context",
      "Could not read file",
      "Could not open file",
      "Hash test failed",
  };
  return code < kTexts.size() ? kTexts[code] : std::string_view("Unknown error");
}

}  // namespace orvalin
