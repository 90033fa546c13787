// The folder a copy or move goes to, from what the user typed in the
// destination window. "~" and "~/..." mean the home folder; anything else must
// be a full path (a relative one would put the files wherever the program
// happens to run), and it must not name an existing file.
#pragma once

#include <string>
#include <string_view>

namespace orvalin {

enum class DestinationProblem { kNone, kNotAFullPath, kIsAFile };

struct DestinationFolder {
  std::string folder;  // blanks trimmed, "~" expanded; the typed text on a problem
  DestinationProblem problem = DestinationProblem::kNone;
};

DestinationFolder ResolveDestinationFolder(std::string_view typed, std::string_view home);

// Where the destination window and its folder browser start: the last
// destination when it is an existing folder, else the home folder. Never the
// root: "/" is what older projects stored when no copy had been made yet.
std::string DestinationStartFolder(std::string_view last_path, std::string_view home);

// What to tell the user about a problem, naming the folder; "" for kNone.
std::string DestinationProblemText(const DestinationFolder& destination);

}  // namespace orvalin
