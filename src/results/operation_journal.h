// What a file operation tells a journal, so that a cleanup can be undone: one
// cleanup per operation, one step per file, each step announced before it
// acts (intent) and confirmed after (done) or given up (failed). The core
// only calls this interface; the SQLite journal (journal/cleanup_journal.h)
// implements it, and the default journal records nothing.
//
// A step carries what undoing needs: the exact path bytes, the kept copy of a
// link, the file's size, times, mode, owner and (for a file a link replaces)
// its extended attributes and the check digest of its bytes; for the trash
// the item's name, known before the file moves. `after` is what the step left
// at its new place (the link, the trash item, the copy), so an undo can tell
// whether anyone changed it since.
//
// Threads: a journal is called by one operation at a time (the operation lock
// sees to that across processes); implementations synchronise the rest.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/anchored_entry.h"
#include "platform/file_attributes.h"
#include "platform/trash.h"

namespace orvalin {

// Stored in journals: never renumber.
enum class JournalAction : std::uint8_t {
  kDelete = 1,  // for good: cannot be undone
  kTrash = 2,
  kCopy = 3,
  kMove = 4,
  kHardLink = 5,
  kSymbolicLink = 6,
  kClone = 7,
  kRename = 8,
};

// The state of one file that making it again needs.
struct JournalFileState {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;  // since 1970
  std::int64_t accessed_ns = 0;
  std::int64_t changed_ns = 0;
  std::uint32_t mode = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  FileAttributes attributes;  // only for a file a link replaces
  std::string digest;         // 32 bytes of SHA-256 of its bytes; only for a file a link replaces
};

struct JournalStep {
  JournalAction action = JournalAction::kDelete;
  std::string path;     // the file acted on, where undo puts it back
  std::string kept;     // link kinds: the kept copy the link points to
  std::string target;   // copy, move, rename: the new path (copy and move: known once done)
  TrashedItem trashed;  // trash: "<trash_dir>/files/<name>"
  JournalFileState before;
  JournalFileState after;  // device, inode, size and times of what the step left
};

class OperationJournal {
 public:
  virtual ~OperationJournal() = default;

  // Whether steps are kept at all; the operation gathers attributes and
  // digests only then.
  virtual bool Records() const { return false; }
  // Opens a cleanup. Calls nest: an operation made of several (an apply that
  // removes folders, then files) is one cleanup, ended by the outermost End.
  virtual void BeginCleanup(JournalAction) {}
  // Records the intent of a step before it acts; its id, 0 when not recorded.
  virtual std::int64_t BeginStep(const JournalStep&) { return 0; }
  // The step acted; `step` holds its target and `after`.
  virtual void StepDone(std::int64_t, const JournalStep&) {}
  // The step did nothing (it failed, or was put back at once).
  virtual void StepFailed(std::int64_t) {}
  virtual void EndCleanup() {}
};

// The journal that records nothing: the default of every operation.
OperationJournal& NullJournal();

// The journal state of an open file, or of an entry found by lstat.
JournalFileState JournalStateOf(const struct stat& st);
// The state of `entry` (not followed when a link); false when it is gone.
bool JournalStateOfEntry(int folder, const std::string& name, JournalFileState& out);
// Renames `from` to `to` without replacing (platform/file_ops.h
// RenameNoReplace) as one step of `journal`.
std::error_code RenameNoReplaceRecorded(const std::string& from, const std::string& to,
                                        OperationJournal& journal);
// Adds the attributes and the check digest of the open regular file `fd`
// (read from its start); an error when it could not be read whole.
std::error_code AddReplacedFileDetails(int fd, JournalFileState& state);

}  // namespace orvalin
