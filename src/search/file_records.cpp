/*
 * Builds and reads the per-file records of a search. It extracts a name from a path, tests whether
 * two records are one physical file, copies a record into a duplicates row, splits the mask text,
 * and holds the table of content-limit choices. MakeNamedFileRecord reads a named file's status
 * and media tags from disk. The other helpers work only on their arguments.
 */
#include "search/file_records.h"

#include <fcntl.h>

#include "search/canonical_path.h"
#include "search/file_status.h"
#include "search/local_time_cache.h"
#include "tags/media_tags.h"

namespace orvalin {
namespace {

constexpr ContentLimitEntry kContentLimits[] = {
    {"MAX (file size)", 0}, {"10 KB", 10'240},     {"20 KB", 20'480},       {"30 KB", 30'720},
    {"40 KB", 40'960},      {"50 KB", 51'200},     {"100 KB", 102'400},     {"200 KB", 204'800},
    {"300 KB", 307'200},    {"400 KB", 409'600},   {"500 KB", 512'000},     {"1 MB", 1'024'000},
    {"2 MB", 2'048'000},    {"3 MB", 3'072'000},   {"4 MB", 4'096'000},     {"5 MB", 5'120'000},
    {"10 MB", 10'240'000},  {"50 MB", 51'200'000}, {"100 MB", 102'400'000},
};

}  // namespace

std::string_view LastPathComponent(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // Takes the text after the last "/". A path without one is its own name, and a path ending in
  // "/" gives an empty name.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view TSearchFilesData::FileName() const { return LastPathComponent(FullPath); }

bool SamePhysicalFile(const TSearchFilesData& a, const TSearchFilesData& b) {
  // An Inode of 0 means no known identity, so such records never count as one physical file, not
  // even with each other.
  return a.Inode != 0 && a.Inode == b.Inode && a.Device == b.Device;
}

TDuplicateFilesData MakeDuplicateRow(const TSearchFilesData& file, std::int32_t group_number) {
  TDuplicateFilesData row;
  row.GroupNumber = group_number;
  row.FullPath = file.FullPath;
  row.Size = file.Size;
  row.CreationTime = file.CreationTime;
  row.AccessTime = file.AccessTime;
  row.WriteTime = file.WriteTime;
  row.ContentKey = file.ContentKey;
  row.MediaTags = file.MediaTags;
  row.Device = file.Device;
  row.Inode = file.Inode;
  return row;
}

std::vector<std::string> SplitFileMasks(std::string_view mask_text) {
  std::vector<std::string> masks;
  std::size_t start = 0;
  while (true) {
    // Pieces between semicolons are kept even when empty: "*.c;" gives "*.c" and "". Once no
    // semicolon is left, find returns npos and substr takes the rest of the text.
    const std::size_t semicolon = mask_text.find(';', start);
    masks.emplace_back(mask_text.substr(start, semicolon - start));
    if (semicolon == std::string_view::npos) break;
    start = semicolon + 1;
  }
  return masks;
}

SharedTags ShareTags(MediaTags tags) { return SharedTags::Make(std::move(tags)); }

std::span<const ContentLimitEntry> ContentLimitTable() { return kContentLimits; }

std::int64_t ContentLimitOfIndex(int index) {
  // An index outside the table gives 0, the same as the first entry, which stands for the whole
  // file size.
  if (index < 0 || static_cast<std::size_t>(index) >= std::size(kContentLimits)) return 0;
  return kContentLimits[index].Bytes;
}

std::optional<TSearchFilesData> MakeNamedFileRecord(const std::string& given_path,
                                                    std::int32_t& running_count) {
  // Named files are matched against scanned rows by path: one spelling each.
  const std::string path = CanonicalFilePath(given_path);
  LocalTimeCache times;
  const std::optional<FileStatus> status = ReadFileStatus(AT_FDCWD, path.c_str(), times);
  // Only regular files become records. A missing path, a directory or any other kind returns
  // nothing and leaves running_count unchanged.
  if (!status || status->Kind != EntryKind::kRegular) return std::nullopt;
  TSearchFilesData record;
  // The count rises only on success, so the numbers given to the named files that are made stay
  // consecutive.
  record.Number = ++running_count;
  record.FullPath = path;
  record.Size = status->Size;
  record.Attributes = status->Attributes;
  record.CreationTime = status->CreationTime;
  record.AccessTime = status->AccessTime;
  record.WriteTime = status->WriteTime;
  // A file on a device the process cannot hold has no identity, like a row loaded from a project.
  if (const std::optional<DeviceNumber> device = DeviceNumber::Held(status->Device)) {
    // Otherwise Device and Inode keep their defaults, and the record takes part in no
    // physical-file identity check.
    record.Device = *device;
    record.Inode = status->Inode;
  }
  record.MediaTags = ShareTags(ReadAllMediaTags(path));
  return record;
}

}  // namespace orvalin
