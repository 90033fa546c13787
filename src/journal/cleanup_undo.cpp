/*
 * Undoes one recorded cleanup by walking its steps newest first and handing each done or
 * unconfirmed step to an Undoer, which checks the disk before touching anything. Each action has
 * its own reversal: trash items are restored, moves are moved back, copies are removed, and links
 * or clones are replaced by a fresh copy of the kept file checked against the recorded digest. A
 * file counts as the same one only when inode and device agree, and for most checks type, size and
 * modification time too. Outside a dry run UndoCleanup first takes the operation lock, and the
 * journal then marks restored steps undone and steps that never acted failed.
 */
#include "journal/cleanup_undo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "hash/verification_digest.h"
#include "platform/anchored_entry.h"
#include "platform/file_attributes.h"
#include "platform/file_ops.h"
#include "platform/operation_lock.h"
#include "platform/trash.h"

namespace orvalin {

// True only with no overall error and every listed file restored; an empty list without an error
// also counts as true.
bool UndoReport::AllRestored() const {
  return error.empty() && std::all_of(files.begin(), files.end(), [](const UndoFileResult& file) {
           return file.outcome == UndoOutcome::kRestored;
         });
}

namespace {

// Reads errno at once, so it must be called right after the failing system call.
std::error_code LastError() { return {errno, std::generic_category()}; }

// Does not follow a final symlink, so a link is judged as itself.
bool StatEntry(int folder, const std::string& name, struct stat& st) {
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool StatPath(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

// Identity only: the same inode on the same device, whatever the contents now are.
bool Is(const struct stat& st, const JournalFileState& state) {
  return st.st_ino == state.inode && st.st_dev == state.device;
}

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The same file in the same state: an inode number alone is soon given to
// the next new file.
bool Matches(const struct stat& st, const JournalFileState& state) {
  // File type, size and modification time to the nanosecond must agree as well.
  return Is(st, state) && (st.st_mode & S_IFMT) == (state.mode & S_IFMT) && st.st_size == state.size &&
         Nanoseconds(st.st_mtim) == state.modified_ns;
}

// Splits signed nanoseconds into seconds and a non-negative remainder, as futimens needs: -1 ns
// gives tv_sec -1 and tv_nsec 999999999.
struct timespec Timespec(std::int64_t ns) {
  struct timespec t {};
  t.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  t.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  if (t.tv_nsec < 0) {
    t.tv_nsec += 1'000'000'000;
    --t.tv_sec;
  }
  return t;
}

// "a/b/c" gives "a/b", "/c" gives "/", and a bare name gives ".".
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// What undoing one step came to; nothing when the step turned out never to
// have acted (an unconfirmed step of an interrupted cleanup).
using Verdict = std::optional<UndoFileResult>;

// Holds the journal and options for one undo run; Undo picks the reversal for each step's action
// and records the outcome.
class Undoer {
 public:
  Undoer(CleanupJournal& journal, const UndoOptions& options) : journal_(journal), options_(options) {}

  Verdict Undo(const JournalEntry& entry) {
    // Only kDone is confirmed; a kIntent step may or may not have acted and is judged from the
    // disk.
    const bool confirmed = entry.state == StepState::kDone;
    UndoFileResult result;
    result.path = entry.step.path;
    result.action = entry.step.action;
    Verdict verdict;
    switch (entry.step.action) {
      case JournalAction::kDelete:
        // An unconfirmed delete reports nothing; a done one is listed as impossible to undo.
        if (!confirmed) return std::nullopt;
        result.outcome = UndoOutcome::kCannotUndo;
        result.reason = "deleted for good: cannot be undone";
        return result;
      case JournalAction::kTrash:
        verdict = UndoTrash(entry.step, confirmed, result);
        break;
      case JournalAction::kMove:
      case JournalAction::kRename:
        verdict = UndoMove(entry.step, confirmed, result);
        break;
      case JournalAction::kCopy:
        verdict = UndoCopy(entry.step, confirmed, result);
        break;
      case JournalAction::kHardLink:
      case JournalAction::kSymbolicLink:
      case JournalAction::kClone:
        verdict = UndoLink(entry.step, confirmed, result);
        break;
    }
    // A dry run changes no record. Otherwise a step that never acted becomes failed, so later
    // undos skip it, and a restored one becomes undone; skipped and failed results leave the state
    // as it was.
    if (!options_.dry_run) {
      if (!verdict) {
        journal_.SetStepState(entry.id, StepState::kFailed);
      } else if (verdict->outcome == UndoOutcome::kRestored) {
        journal_.SetStepState(entry.id, StepState::kUndone);
      }
    }
    return verdict;
  }

 private:
  // Each helper fills in the outcome and returns the result as a Verdict.
  static Verdict Skip(UndoFileResult& result, std::string reason) {
    result.outcome = UndoOutcome::kSkipped;
    result.reason = std::move(reason);
    return result;
  }
  static Verdict Fail(UndoFileResult& result, const std::string& what, const std::error_code& error) {
    result.outcome = UndoOutcome::kFailed;
    // what prefixes ErrorText's message, such as "its folder: " followed by the error.
    result.reason = what + ErrorText(error);
    return result;
  }
  static Verdict Restored(UndoFileResult& result) {
    result.outcome = UndoOutcome::kRestored;
    return result;
  }

  // Opens the folder the file goes back into, making it again when it went
  // (not in a dry run); `taken` says whether a file holds the name now.
  std::error_code OpenPlace(const std::string& path, AnchoredEntry& place, bool& taken,
                            bool& missing_folder) {
    taken = false;
    missing_folder = false;
    // A missing folder shows as no_such_file_or_directory; the folder chain is then made again and
    // opened once more.
    std::error_code error = AnchoredEntry::Open(path, place);
    if (error == std::errc::no_such_file_or_directory) {
      missing_folder = true;
      // In a dry run the folder is only reported missing, and taken stays false.
      if (options_.dry_run) return {};
      if ((error = CreateFolderWithParents(FolderOf(path)))) return error;
      error = AnchoredEntry::Open(path, place);
    }
    if (error) return error;
    struct stat st {};
    // Any entry, a symlink included, counts as holding the name.
    taken = StatEntry(place.folder(), place.name(), st);
    return {};
  }

  // Restores from trash_dir/files/name, but only once the item there is the very file that was
  // trashed.
  Verdict UndoTrash(const JournalStep& step, bool confirmed, UndoFileResult& result) {
    const TrashedItem& item = step.trashed;
    result.from = item.trash_dir + "/files/" + item.name;
    UniqueFd files;
    struct stat st {};
    // An empty recorded name means no trash item was made, so nothing is looked up.
    const bool present = !item.name.empty() && !OpenFolderNoFollow(item.trash_dir + "/files", files) &&
                         StatEntry(files.get(), item.name, st);
    const bool same = present && Matches(st, step.before);
    if (!confirmed && !same) return std::nullopt;  // the file never reached the trash
    if (!present) return Skip(result, "no longer in the trash (it was emptied or restored)");
    if (!same) return Skip(result, "the trash item is another file now");
    AnchoredEntry place;
    bool taken = false, missing_folder = false;
    if (std::error_code error = OpenPlace(step.path, place, taken, missing_folder))
      return Fail(result, "its folder: ", error);
    if (taken) return Skip(result, "its place is taken by another file");
    if (options_.dry_run) return Restored(result);
    // file_exists means another file took the place after the check above.
    const std::error_code error = Trash::Restore(item, place);
    if (error == std::errc::file_exists) return Skip(result, "its place is taken by another file");
    if (error) return Fail(result, "", error);
    return Restored(result);
  }

  // Moves the file back from its target; renames take the same path.
  Verdict UndoMove(const JournalStep& step, bool confirmed, UndoFileResult& result) {
    result.from = step.target;
    struct stat st {};
    // For an unconfirmed step, the original still at its old path means the move never happened.
    const bool at_place = StatPath(step.path, st) && Matches(st, step.before);
    if (!confirmed && at_place) return std::nullopt;
    if (step.target.empty())
      return Skip(result, "the cleanup was interrupted before its new place was recorded");
    // An after-state with inode 0 was never filled in, so the before-state identifies the file.
    const JournalFileState& expected = step.after.inode != 0 ? step.after : step.before;
    if (!StatPath(step.target, st)) {
      if (!confirmed) return std::nullopt;
      return Skip(result, "it is no longer where it was put");
    }
    // A move across volumes made a new file: its size and time still tell it.
    const bool same =
        Is(st, expected) || (!confirmed && S_ISREG(st.st_mode) && st.st_size == step.before.size &&
                             Nanoseconds(st.st_mtim) == step.before.modified_ns);
    if (!same) return Skip(result, "another file holds its new name now");
    AnchoredEntry place;
    bool taken = false, missing_folder = false;
    if (std::error_code error = OpenPlace(step.path, place, taken, missing_folder))
      return Fail(result, "its folder: ", error);
    if (taken) return Skip(result, "its place is taken by another file");
    if (options_.dry_run) return Restored(result);
    // Refuses to overwrite, so a file that appeared at the old path since the check is kept.
    const std::error_code error = MoveFileNoReplace(step.target, step.path);
    if (error == std::errc::file_exists) return Skip(result, "its place is taken by another file");
    if (error) return Fail(result, "", error);
    return Restored(result);
  }

  // Undoing a copy deletes the copy, so the reported path is the copy and the source is the
  // original.
  Verdict UndoCopy(const JournalStep& step, bool confirmed, UndoFileResult& result) {
    result.path = step.target;
    result.from = step.path;
    if (!confirmed) {
      // No recorded target means the copy never started.
      if (step.target.empty()) return std::nullopt;
      return Skip(result, "the cleanup was interrupted before the copy was confirmed");
    }
    AnchoredEntry copy;
    FileIdentity identity;
    std::error_code error = AnchoredEntry::Open(step.target, copy);
    if (!error) error = copy.Stat(identity);
    if (error) return Skip(result, "the copy is gone already");
    const JournalFileState& made = step.after;
    // Change time is compared too, so a copy rewritten to the same size and mtime is still left
    // alone.
    const bool unchanged =
        identity.inode == made.inode && identity.device == made.device && identity.size == made.size &&
        identity.modified_seconds * 1'000'000'000 + identity.modified_nanoseconds == made.modified_ns &&
        identity.changed_seconds * 1'000'000'000 + identity.changed_nanoseconds == made.changed_ns;
    if (!unchanged) return Skip(result, "the copy changed since the cleanup");
    if (options_.dry_run) return Restored(result);
    // UnlinkIf gets the identity just read, tying the removal to that same file.
    if ((error = copy.UnlinkIf(identity))) return Fail(result, "", error);
    return Restored(result);
  }

  // Whether what sits at the marked place is the replacement a link step made.
  static bool IsReplacement(const JournalStep& step, bool confirmed, const struct stat& now) {
    // A confirmed step recorded its replacement, which must match exactly. An unconfirmed one is
    // judged by kind: a hard link shares the kept file's inode, a symlink is a link, and a clone
    // matches the original's size and mtime.
    if (confirmed) return Matches(now, step.after);
    switch (step.action) {
      case JournalAction::kHardLink: {
        struct stat kept {};
        return StatPath(step.kept, kept) && now.st_ino == kept.st_ino && now.st_dev == kept.st_dev;
      }
      case JournalAction::kSymbolicLink:
        return S_ISLNK(now.st_mode);
      default:
        // A clone takes the marked file's times.
        return S_ISREG(now.st_mode) && now.st_size == step.before.size &&
               Nanoseconds(now.st_mtim) == step.before.modified_ns;
    }
  }

  // Copies the kept copy's bytes into `out` (when open) while checking them
  // against the recorded digest.
  static Verdict CopyChecked(const JournalStep& step, int in, int out, UndoFileResult& result) {
    // Reads in 128 KiB blocks; out is -1 in a dry run, when the bytes are only checked.
    VerificationDigest digest;
    std::vector<char> buffer(std::size_t{1} << 17);
    std::int64_t total = 0;
    for (;;) {
      const ssize_t got = ::read(in, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return Fail(result, "reading the kept copy: ", LastError());
      if (got == 0) break;
      digest.Update(buffer.data(), static_cast<std::size_t>(got));
      total += got;
      // Short writes resume at the offset reached, and interrupted ones are retried.
      for (ssize_t written = 0; out >= 0 && written < got;) {
        const ssize_t put = ::write(out, buffer.data() + written, static_cast<std::size_t>(got - written));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return Fail(result, "", LastError());
        written += put;
      }
    }
    // Size and digest must both match the original. No Verdict back means the bytes are good, so
    // callers treat a returned one as the problem.
    const CheckDigest sum = digest.Final();
    if (total != step.before.size || step.before.digest.size() != sum.bytes.size() ||
        std::memcmp(step.before.digest.data(), sum.bytes.data(), sum.bytes.size()) != 0)
      return Skip(result, "the kept copy changed since the cleanup");
    return std::nullopt;
  }

  // Gives the new file what the replaced one carried besides its bytes.
  static std::error_code GiveMetadata(int fd, const JournalFileState& state) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return LastError();
    // fchown is skipped when owner and group already match, since changing them can need
    // privileges.
    if ((now.st_uid != state.owner || now.st_gid != state.group) &&
        ::fchown(fd, state.owner, state.group) != 0)
      return LastError();
    if (std::error_code error = WriteAttributes(fd, state.attributes)) return error;
    // The mode after the ACL: setting an access ACL rewrites the group bits.
    if (::fchmod(fd, state.mode & 07777) != 0) return LastError();
    // Times come last so no earlier change moves them; fsync then makes the file durable before it
    // is renamed into place.
    const struct timespec times[2] = {Timespec(state.accessed_ns), Timespec(state.modified_ns)};
    if (::futimens(fd, times) != 0) return LastError();
    return ::fsync(fd) == 0 ? std::error_code{} : LastError();
  }

  // Rebuilds the replaced file from the kept copy in a temporary file beside its place, then puts
  // it in place.
  Verdict UndoLink(const JournalStep& step, bool confirmed, UndoFileResult& result) {
    result.from = step.kept;
    AnchoredEntry place;
    bool taken = false, missing_folder = false;
    if (std::error_code error = OpenPlace(step.path, place, taken, missing_folder))
      return Fail(result, "its folder: ", error);
    struct stat now {};
    // What sits at the place decides: the original still there means an unconfirmed step never
    // acted, and anything but the step's replacement is left alone.
    if (taken && StatEntry(place.folder(), place.name(), now)) {
      if (!confirmed && Matches(now, step.before)) return std::nullopt;
      if (!IsReplacement(step, confirmed, now)) return Skip(result, "it changed since the cleanup");
    } else if (!confirmed) {
      return std::nullopt;
    }
    AnchoredEntry kept;
    UniqueFd source;
    std::error_code error = AnchoredEntry::Open(step.kept, kept);
    if (!error) error = kept.OpenForReading(source);
    if (error) return Skip(result, "the kept copy cannot be read: " + ErrorText(error));
    // A dry run reads the whole kept copy to verify it but writes nothing.
    if (options_.dry_run) {
      if (Verdict problem = CopyChecked(step, source.get(), -1, result)) return problem;
      return Restored(result);
    }
    // When the folder had to be made again, the step ends as failed with no_such_file_or_directory
    // before any file is written.
    if (missing_folder)
      return Fail(result, "its folder: ", std::make_error_code(std::errc::no_such_file_or_directory));

    // Random names opened with O_EXCL; up to 100 name clashes are retried, and any other open
    // error fails at once.
    std::mt19937_64 random(std::random_device{}());
    std::string temporary;
    UniqueFd out;
    for (int attempt = 0; attempt < 100 && out.get() < 0; ++attempt) {
      // Names are .orvalin-undo- followed by up to 12 digits.
      temporary = ".orvalin-undo-" + std::to_string(random() % 1'000'000'000'000);
      // Mode 0600 until GiveMetadata sets the recorded mode.
      out.Reset(::openat(place.folder(), temporary.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (out.get() < 0 && errno != EEXIST) return Fail(result, "", LastError());
    }
    if (out.get() < 0) return Fail(result, "", std::make_error_code(std::errc::file_exists));
    // Removes the temporary name; after an exchange that name holds the entry swapped out.
    auto drop = [&] { ::unlinkat(place.folder(), temporary.c_str(), 0); };
    if (Verdict problem = CopyChecked(step, source.get(), out.get(), result)) {
      drop();
      return problem;
    }
    if ((error = GiveMetadata(out.get(), step.before))) {
      drop();
      return Fail(result, "its owner, mode, times or attributes: ", error);
    }
    // Closed before any rename, after GiveMetadata's fsync.
    out.Reset(-1);
    // Nothing held the name: a no-replace rename puts the file in place, and a file that appeared
    // meanwhile is kept.
    if (!taken) {
      error = RenameAtNoReplace(place.folder(), temporary, place.folder(), place.name());
      if (error) drop();
      if (error == std::errc::file_exists) return Skip(result, "its place is taken by another file");
      if (error) return Fail(result, "", error);
      return Restored(result);
    }
    // Swapped in one step, then the entry swapped out is checked: anything
    // else that took the name meanwhile is swapped back, never lost.
    if (::renameat2(place.folder(), temporary.c_str(), place.folder(), place.name().c_str(),
                    RENAME_EXCHANGE) != 0) {
      error = LastError();
      drop();
      return Fail(result, "", error);
    }
    struct stat swapped {};
    // The entry swapped out is compared by device and inode with the one read before the swap.
    if (!StatEntry(place.folder(), temporary, swapped) || !Is(swapped, {now.st_dev, now.st_ino})) {
      ::renameat2(place.folder(), temporary.c_str(), place.folder(), place.name().c_str(), RENAME_EXCHANGE);
      drop();
      return Skip(result, "it changed since the cleanup");
    }
    // The entry swapped out was the replacement, so removing its name ends the undo while the kept
    // file stays.
    drop();
    return Restored(result);
  }

  CleanupJournal& journal_;
  const UndoOptions& options_;
};

}  // namespace

// Refuses when the journal is unusable, the cleanup is unknown or still running, or, outside a dry
// run, the operation lock cannot be had.
UndoReport UndoCleanup(CleanupJournal& journal, std::int64_t cleanup, const UndoOptions& options) {
  UndoReport report;
  report.cleanup = cleanup;
  if (!journal.Usable()) {
    report.error = "the journal cannot be read";
    return report;
  }
  const std::optional<CleanupSummary> summary = journal.Find(cleanup);
  if (!summary) {
    report.error = "no cleanup " + std::to_string(cleanup) + " in the journal";
    return report;
  }
  if (summary->state == CleanupState::kRunning) {
    report.error = "cleanup " + std::to_string(cleanup) + " is still running";
    return report;
  }
  OperationLock lock;
  if (!options.dry_run) {
    // An empty lock_path uses OperationLock's default path.
    const std::string path = options.lock_path.empty() ? OperationLock::DefaultPath() : options.lock_path;
    long holder = 0;
    std::error_code error = lock.TryAcquire(path, holder);
    // A busy lock is waited for only when asked; otherwise the holding process is reported when
    // known.
    if (error == std::errc::resource_unavailable_try_again && options.wait_for_lock)
      error = lock.Acquire(path);
    if (error == std::errc::resource_unavailable_try_again) {
      report.error = "another Orvalin operation is running" +
                     (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string());
      return report;
    }
    if (error) {
      report.error = path + ": " + ErrorText(error);
      return report;
    }
  }
  std::vector<JournalEntry> entries = journal.Entries(cleanup);
  Undoer undoer(journal, options);
  // Newest step first, so later steps are reversed before earlier ones; failed and undone steps
  // are passed over.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->state != StepState::kDone && it->state != StepState::kIntent) continue;
    // Steps that turn out never to have acted add no line to the report.
    if (Verdict verdict = undoer.Undo(*it)) report.files.push_back(std::move(*verdict));
  }
  return report;
}

}  // namespace orvalin
