#include "hash/block_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace orvalin {
namespace {

// Reads up to `length` bytes at `position`, retrying interrupted calls.
ssize_t ReadAt(int fd, std::uint8_t* buffer, std::size_t length, std::uint64_t position) {
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, length, static_cast<off_t>(position));
    if (got >= 0 || errno != EINTR) return got;
  }
}

std::size_t NextBlockSize(std::uint64_t remaining) {
  return remaining < kReadBlockSize ? static_cast<std::size_t>(remaining) : kReadBlockSize;
}

}  // namespace

BlockReadResult ReadBlocks(int fd, std::uint64_t start, std::uint64_t count, const std::atomic<bool>* stop,
                           const BlockConsumer& consume) {
  ::posix_fadvise(fd, static_cast<off_t>(start), static_cast<off_t>(count), POSIX_FADV_SEQUENTIAL);
  // Sized to the range, so small files do not pay for a whole block.
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(NextBlockSize(count));
  for (std::uint64_t done = 0; done < count;) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return BlockReadResult::kStopped;
    const ssize_t got = ReadAt(fd, buffer.get(), NextBlockSize(count - done), start + done);
    if (got <= 0) return BlockReadResult::kFailed;
    consume(buffer.get(), static_cast<std::size_t>(got));
    done += static_cast<std::uint64_t>(got);
  }
  return BlockReadResult::kComplete;
}

}  // namespace orvalin
