/*
 * Turns what the user typed as a copy or move destination into a checked folder path, picks the
 * folder the destination window starts in, and words any problem for the user.
 * ResolveDestinationFolder trims the text, expands "~" and checks the result.
 * DestinationStartFolder runs the stored last path through it, and DestinationProblemText reads
 * its result.
 */
#include "results/destination_folder.h"

#include "platform/file_ops.h"
#include "text/display_name.h"

namespace orvalin {
namespace {

// Strips blanks from both ends; empty or all-blank text gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

DestinationFolder ResolveDestinationFolder(std::string_view typed, std::string_view home) {
  DestinationFolder result;
  const std::string_view trimmed = TrimBlanks(typed);
  // Only "~" alone or followed by "/" is expanded: "~/docs" with home "/home/a" gives
  // "/home/a/docs", while "~user" stays as typed and then fails the full-path check.
  if (trimmed == "~" || trimmed.starts_with("~/"))
    result.folder = std::string(home) + std::string(trimmed.substr(1));
  else
    result.folder = std::string(trimmed);
  // Empty text fails as not a full path; the file test runs only on a path that starts with "/".
  if (result.folder.empty() || result.folder.front() != '/')
    result.problem = DestinationProblem::kNotAFullPath;
  else if (IsRegularFile(result.folder))
    result.problem = DestinationProblem::kIsAFile;
  return result;
}

std::string DestinationStartFolder(std::string_view last_path, std::string_view home) {
  const DestinationFolder last = ResolveDestinationFolder(last_path, home);
  // find_first_not_of('/') is npos for "/" or "//", so a stored root falls back to the home
  // folder.
  if (last.problem == DestinationProblem::kNone && last.folder.find_first_not_of('/') != std::string::npos &&
      IsDirectory(last.folder)) {
    return last.folder;
  }
  return std::string(home);
}

std::string DestinationProblemText(const DestinationFolder& destination, const LanguageTable& texts) {
  if (destination.problem == DestinationProblem::kNone) return {};
  const TextId problem = destination.problem == DestinationProblem::kIsAFile
                             ? TextId::kDestinationIsAFile
                             : TextId::kDestinationNotAFullPath;
  // The name goes on a line of its own, so no translation has to place it.
  return "\"" + DisplayName(destination.folder) + "\"\n" + texts.LookupText(problem);
}

}  // namespace orvalin
