// ASCII case folding for comparing language-text ids. Ids are decimal numbers
// in practice; folding only ASCII letters leaves UTF-8 bytes untouched.
#pragma once

#include <string>
#include <string_view>

namespace orvalin {

std::string FoldAsciiCase(std::string_view text);

}  // namespace orvalin
