// The searched-files and duplicates lists as tree streams: every row a node
// whose check state is the row's mark and whose user chunk is its node record.
//
// Node records, in order (wide text: u32 byte count + UTF-16LE; 8-bit text:
// u32 byte count + bytes; date-time: 8-byte double; flag: one byte):
//   TSearchFilesData:    Number, FullPath, FileName, Size (low 32 bits),
//                        Reserved1, Reserved2, Attributes, CreationTime,
//                        AccessTime, WriteTime, ContentKey, 16 tags (wide),
//                        InGroup, Deleted, Copied, Moved
//   TDuplicateFilesData: GroupNumber, FullPath, Size (low 32 bits), Reserved1,
//                        Reserved2, Attributes, CreationTime, AccessTime,
//                        WriteTime, ContentKey, 16 tags (wide), Deleted,
//                        Copied, Moved
// OperationMark is not stored; loaded rows start with 0. The full size
// travels in each node's 64-bit size chunk; without it the 32 bits count.
#pragma once

#include <string>
#include <string_view>

#include "search/file_records.h"

namespace orvalin {

std::string SaveSearchFileList(const SearchFileList& rows);
std::string SaveDuplicateFileList(const DuplicateFileList& rows);

// Throw TreeStreamError with one of its three texts for a damaged stream
// (a record cut short counts as "not enough data").
SearchFileList LoadSearchFileList(std::string_view stream);
DuplicateFileList LoadDuplicateFileList(std::string_view stream);

}  // namespace orvalin
