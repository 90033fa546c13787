// A temporary tree, a journal and a trash of the test's own, and listings of
// the tree (path bytes, type, contents, mode, times, owner) to compare before
// a cleanup and after its undo.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "journal/cleanup_journal.h"
#include "journal/cleanup_undo.h"
#include "results/file_operation_worker.h"
#include "support/temp_dir.h"

namespace orvalin::testing {

struct EntryListing {
  char type = '?';       // f file, l link, d folder
  std::string contents;  // a file's bytes or a link's target
  std::uint32_t mode = 0;
  std::int64_t modified_ns = 0;
  std::uint32_t owner = 0, group = 0;
  bool operator==(const EntryListing&) const = default;
};

using TreeListing = std::map<std::string, EntryListing>;

inline std::ostream& operator<<(std::ostream& out, const TreeListing& tree) {
  for (const auto& [path, entry] : tree)
    out << "\n  " << ::testing::PrintToString(path) << " " << entry.type << " " << std::oct << entry.mode
        << std::dec << " " << entry.modified_ns << " " << entry.owner << ":" << entry.group << " "
        << ::testing::PrintToString(entry.contents);
  return out;
}

// Every entry under `root` but the folders named in `skip` (journal, trash).
inline TreeListing ListTree(const std::string& root, const std::vector<std::string>& skip) {
  TreeListing tree;
  std::vector<std::string> folders{""};
  while (!folders.empty()) {
    const std::string relative = folders.back();
    folders.pop_back();
    for (const auto& item : std::filesystem::directory_iterator(root + "/" + relative)) {
      const std::string name = item.path().filename().string();
      const std::string path = relative.empty() ? name : relative + "/" + name;
      if (std::find(skip.begin(), skip.end(), path) != skip.end()) continue;
      struct stat st {};
      if (::lstat(item.path().c_str(), &st) != 0) continue;
      EntryListing entry;
      entry.mode = st.st_mode;
      entry.modified_ns = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
      entry.owner = st.st_uid;
      entry.group = st.st_gid;
      if (S_ISDIR(st.st_mode)) {
        entry.type = 'd';
        entry.modified_ns = 0;  // a folder's time moves with every entry made in it
        folders.push_back(path);
      } else if (S_ISLNK(st.st_mode)) {
        entry.type = 'l';
        entry.contents = std::filesystem::read_symlink(item.path()).string();
      } else {
        entry.type = 'f';
        entry.contents = ReadFileBytes(item.path());
      }
      tree[path] = entry;
    }
  }
  return tree;
}

// The names every round trip carries: plain, not UTF-8, and a newline.
inline const std::vector<std::string> kAwkwardNames = {"plain.txt", "caf\xe9-latin1.bin", "new\nline.txt"};

// Gives a file a mode and a time of its own, so an undo that loses them shows.
inline void Stamp(const std::string& path, mode_t mode, std::int64_t seconds) {
  ::chmod(path.c_str(), mode);
  const struct timespec times[2] = {{seconds, 0}, {seconds, 123456789}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

class JournalTest : public ::testing::Test {
 protected:
  JournalTest() {
    for (const char* name : {"XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
      setenv(name, dir.MakeDir(std::string("env-") + name).c_str(), 1);
    OpenJournal();
  }
  ~JournalTest() override {
    for (const char* name : {"XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) unsetenv(name);
  }

  void OpenJournal(const std::string& folder = "state") {
    journal.reset();
    CleanupJournalSettings settings;
    settings.folder = dir.Join(folder);
    settings.log = [this](const std::string& line) { notes.push_back(line); };
    settings.clock = [this] { return now_ns; };
    journal = std::make_unique<CleanupJournal>(settings);
  }

  // The tree the cleanups act on, with the names that break text handling.
  std::string Tree(const std::string& relative) const { return dir.Join("tree/" + relative); }
  TreeListing List() const {
    return ListTree(dir.Join("tree"), {"vol/.Trash-" + std::to_string(::getuid())});
  }

  TrashSettings HomeTrash() const { return {dir.Join("trash"), static_cast<unsigned>(::getuid()), {}}; }
  // A file under tree/vol goes to that "volume's" trash: it is listed as a
  // mount point above the files, and the home trash lies outside it.
  TrashSettings VolumeTrash() const {
    return {dir.Join("trash"), static_cast<unsigned>(::getuid()), {"/", dir.Join("tree/vol")}};
  }

  // Runs one operation with the journal, the test's trash and lock.
  std::unique_ptr<FileOperationWorker> RunWorker(FileOperationKind kind, std::vector<std::string> paths,
                                                 std::string destination = {},
                                                 std::optional<TrashSettings> trash = std::nullopt,
                                                 OperationJournal* with = nullptr) {
    auto worker = std::make_unique<FileOperationWorker>(kind, std::move(paths), std::move(destination),
                                                        trash ? trash : HomeTrash());
    worker->SetJournal(with ? *with : *journal);
    worker->SetLockWait(LockWait::kWait, LockPath());
    worker->Run();
    return worker;
  }

  UndoReport Undo(std::int64_t id, bool dry_run = false) {
    UndoOptions options;
    options.dry_run = dry_run;
    options.lock_path = LockPath();
    return UndoCleanup(*journal, id, options);
  }

  std::int64_t LastId() {
    const std::vector<CleanupSummary> cleanups = journal->List();
    return cleanups.empty() ? 0 : cleanups.front().id;
  }

  // Files with every awkward name under tree/<folder>, each with its own mode and times.
  std::vector<std::string> WriteAwkwardFiles(const std::string& folder) const {
    std::vector<std::string> paths;
    int i = 0;
    for (const std::string& name : kAwkwardNames) {
      paths.push_back(dir.WriteFile("tree/" + folder + "/" + name, "bytes of " + name));
      Stamp(paths.back(), 0640 - 040 * (i % 2), 1'600'000'000 + 1000 * i);
      ++i;
    }
    return paths;
  }

  std::string LockPath() const { return dir.Join("operations.lock"); }

  TempDir dir;
  std::vector<std::string> notes;
  std::int64_t now_ns = std::int64_t{1'800'000'000} * 1'000'000'000;
  std::unique_ptr<CleanupJournal> journal;
};

}  // namespace orvalin::testing
