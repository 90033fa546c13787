/*
 * Tests the actions taken on one focused result row: rename, trash, copy, move, applying a file
 * worker's result, and refreshing a row's Deleted flag. Each test starts from two real files, a
 * and b, in a temporary src folder. Two duplicate rows hold a then b, and three searched rows hold
 * b once and a twice. That lets each check tell the row acted on apart from its twins in the other
 * list and from rows of the other file. Results are read through the outcome's done,
 * project_modified, error and target fields and through the rows' own flags.
 */
#include "results/single_file_actions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "results/copy_naming.h"
#include "support/result_rows.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

// These groups were found by name: a trash of one needs the user's leave.
RemovalSettings ByNameOnly() {
  RemovalSettings settings;
  // Name-matched groups are not proven by contents, so this is the setting that lets the trash
  // test act on them.
  settings.allow_unproven = true;
  return settings;
}

using testing::DuplicateRow;
using testing::ReadFileBytes;
using testing::SearchedRow;
using testing::TempDir;
namespace fs = std::filesystem;

class SingleFileActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir.WriteFile("src/a.txt", "A");
    other = dir.WriteFile("src/b.txt", "B");
    // duplicates[0] and searched[1] and [2] all hold a, while searched[0] holds b. Any change made
    // to a must reach all three a rows and leave searched[0] alone.
    duplicates = {DuplicateRow(file, 1, false, 1), DuplicateRow(other, 0, true, 1)};
    searched = {SearchedRow(other), SearchedRow(file), SearchedRow(file)};
  }
  TempDir dir;
  std::string file, other;
  SearchFileList searched;
  DuplicateFileList duplicates;
};

// Index 0 keeps the name as it is. Any other index n gives the fixed wording, e.g. 12 gives "Copy
// 12 of report.txt".
TEST(CopyCandidateName, FixedEnglishWords) {
  EXPECT_EQ(CopyCandidateName("report.txt", 0), "report.txt");
  EXPECT_EQ(CopyCandidateName("report.txt", 12), "Copy 12 of report.txt");
}

TEST_F(SingleFileActionsTest, RenameChangesTheFileAndEveryRowOfIt) {
  // Copied and Marked are set first, so the checks below show that a rename changes only the path
  // and keeps the row's other state.
  duplicates[0].Data.Copied = true;
  duplicates[0].Marked = true;
  const SingleFileOutcome outcome = RenameFocusedFile(duplicates, 0, searched, "A.txt");
  ASSERT_TRUE(outcome.done) << outcome.error;
  const std::string renamed = dir.Join("src/A.txt");
  EXPECT_EQ(ReadFileBytes(renamed), "A");
  EXPECT_EQ(duplicates[0].Data.FullPath, renamed);
  EXPECT_TRUE(duplicates[0].Data.Copied);
  EXPECT_TRUE(duplicates[0].Marked);
  // Both searched twins of a follow the rename, and b's row keeps its own path.
  EXPECT_EQ(searched[1].Data.FullPath, renamed);
  EXPECT_EQ(searched[2].Data.FullPath, renamed);
  EXPECT_EQ(searched[0].Data.FullPath, other);
}

TEST_F(SingleFileActionsTest, RenameRefusalsLeaveFileAndRowsButSetProjectModified) {
  // The refused names are: empty, the file's own name, the other file's name, a path climbing out
  // of the folder, a path into a subfolder, and "..". Not one of them may move or overwrite a
  // file, yet each still reports the project as modified.
  for (const std::string name : {"", "a.txt", "b.txt", "../a.txt", "sub/x", ".."}) {
    const SingleFileOutcome outcome = RenameFocusedFile(duplicates, 0, searched, name);
    EXPECT_FALSE(outcome.done) << name;
    EXPECT_TRUE(outcome.project_modified) << name;
    EXPECT_EQ(duplicates[0].Data.FullPath, file) << name;
    EXPECT_EQ(ReadFileBytes(file), "A");
    EXPECT_EQ(ReadFileBytes(other), "B");
  }
  // With only two duplicate rows, index 5 names no focused row, so the project is not flagged at
  // all.
  EXPECT_FALSE(RenameFocusedFile(duplicates, 5, searched, "x").project_modified);  // no focused row
}

TEST_F(SingleFileActionsTest, TrashMarksTheRowAndEverySearchedTwin) {
  duplicates[1].Marked = false;  // b is the copy that stays
  // The trash folder lies inside the temporary directory, so the test leaves nothing outside it.
  Trash trash({dir.Join("Trash"), 0, {}});
  const SingleFileOutcome trashed = TrashFocusedFile(duplicates, 0, searched, trash, ByNameOnly());
  ASSERT_TRUE(trashed.done) << trashed.error;
  EXPECT_FALSE(fs::exists(file));
  // Deleted reaches the acted-on row and both searched rows of a, but not the row of b.
  EXPECT_TRUE(duplicates[0].Data.Deleted);
  EXPECT_TRUE(searched[1].Data.Deleted && searched[2].Data.Deleted);
  EXPECT_FALSE(searched[0].Data.Deleted);
  // The file is gone now: a second delete does nothing to the rows.
  duplicates[0].Data.Deleted = false;
  EXPECT_FALSE(TrashFocusedFile(duplicates, 0, searched, trash, ByNameOnly()).done);
  EXPECT_FALSE(duplicates[0].Data.Deleted);
}

TEST_F(SingleFileActionsTest, CopyAndMoveIntoANewFolder) {
  const std::string out = dir.Join("new/out");
  // Copying from the searched side (row 1, file a) into a folder that does not exist yet. The copy
  // lands at out/a.txt, Copied reaches a's duplicate row too, and a copy does not modify the
  // project.
  SingleFileOutcome copy = CopyFocusedFile(searched, 1, duplicates, out);
  ASSERT_TRUE(copy.done) << copy.error;
  EXPECT_FALSE(copy.project_modified);
  EXPECT_EQ(copy.target, out + "/a.txt");
  EXPECT_TRUE(searched[1].Data.Copied);
  EXPECT_TRUE(duplicates[0].Data.Copied);

  // a.txt is already in out, so the move takes CopyCandidateName's index-1 name. A move modifies
  // the project, removes the source and sets Moved on all three rows of a.
  SingleFileOutcome move = CopyFocusedFile(duplicates, 0, searched, out, /*move=*/true);
  ASSERT_TRUE(move.done) << move.error;
  EXPECT_TRUE(move.project_modified);
  EXPECT_EQ(move.target, out + "/Copy 1 of a.txt");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(duplicates[0].Data.Moved);
  EXPECT_TRUE(searched[1].Data.Moved && searched[2].Data.Moved);

  // The file is gone: nothing is done, but a move still sets ProjectModified.
  SingleFileOutcome again = CopyFocusedFile(duplicates, 0, searched, out, true);
  EXPECT_FALSE(again.done);
  EXPECT_TRUE(again.project_modified);
}

TEST_F(SingleFileActionsTest, StatusOfAFileCopiedOrMovedByTheWorker) {
  // The worker moves a out of src before its result is applied to any row.
  FileOperationWorker move(FileOperationKind::kMove, {file}, dir.Join("out"));
  move.Run();
  EXPECT_FALSE(
      ApplySingleFileResult(searched, duplicates, ResultSide::kSearched, 0, move));  // another row's file
  EXPECT_FALSE(searched[0].Data.Moved);
  // Searched row 1 holds a. The result is applied to it and to a's duplicate row, while the other
  // searched twin keeps its flag.
  EXPECT_TRUE(ApplySingleFileResult(searched, duplicates, ResultSide::kSearched, 1, move));
  EXPECT_TRUE(searched[1].Data.Moved);
  EXPECT_TRUE(duplicates[0].Data.Moved);
  EXPECT_FALSE(searched[2].Data.Moved);  // only the row acted on in its own list

  FileOperationWorker failed(FileOperationKind::kCopy, {file}, dir.Join("out"));  // the file is gone now
  failed.Run();
  // A failed copy is not applied: the call returns false and Copied stays unset.
  EXPECT_FALSE(ApplySingleFileResult(searched, duplicates, ResultSide::kDuplicates, 0, failed));
  EXPECT_FALSE(duplicates[0].Data.Copied);
}

TEST_F(SingleFileActionsTest, ShownRowLosesDeletedOnlyWhenTheFileIsBack) {
  duplicates[0].Data.Deleted = true;
  // a is still on disk, so its Deleted flag is cleared and the call reports true. Once the file is
  // removed, the flag stays set and the call returns false.
  EXPECT_TRUE(RefreshDeletedStatus(duplicates[0].Data));
  EXPECT_FALSE(duplicates[0].Data.Deleted);
  fs::remove(file);
  searched[1].Data.Deleted = true;
  EXPECT_FALSE(RefreshDeletedStatus(searched[1].Data));
  EXPECT_TRUE(searched[1].Data.Deleted);
}

}  // namespace
}  // namespace orvalin
