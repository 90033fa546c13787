// Every file action reaches the file whose name bytes the row holds, never a
// file whose name merely looks the same once decoded.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_ops.h"
#include "platform/trash.h"
#include "results/single_file_actions.h"
#include "support/result_rows.h"
#include "support/temp_dir.h"
#include "tools/hash_calculator.h"

namespace orvalin {
namespace {

// These groups were found by name: a trash of one needs the user's leave.
RemovalSettings ByNameOnly() {
  RemovalSettings settings;
  settings.allow_unproven = true;
  return settings;
}

using testing::DuplicateRow;
using testing::ReadFileBytes;
using testing::SearchedRow;
using testing::TempDir;
namespace fs = std::filesystem;

// U+FFFD is what a lossy decoding makes of a stray byte.
constexpr char kLookAlike[] = "bad\xef\xbf\xbd.txt";
const std::string kNames[] = {"bad\xff.txt", "bad\xfe.txt", "new\nline.txt"};

class NameBytesActionsTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    look_alike = dir.WriteFile(std::string("src/") + kLookAlike, "look-alike");
    file = dir.WriteFile("src/" + GetParam(), "the real one");
    duplicates = {DuplicateRow(file, 1, false, 12), DuplicateRow(look_alike, 0, true, 10)};
    searched = {SearchedRow(file), SearchedRow(look_alike)};
  }
  void TearDown() override { EXPECT_EQ(ReadFileBytes(look_alike), "look-alike"); }

  TempDir dir;
  std::string file, look_alike;
  SearchFileList searched;
  DuplicateFileList duplicates;
};

TEST_P(NameBytesActionsTest, CopyMoveRenameAndCalculatorUseTheExactName) {
  EXPECT_EQ(HashCalculatorRowText(259, file),
            HashCalculatorRowText(259, dir.WriteFile("plain", "the real one")));

  const SingleFileOutcome copy = CopyFocusedFile(searched, 0, duplicates, dir.Join("out"));
  ASSERT_TRUE(copy.done) << copy.error;
  EXPECT_EQ(copy.target, dir.Join("out/" + GetParam()));
  EXPECT_EQ(ReadFileBytes(copy.target), "the real one");

  const SingleFileOutcome move = CopyFocusedFile(duplicates, 0, searched, dir.Join("moved"), /*move=*/true);
  ASSERT_TRUE(move.done) << move.error;
  EXPECT_EQ(move.target, dir.Join("moved/" + GetParam()));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(searched[0].Data.Moved);
  EXPECT_FALSE(searched[1].Data.Moved);

  duplicates[0].Data.FullPath = move.target;
  const SingleFileOutcome rename = RenameFocusedFile(duplicates, 0, searched, "\xfe" + GetParam());
  ASSERT_TRUE(rename.done) << rename.error;
  EXPECT_EQ(ReadFileBytes(dir.Join("moved/\xfe" + GetParam())), "the real one");
}

TEST_P(NameBytesActionsTest, TrashDeleteAndDeletedRefreshUseTheExactName) {
  Trash trash({dir.Join("Trash"), 0, {}});
  // The group's kept copy, which a trashed file needs.
  duplicates.push_back(DuplicateRow(dir.WriteFile("kept/copy.txt", "the real one"), 0, false, 12));
  const SingleFileOutcome trashed = TrashFocusedFile(duplicates, 0, searched, trash, ByNameOnly());
  ASSERT_TRUE(trashed.done) << trashed.error;
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadFileBytes(dir.Join("Trash/files/" + GetParam())), "the real one");
  EXPECT_TRUE(duplicates[0].Data.Deleted && searched[0].Data.Deleted);
  EXPECT_FALSE(duplicates[1].Data.Deleted || searched[1].Data.Deleted);
  // Gone, though a look-alike name is still there.
  EXPECT_FALSE(RefreshDeletedStatus(searched[0].Data));

  dir.WriteFile("src/" + GetParam(), "back again");
  EXPECT_TRUE(RefreshDeletedStatus(searched[0].Data));
  EXPECT_FALSE(DeleteFilePermanently(file));
  EXPECT_FALSE(fs::exists(file));
}

INSTANTIATE_TEST_SUITE_P(AwkwardNames, NameBytesActionsTest, ::testing::ValuesIn(kNames));

}  // namespace
}  // namespace orvalin
