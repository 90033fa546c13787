/*
 * Tests BulkFileCommand, which turns rows of the searched-files list or the duplicates list into a
 * delete, copy or move of files on disk. It also tests FileOperationWorker, which carries that
 * work out. A command lists its entries when it is built and sets an operation mark on each listed
 * row. SetTicked adjusts the ticks, MakeWorker builds a worker for the ticked files, and Finish
 * writes the worker's outcomes back into both lists as Deleted, Copied or Moved flags. Cancel
 * clears the marks and touches no file, and a delete is refused for a file whose group would keep
 * no unmarked copy.
 */
#include "results/bulk_file_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/result_rows.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::DuplicateRow;
using testing::ReadFileBytes;
using testing::SearchedRow;
using testing::TempDir;
namespace fs = std::filesystem;

// Two duplicate groups of files on disk, found by contents, with their
// searched-files rows: group 1 = a, b, c (holding "1"); group 2 = d, e
// (holding "2"). b, c and e are marked.
class BulkFileCommandTest : public ::testing::Test {
 protected:
  // a and d open groups 1 and 2 and are passed the group number, the others 0; !first marks b, c
  // and e.
  void SetUp() override {
    int group = 0;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
      const bool first = name[0] == 'a' || name[0] == 'd';
      if (first) ++group;
      // Each file holds its group number as text, so files in one group have equal contents.
      const std::string path = dir.WriteFile(std::string("src/") + name + ".txt", std::to_string(group));
      duplicates.push_back(DuplicateRow(path, first ? group : 0, !first, 1));
      // Each group gets its own content key, so rows match only within their group.
      duplicates.back().Data.ContentKey = "$ 0" + std::to_string(group);
      // The searched list holds the same five files in the same order, so index i names one file
      // in both lists.
      searched.push_back(SearchedRow(path, 1));
    }
  }

  std::string Path(const char* name) const { return dir.Join(std::string("src/") + name + ".txt"); }

  // Runs the worker on the calling thread, so its results are ready when this returns.
  std::unique_ptr<FileOperationWorker> RunWorker(BulkFileCommand& command,
                                                 const std::string& destination = {}) {
    auto worker = command.MakeWorker(destination);
    worker->Run();
    return worker;
  }

  TempDir dir;
  SearchFileList searched;
  DuplicateFileList duplicates;
};

TEST_F(BulkFileCommandTest, ListingFollowsTicksAndCancelTouchesNothing) {
  fs::remove(Path("c"));  // a marked row whose file vanished is not listed
  BulkFileCommand command(searched, duplicates, ResultSide::kDuplicates, FileOperationKind::kDelete,
                          OperationRows::kMarked);
  // With c gone only b and e are listed, and only their rows get OperationMark 1.
  ASSERT_EQ(command.Entries().size(), 2u);
  EXPECT_EQ(command.Entries()[0].path, Path("b"));
  EXPECT_EQ(duplicates[1].Data.OperationMark, 1);
  EXPECT_EQ(duplicates[2].Data.OperationMark, 0);
  // Unticking entry 0 (b) clears its row's mark at once.
  command.SetTicked(0, false);
  EXPECT_EQ(duplicates[1].Data.OperationMark, 0);
  // Two files are listed and one is still ticked.
  EXPECT_EQ(command.CountText(), "Files: 2 ( 1 Marked)");
  command.Cancel();
  for (const auto& row : duplicates) {
    EXPECT_EQ(row.Data.OperationMark, 0);
    EXPECT_FALSE(row.Data.Deleted);
  }
  EXPECT_TRUE(fs::exists(Path("b")));
}

TEST_F(BulkFileCommandTest, DeleteOnlyTickedFilesAndMarkTheirTwins) {
  BulkFileCommand command(searched, duplicates, ResultSide::kSearched, FileOperationKind::kDelete,
                          OperationRows::kAll);
  ASSERT_EQ(command.Entries().size(), 5u);
  command.SetTicked(1, false);
  command.SetTicked(3, false);
  // b and d are unticked, leaving a, c and e ticked.
  EXPECT_EQ(command.CountText(), "Files: 5 ( 3 Marked)");
  auto worker = RunWorker(command);
  EXPECT_TRUE(command.Finish(*worker));
  // a has no unmarked copy left (b and c are marked), so only c and e go.
  EXPECT_EQ(worker->Results()[0].outcome, FileOutcome::kSkipped);
  // The skip reason travels with the result as text.
  EXPECT_EQ(worker->Results()[0].error, "no kept copy left");
  for (int i = 0; i < 5; ++i) {
    // c (index 2) goes because its group keeps a; e (index 4) goes because its group keeps d.
    const bool deleted = i == 2 || i == 4;
    EXPECT_EQ(fs::exists(searched[i].Data.FullPath.view()), !deleted) << i;
    // A delete is flagged on both lists' rows for the same file, and every mark is cleared after
    // Finish.
    EXPECT_EQ(searched[i].Data.Deleted, deleted) << i;
    EXPECT_EQ(duplicates[i].Data.Deleted, deleted) << i;
    EXPECT_EQ(searched[i].Data.OperationMark, 0);
  }
}

TEST_F(BulkFileCommandTest, FileThatFailedKeepsItsStatus) {
  BulkFileCommand command(searched, duplicates, ResultSide::kDuplicates, FileOperationKind::kDelete,
                          OperationRows::kMarked);
  // Removing c after the listing makes it fail at run time rather than drop out of the list.
  fs::remove(Path("c"));  // vanishes after the listing
  auto worker = RunWorker(command);
  // Results follow entry order, so index 1 is c.
  EXPECT_EQ(worker->Results()[1].outcome, FileOutcome::kMissing);
  command.Finish(*worker);
  EXPECT_TRUE(duplicates[1].Data.Deleted);
  // A missing file is not flagged as deleted in either list.
  EXPECT_FALSE(duplicates[2].Data.Deleted);
  EXPECT_FALSE(searched[2].Data.Deleted);
}

TEST_F(BulkFileCommandTest, DeleteFromListRemovesOnlyTheCommandsRows) {
  BulkFileCommand command(searched, duplicates, ResultSide::kDuplicates, FileOperationKind::kDelete,
                          OperationRows::kMarked);
  auto worker = RunWorker(command);
  // With delete_from_list the rows of the listed files leave the duplicates list, while the
  // searched list keeps all five rows and only flags b.
  command.Finish(*worker, /*delete_from_list=*/true);
  ASSERT_EQ(duplicates.size(), 2u);
  EXPECT_EQ(duplicates[0].Data.FullPath, Path("a"));
  EXPECT_EQ(duplicates[1].Data.FullPath, Path("d"));
  ASSERT_EQ(searched.size(), 5u);
  EXPECT_TRUE(searched[1].Data.Deleted);
}

TEST_F(BulkFileCommandTest, CopyNamesCollisionsAndKeepsProjectUnmodified) {
  const std::string out = dir.Join("out/deeper");
  dir.WriteFile("out/deeper/b.txt", "old b");
  // b.txt and Copy 1 of b.txt are both taken, so the copy of b must take the next free number.
  dir.WriteFile("out/deeper/Copy 1 of b.txt", "old copy");
  BulkFileCommand command(searched, duplicates, ResultSide::kDuplicates, FileOperationKind::kCopy,
                          OperationRows::kMarked);
  // The destination is two levels down; out/deeper already exists from the files written above.
  auto worker = RunWorker(command, out);
  // Finish returns false here, while the delete and move tests expect true.
  EXPECT_FALSE(command.Finish(*worker));
  EXPECT_EQ(ReadFileBytes(out + "/Copy 2 of b.txt"), "1");
  EXPECT_EQ(ReadFileBytes(out + "/b.txt"), "old b");
  EXPECT_EQ(ReadFileBytes(out + "/Copy 1 of b.txt"), "old copy");
  EXPECT_EQ(ReadFileBytes(out + "/c.txt"), "1");
  EXPECT_TRUE(fs::exists(Path("b")));
  // The copied file is flagged in both lists; a, which was never listed, is not.
  EXPECT_TRUE(duplicates[1].Data.Copied);
  EXPECT_TRUE(searched[1].Data.Copied);
  EXPECT_FALSE(duplicates[0].Data.Copied);
}

TEST_F(BulkFileCommandTest, MoveIntoOwnFolderAndSameNamesFromTwoFolders) {
  const std::string other = dir.WriteFile("other/b.txt", "other b");
  // A second b.txt from another folder joins the searched list, and the marks are then reset so
  // that only the two b.txt rows are marked.
  searched.push_back(SearchedRow(other, 1, true));
  for (auto& row : searched) row.Marked = row.Data.FullPath == Path("b") || row.Data.FullPath == other;
  BulkFileCommand command(searched, duplicates, ResultSide::kSearched, FileOperationKind::kMove,
                          OperationRows::kMarked);
  // The destination is b's own folder.
  auto worker = RunWorker(command, dir.Join("src"));
  EXPECT_TRUE(command.Finish(*worker));
  // b.txt moved into its own folder becomes Copy 1 of b.txt; the other b.txt then takes the freed name.
  EXPECT_FALSE(fs::exists(other));
  EXPECT_EQ(ReadFileBytes(dir.Join("src/Copy 1 of b.txt")), "1");
  EXPECT_EQ(ReadFileBytes(Path("b")), "other b");
  EXPECT_TRUE(searched[1].Data.Moved);
  // The row is flagged Moved, but its path is not updated to the new name.
  EXPECT_EQ(searched[1].Data.FullPath, Path("b"));  // a moved row keeps its old path
  EXPECT_TRUE(duplicates[1].Data.Moved);
}

TEST_F(BulkFileCommandTest, DestinationThatIsAFileFailsEveryFileAndKeepsSources) {
  const std::string blocker = dir.WriteFile("blocker", "");
  BulkFileCommand command(searched, duplicates, ResultSide::kDuplicates, FileOperationKind::kMove,
                          OperationRows::kMarked);
  // blocker is a regular file, so blocker/sub cannot be created and every file fails.
  auto worker = RunWorker(command, blocker + "/sub");
  for (const auto& result : worker->Results()) EXPECT_EQ(result.outcome, FileOutcome::kFailed);
  command.Finish(*worker);
  // No row is flagged Moved, and the sources stay in place.
  for (const auto& row : duplicates) EXPECT_FALSE(row.Data.Moved);
  EXPECT_TRUE(fs::exists(Path("b")));
}

TEST_F(BulkFileCommandTest, UnreadableSourceEndsThatFileOnly) {
  if (::geteuid() == 0) {
    // Root reads anything; a FIFO in the file's place is a source that cannot be copied.
    fs::remove(Path("b"));
    ASSERT_EQ(::mkfifo(Path("b").c_str(), 0600), 0);
  } else {
    // With no permissions, a user other than root cannot open b for reading.
    fs::permissions(Path("b"), fs::perms::none);
  }
  std::vector<std::string> sources{Path("b"), Path("c")};
  // A worker can be built straight from paths, here moving into a folder that does not exist yet.
  FileOperationWorker worker(FileOperationKind::kMove, sources, dir.Join("out"));
  worker.Run();
  EXPECT_NE(worker.Results()[0].outcome, FileOutcome::kDone);
  // symlink_status also sees a FIFO, so this checks that the source entry still exists without
  // opening it.
  EXPECT_TRUE(fs::exists(fs::symlink_status(Path("b"))));
  EXPECT_EQ(worker.Results()[1].outcome, FileOutcome::kDone);
  // The first entry in out is c.txt; b left no partial copy there.
  EXPECT_EQ(fs::directory_iterator(dir.Join("out"))->path().filename(), "c.txt");
}

TEST_F(BulkFileCommandTest, TrashDeleteUsesTheGivenTrash) {
  BulkFileCommand command(searched, duplicates, ResultSide::kDuplicates, FileOperationKind::kDelete,
                          OperationRows::kMarked);
  command.SetDeleteToTrash(true);
  // The second argument points the worker at a trash under the test folder.
  auto worker = command.MakeWorker({}, TrashSettings{dir.Join("Trash"), 0, {}});
  worker->Run();
  command.Finish(*worker);
  // b's file and c's info entry show that both marked files went to that trash.
  EXPECT_TRUE(fs::exists(dir.Join("Trash/files/b.txt")));
  EXPECT_TRUE(fs::exists(dir.Join("Trash/info/c.txt.trashinfo")));
  EXPECT_TRUE(duplicates[1].Data.Deleted);
  EXPECT_TRUE(searched[2].Data.Deleted);
}

TEST_F(BulkFileCommandTest, WorkerOnItsOwnThreadReportsProgressAndCanBeCancelled) {
  std::vector<std::string> sources{Path("a"), Path("b")};
  FileOperationWorker worker(FileOperationKind::kCopy, sources, dir.Join("out"));
  // Start runs the worker on its own thread and Wait blocks until it ends, so Progress is final
  // here.
  worker.Start();
  worker.Wait();
  const FileOperationProgress progress = worker.Progress();
  EXPECT_TRUE(progress.finished);
  EXPECT_EQ(progress.done, 2u);
  EXPECT_EQ(progress.total, 2u);
  // No file is reported as current once the worker has finished.
  EXPECT_EQ(progress.current, "");

  // Built without a destination, as a delete needs none.
  FileOperationWorker cancelled(FileOperationKind::kDelete, sources);
  // Cancelling before Run leaves every file unprocessed (kNotRun) and still on disk.
  cancelled.Cancel();
  cancelled.Run();
  EXPECT_EQ(cancelled.Results()[0].outcome, FileOutcome::kNotRun);
  EXPECT_TRUE(fs::exists(Path("a")));
}

TEST_F(BulkFileCommandTest, CountsGroupsThatWouldLoseEveryFile) {
  BulkFileCommand all(searched, duplicates, ResultSide::kDuplicates, FileOperationKind::kDelete,
                      OperationRows::kAll);
  // With every row ticked for a delete, both groups would lose all their files.
  EXPECT_EQ(all.GroupsLosingEveryFile(), 2u);
  all.SetTicked(0, false);
  // Unticking a leaves group 1 one file, so only one group is counted.
  EXPECT_EQ(all.GroupsLosingEveryFile(), 1u);
  all.Cancel();

  BulkFileCommand copy(searched, duplicates, ResultSide::kDuplicates, FileOperationKind::kCopy,
                       OperationRows::kAll);
  EXPECT_EQ(copy.GroupsLosingEveryFile(), 0u);  // a copy removes nothing
  copy.Cancel();

  // Files count as they are on disk: a row marked deleted whose file is back
  // keeps its group, a vanished file does not; a group with nothing ticked is not counted.
  duplicates[0].Data.Deleted = true;
  // a's row says deleted, but a is still on disk, so group 1 keeps a file.
  EXPECT_EQ(CountGroupsLosingEveryFile(duplicates, {Path("b"), Path("c")}), 0u);
  fs::remove(Path("a"));
  // With a removed, deleting b and c empties group 1 on disk; group 2 has nothing ticked and is
  // not counted.
  EXPECT_EQ(CountGroupsLosingEveryFile(duplicates, {Path("b"), Path("c")}), 1u);
  // c alone would remain, so no group is emptied.
  EXPECT_EQ(CountGroupsLosingEveryFile(duplicates, {Path("b")}), 0u);
  EXPECT_EQ(CountGroupsLosingEveryFile(duplicates, {}), 0u);
}

}  // namespace
}  // namespace orvalin
