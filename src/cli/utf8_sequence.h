// Well-formed UTF-8 as RFC 3629 defines it, for the writers that must tell a
// file name's valid characters from its stray bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvalin::cli {

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0 when
// its first byte does not begin one (overlong forms and surrogates included).
std::size_t Utf8SequenceLength(std::string_view text);

}  // namespace orvalin::cli
