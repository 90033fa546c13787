// Reads many small files whole with few system calls. Reading a tree of tiny
// files costs an open, a read and a close per file; through io_uring a batch
// of files costs one call: each file's openat, read and close are linked in
// the ring and the kernel runs them in order. Where the build lacks liburing
// or the kernel (or a sandbox) refuses io_uring, files are read one by one
// with open, read and close, with the same results.
//
// Files are opened as the file digests open them (read only, never as a
// controlling terminal, without waiting on a FIFO); the caller has found them
// to be regular files of the sizes it passes. One reader per thread.
//
// A caller that must know which file it read, and that it did not change,
// asks for the status of each open file taken after its read: in the ring
// the files of a batch are then opened first (one call) and read, given their
// status and closed second (another call), since a status cannot be asked of
// a file opened into the ring's own table.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace orvalin {

struct SmallFile {
  const char* path;       // NUL-ended; outlives the read
  std::uint64_t size;     // as found; a file of another size now fails
  int folder = AT_FDCWD;  // an open folder `path` is relative to, unless absolute
};

// `bytes` holds the whole file (`length` == its size) when `ok`; null otherwise
// (missing, unreadable, or its size changed).
using SmallFileConsumer =
    std::function<void(std::size_t index, const std::uint8_t* bytes, std::size_t length, bool ok)>;
// The same with the status of the open file after the read (type, size, inode
// and times at least); null when the file could not be opened or its status
// taken.
using SmallFileStatusConsumer = std::function<void(std::size_t index, const std::uint8_t* bytes,
                                                   std::size_t length, bool ok, const struct statx* after)>;

class SmallFileReader {
 public:
  enum class Mode { kBatchedWhereAvailable, kFileByFile };
  // Files in flight at once; their buffers are held together.
  static constexpr std::size_t kBatchSize = 64;

  explicit SmallFileReader(Mode mode = Mode::kBatchedWhereAvailable);
  ~SmallFileReader();
  SmallFileReader(const SmallFileReader&) = delete;
  SmallFileReader& operator=(const SmallFileReader&) = delete;

  // True when batches go through io_uring.
  bool batched() const;

  // Calls `consume` once for every file, in index order.
  void Read(std::span<const SmallFile> files, const SmallFileConsumer& consume);
  void ReadWithStatus(std::span<const SmallFile> files, const SmallFileStatusConsumer& consume);

 private:
  struct Ring;
  void ReadAll(std::span<const SmallFile> files, bool with_status, const SmallFileStatusConsumer& consume);
  void ReadBatch(std::span<const SmallFile> files, std::size_t first_index,
                 const SmallFileStatusConsumer& consume);
  void ReadBatchWithStatus(std::span<const SmallFile> files, std::size_t first_index,
                           const SmallFileStatusConsumer& consume);
  void ReadOneByOne(std::span<const SmallFile> files, std::size_t first_index, bool with_status,
                    const SmallFileStatusConsumer& consume);

  std::unique_ptr<Ring> ring_;
  std::vector<std::uint8_t> buffer_;
  std::vector<struct statx> statuses_;  // one per file of a batch read with status
};

}  // namespace orvalin
