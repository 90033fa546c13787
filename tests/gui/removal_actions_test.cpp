// Choosing what stays and removing the rest through the main window's
// actions: selection rules, protected folders, link replacement, the trash
// default and the permanent-delete question.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "cleanup_history_dialog.h"
#include "delete_files_dialog.h"
#include "file_operation_dialog.h"
#include "folder_list_panel.h"
#include "gui_test_support.h"
#include "main_window.h"
#include "path_text.h"
#include "platform/physical_file.h"
#include "result_list_view.h"
#include "result_page.h"
#include "result_table_model.h"
#include "select_rules_dialog.h"

namespace orvalin::gui {
namespace {

namespace fs = std::filesystem;
using testing::FakePrompts;
using testing::ScopedDataHome;

// Drives removal commands through a real `MainWindow`. Every modal dialog goes through `prompts_`,
// whose `run` hook the tests replace.
class RemovalActionsTest : public ::testing::Test {
 protected:
  // `home_` and `prompts_` are declared before `window_`, so both exist when the window is built
  // with the prompts' address.
  RemovalActionsTest() : window_(&prompts_) {}

  // One group: keep/a.txt (older), copy/a.txt (newer, marked), ref/a.txt.
  void MakeGroup() {
    const char* names[] = {"keep/a.txt", "copy/a.txt", "ref/a.txt"};
    DuplicateFileList& dupes = window_.Results()->Duplicates();
    for (int i = 0; i < 3; ++i) {
      DuplicateFileRow row;
      row.Data.FullPath = home_.Dir().WriteFile(names[i], "same");
      // Only the first row carries group number 1, so all three rows form one group.
      row.Data.GroupNumber = i == 0 ? 1 : 0;
      row.Data.Size = 4;
      // Write times 100, 101 and 102 make ref/a.txt the newest and keep/a.txt the oldest.
      row.Data.WriteTime = 100 + i;
      row.Data.ContentKey = "$ 5A";  // found by contents
      // Only copy/a.txt starts marked.
      row.Marked = i == 1;
      dupes.push_back(row);
      // `paths_` keeps the same order as the rows, so `paths_[i]` is the file behind row i.
      paths_.push_back(row.Data.FullPath.str());
    }
    window_.Results()->ReloadLists();
  }

  void Trigger(const char* name) { window_.FindAction(QString::fromLatin1(name))->trigger(); }

  // Answers every window: `adjust` the confirmation, let the progress window finish.
  void AnswerWindows(std::function<void(DeleteFilesDialog&)> adjust = {}) {
    // Every dialog's object name is logged in `seen_`. The delete confirmation is handed to
    // `adjust`. The progress dialog is shown and waited on for up to 10 seconds until its work
    // ends. Each dialog is then accepted, so the run reports Accepted.
    prompts_.run = [this, adjust](QDialog& dialog) {
      seen_ << dialog.objectName();
      if (dialog.objectName() == QStringLiteral("TfDeleteFiles") && adjust)
        adjust(static_cast<DeleteFilesDialog&>(dialog));
      if (dialog.objectName() == QStringLiteral("TfFileOperation")) {
        dialog.show();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return static_cast<FileOperationDialog&>(dialog).Finished(); }, 10000));
      }
      dialog.accept();
      return dialog.result();
    };
  }

  ScopedDataHome home_;
  FakePrompts prompts_;
  MainWindow window_;
  std::vector<std::string> paths_;
  QStringList seen_;
};

TEST_F(RemovalActionsTest, SelectByRulesShowsTheCountAndMarksByTheChosenRules) {
  MakeGroup();
  QString count_before, count_after;
  prompts_.run = [&](QDialog& dialog) {
    auto& rules = static_cast<SelectRulesDialog&>(dialog);
    // Read before any rule changes, to check that the count shown matches the saved rule.
    count_before = rules.count_label()->text();
    rules.rule_list()->setCurrentRow(0);
    rules.RemoveCurrentRule();  // drop the saved "first"
    // The kind box stores each rule kind as its int value, so `findData` finds the "newest" entry.
    rules.kind_box()->setCurrentIndex(rules.kind_box()->findData(int(SelectionRuleKind::kNewest)));
    rules.findChild<QPushButton*>(QStringLiteral("btnAddRule"))->click();
    count_after = rules.count_label()->text();
    rules.apply_button()->click();
    return rules.result();
  };
  Trigger("ac_SelectByRules");
  const DuplicateFileList& dupes = window_.Results()->Duplicates();
  EXPECT_EQ(count_before, QStringLiteral("2 file(s) ( 0 KB) would be marked"));
  // Keeping the first row and keeping the newest both mark 2 of the 3 files, so the count does not
  // change.
  EXPECT_EQ(count_after, count_before);
  // The newest (ref/a.txt) stays; the others are marked.
  EXPECT_TRUE(dupes[0].Marked);
  EXPECT_TRUE(dupes[1].Marked);
  EXPECT_FALSE(dupes[2].Marked);
  // The new rule list is stored in the options and marks the project as modified.
  EXPECT_EQ(window_.CurrentOptions().selection_rules, "newest");
  EXPECT_TRUE(window_.ProjectModified());
}

TEST_F(RemovalActionsTest, ProtectedRowsShowALockAndCannotBeMarked) {
  MakeGroup();
  prompts_.folders.push_back(QString::fromStdString(home_.Dir().Join("ref")));
  window_.ProtectedFolderList()->AddPath();
  ResultTableModel* model = window_.Results()->DuplicatesView()->Model();
  // Row 2 (ref/a.txt) lies inside the protected folder, so the model gives it no check box. Row 1
  // still has one.
  EXPECT_FALSE(model->flags(model->index(2, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(model->flags(model->index(1, 0)) & Qt::ItemIsUserCheckable);
  // This passes if the model refuses the change or if the row is still unmarked after it.
  EXPECT_FALSE(model->setData(model->index(2, 0), Qt::Checked, Qt::CheckStateRole) &&
               window_.Results()->Duplicates()[2].Marked);
  // Each command runs after an unmark-all. Neither marking everything nor inverting may reach the
  // protected row.
  for (const char* command : {"ac_MarkAllFiles", "ac_InvertMarkers"}) {
    window_.Results()->Action(QStringLiteral("ac_UnmarkAllFiles"))->trigger();
    window_.Results()->Action(QString::fromLatin1(command))->trigger();
    EXPECT_FALSE(window_.Results()->Duplicates()[2].Marked) << command;
  }
  EXPECT_EQ(window_.Removal().protected_folders, std::vector<std::string>{home_.Dir().Join("ref")});
}

TEST_F(RemovalActionsTest, AProtectedFolderWhoseNameIsNotUtf8KeepsItsBytesAndItsFiles) {
  // "caf\xE9" is not valid UTF-8. The folder has to survive the trip through a `QString` in the
  // prompt.
  const std::string odd = home_.Dir().Join("caf\xE9");
  DuplicateFileList& dupes = window_.Results()->Duplicates();
  for (const std::string& path :
       {home_.Dir().WriteFile("keep/a.txt", "same"), home_.Dir().WriteFile("caf\xE9/a.txt", "same")}) {
    DuplicateFileRow row;
    row.Data.FullPath = path;
    // The first row pushed gets group 1 and the second gets 0, making one group.
    row.Data.GroupNumber = dupes.empty() ? 1 : 0;
    row.Data.Size = 4;
    row.Data.ContentKey = "$ 5A";
    dupes.push_back(row);
  }
  window_.Results()->ReloadLists();
  // `PathQString` carries the raw bytes through the folder prompt.
  prompts_.folders.push_back(PathQString(odd));
  window_.ProtectedFolderList()->AddPath();
  EXPECT_EQ(window_.Removal().protected_folders, std::vector<std::string>{odd});
  window_.Results()->Action(QStringLiteral("ac_MarkAllFiles"))->trigger();
  EXPECT_TRUE(dupes[0].Marked);
  // The file inside the byte-named folder is still matched as protected, so mark-all skips it.
  EXPECT_FALSE(dupes[1].Marked);
}

TEST_F(RemovalActionsTest, DeleteGoesToTheTrashByDefaultAndPermanentDeleteAsksFirst) {
  MakeGroup();
  AnswerWindows([](DeleteFilesDialog& confirm) {
    // The confirmation opens with the trash and content checks both ticked.
    EXPECT_TRUE(confirm.recycle_bin_box()->isEnabled());
    EXPECT_TRUE(confirm.recycle_bin_box()->isChecked());
    EXPECT_TRUE(confirm.verify_contents_box()->isChecked());
  });
  window_.Results()->Action(QStringLiteral("ac_DeleteAllMarkedFiles"))->trigger();
  EXPECT_FALSE(fs::exists(paths_[1]));
  // The trashed copy lands in the trash under the scoped data home, keeping its file name.
  EXPECT_TRUE(fs::exists(home_.Dir().Join("data/Trash/files/a.txt")));
  // Deleting to the trash asks no extra question.
  EXPECT_TRUE(prompts_.questions.empty());

  // Unticked: the question says "permanently"; "No" (the fake's cancel) keeps the file.
  window_.Results()->Duplicates()[2].Marked = true;
  seen_.clear();
  AnswerWindows([](DeleteFilesDialog& confirm) { confirm.recycle_bin_box()->setChecked(false); });
  window_.Results()->Action(QStringLiteral("ac_DeleteAllMarkedFiles"))->trigger();
  ASSERT_EQ(prompts_.questions.size(), 1u);
  EXPECT_TRUE(prompts_.questions[0].text.contains(QStringLiteral("permanently")));
  EXPECT_TRUE(fs::exists(paths_[2]));
  // After the refusal no progress window opens.
  EXPECT_FALSE(seen_.contains(QStringLiteral("TfFileOperation")));
  // The choice is remembered for the next delete and saved with the options.
  EXPECT_FALSE(window_.Removal().delete_to_trash);
}

TEST_F(RemovalActionsTest, VerificationStartsOnEveryTimeAndUnprovenGroupsAskFirst) {
  MakeGroup();
  // Found by name: nothing proves the copies equal.
  for (auto& row : window_.Results()->Duplicates()) {
    row.Data.ContentKey = "";
    // With a zero write time, only the size is compared with the file on disk.
    row.Data.WriteTime = 0;  // not known: only the size is held against the disk
  }
  bool verify_seen = false;
  AnswerWindows([&verify_seen](DeleteFilesDialog& confirm) {
    verify_seen = confirm.verify_contents_box()->isChecked();
    // The confirmation's tick is turned off here, yet the next run must find it ticked again.
    confirm.verify_contents_box()->setChecked(false);
  });
  window_.Results()->Action(QStringLiteral("ac_DeleteAllMarkedFiles"))->trigger();
  EXPECT_TRUE(verify_seen);
  ASSERT_EQ(prompts_.questions.size(), 1u);
  // The group has no content key, so the delete first asks whether to remove files that are not
  // proven identical.
  EXPECT_TRUE(prompts_.questions[0].text.contains(QStringLiteral("not proven identical")));
  EXPECT_TRUE(fs::exists(paths_[1]));  // the fake answered No

  // The next dialog starts verified again; a Yes lets the file go to the trash.
  verify_seen = false;
  prompts_.questions.clear();
  // Queues Yes for the unproven-group question on the second run.
  prompts_.answers.push_back(PromptAnswer::Yes);
  window_.Results()->Action(QStringLiteral("ac_DeleteAllMarkedFiles"))->trigger();
  EXPECT_TRUE(verify_seen);
  EXPECT_EQ(prompts_.questions.size(), 1u);
  EXPECT_FALSE(fs::exists(paths_[1]));
  // Only the marked copy goes. The unmarked files stay.
  EXPECT_TRUE(fs::exists(paths_[0]) && fs::exists(paths_[2]));
}

TEST_F(RemovalActionsTest, CtrlZUndoesTheLastCleanupAfterAskingAndHistoryListsIt) {
  MakeGroup();
  AnswerWindows();
  window_.Results()->Action(QStringLiteral("ac_DeleteAllMarkedFiles"))->trigger();
  ASSERT_FALSE(fs::exists(paths_[1]));
  // The row stays in the list and is flagged as deleted instead of being removed.
  ASSERT_TRUE(window_.Results()->Duplicates()[1].Data.Deleted);

  // No (the fake's empty answer) keeps the trash as it is.
  QAction* undo = window_.FindAction(QStringLiteral("ac_UndoLastCleanup"));
  ASSERT_NE(undo, nullptr);
  // The action is bound to the platform's standard undo key.
  EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
  undo->trigger();
  ASSERT_EQ(prompts_.questions.size(), 1u);
  // The question names the trash and the number of files to bring back.
  EXPECT_TRUE(prompts_.questions[0].text.contains(QStringLiteral("trash, 1 file(s)")))
      << prompts_.questions[0].text.toStdString();
  EXPECT_FALSE(fs::exists(paths_[1]));

  prompts_.answers.push_back(PromptAnswer::Yes);
  undo->trigger();
  // Yes restores the file with its original bytes, clears the deleted flag and reports the restore
  // in a message.
  EXPECT_EQ(orvalin::testing::ReadFileBytes(paths_[1]), "same");
  EXPECT_FALSE(window_.Results()->Duplicates()[1].Data.Deleted);
  EXPECT_TRUE(prompts_.messages.back().contains(QStringLiteral("restored ")));

  QStringList states;
  prompts_.run = [&states](QDialog& dialog) {
    auto& history = static_cast<CleanupHistoryDialog&>(dialog);
    for (int row = 0; row < history.table()->rowCount(); ++row)
      states << history.table()->item(row, 4)->text();
    return int(QDialog::Accepted);
  };
  window_.FindAction(QStringLiteral("ac_CleanupHistory"))->trigger();
  EXPECT_EQ(states, QStringList{QStringLiteral("undone")});
}

TEST_F(RemovalActionsTest, CancelIsTheDefaultOnceAGroupWouldLoseEveryCopy) {
  MakeGroup();
  std::vector<bool> cancel_default;
  prompts_.run = [&cancel_default](QDialog& dialog) {
    dialog.show();
    // Records, for each confirmation, whether Cancel is the default button. The dialog is then
    // rejected, so nothing is removed.
    cancel_default.push_back(dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->isDefault());
    return int(QDialog::Rejected);
  };
  window_.Results()->Action(QStringLiteral("ac_DeleteAllMarkedFiles"))->trigger();
  window_.Results()->Action(QStringLiteral("ac_DeleteAllFiles"))->trigger();
  // Deleting only the marked file leaves two copies, so Cancel is not the default. Deleting all
  // files would empty the group, so Cancel becomes the default.
  EXPECT_EQ(cancel_default, (std::vector<bool>{false, true}));
  for (const std::string& path : paths_) EXPECT_TRUE(fs::exists(path));
}

TEST_F(RemovalActionsTest, ClearResultAsksBeforeMarksAreLost) {
  MakeGroup();
  auto* clear = window_.findChild<QToolButton*>(QStringLiteral("btnClearResult"));
  ASSERT_NE(clear, nullptr);
  clear->click();  // the fake answers No
  ASSERT_EQ(prompts_.questions.size(), 1u);
  // The question gives the number of marked files, here the single marked copy.
  EXPECT_TRUE(prompts_.questions[0].text.contains(QStringLiteral("1 file(s)")));
  EXPECT_EQ(window_.Results()->Duplicates().size(), 3u);
  prompts_.answers.push_back(PromptAnswer::Yes);
  clear->click();
  // Yes clears every result row.
  EXPECT_TRUE(window_.Results()->Duplicates().empty());
  clear->click();  // nothing marked now: no question
  EXPECT_EQ(prompts_.questions.size(), 2u);
}

TEST_F(RemovalActionsTest, ReplaceMarkedWithHardLinksKeepsTheNameAndSharesTheFile) {
  MakeGroup();
  AnswerWindows();
  Trigger("ac_ReplaceWithHardLinks");
  const DuplicateFileList& dupes = window_.Results()->Duplicates();
  EXPECT_TRUE(dupes[1].Data.Linked);
  // The marked copy is now the same file on disk as keep/a.txt, the first row.
  EXPECT_TRUE(StatRegularFile(paths_[1])->SameFileAs(*StatRegularFile(paths_[0])));
  // The status column shows "Linked" for the replaced row.
  EXPECT_TRUE(window_.Results()->DuplicatesView()->Model()->data(
                  window_.Results()->DuplicatesView()->Model()->index(1, kStatusColumn), Qt::DisplayRole) ==
              QStringLiteral("Linked"));
}

}  // namespace
}  // namespace orvalin::gui
