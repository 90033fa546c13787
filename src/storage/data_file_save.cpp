/*
 * Builds the replacement data file in a temporary file: the caller's `write` runs first, then
 * CopyOtherRecords appends each record of the existing file whose section and key, lowercased, are
 * not yet in the new file, and the result is flushed. Any write failure noted by the TDataFile is
 * thrown as a DataFileError from inside the WriteFileAtomically callback.
 */
#include "storage/data_file_save.h"

#include <filesystem>
#include <set>

#include "storage/atomic_file_write.h"

namespace orvalin {
namespace {

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

using NameSet = std::set<std::pair<std::string, std::string>>;

NameSet NamesOf(TDataFile& file) {
  NameSet names;
  for (const DataFileRecordInfo& record : file.ListRecords()) {
    names.emplace(LowerAscii(record.header.section), LowerAscii(record.header.key));
  }
  return names;
}

void CopyOtherRecords(const std::string& old_path, TDataFile& into) {
  std::error_code ignored;
  // A missing file, or one whose status cannot be read, leaves nothing to copy; the error code is
  // deliberately ignored.
  if (!std::filesystem::exists(old_path, ignored)) return;
  TDataFile old(old_path, TDataFile::Access::kReadOnly);
  NameSet taken = NamesOf(into);
  for (const DataFileRecordInfo& record : old.ListRecords()) {
    // Inserting into `taken` also marks the name as used, so of two old records "Opt"/"Size" and
    // "opt"/"SIZE" only the first is copied.
    const bool fresh = taken.emplace(LowerAscii(record.header.section), LowerAscii(record.header.key)).second;
    if (fresh) into.WriteBuffer(record.header.section, record.header.key, old.ReadBody(record));
  }
}

}  // namespace

void SaveDataFile(const std::string& path, const std::function<void(TDataFile& file)>& write,
                  const std::function<bool()>& stop_requested) {
  WriteFileAtomically(
      path,
      [&](const std::string& temp_path) {
        TDataFile file(temp_path);
        write(file);
        CopyOtherRecords(path, file);
        file.Flush();
        if (file.WriteFailed()) {
          throw DataFileError(DataFileErrorKind::kIo,
                              "Cannot write file \"" + path + "\". " + file.WriteError() + ".");
        }
      },
      stop_requested);
}

}  // namespace orvalin
