// The records behind the rows of the searched-files, named-files and
// duplicates lists, and the settings a search reads.
//
// Records are plain values owned by their lists; a duplicates row holds copies
// of a file record's values (its path shared, not copied). A list row carries
// the record and its check mark.
// Texts are UTF-8; sizes are 64-bit in memory; times are local date-times.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"
#include "search/compact_text.h"
#include "search/device_number.h"
#include "search/shared_tags.h"
#include "search/shared_text.h"

namespace orvalin {

// Defined by the tag readers; a record holds a pointer that stays null until
// some tag source was read, so files without tags cost one pointer.
struct MediaTags;

// Engine id of a checksum or hash algorithm, defined by the hash engine.
enum class HashAlgorithm : std::uint32_t;
inline constexpr HashAlgorithm kDefaultContentAlgorithm = static_cast<HashAlgorithm>(260);  // CRC32

// Attribute bits of a record. Linux has no system or archive bits, so those
// two are never set by the scan; they exist because stored files carry them.
inline constexpr std::uint32_t kAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kAttributeHidden = 0x02;
inline constexpr std::uint32_t kAttributeSystem = 0x04;
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeArchive = 0x20;

inline constexpr std::size_t kTagCount = 16;

// One found or named file.
// Fields are ordered to pack without padding (a million of them are held).
struct TSearchFilesData {
  std::int32_t Number = 0;
  std::int32_t Reserved2 = 0;
  SharedText FullPath;  // folder path ending in one "/", then the name
  std::int64_t Size = 0;
  DateTime CreationTime = 0;
  DateTime AccessTime = 0;
  DateTime WriteTime = 0;
  CompactText ContentKey;  // "" / "$ " + upper hex / "Error: " + engine text
  // Null means all sixteen strings are empty. Shared read-only, so copying a
  // record into a duplicates row copies the values without copying strings.
  SharedTags MediaTags;
  // The physical file (0, 0: not known, as for rows loaded from a project).
  std::uint64_t Inode = 0;
  std::uint32_t Attributes = 0;
  DeviceNumber Device = 0;
  // Every record in memory holds -1 here (loading a project sets it too), so
  // it takes no room; stored files still carry it.
  static constexpr std::int32_t Reserved1 = -1;
  // The flags come last, as bits: a list row keeps its mark in the byte after them.
  std::uint8_t OperationMark : 1 = 0;
  bool InGroup : 1 = false;
  bool Deleted : 1 = false;
  bool Copied : 1 = false;
  bool Moved : 1 = false;
  bool Linked : 1 = false;  // replaced by a link to (or a clone of) its kept copy

  // The part of FullPath after the last "/" (the whole path when it has none).
  // Derived rather than stored: it saves a string per record.
  std::string_view FileName() const;
};

// One row of the duplicates list. A non-zero GroupNumber starts a group.
struct TDuplicateFilesData {
  std::int32_t GroupNumber = 0;
  std::int32_t Reserved2 = 0;
  SharedText FullPath;
  std::int64_t Size = 0;
  DateTime CreationTime = 0;
  DateTime AccessTime = 0;
  DateTime WriteTime = 0;
  CompactText ContentKey;
  SharedTags MediaTags;
  std::uint64_t Inode = 0;
  std::uint32_t Attributes = 0;
  DeviceNumber Device = 0;
  static constexpr std::int32_t Reserved1 = -1;  // as in a file record
  std::uint8_t OperationMark : 1 = 0;
  bool Deleted : 1 = false;
  bool Copied : 1 = false;
  bool Moved : 1 = false;
  bool Linked : 1 = false;
};

// A row of the searched-files or named-files list: the record and its mark.
// The mark may sit in the record's tail padding, which saves a word a row.
struct SearchFileRow {
  [[no_unique_address]] TSearchFilesData Data;
  bool Marked = false;
};
// A row of the duplicates list.
struct DuplicateFileRow {
  [[no_unique_address]] TDuplicateFilesData Data;
  bool Marked = false;
};
static_assert(sizeof(SearchFileRow) == sizeof(TSearchFilesData), "the mark should fit the record's padding");
static_assert(sizeof(SearchFileRow) <= 88 && sizeof(DuplicateFileRow) <= 88,
              "a million rows of each are held");
using SearchFileList = std::vector<SearchFileRow>;
using DuplicateFileList = std::vector<DuplicateFileRow>;

// True when both records are known to name the same physical file.
bool SamePhysicalFile(const TSearchFilesData& a, const TSearchFilesData& b);

// A duplicates row made from a file record: the values the row shows and the
// physical identity are copied; Reserved2, Attributes and the operation flags start at 0.
TDuplicateFilesData MakeDuplicateRow(const TSearchFilesData& file, std::int32_t group_number);

enum class TFolderSource { fsFolderLists, fsExplorerTree };
enum class TDateFilterAccessKind { dfakAnyFiles, dfakCreatedFiles, dfakModifiedFiles, dfakOpenedFiles };
enum class TDateFilterKind { dfkBetween, dfkAfter, dfkBefore, dfkSame };
enum class TSizeFilterKind { sfkSmallerOrEqualTo, sfkBiggerOrEqualTo };

struct IncludedFolder {
  std::string Path;
  bool Ticked = true;
};

// Index of each tag in MediaTags order (and in TagChoices).
enum TagIndex : std::size_t {
  kId3v1Artist,
  kId3v1Album,
  kId3v1Title,
  kId3v1Comment,
  kId3v2Artist,
  kId3v2Album,
  kId3v2Title,
  kId3v2Comment,
  kWmaArtist,
  kWmaAlbum,
  kWmaTitle,
  kWmaComment,
  kOggArtist,
  kOggAlbum,
  kOggTitle,
  kOggComment,
};

// Every setting a search reads; fixed for the length of one search.
// Initial values are those of a new project.
struct SearchCriteria {
  TFolderSource FolderSource = TFolderSource::fsFolderLists;
  std::vector<IncludedFolder> IncludedFolders;
  std::vector<std::string> ExcludedFolders;  // only with fsFolderLists
  bool ProcessSubfolders = true;
  std::vector<std::string> FileMasks{"*.*"};
  bool SkipZeroLength = true;

  bool UseDateFilter = false;
  TDateFilterAccessKind DateAccessKind = TDateFilterAccessKind::dfakAnyFiles;
  TDateFilterKind DateFilterKind = TDateFilterKind::dfkBetween;
  DateTime Date1 = 0;  // only the date part counts
  DateTime Date2 = 0;

  bool UseSizeFilter = false;
  TSizeFilterKind SizeRelation = TSizeFilterKind::sfkSmallerOrEqualTo;
  std::int64_t SizeLimit = 0;

  bool AllowReadOnly = true;
  bool AllowHidden = true;
  bool AllowArchive = true;
  bool AllowSystem = false;

  bool MatchByName = false;
  bool MatchBySize = false;
  bool MatchByContents = true;
  HashAlgorithm ContentAlgorithm = kDefaultContentAlgorithm;
  std::int64_t ContentLimit = 0;  // bytes; 0 = whole file
  std::array<bool, kTagCount> TagChoices{};
  // Off: any one chosen criterion makes a match. On: every chosen one must hold.
  bool MatchAllCriteria = false;

  bool SearchOnlyForFiles = false;
  SearchFileList NamedFiles;  // only marked rows take part
};

// The mask text split at every ";"; blanks around a ";" stay in the masks.
std::vector<std::string> SplitFileMasks(std::string_view mask_text);

// One entry of the content-size list.
struct ContentLimitEntry {
  std::string_view Label;
  std::int64_t Bytes;  // 0 = whole file
};
// The size list in its order: "MAX (file size)", "10 KB", ... "100 MB".
std::span<const ContentLimitEntry> ContentLimitTable();
// The whole file: a first part alone groups files that differ after it.
inline constexpr int kDefaultContentLimitIndex = 0;  // "MAX (file size)"
// Bytes of a list index; an index outside the list (no selection) is the whole file.
std::int64_t ContentLimitOfIndex(int index);

// Tags as a record keeps them: null when all sixteen strings are empty.
SharedTags ShareTags(MediaTags tags);

// The last component of a path ("" for a path ending in "/").
std::string_view LastPathComponent(std::string_view path);

// Record for a single named path (the named-files list), its folder resolved
// to the canonical spelling the scan gives. Returns nothing when
// the path is not an existing regular file (links and special files are never
// rows). On success `running_count` is advanced and gives Number. Sizes, the
// attributes and the three times come from the file's status; tags are read
// from every source the extension names.
std::optional<TSearchFilesData> MakeNamedFileRecord(const std::string& path, std::int32_t& running_count);

}  // namespace orvalin
