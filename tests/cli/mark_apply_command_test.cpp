// `orvalin-cli mark` and `apply` end to end on a saved project over a real
// temporary tree.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "cli/cli_run.h"
#include "platform/operation_lock.h"
#include "platform/physical_file.h"
#include "storage/project_file.h"
#include "support/temp_dir.h"

namespace orvalin::cli {
namespace {

namespace fs = std::filesystem;
using orvalin::testing::ReadFileBytes;

// Tests mark, apply and find on a saved project over real files. The fixture writes five files
// with set modification times, records them as duplicate rows and saves the project. It also
// points the data and runtime folders into its temporary folder, so the trash and the operation
// lock are the test's own. Tests either run mark to choose which row stays, or apply the stored
// marks through trash, delete or hard link. They then check the printed lines, the exit status,
// the files on disk and the flags saved back into the project.
class MarkApplyTest : public ::testing::Test {
 protected:
  // Group 1: old/a.txt (older), new/a.txt (newer), ref/a.txt (oldest, protected later).
  // Group 2: x/b.txt and x/Copy of b.txt, whose contents differ beyond the first byte.
  MarkApplyTest() {
    setenv("XDG_DATA_HOME", dir_.Join("data").c_str(), 1);
    // Only a path is set here; nothing is created in advance.
    setenv("XDG_RUNTIME_DIR", dir_.Join("run").c_str(), 1);  // this test's own operation lock
    Project project;
    // Creation order fixes the row indexes 0 to 4 that the tests use: ref, old, new, b.txt, Copy
    // of b.txt. Only the first row of each group carries its number, and the rows after it carry
    // 0.
    Add(project, "ref/a.txt", "same", 1, true, 50);
    Add(project, "old/a.txt", "same", 0, true, 100);
    Add(project, "new/a.txt", "same", 0, false, 200);
    Add(project, "x/b.txt", "b-one", 2, false, 10);
    Add(project, "x/Copy of b.txt", "b-two", 0, true, 20);
    SaveProjectFile(path_, project);
  }
  ~MarkApplyTest() override {
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_RUNTIME_DIR");
  }

  void Add(Project& project, const std::string& name, const std::string& contents, std::int32_t group,
           bool marked, int minutes) {
    const std::string path = dir_.WriteFile(name, contents);
    // Times are one hour ago plus the given minutes. For example, ref/a.txt at 50 minutes is older
    // than old/a.txt at 100, which is older than new/a.txt at 200.
    const auto when =
        fs::file_time_type::clock::now() - std::chrono::hours(1) + std::chrono::minutes(minutes);
    fs::last_write_time(path, when);
    std::int32_t count = 0;
    TSearchFilesData record = *MakeNamedFileRecord(path, count);
    // A fixed non-empty key makes the rows count as compared; the test further down clears it to
    // make the groups unproven.
    record.ContentKey = "$ 00000000";
    project.searched.push_back({record, false});
    project.duplicates.push_back({MakeDuplicateRow(record, group), marked});
  }

  Project Load() const {
    Project project;
    LoadProjectFile(path_, project);
    return project;
  }

  orvalin::testing::TempDir dir_;
  std::string path_ = dir_.Join("p.orvproj");
};

TEST_F(MarkApplyTest, MarkKeepsByRulesAndProtectsAndDryRunSavesNothing) {
  const std::string before = ReadFileBytes(path_);
  CliRun run = Cli({"mark", path_, "--keep", "newest", "--dry-run"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("kept " + dir_.Join("new/a.txt")), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("kept " + dir_.Join("x/Copy of b.txt")), std::string::npos);
  // Keeping the newest marks ref and old (4 + 4 bytes) in group 1. In group 2 it keeps the newer
  // Copy of b.txt and marks b.txt (5 bytes), giving 3 files and 13 bytes.
  EXPECT_NE(run.out.find("3 file(s) marked, 13 bytes"), std::string::npos) << run.out;
  // The dry run must leave the project file byte for byte unchanged.
  EXPECT_EQ(ReadFileBytes(path_), before);

  // All group 1 names are a.txt, so original-name cannot choose there and oldest keeps ref. In
  // group 2, original-name keeps b.txt over its copy. The JSON lists only the kept paths.
  run = Cli({"mark", path_, "--keep", "original-name,oldest", "--protect", dir_.Join("ref"), "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "{\"kept\":[\"" + dir_.Join("ref/a.txt") + "\",\"" + dir_.Join("x/b.txt") +
                         "\"],\"marked_files\":3,\"marked_bytes\":13,\"saved\":true}\n");
  const Project saved = Load();
  EXPECT_EQ(saved.settings.protected_folders, std::vector<std::string>{dir_.Join("ref")});
  // The flags follow row order ref, old, new, b.txt, Copy: only ref and b.txt stay unmarked.
  const bool marks[] = {false, true, true, false, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(saved.duplicates[i].Marked, marks[i]) << i;
}

TEST_F(MarkApplyTest, ApplyTrashesVerifiedFilesSkipsTheRestAndRecordsStatuses) {
  // old/a.txt may go (new/a.txt stays); ref/a.txt is marked but new/a.txt is
  // its kept copy too; Copy of b.txt differs from b.txt.
  const std::string before = ReadFileBytes(path_);
  CliRun dry = Cli({"apply", path_, "--trash", "--dry-run"});
  // Status 1 comes from the skipped file even in a dry run, which also must create no trash
  // folder.
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(ReadFileBytes(path_), before);
  EXPECT_TRUE(fs::exists(dir_.Join("old/a.txt")));
  EXPECT_FALSE(fs::exists(dir_.Join("data/Trash")));

  // The search claimed whole files equal that are not: one changed since.
  const std::string skipped = "skipped " + dir_.Join("x/Copy of b.txt") + ": changed since the search\n";
  EXPECT_EQ(dry.out, "would trash " + dir_.Join("ref/a.txt") + "\n" + "would trash " +
                         dir_.Join("old/a.txt") + "\n" + skipped);
  CliRun run = Cli({"apply", path_, "--trash"});
  EXPECT_EQ(run.out, "trashed " + dir_.Join("ref/a.txt") + "\n" + "trashed " + dir_.Join("old/a.txt") + "\n" +
                         skipped);
  EXPECT_EQ(run.status, 1);
  // The trashed files land under the data folder's Trash/files, which exists only because
  // XDG_DATA_HOME points into the test folder.
  EXPECT_TRUE(fs::exists(dir_.Join("data/Trash/files/a.txt")));
  EXPECT_TRUE(fs::exists(dir_.Join("new/a.txt")));
  EXPECT_TRUE(fs::exists(dir_.Join("x/Copy of b.txt")));
  const Project saved = Load();
  // Both trashed rows are flagged Deleted in the duplicates list and in the searched list, whose
  // index 1 is old/a.txt.
  EXPECT_TRUE(saved.duplicates[0].Data.Deleted);
  EXPECT_TRUE(saved.duplicates[1].Data.Deleted);
  EXPECT_FALSE(saved.duplicates[4].Data.Deleted);
  EXPECT_TRUE(saved.searched[1].Data.Deleted);

  // Without the byte comparison the different copy goes too; done rows are not taken again.
  run = Cli({"apply", path_, "--delete", "--no-verify", "--json"});
  EXPECT_EQ(run.status, 0) << run.out;
  // Rows already marked Deleted are not taken again, so only the one left over is deleted, and the
  // empty reason gives status 0.
  EXPECT_EQ(run.out, "[{\"path\":\"" + dir_.Join("x/Copy of b.txt") +
                         "\",\"action\":\"delete\",\"result\":\"deleted\",\"reason\":\"\"}]\n");
  EXPECT_FALSE(fs::exists(dir_.Join("x/Copy of b.txt")));
}

TEST_F(MarkApplyTest, ApplyRefusesWhileAnotherOperationHoldsTheLockAndSaysWho) {
  // The test takes the default lock itself, so the refusal must name this very process as the
  // holder.
  OperationLock other;
  long holder = 0;
  ASSERT_FALSE(other.TryAcquire(OperationLock::DefaultPath(), holder));
  const CliRun run = Cli({"apply", path_, "--delete"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(dir_.Join("old/a.txt")));
  // A dry run changes nothing and needs no lock.
  EXPECT_EQ(Cli({"apply", path_, "--delete", "--dry-run"}).status, 1);
  other.Release();
  // --wait can proceed once the lock is released; status 1 still comes from the skipped copy.
  EXPECT_EQ(Cli({"apply", path_, "--delete", "--wait"}).status, 1);  // Copy of b.txt is skipped
  EXPECT_FALSE(fs::exists(dir_.Join("old/a.txt")));
}

TEST_F(MarkApplyTest, GroupsFoundByNameNeedLeaveAndNeverBecomeLinks) {
  Project project = Load();
  // An empty content key leaves the rows grouped without a byte comparison, which apply reports as
  // not proven identical.
  for (auto& row : project.duplicates) row.Data.ContentKey = "";
  SaveProjectFile(path_, project);
  CliRun run = Cli({"apply", path_, "--delete"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("skipped " + dir_.Join("old/a.txt") + ": not proven identical"), std::string::npos)
      << run.out;
  EXPECT_TRUE(fs::exists(dir_.Join("old/a.txt")));
  // Even with --allow-unproven, hard linking refuses unproven rows; only delete accepts the
  // option.
  run = Cli({"apply", path_, "--hardlink", "--allow-unproven"});
  EXPECT_NE(run.out.find("skipped " + dir_.Join("old/a.txt") + ": not proven identical"), std::string::npos);
  run = Cli({"apply", path_, "--delete", "--allow-unproven"});
  EXPECT_NE(run.out.find("deleted " + dir_.Join("old/a.txt")), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dir_.Join("old/a.txt")));
}

TEST_F(MarkApplyTest, ApplyHardLinksAndLeavesProtectedFilesAlone) {
  // ref/a.txt is still marked from before its folder was protected.
  Project project = Load();
  // Protection is added to the saved settings after marking, so ref/a.txt stays marked and apply
  // itself must skip it.
  project.settings.protected_folders = {dir_.Join("ref")};
  SaveProjectFile(path_, project);
  const CliRun run = Cli({"apply", path_, "--hardlink"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "skipped " + dir_.Join("ref/a.txt") + ": in a protected folder\n" + "linked " +
                         dir_.Join("old/a.txt") + "\n" + "skipped " + dir_.Join("x/Copy of b.txt") +
                         ": changed since the search\n");
  // SameFileAs on both stats shows old/a.txt now shares its file with the kept new/a.txt, while
  // ref/a.txt stays separate.
  EXPECT_TRUE(StatRegularFile(dir_.Join("old/a.txt"))->SameFileAs(*StatRegularFile(dir_.Join("new/a.txt"))));
  EXPECT_FALSE(StatRegularFile(dir_.Join("ref/a.txt"))->SameFileAs(*StatRegularFile(dir_.Join("new/a.txt"))));
  EXPECT_EQ(ReadFileBytes(dir_.Join("old/a.txt")), "same");
  const Project saved = Load();
  EXPECT_TRUE(saved.duplicates[1].Data.Linked);
  EXPECT_FALSE(saved.duplicates[0].Data.Linked);
}

TEST(FindKeep, MarksByRulesAtSearchTimeAndSavesTheProtectedFolders) {
  orvalin::testing::TempDir dir;
  dir.WriteFile("a/x.txt", "same bytes");
  dir.WriteFile("b/x.txt", "same bytes");
  dir.WriteFile("c/x.txt", "same bytes");
  const std::string project = dir.Join("p.orvproj");
  const CliRun run = Cli({"find", "--quiet", "--keep", "in:" + dir.Join("b"), "--protect", dir.Join("c"),
                          "--save-project", project, dir.Join("a"), dir.Join("b"), dir.Join("c")});
  ASSERT_EQ(run.status, 0) << run.err;
  Project saved;
  LoadProjectFile(project, saved);
  // A group with a protected file keeps that one, so the rule only decides among protected files.
  ASSERT_EQ(saved.duplicates.size(), 3u);
  for (const DuplicateFileRow& row : saved.duplicates) {
    const bool in_c = row.Data.FullPath.view().find("/c/") != std::string::npos;
    EXPECT_EQ(row.Marked, !in_c) << row.Data.FullPath;
  }
  // Without --protect, the rule keeps b/x.txt (shown with two spaces) and marks c/x.txt (shown
  // with *).
  const CliRun unprotected =
      Cli({"find", "--quiet", "--keep", "in:" + dir.Join("b"), dir.Join("a"), dir.Join("b"), dir.Join("c")});
  EXPECT_NE(unprotected.out.find("  " + dir.Join("b/x.txt")), std::string::npos) << unprotected.out;
  EXPECT_NE(unprotected.out.find("* " + dir.Join("c/x.txt")), std::string::npos);
  EXPECT_EQ(saved.settings.protected_folders, std::vector<std::string>{dir.Join("c")});
  // largest is not an accepted keep rule, so find fails with usage status 2.
  EXPECT_EQ(Cli({"find", "--keep", "largest", dir.Join("a")}).status, 2);
}

TEST_F(MarkApplyTest, BadUsageIsRefusedWithStatusTwo) {
  // Each set is a usage error: no action, two actions, no project, an unknown option, mark without
  // --keep, an unknown rule, and --keep without a value.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"apply", path_},
                                               {"apply", path_, "--trash", "--delete"},
                                               {"apply", "--trash"},
                                               {"apply", path_, "--trash", "--fast"},
                                               {"mark", path_},
                                               {"mark", path_, "--keep", "biggest"},
                                               {"mark", path_, "--keep"}}) {
    EXPECT_EQ(Cli(args).status, 2) << args.back();
  }
  // A project that is missing is a failure, 1, not a usage error.
  EXPECT_EQ(Cli({"apply", dir_.Join("missing.orvproj"), "--trash"}).status, 1);
}

}  // namespace
}  // namespace orvalin::cli
