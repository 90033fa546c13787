// JSON string literals for the --json output of orvalin-cli commands.
#pragma once

#include <string>
#include <string_view>

namespace orvalin::cli {

// Appends `text` as a quoted JSON string: quotes, backslashes and control
// characters are escaped; bytes that are not valid UTF-8 (Linux paths may hold
// any bytes) each become U+FFFD, so the output is always valid JSON.
void AppendJsonString(std::string& out, std::string_view text);
std::string JsonString(std::string_view text);

}  // namespace orvalin::cli
