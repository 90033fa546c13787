/*
 * Walks a folder tree breadth first and offers each regular file that passes the filters to the
 * caller's events. Execute keeps a queue of folders. ListFolder opens one folder, reads its
 * entries in batches with getdents64, reads each possible file's status through ReadFileStatus,
 * and hands back the subfolders it met; Execute appends them to the queue only after that folder
 * is done. One LocalTimeCache lives for the whole walk and is shared by every ListFolder call.
 * ApplyCriteria sets the members that PassesAttributes, PassesDate and PassesSize read, so it is
 * called before Execute.
 */
#include "search/file_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>

#include "search/file_status.h"
#include "search/local_time_cache.h"

namespace orvalin {
namespace {

// Closes a descriptor on every way out.
class FdCloser {
 public:
  // A negative descriptor owns nothing, so the destructor leaves it alone.
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) close(fd_);
  }
  // Copying is refused so the descriptor is closed exactly once.
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

// The record layout getdents64 writes into the buffer: d_reclen is the whole record's length,
// padding included, and d_name is NUL-terminated.
struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

// Drops the time of day, so 45000.75 becomes day 45000 and times on the same date compare equal.
double Day(DateTime value) { return std::floor(value); }

// Between is inclusive at both ends; before and after are strict, and those two and same compare
// against the first date only.
bool DayPasses(TDateFilterKind kind, double day, double first, double second) {
  switch (kind) {
    case TDateFilterKind::dfkBetween:
      return first <= day && day <= second;
    case TDateFilterKind::dfkBefore:
      return day < first;
    case TDateFilterKind::dfkAfter:
      return day > first;
    case TDateFilterKind::dfkSame:
      return day == first;
  }
  return false;
}

}  // namespace

void TFileSearch::ApplyCriteria(const SearchCriteria& criteria) {
  IncludeSubfolders = criteria.ProcessSubfolders;
  LookForReadOnlyFile = criteria.AllowReadOnly;
  LookForHiddenFile = criteria.AllowHidden;
  LookForSystemFile = criteria.AllowSystem;
  LookForArchiveFile = criteria.AllowArchive;
  FilterOnDate = criteria.UseDateFilter;
  DateFilterFileAccess = criteria.DateAccessKind;
  DateFilterKind = criteria.DateFilterKind;
  DateFilterFirstDate = criteria.Date1;
  DateFilterSecondDate = criteria.Date2;
  FilterOnSize = criteria.UseSizeFilter;
  SizeFilterKind = criteria.SizeRelation;
  SizeFilterSize = criteria.SizeLimit;
}

// Every set attribute bit must be allowed on its own: with read-only and hidden set (0x03) and
// hidden not allowed, the file is refused even though read-only is allowed. A set directory bit
// refuses regardless of the other settings.
bool TFileSearch::PassesAttributes(std::uint32_t attributes) const {
  if ((attributes & kAttributeReadOnly) && !LookForReadOnlyFile) return false;
  if ((attributes & kAttributeHidden) && !LookForHiddenFile) return false;
  if ((attributes & kAttributeSystem) && !LookForSystemFile) return false;
  if ((attributes & kAttributeArchive) && !LookForArchiveFile) return false;
  return (attributes & kAttributeDirectory) == 0;  // directories are never looked for
}

// With any kind of access the file passes when at least one of its three times passes.
bool TFileSearch::PassesDate(const TFileInformations& file) const {
  const double first = Day(DateFilterFirstDate);
  const double second = Day(DateFilterSecondDate);
  auto passes = [&](DateTime time) { return DayPasses(DateFilterKind, Day(time), first, second); };
  switch (DateFilterFileAccess) {
    case TDateFilterAccessKind::dfakCreatedFiles:
      return passes(file.Created);
    case TDateFilterAccessKind::dfakModifiedFiles:
      return passes(file.Written);
    case TDateFilterAccessKind::dfakOpenedFiles:
      return passes(file.Accessed);
    case TDateFilterAccessKind::dfakAnyFiles:
      return passes(file.Created) || passes(file.Written) || passes(file.Accessed);
  }
  return false;
}

// Both relations include the limit: with a limit of 1000, a 1000-byte file passes either way.
bool TFileSearch::PassesSize(std::int64_t size) const {
  return SizeFilterKind == TSizeFilterKind::sfkSmallerOrEqualTo ? size <= SizeFilterSize
                                                                : size >= SizeFilterSize;
}

// A folder refused by OnAcceptFolder is never opened, so its whole subtree is skipped; refusing
// the root ends the walk at once with true.
bool TFileSearch::Execute() {
  bool all_listed = true;
  std::deque<std::string> queue;
  std::vector<std::string> subfolders;
  std::string folder = RootPath;
  bool folder_is_root = true;
  LocalTimeCache times;
  while (true) {
    // Each folder is offered exactly as queued; the root exactly as given.
    if (!OnAcceptFolder || OnAcceptFolder(folder)) {
      bool stopped = false;
      subfolders.clear();
      // A folder that fails to list makes the result false, but the walk goes on with the queue.
      if (!ListFolder(folder, folder_is_root, subfolders, times, stopped)) all_listed = false;
      // On a stop, the subfolders gathered so far from this folder are dropped and the rest of the
      // queue is left unwalked.
      if (stopped) return all_listed;
      // Appending at the back only after the whole folder is listed keeps the order breadth first.
      for (std::string& sub : subfolders) queue.push_back(std::move(sub));
    }
    if (queue.empty()) return all_listed;
    folder = std::move(queue.front());
    queue.pop_front();
    folder_is_root = false;
  }
}

bool TFileSearch::ListFolder(const std::string& folder, bool is_root, std::vector<std::string>& queue,
                             LocalTimeCache& times, bool& stopped) {
  // Entry paths are built as this prefix plus the name, so it must end in "/".
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  // The root may be a link the user named; below it no link is followed, so
  // a link swapped in for a queued folder is refused and no walk can loop.
  const int dir_fd = open(is_root ? path.c_str() : folder.c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (is_root ? 0 : O_NOFOLLOW));
  // The open's errno is handed over before anything else can change it.
  if (dir_fd < 0) {
    if (OnFolderError) OnFolderError(folder, errno);
    return false;
  }
  FdCloser closer(dir_fd);
  // Announced once open, so a folder that cannot be listed is not counted as scanned.
  if (OnChangeFolder) OnChangeFolder(folder);

  // Aligned so each record can be read in place through LinuxDirent64.
  alignas(LinuxDirent64) char buffer[64 * 1024];
  while (true) {
    // Each call fills the buffer with as many whole records as fit and continues where the
    // previous call stopped; 0 means the folder is exhausted.
    const long read = syscall(SYS_getdents64, dir_fd, buffer, sizeof buffer);
    if (read < 0) {
      if (OnFolderError) OnFolderError(folder, errno);
      return false;
    }
    if (read == 0) return true;
    for (long offset = 0; offset < read;) {
      const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + offset);
      // Advanced before the entry is examined, so every continue below moves on to the next
      // record.
      offset += entry->d_reclen;
      const char* name = entry->d_name;
      // Skips "." and ".."; the StopNow poll at the end of the loop is not reached for these two.
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;

      unsigned char type = entry->d_type;
      std::optional<FileStatus> status;
      // Only entries that may be files get a status read; DT_UNKNOWN comes from file systems that
      // do not fill in the type. A DT_DIR is queued without a status read and meets O_NOFOLLOW
      // when opened; links and special files fall through both branches below.
      if (type == DT_UNKNOWN || type == DT_REG) {
        status = ReadFileStatus(dir_fd, name, times);
        if (!status) {
          // Vanished since the listing: nothing to report. Anything else
          // (a folder readable but not searchable) is an entry skipped.
          if (errno != ENOENT && OnEntryError) OnEntryError(path + name, errno);
          // Marking it unknown keeps the regular-file branch, which dereferences status, from
          // running after a failed read.
          type = DT_UNKNOWN;
        } else {
          type = status->Kind == EntryKind::kRegular     ? DT_REG
                 : status->Kind == EntryKind::kDirectory ? DT_DIR
                                                         : DT_UNKNOWN;
        }
      }
      // Subfolders go to the caller's vector, not straight into Execute's queue.
      if (type == DT_DIR) {
        if (IncludeSubfolders) queue.push_back(path + name);
      } else if (type == DT_REG) {
        const std::string_view name_view(name);
        TFileInformations info;
        info.Name = name_view;
        info.Path = path;
        info.Attr = status->Attributes;
        info.Size = status->Size;
        info.Created = status->CreationTime;
        info.Accessed = status->AccessTime;
        info.Written = status->WriteTime;
        info.Device = status->Device;
        info.Inode = status->Inode;
        info.WrittenNs = status->WriteTimeNs;
        info.ChangedNs = status->ChangeTimeNs;
        // The first failing check, in this order, is the reason reported; a file refused on
        // attributes is never checked against the masks.
        std::optional<FileRefusal> refusal;
        if (!PassesAttributes(info.Attr)) {
          refusal = FileRefusal::kAttributes;
        } else if (FilterOnDate && !PassesDate(info)) {
          refusal = FileRefusal::kDate;
        } else if (FilterOnSize && !PassesSize(info.Size)) {
          refusal = FileRefusal::kSize;
        } else if (!MatchesAnyMask(FileNames, name_view) || MatchesAnyMask(ExcludedFileNames, name_view)) {
          refusal = FileRefusal::kName;
        }
        if (refusal) {
          if (OnFileRefused) OnFileRefused(info, *refusal);
        } else if (!OnAcceptFile || OnAcceptFile(info)) {
          if (OnFileFound) OnFileFound(info);
        }
      }
      // Returning true here keeps a stop from counting as a listing failure.
      if (StopNow && StopNow()) {
        stopped = true;
        return true;
      }
    }
  }
}

}  // namespace orvalin
