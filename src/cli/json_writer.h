// JSON string literals for the --json output of orvalin-cli commands.
#pragma once

#include <string>
#include <string_view>

namespace orvalin::cli {

// Appends `text` as a quoted JSON string: quotes, backslashes and control
// characters are escaped; each byte that is not part of valid UTF-8 (Linux
// paths may hold any bytes) becomes the escape \udcXX (U+DC80 + byte), so
// json.loads and os.fsencode in Python give back the exact bytes.
void AppendJsonString(std::string& out, std::string_view text);
std::string JsonString(std::string_view text);

}  // namespace orvalin::cli
