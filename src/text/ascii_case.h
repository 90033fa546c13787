// ASCII-only case mapping for format keys, file extensions and hex digests,
// which are compared without regard to the user's language.
#pragma once

#include <string>
#include <string_view>

namespace orvalin {

// ASCII letters to upper case; other bytes stay.
std::string AsciiUpper(std::string_view text);

}  // namespace orvalin
