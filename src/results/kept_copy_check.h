// The check made right before a file of a duplicate group is removed or
// replaced: some other copy of the group must stay. A kept copy is a row of
// the same group that is not marked and not being removed by the operation,
// whose file exists now and is another physical file (device and inode).
// When the bytes are to be compared, the kept copy must hold the same bytes
// as the marked file over the whole file, not only the part the search
// compared; when not, both files must still be what the search recorded
// (size, modification time and, where known, device and inode).
//
// Both files are reached through anchored entries (platform/anchored_entry.h)
// and the kept copy that passes is handed back open, so the caller can act
// relative to the verified folder and check the kept copy again afterwards.
// Nothing is removed on a guess. Thread-safe; no shared state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anchored_entry.h"
#include "platform/date_time.h"

namespace orvalin {

enum class KeptCopyProblem {
  kNone,
  kNoKeptCopyLeft,
  kSameFileAsKeptCopy,
  kKeptCopyChanged,  // the kept copy or the marked file changed since the search
  kDiffersAfterComparedPart,
  kNotProvenIdentical,  // the group was not found by comparing whole contents
};

// "no kept copy left", "same file as the kept copy", ...; "" for kNone.
std::string_view KeptCopyProblemText(KeptCopyProblem problem);

// What the search recorded of a file.
struct RecordedFile {
  std::string path;
  std::int64_t size = 0;
  DateTime write_time = 0;   // 0: not known
  std::uint64_t device = 0;  // 0, 0: not known (a project loaded from disk)
  std::uint64_t inode = 0;
};
using KeptCopyCandidate = RecordedFile;

struct RemovalCheck {
  std::vector<KeptCopyCandidate> candidates;  // in list order
  RecordedFile marked;
  // Compare whole files now (the group's proof of identity).
  bool compare_contents = false;
  // Without a comparison: the state of both files must match the record.
  bool check_records = false;
  // The search compared only a first part of these files.
  bool prefix_group = false;
};

// The kept copy that passed, held open until the operation is over.
struct HeldKeptCopy {
  AnchoredEntry entry;
  UniqueFd file;
  FileIdentity identity;
  std::string path;

  // The kept copy is still the file that was verified, under its name,
  // not written since and, unless `own_link_made` (a hard link to it changes
  // its status), not changed in its metadata either.
  bool StillIntact(bool own_link_made = false) const;
};

struct KeptCopyVerdict {
  KeptCopyProblem problem = KeptCopyProblem::kNoKeptCopyLeft;
  std::string kept_path;  // the copy that stays, when problem is kNone
};

// Whether `now` still is what the search recorded of a file.
bool MatchesRecord(const RecordedFile& record, const FileIdentity& now);

// Checks the marked entry (open as `marked_file`, seen as `marked_identity`)
// against the candidates in order and takes the first that passes, handing
// it back in `held` when given. `being_removed` says whether a candidate's
// path is itself going in this operation (pending or done). When none
// passes, the problem is that of the candidate that came closest.
KeptCopyVerdict VerifyKeptCopyOf(const AnchoredEntry& marked, int marked_file,
                                 const FileIdentity& marked_identity, const RemovalCheck& check,
                                 const std::function<bool(const std::string&)>& being_removed,
                                 HeldKeptCopy* held = nullptr);
// The same by path.
KeptCopyVerdict VerifyKeptCopy(const std::string& path, const RemovalCheck& check,
                               const std::function<bool(const std::string&)>& being_removed);

}  // namespace orvalin
