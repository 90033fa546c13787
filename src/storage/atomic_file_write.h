// Replacing a file without ever leaving half of it behind: the new content is
// written to a temporary file in the same folder and renamed over the old one
// only when complete. A crash or a full disk leaves the old file untouched.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace orvalin {

class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown when the caller asked to stop before the new content replaced the
// old file: the temporary file is gone and the old file untouched.
class FileWriteStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Calls `fill` with the path of a new, empty temporary file beside `path`;
// `fill` writes the complete new content there and throws on any failure.
// Then the temporary file takes the old file's permissions and replaces it
// (through a symbolic link, the link's target is replaced). On any failure the
// temporary file is removed and the exception propagates; FileWriteError
// names the file and the system's reason when the temporary file cannot be
// made or renamed. `stop_requested`, when given, is asked once the new
// content is complete; true abandons the write with FileWriteStopped.
void WriteFileAtomically(const std::string& path,
                         const std::function<void(const std::string& temp_path)>& fill,
                         const std::function<bool()>& stop_requested = {});

}  // namespace orvalin
