// Cleanups on real temporary trees undone through the journal: the tree is
// listed (path bytes, contents, mode, times, owner) before the cleanup and
// after its undo, and must be the same.
#include <fcntl.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include "journal_fixture.h"
#include "platform/physical_file.h"
#include "results/bulk_file_command.h"
#include "results/single_file_actions.h"

namespace orvalin::testing {
namespace {

namespace fs = std::filesystem;

// True when every result is kDone, and also when there are no results.
bool AllDone(const FileOperationWorker& worker) {
  for (const FileOperationResult& result : worker.Results())
    if (result.outcome != FileOutcome::kDone) return false;
  return true;
}

// One entry per undone file, in report order: "restored", or the reason given for a skip, so tests
// can compare whole lists.
std::vector<std::string> Outcomes(const UndoReport& report) {
  std::vector<std::string> out;
  for (const UndoFileResult& file : report.files)
    out.push_back(file.outcome == UndoOutcome::kRestored ? "restored" : file.reason);
  return out;
}

TEST_F(JournalTest, TrashGoesBackFromTheHomeTrashAndAVolumeTrash) {
  for (const bool volume : {false, true}) {
    SCOPED_TRACE(volume ? "volume trash" : "home trash");
    // Under vol the files lie below the mount point VolumeTrash lists, so they go to
    // vol/.Trash-<uid>, which List leaves out. Home files go to the test's home trash.
    const std::vector<std::string> paths = WriteAwkwardFiles(volume ? "vol/sub" : "home/sub");
    const TreeListing before = List();
    auto worker = RunWorker(FileOperationKind::kTrash, paths, {}, volume ? VolumeTrash() : HomeTrash());
    ASSERT_TRUE(AllDone(*worker));
    const std::string trash_dir = worker->Results()[0].trashed.trash_dir;
    EXPECT_EQ(trash_dir, volume ? Tree("vol/.Trash-" + std::to_string(::getuid())) : dir.Join("trash"));
    fs::remove(Tree(volume ? "vol/sub" : "home/sub"));  // the emptied folder went too

    const CleanupSummary summary = journal->List().front();
    EXPECT_EQ(summary.action, JournalAction::kTrash);
    EXPECT_EQ(summary.files, 3);
    EXPECT_EQ(summary.state, CleanupState::kDone);

    // A dry run reports every file as restorable but must not recreate the removed folder.
    const UndoReport dry = Undo(summary.id, true);
    EXPECT_EQ(Outcomes(dry), std::vector<std::string>(3, "restored"));
    EXPECT_FALSE(fs::exists(Tree(volume ? "vol/sub" : "home/sub")));

    const UndoReport report = Undo(summary.id);
    EXPECT_EQ(Outcomes(report), std::vector<std::string>(3, "restored"));
    // Equal listings mean the bytes, mode, times and owner of every awkward name came back, and
    // the removed folder with them.
    EXPECT_EQ(List(), before);
    EXPECT_TRUE(fs::is_empty(trash_dir + "/files"));
    EXPECT_TRUE(fs::is_empty(trash_dir + "/info"));
    EXPECT_EQ(journal->Find(summary.id)->state, CleanupState::kUndone);
    EXPECT_TRUE(Undo(summary.id).files.empty());  // nothing left to undo
  }
}

TEST_F(JournalTest, MoveCopyAndRenameGoBack) {
  for (const FileOperationKind kind : {FileOperationKind::kMove, FileOperationKind::kCopy}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Each round starts from an empty tree, while the journal keeps its cleanups across rounds.
    fs::remove_all(Tree(""));
    const std::vector<std::string> paths = WriteAwkwardFiles("from");
    dir.WriteFile("tree/to/plain.txt", "already there");  // the move makes "Copy 1 of plain.txt"
    const TreeListing before = List();
    auto worker = RunWorker(kind, paths, Tree("to"));
    ASSERT_TRUE(AllDone(*worker));
    EXPECT_EQ(worker->Results()[0].target, Tree("to/Copy 1 of plain.txt"));
    EXPECT_EQ(Outcomes(Undo(LastId())), std::vector<std::string>(3, "restored"));
    EXPECT_EQ(List(), before);
  }

  fs::remove_all(Tree(""));
  WriteAwkwardFiles("r");
  const TreeListing before = List();
  DuplicateFileList duplicates;
  SearchFileList searched;
  for (const std::string& name : kAwkwardNames) {
    duplicates.push_back({});
    duplicates.back().Data.FullPath = Tree("r/" + name);
  }
  for (std::size_t i = 0; i < duplicates.size(); ++i)
    ASSERT_TRUE(RenameFocusedFile(duplicates, i, searched, "renamed\xff" + std::to_string(i), *journal).done);
  // The move and copy rounds left two cleanups, so the three renames bring the count to five.
  EXPECT_EQ(journal->List().size(), 5u);  // each rename of one file is a cleanup of its own
  // The renames are taken as the three newest ids, consecutive and undone newest first. Each undo
  // restores just its one file.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Outcomes(Undo(LastId() - i)), std::vector<std::string>{"restored"});
  EXPECT_EQ(List(), before);
}

class LinkUndoTest : public JournalTest {
 protected:
  // kept/<name> and marked/<name>, equal bytes; the marked files get their own
  // mode, times and an attribute, which a link takes away.
  void MakePairs() {
    // Each name adds a kept row and then a marked row, so the rows alternate kept, marked.
    for (const std::string& name : kAwkwardNames) {
      const std::string kept = dir.WriteFile("tree/kept/" + name, "same bytes of " + name);
      const std::string marked = dir.WriteFile("tree/marked/" + name, "same bytes of " + name);
      Stamp(kept, 0644, 1'500'000'000);
      Stamp(marked, 0600, 1'600'000'000);
      // setxattr fails where the file system has no user attributes, and the attribute check after
      // the undo runs only if it succeeded.
      attributes_ = ::setxattr(marked.c_str(), "user.orvalin.test", "value", 5, 0) == 0;
      AddRow(kept, true, false);
      AddRow(marked, false, true);
    }
  }
  void AddRow(const std::string& path, bool first, bool marked) {
    std::int32_t count = 0;
    std::optional<TSearchFilesData> record = MakeNamedFileRecord(path, count);
    ASSERT_TRUE(record);
    record->ContentKey = "$ 0123ABCD";
    // Only a kept row opens a new group, numbered from 1. Its marked partner is added with group
    // 0.
    if (first) ++group_;
    searched_.push_back({*record, marked});
    duplicates_.push_back({MakeDuplicateRow(*record, first ? group_ : 0), marked});
  }
  std::unique_ptr<FileOperationWorker> Replace(FileOperationKind kind) {
    BulkFileCommand command(searched_, duplicates_, ResultSide::kDuplicates, kind, OperationRows::kMarked);
    // Acts on the marked rows of the duplicates side, which are the marked/ files, with the
    // journal and lock the fixture uses.
    auto worker = command.MakeWorker({}, HomeTrash());
    worker->SetJournal(*journal);
    worker->SetLockWait(LockWait::kWait, LockPath());
    worker->SetLinkChoices({true, true});
    worker->Run();
    return worker;
  }

  SearchFileList searched_;
  DuplicateFileList duplicates_;
  std::int32_t group_ = 0;
  bool attributes_ = false;
};

TEST_F(LinkUndoTest, EachLinkKindBecomesASeparateFileAgain) {
  for (const FileOperationKind kind :
       {FileOperationKind::kHardLink, FileOperationKind::kSymbolicLink, FileOperationKind::kClone}) {
    SCOPED_TRACE(static_cast<int>(kind));
    fs::remove_all(Tree(""));
    searched_.clear();
    duplicates_.clear();
    MakePairs();
    const TreeListing before = List();
    auto worker = Replace(kind);
    if (kind == FileOperationKind::kClone && worker->Results()[1].outcome == FileOutcome::kFailed) {
      // No shared blocks on this file system; nothing was replaced or journaled.
      EXPECT_EQ(journal->List().front().action, JournalAction::kSymbolicLink);
      continue;
    }
    ASSERT_TRUE(AllDone(*worker)) << worker->Results()[0].error;
    // The listing must change first, so an equal listing after the undo proves a real restore.
    EXPECT_NE(List(), before);
    EXPECT_EQ(Outcomes(Undo(LastId())), std::vector<std::string>(3, "restored"));
    EXPECT_EQ(List(), before);
    for (const std::string& name : kAwkwardNames) {
      struct stat kept {
      }, marked{};
      ASSERT_EQ(::lstat(Tree("kept/" + name).c_str(), &kept), 0);
      ASSERT_EQ(::lstat(Tree("marked/" + name).c_str(), &marked), 0);
      // Separate inodes and a link count of 1 show that the hard link round, too, left two
      // separate files.
      EXPECT_NE(kept.st_ino, marked.st_ino);
      EXPECT_EQ(kept.st_nlink, 1u);
      char value[16] = {};
      if (attributes_)
        EXPECT_EQ(::getxattr(Tree("marked/" + name).c_str(), "user.orvalin.test", value, sizeof value), 5);
    }
  }
}

TEST_F(LinkUndoTest, AKeptCopyThatChangedOrALinkReplacedSinceIsSkipped) {
  MakePairs();
  ASSERT_TRUE(AllDone(*Replace(FileOperationKind::kSymbolicLink)));
  // The kept copy of the first file changed; the second link was replaced by a file.
  dir.WriteFile("tree/kept/plain.txt", "edited since");
  fs::remove(Tree("marked/caf\xe9-latin1.bin"));
  dir.WriteFile("tree/marked/caf\xe9-latin1.bin", "a new file of the user");
  const UndoReport report = Undo(LastId());
  // The report lists files last step first. The newline name was restored, the latin-1 name had
  // been replaced by a user file, and plain.txt's kept copy had been edited.
  EXPECT_EQ(Outcomes(report), (std::vector<std::string>{"restored", "it changed since the cleanup",
                                                        "the kept copy changed since the cleanup"}));
  // Skipped files are left untouched: the user's file keeps its bytes and the link stays a link.
  EXPECT_EQ(ReadFileBytes(Tree("marked/caf\xe9-latin1.bin")), "a new file of the user");
  EXPECT_TRUE(fs::is_symlink(Tree("marked/plain.txt")));
  EXPECT_EQ(ReadFileBytes(Tree("marked/new\nline.txt")), "same bytes of new\nline.txt");
  EXPECT_EQ(journal->Find(LastId())->state, CleanupState::kPartlyUndone);
}

TEST_F(JournalTest, ATakenPlaceAndAnEmptiedTrashItemAreReportedAndSkipped) {
  const std::vector<std::string> paths = WriteAwkwardFiles("t");
  auto worker = RunWorker(FileOperationKind::kTrash, paths);
  ASSERT_TRUE(AllDone(*worker));
  // A new file now takes plain.txt's place, and the second trashed item is deleted from the
  // trash's files folder.
  dir.WriteFile("tree/t/plain.txt", "the user's new file");
  const TrashedItem& emptied = worker->Results()[1].trashed;
  fs::remove(emptied.trash_dir + "/files/" + emptied.name);
  const UndoReport report = Undo(LastId());
  // Last step first again: the newline name comes back, while the emptied item and the taken place
  // are skipped.
  EXPECT_EQ(Outcomes(report),
            (std::vector<std::string>{"restored", "no longer in the trash (it was emptied or restored)",
                                      "its place is taken by another file"}));
  EXPECT_EQ(ReadFileBytes(paths[0]), "the user's new file");
  EXPECT_EQ(ReadFileBytes(paths[2]), "bytes of new\nline.txt");
  EXPECT_FALSE(report.AllRestored());
  EXPECT_EQ(journal->Find(LastId())->state, CleanupState::kPartlyUndone);
}

// Forwards to the real journal and ends the process at a chosen point of the
// step numbered `at` (from 1): after its intent, or after its action.
class DyingJournal : public OperationJournal {
 public:
  enum class When { kAfterIntent, kAfterAction };
  DyingJournal(OperationJournal& real, int at, When when) : real_(real), at_(at), when_(when) {}
  bool Records() const override { return real_.Records(); }
  void BeginCleanup(JournalAction action) override { real_.BeginCleanup(action); }
  // Counts steps from 1. At step `at` with kAfterIntent it leaves once the real journal has
  // recorded the intent, before the worker acts. _exit skips destructors and atexit handlers.
  std::int64_t BeginStep(const JournalStep& step) override {
    const std::int64_t id = real_.BeginStep(step);
    if (++steps_ == at_ && when_ == When::kAfterIntent) ::_exit(0);
    return id;
  }
  // Compares against the count BeginStep left, so at step `at` the action has happened but the
  // real journal never learns it.
  void StepDone(std::int64_t id, const JournalStep& step) override {
    if (steps_ == at_ && when_ == When::kAfterAction) ::_exit(0);
    real_.StepDone(id, step);
  }
  void StepFailed(std::int64_t id) override { real_.StepFailed(id); }
  void EndCleanup() override { real_.EndCleanup(); }

 private:
  OperationJournal& real_;
  const int at_;
  const When when_;
  int steps_ = 0;
};

TEST_F(JournalTest, ACleanupKilledInTheMiddleIsInterruptedAndItsDoneStepsComeBack) {
  for (const auto when : {DyingJournal::When::kAfterIntent, DyingJournal::When::kAfterAction}) {
    SCOPED_TRACE(when == DyingJournal::When::kAfterIntent ? "after intent" : "after action");
    fs::remove_all(Tree(""));
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) paths.push_back(dir.WriteFile("tree/k/" + std::to_string(i) + "\n", "x"));
    const TreeListing before = List();
    journal.reset();  // the child opens its own
    // The worker runs in a child process so that its _exit ends only the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      OpenJournal();
      DyingJournal dying(*journal, 3, when);
      RunWorker(FileOperationKind::kTrash, paths, {}, std::nullopt, &dying);
      ::_exit(1);  // never reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit status 0 means the child died at the chosen point, while 1 would mean the worker ran to
    // its end.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    OpenJournal();
    // Step three's intent is recorded in both cases, but its file moves only once the action has
    // run. That leaves two files gone after the intent and three after the action, in the order
    // the paths were given.
    const int gone = when == DyingJournal::When::kAfterIntent ? 2 : 3;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fs::exists(paths[i]), i >= gone) << i;

    const CleanupSummary summary = journal->List().front();
    EXPECT_EQ(summary.state, CleanupState::kInterrupted);
    EXPECT_EQ(summary.files, 3);  // two confirmed, one unconfirmed
    // After the intent, step three's file never moved and gets no report entry, so the undo lists
    // two files. After the action it lists three.
    EXPECT_EQ(Outcomes(Undo(summary.id)), std::vector<std::string>(gone, "restored"));
    EXPECT_EQ(List(), before);
    EXPECT_EQ(journal->Find(summary.id)->state, CleanupState::kUndone);
  }
}

TEST_F(JournalTest, APermanentDeleteIsListedAndCannotBeUndone) {
  const std::vector<std::string> paths = WriteAwkwardFiles("d");
  ASSERT_TRUE(AllDone(*RunWorker(FileOperationKind::kDelete, paths)));
  const CleanupSummary summary = journal->List().front();
  EXPECT_FALSE(summary.Undoable());
  const UndoReport report = Undo(summary.id);
  ASSERT_EQ(report.files.size(), 3u);
  // The delete still appears in the report with one entry per file, the first checked as
  // kCannotUndo.
  EXPECT_EQ(report.files[0].outcome, UndoOutcome::kCannotUndo);
  EXPECT_FALSE(report.AllRestored());
}

TEST_F(JournalTest, ADamagedJournalIsSetAsideOnceAndOldCleanupsArePruned) {
  RunWorker(FileOperationKind::kTrash, {dir.WriteFile("tree/a", "a")});
  now_ns += std::int64_t{60} * 86400 * 1'000'000'000;
  RunWorker(FileOperationKind::kTrash, {dir.WriteFile("tree/b", "b")});
  now_ns += std::int64_t{40} * 86400 * 1'000'000'000;
  OpenJournal();  // the first cleanup is 100 days old now, the second 40
  // Reopening dropped the older cleanup, which the next line checks by the path of the survivor's
  // first step.
  ASSERT_EQ(journal->List().size(), 1u);
  EXPECT_EQ(journal->Entries(journal->List().front().id).front().step.path, dir.Join("tree/b"));

  journal.reset();
  const std::string file = dir.Join("state/journal.sqlite");
  // The write-ahead and shared-memory files are removed first, so the reopened journal sees only
  // the overwritten main file.
  fs::remove(file + "-wal");
  fs::remove(file + "-shm");
  // 8192 copies of one byte, which the journal cannot open as a database.
  dir.WriteFile("state/journal.sqlite", std::string(8192, '\x5a'));
  OpenJournal();
  // Setting the journal aside logs exactly one note and keeps the old file as
  // journal.sqlite.damaged.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("set aside"), std::string::npos) << notes[0];
  EXPECT_TRUE(fs::exists(file + ".damaged"));
  auto worker = RunWorker(FileOperationKind::kTrash, {dir.WriteFile("tree/c", "c")});
  EXPECT_TRUE(AllDone(*worker));
  EXPECT_EQ(journal->List().size(), 1u);
  EXPECT_TRUE(journal->Clear());
  EXPECT_TRUE(journal->List().empty());
}

TEST_F(JournalTest, AnUnusableJournalNeverBlocksACleanup) {
  // A plain file where the journal's parent folder should be makes that folder impossible to
  // create.
  dir.WriteFile("blocked", "a file where a folder should be");
  notes.clear();
  OpenJournal("blocked/state");
  EXPECT_FALSE(journal->Usable());
  EXPECT_EQ(notes.size(), 1u);
  EXPECT_TRUE(AllDone(*RunWorker(FileOperationKind::kTrash, {dir.WriteFile("tree/a", "a")})));
}

}  // namespace
}  // namespace orvalin::testing
