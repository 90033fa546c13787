#include "platform/small_file_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#if ORVALIN_HAS_LIBURING
#include <liburing.h>
#endif

namespace orvalin {
namespace {

constexpr int kOpenFlags = O_RDONLY | O_NOCTTY | O_NONBLOCK;

// One byte more than expected is asked for, so a file that grew fails too.
std::size_t ReadLength(const SmallFile& file) { return static_cast<std::size_t>(file.size) + 1; }

std::size_t BufferSizeFor(std::span<const SmallFile> files) {
  std::size_t total = 0;
  for (const SmallFile& file : files) total += ReadLength(file);
  return total;
}

// Bytes read into `buffer` (room for ReadLength), or -1.
ssize_t ReadWholeFile(const SmallFile& file, std::uint8_t* buffer) {
  const int fd = ::open(file.path, kOpenFlags | O_CLOEXEC);
  if (fd < 0) return -1;
  ssize_t got;
  do got = ::read(fd, buffer, ReadLength(file));
  while (got < 0 && errno == EINTR);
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
  for (std::size_t first = 0; first < files.size(); first += kBatchSize) {
    const std::span<const SmallFile> batch = files.subspan(first, std::min(kBatchSize, files.size() - first));
    buffer_.resize(std::max(buffer_.size(), BufferSizeFor(batch)));
    if (ring_)
      ReadBatch(batch, first, consume);
    else
      ReadOneByOne(batch, first, consume);
  }
}

void SmallFileReader::ReadOneByOne(std::span<const SmallFile> files, std::size_t first_index,
                                   const SmallFileConsumer& consume) {
  std::uint8_t* const bytes = buffer_.data();
  for (std::size_t k = 0; k < files.size(); ++k) {
    const ssize_t got = ReadWholeFile(files[k], bytes);
    const bool ok = HasExpectedSize(files[k], got);
    consume(first_index + k, ok ? bytes : nullptr, ok ? static_cast<std::size_t>(got) : 0, ok);
  }
}

#if ORVALIN_HAS_LIBURING
void SmallFileReader::ReadBatch(std::span<const SmallFile> files, std::size_t first_index,
                                const SmallFileConsumer& consume) {
  io_uring* const ring = &ring_->ring;
  constexpr std::uint64_t kNoResult = UINT64_MAX;
  std::vector<std::uint8_t*> buffers(files.size());
  std::vector<int> results(files.size(), -ECANCELED);
  std::uint8_t* next = buffer_.data();
  for (std::size_t k = 0; k < files.size(); ++k) {
    const SmallFile& file = files[k];
    const auto slot = static_cast<unsigned>(k);
    buffers[k] = next;
    next += ReadLength(file);
    io_uring_sqe* open = io_uring_get_sqe(ring);
    io_uring_prep_openat_direct(open, AT_FDCWD, file.path, kOpenFlags, 0, slot);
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
  const unsigned queued = static_cast<unsigned>(3 * files.size());
  unsigned submitted = 0;
  while (submitted < queued) {
    const int got = io_uring_submit(ring);
    if (got > 0) {
      submitted += static_cast<unsigned>(got);
    } else if (got != -EINTR) {
      break;
    }
  }
  for (unsigned seen = 0; seen < submitted; ++seen) {
    io_uring_cqe* cqe = nullptr;
    int waited;
    do waited = io_uring_wait_cqe(ring, &cqe);
    while (waited == -EINTR);
    if (waited != 0) break;
    const std::uint64_t k = io_uring_cqe_get_data64(cqe);
    if (k != kNoResult) results[k] = cqe->res;
    io_uring_cqe_seen(ring, cqe);
  }
  if (submitted < queued) {
    // The ring failed mid-batch: the files it did not read are read one by
    // one into their own places, and later batches go file by file.
    ring_.reset();
    for (std::size_t k = 0; k < files.size(); ++k)
      if (results[k] < 0) results[k] = static_cast<int>(ReadWholeFile(files[k], buffers[k]));
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    const bool ok = HasExpectedSize(files[k], results[k]);
    consume(first_index + k, ok ? buffers[k] : nullptr, ok ? static_cast<std::size_t>(results[k]) : 0, ok);
  }
}
#else
void SmallFileReader::ReadBatch(std::span<const SmallFile> files, std::size_t first_index,
                                const SmallFileConsumer& consume) {
  ReadOneByOne(files, first_index, consume);
}
#endif

}  // namespace orvalin
