// Fills the numeric placeholders of a language text.
//
// "%d" takes the next value, "%N:d" (N decimal, e.g. "%0:d") takes value N and
// makes the following "%d" take value N+1. Every other character, including a
// "%" that starts neither form, is copied as it is. A placeholder whose value
// is missing is copied as written, so a translated text with more placeholders
// than the caller passes shows them instead of failing.
//
// Examples: FormatText("Total %d files was found", {12}) == "Total 12 files was found";
//           FormatText("Files scanned: %0:d", {7}) == "Files scanned: 7".
// Pure function; thread-safe.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace orvalin {

std::string FormatText(std::string_view pattern, std::span<const long long> values);
std::string FormatText(std::string_view pattern, std::initializer_list<long long> values);

}  // namespace orvalin
