// A file name or path as one line of text for people: cells, the status bar,
// log lines. File names are bytes, so two different names must never look the
// same and no name may break a line: a byte outside valid UTF-8 shows as
// "\xFF", control characters as "\n", "\t", "\x1B" or "\u0085", and a
// backslash as "\\" so that an escape cannot be spelled by a real name.
#pragma once

#include <string>
#include <string_view>

namespace orvalin {

// Valid UTF-8 text; the same as `name` for ordinary names.
std::string DisplayName(std::string_view name);

}  // namespace orvalin
