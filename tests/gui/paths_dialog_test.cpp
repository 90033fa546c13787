/*
 * Tests the dialog that picks a destination folder from a typed path, a history list or a folder
 * prompt. The dialog is built over `last_path_` and `history_`, and the tests read those variables
 * after accept or cancel to see what it wrote back. The fixture points `HOME` at a temporary
 * folder, so the fallback start folder is known, and puts the old value back afterwards. Scripted
 * answers in `prompts_` stand in for the folder chooser.
 */
#include "paths_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <cstdlib>

#include "gui_test_support.h"
#include "i18n/language_table.h"
#include "support/temp_dir.h"

namespace orvalin::gui {
namespace {

using testing::App;
using testing::FakePrompts;

class PathsDialogTest : public ::testing::Test {
 protected:
  PathsDialogTest() {
    App();
    // Only a set `HOME` is saved; the destructor writes `saved_home_` back whatever it holds.
    if (const char* home = std::getenv("HOME")) saved_home_ = home;
    setenv("HOME", home_.c_str(), 1);
  }
  ~PathsDialogTest() override { setenv("HOME", saved_home_.c_str(), 1); }
  orvalin::testing::TempDir dir_;
  // `dir_` is declared before `home_`, so it exists when this initializer runs. Members are set up
  // before the constructor body, so `home_` already names a real folder when `setenv` uses it.
  std::string home_ = dir_.MakeDir("home");
  std::string saved_home_;
  LanguageTable texts_;
  FakePrompts prompts_;
  std::string last_path_ = dir_.MakeDir("last");
  // Three entries in a known order, so removals and moves show up as exact vectors.
  std::vector<std::string> history_{"/one", "/two", "/three"};
};

TEST_F(PathsDialogTest, HistoryKeysPickAndRemoveEntries) {
  PathsDialog dialog(last_path_, history_, QStringLiteral("Copy to"), texts_, prompts_);
  dialog.show();
  EXPECT_EQ(dialog.path_box()->text(), QString::fromStdString(last_path_));
  QListWidget* history = dialog.history_list();
  history->setFocus();
  history->setCurrentRow(0);
  // Row 0 is "/one", so Delete takes it out and "/two" becomes row 0.
  QTest::keyClick(history, Qt::Key_Delete);
  ASSERT_EQ(history->count(), 2);
  EXPECT_EQ(history->item(0)->text(), QStringLiteral("/two"));

  QTest::keyClick(history, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Return accepts the highlighted entry, and the dialog writes it into the caller's `last_path_`.
  EXPECT_EQ(last_path_, "/two");
  EXPECT_EQ(history_, (std::vector<std::string>{"/two", "/three"}));
}

TEST_F(PathsDialogTest, CancelStillRemembersTheTypedPathAtTheTopOnce) {
  PathsDialog dialog(last_path_, history_, QStringLiteral("Move to"), texts_, prompts_);
  dialog.show();
  dialog.path_box()->setText(QStringLiteral("/THREE"));  // differs in case: a new entry
  QTest::keyClick(dialog.path_box(), Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(last_path_, "/THREE");
  // The typed path goes to the front even on Escape. Nothing is dropped, because "/three" does not
  // match "/THREE".
  EXPECT_EQ(history_, (std::vector<std::string>{"/THREE", "/one", "/two", "/three"}));

  PathsDialog again(last_path_, history_, QStringLiteral("Move to"), texts_, prompts_);
  again.path_box()->setText(QStringLiteral("/two"));
  again.accept();
  // "/two" was already in the list, so it moves to the front instead of being added a second time.
  EXPECT_EQ(history_, (std::vector<std::string>{"/two", "/THREE", "/one", "/three"}));
}

TEST_F(PathsDialogTest, HistoryKeepsAtMostOneHundredEntries) {
  history_.clear();
  // The list starts full at the limit of 100.
  for (int i = 0; i < 100; ++i) history_.push_back("/p" + std::to_string(i));
  PathsDialog dialog(last_path_, history_, QStringLiteral("Copy to"), texts_, prompts_);
  dialog.path_box()->setText(QStringLiteral("/new"));
  dialog.accept();
  ASSERT_EQ(history_.size(), 100u);
  EXPECT_EQ(history_.front(), "/new");
  // Adding "/new" pushes out "/p99", the oldest entry, so "/p98" is now last.
  EXPECT_EQ(history_.back(), "/p98");
}

TEST_F(PathsDialogTest, BrowseStartsInAnExistingFolderAndTakesTheChoice) {
  PathsDialog dialog(last_path_, history_, QStringLiteral("Copy to"), texts_, prompts_);
  prompts_.folders.push_back(QStringLiteral("/tmp/chosen"));
  dialog.Browse();
  EXPECT_EQ(dialog.path_box()->text(), QStringLiteral("/tmp/chosen"));
  // No answer queued: cancelled, and the box keeps its text.
  dialog.Browse();
  EXPECT_EQ(dialog.path_box()->text(), QStringLiteral("/tmp/chosen"));
}

TEST_F(PathsDialogTest, StartsAtTheLastDestinationElseTheHomeFolderNeverTheRoot) {
  const QString home = QString::fromStdString(home_);
  // An empty, a root and a missing stored path all count as unusable, and each falls back to the
  // home folder.
  for (const std::string stored : {"", "/", "/no/such/folder"}) {
    std::string last = stored;
    PathsDialog dialog(last, history_, QStringLiteral("Copy to"), texts_, prompts_);
    EXPECT_EQ(dialog.path_box()->text(), home) << stored;
  }
  PathsDialog dialog(last_path_, history_, QStringLiteral("Copy to"), texts_, prompts_);
  dialog.path_box()->setText(QStringLiteral("/"));
  dialog.Browse();
  dialog.path_box()->setText(QString::fromStdString(last_path_));
  dialog.Browse();
  // `folder_starts` records where each prompt opened. The root in the box is replaced by home,
  // while an existing folder is used as it is.
  EXPECT_EQ(prompts_.folder_starts, (QStringList{home, QString::fromStdString(last_path_)}));
}

}  // namespace
}  // namespace orvalin::gui
