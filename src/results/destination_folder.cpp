#include "results/destination_folder.h"

#include "platform/file_ops.h"

namespace orvalin {
namespace {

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
  if (trimmed == "~" || trimmed.starts_with("~/"))
    result.folder = std::string(home) + std::string(trimmed.substr(1));
  else
    result.folder = std::string(trimmed);
  if (result.folder.empty() || result.folder.front() != '/')
    result.problem = DestinationProblem::kNotAFullPath;
  else if (IsRegularFile(result.folder))
    result.problem = DestinationProblem::kIsAFile;
  return result;
}

std::string DestinationStartFolder(std::string_view last_path, std::string_view home) {
  const DestinationFolder last = ResolveDestinationFolder(last_path, home);
  if (last.problem == DestinationProblem::kNone && last.folder.find_first_not_of('/') != std::string::npos &&
      IsDirectory(last.folder)) {
    return last.folder;
  }
  return std::string(home);
}

std::string DestinationProblemText(const DestinationFolder& destination) {
  const std::string quoted = "\"" + destination.folder + "\"";
  switch (destination.problem) {
    case DestinationProblem::kNotAFullPath:
      return quoted + " is not a full folder path; nothing was copied or moved.";
    case DestinationProblem::kIsAFile:
      return quoted + " is a file, not a folder; nothing was copied or moved.";
    case DestinationProblem::kNone:
      break;
  }
  return {};
}

}  // namespace orvalin
