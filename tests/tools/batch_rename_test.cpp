/*
 * Tests the batch rename list, which collects existing files and renumbers them into a preview of
 * new names. It also tests the rename run, which applies each row in order and rewrites matching
 * paths in the search and duplicate lists.
 */
#include "tools/batch_rename.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
namespace fs = std::filesystem;

const CivilDateTime kMarch5 = {2011, 3, 5, 9, 4, 7, 0};
// Handed to RefreshPreview in place of the current time, so date fields in templates stay fixed.
CivilDateTime FixedNow() { return kMarch5; }

TEST(RenameInputList, AddsExistingFilesOnceAndSkipsFolders) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.txt", ""), b = dir.WriteFile("b.txt", "");
  dir.MakeDir("folder");
  RenameInputList list;
  // Add returns how many paths it took: the folder, the missing path and the second a are dropped,
  // leaving 2.
  EXPECT_EQ(list.Add({a, dir.Join("folder"), b, dir.Join("missing"), a}), 2u);
  // A path already in the list counts as zero.
  EXPECT_EQ(list.Add({b}), 0u);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.rows()[1].FullPath, b);
}

TEST(RenameInputList, RemovingSelectsTheNeighbour) {
  TempDir dir;
  std::vector<std::string> paths;
  for (char c = 'a'; c <= 'e'; ++c) paths.push_back(dir.WriteFile(std::string(1, c), ""));
  struct Case {
    std::vector<std::size_t> selected;
    std::optional<std::size_t> next;
    std::size_t left;
  };
  // Each case removes the given rows from a to e and expects the row to select next. That is the
  // first row after the removed ones at its new index, else the row before the first removed one,
  // else none. The order of the selection does not matter.
  const Case cases[] = {
      {{1, 2}, 1, 3},  // c was last removed; d follows, now at 1
      {{4, 3}, 2, 3},  // nothing after: the row before the first removed
      {{0, 1, 2, 3, 4}, std::nullopt, 0},
      {{9}, std::nullopt, 5},  // unknown rows are ignored
  };
  for (const Case& c : cases) {
    RenameInputList list;
    list.Add(paths);
    EXPECT_EQ(list.Remove(c.selected), c.next);
    EXPECT_EQ(list.size(), c.left);
  }
  RenameInputList list;
  list.Add(paths);
  list.Remove({0});
  // Removal forgets the path, so adding it again counts.
  EXPECT_EQ(list.Add({paths[0]}), 1u);  // a removed path may come back
}

TEST(RenameInputList, PreviewNumbersFromTheStartNumber) {
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 150; ++i) paths.push_back(dir.WriteFile("f" + std::to_string(i) + ".JPG", ""));
  RenameInputList list;
  list.Add(paths);
  // Numbering starts at 1, and the case rule lowers the extension. Once the number passes 99 it
  // outgrows the two "#" and stays whole.
  const auto preview = list.RefreshPreview({"pic-##", 1, RenameCaseRule::kNameAndExtensionLower}, FixedNow);
  ASSERT_EQ(preview.size(), 150u);
  EXPECT_EQ(preview[0].OldName, "f0.JPG");
  EXPECT_EQ(preview[0].NewName, "pic-01.jpg");
  EXPECT_EQ(preview[98].NewName, "pic-99.jpg");
  EXPECT_EQ(preview[99].NewName, "pic-100.jpg");
  EXPECT_EQ(preview[149].NewName, "pic-150.jpg");
  // RefreshPreview also writes the new names into the list's rows, which RunBatchRename takes as
  // its input.
  EXPECT_EQ(list.rows()[149].NewName, "pic-150.jpg");
  LanguageTable texts;
  EXPECT_EQ(FilesForRenameText(list.size(), texts), "Files for rename: 150");
}

TEST(RunBatchRename, RenamesFilesAndTheRowsOfBothLists) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.txt", "A"), b = dir.WriteFile("b.txt", "B");
  const std::string c = dir.WriteFile("c.txt", "C");
  SearchFileList searched(3);
  searched[0].Data.FullPath = a;
  searched[1].Data.FullPath = b;
  // This path differs from a only in letter case and is never matched.
  searched[2].Data.FullPath = dir.Join("A.txt");  // another file: paths compare exactly
  DuplicateFileList duplicates(2);
  duplicates[0].Data.FullPath = b;
  duplicates[1].Data.FullPath = a;

  // b -> c.txt is taken; a -> b.txt is taken too; c -> d.txt works.
  const std::vector<TRenameFilesSource> rows{{b, "c.txt"}, {a, "b.txt"}, {c, "d.txt"}};
  // Rows run in order. A target that already exists fails with kRenameErrorText and leaves the
  // file in place, while a success reports both full paths.
  const auto results = RunBatchRename(rows, searched, duplicates);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].NewName, kRenameErrorText);
  EXPECT_EQ(results[1].NewName, kRenameErrorText);
  EXPECT_EQ(results[2].OldName, c);
  EXPECT_EQ(results[2].NewName, dir.Join("d.txt"));
  EXPECT_EQ(ReadFileBytes(dir.Join("c.txt")), "");  // gone
  EXPECT_EQ(ReadFileBytes(dir.Join("d.txt")), "C");
  EXPECT_EQ(ReadFileBytes(b), "B");

  // A chain: b -> e, then a -> b (free by then).
  const auto chain = RunBatchRename({{b, "e.txt"}, {a, "b.txt"}}, searched, duplicates);
  EXPECT_EQ(chain[0].NewName, dir.Join("e.txt"));
  EXPECT_EQ(chain[1].NewName, b);
  EXPECT_EQ(ReadFileBytes(dir.Join("e.txt")), "B");
  EXPECT_EQ(ReadFileBytes(b), "A");
  EXPECT_EQ(searched[0].Data.FullPath, b);
  EXPECT_EQ(searched[1].Data.FullPath, dir.Join("e.txt"));
  EXPECT_EQ(searched[2].Data.FullPath, dir.Join("A.txt"));
  EXPECT_EQ(duplicates[0].Data.FullPath, dir.Join("e.txt"));
  EXPECT_EQ(duplicates[1].Data.FullPath, b);
}

TEST(RunBatchRename, SameNameForAllAndUnsafeNames) {
  TempDir dir;
  std::vector<std::string> paths{dir.WriteFile("x/1.txt", "1"), dir.WriteFile("x/2.txt", "2")};
  RenameInputList list;
  list.Add(paths);
  list.RefreshPreview({"same", 1, RenameCaseRule::kNoChange}, FixedNow);
  SearchFileList searched;
  DuplicateFileList duplicates;
  auto results = RunBatchRename(list.rows(), searched, duplicates);
  // The extension is kept from each old name, so both rows aim at same.txt, and the second finds
  // it taken.
  EXPECT_EQ(results[0].NewName, dir.Join("x/same.txt"));
  EXPECT_EQ(results[1].NewName, kRenameErrorText);
  EXPECT_EQ(ReadFileBytes(paths[1]), "2");

  // Names that would leave the folder, name a subfolder or be empty are refused without touching
  // the file.
  for (const std::string name : {"../up.txt", "", "..", "a/b.txt"}) {
    results = RunBatchRename({{paths[1], name}}, searched, duplicates);
    EXPECT_EQ(results[0].NewName, kRenameErrorText) << name;
    EXPECT_EQ(ReadFileBytes(paths[1]), "2");
  }
  // An unchanged name is not a failure and touches nothing.
  results = RunBatchRename({{paths[1], "2.txt"}}, searched, duplicates);
  // An unchanged name reports the old path as the new one.
  EXPECT_EQ(results[0].NewName, paths[1]);
  EXPECT_TRUE(RunBatchRename({}, searched, duplicates).empty());
}

}  // namespace
}  // namespace orvalin
