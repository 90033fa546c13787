#include "hash/block_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "platform/bus_error_guard.h"

// Linux 5.14; C libraries older than that lack the name, and kernels older
// than that refuse the call, where the range is copied.
#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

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

// Unmaps on every way out. With an `alignment` (a power of two), the mapped
// bytes start at an address that is a multiple of it: an area that much
// longer is reserved first and the file mapped over its aligned part.
class Mapping {
 public:
  Mapping(int fd, std::uint64_t position, std::size_t length, std::size_t alignment = 0)
      : reserved_length_(length + alignment) {
    if (alignment == 0) {
      reserved_ = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(position));
      address_ = reserved_;
      return;
    }
    reserved_ =
        ::mmap(nullptr, reserved_length_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved_ == MAP_FAILED) return;
    const auto aligned = (reinterpret_cast<std::uintptr_t>(reserved_) + alignment - 1) & ~(alignment - 1);
    address_ = ::mmap(reinterpret_cast<void*>(aligned), length, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd,
                      static_cast<off_t>(position));
  }
  ~Mapping() {
    if (reserved_ != MAP_FAILED) ::munmap(reserved_, reserved_length_);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  bool valid() const { return address_ != MAP_FAILED; }
  const std::uint8_t* bytes() const { return static_cast<const std::uint8_t*>(address_); }

 private:
  std::size_t reserved_length_;
  void* reserved_ = MAP_FAILED;
  void* address_ = MAP_FAILED;
};

struct MappedProgress {
  std::uint64_t done = 0;  // bytes handed over
  bool mapping_refused = false;
};

// Hands a mapped window to `consume` block by block, counting them in
// `progress`; kFailed when the file shrank under the mapping (the SIGBUS is caught).
BlockReadResult ConsumeWindow(const std::uint8_t* window, std::uint64_t length, const std::atomic<bool>* stop,
                              const BlockConsumer& consume, MappedProgress& progress) {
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
  if (!read_all) return BlockReadResult::kFailed;
  return stopped ? BlockReadResult::kStopped : BlockReadResult::kComplete;
}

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
    const BlockReadResult consumed = ConsumeWindow(window, length, stop, consume, progress);
    if (consumed != BlockReadResult::kComplete) return consumed;
    // A shrink inside the last page reads as zeros rather than faulting. The
    // size read here also bounds the next window.
    size = CurrentSize(fd);
    if (!size || *size < position + length) return BlockReadResult::kFailed;
  }
  return BlockReadResult::kComplete;
}

// Page faults the calling thread has taken so far.
std::optional<std::uint64_t> ThreadFaults() {
  struct rusage usage;
  if (::getrusage(RUSAGE_THREAD, &usage) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(usage.ru_minflt) + static_cast<std::uint64_t>(usage.ru_majflt);
}

// Fills the page tables for `length` bytes of a mapping in one call (a tenth
// of the cost of taking each fault on first touch) and gives the faults that
// took. None where the kernel cannot (before Linux 5.14) or the file ended
// early; copies take over either way.
std::optional<std::uint64_t> FaultsToPopulate(const std::uint8_t* bytes, std::uint64_t length) {
  const std::optional<std::uint64_t> before = ThreadFaults();
  if (::madvise(const_cast<std::uint8_t*>(bytes), static_cast<std::size_t>(length), MADV_POPULATE_READ) != 0)
    return std::nullopt;
  const std::optional<std::uint64_t> after = ThreadFaults();
  if (!before || !after) return std::nullopt;
  return *after - *before;
}

// Populates a fresh window (a multiple of 2 MiB long) and says whether the
// cache holds it in 2 MiB folios: one fault maps each whole, while smaller
// folios take one per 64 KiB or less. The two ends of the first 2 MiB go
// first, so a file held in small pages costs two faults before it is copied.
// In a long window, a stray fault elsewhere (say, on a code page) is allowed for.
bool PopulatedByHugePages(const std::uint8_t* window, std::uint64_t length) {
  static const std::uint64_t page_size = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::optional<std::uint64_t> first = FaultsToPopulate(window, page_size);
  const std::optional<std::uint64_t> last = FaultsToPopulate(window + kHugePageSize - page_size, page_size);
  if (!first || !last || *first + *last > 1) return false;
  const std::uint64_t pages = length / kHugePageSize - 1;
  const std::optional<std::uint64_t> rest = FaultsToPopulate(window + kHugePageSize, length - kHugePageSize);
  return rest && *rest <= pages + pages / 8;
}

// Reads whole 2 MiB pages of the range from `start` (a multiple of that size)
// through aligned mappings, window by window, while the cache holds them in
// 2 MiB folios. Returns kComplete with `progress.done` short of `count` where
// mapping ends: at the range's last whole page, at a window held in smaller
// pages, or where mapping is refused (`mapping_refused`); the caller copies
// the rest.
BlockReadResult ReadHugeMapped(int fd, std::uint64_t start, std::uint64_t count,
                               const std::atomic<bool>* stop, const BlockConsumer& consume,
                               std::uint64_t window_size, MappedProgress& progress) {
  std::optional<std::uint64_t> size = CurrentSize(fd);
  for (;;) {
    if (StopRequested(stop)) return BlockReadResult::kStopped;
    if (!size) return BlockReadResult::kFailed;
    const std::uint64_t position = start + progress.done;
    const std::uint64_t end = std::min(start + count, *size);
    const std::uint64_t whole_pages = end > position ? (end - position) / kHugePageSize * kHugePageSize : 0;
    const std::uint64_t length = std::min(window_size, whole_pages);
    if (length == 0) return BlockReadResult::kComplete;
    const Mapping mapping(fd, position, static_cast<std::size_t>(length),
                          static_cast<std::size_t>(kHugePageSize));
    if (!mapping.valid()) {
      progress.mapping_refused = true;
      return BlockReadResult::kComplete;
    }
    const std::uint8_t* const window = mapping.bytes();
    if (!PopulatedByHugePages(window, length)) return BlockReadResult::kComplete;
    const BlockReadResult consumed = ConsumeWindow(window, length, stop, consume, progress);
    if (consumed != BlockReadResult::kComplete) return consumed;
    // A shrink inside the last page reads as zeros rather than faulting.
    size = CurrentSize(fd);
    if (!size || *size < position + length) return BlockReadResult::kFailed;
  }
}

}  // namespace

BlockReadResult ReadBlocksMappingHugePages(int fd, std::uint64_t start, std::uint64_t count,
                                           const std::atomic<bool>* stop, const BlockConsumer& consume,
                                           std::uint64_t window_size) {
  const std::uint64_t head = std::min(count, (kHugePageSize - start % kHugePageSize) % kHugePageSize);
  if (head > 0) {
    const BlockReadResult copied = ReadCopied(fd, start, head, stop, consume);
    if (copied != BlockReadResult::kComplete) return copied;
  }
  MappedProgress progress;
  const BlockReadResult mapped =
      ReadHugeMapped(fd, start + head, count - head, stop, consume, window_size, progress);
  const std::uint64_t done = head + progress.done;
  if (mapped != BlockReadResult::kComplete || done == count) return mapped;
  return ReadCopied(fd, start + done, count - done, stop, consume);
}

BlockReadResult ReadBlocks(int fd, std::uint64_t start, std::uint64_t count, const std::atomic<bool>* stop,
                           const BlockConsumer& consume, ReadMethod method) {
  // Read-ahead cannot help a range of one block; that saves a call per small file.
  if (count > kReadBlockSize)
    ::posix_fadvise(fd, static_cast<off_t>(start), static_cast<off_t>(count), POSIX_FADV_SEQUENTIAL);
  if (method == ReadMethod::kMapHugePages && count >= 2 * kHugePageSize)
    return ReadBlocksMappingHugePages(fd, start, count, stop, consume);
  if (method != ReadMethod::kMapLongRanges || count < kMappedReadMinimum)
    return ReadCopied(fd, start, count, stop, consume);
  MappedProgress progress;
  const BlockReadResult mapped = ReadMapped(fd, start, count, stop, consume, progress);
  if (!progress.mapping_refused) return mapped;
  return ReadCopied(fd, start + progress.done, count - progress.done, stop, consume);
}

}  // namespace orvalin
