// `orvalin-cli history` and `undo` end to end: an apply and a rename recorded
// in a journal of the test's own, listed, and taken back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "cli/cli_run.h"
#include "journal/cleanup_journal.h"
#include "platform/physical_file.h"
#include "results/file_operation_worker.h"
#include "storage/project_file.h"
#include "support/temp_dir.h"

namespace orvalin::cli {
namespace {

namespace fs = std::filesystem;
using orvalin::testing::ReadFileBytes;

// Tests history and undo end to end. The fixture points the XDG data, runtime and state folders
// into its temporary folder and saves a project of six files in three groups, where each group's
// copy under lose/ is marked. Each test changes files through apply, rename or a forked worker,
// all of which write to the same journal. It then reads that journal back with history and
// reverses it with undo, checking the listed state, the exit status and which files come back.
class HistoryUndoTest : public ::testing::Test {
 protected:
  // Two groups: keep/<name> kept, lose/<name> marked, for a plain, a
  // non-UTF-8 and a newline name.
  HistoryUndoTest() {
    // The variables are set before any record or Cli call, so every folder the commands and the
    // forked child resolve lies inside dir_; only the runtime folder is created here.
    setenv("XDG_DATA_HOME", dir_.Join("data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.MakeDir("run").c_str(), 1);
    setenv("XDG_STATE_HOME", dir_.Join("state").c_str(), 1);
    Project project;
    std::int32_t group = 0;
    // The three names cover a plain name, a byte that is not valid UTF-8 and a newline, so the
    // quoted form of each can be checked in undo's output.
    for (const std::string name : {"plain", "caf\xe9", "new\nline"}) {
      ++group;
      for (const bool marked : {false, true}) {
        const std::string path = dir_.WriteFile((marked ? "lose/" : "keep/") + name, "bytes " + name);
        std::int32_t count = 0;
        TSearchFilesData record = *MakeNamedFileRecord(path, count);
        // Every row gets the same non-empty content key.
        record.ContentKey = "$ 00000000";
        project.searched.push_back({record, false});
        // The kept row carries the group number and the marked row that follows it carries 0.
        // lost_ is filled in the order plain, café, newline, and the tests index it that way.
        project.duplicates.push_back({MakeDuplicateRow(record, marked ? 0 : group), marked});
        if (marked) lost_.push_back(path);
      }
    }
    SaveProjectFile(path_, project);
  }
  // The variables are removed, not restored to any earlier values.
  ~HistoryUndoTest() override {
    for (const char* name : {"XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_STATE_HOME"}) unsetenv(name);
  }

  orvalin::testing::TempDir dir_;
  std::string path_ = dir_.Join("p.orvproj");
  std::vector<std::string> lost_;
};

TEST_F(HistoryUndoTest, AnApplyIsListedAndUndoneFileByFile) {
  ASSERT_EQ(Cli({"apply", path_, "--trash"}).status, 0);
  for (const std::string& path : lost_) EXPECT_FALSE(fs::exists(path));
  CliRun history = Cli({"history", "--json"});
  EXPECT_EQ(history.status, 0);
  // The first recorded cleanup in a fresh state folder is expected to get id 1.
  EXPECT_NE(history.out.find("\"id\":1,"), std::string::npos) << history.out;
  // Only the three marked copies were trashed, so files is 3.
  EXPECT_NE(history.out.find("\"action\":\"trash\",\"files\":3,\"bytes\":"), std::string::npos);
  EXPECT_NE(history.out.find("\"state\":\"done\",\"undoable\":true"), std::string::npos);

  // The dry run lists the files in the reverse order of the trash steps (newline, café, plain) and
  // quotes the two odd names, but moves nothing.
  CliRun dry = Cli({"undo", "--last", "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, std::string("would restore $'") + dir_.Join("lose/new\\nline'") + "\nwould restore $'" +
                         dir_.Join("lose/caf\\xE9'") + "\nwould restore " + dir_.Join("lose/plain") + "\n");
  for (const std::string& path : lost_) EXPECT_FALSE(fs::exists(path));

  // The place of one file was taken meanwhile: it is skipped, the rest come back.
  dir_.WriteFile("lose/plain", "new");
  // Status 1 reflects the one skipped file, even though the other two are restored.
  CliRun undo = Cli({"undo", "1", "--json"});
  EXPECT_EQ(undo.status, 1);
  EXPECT_NE(undo.out.find("\"result\":\"skipped\",\"reason\":\"its place is taken by another file\""),
            std::string::npos)
      << undo.out;
  EXPECT_EQ(ReadFileBytes(lost_[0]), "new");
  EXPECT_EQ(ReadFileBytes(lost_[1]), "bytes caf\xe9");
  EXPECT_EQ(ReadFileBytes(lost_[2]), "bytes new\nline");
  EXPECT_NE(Cli({"history"}).out.find("trash  3 file(s)  "), std::string::npos);
  EXPECT_NE(Cli({"history"}).out.find("partly undone"), std::string::npos);
}

TEST_F(HistoryUndoTest, APermanentDeleteSaysSoEverywhere) {
  EXPECT_NE(Cli({"apply", "--help"}).out.find("a permanent delete cannot be undone"), std::string::npos);
  ASSERT_EQ(Cli({"apply", path_, "--delete"}).status, 0);
  // 35 bytes is the sum of the three marked files' contents: 11 for "bytes plain", 10 for "bytes
  // café" and 14 for "bytes new\nline".
  EXPECT_NE(
      Cli({"history"}).out.find("delete  3 file(s)  35 bytes  done (permanent delete: cannot be undone)"),
      std::string::npos)
      << Cli({"history"}).out;
  const CliRun undo = Cli({"undo", "--last"});
  EXPECT_EQ(undo.status, 1);
  EXPECT_NE(undo.out.find("cannot undo " + dir_.Join("lose/plain") + ": deleted for good"), std::string::npos)
      << undo.out;
}

TEST_F(HistoryUndoTest, AnInterruptedCleanupIsListedSoAndItsDoneStepsComeBack) {
  // A child trashes the files through the user's journal and ends the process
  // right after the second file went, before that step was confirmed.
  class ExitAfterSecondAction : public OperationJournal {
   public:
    explicit ExitAfterSecondAction(OperationJournal& real) : real_(real) {}
    bool Records() const override { return real_.Records(); }
    void BeginCleanup(JournalAction action) override { real_.BeginCleanup(action); }
    // The comma expression counts the step before forwarding it, so when StepDone sees 2, the
    // second file's step has already reached the real journal.
    std::int64_t BeginStep(const JournalStep& step) override { return ++steps_, real_.BeginStep(step); }
    void StepDone(std::int64_t id, const JournalStep& step) override {
      // _exit ends the child at once, without destructors, so the journal keeps the second step
      // begun but never confirmed.
      if (steps_ == 2) ::_exit(0);
      real_.StepDone(id, step);
    }
    void StepFailed(std::int64_t id) override { real_.StepFailed(id); }
    void EndCleanup() override { real_.EndCleanup(); }

   private:
    OperationJournal& real_;
    int steps_ = 0;
  };
  // Forking lets the planned exit end only the child and leaves the test process running.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child inherits the fixture's environment, so its default journal folder is the one the
    // later Cli calls read.
    CleanupJournal journal({DefaultJournalFolder(), {}, {}, 90});
    ExitAfterSecondAction dying(journal);
    FileOperationWorker worker(FileOperationKind::kTrash, lost_);
    worker.SetJournal(dying);
    worker.Run();
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Only status 0 proves the child stopped inside StepDone; if Run returned, the _exit(1) after it
  // would fail this check.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(fs::exists(lost_[0]));
  EXPECT_FALSE(fs::exists(lost_[1]));
  EXPECT_TRUE(fs::exists(lost_[2]));
  // 21 bytes is 11 + 10: the second step is counted although it was never confirmed.
  EXPECT_NE(Cli({"history"}).out.find("trash  2 file(s)  21 bytes  interrupted"), std::string::npos)
      << Cli({"history"}).out;
  const CliRun undo = Cli({"undo", "--last"});
  EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
  // Both begun steps come back, latest first; the third file was never trashed, so it has no line.
  EXPECT_EQ(undo.out, std::string("restored $'") + dir_.Join("lose/caf\\xE9'") + "\nrestored " +
                          dir_.Join("lose/plain") + "\n");
  for (const std::string& path : lost_) EXPECT_TRUE(fs::exists(path));
  EXPECT_NE(Cli({"history"}).out.find("undone"), std::string::npos);
}

TEST_F(HistoryUndoTest, ARenameRunIsOneCleanupAndClearForgetsEverything) {
  // With the template, the first path becomes r1-plain in the same folder.
  ASSERT_EQ(Cli({"rename", "--template", "r#-*", lost_[0], lost_[1]}).status, 0);
  EXPECT_TRUE(fs::exists(dir_.Join("lose/r1-plain")));
  EXPECT_EQ(Cli({"undo", "--last"}).status, 0);
  EXPECT_EQ(ReadFileBytes(lost_[0]), "bytes plain");
  EXPECT_EQ(ReadFileBytes(lost_[1]), "bytes caf\xe9");
  EXPECT_EQ(Cli({"history", "--clear"}).status, 0);
  EXPECT_EQ(Cli({"history", "--json"}).out, "[]\n");
  // After clearing, --last finds nothing and fails with 1, while undo with no target at all is a
  // usage error, 2.
  EXPECT_EQ(Cli({"undo", "--last"}).status, 1);
  EXPECT_EQ(Cli({"undo"}).status, 2);
}

}  // namespace
}  // namespace orvalin::cli
