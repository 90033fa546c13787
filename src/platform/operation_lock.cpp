/*
 * Takes and holds an exclusive advisory flock on a per-user lock file, and records the holder's
 * process id in it. DefaultPath picks the file's place from the environment, and Open creates the
 * file's folder and opens the file. TryAcquire and Acquire each lock a freshly opened descriptor.
 * Only a locked descriptor is moved into fd_ and followed by WriteHolder, so a failed attempt
 * leaves fd_ as it was.
 */
#include "platform/operation_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/file_ops.h"

namespace orvalin {

namespace {

// Reads errno, so it must run right after the failing call, before another call can change it.
std::error_code LastError() { return {errno, std::generic_category()}; }

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // Only an absolute path counts; a relative or empty value is treated as unset, so
  // XDG_RUNTIME_DIR="run" falls through to the cache folder.
  return value && *value == '/' ? value : "";
}

constexpr const char* kLockName = "orvalin-operations.lock";

}  // namespace

std::string OperationLock::DefaultPath() {
  if (std::string runtime = Env("XDG_RUNTIME_DIR"); !runtime.empty()) return runtime + "/" + kLockName;
  std::string cache = Env("XDG_CACHE_HOME");
  if (cache.empty()) {
    const char* home = std::getenv("HOME");
    cache = std::string(home && *home ? home : "/tmp") + "/.cache";
  }
  // With XDG_CACHE_HOME unset and HOME=/home/u this gives
  // /home/u/.cache/Orvalin/orvalin-operations.lock.
  return cache + "/Orvalin/" + kLockName;
}

std::error_code OperationLock::Open(const std::string& path, UniqueFd& fd) {
  const auto slash = path.rfind('/');
  // slash > 0 skips a bare name and a file directly in "/", which have no folder to create.
  if (slash != std::string::npos && slash > 0) {
    if (std::error_code error = CreateFolderWithParents(path.substr(0, slash))) return error;
  }
  // O_NOFOLLOW fails on a link in the file's place; O_CLOEXEC keeps a child started with exec from
  // inheriting the descriptor and so the lock.
  fd.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  return fd.get() < 0 ? LastError() : std::error_code{};
}

void OperationLock::WriteHolder() {
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Truncating first leaves only this pid in the file. A failed write keeps the lock held; only
  // the holder's pid is then missing.
  if (::ftruncate(fd_.get(), 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd_.get(), pid.data(), pid.size(), 0);
  }
}

std::error_code OperationLock::TryAcquire(const std::string& path, long& holder) {
  holder = 0;
  UniqueFd fd;
  if (std::error_code error = Open(path, fd)) return error;
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    // errno is saved before pread can overwrite it.
    const std::error_code error = LastError();
    char text[32] = {};
    // The buffer is zero-filled and one byte is kept back, so text stays NUL-ended; an empty file
    // gives holder 0.
    if (::pread(fd.get(), text, sizeof text - 1, 0) > 0) holder = std::strtol(text, nullptr, 10);
    return error == std::errc::operation_would_block
               ? std::make_error_code(std::errc::resource_unavailable_try_again)
               : error;
  }
  // fd becomes fd_ only once locked, so Held() never reports an unlocked descriptor.
  fd_ = std::move(fd);
  WriteHolder();
  return {};
}

std::error_code OperationLock::Acquire(const std::string& path) {
  UniqueFd fd;
  if (std::error_code error = Open(path, fd)) return error;
  // A blocking flock interrupted by a signal is retried; any other failure is returned.
  while (::flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return LastError();
  }
  fd_ = std::move(fd);
  WriteHolder();
  return {};
}

}  // namespace orvalin
