/*
 * Positioned reads from memory or from a file, never outside the data. ReadString sizes its buffer
 * to what remains at the offset and shrinks it to what ReadAt delivered. FileByteSource serves
 * small reads from a window of the file that it refills on a miss, while reads of a window's size
 * or more go straight to ReadFile, which records failures that Failed reports.
 */
#include "tags/byte_source.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>

namespace orvalin {

std::string ByteSource::ReadString(std::uint64_t offset, std::size_t count) {
  const std::uint64_t size = Size();
  if (offset >= size) return {};
  // Clamping first keeps a huge count taken from a broken header from allocating past the data.
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(count, size - offset)), '\0');
  bytes.resize(ReadAt(offset, bytes.data(), bytes.size()));
  return bytes;
}

std::size_t MemoryByteSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  if (offset >= bytes_.size()) return 0;
  const std::size_t available =
      std::min<std::size_t>(count, bytes_.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, bytes_.data() + offset, available);
  return available;
}

std::unique_ptr<FileByteSource> FileByteSource::Open(const std::string& path, const std::atomic<bool>* stop) {
  std::error_code error;
  // The error_code overloads report problems through `error` instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return nullptr;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return nullptr;
  std::setvbuf(file, nullptr, _IONBF, 0);  // the window below does the buffering
  return std::unique_ptr<FileByteSource>(new FileByteSource(file, size, stop));
}

FileByteSource::~FileByteSource() { std::fclose(file_); }

std::size_t FileByteSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  if (offset >= size_ || count == 0) return 0;
  // A miss is any range not wholly inside the window; the window starts empty, so the first read
  // always misses.
  if (offset < window_offset_ || offset + count > window_offset_ + window_.size()) {
    // Large reads bypass the window and leave its contents as they were.
    if (count >= kWindowSize) return ReadFile(offset, buffer, count);
    // Near the end the window is the file's tail, where the end tags lie and
    // are read back to front.
    window_offset_ = offset + kWindowSize <= size_ ? offset : (size_ > kWindowSize ? size_ - kWindowSize : 0);
    window_.resize(kWindowSize);
    window_.resize(ReadFile(window_offset_, window_.data(), kWindowSize));
  }
  const std::size_t start = static_cast<std::size_t>(offset - window_offset_);
  // A short refill may end before `start`; the inner min then makes the read return 0 instead of
  // copying from outside the window.
  const std::size_t available = std::min(count, window_.size() - std::min(start, window_.size()));
  std::memcpy(buffer, window_.data() + start, available);
  return available;
}

std::size_t FileByteSource::ReadFile(std::uint64_t offset, void* buffer, std::size_t count) {
  // Offsets beyond long's range fail instead of being cut down for fseek; the stop flag is checked
  // before each file read.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max()) ||
      std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 ||
      (stop_ != nullptr && stop_->load(std::memory_order_relaxed))) {
    failed_ = true;
    return 0;
  }
  const std::size_t got = std::fread(buffer, 1, count, file_);
  // A short count without ferror is the end of the file, not a failure.
  if (got < count && std::ferror(file_)) failed_ = true;
  return got;
}

}  // namespace orvalin
