// Letter case of UTF-8 text by the rules of the user's locale (LANG, LC_ALL,
// LC_CTYPE), as the batch renamer's case rules ask. Bytes that are not valid
// UTF-8 are kept unchanged so a file name never loses a byte. Thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace orvalin {

std::string ToLowerInLocale(std::string_view text);
std::string ToUpperInLocale(std::string_view text);

}  // namespace orvalin
