// A fresh folder under the system temp folder, removed with everything in it
// when the object dies. For tests that touch the file system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvalin::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Path of `relative` inside the folder, as a string.
  std::string Join(std::string_view relative) const;
  // Writes `contents` to `relative`, creating parent folders. Returns the full path.
  std::string WriteFile(std::string_view relative, std::string_view contents) const;
  std::string MakeDir(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

}  // namespace orvalin::testing
