// Rules the dialogs need from the results and tools core that have not landed
// on main yet: file services, the rows a bulk command takes, the statuses it
// leaves, the destination history and the rename of rows.
// TODO: replace each function with its src/results, src/tools or
// src/platform twin when it lands; nothing here may grow beyond a stand-in.
// Pure functions over the caller's rows; the file services are thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "search/file_records.h"

namespace orvalin::gui {

// Which list a command comes from (the confirmation window's tag).
enum class ResultListTag { kSearched = 0, kDuplicates = 1 };
// The progress window's kinds.
enum class FileOperationKind { kDelete = 1, kCopy = 2, kMove = 3 };

// File services; each returns "" on success, else the reason.
bool IsExistingFile(const std::string& path);
bool IsExistingFolder(const std::string& path);
std::string DeleteFileForGood(const std::string& path);
std::string MoveFileToTrash(const std::string& path);
std::string EmptyTrash();
std::string CreateFolderWithParents(const std::string& path);
// Renames within a folder, never replacing another file; a change of letter
// case alone is allowed.
std::string RenameNoReplace(const std::string& from, const std::string& to);
// Copies (or moves) `source` into `folder` (ending in "/") as its own name or
// "Copy N of name"; only a taken name leads to the next candidate.
std::string CopyIntoFolder(const std::string& source, const std::string& folder, bool move,
                           std::string& target);

// The rows a bulk command takes (marked rows or all rows) whose files exist,
// in list order; each gets OperationMark 1.
std::vector<std::size_t> ListOperationRows(SearchFileList& rows, bool marked_only);
std::vector<std::size_t> ListOperationRows(DuplicateFileList& rows, bool marked_only);
void ClearOperationMarks(SearchFileList& rows);
void ClearOperationMarks(DuplicateFileList& rows);

// Gives `rows_done` of the source list the status of `kind`, and every row
// of the other list with the same path too.
void ApplyOperationStatus(SearchFileList& searched, DuplicateFileList& duplicates, ResultListTag source,
                          const std::vector<std::size_t>& rows_done, FileOperationKind kind);

// Number of duplicate groups of which every file is among `removed`.
std::size_t CountGroupsLosingEveryFile(const DuplicateFileList& duplicates,
                                       const std::unordered_set<std::string>& removed);

// Moves `entry` to the top of `history` (exact comparison) or inserts it
// there, then drops the oldest entries beyond `limit`.
void AddToHistory(std::vector<std::string>& history, const std::string& entry, std::size_t limit);

// After renaming `old_path` to `new_path`: every searched row with the old path
// (exact) and the duplicates row `duplicate_row` take the new path.
void RenameRows(SearchFileList& searched, DuplicateFileList& duplicates, std::size_t duplicate_row,
                const std::string& old_path, const std::string& new_path);

// "Clear Deleted Items" on one list: removes deleted and moved rows; the
// searched rows are numbered 1..n again.
void ClearDeletedRows(SearchFileList& rows);
void ClearDeletedRows(DuplicateFileList& rows);

}  // namespace orvalin::gui
