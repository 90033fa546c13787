/*
 * Decides whether a marked file still has a verified kept copy before it is removed or replaced.
 * VerifyKeptCopyOf first checks the marked file against the search's record, then tries each
 * candidate with CheckCandidate. CheckCandidate opens the candidate, rejects the marked file
 * itself, checks the candidate's record and, when asked, compares contents. The first candidate
 * that passes is returned, and held open if the caller wants it. HeldKeptCopy::StillIntact lets a
 * caller confirm afterwards that the held copy did not change.
 */
#include "results/kept_copy_check.h"

#include <cmath>

#include "platform/file_compare.h"

namespace orvalin {

namespace {

// A file time the search recorded and the one on disk now are one time when
// they lie within a second of each other (the record went through a
// floating-point date-time).
constexpr DateTime kOneSecond = 1.0 / 86400.0;

// How close a failed candidate came: the higher, the more telling its problem.
int Closeness(KeptCopyProblem problem) {
  // A candidate that changed (3) outranks one that was the marked file itself (2), so the verdict
  // reports the change.
  switch (problem) {
    case KeptCopyProblem::kNone:
      return 4;
    case KeptCopyProblem::kKeptCopyChanged:
    case KeptCopyProblem::kDiffersAfterComparedPart:
      return 3;
    case KeptCopyProblem::kSameFileAsKeptCopy:
      return 2;
    case KeptCopyProblem::kNoKeptCopyLeft:
    case KeptCopyProblem::kNotProvenIdentical:
      return 1;
  }
  return 0;
}

KeptCopyProblem CheckCandidate(int marked_file, const FileIdentity& marked,
                               const KeptCopyCandidate& candidate, const RemovalCheck& check,
                               HeldKeptCopy& out) {
  AnchoredEntry entry;
  // A candidate that cannot be opened or read counts as no kept copy.
  if (AnchoredEntry::Open(candidate.path, entry)) return KeptCopyProblem::kNoKeptCopyLeft;
  UniqueFd file;
  FileIdentity kept;
  if (entry.OpenForReading(file, &kept)) return KeptCopyProblem::kNoKeptCopyLeft;
  // Same device and inode as the marked file: removing the marked file would take this copy with
  // it.
  if (kept.SameFileAs(marked)) return KeptCopyProblem::kSameFileAsKeptCopy;
  if (check.check_records && !MatchesRecord(candidate, kept)) return KeptCopyProblem::kKeptCopyChanged;
  if (check.compare_contents) {
    const ContentComparison comparison = CompareOpenFiles(marked_file, file.get());
    if (comparison.match == ContentMatch::kUnreadable) return KeptCopyProblem::kNoKeptCopyLeft;
    if (comparison.match != ContentMatch::kSame) {
      // Equal in what the search compared, unequal now: a copy was edited
      // since, or the search compared only a first part.
      const bool edited = !MatchesRecord(candidate, kept) || !MatchesRecord(check.marked, marked);
      // In a prefix group with both records still matching, the result is
      // kDiffersAfterComparedPart; any record mismatch gives kKeptCopyChanged.
      return check.prefix_group && !edited ? KeptCopyProblem::kDiffersAfterComparedPart
                                           : KeptCopyProblem::kKeptCopyChanged;
    }
  }
  // The outputs are filled only on success, and the entry and descriptor are moved so the copy
  // stays open.
  out.entry = std::move(entry);
  out.file = std::move(file);
  out.identity = kept;
  out.path = candidate.path;
  return KeptCopyProblem::kNone;
}

}  // namespace

std::string_view KeptCopyProblemText(KeptCopyProblem problem) {
  switch (problem) {
    case KeptCopyProblem::kNone:
      return "";
    case KeptCopyProblem::kNoKeptCopyLeft:
      return "no kept copy left";
    case KeptCopyProblem::kSameFileAsKeptCopy:
      return "same file as the kept copy";
    case KeptCopyProblem::kKeptCopyChanged:
      return "changed since the search";
    case KeptCopyProblem::kDiffersAfterComparedPart:
      return "differs after the compared part";
    case KeptCopyProblem::kNotProvenIdentical:
      return "not proven identical";
  }
  return "";
}

bool HeldKeptCopy::StillIntact(bool own_link_made) const {
  FileIdentity open_now, named_now;
  // Fails if either the open descriptor or the path can no longer be statted.
  if (IdentityOf(file.get(), open_now) || entry.Stat(named_now)) return false;
  if (own_link_made) {
    // A hard link to the kept inode changes its change time, so the recorded change time is copied
    // in and only other changes count.
    open_now.changed_seconds = identity.changed_seconds;
    open_now.changed_nanoseconds = identity.changed_nanoseconds;
  }
  // Requires both that the open file is unchanged and that its name still leads to it.
  return open_now.UnchangedFrom(identity) && named_now.SameFileAs(open_now);
}

bool MatchesRecord(const RecordedFile& record, const FileIdentity& now) {
  if (now.size != record.size) return false;
  // Device and inode are compared only when the record has one of them set.
  if ((record.device || record.inode) && (now.device != record.device || now.inode != record.inode))
    return false;
  // A write time of 0 means none was recorded, so the size alone decides.
  if (record.write_time == 0) return true;
  const DateTime modified = UnixToLocalDateTime(now.modified_seconds, now.modified_nanoseconds);
  // kOneSecond is one second as a fraction of a day, matching DateTime units.
  return std::fabs(modified - record.write_time) <= kOneSecond;
}

KeptCopyVerdict VerifyKeptCopyOf(const AnchoredEntry& marked, int marked_file,
                                 const FileIdentity& marked_identity, const RemovalCheck& check,
                                 const std::function<bool(const std::string&)>& being_removed,
                                 HeldKeptCopy* held) {
  KeptCopyVerdict verdict;
  if (check.check_records && !MatchesRecord(check.marked, marked_identity)) {
    verdict.problem = KeptCopyProblem::kKeptCopyChanged;
    return verdict;
  }
  for (const KeptCopyCandidate& candidate : check.candidates) {
    // Skips the marked path itself and any path still due to be removed.
    if (candidate.path == marked.path() || (being_removed && being_removed(candidate.path))) continue;
    HeldKeptCopy kept;
    const KeptCopyProblem problem = CheckCandidate(marked_file, marked_identity, candidate, check, kept);
    if (problem == KeptCopyProblem::kNone) {
      verdict = {KeptCopyProblem::kNone, candidate.path};
      // The open copy is handed over only when the caller passed a place for it.
      if (held) *held = std::move(kept);
      return verdict;
    }
    if (Closeness(problem) > Closeness(verdict.problem)) verdict.problem = problem;
  }
  return verdict;
}

KeptCopyVerdict VerifyKeptCopy(const std::string& path, const RemovalCheck& check,
                               const std::function<bool(const std::string&)>& being_removed) {
  AnchoredEntry marked;
  UniqueFd file;
  FileIdentity identity;
  // If the marked file cannot be opened or read, a default verdict is returned.
  if (AnchoredEntry::Open(path, marked) || marked.OpenForReading(file, &identity)) return {};
  return VerifyKeptCopyOf(marked, file.get(), identity, check, being_removed);
}

}  // namespace orvalin
