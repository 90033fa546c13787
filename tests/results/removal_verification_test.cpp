// Removing and replacing files on real temporary trees: the kept-copy check
// made right before each file goes, protection, and the warning count.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/physical_file.h"
#include "results/bulk_file_command.h"
#include "results/marked_operation.h"
#include "results/single_file_actions.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
namespace fs = std::filesystem;

class RemovalVerificationTest : public ::testing::Test {
 protected:
  // A duplicates row as a search by contents leaves it: size, time and a digest key.
  void AddRow(const std::string& path, bool first_of_group, bool marked, bool by_contents = true) {
    std::int32_t count = 0;
    std::optional<TSearchFilesData> record = MakeNamedFileRecord(path, count);
    ASSERT_TRUE(record) << path;
    if (by_contents) record->ContentKey = "$ 0123ABCD";
    if (first_of_group) ++group_;
    searched.push_back({*record, marked});
    duplicates.push_back({MakeDuplicateRow(*record, first_of_group ? group_ : 0), marked});
  }

  std::unique_ptr<FileOperationWorker> Run(FileOperationKind kind, RemovalSettings settings = {},
                                           OperationRows rows = OperationRows::kMarked) {
    BulkFileCommand command(searched, duplicates, ResultSide::kDuplicates, kind, rows);
    command.SetRemovalSettings(std::move(settings));
    auto worker = command.MakeWorker({}, TrashSettings{dir.Join("Trash"), 0, {}});
    worker->Run();
    command.Finish(*worker);
    return worker;
  }

  // The outcome and reason of each file the worker got, in order.
  static std::vector<std::string> Outcomes(const FileOperationWorker& worker) {
    std::vector<std::string> outcomes;
    for (const FileOperationResult& result : worker.Results()) {
      outcomes.push_back(result.outcome == FileOutcome::kDone ? "done" : result.error);
    }
    return outcomes;
  }

  TempDir dir;
  SearchFileList searched;
  DuplicateFileList duplicates;
  std::int32_t group_ = 0;
};

// Three megabytes that agree in their first two (what a default search compares).
std::string Big(char tail) {
  std::string bytes(3'000'000, 'x');
  std::fill(bytes.end() - 100'000, bytes.end(), tail);
  return bytes;
}

TEST_F(RemovalVerificationTest, EachWayAKeptCopyCanFailIsCaughtAndTheFileStays) {
  // Group 1: a prefix-only match.
  const std::string prefix_kept = dir.WriteFile("1/kept", Big('a'));
  const std::string prefix_marked = dir.WriteFile("1/marked", Big('b'));
  AddRow(prefix_kept, true, false);
  AddRow(prefix_marked, false, true);
  // Group 2: the kept copy was edited after the search.
  const std::string edited_kept = dir.WriteFile("2/kept", "same");
  const std::string edited_marked = dir.WriteFile("2/marked", "same");
  AddRow(edited_kept, true, false);
  AddRow(edited_marked, false, true);
  dir.WriteFile("2/kept", "edited");
  // Group 3: the kept copy is gone.
  const std::string gone_kept = dir.WriteFile("3/kept", "three");
  const std::string gone_marked = dir.WriteFile("3/marked", "three");
  AddRow(gone_kept, true, false);
  AddRow(gone_marked, false, true);
  fs::remove(gone_kept);
  // Group 4: the kept copy is another name of the marked file.
  const std::string linked_marked = dir.WriteFile("4/marked", "four");
  const std::string linked_kept = dir.Join("4/kept");
  fs::create_hard_link(linked_marked, linked_kept);
  AddRow(linked_kept, true, false);
  AddRow(linked_marked, false, true);
  // Group 5: a sound pair.
  const std::string good_kept = dir.WriteFile("5/kept", "five");
  const std::string good_marked = dir.WriteFile("5/marked", "five");
  AddRow(good_kept, true, false);
  AddRow(good_marked, false, true);

  for (FileOperationKind kind : {FileOperationKind::kDelete, FileOperationKind::kHardLink}) {
    SCOPED_TRACE(static_cast<int>(kind));
    for (auto& row : duplicates) row.Data.Deleted = row.Data.Linked = false;
    auto worker = Run(kind);
    EXPECT_EQ(Outcomes(*worker),
              (std::vector<std::string>{"differs after the compared part", "changed since the search",
                                        "no kept copy left", "same file as the kept copy", "done"}));
    EXPECT_EQ(ReadFileBytes(prefix_marked), Big('b'));
    EXPECT_EQ(ReadFileBytes(edited_marked), "same");
    EXPECT_EQ(ReadFileBytes(gone_marked), "three");
    EXPECT_EQ(ReadFileBytes(linked_marked), "four");
    EXPECT_FALSE(duplicates[3].Data.Deleted || duplicates[3].Data.Linked);
    if (kind == FileOperationKind::kHardLink) {
      EXPECT_TRUE(duplicates[9].Data.Linked);
      EXPECT_TRUE(StatRegularFile(good_marked)->SameFileAs(*StatRegularFile(good_kept)));
      EXPECT_EQ(ReadFileBytes(good_marked), "five");
    } else {
      EXPECT_FALSE(fs::exists(good_marked));
      EXPECT_TRUE(duplicates[9].Data.Deleted);
      dir.WriteFile("5/marked", "five");  // for the link round
    }
  }
}

TEST_F(RemovalVerificationTest, WithoutContentVerificationTheSearchRecordStillCounts) {
  // Whole-file digests: the group is proven, only the byte comparison is left out.
  const RemovalSettings no_verify{false, {}, false, /*compared_bytes=*/0};
  const std::string kept = dir.WriteFile("kept", Big('a'));
  const std::string marked = dir.WriteFile("marked", Big('b'));
  AddRow(kept, true, false);
  AddRow(marked, false, true);
  const std::string same = dir.WriteFile("same", "x");
  fs::create_hard_link(same, dir.Join("same-link"));
  AddRow(dir.Join("same-link"), true, false);
  AddRow(same, false, true);
  // Emptied after the search: size and time no longer match the record.
  const std::string emptied_kept = dir.WriteFile("emptied-kept", "data");
  const std::string emptied_marked = dir.WriteFile("emptied-marked", "data");
  AddRow(emptied_kept, true, false);
  AddRow(emptied_marked, false, true);
  dir.WriteFile("emptied-kept", "");
  auto worker = Run(FileOperationKind::kDelete, no_verify);
  EXPECT_EQ(Outcomes(*worker),
            (std::vector<std::string>{"done", "same file as the kept copy", "changed since the search"}));
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_TRUE(fs::exists(emptied_marked));

  // A search that compared a first part proves nothing without the comparison.
  for (auto& row : duplicates) row.Data.Deleted = false;
  const std::string prefix_kept = dir.WriteFile("p/kept", Big('a'));
  const std::string prefix_marked = dir.WriteFile("p/marked", Big('b'));
  duplicates.clear();
  searched.clear();
  AddRow(prefix_kept, true, false);
  AddRow(prefix_marked, false, true);
  worker = Run(FileOperationKind::kDelete, RemovalSettings{false, {}, false, /*compared_bytes=*/2'048'000});
  EXPECT_EQ(Outcomes(*worker), std::vector<std::string>{"not proven identical"});
  EXPECT_TRUE(fs::exists(prefix_marked));
}

TEST_F(RemovalVerificationTest, GroupsNotProvenByContentsLoseFilesOnlyWhenAllowedAndNeverToALink) {
  // A search by name groups files of different contents: the bytes cannot be the test.
  struct Case {
    FileOperationKind kind;
    bool allow_unproven;
    bool by_contents;
    const char* expected;
  };
  const Case cases[] = {
      {FileOperationKind::kDelete, false, false, "not proven identical"},
      {FileOperationKind::kTrash, false, false, "not proven identical"},
      {FileOperationKind::kHardLink, false, false, "not proven identical"},
      {FileOperationKind::kSymbolicLink, false, false, "not proven identical"},
      {FileOperationKind::kClone, false, false, "not proven identical"},
      {FileOperationKind::kDelete, true, false, "done"},
      {FileOperationKind::kTrash, true, false, "done"},
      {FileOperationKind::kHardLink, true, false, "not proven identical"},
      {FileOperationKind::kSymbolicLink, true, false, "not proven identical"},
      {FileOperationKind::kClone, true, false, "not proven identical"},
      {FileOperationKind::kDelete, false, true, "done"},
      {FileOperationKind::kTrash, false, true, "done"},
      {FileOperationKind::kHardLink, false, true, "done"},
      {FileOperationKind::kSymbolicLink, false, true, "done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + (c.allow_unproven ? " allowed" : "") +
                 (c.by_contents ? " by contents" : ""));
    duplicates.clear();
    searched.clear();
    fs::remove_all(dir.Join("a"));
    fs::remove_all(dir.Join("b"));
    const std::string kept = dir.WriteFile("a/name.txt", "one");
    const std::string marked = dir.WriteFile("b/name.txt", c.by_contents ? "one" : "two");
    AddRow(kept, true, false, c.by_contents);
    AddRow(marked, false, true, c.by_contents);
    RemovalSettings settings;
    settings.allow_unproven = c.allow_unproven;
    EXPECT_EQ(Outcomes(*Run(c.kind, settings)), std::vector<std::string>{c.expected});
    if (std::string(c.expected) != "done") {
      EXPECT_EQ(ReadFileBytes(marked), "two");
    }
  }
}

TEST_F(RemovalVerificationTest, OfTwoFilesThatCouldKeepEachOtherOnlyOneGoes) {
  // "Delete All Files" takes the unmarked row too: the first finds no copy
  // that stays, so it stays, and then serves as the kept copy of the second.
  const std::string a = dir.WriteFile("a", "same");
  const std::string b = dir.WriteFile("b", "same");
  AddRow(a, true, false);
  AddRow(b, false, true);
  auto worker = Run(FileOperationKind::kDelete, {}, OperationRows::kAll);
  EXPECT_EQ(Outcomes(*worker), (std::vector<std::string>{"no kept copy left", "done"}));
  EXPECT_TRUE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));

  // Two marked rows and no unmarked one: neither may go.
  const std::string c = dir.WriteFile("c", "other");
  const std::string d = dir.WriteFile("d", "other");
  AddRow(c, true, true);
  AddRow(d, false, true);
  worker = Run(FileOperationKind::kDelete);
  EXPECT_EQ(Outcomes(*worker), (std::vector<std::string>{"no kept copy left", "no kept copy left"}));
  EXPECT_TRUE(fs::exists(c) && fs::exists(d));
}

TEST_F(RemovalVerificationTest, ProtectedFilesAreSkippedByEveryRemovingKind) {
  const std::string kept = dir.WriteFile("keep/a", "same");
  const std::string reference = dir.WriteFile("ref/b", "same");
  AddRow(kept, true, false);
  AddRow(reference, false, true);
  for (FileOperationKind kind : {FileOperationKind::kDelete, FileOperationKind::kTrash,
                                 FileOperationKind::kMove, FileOperationKind::kSymbolicLink}) {
    std::vector<std::string> sources{reference};
    FileOperationWorker worker(kind, sources, dir.Join("out"), TrashSettings{dir.Join("Trash"), 0, {}});
    worker.SetRemovalPlan(RemovalPlan(duplicates, sources, RemovalSettings{true, {dir.Join("ref")}}));
    worker.Run();
    EXPECT_EQ(Outcomes(worker), std::vector<std::string>{"in a protected folder"}) << static_cast<int>(kind);
  }
  EXPECT_EQ(ReadFileBytes(reference), "same");
  EXPECT_FALSE(fs::is_symlink(reference));
}

TEST_F(RemovalVerificationTest, SingleRowTrashIsCheckedToo) {
  const std::string a = dir.WriteFile("a", "same");
  const std::string b = dir.WriteFile("b", "same");
  AddRow(a, true, false);
  AddRow(b, false, true);
  Trash trash(TrashSettings{dir.Join("Trash"), 0, {}});
  // The kept row has no unmarked copy: refused.
  SingleFileOutcome outcome = TrashFocusedFile(duplicates, 0, searched, trash);
  EXPECT_FALSE(outcome.done);
  EXPECT_EQ(outcome.error, "no kept copy left");
  EXPECT_TRUE(fs::exists(a));
  outcome = TrashFocusedFile(duplicates, 1, searched, trash);
  EXPECT_TRUE(outcome.done);
  EXPECT_FALSE(fs::exists(b));
}

TEST_F(RemovalVerificationTest, WarningCountsPhysicalFilesOnDisk) {
  // Group 1: the kept row is a hard link of the marked file: deleting the
  // marked name loses the only physical copy the group had as separate data.
  const std::string marked = dir.WriteFile("1/marked", "x");
  fs::create_hard_link(marked, dir.Join("1/kept"));
  AddRow(dir.Join("1/kept"), true, false);
  AddRow(marked, false, true);
  // Group 2: the kept row says "Deleted" but its file is back: a copy stays.
  const std::string back = dir.WriteFile("2/kept", "y");
  AddRow(back, true, false);
  AddRow(dir.WriteFile("2/marked", "y"), false, true);
  duplicates[2].Data.Deleted = true;
  // Group 3: the kept file is gone although its row shows nothing.
  const std::string lost = dir.WriteFile("3/kept", "z");
  AddRow(lost, true, false);
  AddRow(dir.WriteFile("3/marked", "z"), false, true);
  fs::remove(lost);

  BulkFileCommand command(searched, duplicates, ResultSide::kDuplicates, FileOperationKind::kDelete,
                          OperationRows::kMarked);
  EXPECT_EQ(command.GroupsLosingEveryFile(), 2u);
  command.Cancel();
}

TEST_F(RemovalVerificationTest, ApplyDryRunTouchesNothingAndReportsTheSame) {
  const std::string a = dir.WriteFile("a", "same");
  const std::string b = dir.WriteFile("b", "same");
  const std::string c = dir.WriteFile("c", "diff");
  AddRow(a, true, false);
  AddRow(b, false, true);
  AddRow(c, false, true);
  const TrashSettings trash{dir.Join("Trash"), 0, {}};
  const DuplicateFileList before = duplicates;
  MarkedOperationReport dry =
      ApplyToMarkedDuplicates(searched, duplicates, FileOperationKind::kTrash, {}, true, trash);
  ASSERT_EQ(dry.files.size(), 2u);
  EXPECT_TRUE(dry.files[0].done);
  // The kept copy is as the search saw it, so the difference must lie beyond what was compared.
  EXPECT_EQ(dry.files[1].reason, "differs after the compared part");
  EXPECT_FALSE(dry.AllDone());
  EXPECT_TRUE(fs::exists(b));
  EXPECT_FALSE(fs::exists(dir.Join("Trash")));
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_FALSE(duplicates[i].Data.Deleted);

  MarkedOperationReport real =
      ApplyToMarkedDuplicates(searched, duplicates, FileOperationKind::kTrash, {}, false, trash);
  EXPECT_TRUE(real.files[0].done);
  EXPECT_FALSE(fs::exists(b));
  EXPECT_TRUE(fs::exists(dir.Join("Trash/files/b")));
  EXPECT_TRUE(duplicates[1].Data.Deleted);
  EXPECT_FALSE(duplicates[2].Data.Deleted);
  // Done rows are left out the next time.
  EXPECT_EQ(
      ApplyToMarkedDuplicates(searched, duplicates, FileOperationKind::kTrash, {}, true, trash).files.size(),
      1u);
}

}  // namespace
}  // namespace orvalin
