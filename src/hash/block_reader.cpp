#include "hash/block_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "platform/bus_error_guard.h"

namespace orvalin {
namespace {

bool StopRequested(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// Reads up to `length` bytes at `position`, retrying interrupted calls.
ssize_t ReadAt(int fd, std::uint8_t* buffer, std::size_t length, std::uint64_t position) {
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, length, static_cast<off_t>(position));
    if (got >= 0 || errno != EINTR) return got;
  }
}

std::size_t NextBlockSize(std::uint64_t remaining) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kReadBlockSize));
}

BlockReadResult ReadCopied(int fd, std::uint64_t start, std::uint64_t count, const std::atomic<bool>* stop,
                           const BlockConsumer& consume) {
  // Sized to the range, so small files do not pay for a whole block.
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(NextBlockSize(count));
  for (std::uint64_t done = 0; done < count;) {
    if (StopRequested(stop)) return BlockReadResult::kStopped;
    const ssize_t got = ReadAt(fd, buffer.get(), NextBlockSize(count - done), start + done);
    if (got <= 0) return BlockReadResult::kFailed;
    consume(buffer.get(), static_cast<std::size_t>(got));
    done += static_cast<std::uint64_t>(got);
  }
  return BlockReadResult::kComplete;
}

std::optional<std::uint64_t> CurrentSize(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || info.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

// Unmaps on every way out.
class Mapping {
 public:
  Mapping(int fd, std::uint64_t position, std::size_t length)
      : length_(length),
        address_(::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(position))) {}
  ~Mapping() {
    if (valid()) ::munmap(address_, length_);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  bool valid() const { return address_ != MAP_FAILED; }
  const std::uint8_t* bytes() const { return static_cast<const std::uint8_t*>(address_); }

 private:
  std::size_t length_;
  void* address_;
};

struct MappedProgress {
  std::uint64_t done = 0;  // bytes handed over
  bool mapping_refused = false;
};

// Reads the range window by window through mappings. Stops early with
// `mapping_refused` set when the file cannot be mapped (some file systems
// refuse), so the caller can read the rest with pread.
BlockReadResult ReadMapped(int fd, std::uint64_t start, std::uint64_t count, const std::atomic<bool>* stop,
                           const BlockConsumer& consume, MappedProgress& progress) {
  static const std::uint64_t page_size = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  // Mapped bytes past the end of the file read as zeros or fault, so each
  // window covers only what the file holds now.
  std::optional<std::uint64_t> size = CurrentSize(fd);
  while (progress.done < count) {
    if (StopRequested(stop)) return BlockReadResult::kStopped;
    const std::uint64_t position = start + progress.done;
    if (!size || *size <= position) return BlockReadResult::kFailed;
    const std::uint64_t lead = position % page_size;
    const std::uint64_t length = std::min({count - progress.done, kMapWindowSize - lead, *size - position});
    const Mapping mapping(fd, position - lead, static_cast<std::size_t>(lead + length));
    if (!mapping.valid()) {
      progress.mapping_refused = true;
      return BlockReadResult::kFailed;
    }
    ::madvise(const_cast<std::uint8_t*>(mapping.bytes()), static_cast<std::size_t>(lead + length),
              MADV_SEQUENTIAL);
    const std::uint8_t* const window = mapping.bytes() + lead;
    bool stopped = false;
    const bool read_all = RunWithBusErrorGuard(window, static_cast<std::size_t>(length), [&] {
      for (std::uint64_t offset = 0; offset < length; offset += kReadBlockSize) {
        if (StopRequested(stop)) {
          stopped = true;
          return;
        }
        consume(window + offset, NextBlockSize(length - offset));
        progress.done += NextBlockSize(length - offset);
      }
    });
    if (!read_all) return BlockReadResult::kFailed;  // the file shrank under the mapping
    if (stopped) return BlockReadResult::kStopped;
    // A shrink inside the last page reads as zeros rather than faulting. The
    // size read here also bounds the next window.
    size = CurrentSize(fd);
    if (!size || *size < position + length) return BlockReadResult::kFailed;
  }
  return BlockReadResult::kComplete;
}

}  // namespace

BlockReadResult ReadBlocks(int fd, std::uint64_t start, std::uint64_t count, const std::atomic<bool>* stop,
                           const BlockConsumer& consume, ReadMethod method) {
  // Read-ahead cannot help a range of one block; that saves a call per small file.
  if (count > kReadBlockSize)
    ::posix_fadvise(fd, static_cast<off_t>(start), static_cast<off_t>(count), POSIX_FADV_SEQUENTIAL);
  if (method == ReadMethod::kCopy || count < kMappedReadMinimum)
    return ReadCopied(fd, start, count, stop, consume);
  MappedProgress progress;
  const BlockReadResult mapped = ReadMapped(fd, start, count, stop, consume, progress);
  if (!progress.mapping_refused) return mapped;
  return ReadCopied(fd, start + progress.done, count - progress.done, stop, consume);
}

}  // namespace orvalin
