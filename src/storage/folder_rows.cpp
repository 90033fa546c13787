#include "storage/folder_rows.h"

#include "storage/data_file.h"
#include "text/little_endian.h"

namespace orvalin {
namespace {

// Layout: "OFG1", u32 row count, then per row: i32 group, u8 relation,
// u8 flags (1 ignore names, 2 marked, 4 removed), u64 files, u64 bytes,
// f64 newest, u32 path length, the path's bytes.
constexpr std::string_view kMagic = "OFG1";
constexpr std::size_t kFixedRowSize = 4 + 1 + 1 + 8 + 8 + 8 + 4;
constexpr std::uint8_t kIgnoreNamesFlag = 1;
constexpr std::uint8_t kMarkedFlag = 2;
constexpr std::uint8_t kRemovedFlag = 4;

[[noreturn]] void Damaged() { throw DataFileError(DataFileErrorKind::kDamaged, "Invalid file format."); }

}  // namespace

std::string SaveFolderGroupList(const FolderGroupList& rows) {
  std::string out(kMagic);
  PutU32(out, static_cast<std::uint32_t>(rows.size()));
  for (const FolderGroupRow& row : rows) {
    PutI32(out, row.GroupNumber);
    out.push_back(static_cast<char>(row.Relation));
    out.push_back(static_cast<char>((row.IgnoreNames ? kIgnoreNamesFlag : 0) |
                                    (row.Marked ? kMarkedFlag : 0) | (row.Removed ? kRemovedFlag : 0)));
    PutU64(out, static_cast<std::uint64_t>(row.Files));
    PutU64(out, static_cast<std::uint64_t>(row.Bytes));
    PutDouble(out, row.Newest);
    PutU32(out, static_cast<std::uint32_t>(row.Path.size()));
    out += row.Path;
  }
  return out;
}

FolderGroupList LoadFolderGroupList(std::string_view bytes) {
  if (bytes.size() < kMagic.size() + 4 || bytes.substr(0, kMagic.size()) != kMagic) Damaged();
  std::size_t at = kMagic.size();
  const std::uint32_t count = GetU32(bytes, at);
  at += 4;
  // Each row takes at least its fixed part, so a count the bytes cannot hold is refused before any
  // allocation.
  if (count > (bytes.size() - at) / kFixedRowSize) Damaged();
  FolderGroupList rows(count);
  for (FolderGroupRow& row : rows) {
    if (bytes.size() - at < kFixedRowSize) Damaged();
    row.GroupNumber = GetI32(bytes, at);
    const auto relation = static_cast<std::uint8_t>(bytes[at + 4]);
    const auto flags = static_cast<std::uint8_t>(bytes[at + 5]);
    if (relation > static_cast<std::uint8_t>(FolderRelation::kContained)) Damaged();
    row.Relation = static_cast<FolderRelation>(relation);
    row.IgnoreNames = flags & kIgnoreNamesFlag;
    row.Marked = flags & kMarkedFlag;
    row.Removed = flags & kRemovedFlag;
    row.Files = static_cast<std::int64_t>(GetU64(bytes, at + 6));
    row.Bytes = static_cast<std::int64_t>(GetU64(bytes, at + 14));
    row.Newest = GetDouble(bytes, at + 22);
    const std::uint32_t length = GetU32(bytes, at + 30);
    at += kFixedRowSize;
    if (bytes.size() - at < length) Damaged();
    row.Path.assign(bytes.substr(at, length));
    at += length;
  }
  if (at != bytes.size()) Damaged();
  return rows;
}

}  // namespace orvalin
