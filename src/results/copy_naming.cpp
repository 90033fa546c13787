#include "results/copy_naming.h"

#include "platform/file_ops.h"
#include "search/file_records.h"

namespace orvalin {

namespace {
// Far beyond any real folder; only a bound against a file system that keeps
// reporting every name as taken.
constexpr int kMaxAttempts = 1'000'000;
}  // namespace

std::string CopyCandidateName(std::string_view name, int attempt) {
  if (attempt == 0) return std::string(name);
  return "Copy " + std::to_string(attempt) + " of " + std::string(name);
}

std::error_code CopyIntoFolder(const std::string& source, const std::string& folder, bool move,
                               std::string& target) {
  const std::string name(LastPathComponent(source));
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::error_code error = std::make_error_code(std::errc::file_exists);
  for (int attempt = 0; attempt < kMaxAttempts && error == std::errc::file_exists; ++attempt) {
    target = prefix + CopyCandidateName(name, attempt);
    error = move ? MoveFileNoReplace(source, target) : CopyFileNoReplace(source, target);
  }
  if (error) target.clear();
  return error;
}

}  // namespace orvalin
