// The copy loop's naming rule: a file keeps its name in the destination, or
// becomes "Copy 1 of name", "Copy 2 of name", ... when that name is taken.
// The words are fixed English, not translated. Nothing is ever overwritten.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace orvalin {

// `name` for attempt 0, otherwise "Copy <attempt> of <name>".
std::string CopyCandidateName(std::string_view name, int attempt);

// Copies (or moves, when `move`) the file `source` into `folder` (ending in
// "/") under the first free candidate name. Only a taken name leads to the
// next candidate; any other failure ends the file with that error and, for a
// move, keeps the source. On success `target` holds the path used.
std::error_code CopyIntoFolder(const std::string& source, const std::string& folder, bool move,
                               std::string& target);

}  // namespace orvalin
