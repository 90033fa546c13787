/*
 * Fills journal file states from stat data, records a no-replace rename as one journal step, and
 * adds attributes and a content digest for a file that a link will replace. NullJournal relies on
 * the base class's empty defaults, so a caller can always pass some journal.
 */
#include "results/operation_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "hash/verification_digest.h"
#include "platform/file_ops.h"

namespace orvalin {

OperationJournal& NullJournal() {
  // One shared instance; it holds no state, since every method keeps the base's empty default.
  static OperationJournal none;
  return none;
}

namespace {
std::int64_t Nanoseconds(const struct timespec& t) {
  // For example, 2 s and 5 ns give 2000000005.
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}
}  // namespace

JournalFileState JournalStateOf(const struct stat& st) {
  JournalFileState state;
  state.device = st.st_dev;
  state.inode = st.st_ino;
  state.size = st.st_size;
  state.modified_ns = Nanoseconds(st.st_mtim);
  state.accessed_ns = Nanoseconds(st.st_atim);
  state.changed_ns = Nanoseconds(st.st_ctim);
  state.mode = st.st_mode;
  state.owner = st.st_uid;
  state.group = st.st_gid;
  return state;
}

bool JournalStateOfEntry(int folder, const std::string& name, JournalFileState& out) {
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  out = JournalStateOf(st);
  return true;
}

std::error_code RenameNoReplaceRecorded(const std::string& from, const std::string& to,
                                        OperationJournal& journal) {
  // A journal that keeps nothing gets a plain rename, with no lstat and no path work.
  if (!journal.Records()) return RenameNoReplace(from, to);
  // Undo may run from another folder: the journal keeps whole paths.
  std::error_code ignored;
  JournalStep step;
  step.action = JournalAction::kRename;
  step.path = std::filesystem::absolute(from, ignored).string();
  step.target = std::filesystem::absolute(to, ignored).string();
  struct stat st {};
  // If lstat fails, before stays all zero.
  if (::lstat(from.c_str(), &st) == 0) step.before = JournalStateOf(st);
  // The intent is recorded before the rename; a failed rename is then reported with StepFailed
  // instead of StepDone.
  const std::int64_t id = journal.BeginStep(step);
  const std::error_code error = RenameNoReplace(from, to);
  if (error) {
    journal.StepFailed(id);
    return error;
  }
  if (::lstat(to.c_str(), &st) == 0) step.after = JournalStateOf(st);
  journal.StepDone(id, step);
  return error;
}

std::error_code AddReplacedFileDetails(int fd, JournalFileState& state) {
  if (std::error_code error = ReadAttributes(fd, state.attributes)) return error;
  VerificationDigest digest;
  std::vector<char> buffer(std::size_t{1} << 17);
  std::int64_t offset = 0;
  for (;;) {
    // pread at an explicit offset leaves the descriptor's own position alone, so the file is read
    // from its start in 128 KiB chunks whatever the caller did with it.
    const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {errno, std::generic_category()};
    if (got == 0) break;
    digest.Update(buffer.data(), static_cast<std::size_t>(got));
    offset += got;
  }
  const CheckDigest sum = digest.Final();
  state.digest.assign(reinterpret_cast<const char*>(sum.bytes.data()), sum.bytes.size());
  return {};
}

}  // namespace orvalin
