// UniqueFd: owns one file descriptor and closes it when it goes out of scope.
// Not copyable; one owner on one thread at a time.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orvalin {

class UniqueFd {
 public:
  // Takes `fd`; a negative value (a failed open) owns nothing.
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  int get() const { return fd_; }
  // Closes what it owns and takes `fd` instead.
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

  // Gives up ownership without closing.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

  // Closes now and reports a failed close: it can carry a late write error,
  // which a writer must not miss.
  std::error_code Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? std::error_code{} : std::error_code{errno, std::generic_category()};
  }

 private:
  int fd_;
};

}  // namespace orvalin
