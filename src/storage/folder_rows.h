// The rows of the duplicate-folders list as a project keeps them: each row is
// one folder of a group of folders, with its group's number and how it
// relates to the others. Plain values; the folders area makes and marks them,
// a project saves them beside the file lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace orvalin {

enum class FolderRelation : std::uint8_t {
  kCopy = 0,       // holds the same files as every other copy of its group
  kContainer = 1,  // holds a copy of every file of the contained folders of its group
  kContained = 2,  // every file of it has a copy in its group's container
};

struct FolderGroupRow {
  std::int32_t GroupNumber = 0;  // on every row, 1, 2, ... in list order
  FolderRelation Relation = FolderRelation::kCopy;
  // The group was found without the names: copies are matched by contents alone.
  bool IgnoreNames = false;
  std::string Path;  // the folder, no trailing "/"
  std::int64_t Files = 0;
  std::int64_t Bytes = 0;
  DateTime Newest = 0;  // the latest write time of its files, for the rules
  bool Marked = false;
  bool Removed = false;  // trashed or deleted by an operation
};
using FolderGroupList = std::vector<FolderGroupRow>;

// The list as one byte string, and back. Reading refuses a damaged string
// with DataFileError (kDamaged) and never reads outside it.
std::string SaveFolderGroupList(const FolderGroupList& rows);
FolderGroupList LoadFolderGroupList(std::string_view bytes);

}  // namespace orvalin
