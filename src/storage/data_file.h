// TDataFile: the keyed, scrambled record store in which Orvalin keeps its
// options, projects and language files (layout in data_file_format.h).
//
// A record is addressed by a section and a key name, compared without regard
// to ASCII letter case. Typed reads take a default and never fail for a missing
// record; every write replaces the first matching record by deleting it and
// appending the new one. Nothing is cached: every call goes to the file.
//
// Create an object, do one operation's reads or writes, destroy it. Not
// thread-safe. Text values are UTF-8 in memory and UTF-16 in the file where
// the kind says so; names and 8-bit strings are stored as UTF-8 bytes.
//
// A damaged file (bad signature, a body size that is negative or runs past the
// end of the file, a WideString count beyond its body) throws DataFileError of
// kind kDamaged with "Invalid file format."
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "storage/data_file_storage.h"

namespace orvalin {

// Callers decide on the kind; the text is for the user.
enum class DataFileErrorKind {
  kDamaged,   // the bytes break the format ("Invalid file format.")
  kIo,        // the file could not be opened, read or written
  kNotFound,  // a file opened for reading does not exist
};

class DataFileError : public std::runtime_error {
 public:
  DataFileError(DataFileErrorKind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}
  DataFileErrorKind kind() const { return kind_; }

 private:
  DataFileErrorKind kind_;
};

struct DataFileHeader {
  std::uint32_t signature = 0;
  std::string section;
  std::string key;
  std::int32_t body_size = 0;
};

struct DataFileRecordInfo {
  DataFileHeader header;
  std::int64_t body_offset = 0;
};

class TDataFile {
 public:
  using Access = FileStorage::Access;

  // Opens `file_name`; with kReadWrite a missing file is created empty.
  // Throws DataFileError naming the file and the system's reason.
  explicit TDataFile(const std::string& file_name, Access access = Access::kReadWrite);
  // Works on other storage, for example MemoryStorage over a byte string.
  explicit TDataFile(std::unique_ptr<DataFileStorage> storage, std::string name = {});
  virtual ~TDataFile();
  TDataFile(const TDataFile&) = delete;
  TDataFile& operator=(const TDataFile&) = delete;

  const std::string& FileName() const { return file_name_; }

  // True when a record matches; `header` then holds it unscrambled.
  bool FindRecord(std::string_view section, std::string_view key, DataFileHeader& header);

  // Reads up to `capacity` body bytes into `buffer`; the count read, or -1 without a record.
  std::int64_t ReadBuffer(std::string_view section, std::string_view key, char* buffer, std::size_t capacity);
  // Replaces `stream` with the body; the body size, or -1 (stream untouched) without a record.
  std::int64_t ReadStream(std::string_view section, std::string_view key, std::string& stream);

  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback);
  std::string ReadWideString(std::string_view section, std::string_view key, std::string_view fallback);
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t fallback);
  double ReadFloat(std::string_view section, std::string_view key, double fallback);
  bool ReadBool(std::string_view section, std::string_view key, bool fallback);
  // Empties `list`, then fills it from the record when there is one.
  void ReadStrings(std::string_view section, std::string_view key, std::vector<std::string>& list);

  // Replaces the record with `body`; returns the body bytes written, or the
  // header write's count when that failed. Failures also set WriteFailed().
  // Throws std::invalid_argument for a name longer than 36 bytes or a body over 2 GiB.
  std::int64_t WriteBuffer(std::string_view section, std::string_view key, std::string_view body);
  std::int64_t WriteStream(std::string_view section, std::string_view key, std::string_view stream) {
    return WriteBuffer(section, key, stream);
  }
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteWideString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteFloat(std::string_view section, std::string_view key, double value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void WriteStrings(std::string_view section, std::string_view key, const std::vector<std::string>& list);

  // Removes the first matching record, if any.
  void DeleteRecord(std::string_view section, std::string_view key);

  // Every record of the file in order, with where its body starts, for tools
  // that list or copy whole files; ReadBody returns one body unscrambled.
  std::vector<DataFileRecordInfo> ListRecords();
  std::string ReadBody(const DataFileRecordInfo& record);

  // Whether any write, delete or flush failed since the object was made, and why.
  bool WriteFailed() const { return write_failed_; }
  const std::string& WriteError() const { return write_error_; }
  // Pushes written bytes to the system; records a failure like any write.
  void Flush();

 protected:
  // Applied to a run of bytes before it is written and after it is read.
  // `run_offset` is the position of data[0] within its run.
  virtual void Encode(char* data, std::size_t size, std::size_t run_offset = 0);
  virtual void Decode(char* data, std::size_t size, std::size_t run_offset = 0);

 private:
  struct Match {
    bool found = false;
    std::int64_t header_offset = 0;
    DataFileHeader header;
    std::int64_t chain_end = 0;
  };
  // Visits every header in order until `visit` returns true; returns the
  // offset of the header it stopped at, else the end of the last whole record.
  std::int64_t WalkRecords(const std::function<bool(std::int64_t offset, DataFileHeader& header)>& visit);
  // The first matching record. With `whole_file` the walk goes on to the end
  // (checking every header) and `chain_end` is the end of the last record.
  Match Scan(std::string_view section, std::string_view key, bool whole_file);
  // Moves everything after the record over it and cuts the file; false on failure.
  bool RemoveRecord(const Match& match);
  std::int64_t BodyOffset(const Match& match) const;
  void NoteWriteFailure();

  std::unique_ptr<DataFileStorage> storage_;
  std::string file_name_;
  std::string scramble_key_;
  bool write_failed_ = false;
  std::string write_error_;
};

}  // namespace orvalin
