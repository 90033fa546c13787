#include "platform/file_compare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/unique_fd.h"

namespace orvalin {

namespace {

// Reads an open file from its start, leaving its file offset alone.
class FileFromStart {
 public:
  explicit FileFromStart(int fd) : fd_(fd) {}
  int get() const { return fd_; }

  // Fills `buffer` as far as the file allows; -1 on a read error.
  ssize_t ReadFull(char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::pread(fd_, buffer + got, size - got, offset_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
      offset_ += n;
    }
    return static_cast<ssize_t>(got);
  }

 private:
  int fd_;
  off_t offset_ = 0;
};

constexpr std::size_t kBlock = 1 << 20;

}  // namespace

ContentComparison CompareFileContents(const std::string& a, const std::string& b) {
  const UniqueFd first(::open(a.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  const UniqueFd second(::open(b.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  return CompareOpenFiles(first.get(), second.get());
}

ContentComparison CompareOpenFiles(int a, int b) {
  ContentComparison result;
  FileFromStart first(a), second(b);
  struct stat sa {
  }, sb{};
  if (first.get() < 0 || second.get() < 0 || ::fstat(first.get(), &sa) != 0 ||
      ::fstat(second.get(), &sb) != 0 || !S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode))
    return result;
  if (sa.st_size != sb.st_size) {
    result.match = ContentMatch::kDifferentSize;
    return result;
  }
  // Small files need small blocks: a fresh 1 MiB buffer is mapped and zeroed
  // page by page, which costs more than comparing a few kilobytes. One byte
  // more than the size notices a file that grew meanwhile. The buffers stay
  // with the thread for its next comparison.
  const std::size_t block = static_cast<std::size_t>(
      std::min<std::uint64_t>(kBlock, static_cast<std::uint64_t>(std::max<off_t>(sa.st_size, 0)) + 1));
  thread_local std::vector<char> left, right;
  if (left.size() < block) {
    left.resize(block);
    right.resize(block);
  }
  std::uint64_t offset = 0;
  for (;;) {
    const ssize_t got_left = first.ReadFull(left.data(), block);
    const ssize_t got_right = second.ReadFull(right.data(), block);
    if (got_left < 0 || got_right < 0) return result;
    const std::size_t common = static_cast<std::size_t>(std::min(got_left, got_right));
    if (std::memcmp(left.data(), right.data(), common) != 0) {
      std::size_t i = 0;
      while (left[i] == right[i]) ++i;
      result.match = ContentMatch::kDifferentBytes;
      result.first_difference = offset + i;
      return result;
    }
    // A file that grew or shrank while being read is not the same file.
    if (got_left != got_right) {
      result.match = ContentMatch::kDifferentSize;
      return result;
    }
    if (got_left == 0) break;
    offset += common;
  }
  result.match = ContentMatch::kSame;
  return result;
}

}  // namespace orvalin
