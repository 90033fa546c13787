// File names for the text output of orvalin-cli: every name on one line, and
// two different names never printed alike.
#pragma once

#include <string>
#include <string_view>

namespace orvalin::cli {

// The name unchanged when it is valid UTF-8 free of control characters and
// does not itself begin with "$'"; otherwise the whole name in the shell's
// $'...' quoting (\n, \t, \xFF, ...), which bash reads back as the same bytes.
std::string ShellQuotedName(std::string_view name);

}  // namespace orvalin::cli
