// Reading and CRC32-ing every file of a tree of small files, three ways, to
// see what the per-file system calls cost:
//   open    open(full path), read, close per file
//   openat  openat relative to a held folder descriptor, read, close
//   uring   io_uring batches of linked openat -> read -> close (liburing),
//           openat relative to a held folder descriptor
//   uringpath  the same with full paths
//   reader1 / reader  SmallFileReader file by file / batched where available
// The walk is not timed; only the reading pass is. Each method runs --rounds
// times (after one untimed round) and prints the median and the spread.
//
//   small_file_read_bench TREE [--methods open,openat,uring,uringpath,reader1,reader] [--threads N]
//                         [--rounds R] [--batch B]
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hash/crc32.h"
#include "platform/small_file_reader.h"

#if ORVALIN_BENCH_HAS_LIBURING
#include <liburing.h>
#endif

namespace {

using namespace orvalin;

struct Entry {
  std::uint32_t folder;
  std::string name;
  std::uint32_t size;
};

struct Tree {
  std::vector<std::string> folders;
  std::vector<Entry> files;  // in folder order
};

void Walk(const std::string& folder, Tree& tree) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const auto index = static_cast<std::uint32_t>(tree.folders.size());
  tree.folders.push_back(folder);
  std::vector<std::string> subfolders;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode)) subfolders.push_back(folder + "/" + name);
    if (S_ISREG(info.st_mode) && info.st_size <= 65536)
      tree.files.push_back({index, name, static_cast<std::uint32_t>(info.st_size)});
  }
  ::closedir(dir);
  std::sort(subfolders.begin(), subfolders.end());
  for (const std::string& sub : subfolders) Walk(sub, tree);
}

constexpr std::size_t kChunk = 256;         // files a thread takes at a time
constexpr std::size_t kBufferSize = 65537;  // one more than the largest file read

std::uint32_t Crc(const std::uint8_t* bytes, std::size_t length) {
  return ~crc32::UpdateMsbFirst(0xFFFFFFFFu, bytes, length);
}

// Runs `work(first, last, sum)` over chunks of the file list on `threads`
// threads; returns the xor of all CRCs and the files that failed.
struct PassResult {
  std::uint64_t crc_sum = 0;
  std::uint64_t failures = 0;
};

using ChunkWork = std::function<void(std::size_t, std::size_t, PassResult&)>;
using ThreadSetup = std::function<ChunkWork()>;

PassResult RunPass(const Tree& tree, unsigned threads, const ThreadSetup& setup) {
  std::atomic<std::size_t> next{0};
  std::vector<PassResult> results(threads);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      const ChunkWork work = setup();
      for (;;) {
        const std::size_t first = next.fetch_add(kChunk);
        if (first >= tree.files.size()) break;
        work(first, std::min(first + kChunk, tree.files.size()), results[t]);
      }
    });
  }
  for (std::thread& thread : pool) thread.join();
  PassResult total;
  for (const PassResult& r : results) {
    total.crc_sum ^= r.crc_sum;
    total.failures += r.failures;
  }
  return total;
}

void ReadOne(int fd, const Entry& file, std::uint8_t* buffer, PassResult& result) {
  if (fd < 0) {
    ++result.failures;
    return;
  }
  const ssize_t got = ::read(fd, buffer, kBufferSize);
  ::close(fd);
  if (got != static_cast<ssize_t>(file.size)) {
    ++result.failures;
    return;
  }
  result.crc_sum ^= Crc(buffer, static_cast<std::size_t>(got)) + file.size;
}

ChunkWork PlainOpen(const Tree& tree) {
  auto buffer = std::make_shared<std::vector<std::uint8_t>>(kBufferSize);
  return [&tree, buffer](std::size_t first, std::size_t last, PassResult& result) {
    std::string path;
    for (std::size_t i = first; i < last; ++i) {
      const Entry& file = tree.files[i];
      path = tree.folders[file.folder] + "/" + file.name;
      ReadOne(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK), file, buffer->data(),
              result);
    }
  };
}

// Holds the descriptor of one folder at a time; files come in folder order.
// With `keep_retired`, descriptors left behind stay open until ReleaseRetired
// (queued requests may still name them).
class FolderHandle {
 public:
  explicit FolderHandle(bool keep_retired = false) : keep_retired_(keep_retired) {}
  ~FolderHandle() {
    Retire();
    ReleaseRetired();
  }
  int For(const Tree& tree, std::uint32_t folder) {
    if (folder != folder_) {
      Retire();
      fd_ = ::open(tree.folders[folder].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      folder_ = folder;
    }
    return fd_;
  }
  void ReleaseRetired() {
    for (const int fd : retired_) ::close(fd);
    retired_.clear();
  }

 private:
  void Retire() {
    if (fd_ >= 0) retired_.push_back(fd_);
    if (!keep_retired_) ReleaseRetired();
    fd_ = -1;
  }
  bool keep_retired_;
  std::vector<int> retired_;
  std::uint32_t folder_ = UINT32_MAX;
  int fd_ = -1;
};

ChunkWork HeldFolderOpen(const Tree& tree) {
  auto buffer = std::make_shared<std::vector<std::uint8_t>>(kBufferSize);
  auto folder = std::make_shared<FolderHandle>();
  return [&tree, buffer, folder](std::size_t first, std::size_t last, PassResult& result) {
    for (std::size_t i = first; i < last; ++i) {
      const Entry& file = tree.files[i];
      const int dir = folder->For(tree, file.folder);
      ReadOne(::openat(dir, file.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK), file,
              buffer->data(), result);
    }
  };
}

// The reader the core offers, batched where it can be or file by file.
ChunkWork CoreReader(const Tree& tree, SmallFileReader::Mode mode) {
  auto reader = std::make_shared<SmallFileReader>(mode);
  return [&tree, reader](std::size_t first, std::size_t last, PassResult& result) {
    std::vector<std::string> paths;
    std::vector<SmallFile> files;
    paths.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
      const Entry& file = tree.files[i];
      paths.push_back(tree.folders[file.folder] + "/" + file.name);
      files.push_back({paths.back().c_str(), file.size});
    }
    reader->Read(files, [&](std::size_t, const std::uint8_t* bytes, std::size_t length, bool ok) {
      if (!ok) {
        ++result.failures;
        return;
      }
      result.crc_sum ^= Crc(bytes, length) + length;
    });
  };
}

#if ORVALIN_BENCH_HAS_LIBURING
// One ring per thread; each file of a batch gets a slot of the ring's
// descriptor table: openat into the slot, read from it, close it, linked so
// the kernel runs the three in order without coming back to us.
class UringReader {
 public:
  UringReader(const Tree& tree, unsigned batch, bool full_paths)
      : tree_(tree), batch_(batch), full_paths_(full_paths), paths_(batch), buffers_(batch * kBufferSize) {
    init_result_ = io_uring_queue_init(batch * 4, &ring_, 0);
    if (init_result_ == 0) init_result_ = io_uring_register_files_sparse(&ring_, batch);
  }
  ~UringReader() {
    if (init_result_ == 0) io_uring_queue_exit(&ring_);
  }
  int init_result() const { return init_result_; }

  void Chunk(std::size_t first, std::size_t last, PassResult& result) {
    for (std::size_t start = first; start < last; start += batch_)
      Batch(start, std::min(start + batch_, last), result);
  }

 private:
  void Batch(std::size_t first, std::size_t last, PassResult& result) {
    const std::size_t count = last - first;
    std::vector<int> read_result(count, -1);
    for (std::size_t k = 0; k < count; ++k) {
      const Entry& file = tree_.files[first + k];
      const auto slot = static_cast<unsigned>(k);
      io_uring_sqe* open = io_uring_get_sqe(&ring_);
      if (full_paths_) {
        paths_[k] = tree_.folders[file.folder] + "/" + file.name;
        io_uring_prep_openat_direct(open, AT_FDCWD, paths_[k].c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK, 0,
                                    slot);
      } else {
        const int dir = folder_.For(tree_, file.folder);
        io_uring_prep_openat_direct(open, dir, file.name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK, 0, slot);
      }
      open->flags |= IOSQE_IO_LINK;
      io_uring_sqe_set_data64(open, UINT64_MAX);
      io_uring_sqe* read = io_uring_get_sqe(&ring_);
      io_uring_prep_read(read, static_cast<int>(slot), buffers_.data() + k * kBufferSize, kBufferSize, 0);
      // A short read ends a plain link; the close must run regardless.
      read->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
      io_uring_sqe_set_data64(read, k);
      io_uring_sqe* close = io_uring_get_sqe(&ring_);
      io_uring_prep_close_direct(close, slot);
      io_uring_sqe_set_data64(close, UINT64_MAX);
    }
    io_uring_submit_and_wait(&ring_, static_cast<unsigned>(3 * count));
    unsigned seen = 0;
    while (seen < 3 * count) {
      io_uring_cqe* cqe = nullptr;
      if (io_uring_wait_cqe(&ring_, &cqe) != 0) break;
      const std::uint64_t k = io_uring_cqe_get_data64(cqe);
      if (k != UINT64_MAX) read_result[k] = cqe->res;
      io_uring_cqe_seen(&ring_, cqe);
      ++seen;
    }
    folder_.ReleaseRetired();
    for (std::size_t k = 0; k < count; ++k) {
      const Entry& file = tree_.files[first + k];
      if (read_result[k] != static_cast<int>(file.size)) {
        ++result.failures;
        continue;
      }
      result.crc_sum ^= Crc(buffers_.data() + k * kBufferSize, file.size) + file.size;
    }
  }

  const Tree& tree_;
  unsigned batch_;
  bool full_paths_;
  std::vector<std::string> paths_;
  std::vector<std::uint8_t> buffers_;
  io_uring ring_{};
  int init_result_ = -1;
  FolderHandle folder_{true};
};
#endif

double Seconds(const std::function<PassResult()>& pass, PassResult& result) {
  const auto begin = std::chrono::steady_clock::now();
  result = pass();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s TREE [--methods open,openat,uring,uringpath,reader1,reader] [--threads N] "
                 "[--rounds R] [--batch B]\n",
                 argv[0]);
    return 2;
  }
  std::string methods = "open,openat,uring,uringpath,reader1,reader";
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  int rounds = 5;
  unsigned batch = 32;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--methods") methods = argv[i + 1];
    if (option == "--threads") threads = static_cast<unsigned>(std::atoi(argv[i + 1]));
    if (option == "--rounds") rounds = std::atoi(argv[i + 1]);
    if (option == "--batch") batch = static_cast<unsigned>(std::atoi(argv[i + 1]));
  }
  Tree tree;
  Walk(argv[1], tree);
  std::printf("%zu files in %zu folders, %u threads\n", tree.files.size(), tree.folders.size(), threads);

  for (std::size_t at = 0; at < methods.size();) {
    std::size_t comma = methods.find(',', at);
    if (comma == std::string::npos) comma = methods.size();
    const std::string method = methods.substr(at, comma - at);
    at = comma + 1;
    ThreadSetup setup;
    if (method == "open") setup = [&] { return PlainOpen(tree); };
    if (method == "openat") setup = [&] { return HeldFolderOpen(tree); };
    if (method == "reader") {
      std::printf("reader   %s\n", SmallFileReader().batched() ? "batched (io_uring)" : "file by file");
      setup = [&] { return CoreReader(tree, SmallFileReader::Mode::kBatchedWhereAvailable); };
    }
    if (method == "reader1") setup = [&] { return CoreReader(tree, SmallFileReader::Mode::kFileByFile); };
#if ORVALIN_BENCH_HAS_LIBURING
    if (method == "uring" || method == "uringpath") {
      const bool full_paths = method == "uringpath";
      // Checked once up front: a kernel or sandbox may refuse io_uring.
      UringReader probe(tree, batch, full_paths);
      if (probe.init_result() != 0) {
        std::printf("%-8s refused: %s\n", method.c_str(), std::strerror(-probe.init_result()));
        continue;
      }
      setup = [&] {
        auto reader = std::make_shared<UringReader>(tree, batch, full_paths);
        return ChunkWork([reader](std::size_t first, std::size_t last, PassResult& result) {
          reader->Chunk(first, last, result);
        });
      };
    }
#endif
    if (!setup) {
      std::printf("%-8s not available\n", method.c_str());
      continue;
    }
    PassResult result;
    Seconds([&] { return RunPass(tree, threads, setup); }, result);  // warm-up
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r)
      times.push_back(Seconds([&] { return RunPass(tree, threads, setup); }, result));
    std::sort(times.begin(), times.end());
    std::printf("%-8s median %.3f s  min %.3f  max %.3f  (%.0f files/s)  crc-sum %016llx  failures %llu\n",
                method.c_str(), times[times.size() / 2], times.front(), times.back(),
                static_cast<double>(tree.files.size()) / times[times.size() / 2],
                static_cast<unsigned long long>(result.crc_sum),
                static_cast<unsigned long long>(result.failures));
  }
  return 0;
}
