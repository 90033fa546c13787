// Single-file services for the result actions: test, delete, rename, copy and
// move one regular file, never replacing a file that is already there.
//
// Every function reports through std::error_code; std::errc::file_exists means
// the target name is taken (the caller may try another name), anything else is
// a failure with that file. Symbolic links and special files never count as
// files here: deleting or copying through a link could touch a file the user
// never saw in a list. Thread-safe; no shared state.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

namespace orvalin {

// True when `path` names a regular file (not a link, folder or device).
bool IsRegularFile(const std::string& path);
// True when `path` names a folder (links are followed, as a user would expect).
bool IsDirectory(const std::string& path);

// Removes a regular file for good.
std::error_code DeleteFilePermanently(const std::string& path);

// Renames `from` to `to` atomically, failing with file_exists when `to` is
// taken. Uses renameat2(RENAME_NOREPLACE), falling back to link and unlink on
// file systems without it. A change of letter case alone also works on file
// systems that ignore case. The folders involved are flushed afterwards, so
// the new name survives a power cut.
std::error_code RenameNoReplace(const std::string& from, const std::string& to);

// Copies the regular file `from` to the new file `to` (created exclusively,
// so an existing `to` gives file_exists and stays untouched). The copy gets the
// source's permissions and modification time, is flushed to disk and checked
// for the source's size; a failed copy leaves no partial target behind.
std::error_code CopyFileNoReplace(const std::string& from, const std::string& to);

// Moves `from` to `to` without replacing: a no-replace rename on the same
// volume, otherwise a checked copy followed by deleting the source. When the
// source cannot be deleted after the copy, the copy is removed again and the
// error is returned, so the file stays where it was. Both folders are
// flushed: the target's before the source is deleted.
std::error_code MoveFileNoReplace(const std::string& from, const std::string& to);

// Reads up to `max_bytes` from the start of the regular file `path` (never a
// link or special file) into `bytes`, and its whole size into `size`. For
// windows that show a file: Qt's file classes cannot open every Linux name.
std::error_code ReadFileHead(const std::string& path, std::size_t max_bytes, std::string& bytes,
                             std::int64_t& size);

// Creates a folder with all missing parents; success when it already exists.
std::error_code CreateFolderWithParents(const std::string& path);

// The text of an error for result rows and the CLI, e.g. "File exists".
std::string ErrorText(const std::error_code& error);

}  // namespace orvalin
