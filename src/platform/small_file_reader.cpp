#include "platform/small_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#if ORVALIN_HAS_LIBURING
#include <liburing.h>
#endif

namespace orvalin {
namespace {

constexpr int kOpenFlags = O_RDONLY | O_NOCTTY | O_NONBLOCK;
// What a caller needs to tell the file read, and whether it changed.
constexpr unsigned kStatusMask = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME;

// One byte more than expected is asked for, so a file that grew fails too.
std::size_t ReadLength(const SmallFile& file) { return static_cast<std::size_t>(file.size) + 1; }

std::size_t BufferSizeFor(std::span<const SmallFile> files) {
  std::size_t total = 0;
  for (const SmallFile& file : files) total += ReadLength(file);
  return total;
}

// Bytes read from the open `fd` into `buffer` (room for ReadLength), or -1.
ssize_t ReadOpenFile(int fd, const SmallFile& file, std::uint8_t* buffer) {
  ssize_t got;
  do got = ::pread(fd, buffer, ReadLength(file), 0);
  while (got < 0 && errno == EINTR);
  return got;
}

// Bytes read into `buffer` (room for ReadLength), or -1; with `after`, the
// open file's status after the read goes there (false in `has_status` when
// it could not be taken).
ssize_t ReadWholeFile(const SmallFile& file, std::uint8_t* buffer, struct statx* after = nullptr,
                      bool* has_status = nullptr) {
  if (has_status) *has_status = false;
  const int fd = ::openat(file.folder, file.path, kOpenFlags | O_CLOEXEC);
  if (fd < 0) return -1;
  const ssize_t got = ReadOpenFile(fd, file, buffer);
  if (after) *has_status = ::statx(fd, "", AT_EMPTY_PATH, kStatusMask, after) == 0;
  ::close(fd);
  return got;
}

bool HasExpectedSize(const SmallFile& file, ssize_t got) {
  return got >= 0 && static_cast<std::uint64_t>(got) == file.size;
}

}  // namespace

#if ORVALIN_HAS_LIBURING
struct SmallFileReader::Ring {
  io_uring ring{};
  bool ready = false;

  Ring() {
    // Three entries a file: openat, read, close.
    if (io_uring_queue_init(3 * kBatchSize, &ring, 0) != 0) return;
    // Each file of a batch opens into its own slot of the ring's file table,
    // so no descriptor reaches the process's table.
    if (io_uring_register_files_sparse(&ring, kBatchSize) != 0) {
      io_uring_queue_exit(&ring);
      return;
    }
    ready = true;
  }
  ~Ring() {
    if (ready) io_uring_queue_exit(&ring);
  }
};
#else
struct SmallFileReader::Ring {
  bool ready = false;
};
#endif

SmallFileReader::SmallFileReader(Mode mode) {
  if (mode == Mode::kFileByFile) return;
  ring_ = std::make_unique<Ring>();
  if (!ring_->ready) ring_.reset();
}

SmallFileReader::~SmallFileReader() = default;

bool SmallFileReader::batched() const { return ring_ != nullptr; }

void SmallFileReader::Read(std::span<const SmallFile> files, const SmallFileConsumer& consume) {
  ReadAll(files, false,
          [&](std::size_t index, const std::uint8_t* bytes, std::size_t length, bool ok,
              const struct statx*) { consume(index, bytes, length, ok); });
}

void SmallFileReader::ReadWithStatus(std::span<const SmallFile> files,
                                     const SmallFileStatusConsumer& consume) {
  ReadAll(files, true, consume);
}

void SmallFileReader::ReadAll(std::span<const SmallFile> files, bool with_status,
                              const SmallFileStatusConsumer& consume) {
  for (std::size_t first = 0; first < files.size(); first += kBatchSize) {
    const std::span<const SmallFile> batch = files.subspan(first, std::min(kBatchSize, files.size() - first));
    buffer_.resize(std::max(buffer_.size(), BufferSizeFor(batch)));
    if (ring_ && with_status)
      ReadBatchWithStatus(batch, first, consume);
    else if (ring_)
      ReadBatch(batch, first, consume);
    else
      ReadOneByOne(batch, first, with_status, consume);
  }
}

void SmallFileReader::ReadOneByOne(std::span<const SmallFile> files, std::size_t first_index,
                                   bool with_status, const SmallFileStatusConsumer& consume) {
  std::uint8_t* const bytes = buffer_.data();
  struct statx after {};
  for (std::size_t k = 0; k < files.size(); ++k) {
    bool has_status = false;
    const ssize_t got = ReadWholeFile(files[k], bytes, with_status ? &after : nullptr, &has_status);
    const bool ok = HasExpectedSize(files[k], got);
    consume(first_index + k, ok ? bytes : nullptr, ok ? static_cast<std::size_t>(got) : 0, ok,
            has_status ? &after : nullptr);
  }
}

#if ORVALIN_HAS_LIBURING
namespace {

constexpr std::uint64_t kNoResult = UINT64_MAX;

// Submits the `queued` entries prepared in `ring` and hands each completion's
// data and result to `complete`; false when the ring failed before every
// entry was submitted and completed (`submitted` then says how many were).
template <class Complete>
bool SubmitAndWait(io_uring* ring, unsigned queued, unsigned& submitted, Complete complete) {
  submitted = 0;
  while (submitted < queued) {
    const int got = io_uring_submit(ring);
    if (got > 0) {
      submitted += static_cast<unsigned>(got);
    } else if (got != -EINTR) {
      break;
    }
  }
  unsigned seen = 0;
  for (; seen < submitted; ++seen) {
    io_uring_cqe* cqe = nullptr;
    int waited;
    do waited = io_uring_wait_cqe(ring, &cqe);
    while (waited == -EINTR);
    if (waited != 0) break;
    complete(io_uring_cqe_get_data64(cqe), cqe->res);
    io_uring_cqe_seen(ring, cqe);
  }
  return submitted == queued && seen == submitted;
}

}  // namespace

void SmallFileReader::ReadBatch(std::span<const SmallFile> files, std::size_t first_index,
                                const SmallFileStatusConsumer& consume) {
  io_uring* const ring = &ring_->ring;
  std::vector<std::uint8_t*> buffers(files.size());
  std::vector<int> results(files.size(), -ECANCELED);
  std::uint8_t* next = buffer_.data();
  for (std::size_t k = 0; k < files.size(); ++k) {
    const SmallFile& file = files[k];
    const auto slot = static_cast<unsigned>(k);
    buffers[k] = next;
    next += ReadLength(file);
    io_uring_sqe* open = io_uring_get_sqe(ring);
    io_uring_prep_openat_direct(open, file.folder, file.path, kOpenFlags, 0, slot);
    open->flags |= IOSQE_IO_LINK;  // a failed open cancels the rest
    io_uring_sqe_set_data64(open, kNoResult);
    io_uring_sqe* read = io_uring_get_sqe(ring);
    io_uring_prep_read(read, static_cast<int>(slot), buffers[k], static_cast<unsigned>(ReadLength(file)), 0);
    // A short read (the usual case: one byte more is asked for) breaks a
    // plain link, but the close must run regardless.
    read->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
    io_uring_sqe_set_data64(read, k);
    io_uring_sqe* close = io_uring_get_sqe(ring);
    io_uring_prep_close_direct(close, slot);
    io_uring_sqe_set_data64(close, kNoResult);
  }
  unsigned submitted = 0;
  const bool whole = SubmitAndWait(ring, static_cast<unsigned>(3 * files.size()), submitted,
                                   [&](std::uint64_t k, int result) {
                                     if (k != kNoResult) results[k] = result;
                                   });
  if (!whole) {
    // The ring failed mid-batch: the files it did not read are read one by
    // one into their own places, and later batches go file by file.
    ring_.reset();
    for (std::size_t k = 0; k < files.size(); ++k)
      if (results[k] < 0) results[k] = static_cast<int>(ReadWholeFile(files[k], buffers[k]));
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    const bool ok = HasExpectedSize(files[k], results[k]);
    consume(first_index + k, ok ? buffers[k] : nullptr, ok ? static_cast<std::size_t>(results[k]) : 0, ok,
            nullptr);
  }
}

void SmallFileReader::ReadBatchWithStatus(std::span<const SmallFile> files, std::size_t first_index,
                                          const SmallFileStatusConsumer& consume) {
  io_uring* const ring = &ring_->ring;
  const std::size_t count = files.size();
  std::vector<std::uint8_t*> buffers(count);
  std::vector<int> fds(count, -ECANCELED), results(count, -ECANCELED);
  std::vector<char> has_status(count, 0), closed(count, 0);
  statuses_.resize(std::max(statuses_.size(), count));
  std::uint8_t* next = buffer_.data();
  // First every open, into the process's table, so that each file's status
  // can be taken from its descriptor.
  for (std::size_t k = 0; k < count; ++k) {
    buffers[k] = next;
    next += ReadLength(files[k]);
    io_uring_sqe* open = io_uring_get_sqe(ring);
    io_uring_prep_openat(open, files[k].folder, files[k].path, kOpenFlags | O_CLOEXEC, 0);
    io_uring_sqe_set_data64(open, k);
  }
  unsigned submitted = 0;
  if (!SubmitAndWait(ring, static_cast<unsigned>(count), submitted,
                     [&](std::uint64_t k, int result) { fds[k] = result; })) {
    // An open submitted but never seen keeps its descriptor: closing a
    // number that may not be ours is worse.
    ring_.reset();
    for (std::size_t k = 0; k < count; ++k)
      if (fds[k] >= 0) ::close(fds[k]);
    ReadOneByOne(files, first_index, true, consume);
    return;
  }
  // Then, for each open file, its read, its status and its close in order;
  // a short read (one byte more is asked for) must not cancel the others.
  constexpr std::uint64_t kStatus = 1ull << 32, kClose = 2ull << 32, kIndex = kStatus - 1;
  std::vector<std::uint32_t> chained;  // files in the order of their entries
  for (std::size_t k = 0; k < count; ++k) {
    if (fds[k] < 0) continue;
    chained.push_back(static_cast<std::uint32_t>(k));
    io_uring_sqe* read = io_uring_get_sqe(ring);
    io_uring_prep_read(read, fds[k], buffers[k], static_cast<unsigned>(ReadLength(files[k])), 0);
    read->flags |= IOSQE_IO_HARDLINK;
    io_uring_sqe_set_data64(read, k);
    io_uring_sqe* status = io_uring_get_sqe(ring);
    io_uring_prep_statx(status, fds[k], "", AT_EMPTY_PATH, kStatusMask, &statuses_[k]);
    status->flags |= IOSQE_IO_HARDLINK;
    io_uring_sqe_set_data64(status, k | kStatus);
    io_uring_sqe* close = io_uring_get_sqe(ring);
    io_uring_prep_close(close, fds[k]);
    io_uring_sqe_set_data64(close, k | kClose);
  }
  const bool whole = SubmitAndWait(ring, static_cast<unsigned>(3 * chained.size()), submitted,
                                   [&](std::uint64_t data, int result) {
                                     const std::uint64_t k = data & kIndex;
                                     if (data & kClose)
                                       closed[k] = 1;
                                     else if (data & kStatus)
                                       has_status[k] = result == 0;
                                     else
                                       results[k] = result;
                                   });
  std::vector<char> redo(count, 0);
  if (!whole) {
    // The ring failed mid-batch: a file whose entries were never submitted
    // is closed here; one whose close was submitted but not seen keeps its
    // descriptor (never closed twice). Every file not seen through is read
    // again one by one, and later batches go file by file.
    ring_.reset();
    for (std::size_t c = 0; c < chained.size(); ++c) {
      const std::uint32_t k = chained[c];
      if (3 * c >= submitted) ::close(fds[k]);
      redo[k] = !closed[k];
    }
  }
  struct statx after {};
  for (std::size_t k = 0; k < count; ++k) {
    const SmallFile& file = files[k];
    const struct statx* status = has_status[k] ? &statuses_[k] : nullptr;
    if (redo[k]) {
      bool got_status = false;
      results[k] = static_cast<int>(ReadWholeFile(file, buffers[k], &after, &got_status));
      status = got_status ? &after : nullptr;
    }
    const bool ok = HasExpectedSize(file, results[k]);
    consume(first_index + k, ok ? buffers[k] : nullptr, ok ? static_cast<std::size_t>(results[k]) : 0, ok,
            status);
  }
}
#else
void SmallFileReader::ReadBatch(std::span<const SmallFile> files, std::size_t first_index,
                                const SmallFileStatusConsumer& consume) {
  ReadOneByOne(files, first_index, false, consume);
}

void SmallFileReader::ReadBatchWithStatus(std::span<const SmallFile> files, std::size_t first_index,
                                          const SmallFileStatusConsumer& consume) {
  ReadOneByOne(files, first_index, true, consume);
}
#endif

}  // namespace orvalin
