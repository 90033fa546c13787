/*
 * Provides the two byte stores behind a TDataFile. FileStorage wraps a C stdio stream and seeks
 * before every read or write, so nothing depends on where the last call left the position. Apart
 * from the constructor, which throws, its failures become return values, and the system's reason
 * is kept in last_error_ for LastError. MemoryStorage edits a referenced string, grows it on
 * writes and fails only on negative offsets or sizes.
 */
#include "storage/data_file_storage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "storage/data_file.h"

namespace orvalin {
namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

}  // namespace

FileStorage::FileStorage(const std::string& file_name, Access access) : file_name_(file_name) {
  // Opening a FIFO would block and a folder reads as garbage: only plain files are data files.
  std::error_code status_error;
  const auto status = std::filesystem::status(file_name, status_error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw DataFileError(DataFileErrorKind::kIo,
                        "Cannot open file \"" + file_name + "\". Not a regular file.");
  }
  if (access == Access::kReadOnly) {
    file_ = std::fopen(file_name.c_str(), "rb");
  } else {
    file_ = std::fopen(file_name.c_str(), "r+b");
    // "r+b" fails on a missing file, so "w+b" creates it; this fallback is limited to ENOENT
    // because "w+b" would empty an existing file.
    if (file_ == nullptr && errno == ENOENT) file_ = std::fopen(file_name.c_str(), "w+b");
  }
  if (file_ == nullptr) {
    // errno is saved before the message is built, since building it can change errno.
    const int error = errno;
    throw DataFileError(error == ENOENT ? DataFileErrorKind::kNotFound : DataFileErrorKind::kIo,
                        "Cannot open file \"" + file_name + "\". " + ErrnoText(error) + ".");
  }
}

FileStorage::~FileStorage() { std::fclose(file_); }

// EIO stands in when a call failed without setting errno, so LastError is never empty after a
// failure.
void FileStorage::NoteError() { last_error_ = ErrnoText(errno != 0 ? errno : EIO); }

bool FileStorage::Seek(std::int64_t offset) {
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
    NoteError();
    return false;
  }
  return true;
}

std::int64_t FileStorage::Size() {
  if (std::fseek(file_, 0, SEEK_END) != 0) {
    NoteError();
    return 0;
  }
  const long size = std::ftell(file_);
  // An ftell failure is reported as size 0.
  return size < 0 ? 0 : size;
}

std::size_t FileStorage::ReadAt(std::int64_t offset, char* out, std::size_t count) {
  if (count == 0 || !Seek(offset)) return 0;
  const std::size_t done = std::fread(out, 1, count, file_);
  if (done < count && std::ferror(file_)) {
    NoteError();
    // Clearing the stream's sticky error flag keeps it from affecting later calls; a short read
    // without ferror is just the end of the file and notes nothing.
    std::clearerr(file_);
  }
  return done;
}

std::size_t FileStorage::WriteAt(std::int64_t offset, const char* data, std::size_t count) {
  if (count == 0 || !Seek(offset)) return 0;
  // errno is reset so a stale value is not reported; if the write fails without setting errno,
  // NoteError reports EIO.
  errno = 0;
  std::size_t done = std::fwrite(data, 1, count, file_);
  // Buffered bytes may still fail (a full disk); flushing here keeps the count honest.
  if (done == count && std::fflush(file_) != 0) done = 0;
  if (done < count) {
    NoteError();
    std::clearerr(file_);
  }
  return done;
}

bool FileStorage::Truncate(std::int64_t size) {
  // Buffered bytes must reach the file before it is resized by name, or they would be written
  // after the cut.
  if (std::fflush(file_) != 0) {
    NoteError();
    return false;
  }
  std::error_code error;
  std::filesystem::resize_file(file_name_, static_cast<std::uintmax_t>(size), error);
  if (error) {
    last_error_ = error.message();
    return false;
  }
  return true;
}

bool FileStorage::Flush() {
  if (std::fflush(file_) != 0) {
    NoteError();
    return false;
  }
  return true;
}

std::size_t MemoryStorage::ReadAt(std::int64_t offset, char* out, std::size_t count) {
  if (offset < 0 || static_cast<std::uint64_t>(offset) >= bytes_.size()) return 0;
  // A read is clipped at the end: 10 bytes, offset 8, count 5 copies 2.
  const std::size_t done = std::min(count, bytes_.size() - static_cast<std::size_t>(offset));
  std::memcpy(out, bytes_.data() + offset, done);
  return done;
}

std::size_t MemoryStorage::WriteAt(std::int64_t offset, const char* data, std::size_t count) {
  if (offset < 0) return 0;
  const auto start = static_cast<std::size_t>(offset);
  // A write past the end grows the string, zero-filling any gap: size 4, offset 6, count 2 gives
  // size 8 with bytes 4 and 5 zero.
  if (bytes_.size() < start + count) bytes_.resize(start + count);
  std::memcpy(bytes_.data() + start, data, count);
  return count;
}

bool MemoryStorage::Truncate(std::int64_t size) {
  if (size < 0) return false;
  bytes_.resize(static_cast<std::size_t>(size));
  return true;
}

}  // namespace orvalin
