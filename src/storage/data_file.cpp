/*
 * Stores named records in one file as a chain: each record is a fixed-size header holding a
 * signature, a section name, a key name and a body size, followed by its body, all scrambled with
 * the format's key. Every read or write first walks the chain from offset zero through WalkRecords
 * and Scan. A write checks the whole chain, removes any old record with the same names by moving
 * the rest of the file down over it, and appends the new record after the last whole record.
 * Storage failures on writing are recorded in write_failed_ and write_error_ rather than thrown,
 * while a broken chain throws DataFileError.
 */
#include "storage/data_file.h"

#include <algorithm>
#include <limits>

#include "storage/data_file_format.h"
#include "storage/string_list_text.h"
#include "text/little_endian.h"
#include "text/utf16_text.h"

namespace orvalin {
namespace fmt = data_file_format;
namespace {

// DeleteRecord moves the rest of the file, and WriteBuffer scrambles bodies, in pieces of this size.
constexpr std::size_t kBlockSize = 1 << 20;

// ASCII-only case folding; names of different lengths never match.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// A name fills its fixed field up to the first NUL; a name as long as the field has no NUL and
// takes all of it.
std::string NameField(std::string_view header, std::size_t offset) {
  const std::string_view field = header.substr(offset, fmt::kNameFieldSize);
  return std::string(field.substr(0, field.find('\0')));
}

[[noreturn]] void ThrowInvalidFormat() { throw DataFileError(std::string(fmt::kInvalidFileFormat)); }

// Longer names are rejected before anything is written, since the header cannot hold them.
void CheckName(std::string_view name) {
  if (name.size() > fmt::kNameFieldSize) {
    throw std::invalid_argument("Record name longer than 36 bytes: " + std::string(name));
  }
}

}  // namespace

TDataFile::TDataFile(const std::string& file_name, Access access)
    : TDataFile(std::make_unique<FileStorage>(file_name, access), file_name) {}

// The storage is owned here; the name is kept for reporting only.
TDataFile::TDataFile(std::unique_ptr<DataFileStorage> storage, std::string name)
    : storage_(std::move(storage)), file_name_(std::move(name)), scramble_key_(fmt::kScrambleKey) {}

TDataFile::~TDataFile() = default;

// Scrambling is its own inverse, so encoding is the same run as decoding.
void TDataFile::Encode(char* data, std::size_t size, std::size_t run_offset) {
  Decode(data, size, run_offset);
}

void TDataFile::Decode(char* data, std::size_t size, std::size_t run_offset) {
  // run_offset is the piece's position within the body, which lets a body scrambled in pieces
  // match one decoded in a single run.
  fmt::ScrambleRun(data, size, scramble_key_, run_offset);
}

void TDataFile::NoteWriteFailure() {
  // Only the first failure's reason is kept; later failures keep the flag set without replacing
  // it.
  if (!write_failed_) write_error_ = storage_->LastError();
  if (write_error_.empty()) write_error_ = "write failed";
  write_failed_ = true;
}

void TDataFile::Flush() {
  if (!storage_->Flush()) NoteWriteFailure();
}

std::int64_t TDataFile::WalkRecords(const std::function<bool(std::int64_t, DataFileHeader&)>& visit) {
  const std::int64_t file_size = storage_->Size();
  std::int64_t offset = 0;
  char raw[fmt::kHeaderSize];
  // A trailing piece shorter than a header is not a record; the chain ends before it.
  while (file_size - offset >= static_cast<std::int64_t>(fmt::kHeaderSize)) {
    // A short read ends the walk as if the file ended here.
    if (storage_->ReadAt(offset, raw, fmt::kHeaderSize) < fmt::kHeaderSize) break;
    Decode(raw, fmt::kHeaderSize);
    const std::string_view view(raw, fmt::kHeaderSize);
    DataFileHeader header;
    header.signature = GetU32(view, fmt::kSignatureOffset);
    header.body_size = GetI32(view, fmt::kBodySizeOffset);
    // Each record advances the walk by at least a header, so it always ends.
    if (header.signature != fmt::kSignature || header.body_size < 0 ||
        header.body_size > file_size - offset - static_cast<std::int64_t>(fmt::kHeaderSize)) {
      // A wrong signature, a negative body size or a body running past the file end means the
      // chain is broken, and the walk throws instead of guessing.
      ThrowInvalidFormat();
    }
    header.section = NameField(view, fmt::kSectionOffset);
    header.key = NameField(view, fmt::kKeyOffset);
    const std::int32_t body_size = header.body_size;
    // A true answer from visit stops the walk and returns that record's offset; otherwise the
    // result is where the chain ends.
    if (visit(offset, header)) return offset;
    // The next record starts right after this body: a header at 0 with a 10-byte body puts the
    // next one at the header size plus 10.
    offset += static_cast<std::int64_t>(fmt::kHeaderSize) + body_size;
  }
  return offset;
}

TDataFile::Match TDataFile::Scan(std::string_view section, std::string_view key, bool whole_file) {
  Match match;
  match.chain_end = WalkRecords([&](std::int64_t offset, DataFileHeader& header) {
    // Only the first matching record counts; kAnyKey matches any key within the section.
    if (match.found || !SameName(header.section, section) ||
        (key != fmt::kAnyKey && !SameName(header.key, key))) {
      return false;
    }
    match.found = true;
    match.header_offset = offset;
    match.header = std::move(header);
    // With whole_file the walk goes on past the match, so the entire chain is checked and
    // chain_end is its true end.
    return !whole_file;
  });
  return match;
}

std::int64_t TDataFile::BodyOffset(const Match& match) const {
  return match.header_offset + static_cast<std::int64_t>(fmt::kHeaderSize);
}

bool TDataFile::FindRecord(std::string_view section, std::string_view key, DataFileHeader& header) {
  Match match = Scan(section, key, false);
  if (match.found) header = std::move(match.header);
  return match.found;
}

std::int64_t TDataFile::ReadBuffer(std::string_view section, std::string_view key, char* buffer,
                                   std::size_t capacity) {
  const Match match = Scan(section, key, false);
  if (!match.found) return -1;
  // The body is cut to the caller's capacity; the returned count is what was actually read.
  const std::size_t wanted = std::min(capacity, static_cast<std::size_t>(match.header.body_size));
  const std::size_t done = storage_->ReadAt(BodyOffset(match), buffer, wanted);
  Decode(buffer, done);
  return static_cast<std::int64_t>(done);
}

std::int64_t TDataFile::ReadStream(std::string_view section, std::string_view key, std::string& stream) {
  const Match match = Scan(section, key, false);
  if (!match.found) return -1;
  stream.resize(static_cast<std::size_t>(match.header.body_size));
  // The stream shrinks to the bytes actually read, while the return value still gives the size the
  // header claims.
  stream.resize(storage_->ReadAt(BodyOffset(match), stream.data(), stream.size()));
  Decode(stream.data(), stream.size());
  return match.header.body_size;
}

std::string TDataFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) {
  std::string body;
  if (ReadStream(section, key, body) < 0) return std::string(fallback);
  // Stored strings end in a NUL; anything from the first NUL on is dropped.
  if (const std::size_t zero = body.find('\0'); zero != std::string::npos) body.resize(zero);
  return body;
}

std::string TDataFile::ReadWideString(std::string_view section, std::string_view key,
                                      std::string_view fallback) {
  std::string body;
  if (ReadStream(section, key, body) < 0) return std::string(fallback);
  // The body is a 4-byte byte count followed by UTF-16 LE text; a shorter body or a count beyond
  // the remaining bytes is a broken file.
  if (body.size() < 4) ThrowInvalidFormat();
  const std::int32_t count = GetI32(body, 0);
  if (count < 0 || static_cast<std::size_t>(count) > body.size() - 4) ThrowInvalidFormat();
  // An odd count loses its last byte: a count of 5 reads 4 bytes, two UTF-16 units.
  return Utf16BytesToUtf8(std::string_view(body).substr(4, static_cast<std::size_t>(count / 2) * 2));
}

std::int32_t TDataFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t fallback) {
  char bytes[4];
  // A body shorter than 4 bytes gives the fallback; a longer one is read from its first 4 bytes.
  if (ReadBuffer(section, key, bytes, sizeof bytes) < 4) return fallback;
  return GetI32(std::string_view(bytes, sizeof bytes), 0);
}

double TDataFile::ReadFloat(std::string_view section, std::string_view key, double fallback) {
  char bytes[8];
  if (ReadBuffer(section, key, bytes, sizeof bytes) < 8) return fallback;
  return GetDouble(std::string_view(bytes, sizeof bytes), 0);
}

bool TDataFile::ReadBool(std::string_view section, std::string_view key, bool fallback) {
  char byte = 0;
  if (ReadBuffer(section, key, &byte, 1) < 1) return fallback;
  // Any nonzero byte reads as true.
  return byte != 0;
}

void TDataFile::ReadStrings(std::string_view section, std::string_view key, std::vector<std::string>& list) {
  list.clear();
  std::string body;
  // The list is cleared first, so a missing record leaves it empty.
  if (ReadStream(section, key, body) >= 0) list = DecodeStringList(body);
}

void TDataFile::DeleteRecord(std::string_view section, std::string_view key) {
  const Match match = Scan(section, key, false);
  if (match.found) RemoveRecord(match);
}

// Moves everything after the record down to its header offset and truncates: record at 100 taking
// 60 bytes in a 300-byte file moves 140 bytes from 160 to 100 and truncates at 240.
bool TDataFile::RemoveRecord(const Match& match) {
  const std::int64_t file_size = storage_->Size();
  std::int64_t from = BodyOffset(match) + match.header.body_size;
  std::int64_t to = match.header_offset;
  // For a record at the end of the file the block is empty, the loop is skipped and only the
  // truncation remains.
  std::string block(static_cast<std::size_t>(std::min<std::int64_t>(kBlockSize, file_size - from)), '\0');
  while (from < file_size) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(block.size(), file_size - from));
    const std::size_t got = storage_->ReadAt(from, block.data(), wanted);
    // A read of zero bytes is treated as a failure too, since the loop could otherwise never
    // advance.
    if (got == 0 || storage_->WriteAt(to, block.data(), got) < got) {
      NoteWriteFailure();
      return false;
    }
    from += static_cast<std::int64_t>(got);
    to += static_cast<std::int64_t>(got);
  }
  if (!storage_->Truncate(to)) {
    NoteWriteFailure();
    return false;
  }
  return true;
}

std::int64_t TDataFile::WriteBuffer(std::string_view section, std::string_view key, std::string_view body) {
  CheckName(section);
  CheckName(key);
  if (body.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::invalid_argument("Record body too large for the data file format");
  }
  // The whole file is checked before anything changes, so damage past the old
  // record cannot leave it deleted and its replacement unwritten.
  const Match match = Scan(section, key, true);
  // The end of the whole chain, which excludes any torn tail after the last whole record.
  std::int64_t end = match.chain_end;
  if (match.found) {
    // The old record is removed first; if that fails nothing new is written and 0 is returned.
    if (!RemoveRecord(match)) return 0;
    // Removing the old record shifted the chain down by its full size, so the append point moves
    // with it.
    end -= static_cast<std::int64_t>(fmt::kHeaderSize) + match.header.body_size;
  }
  // Append after the last whole record, so a torn tail never swallows the new one.
  if (end < storage_->Size() && !storage_->Truncate(end)) NoteWriteFailure();

  // The header starts zero-filled, so names shorter than their fields end in NULs and unused bytes
  // are zero.
  std::string header(fmt::kHeaderSize, '\0');
  std::string packed;
  PutU32(packed, fmt::kSignature);
  header.replace(fmt::kSignatureOffset, 4, packed);
  header.replace(fmt::kSectionOffset, section.size(), section);
  header.replace(fmt::kKeyOffset, key.size(), key);
  packed.clear();
  PutI32(packed, static_cast<std::int32_t>(body.size()));
  header.replace(fmt::kBodySizeOffset, 4, packed);
  // The header is scrambled as a run of its own, starting at offset zero.
  Encode(header.data(), header.size());
  const std::size_t header_written = storage_->WriteAt(end, header.data(), header.size());
  if (header_written < header.size()) {
    NoteWriteFailure();
    return static_cast<std::int64_t>(header_written);
  }
  // Scrambled piece by piece, so a large body is never copied whole.
  std::string piece;
  std::size_t written = 0;
  while (written < body.size()) {
    // Each piece is at most kBlockSize bytes, copied so the caller's body is never scrambled in
    // place.
    piece.assign(body.substr(written, kBlockSize));
    Encode(piece.data(), piece.size(), written);
    const std::size_t done = storage_->WriteAt(end + static_cast<std::int64_t>(fmt::kHeaderSize + written),
                                               piece.data(), piece.size());
    written += done;
    if (done < piece.size()) {
      NoteWriteFailure();
      break;
    }
  }
  // The number of body bytes that reached the storage; less than the body size after a failed
  // write.
  return static_cast<std::int64_t>(written);
}

void TDataFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // The value is stored up to its first NUL, plus one terminating NUL: "ab\0c" is stored as
  // "ab\0".
  std::string body(value.substr(0, value.find('\0')));
  body.push_back('\0');
  WriteBuffer(section, key, body);
}

void TDataFile::WriteWideString(std::string_view section, std::string_view key, std::string_view value) {
  std::string text;
  AppendUtf16Le(text, value);
  std::string body;
  body.reserve(4 + text.size());
  // The count is of UTF-16 bytes, not characters, matching what ReadWideString expects.
  PutI32(body, static_cast<std::int32_t>(text.size()));
  body += text;
  WriteBuffer(section, key, body);
}

void TDataFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  std::string body;
  PutI32(body, value);
  WriteBuffer(section, key, body);
}

void TDataFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  std::string body;
  PutDouble(body, value);
  WriteBuffer(section, key, body);
}

void TDataFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  // Stored as one byte, 1 or 0.
  WriteBuffer(section, key, std::string_view(value ? "\1" : "\0", 1));
}

void TDataFile::WriteStrings(std::string_view section, std::string_view key,
                             const std::vector<std::string>& list) {
  WriteBuffer(section, key, EncodeStringList(list));
}

std::vector<DataFileRecordInfo> TDataFile::ListRecords() {
  std::vector<DataFileRecordInfo> records;
  // Lists every record in chain order; a broken chain throws before anything is returned.
  WalkRecords([&](std::int64_t offset, DataFileHeader& header) {
    records.push_back({std::move(header), offset + static_cast<std::int64_t>(fmt::kHeaderSize)});
    return false;
  });
  return records;
}

std::string TDataFile::ReadBody(const DataFileRecordInfo& record) {
  // A negative size is read as empty, and the body shrinks to the bytes actually read.
  std::string body(static_cast<std::size_t>(std::max(record.header.body_size, 0)), '\0');
  body.resize(storage_->ReadAt(record.body_offset, body.data(), body.size()));
  Decode(body.data(), body.size());
  return body;
}

}  // namespace orvalin
