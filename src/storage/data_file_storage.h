// The bytes behind a TDataFile: a file on disk or a byte string in memory.
// Positioned reads and writes only, so the data file keeps no hidden cursor.
// Not thread-safe; one owner at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace orvalin {

class DataFileStorage {
 public:
  virtual ~DataFileStorage() = default;
  virtual std::int64_t Size() = 0;
  // Both return the number of bytes transferred; fewer than asked means end of data or an error.
  virtual std::size_t ReadAt(std::int64_t offset, char* out, std::size_t count) = 0;
  virtual std::size_t WriteAt(std::int64_t offset, const char* data, std::size_t count) = 0;
  virtual bool Truncate(std::int64_t size) = 0;
  // Pushes written bytes to the operating system; false on failure.
  virtual bool Flush() { return true; }
  // The system's reason for the last failed operation.
  virtual std::string LastError() const { return {}; }
};

class FileStorage final : public DataFileStorage {
 public:
  enum class Access { kReadWrite, kReadOnly };
  // Opens `file_name`; with kReadWrite a missing file is created empty.
  // Throws DataFileError naming the file and the reason when that fails.
  FileStorage(const std::string& file_name, Access access);
  ~FileStorage() override;
  FileStorage(const FileStorage&) = delete;
  FileStorage& operator=(const FileStorage&) = delete;

  std::int64_t Size() override;
  std::size_t ReadAt(std::int64_t offset, char* out, std::size_t count) override;
  std::size_t WriteAt(std::int64_t offset, const char* data, std::size_t count) override;
  bool Truncate(std::int64_t size) override;
  bool Flush() override;
  std::string LastError() const override { return last_error_; }

 private:
  bool Seek(std::int64_t offset);
  void NoteError();

  std::string file_name_;
  std::FILE* file_ = nullptr;
  std::string last_error_;
};

// Works on a caller-owned byte string, which must outlive this object.
class MemoryStorage final : public DataFileStorage {
 public:
  explicit MemoryStorage(std::string& bytes) : bytes_(bytes) {}
  std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }
  std::size_t ReadAt(std::int64_t offset, char* out, std::size_t count) override;
  std::size_t WriteAt(std::int64_t offset, const char* data, std::size_t count) override;
  bool Truncate(std::int64_t size) override;

 private:
  std::string& bytes_;
};

}  // namespace orvalin
