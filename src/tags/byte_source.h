// The bytes a tag reader reads: a file opened read-only, or a buffer in memory
// (tests and fuzzers). Reads are positioned and may come back short at the end
// of the data; nothing is ever read outside it. One object per thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace orvalin {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies up to `count` bytes found at `offset` into `buffer` and returns how
  // many it copied: fewer near the end, 0 past it or when the read failed.
  virtual std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) = 0;
  // True once a read failed for a reason other than the end of the data.
  virtual bool Failed() const { return false; }

  // Up to `count` bytes at `offset` as a string of bytes.
  std::string ReadString(std::uint64_t offset, std::size_t count);
};

// Views a caller's buffer, which must outlive the source.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override;

 private:
  std::string_view bytes_;
};

class FileByteSource final : public ByteSource {
 public:
  // Opens a regular file for reading; nullptr when it is missing, is no
  // regular file (a FIFO would block) or cannot be opened. Once `stop` reads
  // true every read fails, so a long scan through a huge file ends at its
  // next read.
  static std::unique_ptr<FileByteSource> Open(const std::string& path,
                                              const std::atomic<bool>* stop = nullptr);
  ~FileByteSource() override;
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override;
  bool Failed() const override { return failed_; }

 private:
  FileByteSource(std::FILE* file, std::uint64_t size, const std::atomic<bool>* stop)
      : file_(file), size_(size), stop_(stop) {}
  std::size_t ReadFile(std::uint64_t offset, void* buffer, std::size_t count);

  // The readers ask for many small pieces close together (headers, lengths,
  // fields); one window of the file serves most of them without a system call.
  static constexpr std::size_t kWindowSize = 16384;

  std::FILE* file_;
  std::uint64_t size_;
  const std::atomic<bool>* stop_;
  bool failed_ = false;
  std::string window_;
  std::uint64_t window_offset_ = 0;
};

}  // namespace orvalin
