#include "platform/file_ops.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/unique_fd.h"

namespace orvalin {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

std::string ParentOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
    if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
    if (x != y) return false;
  }
  return true;
}

// On a file system that ignores case, "a.txt" and "A.txt" are one directory
// entry: the no-replace rename sees the target as taken. Only then is a plain
// rename safe, because it cannot replace another file. A second hard link
// (two entries, link count above 1) is not such a case.
bool IsCaseOnlyRenameOfOneEntry(const std::string& from, const std::string& to) {
  if (from == to || ParentOf(from) != ParentOf(to) || !EqualIgnoringAsciiCase(NameOf(from), NameOf(to)))
    return false;
  struct stat a {
  }, b{};
  if (::lstat(from.c_str(), &a) != 0 || ::lstat(to.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_nlink == 1;
}

std::error_code LinkThenUnlink(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return LastError();
  if (::unlink(from.c_str()) != 0) {
    std::error_code error = LastError();
    ::unlink(to.c_str());
    return error;
  }
  return {};
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Copies the data of `in` to `out`; returns the byte count or an error.
std::error_code CopyData(int in, int out, off_t& copied) {
  std::vector<char> buffer(1 << 20);
  copied = 0;
  for (;;) {
    ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (got == 0) return {};
    if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(got))) return LastError();
    copied += got;
  }
}

// Flushes the directory entries of the folder holding `path`, so a power cut
// cannot lose a name just made or removed. Best effort: some file systems
// refuse fsync on folders, and the operation itself has succeeded.
void SyncFolderOf(const std::string& path) {
  const std::string parent = ParentOf(path);
  UniqueFd folder(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
}

// After a rename both folders hold a changed entry (once when they are one).
void SyncFoldersOf(const std::string& from, const std::string& to) {
  SyncFolderOf(to);
  if (ParentOf(from) != ParentOf(to)) SyncFolderOf(from);
}

std::error_code RenameInPlace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  std::error_code error = LastError();
  if (error == std::errc::invalid_argument || error == std::errc::function_not_supported ||
      error == std::errc::operation_not_supported) {
    error = LinkThenUnlink(from, to);
  }
  if (error == std::errc::file_exists && IsCaseOnlyRenameOfOneEntry(from, to)) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code{} : LastError();
  }
  return error;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::error_code DeleteFilePermanently(const std::string& path) {
  if (!IsRegularFile(path)) return std::make_error_code(std::errc::no_such_file_or_directory);
  return ::unlink(path.c_str()) == 0 ? std::error_code{} : LastError();
}

std::error_code RenameNoReplace(const std::string& from, const std::string& to) {
  const std::error_code error = RenameInPlace(from, to);
  if (!error) SyncFoldersOf(from, to);
  return error;
}

std::error_code CopyFileNoReplace(const std::string& from, const std::string& to) {
  UniqueFd in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (in.get() < 0) return LastError();
  struct stat source {};
  if (::fstat(in.get(), &source) != 0) return LastError();
  if (!S_ISREG(source.st_mode)) return std::make_error_code(std::errc::not_supported);

  // Owner write stays on while we write; the exact mode is set at the end.
  UniqueFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (out.get() < 0) return LastError();

  off_t copied = 0;
  std::error_code error = CopyData(in.get(), out.get(), copied);
  struct stat target {};
  if (!error && ::fsync(out.get()) != 0) error = LastError();
  if (!error && ::fstat(out.get(), &target) != 0) error = LastError();
  if (!error && (copied != source.st_size || target.st_size != source.st_size))
    error = std::make_error_code(std::errc::io_error);
  if (!error) {
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    if (::futimens(out.get(), times) != 0 || ::fchmod(out.get(), source.st_mode & 07777) != 0)
      error = LastError();
  }
  std::error_code close_error = out.Close();
  if (!error) error = close_error;
  // The target was created by us (O_EXCL), so removing it loses nothing.
  if (error) ::unlink(to.c_str());
  return error;
}

std::error_code MoveFileNoReplace(const std::string& from, const std::string& to) {
  if (!IsRegularFile(from)) return std::make_error_code(std::errc::no_such_file_or_directory);
  std::error_code error = RenameNoReplace(from, to);
  if (error != std::errc::cross_device_link) return error;
  error = CopyFileNoReplace(from, to);
  if (error) return error;
  // The copy's name must be on disk before the source's goes.
  SyncFolderOf(to);
  if (::unlink(from.c_str()) != 0) {
    error = LastError();
    ::unlink(to.c_str());
    return error;
  }
  SyncFolderOf(from);
  return error;
}

std::error_code ReadFileHead(const std::string& path, std::size_t max_bytes, std::string& bytes,
                             std::int64_t& size) {
  bytes.clear();
  size = 0;
  UniqueFd in(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (in.get() < 0) return LastError();
  struct stat info {};
  if (::fstat(in.get(), &info) != 0) return LastError();
  if (!S_ISREG(info.st_mode)) return std::make_error_code(std::errc::not_supported);
  size = info.st_size;
  bytes.resize(std::min<std::uint64_t>(max_bytes, static_cast<std::uint64_t>(info.st_size)));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(in.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return LastError();
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return {};
}

std::error_code CreateFolderWithParents(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (!error && !IsDirectory(path)) error = std::make_error_code(std::errc::not_a_directory);
  return error;
}

std::string ErrorText(const std::error_code& error) {
  if (!error) return {};
  std::string text = error.message();
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace orvalin
