/*
 * These tests exercise the delete, copy, move and rename commands on real files in a temporary
 * folder. The fixture wires FileCommands to a searched list and a duplicates list, a path history
 * and fake prompts, and counts preview clears and repaints through callbacks. Every modal dialog
 * passes through prompts_.run, which records its object name and runs the step registered under
 * that name in steps_. A test therefore registers steps for the confirmation, destination and
 * progress windows before calling a command. Afterwards it checks the files on disk, the row flags
 * in both lists and the text captured from the progress window.
 */
#include "file_commands.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <map>

#include "delete_files_dialog.h"
#include "file_operation_dialog.h"
#include "gui_test_support.h"
#include "i18n/language_table.h"
#include "paths_dialog.h"
#include "shell_actions.h"
#include "support/temp_dir.h"

namespace orvalin::gui {
namespace {

namespace fs = std::filesystem;
using testing::App;
using testing::FakePrompts;

// Drives the windows of one command: each step answers the window it names.
class FileCommandsTest : public ::testing::Test {
 protected:
  // shell_ and commands_ are declared after the lists, texts_ and prompts_, so they are built from
  // members that already exist. The opener records each URL in opened_ and reports success.
  FileCommandsTest()
      : shell_(prompts_,
               [this](const QUrl& url) {
                 opened_ << url;
                 return true;
               }),
        commands_(
            searched_, duplicates_, last_path_, history_, texts_, prompts_, shell_,
            {[this] { ++preview_clears_; }, [] {}, [this] { ++repaints_; }, [this] { modified_ = true; }},
            nullptr) {
    App();
    // Deletes go to the trash by default: never the real user's.
    setenv("XDG_DATA_HOME", dir_.Join("xdg").c_str(), 1);
    // A dialog with no registered step is rejected and its result returned, so a command that
    // meets an unexpected window sees a cancel.
    prompts_.run = [this](QDialog& dialog) {
      dialogs_seen_ << dialog.objectName();
      auto step = steps_.find(dialog.objectName());
      if (step == steps_.end()) {
        dialog.reject();
        return dialog.result();
      }
      return step->second(dialog);
    };
  }

  // Removing the variable keeps the trash folder of this test from reaching later tests.
  ~FileCommandsTest() override { unsetenv("XDG_DATA_HOME"); }

  // Two groups found by contents: {a, b} and {c, d}; the searched list holds the same files.
  void MakeGroups() {
    const char* names[] = {"one/a.txt", "two/b.txt", "one/c.txt", "two/d.txt"};
    for (int i = 0; i < 4; ++i) {
      // i / 2 gives 'a' for the first two files and 'b' for the last two, so a.txt and b.txt hold
      // "content a", and c.txt and d.txt hold "content b".
      const std::string path = dir_.WriteFile(names[i], std::string("content ") + char('a' + i / 2));
      SearchFileRow file;
      file.Data.Number = i + 1;
      file.Data.FullPath = path;
      searched_.push_back(file);
      DuplicateFileRow dupe;
      // Rows 0 and 2 carry group numbers 1 and 2 and rows 1 and 3 carry 0. The keys put a and b
      // under one digest and c and d under the other, and only b and d are marked.
      dupe.Data.GroupNumber = i % 2 == 0 ? i / 2 + 1 : 0;
      dupe.Data.FullPath = path;
      dupe.Data.ContentKey = i / 2 == 0 ? "$ 0A" : "$ 0C";
      dupe.Marked = i % 2 == 1;
      duplicates_.push_back(dupe);
    }
  }

  // Returns the result after accept(), as exec() would for an accepted dialog.
  static int Accept(QDialog& dialog) {
    dialog.accept();
    return dialog.result();
  }
  // The progress window: shown, waited for, closed with its Ok button.
  int FinishProgress(QDialog& dialog) {
    auto& progress = static_cast<FileOperationDialog&>(dialog);
    progress.show();
    // The Ok button becoming visible, within ten seconds, is taken as the operation having
    // finished.
    EXPECT_TRUE(QTest::qWaitFor([&] { return progress.ok_button()->isVisible(); }, 10000));
    // The problems text is kept only when its box is visible; otherwise it is empty, which later
    // tests read as no problems.
    problems_ = progress.problems_box()->isVisible() ? progress.problems_box()->toPlainText() : QString();
    progress_title_ = progress.windowTitle();
    progress.ok_button()->click();
    return progress.result();
  }
  // adjust may be null. It runs after show(), so checks on visible labels and ticks see the live
  // dialog.
  void ConfirmWith(std::function<void(DeleteFilesDialog&)> adjust) {
    steps_["TfDeleteFiles"] = [adjust](QDialog& dialog) {
      auto& confirm = static_cast<DeleteFilesDialog&>(dialog);
      confirm.show();
      if (adjust) adjust(confirm);
      return Accept(confirm);
    };
    steps_["TfFileOperation"] = [this](QDialog& dialog) { return FinishProgress(dialog); };
  }
  void DestinationIs(const std::string& folder) {
    // folder is captured by value, so the step still holds it when the command runs later.
    steps_["TfPaths"] = [folder](QDialog& dialog) {
      static_cast<PathsDialog&>(dialog).path_box()->setText(QString::fromStdString(folder));
      return Accept(dialog);
    };
  }

  orvalin::testing::TempDir dir_;
  SearchFileList searched_;
  DuplicateFileList duplicates_;
  std::string last_path_;
  std::vector<std::string> history_;
  LanguageTable texts_;
  FakePrompts prompts_;
  QList<QUrl> opened_;
  ShellActions shell_;
  FileCommands commands_;
  std::map<QString, std::function<int(QDialog&)>> steps_;
  QStringList dialogs_seen_;
  QString problems_;
  QString progress_title_;
  int preview_clears_ = 0;
  int repaints_ = 0;
  bool modified_ = false;
};

TEST_F(FileCommandsTest, DeletingAllFilesWithTwoUntickedTrashesOnlyTheTickedOnes) {
  MakeGroups();
  QString count_text;
  ConfirmWith([&](DeleteFilesDialog& confirm) {
    EXPECT_EQ(confirm.windowTitle(), QStringLiteral("Do you want to delete files ... ?"));
    // The trash is the default, with or without the system function.
    EXPECT_TRUE(confirm.recycle_bin_box()->isEnabled());
    EXPECT_TRUE(confirm.recycle_bin_box()->isChecked());
    // Rows start ticked; unticking a and c leaves b and d. The checks on OperationMark show that
    // unticking a row clears its mark while the dialog is still open.
    confirm.files_list()->item(0)->setCheckState(Qt::Unchecked);
    confirm.files_list()->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(duplicates_[0].Data.OperationMark, 0);
    EXPECT_EQ(duplicates_[1].Data.OperationMark, 1);
    count_text = confirm.count_label()->text();
  });
  commands_.DeleteFiles(ResultSide::kDuplicates, OperationRows::kAll);

  // Four rows are counted, with b and d marked by MakeGroups.
  EXPECT_EQ(count_text, QStringLiteral("Files: 4 ( 2 Marked)"));
  EXPECT_EQ(progress_title_, QStringLiteral("Delete All Files"));
  // Only b and d go. Both lists get the Deleted flag for the same path, and every OperationMark is
  // back to 0 afterwards.
  const bool expected_deleted[] = {false, true, false, true};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(fs::exists(duplicates_[i].Data.FullPath.view()), !expected_deleted[i]) << i;
    EXPECT_EQ(duplicates_[i].Data.Deleted, expected_deleted[i]) << i;
    EXPECT_EQ(searched_[i].Data.Deleted, expected_deleted[i]) << i;
    EXPECT_EQ(duplicates_[i].Data.OperationMark, 0) << i;
  }
  EXPECT_TRUE(modified_);
  EXPECT_TRUE(problems_.isEmpty());
  // The trash sits under the XDG_DATA_HOME set in the constructor.
  EXPECT_TRUE(fs::exists(dir_.Join("xdg/Trash/files/b.txt")));
  EXPECT_TRUE(prompts_.questions.empty());  // no permanent-delete question
}

TEST_F(FileCommandsTest, AKeptFileWhoseCopyIsMarkedIsSkippedWithItsReason) {
  MakeGroups();
  ConfirmWith([](DeleteFilesDialog& confirm) {
    // a, c and d stay ticked; a is left on disk and the reason appears in the problems text.
    confirm.files_list()->item(1)->setCheckState(Qt::Unchecked);  // b stays, but it is marked
  });
  commands_.DeleteFiles(ResultSide::kDuplicates, OperationRows::kAll);
  EXPECT_TRUE(fs::exists(duplicates_[0].Data.FullPath.view()));
  EXPECT_FALSE(duplicates_[0].Data.Deleted);
  EXPECT_TRUE(problems_.contains(QStringLiteral("no kept copy left"))) << problems_.toStdString();
}

TEST_F(FileCommandsTest, DeleteFromListDropsTheRowsOfThatListOnly) {
  MakeGroups();
  // With kMarked only b and d are handled. Their rows leave the duplicates list, while the
  // searched list keeps all four rows, with b and d flagged.
  ConfirmWith([](DeleteFilesDialog& confirm) { confirm.delete_from_list_box()->setChecked(true); });
  commands_.DeleteFiles(ResultSide::kDuplicates, OperationRows::kMarked);

  ASSERT_EQ(duplicates_.size(), 2u);
  EXPECT_EQ(duplicates_[0].Data.FullPath, searched_[0].Data.FullPath);
  EXPECT_EQ(duplicates_[1].Data.FullPath, searched_[2].Data.FullPath);
  ASSERT_EQ(searched_.size(), 4u);
  EXPECT_TRUE(searched_[1].Data.Deleted);
  EXPECT_TRUE(searched_[3].Data.Deleted);
}

TEST_F(FileCommandsTest, PermanentDeleteNeedsTheBoxUntickedAndAYes) {
  MakeGroups();
  // kSearched with kMarked works from the marks in searched_, so b and d are marked there.
  for (const auto& row : {1, 3}) searched_[row].Marked = true;
  ConfirmWith([](DeleteFilesDialog& confirm) {
    confirm.system_function_box()->setChecked(true);
    confirm.recycle_bin_box()->setChecked(false);
  });
  // The Yes answers the single permanent-delete question checked below.
  prompts_.answers.push_back(PromptAnswer::Yes);
  commands_.DeleteFiles(ResultSide::kSearched, OperationRows::kMarked);

  ASSERT_EQ(prompts_.questions.size(), 1u);
  EXPECT_TRUE(prompts_.questions[0].text.contains(QStringLiteral("deleted permanently")));
  for (int row : {1, 3}) {
    EXPECT_FALSE(fs::exists(searched_[row].Data.FullPath.view()));
    EXPECT_TRUE(searched_[row].Data.Deleted);
  }
  // A permanent delete makes no trash folder.
  EXPECT_FALSE(fs::exists(dir_.Join("xdg/Trash")));
}

TEST_F(FileCommandsTest, GroupsThatWouldLoseEveryFileAreCountedBeforeConfirming) {
  MakeGroups();
  QStringList warnings;
  steps_["TfDeleteFiles"] = [&](QDialog& dialog) {
    auto& confirm = static_cast<DeleteFilesDialog&>(dialog);
    confirm.show();
    // The warning is read before and after a is unticked. With all four ticked both groups would
    // lose every file; keeping a saves its group, leaving 1.
    warnings << (confirm.warning_label()->isVisible() ? confirm.warning_label()->text() : QString());
    confirm.files_list()->item(0)->setCheckState(Qt::Unchecked);
    warnings << (confirm.warning_label()->isVisible() ? confirm.warning_label()->text() : QString());
    confirm.reject();
    return confirm.result();
  };
  commands_.DeleteFiles(ResultSide::kDuplicates, OperationRows::kAll);

  ASSERT_EQ(warnings.size(), 2);
  EXPECT_TRUE(warnings[0].contains(QStringLiteral(" 2 duplicate group"))) << warnings[0].toStdString();
  EXPECT_TRUE(warnings[1].contains(QStringLiteral(" 1 duplicate group"))) << warnings[1].toStdString();
}

TEST_F(FileCommandsTest, CancellingAnyStepTouchesNoFileAndNoStatus) {
  struct Case {
    const char* name;
    FileOperationKind kind;
    bool confirm;  // else the confirmation is cancelled; then the destination is
  };
  // With confirm false there is no confirmation step, so that dialog is rejected. With confirm
  // true it is accepted, and the destination step then rejects.
  const Case cases[] = {{"delete, confirmation", FileOperationKind::kDelete, false},
                        {"copy, confirmation", FileOperationKind::kCopy, false},
                        {"copy, destination", FileOperationKind::kCopy, true},
                        {"move, destination", FileOperationKind::kMove, true}};
  MakeGroups();
  const std::string target = dir_.MakeDir("target");
  for (const Case& c : cases) {
    // Clearing the steps keeps one case's answers out of the next case.
    steps_.clear();
    if (c.confirm) steps_["TfDeleteFiles"] = Accept;
    // The path is typed before the rejection, which the last_path_ check after the loop relies on.
    steps_["TfPaths"] = [&](QDialog& dialog) {
      static_cast<PathsDialog&>(dialog).path_box()->setText(QString::fromStdString(target));
      dialog.reject();
      return dialog.result();
    };
    if (c.kind == FileOperationKind::kDelete)
      commands_.DeleteFiles(ResultSide::kDuplicates, OperationRows::kAll);
    if (c.kind == FileOperationKind::kCopy) commands_.CopyFiles(ResultSide::kSearched, OperationRows::kAll);
    if (c.kind == FileOperationKind::kMove)
      commands_.MoveFiles(ResultSide::kDuplicates, OperationRows::kMarked);
    for (const auto& row : duplicates_) {
      EXPECT_TRUE(fs::exists(row.Data.FullPath.view())) << c.name;
      EXPECT_FALSE(row.Data.Deleted || row.Data.Copied || row.Data.Moved) << c.name;
      EXPECT_EQ(row.Data.OperationMark, 0) << c.name;
    }
    for (const auto& row : searched_) EXPECT_EQ(row.Data.OperationMark, 0) << c.name;
    // No case may leave anything in the target folder.
    EXPECT_TRUE(fs::is_empty(target)) << c.name;
    EXPECT_FALSE(dialogs_seen_.contains(QStringLiteral("TfFileOperation"))) << c.name;
  }
  // A cancelled destination dialog still remembers the typed path.
  EXPECT_EQ(last_path_, target);
  EXPECT_FALSE(modified_);
}

TEST_F(FileCommandsTest, CopyNeverOverwritesAndNamesCollisionsCopyNOf) {
  const std::string source = dir_.WriteFile("src/a.txt", "new");
  const std::string target = dir_.MakeDir("target");
  // With a.txt and "Copy 1 of a.txt" already present, the next free name is "Copy 2 of a.txt", and
  // neither old file is touched.
  dir_.WriteFile("target/a.txt", "old");
  dir_.WriteFile("target/Copy 1 of a.txt", "older");
  searched_.push_back({});
  searched_[0].Data.FullPath = source;
  ConfirmWith(nullptr);
  DestinationIs(target);
  commands_.CopyFiles(ResultSide::kSearched, OperationRows::kAll);

  EXPECT_EQ(orvalin::testing::ReadFileBytes(target + "/a.txt"), "old");
  EXPECT_EQ(orvalin::testing::ReadFileBytes(target + "/Copy 1 of a.txt"), "older");
  EXPECT_EQ(orvalin::testing::ReadFileBytes(target + "/Copy 2 of a.txt"), "new");
  EXPECT_TRUE(searched_[0].Data.Copied);
  EXPECT_FALSE(modified_);  // a copy changes nothing the project keeps
  EXPECT_EQ(history_.front(), target);
}

TEST_F(FileCommandsTest, MoveOfSameNamesIntoANewFolderKeepsBoth) {
  MakeGroups();  // a.txt and c.txt in one/, b.txt and d.txt in two/
  // b.txt becomes two/a.txt on disk and in both lists, so the two ticked rows share a name. The
  // target folder does not exist yet.
  std::rename(duplicates_[1].Data.FullPath.c_str(), dir_.Join("two/a.txt").c_str());
  duplicates_[1].Data.FullPath = searched_[1].Data.FullPath = dir_.Join("two/a.txt");
  const std::string target = dir_.Join("new/deeper");
  ConfirmWith([](DeleteFilesDialog& confirm) {
    // Unticking c and d leaves only the two a.txt rows to move.
    confirm.files_list()->item(2)->setCheckState(Qt::Unchecked);
    confirm.files_list()->item(3)->setCheckState(Qt::Unchecked);
  });
  DestinationIs(target);
  commands_.MoveFiles(ResultSide::kDuplicates, OperationRows::kAll);

  EXPECT_TRUE(fs::exists(target + "/a.txt"));
  EXPECT_TRUE(fs::exists(target + "/Copy 1 of a.txt"));
  EXPECT_FALSE(fs::exists(duplicates_[0].Data.FullPath.view()));
  EXPECT_FALSE(fs::exists(duplicates_[1].Data.FullPath.view()));
  EXPECT_TRUE(duplicates_[0].Data.Moved);
  EXPECT_TRUE(searched_[1].Data.Moved);
  EXPECT_FALSE(duplicates_[2].Data.Moved);
  EXPECT_EQ(duplicates_[0].Data.FullPath, dir_.Join("one/a.txt"));  // the row keeps its old path
  EXPECT_TRUE(modified_);
}

TEST_F(FileCommandsTest, AFileThatCannotBeHandledIsReportedAndKeepsItsRow) {
  MakeGroups();
  const std::string target = dir_.MakeDir("target");
  // c is removed while the confirmation is open, so the copy then meets a missing file.
  ConfirmWith([&](DeleteFilesDialog&) { fs::remove(duplicates_[2].Data.FullPath.view()); });
  DestinationIs(target);
  commands_.CopyFiles(ResultSide::kDuplicates, OperationRows::kAll);

  EXPECT_TRUE(problems_.contains(QString::fromStdString(duplicates_[2].Data.FullPath.str())));
  EXPECT_TRUE(problems_.contains(QStringLiteral("no longer exists")));
  EXPECT_TRUE(duplicates_[0].Data.Copied);
  EXPECT_FALSE(duplicates_[2].Data.Copied);
  EXPECT_FALSE(searched_[2].Data.Copied);
}

TEST_F(FileCommandsTest, StoppingTheProgressLeavesTheRemainingFilesAndRows) {
  MakeGroups();
  ConfirmWith(nullptr);
  steps_["TfFileOperation"] = [this](QDialog& dialog) {
    // Stop is clicked before the work starts. FinishProgress then waits for Ok as usual.
    static_cast<FileOperationDialog&>(dialog).stop_button()->click();  // before the first file
    return FinishProgress(dialog);
  };
  commands_.DeleteFiles(ResultSide::kDuplicates, OperationRows::kAll);
  for (const auto& row : duplicates_) {
    EXPECT_TRUE(fs::exists(row.Data.FullPath.view()));
    EXPECT_FALSE(row.Data.Deleted);
    EXPECT_EQ(row.Data.OperationMark, 0);
  }
  EXPECT_TRUE(problems_.contains(QStringLiteral("stopped")));
}

TEST_F(FileCommandsTest, ARelativeDestinationIsRefusedWithAMessage) {
  MakeGroups();
  ConfirmWith(nullptr);
  // A relative folder is refused before any progress window opens.
  DestinationIs("relative/folder");
  commands_.CopyFiles(ResultSide::kDuplicates, OperationRows::kAll);
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_FALSE(dialogs_seen_.contains(QStringLiteral("TfFileOperation")));
  EXPECT_FALSE(duplicates_[0].Data.Copied);
}

TEST_F(FileCommandsTest, SingleFileCopyAndDeleteToTrash) {
  MakeGroups();
  const std::string target = dir_.MakeDir("target");
  // The single-file copy registers no confirmation step, only the destination and progress steps.
  steps_["TfFileOperation"] = [this](QDialog& dialog) { return FinishProgress(dialog); };
  DestinationIs(target);
  // Row 1 of the searched list is b. Its Copied flag shows on both lists, which hold the same
  // path.
  commands_.CopyFileTo(ResultSide::kSearched, 1);
  EXPECT_TRUE(fs::exists(target + "/b.txt"));
  EXPECT_TRUE(searched_[1].Data.Copied);
  EXPECT_TRUE(duplicates_[1].Data.Copied);

  const std::string data_home = dir_.MakeDir("xdg");
  // The xdg folder is created and named as the data home before the single deletes, then unset
  // after them.
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data_home));
  commands_.DeleteFile(0);  // a's only copy, b, is marked: refused, with the reason told
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_TRUE(prompts_.messages[0].contains(QStringLiteral("no kept copy left")));
  EXPECT_FALSE(duplicates_[0].Data.Deleted);
  // b is not refused, so it goes to the trash and is flagged in both lists.
  commands_.DeleteFile(1);
  qunsetenv("XDG_DATA_HOME");
  EXPECT_TRUE(fs::exists(data_home + "/Trash/files/b.txt"));
  EXPECT_TRUE(duplicates_[1].Data.Deleted);
  EXPECT_TRUE(searched_[1].Data.Deleted);
  EXPECT_TRUE(modified_);
}

TEST_F(FileCommandsTest, RenameChangesTheFileAndEveryRowOfIt) {
  MakeGroups();
  duplicates_[0].Marked = true;
  // Each call registers a rename step that types the name into edNewFileName and accepts, then
  // renames row 0.
  const auto rename_to = [this](const QString& name) {
    steps_["TfFileRename"] = [name](QDialog& dialog) {
      dialog.findChild<QLineEdit*>(QStringLiteral("edNewFileName"))->setText(name);
      return Accept(dialog);
    };
    commands_.RenameFile(0);
  };
  rename_to(QStringLiteral("A.txt"));  // a change of case alone counts
  EXPECT_EQ(duplicates_[0].Data.FullPath, dir_.Join("one/A.txt"));
  EXPECT_EQ(searched_[0].Data.FullPath, dir_.Join("one/A.txt"));
  EXPECT_TRUE(fs::exists(dir_.Join("one/A.txt")));
  EXPECT_TRUE(duplicates_[0].Marked);

  rename_to(QStringLiteral("c.txt"));  // taken by another file: nothing changes
  EXPECT_EQ(duplicates_[0].Data.FullPath, dir_.Join("one/A.txt"));
  // c.txt still holds "content b", so the refused rename did not overwrite it.
  EXPECT_EQ(orvalin::testing::ReadFileBytes(dir_.Join("one/c.txt")), "content b");
  EXPECT_EQ(prompts_.messages.size(), 1u);

  // The flag is reset so the next check shows that an empty name alone still sets it.
  modified_ = false;
  rename_to(QString());  // empty: left alone, the project still counts as changed
  EXPECT_TRUE(fs::exists(dir_.Join("one/A.txt")));
  EXPECT_TRUE(modified_);

  // A name that climbs out of the folder is refused: A.txt stays, and nothing appears in the
  // parent folder.
  rename_to(QStringLiteral("../escape.txt"));
  EXPECT_TRUE(fs::exists(dir_.Join("one/A.txt")));
  EXPECT_FALSE(fs::exists(dir_.Join("escape.txt")));
}

}  // namespace
}  // namespace orvalin::gui
